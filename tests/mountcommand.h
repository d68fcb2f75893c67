#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <initializer_list>

// Runs a mount tool to its end; true when it exited 0. out gets its standard output.
inline bool runMountCommand(const QString &program, const QStringList &arguments,
                            QString *out = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return false;
    if (out)
        *out = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    return true;
}

// The first of tools that is not installed, or an empty string when all are.
inline QString missingTool(std::initializer_list<const char *> tools)
{
    for (const char *tool : tools) {
        if (QStandardPaths::findExecutable(
                QString::fromLatin1(tool),
                {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")})
                .isEmpty())
            return QString::fromLatin1(tool);
    }
    return QString();
}

// A file system image of size at image, made by mkfs (its arguments come before the image).
inline bool makeImage(const QString &image, const QString &size, const QString &mkfs,
                      const QStringList &arguments = {})
{
    return runMountCommand(QStringLiteral("truncate"), {QStringLiteral("-s"), size, image}) &&
           runMountCommand(mkfs, arguments + QStringList{image});
}
