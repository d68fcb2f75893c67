#include "settingswindow/settingsform.h"

#include "rules/searchpattern.h"
#include "settingsfile/renamesettingsfile.h"
#include "settingswindow/designedplacement.h"
#include "settingswindow/labelededit.h"
#include "settingswindow/radiogroup.h"
#include "settingswindow/windowstate.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QShortcutEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// To assistive technology the window is the dialog it is to the window system, not a bare pane.
QAccessibleInterface *settingsFormFactory(const QString &className, QObject *object)
{
    if (className != u"Tsettingsform"_s || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Dialog);
}

LabeledEdit *createEdit(const QString &name, const QString &label, const QString &text, int top,
                        QWidget *parent)
{
    auto *edit = new LabeledEdit(label, parent);
    edit->setObjectName(name);
    edit->setEditGeometry(16, top, 193, 24);
    edit->setText(text);
    return edit;
}

QCheckBox *createOption(QStringView name, const QString &text, const QString &toolTip,
                        QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name.toString());
    box->setToolTip(toolTip);
    return box;
}

// Where the window's rows lie: the designed ones, and the ones below the case modes, moved down
// by the fifth mode and the switch that goes with it.
constexpr int kBelowCase = 45;
// The second column, from its own left edge: names from tags, then the name options.
constexpr int kColumnTwoWidth = 230;

} // namespace

