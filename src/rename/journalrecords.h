#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <vector>

// The journal's bytes and what they say, without any file: what Rename writes and what Undo
// reads. Every record carries a CRC-32; the reader trusts no length, count or name it reads.

// A folder of a batch, with its identity when the batch began (0 when unknown), so that Undo
// never works in another folder put in its place.
struct JournalFolder
{
    QByteArray path; // absolute, with its trailing "/"
    quint64 device = 0;
    quint64 inode = 0;
    // Batches that move files into other folders: a folder the batch makes, in the folder parent
    // under name (its identity is not known when it is journaled), or one it removes when it
    // leaves it empty, which Undo makes again with mode.
    enum Flag : quint32
    {
        Made = 1,
        Emptied = 2,
    };
    static constexpr quint32 kNoParent = 0xFFFFFFFF;
    quint32 flags = 0;
    quint32 parent = kNoParent; // an index into the batch's folders, before this one
    QByteArray name = {};
    quint32 mode = 0;

    bool made() const { return flags & Made; }
    bool emptied() const { return flags & Emptied; }
};

// One move of a journaled batch, by raw bytes: the file's folder, its old and new name, and the
// file's identity when the batch began, so that Undo finds the file again after a crash and never
// moves another one.
struct JournalEntry
{
    quint32 folder = 0; // index into JournalBatch::folders
    QByteArray from;
    QByteArray to;
    quint64 inode = 0; // stat's inode number; 0 when unknown
    bool ring = false; // the first move of a ring: went through the temporary name
    // At the plan the new name was free or held by a file of the batch: an empty file or a second
    // name of the file found there after a crash is the move's own.
    bool targetFree = false;
    bool witnessed = false; // inode numbers cannot be trusted here: the witnesses alone tell
    bool companion = false; // a cover or cue sheet that went with its folder's music files
    qint64 size = -1;
    qint64 modified = 0; // nanoseconds since the epoch
    // The witnesses recorded at the plan, each of which the file must still show: size and
    // modification time (journals of the first kinds keep them only where witnessed), and the
    // birth time where the file system gave one.
    bool timed = false;
    bool hasBorn = false;
    qint64 born = 0;           // nanoseconds since the epoch
    QByteArray temporary = {}; // ring: the name the file takes for a moment
    // The folder the file goes into, an index into JournalBatch::folders; kSameFolder (and in
    // every plan of the kinds before) its own.
    static constexpr quint32 kSameFolder = 0xFFFFFFFF;
    quint32 toFolder = kSameFolder;

    quint32 targetFolder() const { return toFolder == kSameFolder ? folder : toFolder; }
    bool crosses() const { return toFolder != kSameFolder && toFolder != folder; }
};

struct JournalBatch
{
    quint64 id = 0;
    qint64 time = 0; // milliseconds since the epoch
    std::vector<JournalFolder> folders;
    std::vector<JournalEntry> entries;
    // Batches that move files into other folders: the music folder that their proposals were
    // relative to (absolute, with "/"), or empty for each file's own folder.
    QByteArray root;
    // The plan says whether each new name was free (plans of the first journals do not).
    bool knowsTargets = true;
    bool finished = false;  // the end record is there and sound
    std::vector<bool> done; // per entry, when finished
    // Per entry: an Undo found it back or beyond reach for good; empty when none has run.
    std::vector<bool> settled;
    // An Undo of this batch began at this time (milliseconds) and did not get to its end.
    qint64 undoCutShortAt = 0;
    // Where entries read from a journal keep their names, each followed by a NUL: one allocation
    // for a batch of many files.
    QByteArray names;
};

