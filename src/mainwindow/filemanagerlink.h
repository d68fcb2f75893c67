#pragma once

#include <QByteArrayList>
#include <QObject>

// Shows files in the desktop's file manager, selected in their folder: asked over D-Bus
// (org.freedesktop.FileManager1.ShowItems, which Dolphin, Nautilus, Nemo, Caja and Thunar with
// its daemon serve); where no file manager answers, xdg-open opens the first file's folder.
class FileManagerLink final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileManagerLink)

public:
    explicit FileManagerLink(QObject *parent = nullptr);

    // The files as native paths; the answer comes later, once the file manager has replied.
    void showItems(const QByteArrayList &paths);

    // A file URL of a native path, its bytes percent-encoded, so that a name that is not UTF-8
    // reaches the file manager as it is.
    static QString fileUrl(const QByteArray &path);

Q_SIGNALS:
    // Neither the file manager nor xdg-open could be asked; message says so.
    void failed(const QString &message);

private:
    void openFolder(const QByteArray &path);
};
