#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// The dialogs of Add Folder and Add Files, opened where the user chose last; tests put in their
// own choosers.
class FileChoosers final
{
    Q_DECLARE_TR_FUNCTIONS(FileChoosers)

public:
    // Asks for the folder that Add Folder searches; an empty result means cancelled.
    using FolderChooser = std::function<QString(QWidget *parent)>;
    // Asks for the files that Add Files adds, offering those that match filter first.
    using FilesChooser = std::function<QStringList(QWidget *parent, const QString &filter)>;

    FileChoosers();

    void setFolderChooser(FolderChooser chooser) { chooseFolder_ = std::move(chooser); }
    void setFilesChooser(FilesChooser chooser) { chooseFiles_ = std::move(chooser); }
    // The folder last chosen in this run, else the XDG music folder, else the home folder.
    QString startFolder() const;
    void setLastFolder(const QString &folder) { lastFolder_ = folder; }

    // The folder chosen, as native bytes; nothing where the user cancelled, or with problem set
    // where the text the dialog gives cannot be traced back to one folder.
    std::optional<QByteArray> chooseFolder(QWidget *parent, QString *problem);
    // The files chosen, native bytes.
    QByteArrayList chooseFiles(QWidget *parent, const QString &masks);
    // The file dialog's filter for the masks of the settings: "Music files (*.mp3 *.ogg)".
    static QString filesFilter(const QString &masks);

private:
    FolderChooser chooseFolder_;
    FilesChooser chooseFiles_;
    QString lastFolder_;
};
