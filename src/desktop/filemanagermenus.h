#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

// The entry "Tidy Names with Vellmark" in the menus of the file managers that have no system-wide
// place for one (Dolphin's comes with the package): a custom action of Thunar's and a script of
// Nautilus's, in the user's own folders. Adding them again changes nothing, and the user's other
// entries stay as they are.

// Where the entries go and what they start; tests hand in folders of their own.
struct FileManagerPlaces
{
    QString configHome;     // Thunar/uca.xml below it
    QStringList configDirs; // the system's Thunar/uca.xml, where a user's begins
    QString dataHome;       // nautilus/scripts below it
    QString command;        // the program as a shell starts it, e.g. "vellmark"

    // The user's XDG folders and programFile, named by its name where PATH finds it under that.
    static FileManagerPlaces system(const QString &programFile);
};

struct MenuEntryOutcome
{
    enum Kind
    {
        Added,
        AlreadyThere, // nothing was written
        Failed
    };
    Kind kind = Failed;
    QString file;  // the file written, or that holds the entry
    QString error; // Failed: why
};

struct FileManagerMenus
{
    MenuEntryOutcome thunar;
    MenuEntryOutcome nautilus;

    bool allWell() const
    {
        return thunar.kind != MenuEntryOutcome::Failed && nautilus.kind != MenuEntryOutcome::Failed;
    }
    // What was done, a line for each file manager, in the user's language.
    QString report() const;
};

FileManagerMenus addFileManagerMenus(const FileManagerPlaces &places);

// Thunar's custom actions (the text of a uca.xml, empty for none) with ours added, the same bytes
// where one of ours is there already (alreadyThere is set), or nothing when the text is no list of
// Thunar's actions (error says why).
std::optional<QByteArray> withThunarAction(QByteArrayView uca, const QString &command,
                                           bool *alreadyThere, QString *error);

// text as a POSIX shell reads it back as one word.
QString shellQuoted(const QString &text);
