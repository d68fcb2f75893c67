// rows/: the list's rows and their states (PairStore, PairRow, RowState, RowCheck), reasons as
// codes, no sentences. On base/ and fs/.

#pragma once

#include "base/bytearena.h"
#include "base/podbuffer.h"
#include "rows/filepair.h"
#include "rows/rowstate.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>

#include <stdexcept>
#include <vector>

// Thrown where a list would need more folders than its rows can name (PairStore::folderLimit());
// what() says so in the user's language, as UTF-8.
class FolderLimitError final : public std::length_error
{
public:
    FolderLimitError();
};

// Rows first to first + count - 1.
struct RowRun
{
    int first = 0;
    int count = 0;
};

// One listed file in 24 bytes, as a million of them must fit: its folder by number, its name and
// proposal in an arena (a proposal that is the name's own bytes is not kept twice), its state.
struct PairRow
{
    const char *name;     // the name's bytes with a NUL after them; their count in the 2 before
    const char *proposal; // UTF-8 with a NUL after; the count in the 4 bytes before; name when
                          // sameAsName
    quint32 folder : 24;
    quint32 state : 3;      // RowState
    quint32 edited : 1;     // the proposal was edited by hand
    quint32 sameAsName : 1; // the proposal is the name's bytes
    quint32 companion : 1;  // a cover or cue sheet that follows its folder's music files
    quint32 spare : 2;
    // A row never names another row and a reason at once: 0 and up, the row that RowCheck::other
    // names; -1, none; below, an unusable row's reason, as -2 - UnusableReason.
    qint32 other;

    QByteArrayView nameBytes() const;
    QByteArrayView proposalBytes() const;
    RowCheck check() const;
    void setCheck(const RowCheck &check);
};
static_assert(sizeof(PairRow) == 24);

// The listed files in list order, as the lists, the row check, Rename and the command line see
// them: each folder once in a table, names and UTF-8 proposals in arenas that a search's workers
// fill and the list takes over. One thread at a time; copy() gives another thread its own.
class PairStore final
{
    Q_DISABLE_COPY(PairStore)

public:
    PairStore();
    // For small batches and tests: the pairs in their order.
    PairStore(const std::vector<FilePair> &pairs); // NOLINT(google-explicit-constructor)
    PairStore(PairStore &&other) noexcept;
    PairStore &operator=(PairStore &&other) noexcept;
    ~PairStore();

    // The same rows, sharing the bytes, to be read and checked on another thread.
    PairStore copy() const;

    qsizetype size() const { return rows_.size(); }
    bool isEmpty() const { return rows_.isEmpty(); }

    const PairRow &row(qsizetype row) const { return rows_[row]; }
    const PodBuffer<PairRow> &rows() const { return rows_; }
    // The folder part of the path, "/" included ("" for a bare name).
    QByteArrayView folder(qsizetype row) const { return folders_[rows_[row].folder]; }
    QByteArrayView name(qsizetype row) const { return rows_[row].nameBytes(); }
    QByteArray path(qsizetype row) const;
    // As Rename and the checks see it: UTF-8.
    QByteArrayView proposal(qsizetype row) const { return rows_[row].proposalBytes(); }
    QString proposalText(qsizetype row) const;
    RowCheck check(qsizetype row) const { return rows_[row].check(); }
    RowState state(qsizetype row) const { return RowState(rows_[row].state); }
    void setCheck(qsizetype row, const RowCheck &check) { rows_[row].setCheck(check); }
    bool isEdited(qsizetype row) const { return rows_[row].edited; }
    void setEdited(qsizetype row, bool edited) { rows_[row].edited = edited; }
    // A file that goes where its folder's music files go (Move into Folders), not by its rules.
    bool isCompanion(qsizetype row) const { return rows_[row].companion; }
    void setCompanion(qsizetype row, bool companion) { rows_[row].companion = companion; }
    FilePair pair(qsizetype row) const;
    std::vector<FilePair> pairs() const;

    // The folders by number, as rows name them; each folder part is there once.
    qsizetype folderCount() const { return qsizetype(folders_.size()); }
    // A row names its folder in 24 bits, so a list holds at most this many folders.
    static constexpr qsizetype kMostFolders = qsizetype(1) << 24;
    // The limit in force: kMostFolders; tests lower it, and put it back.
    static qsizetype &folderLimit();
    // Whether the rows of other, or a row of the file at path, can join this list; folders that
    // no row names any more are given up where that makes room. The appends throw
    // FolderLimitError, changing nothing, where they cannot.
    bool makeRoomFor(const PairStore &other);
    bool makeRoomFor(QByteArrayView path);
    QByteArrayView folderPath(quint32 folder) const { return folders_[folder]; }

    // Appends a row with the state Rename; the proposal is kept as toUtf8 gives it.
    void append(QByteArrayView path, QStringView proposal);
    void appendUtf8(QByteArrayView path, QByteArrayView proposal);
    // Appends other's rows, states included; rows of other that name rows name them here.
    void append(PairStore &&other);
    void setProposal(qsizetype row, QStringView proposal);
    // The proposal as bytes, kept as they are (a name that is not UTF-8 stays so).
    void setProposalBytes(qsizetype row, QByteArrayView proposal);
    // For proposals made anew on several threads: each thread writes its own rows only, their
    // bytes in an arena of its own (storeProposal), which adoptArenas() then makes the store's.
    PairRow &rowForWriting(qsizetype row) { return rows_[row]; }
    void adoptArenas(std::vector<ByteArena> arenas);
    // Removes the runs, ascending and apart.
    void removeRuns(const std::vector<RowRun> &runs);
    void clear();
    // Copies the listed bytes into fresh arenas once rows taken off the list or proposals made
    // anew have left more bytes behind than are listed.
    void compactIfWasteful();

    // For whoever fills rows elsewhere (a search's workers): the bytes a row points at, written
    // into their arena (the name first), and the rows put together with their folders and bytes.
    static const char *storeName(ByteArena &arena, QByteArrayView name);
    static void storeProposal(ByteArena &arena, PairRow &row, QStringView proposal);
    static void storeProposalUtf8(ByteArena &arena, PairRow &row, QByteArrayView proposal);
    // The arena bytes a row points at.
    static qsizetype bytesOf(const PairRow &row);
    // listedBytes is what the rows point at; the arena may hold more.
    static PairStore assemble(PodBuffer<PairRow> rows, std::vector<QByteArray> folders,
                              ByteArena bytes, qsizetype listedBytes);

private:
    quint32 folderFor(QByteArrayView folder);
    // The folder's number, a new one where it is new: there must be room for it.
    quint32 numberFolder(QByteArrayView folder);
    // A row of path, its name stored, its proposal still to be stored.
    PairRow rowFor(QByteArrayView path);
    void pushRow(const PairRow &row);
    void indexFolders();
    // New folders among those of other's rows.
    qsizetype newFolders(const PairStore &other);
    void dropUnusedFolders();

    PodBuffer<PairRow> rows_;
    std::vector<QByteArray> folders_;
    QHash<QByteArrayView, quint32> folderIndex_; // viewing folders_; built when first needed
    bool indexed_ = false;
    ByteArena bytes_;
    qsizetype listedBytes_ = 0; // what the rows point at
    qsizetype storedBytes_ = 0; // what was written, listed or not
};

// UTF-8 as QString::toUtf8 writes it (a lone surrogate becomes "?"), into out, which has room
// for 3 bytes per code unit; returns the bytes written. Rename's names, the checks and the list
// must see the same bytes.
qsizetype encodeUtf8(QStringView text, char *out);
