// settingswindow/: the settings window, its controls, and saving and loading them. On
// settingsfile/, rules/ and startup/.

#pragma once

#include "rules/renamesettings.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class DesignedPlacement;
class LabeledEdit;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class RadioGroup;

// Edits the rename settings and holds the program's active copy. While it is open, each change
// is applied shortly after the last one, for the list to show; OK and the close box save what is
// applied, Cancel and Escape put back what was in force when it opened. Given a parent it is a
// dialog to the window system (transient on X11): above that window, without a task-bar entry.
class Tsettingsform final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tsettingsform)

public:
    explicit Tsettingsform(QWidget *parent = nullptr);
    ~Tsettingsform() override;

    const RenameSettings &renameSettings() const { return settings_; }

    // Asks for the music folder; tests hand in one that answers at once. Empty: cancelled.
    using FolderChooser = std::function<QString(QWidget *parent, const QString &start)>;
    void setFolderChooser(FolderChooser chooser) { chooseFolder_ = std::move(chooser); }

    // Restores the controls from the settings file and applies them. Throws IniFileError when
    // the file cannot be read; the controls' values are applied all the same.
    void FormCreate();
    // Saves the controls and applies them. Throws IniFileError when the file cannot be written.
    void FormClose();
    void applySettings();
    // How long after the last change it is applied while the window is open; tests shorten it.
    void setPreviewDelay(int ms) { previewTimer_.setInterval(ms); }

public Q_SLOTS:
    void Button1Click();
    // Cancel: the settings as they were when the window opened, nothing saved.
    void Button2Click();

Q_SIGNALS:
    // A change made while the window is open has been applied: the list is to show it.
    void previewed();
    // OK, the close box or Cancel settled the settings in force: the list is to show them now.
    void applied();
    // The window was opened, or hidden again.
    void opened();
    void dismissed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The controls in the order of their keys in the settings file: the designed ones, then the
    // options added later.
    void createDesignedControls(const RenameSettings &designed);
    void createOptionControls(const RenameSettings &designed);
    void createOrganizeControls(const RenameSettings &designed);
    void createButtons();
    void setTabOrderAsShown();
    // Every control's change starts the wait after which it is applied.
    void watchChanges();
    // The access keys of its boxes and buttons click them at once, not 100 ms later.
    void clickAccessKeysAtOnce();
    void changed();
    void showSettings(const RenameSettings &settings);
    // Names and descriptions for assistive technology, from the labels and tool tips.
    void describeToAssistiveTechnology();
    // The tool tips that say what each step of the rules does and when.
    void describeRules();
    void placeControls(const RenameSettings &designed);
    // Shows under the replacement edits why the search text is no valid expression.
    void showPatternError();
    void colourPatternError();
    void enableEveryWord();
    void enableOrganizing();
    void chooseMusicFolder();

    RenameSettings settings_;
    RenameSettings opening_; // in force when the window opened, for Cancel
    QTimer previewTimer_;
    bool programEnding_ = false;
    bool open_ = false;
    bool restoring_ = false;

    QCheckBox *delnumbers_;
    RadioGroup *choice_;
    LabeledEdit *spaces_;
    QPushButton *Button1_;
    QPushButton *Button2_ = nullptr;
    LabeledEdit *extensions_;
    LabeledEdit *ersetze_;
    LabeledEdit *durch_;
    QCheckBox *tagnames_;
    LabeledEdit *tagpattern_;
    QCheckBox *regex_;
    QLabel *patternError_ = nullptr;
    QGroupBox *nameOptions_;
    QCheckBox *worddashes_;
    QCheckBox *stemtrim_;
    QCheckBox *portable_;
    QCheckBox *ascii_;
    QCheckBox *compose_;
    QCheckBox *everyword_;
    QCheckBox *organize_;
    LabeledEdit *organizeroot_;
    QToolButton *chooseRoot_;
    LabeledEdit *companions_;
    QCheckBox *pruneempty_;
    FolderChooser chooseFolder_;
    std::unique_ptr<DesignedPlacement> placement_;
};
