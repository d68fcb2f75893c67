#pragma once

#include "rules/renamesettings.h"

#include <QWidget>

#include <functional>
#include <memory>

class DesignedPlacement;
class LabeledEdit;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class RadioGroup;

// Edits the rename settings and holds the program's active copy, saved to the settings file at
// every close. Given a parent it is a dialog to the window system (transient on X11): above that
// window, without a task-bar entry of its own.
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

public Q_SLOTS:
    void Button1Click();

Q_SIGNALS:
    // OK applied the settings: proposals made under the former ones are out of date.
    void accepted();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The controls in the order of their keys in the settings file: the designed ones, then the
    // options added later.
    void createDesignedControls(const RenameSettings &designed);
    void createOptionControls(const RenameSettings &designed);
    void createOrganizeControls(const RenameSettings &designed);
    void setTabOrderAsShown();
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
    bool programEnding_ = false;

    QCheckBox *delnumbers_;
    RadioGroup *choice_;
    LabeledEdit *spaces_;
    QPushButton *Button1_;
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
    QPushButton *chooseRoot_;
    LabeledEdit *companions_;
    QCheckBox *pruneempty_;
    FolderChooser chooseFolder_;
    std::unique_ptr<DesignedPlacement> placement_;
};