// The creation order below is the order of the keys in the settings file.
Tsettingsform::Tsettingsform(QWidget *parent)
    : QWidget(parent, Qt::Dialog)
{
    static const bool accessible = [] {
        QAccessible::installFactory(settingsFormFactory);
        return true;
    }();
    Q_UNUSED(accessible);
    // The object names are the keys in the settings file, which is also read without this window.
    namespace Keys = RenameSettingsKeys;
    const RenameSettings designed = designedRenameSettings();
    setObjectName(Keys::section.toString());
    setWindowTitle(tr("Settings"));
    // Only the main window keeps the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(222, 565);
    createDesignedControls(designed);
    createOptionControls(designed);
    createOrganizeControls(designed);
    createButtons();
    setTabOrderAsShown();
    describeRules();
    describeToAssistiveTechnology();
    placeControls(designed);
    watchChanges();
    clickAccessKeysAtOnce();

    // Qt closes every window when the program ends; that close must not save.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

void Tsettingsform::createDesignedControls(const RenameSettings &designed)
{
    namespace Keys = RenameSettingsKeys;
    delnumbers_ = new QCheckBox(tr("Delete Numbers"), this);
    delnumbers_->setObjectName(Keys::delnumbers.toString());
    delnumbers_->setGeometry(16, 136 + kBelowCase, 129, 17);

    // The fifth mode came later; the first four keep their numbers.
    choice_ = new RadioGroup(tr("Low/Uppercase"),
                             {tr("No Change"), tr("lowercase"), tr("UPPERCASE"),
                              tr("First Charakter Big"), tr("Title Case")},
                             this);
    choice_->setObjectName(Keys::choice.toString());
    choice_->setGeometry(16, 8, 185, 135);

    spaces_ = createEdit(Keys::spaces.toString(), tr("Replace this chars by Spaces"),
                         designed.spaces, 192 + kBelowCase, this);

    Button1_ = new QPushButton(tr("&OK"), this);
    Button1_->setObjectName(u"Button1"_s);
    // Below the options that follow the replacement texts; Return presses it anywhere.
    Button1_->setGeometry(16, 532, 75, 25);
    Button1_->setAutoDefault(false);
    Button1_->setDefault(true);
    connect(Button1_, &QPushButton::clicked, this, &Tsettingsform::Button1Click);

    extensions_ = createEdit(Keys::extensions.toString(), tr("File Extensions:"),
                             designed.extensions, 248 + kBelowCase, this);
    ersetze_ = createEdit(Keys::ersetze.toString(), tr("Ersetze"), designed.ersetze,
                          296 + kBelowCase, this);
    durch_ =
        createEdit(Keys::durch.toString(), tr("Durch:"), designed.durch, 352 + kBelowCase, this);
}

void Tsettingsform::createOptionControls(const RenameSettings &designed)
{
    namespace Keys = RenameSettingsKeys;
    // Created after the designed controls, so their keys follow the older ones in the file; on
    // screen the switch for the replacement texts stands right below them, and names from tags
    // open the second column.
    tagnames_ = new QCheckBox(tr("Name from Tags"), this);
    tagnames_->setObjectName(Keys::tagnames.toString());
    tagnames_->setGeometry(16, 8, kColumnTwoWidth, 17);
    tagnames_->setToolTip(
        tr("Makes each proposal from the file's tags by the tag pattern. A file without the tags "
           "the pattern uses, or whose tags cannot be read, is named from its file name."));
    tagpattern_ =
        createEdit(Keys::tagpattern.toString(), tr("Tag Pattern:"), designed.tagpattern, 48, this);
    tagpattern_->edit()->setToolTip(
        tr("How names from tags are built. Tokens: %artist%, %albumartist%, %album%, %title%, "
           "%track% (two digits at least), %disc%, %year%, %genre%, and %% for a percent sign. "
           "Each tag text goes through the rules above on its own; the rest of the pattern stays "
           "as written, and the file's extension follows."));
    regex_ = new QCheckBox(tr("Regular Expression"), this);
    regex_->setObjectName(Keys::regex.toString());
    regex_->setGeometry(16, 384 + kBelowCase, 193, 17);
    regex_->setToolTip(
        tr("Reads the search text as a regular expression (Perl syntax): every match is "
           "replaced by the replacement, in which \\0 stands for the whole match and \\1 to "
           "\\9 for the captured groups."));
    patternError_ = new QLabel(this);
    patternError_->setObjectName(u"patternError"_s);
    patternError_->setGeometry(16, 402 + kBelowCase, 193, 44); // three lines
    patternError_->setWordWrap(true);
    patternError_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    colourPatternError();
    connect(regex_, &QCheckBox::toggled, this, &Tsettingsform::showPatternError);
    connect(ersetze_->edit(), &QLineEdit::textChanged, this, &Tsettingsform::showPatternError);

    // The name options, each one switch; their keys follow regex in this order.
    nameOptions_ = new QGroupBox(tr("Name Options"), this);
    nameOptions_->setObjectName(u"nameOptions"_s);
    nameOptions_->setGeometry(16, 88, kColumnTwoWidth, 148);
    worddashes_ = createOption(
        Keys::worddashes, tr("Keep &dashes inside words"),
        tr("Step 6 of the name rules keeps a dash with a letter or digit right on both sides "
           "(Jay-Z, Up-Beat); of the other dashes only the first stays, and the spaces around a "
           "dash it drops become one space."),
        nameOptions_);
    stemtrim_ = createOption(
        Keys::stemtrim, tr("&Trim before the extension"),
        tr("After step 7, spaces, underscores and dots before the extension go, and spaces and "
           "underscores at the start: \"Song .mp3\" becomes \"Song.mp3\"."),
        nameOptions_);
    portable_ = createOption(
        Keys::portable, tr("&Portable names (FAT, NTFS)"),
        tr("Names that USB sticks, Windows disks and shares take: after step 3 the characters "
           "\\ : * ? \" < > | and control characters become spaces; at the end, dots and spaces "
           "before the extension go, a device name such as con gets \"_\", and a name longer "
           "than 255 bytes is cut, keeping its extension."),
        nameOptions_);
    ascii_ = createOption(
        Keys::ascii, tr("&ASCII letters only"),
        tr("After step 3, letters are spelled in ASCII: Björk becomes Bjork, Straße Strasse, "
           "Кино Kino. Characters without such a spelling stay."),
        nameOptions_);
    compose_ = createOption(
        Keys::compose, tr("&Compose accents (NFC)"),
        tr("Before step 1, accents written as a letter and a combining mark become one "
           "character, as most programs write them, so both spellings give one name."),
        nameOptions_);
    auto *optionRows = new QVBoxLayout(nameOptions_);
    for (QCheckBox *box : {worddashes_, stemtrim_, portable_, ascii_, compose_})
        optionRows->addWidget(box);

    // Under the case modes, for Title Case alone.
    everyword_ = createOption(
        Keys::everyword, tr("Capitalise s&mall words too"),
        tr("Title Case gives the small words (a, and, of, the, ...) a capital too, as charts and "
           "streaming services write titles: \"Ace Of Spades\"."),
        this);
    everyword_->setGeometry(32, 148, 193, 17);
    connect(choice_, &RadioGroup::itemIndexChanged, this, &Tsettingsform::enableEveryWord);

    delnumbers_->setChecked(designed.delnumbers);
    choice_->setItemIndex(designed.choice);
    tagnames_->setChecked(designed.tagnames);
    regex_->setChecked(designed.regex);
    worddashes_->setChecked(designed.worddashes);
    stemtrim_->setChecked(designed.stemtrim);
    portable_->setChecked(designed.portable);
    ascii_->setChecked(designed.ascii);
    compose_->setChecked(designed.compose);
    everyword_->setChecked(designed.everyword);
    enableEveryWord();
}

void Tsettingsform::createOrganizeControls(const RenameSettings &designed)
{
    namespace Keys = RenameSettingsKeys;
    // Below the name options in the second column; their keys follow the name options'.
    organize_ = createOption(
        Keys::organize, tr("Mo&ve into Folders"),
        tr("With Name from Tags, each \"/\" of the tag pattern names a folder: "
           "%artist%/%album%/%track% - %title% puts every file into a folder of its artist and "
           "one of its album below the music folder, made where missing. Files never leave their "
           "disk; Undo Rename puts them back and removes the folders it made."),
        this);
    organize_->setGeometry(16, 248, kColumnTwoWidth, 17);
    organizeroot_ = createEdit(Keys::organizeroot.toString(), tr("Music Folder:"),
                               designed.organizeroot, 288, this);
    organizeroot_->setEditGeometry(16, 288, kColumnTwoWidth - 80, 24);
    organizeroot_->edit()->setToolTip(
        tr("The folder below which the pattern's folders are made, for example ~/Music. Left "
           "empty, they are made below each file's own folder."));
    chooseRoot_ = new QToolButton(this);
    chooseRoot_->setText(tr("C&hoose..."));
    chooseRoot_->setObjectName(u"chooseMusicFolder"_s);
    chooseRoot_->setToolTip(tr("Choose the music folder"));
    chooseRoot_->setAccessibleName(tr("Choose the music folder"));
    connect(chooseRoot_, &QToolButton::clicked, this, &Tsettingsform::chooseMusicFolder);
    companions_ =
        createEdit(Keys::companions.toString(), tr("Take Along:"), designed.companions, 336, this);
    companions_->setEditGeometry(16, 336, kColumnTwoWidth, 24);
    companions_->edit()->setToolTip(
        tr("Masks of the files that go along with an album, separated by \";\" (covers, cue "
           "sheets, rip logs): where all music files of a folder go into one folder, these files "
           "of that folder go there too; otherwise they stay where they are."));
    pruneempty_ = createOption(
        Keys::pruneempty, tr("Remove Emptied Fo&lders"),
        tr("Removes the folders that Rename leaves empty when it moves files out of them; Undo "
           "Rename makes them again."),
        this);
    pruneempty_->setGeometry(16, 368, kColumnTwoWidth, 17);
    organize_->setChecked(designed.organize);
    pruneempty_->setChecked(designed.pruneempty);
    connect(organize_, &QCheckBox::toggled, this, &Tsettingsform::enableOrganizing);
    chooseFolder_ = [](QWidget *parent, const QString &start) {
        return QFileDialog::getExistingDirectory(parent, tr("Select Dir"), start,
                                                 QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    };
    enableOrganizing();
}

// Kept as they are while the option is off, so they are there again when it is on.
void Tsettingsform::enableOrganizing()
{
    const bool on = organize_->isChecked();
    for (QWidget *control :
         {static_cast<QWidget *>(organizeroot_), static_cast<QWidget *>(chooseRoot_),
          static_cast<QWidget *>(companions_), static_cast<QWidget *>(pruneempty_)})
        control->setEnabled(on);
}

void Tsettingsform::chooseMusicFolder()
{
    QString start = organizeroot_->text();
    if (start == u"~"_s || start.startsWith(u"~/"_s))
        start = QDir::homePath() + start.sliced(1);
    const QString folder = chooseFolder_(this, start.isEmpty() ? QDir::homePath() : start);
    if (!folder.isEmpty())
        organizeroot_->setText(QDir::toNativeSeparators(folder));
}

// Created last, so that the keys of the settings file keep their order; Escape presses Cancel.
void Tsettingsform::createButtons()
{
    Button2_ = new QPushButton(tr("Cancel"), this);
    Button2_->setObjectName(u"Button2"_s);
    Button2_->setGeometry(99, 532, 75, 25);
    Button2_->setAutoDefault(false);
    connect(Button2_, &QPushButton::clicked, this, &Tsettingsform::Button2Click);

    previewTimer_.setSingleShot(true);
    previewTimer_.setInterval(150);
    connect(&previewTimer_, &QTimer::timeout, this, [this] {
        applySettings();
        Q_EMIT previewed();
    });
}

// Top to bottom, the first column and then the second, then the buttons under both.
void Tsettingsform::setTabOrderAsShown()
{
    QList<QWidget *> tabOrder;
    for (int i = 0; i < choice_->count(); ++i)
        tabOrder << choice_->button(i);
    tabOrder << everyword_ << delnumbers_ << spaces_ << extensions_ << ersetze_ << durch_ << regex_
             << tagnames_ << tagpattern_ << worddashes_ << stemtrim_ << portable_ << ascii_
             << compose_ << organize_ << organizeroot_ << chooseRoot_ << companions_ << pruneempty_
             << Button1_ << Button2_;
    // Between the edits themselves: Qt 6.4 misplaces a compound widget moved by its proxy.
    const auto stop = [](QWidget *w) { return w->focusProxy() ? w->focusProxy() : w; };
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(stop(tabOrder[i - 1]), stop(tabOrder[i]));
}

void Tsettingsform::describeRules()
{
    // The labels stay as designed; the tool tips say what each step of the rules does and when.
    choice_->setToolTip(
        tr("Step 3 of the name rules, the letter case: No Change leaves it, lowercase and "
           "UPPERCASE change every letter, and a capital at the start of each word gives every "
           "run of the letters A to Z a capital at its start and small letters after it. Title "
           "Case gives each word a capital and small letters after it, in any script, keeping "
           "words spelled on purpose (McCartney, DJ) and the small words (of, the) small. It "
           "runs after the search text is replaced (step 1) and the characters are turned into "
           "spaces (step 2)."));
    const QStringList cases{
        tr("Leaves the letter case of the name as it is."), tr("Makes every letter small."),
        tr("Makes every letter a capital."),
        tr("Gives every run of the letters A to Z a capital at its start and small letters "
           "after it."),
        tr("Gives each word a capital and small letters after it, keeping words spelled on "
           "purpose and the small words small.")};
    for (int i = 0; i < choice_->count() && i < cases.size(); ++i)
        choice_->button(i)->setToolTip(cases[i]);
    delnumbers_->setToolTip(
        tr("Step 4 of the name rules: deletes the digits 0 to 9 from the name, after the letter "
           "case is changed (step 3). The file's extension is kept as it is."));
    spaces_->setToolTip(
        tr("Step 2 of the name rules: each of these characters becomes a space, after the search "
           "text is replaced (step 1). After the last step, runs of spaces shrink to one, only "
           "the first dash stays, spaces at both ends go, and the file keeps its extension."));
    extensions_->setToolTip(
        tr("The file masks that Add Folder searches for, separated by \";\", for example "
           "*.mp3;*.flac. They take no part in the name rules."));
    ersetze_->setToolTip(
        tr("Step 1 of the name rules, before every other step: this text is replaced by the "
           "replacement wherever it occurs in the name, letter case as written. Left empty, "
           "nothing is replaced."));
    durch_->setToolTip(tr("Step 1 of the name rules: what takes the place of the search text. "
                          "Left empty, that text is deleted."));
    Button1_->setToolTip(
        tr("Keeps these settings, which the list already shows (proposals edited by hand stay "
           "as they are), saves them and closes the window, as its close box does. Return "
           "presses it."));
    Button2_->setToolTip(tr("Puts the settings back as they were when the window opened, in "
                            "the list too, and closes the window without saving (Escape)."));
}

void Tsettingsform::placeControls(const RenameSettings &designed)
{
    // The places above are the design at the default font; a bigger font grows them, and the
    // edits are wide enough to show the default file masks whole.
    placement_ = std::make_unique<DesignedPlacement>(this, size());
    placement_->fitEditsTo(designed.extensions);
    for (QWidget *control : {static_cast<QWidget *>(delnumbers_), static_cast<QWidget *>(choice_),
                             static_cast<QWidget *>(everyword_), static_cast<QWidget *>(Button1_),
                             static_cast<QWidget *>(Button2_), static_cast<QWidget *>(regex_),
                             static_cast<QWidget *>(patternError_)})
        placement_->add(control, control->geometry());
    for (LabeledEdit *edit : {spaces_, extensions_, ersetze_, durch_})
        placement_->add(edit, edit->edit()->geometry().translated(edit->pos()));
    placement_->add(tagnames_, tagnames_->geometry(), 1);
    placement_->add(tagpattern_, tagpattern_->edit()->geometry().translated(tagpattern_->pos()), 1);
    placement_->add(nameOptions_, nameOptions_->geometry(), 1);
    placement_->add(organize_, organize_->geometry(), 1);
    placement_->add(organizeroot_,
                    organizeroot_->edit()->geometry().translated(organizeroot_->pos()), 1);
    placement_->addBeside(chooseRoot_, 75);
    placement_->add(companions_, companions_->edit()->geometry().translated(companions_->pos()), 1);
    placement_->add(pruneempty_, pruneempty_->geometry(), 1);
    placement_->apply();
}

Tsettingsform::~Tsettingsform() = default;

void Tsettingsform::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange && placement_)
        placement_->apply();
    if (event->type() == QEvent::PaletteChange && patternError_)
        colourPatternError();
    QWidget::changeEvent(event);
}

