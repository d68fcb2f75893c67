#pragma once

#include "mainwindow/filepairfilter.h"
#include "rows/rowstate.h"
#include "rows/statecounts.h"
#include "rules/renamesettings.h"

#include <QByteArrayList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

class DropFileTarget;
class ElidedLabel;
class FileManagerLink;
class FilePairList;
class HintListView;
class JournalWatch;
class ManualWindow;
class OutcomeBar;
class PairListView;
class PairStore;
struct NoteCounts;
struct ProposalNote;
class TagReaders;
class ParallelScan;
class QAction;
class QActionGroup;
class QItemSelectionModel;
class QLabel;
class QListView;
class QMenu;
class QSplitter;
class RenameCommands;
class ResultWindow;
class ShortcutsWindow;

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
    // Makes the proposals anew by the active settings, except those edited by hand. Names from
    // tags and regular expressions are made off the GUI thread, starting once the event loop
    // runs again (the settings window closes first).
    void rebuildProposals();

    FilePairList *filePairs() const { return pairs_; }
    // The rows the View menu shows, under both lists.
    FilePairFilter *filter() const { return filter_; }
    QListView *links() const;
    QListView *rechts() const;
    RenameCommands *renameCommands() const { return renameCommands_; }
    // Where Rename keeps its journal; tests point it elsewhere.
    void setJournalPath(const QString &path);
    // The sums of the rows' states, as the status bar shows them.
    QString stateSums() const;
    // What the last command came to, as the line under the lists shows it; empty when hidden.
    QString outcome() const;
    // The state and reason of the current row, as the status bar shows them.
    QString rowReason() const;
    // The window listing what the last Rename or Undo left as it was, once it has been opened.
    ResultWindow *resultWindow() const;
    // The menu of both lists.
    QMenu *listMenu() const { return listMenu_; }

    // Width of the left list for a window of this outer width, frame included.
    static int linksWidth(int outerWidth) { return outerWidth * 2 / 3; }

    // Asks the user for the folder that Add Folder searches; an empty result means cancelled.
    // The chooser opens at chooserStartFolder().
    using FolderChooser = std::function<QString(QWidget *parent)>;
    void setFolderChooser(FolderChooser chooser) { chooseFolder_ = std::move(chooser); }
    // Worker threads of a folder search.
    void setSearchThreads(int threads) { searchThreads_ = threads; }
    // The program that reads tags in helper processes (see TagReaders): the program's own file
    // in the program; tests name the built program. Without one, names from tags fall back on
    // the file names, each told as a file whose tags could not be read.
    void setTagHelper(const QByteArray &program);
    // The folder last chosen in this run, else the XDG music folder, else the home folder.
    QString chooserStartFolder() const;

    // Searches folder (native bytes) for the masks as Add Folder does, without asking.
    void searchFolder(const QByteArray &folder);
    // Paths named on the command line: files join the list as dropped ones do, folders are
    // searched; a path that is not there is named under the lists.
    void openPaths(const QByteArrayList &paths);

public Q_SLOTS:
    void AddFolder1Click();
    void ClearList1Click();
    void CancelFileSearch1Click();
    // Adds "Tidy Names with Vellmark" to the menus of Thunar and Nautilus and says what it did.
    void AddToFileManagerMenus1Click();
    void Settings1Click();
    void Rename1Click();
    void UndoRename1Click();
    // Selects the next (previous) shown row with a problem, wrapping around.
    void NextProblem1Click();
    void PreviousProblem1Click();
    void DropFileTarget1Drop(const QByteArrayList &paths);
    // Works out the rows' states anew and shows their sums; the window's own commands call it
    // after every change of the list.
    void updateStates();
    // Edits the current row's proposal in the right list, from either list.
    void EditProposal1Click();
    // Gives the selected rows the proposals of the rules back.
    void RevertToProposal1Click();
    // Takes the selected pairs off the list; nothing on disk changes.
    void RemoveFromList1Click();
    // The selected rows' paths to the clipboard, one a line.
    void CopyPath1Click();
    // Opens the current row's folder in the desktop's file manager.
    void OpenContainingFolder1Click();
    // Shows the selected rows' files (else the current row's) in the desktop's file manager.
    void ShowInFileManager1Click();
    void setShow(FilePairFilter::Show show);
    // The result window of the last Rename or Undo.
    void showResult();
    // The manual, in its window beside this one.
    void Manual1Click();
    void KeyboardShortcuts1Click();
    void AboutVellmark1Click();

