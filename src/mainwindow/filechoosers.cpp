/*
 * Runs the folder and file dialogs through replaceable functions and turns the text they return
 * into native path bytes. A successful choice is kept in lastFolder_, which startFolder() prefers
 * when the next dialog opens. Folders are matched against the names on disk, and a choice that
 * stays ambiguous is refused with a message; files are encoded directly.
 */
#include "mainwindow/filechoosers.h"

#include "fs/localetext.h"
#include "fs/nativepath.h"
#include "report/batchreport.h"
#include "scan/dirscan.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

// The default choosers call startFolder() when they run, not here, so each dialog opens at the
// folder chosen by then.
FileChoosers::FileChoosers()
    : chooseFolder_([this](QWidget *parent) {
        return QFileDialog::getExistingDirectory(parent, tr("Select Dir"), startFolder(),
                                                 QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    })
    , chooseFiles_([this](QWidget *parent, const QString &filter) {
        return QFileDialog::getOpenFileNames(parent, tr("Add Files"), startFolder(), filter,
                                             nullptr, QFileDialog::ReadOnly);
    })
{}

QString FileChoosers::startFolder() const
{
    if (!lastFolder_.isEmpty())
        return lastFolder_;
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    // The music location may be named without existing, hence the check for a folder.
    return !music.isEmpty() && QFileInfo(music).isDir() ? music : QDir::homePath();
}

std::optional<QByteArray> FileChoosers::chooseFolder(QWidget *parent, QString *problem)
{
    const QString folder = chooseFolder_(parent);
    if (folder.isEmpty())
        return std::nullopt;
    // The dialog gives text; a folder whose path is not UTF-8 is found again by its bytes.
    int readError = 0;
    const QByteArrayList native = nativePathsFor(folder, 2, &readError);
    // A folder on the way read in part may hide the folder, or another one of the same text.
    if (readError != 0) {
        *problem = tr("%1 cannot be found: a folder on its way could not be read (%2).")
                       .arg(quoted(folder), folderReadError(readError));
        return std::nullopt;
    }
    if (native.size() > 1) {
        *problem = tr("Several folders match %1: their names differ only in characters that "
                      "cannot be shown. Rename one of them, or drop its files onto the list.")
                       .arg(quoted(folder));
        return std::nullopt;
    }
    // Reached only once the folder is settled, so a cancelled or refused choice keeps the earlier
    // start folder.
    lastFolder_ = folder;
    // With no match found on disk, the dialog's text is encoded as it stands.
    return native.isEmpty() ? QFile::encodeName(folder) : native.first();
}

QByteArrayList FileChoosers::chooseFiles(QWidget *parent, const QString &masks)
{
    const QStringList files = chooseFiles_(parent, filesFilter(masks));
    // Cancelling gives an empty list, which has no first file and must leave the start folder
    // alone.
    if (!files.isEmpty())
        lastFolder_ = QFileInfo(files.constFirst()).absolutePath();
    QByteArrayList paths;
    for (const QString &file : files)
        paths << QFile::encodeName(file);
    return paths;
}

QString FileChoosers::filesFilter(const QString &masks)
{
    QStringList patterns;
    splitMasks(masks, patterns);
    const QString all = tr("All files (*)");
    // With the patterns *.mp3 and *.ogg this gives "Music files (*.mp3 *.ogg);;All files (*)"; the
    // first entry is the one the dialog starts with.
    return patterns.isEmpty() ? all
                              : tr("Music files (%1)").arg(patterns.join(u' ')) + u";;"_s + all;
}