// A red that reads as well on a dark window as on a light one (7:1 on white, 6:1 on #2b2b2b).
void Tsettingsform::colourPatternError()
{
    const bool dark = palette().color(QPalette::Window).lightnessF() < 0.5;
    QPalette shown = patternError_->palette();
    shown.setColor(QPalette::WindowText,
                   dark ? QColor(0xff, 0x8a, 0x80) : QColor(0xb0, 0x00, 0x20));
    patternError_->setPalette(shown);
}

void Tsettingsform::applySettings()
{
    settings_.choice = choice_->itemIndex();
    settings_.spaces = spaces_->text();
    settings_.extensions = extensions_->text();
    settings_.ersetze = ersetze_->text();
    settings_.durch = durch_->text();
    settings_.delnumbers = delnumbers_->isChecked();
    settings_.tagnames = tagnames_->isChecked();
    settings_.tagpattern = tagpattern_->text();
    settings_.regex = regex_->isChecked();
    settings_.worddashes = worddashes_->isChecked();
    settings_.stemtrim = stemtrim_->isChecked();
    settings_.portable = portable_->isChecked();
    settings_.ascii = ascii_->isChecked();
    settings_.compose = compose_->isChecked();
    settings_.everyword = everyword_->isChecked();
    settings_.organize = organize_->isChecked();
    settings_.organizeroot = organizeroot_->text();
    settings_.companions = companions_->text();
    settings_.pruneempty = pruneempty_->isChecked();
}

