#pragma once

#include "rules/renamesettings.h"

#include <QMainWindow>

class FilePairList;
class QAction;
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

    // Start-up creates the settings window after this one and hands it over here.
    void setSettingsForm(Tsettingsform *settingsform) { settingsform_ = settingsform; }

    // The active settings: the settings window's, or the empty record before it exists.
    const RenameSettings &renameSettings() const;
    QString proposeName(const QString &fileName) const;
    void rebuildProposals();

    FilePairList *filePairs() const { return pairs_; }
    QListView *links() const { return links_; }
    QListView *rechts() const { return rechts_; }

    // Width of the left list for a window of this outer width, frame included.
    static int linksWidth(int outerWidth) { return outerWidth * 2 / 3; }

public Q_SLOTS:
    void AddFolder1Click();
    void ClearList1Click();
    void CancelFileSearch1Click();
    void Settings1Click();
    void Rename1Click();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void createMenu();
    void linksClick(const QModelIndex &current);
    void rechtsClick(const QModelIndex &current);

    FilePairList *pairs_;
    QListView *links_;
    QListView *rechts_;
    Tsettingsform *settingsform_ = nullptr;
    bool syncingSelection_ = false;
};
