#pragma once

#include "rules/renamesettings.h"

#include <QByteArrayList>
#include <QMainWindow>

#include <chrono>
#include <functional>
#include <utility>

class DropFileTarget;
class FilePairList;
class QAction;
class QLabel;
class RenameCommands;
class QListView;
class QModelIndex;
class Tsettingsform;

// The window the user works in: the paths on the left, their proposed names on the right.
class Tvellmarkmainform final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tvellmarkmainform)

public:
    explicit Tvellmarkmainform(QWidget *parent = nullptr);
    ~Tvellmarkmainform() override;

    // Start-up creates the settings window after this one and hands it over here; from then on
    // the active settings are the settings window's.
    void setSettingsForm(Tsettingsform *settingsform);
    // Where the active settings live. Only a window without a settings window needs this.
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
    using FolderChooser = std::function<QString(QWidget *parent)>;
    void setFolderChooser(FolderChooser chooser) { chooseFolder_ = std::move(chooser); }
    // How long a running folder search goes on at most before the window takes events again.
    void setScanYieldInterval(std::chrono::milliseconds interval) { scanYieldInterval_ = interval; }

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

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createMenu();
    void appendWithProposals(QByteArrayList paths);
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
    Tsettingsform *settingsform_ = nullptr;
    const RenameSettings *settingsSource_ = nullptr;
    FolderChooser chooseFolder_;
    std::chrono::milliseconds scanYieldInterval_;
    bool syncingSelection_ = false;
    bool closed_ = false; // closed while a folder search may still be running
};