// Kept as checked while another mode is chosen, so it is there again with Title Case.
void Tsettingsform::enableEveryWord()
{
    everyword_->setEnabled(choice_->itemIndex() == 4);
}

void Tsettingsform::showPatternError()
{
    const QString pattern = ersetze_->text();
    const std::optional<PatternError> error =
        regex_->isChecked() && !pattern.isEmpty() ? patternError(pattern) : std::nullopt;
    if (!error) {
        patternError_->clear();
        patternError_->setToolTip(QString());
        return;
    }
    const QString text = tr("Not a regular expression: %1 at character %2.")
                             .arg(error->message)
                             .arg(error->offset + 1);
    patternError_->setText(text);
    patternError_->setToolTip(text);
}

void Tsettingsform::FormCreate()
{
    try {
        loadWindowState(this);
    } catch (...) {
        // The designed values are still better than no settings at all.
        applySettings();
        throw;
    }
    applySettings();
}

void Tsettingsform::FormClose()
{
    saveWindowState(this);
    applySettings();
}

void Tsettingsform::Button1Click()
{
    previewTimer_.stop();
    applySettings();
    Q_EMIT applied();
    close();
}

void Tsettingsform::Button2Click()
{
    previewTimer_.stop();
    {
        const QScopedValueRollback restoring(restoring_, true);
        showSettings(opening_);
    }
    applySettings();
    Q_EMIT applied();
    hide();
}