namespace journal {

inline constexpr QByteArrayView fileMagic = "VELLMARK JOURNAL 1\n";

enum RecordType : quint32
{
    OldPlanRecord = 1,      // a batch's plan as the first journals wrote it; read, never written
    DoneRecord = 2,         // which moves of a batch were made
    SettledRecord = 3,      // which entries an Undo found back (an empty payload: all of them)
    IdentityPlanRecord = 4, // with the identities of folders and files; read, never written
    UndoBeginRecord = 5,
    PlanRecord = 6, // a batch's plan, with every file's witnesses and its rings' temporary names
    // A plan whose files may move into other folders: each entry's folder to go to, and the
    // folders the batch makes. Written only for such batches.
    FolderPlanRecord = 7,
    // A folder that an Undo made again in place of one a batch removed, with its new identity,
    // so that the batches before still find it as theirs.
    FolderRenewRecord = 8,
};

// A folder's identity before and after an Undo made it again.
struct FolderRenewal
{
    quint64 oldDevice = 0;
    quint64 oldInode = 0;
    quint64 newDevice = 0;
    quint64 newInode = 0;
};

quint32 crc32(QByteArrayView bytes);

// The name a file takes for a moment (the first file of a ring, a change of letter case alone, a
// second name of the same file): no one else's, made from the batch and the entry.
QByteArray temporaryName(quint64 batch, size_t entry, bool undo = false);

QByteArray planRecord(const JournalBatch &batch);
QByteArray doneRecord(quint64 id, const std::vector<bool> &done);
// settled empty: every entry.
QByteArray settledRecord(quint64 id, const std::vector<bool> &settled);
QByteArray undoBeginRecord(quint64 id, qint64 time);
QByteArray folderRenewRecord(quint64 id, const FolderRenewal &renewal);

// Whether a name read from a journal is a plain file-name part, and a folder an absolute one:
// nothing read from a journal may lead out of its folder.
bool isPlainName(QByteArrayView name);
bool isAbsoluteFolder(QByteArrayView folder);

// The journal as the reader finds it.
struct Contents
{
    enum Kind
    {
        Nothing, // no batch that is not undone
        Ready,   // batch holds it
        Damaged  // the batch's record (or the journal's end) is damaged: never acted on
    };
    Kind kind = Nothing;
    JournalBatch batch;
    quint64 damagedId = 0; // the damaged batch, 0 when even its id is lost
    QString problem;       // what is damaged, in words
    // The file ends in the start of a plan record: a Rename cut short while it wrote its plan,
    // before its first move. Passed over.
    bool planCutShort = false;
};
// The last batch that is not undone, from a journal's bytes.
Contents read(QByteArrayView file);

// Whether the journal holds a batch that is not undone, or a damaged end; quicker than read().
bool hasBatchToUndo(QByteArrayView file);
// Where the journal's sound records end: what follows is a record cut short or no record.
qsizetype soundEnd(QByteArrayView file);
// How many batches the journal holds.
qsizetype batchCount(QByteArrayView file);
// The journal with only its last keep batches that fit in keepBytes (at least the last one), and
// what later records say about them.
QByteArray compacted(QByteArrayView file, int keep, qint64 keepBytes);

// Whether every byte of a journal checks: its head, and each record's checksum and contents. A
// journal whose last record was cut short at its end (a crash while it was written) is torn
// there, and only there; anything else that does not check makes it damaged.
struct Health
{
    enum Kind
    {
        Sound,
        Torn,   // sound up to tornAt, where a record cut short at the end begins
        Damaged // problem says what first does not check
    };
    Kind kind = Sound;
    qsizetype tornAt = 0;
    bool planCutShort = false; // Torn: a Rename cut short while it wrote its plan
    QString problem;
    quint64 damagedId = 0; // the batch of the record that does not check, where it tells
};
Health health(QByteArrayView file);

// What is kept of a damaged journal in a new one: every batch whose plan checks, with the later
// records of it that check, in their order.
struct Salvage
{
    QByteArray file;
    qsizetype batches = 0;
    // Something that does not check lies after the newest plan kept (or no plan was kept): it may
    // have been a later batch, so that the newest one kept need not be the last Rename.
    bool newestInDoubt = false;
};
Salvage salvaged(QByteArrayView file);

} // namespace journal
