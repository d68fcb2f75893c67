// desktop/: the program's entries in the file managers' menus. On fs/.
// (The desktop file and Dolphin's entry come with the package.)

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

// "Tidy Names with Vellmark" for the file managers with no system-wide place for it (Dolphin's
// comes with the package): Thunar's custom action and Nautilus's script, in the user's folders,
// added once, the user's other entries left as they are.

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