void Tsettingsform::closeEvent(QCloseEvent *event)
{
    // A close event arrives accepted; a save that throws must leave the window open.
    event->ignore();
    if (programEnding_) {
        event->accept();
        return;
    }
    // What the file gets is what the list is to show, the last change included.
    if (previewTimer_.isActive()) {
        previewTimer_.stop();
        applySettings();
        Q_EMIT previewed();
    }
    FormClose();
    Q_EMIT applied();
    event->accept();
}

// Return presses OK, or the button that has the focus; Escape presses Cancel.
void Tsettingsform::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Escape:
            Button2_->click();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
                button->click();
            else
                Button1_->click();
            return;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

void Tsettingsform::showEvent(QShowEvent *event)
{
    // Shown again: whatever was ending the program did not.
    programEnding_ = false;
    QWidget::showEvent(event);
    if (!event->spontaneous() && !open_) {
        open_ = true;
        opening_ = settings_;
        // Each time it opens, at the first stop of the tab order.
        choice_->setFocus(Qt::TabFocusReason);
        Q_EMIT opened();
    }
}

void Tsettingsform::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous() && open_) {
        open_ = false;
        previewTimer_.stop();
        Q_EMIT dismissed();
    }
}

void Tsettingsform::watchChanges()
{
    for (LabeledEdit *edit :
         {spaces_, extensions_, ersetze_, durch_, tagpattern_, organizeroot_, companions_})
        connect(edit->edit(), &QLineEdit::textChanged, this, &Tsettingsform::changed);
    for (QCheckBox *box : {delnumbers_, tagnames_, regex_, worddashes_, stemtrim_, portable_,
                           ascii_, compose_, everyword_, organize_, pruneempty_})
        connect(box, &QCheckBox::toggled, this, &Tsettingsform::changed);
    connect(choice_, &RadioGroup::itemIndexChanged, this, &Tsettingsform::changed);
}

