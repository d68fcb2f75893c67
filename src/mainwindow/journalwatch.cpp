#include "mainwindow/journalwatch.h"

#include <QFileInfo>

JournalWatch::JournalWatch(QObject *parent)
    : QObject(parent)
{
    // A Rename writes the journal more than once; one look at it afterwards is enough.
    settle_.setSingleShot(true);
    settle_.setInterval(100);
    connect(&settle_, &QTimer::timeout, this, &JournalWatch::changed);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &JournalWatch::noticed);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &JournalWatch::noticed);
}

void JournalWatch::setPath(const QString &journalPath)
{
    path_ = journalPath;
    rewatch();
}

void JournalWatch::noticed()
{
    // A journal written anew replaces the file that was watched, and a new folder may now exist.
    rewatch();
    settle_.start();
}

void JournalWatch::rewatch()
{
    const QStringList watched = watcher_.files() + watcher_.directories();
    if (!watched.isEmpty())
        watcher_.removePaths(watched);
    if (path_.isEmpty())
        return;
    const QFileInfo journal(path_);
    QStringList paths;
    if (journal.exists())
        paths << journal.absoluteFilePath();
    QString folder = journal.absolutePath();
    while (!QFileInfo(folder).isDir()) {
        const QString up = QFileInfo(folder).path();
        if (up == folder)
            break;
        folder = up;
    }
    paths << folder;
    watcher_.addPaths(paths);
}
