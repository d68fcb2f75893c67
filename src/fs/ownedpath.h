#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <optional>

// The settings and state folders and their files are reached only through what the user (or root)
// owns and no one else may write, each link followed included; plain folders on the way are not
// judged. One name at a time, openat then fstat, so nothing is swapped in between.

// Why a path is not taken.
struct PathRefusal
{
    enum Kind : quint8
    {
        None,
        Failed,        // a system call failed: error
        ForeignLink,   // the link at where belongs to another user
        ForeignFolder, // the folder at where belongs to another user
        SharedFolder,  // other users can write to the folder at where
    };
    Kind kind = None;
    int error = 0;
    QByteArray where; // the link or folder at fault, or where the call failed

    // Whether it only says that something on the way does not exist.
    bool missing() const { return kind == Failed && error == ENOENT; }
    // In words, for a message: "the link /a/b belongs to another user".
    QString text() const;
};

// A handle on a folder reached by these rules, open for reading so that it can be locked.
// What is opened through it stays in that folder, whatever happens to its path.
class OwnedFolder final
{
    Q_DISABLE_COPY(OwnedFolder)

public:
    OwnedFolder() = default;
    OwnedFolder(OwnedFolder &&other) noexcept;
    OwnedFolder &operator=(OwnedFolder &&other) noexcept;
    ~OwnedFolder();

    // With create, the folders that are missing are made on the way (mode 0700). Not open, with
    // why set, where the path breaks a rule or cannot be opened.
    static OwnedFolder open(QByteArrayView path, bool create, PathRefusal *why);

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }

private:
    friend struct OwnedFileName;
    explicit OwnedFolder(int fd)
        : fd_(fd)
    {}

    int fd_ = -1;
};

// Where a file path finally leads: the folder that holds the file and its name there. A link at
// the name is followed by the same rules, so a settings file linked into a folder of the user's
// own is written there, and the name found is no link. The file itself need not exist.
struct OwnedFileName
{
    OwnedFolder folder;
    QByteArray name;

    static std::optional<OwnedFileName> resolve(QByteArrayView path, PathRefusal *why);
};
