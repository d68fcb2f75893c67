#pragma once

#include <QByteArrayList>
#include <QObject>

class QMenu;

// File > Open Recent: the folders added last, the newest first, each chosen by a number; Clear
// Menu empties it.
class RecentFolders final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecentFolders)

public:
    explicit RecentFolders(QMenu *menu, QObject *parent = nullptr);

    QByteArrayList folders() const { return folders_; }
    // Shown as given, without changed().
    void setFolders(const QByteArrayList &folders);
    // folder first, once; the newest ten are kept.
    void add(const QByteArray &folder);

Q_SIGNALS:
    void chosen(const QByteArray &folder);
    // The user added or cleared a folder.
    void changed();

private:
    void change(const QByteArrayList &folders);
    void fillMenu();

    QMenu *menu_;
    QByteArrayList folders_;
};
