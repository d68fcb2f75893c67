#pragma once

#include <QByteArray>

// A path the user named (on the command line), as native bytes made absolute against the
// current folder, and what it is.
struct NamedPath
{
    enum Kind
    {
        Missing, // nothing there, or it cannot be looked at; error tells why
        Folder,  // searched for the masks, as Add Folder searches a chosen folder
        File     // taken as it is, as a dropped file
    };

    QByteArray path;
    Kind kind = Missing;
    int error = 0;

    // Links are followed, so a link to a folder counts as that folder. The path keeps its "." and
    // ".." steps dropped only where that cannot change which entry it names.
    static NamedPath look(const QByteArray &argument);
};
