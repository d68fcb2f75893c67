#pragma once

#include "fs/devicefacts.h"
#include "rows/rowstate.h"

#include <QByteArrayView>
#include <QtGlobal>

// Why proposal is no name that Rename carries out for the file name in a folder with those facts,
// or None. A disk that keeps another system's rules refuses what they refuse in a new name.
UnusableReason unusableReason(QByteArrayView name, QByteArrayView proposal, const NameFacts &facts);
inline UnusableReason unusableReason(QByteArrayView name, QByteArrayView proposal,
                                     qsizetype nameMax)
{
    NameFacts facts;
    facts.nameMax = nameMax;
    return unusableReason(name, proposal, facts);
}

// Why part is no name of a folder that Rename makes or moves a file into, on a disk with those
// facts, or None: it is empty, "." or "..", hidden, holds a NUL, is too long, or the disk refuses
// it.
UnusableReason unusableFolderName(QByteArrayView part, const NameFacts &facts);

// The first character of a proposal (UTF-8) that disks keeping other systems' rules refuse, or
// -1 where none is.
int refusedCharacter(QByteArrayView proposal);
