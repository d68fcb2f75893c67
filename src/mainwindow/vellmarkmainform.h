#pragma once

#include "rules/renamesettings.h"

#include <QByteArrayList>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <thread>
#include <utility>

class DropFileTarget;
class FilePairList;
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
    // Frees what the last search held, once its list is shown; joined before the next one.
    std::thread searchFreeing_;
    bool syncingSelection_ = false;
    bool closed_ = false; // closed while a folder search may still be running
};
