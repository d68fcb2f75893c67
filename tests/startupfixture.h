#pragma once

#include "startup/locations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A start-up environment inside a temporary folder: config home "config", documents folder
// "docs", the program file "bin/vellmark" and a developer folder "dev" that does not exist yet.
struct StartupFixture
{
    QTemporaryDir root;
    StartupEnvironment environment;

    StartupFixture()
    {
        environment.configHome = path(u"config");
        environment.documentsFolder = path(u"docs");
        environment.programFile = path(u"bin/vellmark");
        environment.developerFolder = path(u"dev/");
        QDir().mkpath(environment.configHome);
        QDir().mkpath(environment.documentsFolder);
        QDir().mkpath(path(u"bin"));
    }

    QString path(QStringView relative) const { return root.path() + u'/' + relative.toString(); }

    QString makerFolder() const { return path(u"config/Orbenfeld/"); }

    static QByteArray read(const QString &file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    static bool write(const QString &file, const QByteArray &bytes)
    {
        QFile out(file);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    }
};
