#pragma once

#include "mainwindow/filepairfilter.h"

#include <QObject>

#include <vector>

class FileManagerLink;
class FilePairList;
class ListJobs;
class MainMenu;
class PairListView;
class QItemSelectionModel;
class QPoint;
class QStatusBar;

// The commands on the listed rows through the selection that both lists share: edit, revert,
// remove, copy, open their folder, walk the problems and choose the rows shown, from the menus
// and the lists' own menu.
class ListCommands final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListCommands)

public:
    struct Lists
    {
        FilePairList *pairs;
        FilePairFilter *filter;
        QItemSelectionModel *selection;
        PairListView *links;
        PairListView *rechts;
    };
    ListCommands(const Lists &lists, MainMenu *menu, ListJobs *jobs, QStatusBar *statusBar,
                 QObject *parent = nullptr);

    // The list that last had the focus: current rows and new selections go there.
    PairListView *activeList() const { return lastFocused_; }
    // The source rows of the selection, in order.
    std::vector<int> selectedSourceRows() const;
    // Shortcuts of disabled actions do nothing, so their state follows every selection;
    // whether a selected proposal was edited is looked up only for a menu.
    void updateActions(bool forMenu = false);
    // The lists' menu at a point of list, or at its current row.
    void openMenu(PairListView *list, const QPoint &at);
    void openMenuAtCurrent();

public Q_SLOTS:
    // Takes the selected pairs off the list; nothing on disk changes.
    void RemoveFromList1Click();
    // Edits the current row's proposal in the right list, from either list.
    void EditProposal1Click();
    // Gives the selected rows the proposals of the rules back.
    void RevertToProposal1Click();
    // The selected rows' paths to the clipboard, one a line.
    void CopyPath1Click();
    // Opens the current row's folder in the desktop's file manager.
    void OpenContainingFolder1Click();
    // Shows the selected rows' files (else the current row's) in the desktop's file manager.
    void ShowInFileManager1Click();
    // Selects the next (previous) shown row with a problem, wrapping around.
    void NextProblem1Click();
    void PreviousProblem1Click();
    void setShow(FilePairFilter::Show show);

Q_SIGNALS:
    // The rows changed: their states are to be worked out anew.
    void rowsChanged();

private:
    void connectActions(MainMenu *menu);
    void followLayoutChanges();
    void selectProblem(bool backwards);
    bool batchRunning() const;

    Lists lists_;
    MainMenu *menu_;
    ListJobs *jobs_;
    QStatusBar *statusBar_;
    FileManagerLink *fileManager_;
    PairListView *lastFocused_;
    bool changingShow_ = false;
    int placeBeforeLayout_ = -1; // the current row before the filter moved rows in or out
};
