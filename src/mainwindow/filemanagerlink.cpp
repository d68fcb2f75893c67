#include "mainwindow/filemanagerlink.h"

#include "fs/localetext.h"
#include "fs/nativepath.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QProcess>

using namespace Qt::StringLiterals;

FileManagerLink::FileManagerLink(QObject *parent)
    : QObject(parent)
{}

QString FileManagerLink::fileUrl(const QByteArray &path)
{
    return QString::fromLatin1("file://" + path.toPercentEncoding("/"));
}

void FileManagerLink::showItems(const QByteArrayList &paths)
{
    if (paths.isEmpty())
        return;
    QStringList urls;
    for (const QByteArray &path : paths)
        urls << fileUrl(path);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder(paths.constFirst());
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        u"org.freedesktop.FileManager1"_s, u"/org/freedesktop/FileManager1"_s,
        u"org.freedesktop.FileManager1"_s, u"ShowItems"_s);
    call << urls << QString();
    // A file manager that the bus starts for the call may take a moment; the window goes on.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 10000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, first = paths.constFirst()] {
                watcher->deleteLater();
                if (watcher->isError())
                    openFolder(first);
            });
}

// Started as a program of its own, without a shell, so no name is ever read as a command.
void FileManagerLink::openFolder(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? path.first(slash) : "/"_ba;
    if (!QProcess::startDetached(u"xdg-open"_s, {fileUrl(folder)})) {
        Q_EMIT failed(tr("No file manager could show %1, and xdg-open could not be started.")
                          .arg(quoted(displayText(path))));
    }
}
