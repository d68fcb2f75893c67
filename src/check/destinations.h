#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Where proposals that hold "/" lead. With organize on, each "/" of a proposal ends the name of a
// folder below the base: the music folder, or each file's own folder where none is given. Off,
// such a proposal is no name Rename carries out, as it always was.
struct Destinations
{
    bool organize = false;
    QByteArray root;          // absolute, ending in "/"; empty: each file's own folder
    bool rootRefused = false; // the music folder given is no absolute path
    bool pruneEmpty = false;  // source folders that a batch leaves empty are removed

    // From the settings: "~" and "~/..." stand for the home folder.
    static Destinations of(bool organize, const QString &root, bool pruneEmpty);

    // Whether the proposal leads into folders of its own.
    bool movesFolder(QByteArrayView proposal) const { return organize && proposal.contains('/'); }
    // What the folders of a proposal for a file in folder (its path, with "/") lie below.
    QByteArrayView base(QByteArrayView folder) const
    {
        return root.isEmpty() ? folder : QByteArrayView(root);
    }

    bool operator==(const Destinations &) const = default;
};

// A proposal's folders and its name: "A/B/n.mp3" gives "A/B" and "n.mp3"; without "/", no
// folders.
struct ProposalParts
{
    QByteArrayView folders;
    QByteArrayView name;
};
ProposalParts splitProposal(QByteArrayView proposal);

// Whether name in the folder handle dir (or a path, with AT_FDCWD) is a link whose target is
// relative to its folder: moved into another folder, it would lead elsewhere or nowhere.
bool isRelativeLink(int dir, const char *name);
