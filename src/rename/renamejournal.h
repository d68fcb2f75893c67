#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

// One move of a journaled batch, by raw bytes: the file's folder, its old and new name, and its
// inode when the batch began, so that Undo finds the file again after a crash.
struct JournalEntry
{
    quint32 folder = 0; // index into JournalBatch::folders
    QByteArray from;
    QByteArray to;
    quint64 inode = 0; // 0 when unknown
    bool ring = false; // went through temporaryName(batch, entry)
};

struct JournalBatch
{
    quint64 id = 0;
    qint64 time = 0;                 // milliseconds since the epoch
    std::vector<QByteArray> folders; // with their trailing "/" ("" for the working folder)
    std::vector<JournalEntry> entries;
    bool finished = false;  // the end record is there and sound
    std::vector<bool> done; // per entry, when finished
    // Where entries read from a journal keep their names, each followed by a NUL: one allocation
    // for a batch of many files.
    QByteArray names;
};

// The record of Rename's batches, so that the last one can be undone, even after a crash in
// its middle. Every record carries a CRC-32; the plan of a batch is flushed to disk before its
// first move. The file keeps the last 20 batches: when a 21st comes (or the file ends in a
// damaged record), a new file is written and renamed into place.
class RenameJournal final
{
    Q_DISABLE_COPY_MOVE(RenameJournal)

public:
    static constexpr int keptBatches = 20;

    // The journal at path; nothing is read or written yet.
    explicit RenameJournal(QString path);
    ~RenameJournal();

    // $XDG_STATE_HOME/Orbenfeld/ (else ~/.local/state/Orbenfeld/), named after the program file
    // with ".journal".
    static QString defaultPath();
    const QString &path() const { return path_; }

    // A fresh id for a batch: later batches get larger ids.
    static quint64 newBatchId();
    // The name a ring's first file takes for a moment: no one else's, and known from the journal.
    static QByteArray temporaryName(quint64 batch, size_t entry, bool undo = false);

    // Writes the plan of a batch and flushes it to disk. False, with the reason, when it cannot.
    bool beginBatch(const JournalBatch &batch, QString *error = nullptr);
    // Says which moves of the batch were done. Not flushed: when it is lost, Undo reads the disk.
    bool finishBatch(quint64 id, const std::vector<bool> &done, QString *error = nullptr);
    // Says that the batch was undone, so that the next Undo takes the one before it.
    bool markUndone(quint64 id, QString *error = nullptr);

    struct Latest
    {
        enum Kind
        {
            Nothing, // no batch that is not undone
            Ready,   // batch holds it
            Damaged  // its record is damaged: never acted on
        };
        Kind kind = Nothing;
        JournalBatch batch;
        quint64 damagedId = 0; // the damaged batch, 0 when even its id is lost
        QString problem;       // what is damaged, in words
    };
    // The last batch that is not undone, checksums checked.
    Latest lastBatch() const;
    // Whether there is a batch to undo (or a damaged one to report), by the record headers only.
    bool hasBatchToUndo() const;

private:
    bool append(const QByteArray &record, bool sync, QString *error);

    QString path_;
};