Q_SIGNALS:
    // The Settings command: start-up connects it to the settings window.
    void settingsRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void createLists();
    void createMenu();
    void createStatusBar();
    QAction *addMenuItem(QMenu *menu, const QString &name, const QString &caption,
                         void (Tvellmarkmainform::*handler)());
    void showStateSums();
    void showOutcome(const QString &summary, const QStringList &notDone = {});
    void clearOutcome();
    void updateReason();
    void updateHint();
    void updateListActions(bool forMenu = false);
    void appendWithProposals(QByteArrayList paths);
    // The rebuild of every proposal under slow rules; gives way to a later rebuild.
    void rebuildOffGuiThread(quint64 rebuild);
    // Proposals that read tags or match a regular expression, made on worker threads while the
    // window answers, with their count in the status bar, until done or stop is set (Cancel File
    // Search sets it). A row not reached keeps its name as its proposal; false then.
    bool proposeOffGuiThread(const PairStore &rows, const RenameSettings &settings,
                             std::vector<std::optional<QString>> &proposals,
                             std::vector<ProposalNote> &notes, std::atomic<bool> &stop);
    // Says in the status bar what kept the rules from working: a search text that is no valid
    // regular expression, names the expression gave up on, files whose tags could not be read.
    void showProposalProblems(const NoteCounts &counts);
    QString proposalProblems(const NoteCounts &counts) const;
    // Frees what a search held on searchFreeing_, once its list is shown.
    void freeOffGuiThread(std::unique_ptr<ParallelScan> search);
    void updateUndo();
    void selectProblem(bool backwards);
    // The list that last had the focus: current rows and new selections go there.
    PairListView *activeList() const;
    void listMenuRequested(PairListView *list, const QPoint &at);
    // The source rows of the selection, in order.
    std::vector<int> selectedSourceRows() const;
    QList<std::pair<QString, QString>> keyTable() const;

    FilePairList *pairs_;
    FilePairFilter *filter_;
    QItemSelectionModel *selection_ = nullptr;
    QSplitter *splitter_ = nullptr;
    HintListView *links_ = nullptr;
    PairListView *rechts_ = nullptr;
    PairListView *lastFocused_ = nullptr;
    DropFileTarget *dropFileTarget_;
    RenameCommands *renameCommands_;
    JournalWatch *journalWatch_;
    OutcomeBar *outcomeBar_ = nullptr;
    QPointer<ResultWindow> resultWindow_;
    QPointer<ShortcutsWindow> shortcutsWindow_;
    QPointer<ManualWindow> manualWindow_;
    FileManagerLink *fileManager_;
    QString resultSummary_;
    QStringList resultLines_;
    QString resultTitle_;
    ElidedLabel *reason_ = nullptr;
    QLabel *searchCount_ = nullptr;
    QLabel *stateSums_ = nullptr;
    StateCounts counts_;
    QMenu *listMenu_ = nullptr;
    QAction *undoRename_ = nullptr;
    QAction *editProposal_ = nullptr;
    QAction *revertProposal_ = nullptr;
    QAction *removeFromList_ = nullptr;
    QAction *copyPath_ = nullptr;
    QAction *openFolder_ = nullptr;
    QAction *showInFileManager_ = nullptr;
    QActionGroup *showGroup_ = nullptr;
    const RenameSettings *settingsSource_ = nullptr;
    FolderChooser chooseFolder_;
    QString lastFolder_;
    int searchThreads_;
    // Shared with the work under way, which may outlast a change of helper.
    std::shared_ptr<TagReaders> tagReaders_;
    QList<ParallelScan *> runningSearches_; // the innermost last
    QList<std::atomic<bool> *> runningProposals_;
    // Of the rebuild under way; a newer one stops it.
    std::atomic<bool> *rebuildStop_ = nullptr;
    quint64 rebuildCount_ = 0;
    // Frees what the last search held, once its list is shown; joined before the next one.
    std::thread searchFreeing_;
    bool closed_ = false; // closed while a folder search may still be running
    bool changingShow_ = false;
    int placeBeforeLayout_ = -1; // the current row before the filter moved rows in or out
};
