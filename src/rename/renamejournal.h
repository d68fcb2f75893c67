#pragma once

#include "fs/ownedpath.h"
#include "rename/journalrecords.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

// When the journal is trimmed, and to what.
struct JournalLimits
{
    int keptBatches = 20;
    // Trimmed when it holds more batches than this or more bytes than that,
    int trimBatches = 40;
    qint64 trimBytes = qint64(64) << 20;
    // to the last kept batches that fit in this (and the newest, however big).
    qint64 keptBytes = qint64(32) << 20;
};

// A damaged journal that open() found and moved aside: kept whole under path, beside a new journal
// that holds its batches that checked.
struct JournalAside
{
    QString path; // empty: nothing was moved aside
    QString problem;
    quint64 damagedId = 0; // the batch of the first record that did not check, where it tells
    qsizetype batches = 0;
    // Something that did not check came after the newest batch kept: it may have been a later one.
    bool newestInDoubt = false;
};

// Rename's batches, so the last can be undone even after a crash: appended, each plan flushed
// before its first move, one Rename or Undo at a time by its locks, never through a link
// (fs/ownedpath.h); trimmed by a new file renamed into place, moved aside whole when damaged.
class RenameJournal final
{
    Q_DISABLE_COPY_MOVE(RenameJournal)

public:
    using Limits = JournalLimits;

    // The journal at path; nothing is read or written yet.
    explicit RenameJournal(QString path, Limits limits = {});
    ~RenameJournal();

    // $XDG_STATE_HOME/Orbenfeld/ (else ~/.local/state/Orbenfeld/), named after the program file
    // with ".journal".
    static QString defaultPath();
    const QString &path() const { return path_; }
    QString lockPath() const { return path_ + QStringLiteral(".lock"); }

    // A fresh id for a batch, no other batch's.
    static quint64 newBatchId();
    // The name a file takes for a moment (the first file of a ring, a change of letter case
    // alone, a second name of the same file): no one else's, and known from the journal.
    static QByteArray temporaryName(quint64 batch, size_t entry, bool undo = false)
    {
        return journal::temporaryName(batch, entry, undo);
    }

    // Called again and again while another Rename or Undo holds the lock, each call waiting a
    // little; false gives up.
    using WaitFunction = std::function<bool()>;
    enum class Opened
    {
        Ready,
        Cancelled, // whileWaiting gave up
        Failed     // error says why
    };
    // Takes the locks (waiting without end when whileWaiting is empty) and opens the journal until
    // close(), moving a damaged one aside first (aside()) and cutting off a record cut short. The
    // methods below open and close it themselves when it is not open.
    Opened open(const WaitFunction &whileWaiting = {}, QString *error = nullptr);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    // What the last open() moved aside, to be told once.
    const JournalAside &aside() const { return aside_; }

    // Writes the plan of a batch and flushes it to disk. False, with the reason, when it cannot.
    bool beginBatch(const JournalBatch &batch, QString *error = nullptr);
    // Says which moves of the batch were done. Not flushed: when it is lost, Undo reads the disk.
    bool finishBatch(quint64 id, const std::vector<bool> &done, QString *error = nullptr);
    // Says that an Undo of the batch begins, so that the next one knows what it may have left.
    bool beginUndo(quint64 id, QString *error = nullptr);
    // Says which entries of the batch an Undo found back or beyond reach (settled empty: every
    // one); once all are, the next Undo takes the batch before it.
    bool markSettled(quint64 id, const std::vector<bool> &settled = {}, QString *error = nullptr);
    bool markUndone(quint64 id, QString *error = nullptr) { return markSettled(id, {}, error); }
    // Says that an Undo of batch id made a folder again that the batch removed: the batches
    // before it find it by its new identity. Flushed, as it must outlast the Undo.
    bool renewFolder(quint64 id, const journal::FolderRenewal &renewal, QString *error = nullptr);

    struct Latest
    {
        enum Kind
        {
            Nothing,    // no batch that is not undone
            Ready,      // batch holds it
            Damaged,    // its record is damaged: never acted on
            Unreadable, // the journal cannot be read, or is no regular file of the user
        };
        Kind kind = Nothing;
        JournalBatch batch;
        quint64 damagedId = 0;     // the damaged batch, 0 when even its id is lost
        QString problem;           // what is damaged or why it cannot be read, in words
        bool planCutShort = false; // a later Rename was cut short before its first move
    };
    // The last batch that is not undone, checksums checked.
    Latest lastBatch();
    // Whether there is a batch to undo (or a damaged one to report); also while another Rename or
    // Undo runs, which may leave one.
    bool hasBatchToUndo() const;

private:
    bool append(QByteArrayView record, bool sync, QString *error);
    bool repair(QString *error);
    bool moveAside(QByteArrayView file, const journal::Health &health, QString *error);
    bool trimIfDue(QString *error);
    int openJournal(int folder, int flags, QString *error) const;
    bool lock(const WaitFunction &whileWaiting);

    QString path_;
    Limits limits_;
    OwnedFolder folder_;
    int lockFd_ = -1;
    int fd_ = -1;
    // Where the records that checked end: anything after it is a write of ours cut short.
    qint64 soundEnd_ = 0;
    // The last open() cut off a plan cut short: a Rename that stopped before its first move.
    bool cutPlan_ = false;
    JournalAside aside_;
};
