#pragma once

#include "rows/filepair.h"
#include "rows/pairstore.h"
#include "rows/rowstate.h"
#include "rules/pathproposal.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>
#include <QIcon>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class FolderListings;
struct Destinations;
class RowChecker;

// The file pairs behind both lists, paths in column 0 and proposals in column 1, so the two sides
// cannot get out of step; never sorted. Each proposal shows what Rename would do with it, and
// one edited by hand is kept when the proposals are made anew. Texts are made only when asked.
class FilePairList final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FilePairList)

public:
    enum Column
    {
        PathColumn = 0,
        ProposalColumn = 1
    };

    // The state of a row, as a RowState value, on the proposal column.
    static constexpr int StateRole = Qt::UserRole + 1;
    // Whether the proposal was edited by hand, as a bool, on the proposal column.
    static constexpr int EditedRole = Qt::UserRole + 2;
    // The file's name as listed, on the proposal column.
    static constexpr int NameRole = Qt::UserRole + 3;

    explicit FilePairList(QObject *parent = nullptr);
    ~FilePairList() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // "File" and "New Name".
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // An edit of a proposal; checked at once through proposalEdited.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Rows dragged out are their files, as a text/uri-list, to be copied: never moved, so that no
    // program deletes a listed file. A mark of this program's own tells that they come from here.
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    // Whether data is rows dragged out of a list of this very program.
    static bool isOwnDrag(const QMimeData *data);

    int count() const { return int(pairs_.size()); }
    // The rows with their states, for reading; copy() gives another thread its own.
    const PairStore &pairs() const { return pairs_; }
    QByteArray path(int row) const { return pairs_.path(row); }
    // One row as a pair of its own.
    FilePair at(int row) const { return pairs_.pair(row); }
    RowCheck check(int row) const { return pairs_.check(row); }
    QString displayPath(int row) const;

    // Works out every row's state anew, reading the disk.
    void refreshStates();
    // Whether the checks compare names in NFC too (the rules compose names).
    void setComposedNames(bool composed);
    // Where proposals that hold "/" lead (Move into Folders).
    void setDestinations(const Destinations &where);
    // What the checks keep of the list's folders between two checks.
    FolderListings *folderListings();
    RowState state(int row) const { return pairs_.state(row); }
    // The next row with a problem after row (before it when backwards), wrapping; -1 if none.
    int nextProblem(int row, bool backwards) const;
    // The next of rows after row (before it when backwards), wrapping, for which matches holds;
    // -1 if none does. Starts at an end when row is none of them.
    template<typename Matches>
    static int nextRowWhere(int rows, int row, bool backwards, Matches matches)
    {
        if (rows <= 0)
            return -1;
        const int step = backwards ? rows - 1 : 1;
        int at = row < 0 || row >= rows ? (backwards ? 0 : rows - 1) : row;
        for (int i = 0; i < rows; ++i) {
            at = (at + step) % rows;
            if (matches(at))
                return at;
        }
        return -1;
    }
    bool isEdited(int row) const { return pairs_.isEdited(row); }
    // Whether proposals can be edited; off while Rename runs.
    void setEditable(bool editable) { editable_ = editable; }

    // Counts every change of the pairs, so work done on a copy elsewhere can tell it is current.
    quint64 revision() const { return revision_; }
    // A checker for another thread that knows what this list's checker kept.
    std::unique_ptr<RowChecker> copyChecker() const;
    // Becomes whole: this list's rows as of revision() followed by new ones, every row with its
    // state, worked out elsewhere by checker, which replaces this list's own. The new rows join
    // as they are, their bytes taken over, not copied.
    void appendChecked(PairStore whole, std::unique_ptr<RowChecker> checker);

    // Becomes rows, this list's own as of revision() with new proposals and states worked out
    // elsewhere by checker, which replaces this list's own, and notes, which replace its notes.
    void adoptRows(PairStore rows, std::unique_ptr<RowChecker> checker,
                   QHash<QByteArray, ProposalNote> notes);

    void appendPair(QByteArray path, QString proposal);
    // Inserts the whole batch in one go, so the views lay out and repaint once.
    void appendPair(std::vector<FilePair> pairs);
    void appendPairs(PairStore pairs);
    // Computes every proposal anew from the display text of each path's file-name part, except
    // those edited by hand.
    void rebuildProposals(const std::function<QString(const QString &fileName)> &propose);
    // Gives these rows (ascending) the proposals of the rules again, by their paths, and forgets
    // their edits.
    void revertProposals(const std::vector<int> &rows,
                         const std::function<QString(const QByteArray &path)> &propose);
    // Proposals made elsewhere for the rows as they stood at revision, one per row then, with
    // its note. If the list changed since, each proposal goes to the rows of its path. Rows
    // edited by hand keep their proposals.
    void setProposals(quint64 revision, const PairStore &rowsThen,
                      const std::vector<QString> &proposals,
                      const std::vector<ProposalNote> &notes);
    // The same for rows edited by hand (ascending, as they stood at revision), which take the
    // proposals and forget their edits; if the list changed since, the edited rows of each
    // path do.
    void revertProposals(quint64 revision, const std::vector<int> &rows, const PairStore &rowsThen,
                         const std::vector<QString> &proposals);

    // How proposals came about (tags read, why a name came from the file name), by path; the
    // tool tips show them. A file listed twice has one note; listing it again drops its note,
    // so a batch's notes are added after the batch.
    using Notes = QHash<QByteArray, ProposalNote>;
    void addNotes(Notes notes);
    const Notes &notes() const { return notes_; }
    void clearNotes();
    void clearPairs();
    // Removes count pairs starting at row; out-of-range requests change nothing.
    void removePair(int row, int count = 1);
    // Removes every run; the runs are ascending and apart. Many runs are taken out in one pass.
    void removeRuns(const std::vector<RowRun> &runs);

Q_SIGNALS:
    void proposalEdited(int row);

private:
    void emitStatesChanged();
    // Forgets the notes of the rows from first on, which come with proposals of their own.
    void dropNotesFrom(int first);
    const QIcon &icon(RowState state) const;

    PairStore pairs_;
    std::unique_ptr<RowChecker> checker_;
    quint64 revision_ = 0;
    bool editable_ = true;
    mutable std::array<QIcon, 6> icons_; // one per state, looked up at first use
    Notes notes_;
};
