#pragma once

#include "rules/renamesettings.h"

#include <QByteArrayList>
#include <QMainWindow>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

class DropFileTarget;
class FilePairList;
struct FilePair;
struct ProposalNote;
class ParallelScan;
class QAction;
class QLabel;
class RenameCommands;
class QListView;
class QModelIndex;

// The window the user works in: the paths on the left, their proposed names on the right.
class Tvellmarkmainform final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tvellmarkmainform)

public:
    explicit Tvellmarkmainform(QWidget *parent = nullptr);
    ~Tvellmarkmainform() override;

    // Where the active settings live: start-up hands over the settings window's.
    void setSettingsSource(const RenameSettings *settings) { settingsSource_ = settings; }

    // The active settings, or the empty record before there are any.
    const RenameSettings &renameSettings() const;
    QString proposeName(const QString &fileName) const;
    // Every proposal anew. Names from tags and regular expressions are made off the GUI thread,
    // starting once the event loop runs again (the settings window closes first).
    void rebuildProposals();

    FilePairList *filePairs() const { return pairs_; }
    QListView *links() const { return links_; }
    QListView *rechts() const { return rechts_; }
    RenameCommands *renameCommands() const { return renameCommands_; }
    // Where Rename keeps its journal; tests point it elsewhere.
    void setJournalPath(const QString &path);
    // The sums of the rows' states, as the status bar shows them.
    QString stateSums() const;

    // Width of the left list for a window of this outer width, frame included.
    static int linksWidth(int outerWidth) { return outerWidth * 2 / 3; }

    // Asks the user for the folder that Add Folder searches; an empty result means cancelled.
    // The chooser opens at chooserStartFolder().
    using FolderChooser = std::function<QString(QWidget *parent)>;
    void setFolderChooser(FolderChooser chooser) { chooseFolder_ = std::move(chooser); }
    // Worker threads of a folder search.
    void setSearchThreads(int threads) { searchThreads_ = threads; }
    // The folder last chosen in this run, else the XDG music folder, else the home folder.
    QString chooserStartFolder() const;

    // Searches folder (native bytes) for the masks as Add Folder does, without asking.
    void searchFolder(const QByteArray &folder);
    // Paths named on the command line: files join the list as dropped ones do, folders are
    // searched; a path that is not there is named in the status bar.
    void openPaths(const QByteArrayList &paths);

public Q_SLOTS:
    void AddFolder1Click();
    void ClearList1Click();
    void CancelFileSearch1Click();
    void Settings1Click();
    void Rename1Click();
    void UndoRename1Click();
    // Selects the next (previous) row with a problem, wrapping around.
    void NextProblem1Click();
    void PreviousProblem1Click();
    void DropFileTarget1Drop(const QByteArrayList &paths);
    // Works out the rows' states anew and shows their sums; the window's own commands call it
    // after every change of the list.
    void updateStates();
    // Delete: takes the selected pair off the list; nothing on disk changes.
    void deleteSelectedPair();

Q_SIGNALS:
    // The Settings command: start-up connects it to the settings window.
    void settingsRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createMenu();
    void showStateSums();
    void appendWithProposals(QByteArrayList paths);
    // The rebuild of every proposal under slow rules; gives way to a later rebuild.
    void rebuildOffGuiThread(quint64 rebuild);
    // Proposals that read tags or match a regular expression, made on worker threads while the
    // window answers, with their count in the status bar, until done or stop is set (Cancel File
    // Search sets it). A row not reached keeps its name as its proposal; false then.
    bool proposeOffGuiThread(const std::vector<FilePair> &rows, const RenameSettings &settings,
                             std::vector<std::optional<QString>> &proposals,
                             std::vector<ProposalNote> &notes, std::atomic<bool> &stop);
    // Says in the status bar what kept the rules from working: a search text that is no valid
    // regular expression, or names the expression gave up on.
    void showProposalProblems(qsizetype gaveUp);
    // Frees what a search held on searchFreeing_, once its list is shown.
    void freeOffGuiThread(std::unique_ptr<ParallelScan> search);
    void updateUndo();
    void selectProblem(bool backwards);
    void linksClick(const QModelIndex &current);
    void rechtsClick(const QModelIndex &current);

    FilePairList *pairs_;
    QListView *links_;
    QListView *rechts_;
    DropFileTarget *dropFileTarget_;
    RenameCommands *renameCommands_;
    QLabel *stateSums_;
    QAction *undoRename_ = nullptr;
    const RenameSettings *settingsSource_ = nullptr;
    FolderChooser chooseFolder_;
    QString lastFolder_;
    int searchThreads_;
    QList<ParallelScan *> runningSearches_; // the innermost last
    QList<std::atomic<bool> *> runningProposals_;
    // Of the rebuild under way; a newer one stops it.
    std::atomic<bool> *rebuildStop_ = nullptr;
    quint64 rebuildCount_ = 0;
    // Frees what the last search held, once its list is shown; joined before the next one.
    std::thread searchFreeing_;
    bool syncingSelection_ = false;
    bool closed_ = false; // closed while a folder search may still be running
};
