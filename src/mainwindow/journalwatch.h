#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// Tells when the journal may have changed under the window, for instance by a `--rename` or
// `--undo` in a terminal: it watches the journal file and its folder, or the nearest folder
// above that exists until the first Rename makes the journal's folder.
class JournalWatch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(JournalWatch)

public:
    explicit JournalWatch(QObject *parent = nullptr);

    void setPath(const QString &journalPath);

Q_SIGNALS:
    // A moment after the last change of a burst.
    void changed();

private:
    void rewatch();
    void noticed();

    QFileSystemWatcher watcher_;
    QTimer settle_;
    QString path_;
};