// Only changes made while the window is open show at once; loading the file shows nothing.
void Tsettingsform::changed()
{
    if (open_ && !restoring_)
        previewTimer_.start();
}

void Tsettingsform::showSettings(const RenameSettings &settings)
{
    choice_->setItemIndex(settings.choice);
    spaces_->setText(settings.spaces);
    extensions_->setText(settings.extensions);
    ersetze_->setText(settings.ersetze);
    durch_->setText(settings.durch);
    delnumbers_->setChecked(settings.delnumbers);
    tagnames_->setChecked(settings.tagnames);
    tagpattern_->setText(settings.tagpattern);
    regex_->setChecked(settings.regex);
    worddashes_->setChecked(settings.worddashes);
    stemtrim_->setChecked(settings.stemtrim);
    portable_->setChecked(settings.portable);
    ascii_->setChecked(settings.ascii);
    compose_->setChecked(settings.compose);
    everyword_->setChecked(settings.everyword);
    organize_->setChecked(settings.organize);
    organizeroot_->setText(settings.organizeroot);
    companions_->setText(settings.companions);
    pruneempty_->setChecked(settings.pruneempty);
}

// A field is named by its label and described by its tool tip; the access key's mark is no
// part of the name.
void Tsettingsform::describeToAssistiveTechnology()
{
    for (LabeledEdit *edit :
         {spaces_, extensions_, ersetze_, durch_, tagpattern_, organizeroot_, companions_}) {
        QString name = edit->label()->text();
        edit->edit()->setAccessibleName(name.remove(QRegularExpression(u"&(?!&)"_s)).trimmed());
        edit->edit()->setAccessibleDescription(edit->toolTip().isEmpty() ? edit->edit()->toolTip()
                                                                         : edit->toolTip());
    }
    for (QWidget *control : findChildren<QWidget *>()) {
        if (control->accessibleDescription().isEmpty() && !control->toolTip().isEmpty())
            control->setAccessibleDescription(control->toolTip());
    }
}

// Qt's access key presses a button for 100 ms and clicks it only then: a Return or Escape in
// between saved or restored without the change, which then showed in the window alone.
void Tsettingsform::clickAccessKeysAtOnce()
{
    for (QAbstractButton *button : findChildren<QAbstractButton *>())
        button->installEventFilter(this);
}

bool Tsettingsform::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance())
        programEnding_ = true;
    if (event->type() == QEvent::Shortcut) {
        auto *button = qobject_cast<QAbstractButton *>(watched);
        const auto *shortcut = static_cast<QShortcutEvent *>(event);
        // A key that several controls share only moves the focus among them, as Qt has it.
        if (button && button->window() == this && !shortcut->isAmbiguous() &&
            shortcut->key() == button->shortcut()) {
            if (button->isCheckable() && (button->focusPolicy() & Qt::ClickFocus))
                button->setFocus(Qt::ShortcutFocusReason);
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
