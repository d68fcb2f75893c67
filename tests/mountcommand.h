#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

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
