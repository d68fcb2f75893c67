// mainwindow/: the main window: FilePairList behind both lists, menus, list commands, drops and
// the jobs' reports. On jobs/, report/ and the core's floors below.

#pragma once

#include "jobs/listaccess.h"
#include "mainwindow/filechoosers.h"
#include "mainwindow/filepairfilter.h"
#include "rows/rowstate.h"
#include "rows/statecounts.h"
#include "rules/renamesettings.h"

#include <QByteArrayList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

class DesktopNotice;
class DropFileTarget;
class DropIntake;
class FilePairList;
class HintListView;
class JobReports;
class JournalWatch;
class ListCommands;
class ListJobs;
class MainMenu;
class MainToolBar;
class OutcomeBar;
class PairListView;
class QItemSelectionModel;
class QListView;
class QMenu;
class QSplitter;
class RecentFolders;
class RenameCommands;
class StatusLine;
class ResultWindow;

// The window the user works in: the paths on the left, their proposed names on the right. Its
// commands start the list's jobs and show what they report; the window never waits for them.
class Tvellmarkmainform final : public QMainWindow, private ListAccess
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
    // Makes the proposals anew by the active settings, except those edited by hand, unless the
    // list shows them already; with names from tags and regular expressions, and on a long
    // list, off the GUI thread.
    void rebuildProposals();
    // While the settings window is open, each change of it shows in the list as soon as the
    // proposals are made, off the GUI thread; the tags read for that are kept until it closes.
    void beginPreview();
    void previewProposals();
    void endPreview();

    FilePairList *filePairs() const { return pairs_; }
    // The rows the View menu shows, under both lists.
    FilePairFilter *filter() const { return filter_; }
    QListView *links() const;
    QListView *rechts() const;
    // Whether a job of the list is under way: a search, proposals, a Rename or an Undo.
    bool isWorking() const;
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
    QMenu *listMenu() const;

    // Width of the left list for a window of this outer width, frame included.
    static int linksWidth(int outerWidth) { return outerWidth * 2 / 3; }

    // The dialogs of Add Folder and Add Files; the chooser of a folder opens at
    // chooserStartFolder().
    void setFolderChooser(FileChoosers::FolderChooser chooser)
    {
        choosers_.setFolderChooser(std::move(chooser));
    }
    void setFilesChooser(FileChoosers::FilesChooser chooser)
    {
        choosers_.setFilesChooser(std::move(chooser));
    }
    QString chooserStartFolder() const { return choosers_.startFolder(); }

    // What the window keeps between runs besides its place, and what tells the desktop that long
    // work has ended.
    RecentFolders *recentFolders() const { return recent_; }
    MainToolBar *toolBar() const { return toolBar_; }
    DesktopNotice *notice() const { return notice_; }
    // Worker threads of a folder search.
    void setSearchThreads(int threads);
    // The program that reads tags in helper processes (see TagReaders): the program's own file
    // in the program; tests name the built program. Without one, names from tags fall back on
    // the file names, each told as a file whose tags could not be read.
    void setTagHelper(const QByteArray &program);

    // Searches folder (native bytes) for the masks as Add Folder does, without asking.
    void searchFolder(const QByteArray &folder);
    // Paths named on the command line: files join the list as dropped ones do, folders are
    // searched; a path that is not there is named under the lists.
    void openPaths(const QByteArrayList &paths);

public Q_SLOTS:
    void AddFolder1Click();
    void AddFiles1Click();
    void ClearList1Click();
    void CancelFileSearch1Click();
    void Settings1Click();
    void Rename1Click();
    void UndoRename1Click();
    void RemoveFromList1Click();
    void NextProblem1Click();
    void DropFileTarget1Drop(const QByteArrayList &paths);
    // Works out the rows' states anew and shows their sums; the window's own commands call it
    // after every change of the list.
    void updateStates();
    // The result window of the last Rename or Undo.
    void showResult();

Q_SIGNALS:
    // The Settings command: start-up connects it to the settings window.
    void settingsRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // What the list's jobs read of the list and the settings.
    quint64 revision() const override;
    qsizetype count() const override;
    QByteArray path(int row) const override;
    const RenameSettings &rules() const override;
    PairStore copyRows() const override;
    ProposalNotes copyNotes() const override;
    std::unique_ptr<RowChecker> copyChecker() const override;

    void createLists();
    void connectCommands();
    void connectReports();
    // Whether a Rename or an Undo holds the rows, for the commands that change them.
    void updateCommands();
    void showOutcome(const QString &summary, const QStringList &notDone = {},
                     const QString &title = {});
    void clearOutcome();
    void showPreviewProblems(const QString &problems);
    void updateHint();
    void updateUndo();
    // A folder of File > Open Recent is searched anew.
    void openRecent(const QByteArray &folder);

    FilePairList *pairs_;
    FilePairFilter *filter_;
    ListJobs *jobs_;
    QItemSelectionModel *selection_ = nullptr;
    QSplitter *splitter_ = nullptr;
    HintListView *links_ = nullptr;
    PairListView *rechts_ = nullptr;
    MainMenu *menu_ = nullptr;
    ListCommands *listCommands_ = nullptr;
    DropFileTarget *dropFileTarget_ = nullptr;
    DropIntake *intake_ = nullptr;
    JobReports *reports_ = nullptr;
    RenameCommands *renameCommands_ = nullptr;
    JournalWatch *journalWatch_ = nullptr;
    OutcomeBar *outcomeBar_ = nullptr;
    QPointer<ResultWindow> resultWindow_;
    QString resultSummary_;
    QStringList resultLines_;
    QString resultTitle_;
    QString previewProblems_; // what the line under the lists says of the last preview
    StatusLine *status_ = nullptr;
    const RenameSettings *settingsSource_ = nullptr;
    FileChoosers choosers_;
    MainToolBar *toolBar_ = nullptr;
    RecentFolders *recent_ = nullptr;
    DesktopNotice *notice_ = nullptr;
    bool batchRunning_ = false;
};
