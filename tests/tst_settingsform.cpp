/*
 * Tests the settings window together with the main window: its layout, how its values are stored
 * and restored, the live preview of proposed names, and the ways of closing it. The tests build a
 * Program over a folder of their own, work the controls as a user would, and then compare up to
 * four places that must agree: the controls, renameSettings(), the proposals in the main window's
 * list and the bytes of the settings file. A test that needs stored settings must write them
 * before it builds the Program, because they are read during construction. A second Program in the
 * same test stands for the next start.
 */
#include "app/application.h"
#include "app/windowlinks.h"
#include "mainwindow/filepairlist.h"
#include "mainwindow/vellmarkmainform.h"
#include "rules/namerules.h"
#include "settingswindow/labelededit.h"
#include "settingswindow/radiogroup.h"
#include "settingswindow/settingsform.h"
#include "startupfixture.h"
#include "waitforjobs.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The two windows as start-up makes them.
struct Program
{
    // settings takes the address of main, so main must be declared first. Members are destroyed in
    // reverse order, so settings goes while main still exists.
    Tvellmarkmainform main;
    Tsettingsform settings{&main};

    // Links the windows before FormCreate runs. An unreadable settings file shows its error box
    // from within this constructor, so a test that expects one must arm its ErrorBox before it
    // builds a Program.
    Program()
    {
        connectWindows(main, settings);
        Application::guarded([this] { settings.FormCreate(); });
    }

    // The accessors search by type and object name at each call, and findChild returns null when
    // nothing matches. Renaming a control in the form therefore means changing its name here too.
    RadioGroup *choice() const { return settings.findChild<RadioGroup *>(u"choice"_s); }
    QCheckBox *delnumbers() const { return settings.findChild<QCheckBox *>(u"delnumbers"_s); }
    LabeledEdit *edit(const QString &name) const { return settings.findChild<LabeledEdit *>(name); }
    QPushButton *button() const { return settings.findChild<QPushButton *>(u"Button1"_s); }
    QPushButton *cancel() const { return settings.findChild<QPushButton *>(u"Button2"_s); }

    // Reads the proposals in row order, so comparing the result checks the order of the list as
    // well as the names.
    QStringList proposals() const
    {
        QStringList all;
        for (int row = 0; row < main.filePairs()->count(); ++row)
            all << main.filePairs()->at(row).proposal;
        return all;
    }
};

// Answers the next error box and remembers its text.
struct ErrorBox
{
    QString caption;
    QString text;
    // Counts over the life of the object and is not reset by expect(). A test with two failures
    // sees 1 and then 2, and an unchanged count shows that no further box was answered.
    int shown = 0;

    // Must be called before the step that fails. The box blocks its caller in a nested event loop,
    // and the zero timer fires in that loop, when the box is already the active modal widget. One
    // call answers one box, and the object has to outlive the timer, which holds a pointer to it.
    void expect()
    {
        QTimer::singleShot(0, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Reached for a message box alone; if another modal widget or none is active, the
            // count stays as it was and the test's comparison fails.
            ++shown;
            caption = box->windowTitle();
            text = box->text();
            box->accept();
        });
    }
};

// Compares field by field, so a field added to RenameSettings has to be added here, or a
// difference in it goes unnoticed. QString's == treats a null and an empty string as equal, so it
// does not matter which of them an empty edit yields.
bool sameSettings(const RenameSettings &a, const RenameSettings &b)
{
    return a.extensions == b.extensions && a.spaces == b.spaces && a.delnumbers == b.delnumbers &&
           a.choice == b.choice && a.ersetze == b.ersetze && a.durch == b.durch &&
           a.tagnames == b.tagnames && a.tagpattern == b.tagpattern && a.regex == b.regex &&
           a.worddashes == b.worddashes && a.stemtrim == b.stemtrim && a.portable == b.portable &&
           a.ascii == b.ascii && a.compose == b.compose && a.everyword == b.everyword &&
           a.organize == b.organize && a.organizeroot == b.organizeroot &&
           a.companions == b.companions && a.pruneempty == b.pruneempty;
}

// The name options after regex: each one's key, its field and its text.
struct NameOption
{
    // Serves twice: as the object name of the check box and as the key in the settings file.
    const char *key;
    // A pointer to member, so one loop can read the matching setting of any row as
    // settings.*option.field.
    bool RenameSettings::*field;
    // UTF-8 text with the '&' that marks the access key, compared with the box's text as it
    // stands.
    const char *text;
};
// The order matters. nameOptionSaved() builds the expected run of file lines from it, and
// accessKeyThenClosed_data() picks rows by index: 0 for worddashes, 1 for stemtrim.
const NameOption kNameOptions[] = {
    {"worddashes", &RenameSettings::worddashes, "Keep &dashes inside words"},
    {"stemtrim", &RenameSettings::stemtrim, "&Trim before the extension"},
    {"portable", &RenameSettings::portable, "&Portable names (FAT, NTFS)"},
    {"ascii", &RenameSettings::ascii, "&ASCII letters only"},
    {"compose", &RenameSettings::compose, "&Compose accents (NFC)"},
    {"everyword", &RenameSettings::everyword, "Capitalise s&mall words too"},
};

// What the window holds when no settings file exists. A lambda called on the spot fills it, so it
// can be const although companions is set by name afterwards.
const RenameSettings kDesigned = [] {
    // The first nine values go by position, so their order has to follow the fields of
    // RenameSettings. The -1 is the choice: no case mode selected.
    RenameSettings designed{u"*.mp3;*.ogg;*.wma;*.flac;*.aac;*.m4a;*.opus;"_s,
                            u"_@§$%&{[]}~*#;<>"_s,
                            false,
                            -1,
                            QString(),
                            QString(),
                            false,
                            u"%artist% - %title%"_s,
                            false};
    designed.companions = u"cover.*;folder.*;front.*;*.cue;*.log;"_s;
    return designed;
}();

} // namespace

// QTest runs the slots in the order they are declared. A slot ending in _data supplies the rows
// for the slot of the same name without the ending, and init() and cleanup() run around each row.
// As the class has Q_OBJECT in a .cpp file, the moc output must be included at the end of the
// file.
class TestSettingsForm final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void design();
    void tabOrder();
    void firstRun();
    void nextStartRestores();
    void storedValues_data();
    void storedValues();
    void showIsNonModal();
    void okRebuildsProposals();
    void okWithEmptyLists();
    void previewBeforeOk();
    void closingKeepsOrRestores_data();
    void closingKeepsOrRestores();
    void toolTips_data();
    void toolTips();
    void saveFailureKeepsWindowOpen();
    void unreadableFileAtStartup();
    void damagedFileUsesBackup();
    void closingMainWindowDoesNotSave();
    void pastedLineBreaks_data();
    void pastedLineBreaks();
    void patternErrorShown_data();
    void patternErrorShown();
    void arrowKeysSelect_data();
    void arrowKeysSelect();
    void dialogToAssistiveTechnology();
    void nameOptionSaved_data();
    void nameOptionSaved();
    void titleCaseAfterOk();
    void organizeControls();
    void accessKeyThenClosed_data();
    void accessKeyThenClosed();

private:
    void useFile(const QByteArray &content);

    // Made anew by init() for each row, so files written by one row are not there for the next.
    std::unique_ptr<StartupFixture> fixture_;
};

// Hands the fixture's environment to initLocations() and then checks that settingsFilePath() lies
// in the fixture's folder. The check matters because the tests go on to write, replace and remove
// what is at that path. If it fails, QTest does not run the test function for this row.
void TestSettingsForm::init()
{
    fixture_ = std::make_unique<StartupFixture>();
    QVERIFY(fixture_->root.isValid());
    initLocations(fixture_->environment);
    // The file name is appended directly, so makerFolder() has to end with a separator.
    QCOMPARE(settingsFilePath(), fixture_->makerFolder() + u"vellmark.ini"_s);
}

// QTest calls this after a failed row as well, so the fixture is gone before the next init() makes
// another.
void TestSettingsForm::cleanup()
{
    fixture_.reset();
}

// Call it before building the Program that is to read the file. A failing QVERIFY here returns
// from this helper alone; the test is marked as failed but its remaining lines still run.
void TestSettingsForm::useFile(const QByteArray &content)
{
    QVERIFY(StartupFixture::write(settingsFilePath(), content));
}

// Measures a window that has not been shown, so the geometry has to be final once FormCreate is
// done.
void TestSettingsForm::design()
{
    Program program;
    Tsettingsform &form = program.settings;
    QCOMPARE(form.objectName(), u"settingsform"_s);
    QCOMPARE(form.windowTitle(), u"Settings"_s);
    // A window of its own although it is constructed with the main window's address.
    QVERIFY(form.isWindow());
    QVERIFY(!form.isVisible());
    // With this attribute off, closing the settings window does not end the program, and leaving
    // it open does not keep the program running once the main window is closed.
    QVERIFY(!form.testAttribute(Qt::WA_QuitOnClose));
    // As designed, but wide enough that the file masks' edit shows the default masks whole.
    const int editWidth = program.edit(u"extensions"_s)->edit()->width();
    // 193 is the least width; the real one may be larger, so the positions below are worked out
    // from editWidth and not written as fixed numbers.
    QVERIFY(editWidth >= 193);
    // Taller than designed: the options after the replacement texts stand above OK; names from
    // tags and the name options in a second column. On an 800 by 600 screen, frame included.
    QCOMPARE(form.height(), 565);
    QVERIFY2(form.width() <= 640, qPrintable(QString::number(form.width())));
    // Left margin, first column, gap. With the least width that is 16 + 193 + 16 = 225, so the 230
    // wide tagnames box would end at 455, well within the 640 allowed.
    const int columnTwo = 16 + editWidth + 16;

    // Creation order, which is also the order of the keys in the settings file.
    QStringList order;
    // children() holds direct children in creation order. The five boxes inside nameOptions are
    // therefore absent while everyword is listed, and unnamed helper objects are skipped. Calling
    // raise() or lower() on a control would change this order too.
    for (QObject *child : form.children()) {
        if (!child->objectName().isEmpty())
            order << child->objectName();
    }
    QCOMPARE(order,
             QStringList({u"delnumbers"_s, u"choice"_s, u"spaces"_s, u"Button1"_s, u"extensions"_s,
                          u"ersetze"_s, u"durch"_s, u"tagnames"_s, u"tagpattern"_s, u"regex"_s,
                          u"patternError"_s, u"nameOptions"_s, u"everyword"_s, u"organize"_s,
                          u"organizeroot"_s, u"chooseMusicFolder"_s, u"companions"_s,
                          u"pruneempty"_s, u"Button2"_s}));

    QCOMPARE(program.delnumbers()->text(), u"Delete Numbers"_s);
    // The rows below the case modes moved down by the fifth mode and its switch.
    QCOMPARE(program.delnumbers()->geometry(), QRect(16, 181, 129, 17));
    QCOMPARE(program.choice()->title(), u"Low/Uppercase"_s);
    // The group ends at 8 + 135 = 143. The everyword box starts below it at 148, and Delete
    // Numbers follows at 181.
    QCOMPARE(program.choice()->geometry(), QRect(16, 8, 185, 135));
    QStringList buttons;
    for (int i = 0; i < program.choice()->count(); ++i)
        buttons << program.choice()->button(i)->text();
    QCOMPARE(buttons, QStringList({u"No Change"_s, u"lowercase"_s, u"UPPERCASE"_s,
                                   u"First Charakter Big"_s, u"Title Case"_s}));
    QCOMPARE(program.button()->text(), u"&OK"_s);
    QCOMPARE(program.button()->geometry(), QRect(16, 532, 75, 25));
    // OK is the default button; Cancel stands beside it.
    QVERIFY(program.button()->isDefault());
    QVERIFY(!program.button()->autoDefault());
    QCOMPARE(program.cancel()->text(), u"Cancel"_s);
    // Cancel starts at 16 + 75 + 8 = 99, eight pixels to the right of OK. Both end at 532 + 25 =
    // 557, which leaves eight pixels to the window's lower edge at 565.
    QCOMPARE(program.cancel()->geometry(), QRect(99, 532, 75, 25));
    // Only one of the two may be the default button; closingKeepsOrRestores() relies on Return in
    // an edit meaning OK.
    QVERIFY(!program.cancel()->isDefault());

    const QList<std::pair<QString, QString>> labels{
        {u"spaces"_s, u"Replace this chars by Spaces"_s},
        {u"extensions"_s, u"File Extensions:"_s},
        {u"ersetze"_s, u"Ersetze"_s},
        {u"durch"_s, u"Durch:"_s},
        {u"tagpattern"_s, u"Tag Pattern:"_s}};
    // Runs parallel to labels: entry i here is the place of the edit named in entry i there. Four
    // stand in the first column and share its width; the tag pattern opens the second.
    const QList<QRect> places{QRect(16, 237, editWidth, 24), QRect(16, 293, editWidth, 24),
                              QRect(16, 341, editWidth, 24), QRect(16, 397, editWidth, 24),
                              QRect(columnTwo, 48, 193, 24)};
    for (qsizetype i = 0; i < labels.size(); ++i) {
        LabeledEdit *edit = program.edit(labels[i].first);
        QCOMPARE(edit->label()->text(), labels[i].second);
        // The line edit lies inside a LabeledEdit below its label, so its place has to be
        // translated to the window's coordinates. The x is taken as 0, the left edge of the
        // LabeledEdit.
        const QRect editRect(edit->mapTo(&form, QPoint(0, edit->edit()->y())),
                             edit->edit()->size());
        QCOMPARE(editRect, places[i]);
        QCOMPARE(edit->label()->height(), 16);
        // QRect::bottom() is the last row inside the rectangle, so the strict comparison lets
        // label and edit touch but not overlap.
        QVERIFY(edit->label()->geometry().bottom() < edit->edit()->geometry().top());
    }
    // findChild searches the whole tree, so this also finds the boxes that sit inside the
    // nameOptions group.
    const auto checkBox = [&](const QString &name) { return form.findChild<QCheckBox *>(name); };
    QCOMPARE(checkBox(u"regex"_s)->text(), u"Regular Expression"_s);
    QCOMPARE(checkBox(u"regex"_s)->geometry(), QRect(16, 429, 193, 17));
    QCOMPARE(checkBox(u"tagnames"_s)->text(), u"Name from Tags"_s);
    QCOMPARE(checkBox(u"tagnames"_s)->geometry(), QRect(columnTwo, 8, 230, 17));
    // The name options, each with its access key and a tool tip that says where it works; all
    // but the one for Title Case in a group of their own.
    QSet<QChar> keys;
    for (const NameOption &option : kNameOptions) {
        QCheckBox *box = checkBox(QString::fromLatin1(option.key));
        QVERIFY2(box, option.key);
        QCOMPARE(box->text(), QString::fromUtf8(option.text));
        // Takes the letter after the '&' in lower case: "Keep &dashes inside words" gives d and
        // "&ASCII letters only" gives a. The six are compared with each other here, not with the
        // access keys of other controls such as OK.
        const QChar key = box->text().at(box->text().indexOf(u'&') + 1).toLower();
        QVERIFY2(!keys.contains(key), option.key);
        keys.insert(key);
        QVERIFY(!box->isChecked());
        QVERIFY2(box->toolTip().size() > 40, option.key);
        // mapTo is needed because a grouped box has its position relative to the group, not to the
        // window.
        QVERIFY(form.rect().contains(QRect(box->mapTo(&form, QPoint()), box->size())));
        // everyword belongs to Title Case and stands directly on the form; the other five have the
        // group as their parent.
        const bool grouped = qstrcmp(option.key, "everyword") != 0;
        QCOMPARE(box->parentWidget()->objectName(), grouped ? u"nameOptions"_s : u"settingsform"_s);
    }
    QCOMPARE(form.findChild<QGroupBox *>(u"nameOptions"_s)->geometry().topLeft(),
             QPoint(columnTwo, 88));
    // Under the case modes, for Title Case alone.
    QCOMPARE(checkBox(u"everyword"_s)->geometry().topLeft(), QPoint(32, 148));
    // Each says what it does; the pattern's lists its tokens.
    QVERIFY(!checkBox(u"regex"_s)->toolTip().isEmpty());
    QVERIFY(!checkBox(u"tagnames"_s)->toolTip().isEmpty());
    // "%%" is listed as a token of its own, next to the names between percent signs.
    for (const QString &token : {u"%artist%"_s, u"%albumartist%"_s, u"%album%"_s, u"%title%"_s,
                                 u"%track%"_s, u"%disc%"_s, u"%year%"_s, u"%genre%"_s, u"%%"_s})
        QVERIFY2(program.edit(u"tagpattern"_s)->edit()->toolTip().contains(token),
                 qPrintable(token));
}

// Top to bottom as the controls stand: the first column, the second, then OK and Cancel.
void TestSettingsForm::tabOrder()
{
    // The focus chain is compared as it is linked, so the test needs neither a visible window nor
    // key presses.
    Program program;
    // The radio group is one stop: its first button while none is checked.
    QList<QWidget *> expected{program.choice()->button(0)};
    for (const QString &name : {u"everyword"_s,    u"delnumbers"_s,        u"spaces"_s,
                                u"extensions"_s,   u"ersetze"_s,           u"durch"_s,
                                u"regex"_s,        u"tagnames"_s,          u"tagpattern"_s,
                                u"worddashes"_s,   u"stemtrim"_s,          u"portable"_s,
                                u"ascii"_s,        u"compose"_s,           u"organize"_s,
                                u"organizeroot"_s, u"chooseMusicFolder"_s, u"companions"_s,
                                u"pruneempty"_s,   u"Button1"_s,           u"Button2"_s}) {
        // A LabeledEdit passes the focus on to its inner line edit through a focus proxy, and it
        // is the proxy that takes part in the tab order. Controls without a proxy stand for
        // themselves.
        QWidget *widget = program.settings.findChild<QWidget *>(name);
        expected << (widget->focusProxy() ? widget->focusProxy() : widget);
    }

    // The focus chain is a ring through the window's widgets, so the walk ends when it is back at
    // its start. The limit of 50 stops ends it if it does not come back there. Disabled controls
    // count as well: everyword is disabled at this point and still expected.
    QList<QWidget *> chain;
    QWidget *widget = expected.constFirst();
    do {
        // Leaves out labels, containers and the radio buttons that Tab does not stop at.
        if (widget->focusPolicy() & Qt::TabFocus)
            chain << widget;
        widget = widget->nextInFocusChain();
    } while (widget != expected.constFirst() && chain.size() < 50);
    QCOMPARE(chain, expected);
}

// The fixture starts without a settings file, so this covers the built-in values and then the
// first file ever written.
void TestSettingsForm::firstRun()
{
    Program program;
    // No mode is selected at first. -1 is different from 0, which is the button "No Change".
    QCOMPARE(program.choice()->itemIndex(), -1);
    for (int i = 0; i < program.choice()->count(); ++i)
        QVERIFY(!program.choice()->button(i)->isChecked());
    QVERIFY(!program.delnumbers()->isChecked());
    QCOMPARE(program.edit(u"spaces"_s)->text(), kDesigned.spaces);
    QCOMPARE(program.edit(u"extensions"_s)->text(), kDesigned.extensions);
    QCOMPARE(program.edit(u"ersetze"_s)->text(), kDesigned.ersetze);
    QCOMPARE(program.edit(u"durch"_s)->text(), QString());
    QVERIFY(sameSettings(program.settings.renameSettings(), kDesigned));
    // No search text at first: a first run proposes such names unchanged.
    QCOMPARE(program.main.proposeName(u"Nirvana - Lithium.mp3"_s), u"Nirvana - Lithium.mp3"_s);
    QCOMPARE(program.main.proposeName(u"Shiva - Lava.mp3"_s), u"Shiva - Lava.mp3"_s);
    // Starting alone writes nothing, neither the settings file nor its backup. The first close
    // below is what creates the file.
    QVERIFY(!QFileInfo::exists(settingsFilePath()));
    QVERIFY(!QFileInfo::exists(fixture_->makerFolder() + u"vellmark.bak"_s));

    program.main.Settings1Click();
    QVERIFY(program.settings.close());
    const QString fixture = QFINDTESTDATA("data/settingsform-first-save.ini");
    // QFINDTESTDATA gives an empty string when the data file is not found, so this is checked
    // before the contents are compared.
    QVERIFY(!fixture.isEmpty());
    // Compared byte for byte, so the order of the keys and the line ends count too. A new key in
    // the settings also needs a new line in the data file.
    QCOMPARE(StartupFixture::read(settingsFilePath()), StartupFixture::read(fixture));
}

// The first Program lives in a block of its own and is destroyed before the second is built, as
// between two runs. The file is all that carries the settings over; chosen merely keeps a copy for
// the comparison.
void TestSettingsForm::nextStartRestores()
{
    RenameSettings chosen;
    {
        Program program;
        program.main.Settings1Click();
        program.delnumbers()->setChecked(true);
        program.choice()->setItemIndex(3);
        program.edit(u"spaces"_s)->setText(u"_"_s);
        program.edit(u"extensions"_s)->setText(u"*.ogg;"_s);
        program.edit(u"ersetze"_s)->setText(u"feat."_s);
        program.edit(u"durch"_s)->setText(u"ft"_s);
        QVERIFY(program.settings.close());
        chosen = program.settings.renameSettings();
        QCOMPARE(chosen.choice, 3);
        // A first save has no earlier file to keep, so there is no backup yet.
        QVERIFY(!QFileInfo::exists(fixture_->makerFolder() + u"vellmark.bak"_s));
    }

    Program program;
    // The name proposed below passes through four steps: "feat." becomes "ft", giving
    // "01_the_ft_x"; the underscores become blanks; mode 3 makes it "01 The Ft X"; deleting the
    // numbers leaves "The Ft X", without a blank at the front.
    QVERIFY(sameSettings(program.settings.renameSettings(), chosen));
    QVERIFY(program.delnumbers()->isChecked());
    QVERIFY(program.choice()->button(3)->isChecked());
    QCOMPARE(program.edit(u"durch"_s)->text(), u"ft"_s);
    // Proposals before the window was ever opened follow the restored settings.
    QCOMPARE(program.main.proposeName(u"01_the_feat._x.ogg"_s), u"The Ft X.ogg"_s);
    // The first run left no backup; the second start found a complete file and made one with the
    // same contents.
    QCOMPARE(StartupFixture::read(fixture_->makerFolder() + u"vellmark.bak"_s),
             StartupFixture::read(settingsFilePath()));
}

// Each row puts one line into an otherwise valid file and names the field it should end up in. The
// result is given as text, so numbers, switches and strings can share one column.
void TestSettingsForm::storedValues_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    // The choice is brought into the range -1 to 4 and not rejected: 5 becomes 4, the nearest
    // valid mode, and -2 becomes -1.
    QTest::newRow("choice above last") << "choice=5"_ba << u"choice"_s << u"4"_s;
    // The '$' marks a hexadecimal number, here the largest signed 32-bit value; it is limited to 4
    // like the 5 above.
    QTest::newRow("choice far above") << "choice=$7FFFFFFF"_ba << u"choice"_s << u"4"_s;
    QTest::newRow("Title Case") << "choice=4"_ba << u"choice"_s << u"4"_s;
    QTest::newRow("choice below -1") << "choice=-2"_ba << u"choice"_s << u"-1"_s;
    QTest::newRow("choice 0") << "choice=0"_ba << u"choice"_s << u"0"_s;
    // A switch counts as on for a number other than 0 and 1 too, so 5 is read as 1.
    QTest::newRow("delnumbers 5") << "delnumbers=5"_ba << u"delnumbers"_s << u"1"_s;
    // Blanks at the end of a stored value are lost when it is read.
    QTest::newRow("durch trailing blank") << "durch=x "_ba << u"durch"_s << u"x"_s;
    QTest::newRow("ersetze empty") << "ersetze="_ba << u"ersetze"_s << QString();
    QTest::newRow("ersetze va kept") << "ersetze=va"_ba << u"ersetze"_s << u"va"_s;
    // Keys are found regardless of capitals.
    QTest::newRow("ersetze in other capitals") << "ERSETZE=ab"_ba << u"ersetze"_s << u"ab"_s;
}

void TestSettingsForm::storedValues()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    // The entry goes into the settings section, and the [Check] section must follow. A file
    // without it is taken as incomplete, as damagedFileUsesBackup() shows.
    useFile("[settingsform]\r\nSektionVorhanden=1\r\n"_ba + entry +
            "\r\n[Check]\r\n"
            "WroteSuccesful=1\r\n"_ba);
    Program program;
    const RenameSettings &settings = program.settings.renameSettings();
    // Fields not named here fall through to ersetze, so a row for another field needs a branch of
    // its own. The bool turns into "0" or "1".
    const QString actual = field == u"choice"       ? QString::number(settings.choice)
                           : field == u"delnumbers" ? QString::number(settings.delnumbers)
                           : field == u"durch"      ? settings.durch
                                                    : settings.ersetze;
    QCOMPARE(actual, expected);
    // The radio group must show the limited value as well, not just the settings in force.
    if (field == u"choice")
        QCOMPARE(program.choice()->itemIndex(), expected.toInt());
}

// The main window has to stay usable while the settings are open, so neither a modal window nor a
// disabled main window is accepted.
void TestSettingsForm::showIsNonModal()
{
    Program program;
    program.main.show();
    program.main.Settings1Click();
    QVERIFY(QTest::qWaitForWindowExposed(&program.settings));
    QCOMPARE(program.settings.windowModality(), Qt::NonModal);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(program.main.isEnabled());

    // Showing again only brings it to the front; nothing is reset.
    program.edit(u"durch"_s)->setText(u"unsaved"_s);
    program.main.Settings1Click();
    QVERIFY(program.settings.isVisible());
    QCOMPARE(program.edit(u"durch"_s)->text(), u"unsaved"_s);
    // The text is still in the control alone. An edit comes into force after the preview delay or
    // on closing, so the usual delay has to be longer than these few steps take.
    QCOMPARE(program.settings.renameSettings().durch, QString());
}

// The rows start with stale proposals that no rule would produce, so a list that was not rebuilt
// cannot pass.
void TestSettingsForm::okRebuildsProposals()
{
    Program program;
    program.main.filePairs()->appendPair("/m/b/some_song.mp3"_ba, u"old 1"_s);
    program.main.filePairs()->appendPair("/m/a/other_song.ogg"_ba, u"old 2"_s);
    program.main.Settings1Click();
    QVERIFY(QTest::qWaitForWindowExposed(&program.settings));
    // Button 2 is UPPERCASE. With the designed characters, "_" becomes a blank first, so
    // "some_song.mp3" turns into "SOME SONG.mp3"; the extension keeps its case.
    program.choice()->button(2)->click();

    QTest::mouseClick(program.button(), Qt::LeftButton);
    QVERIFY(!program.settings.isVisible());
    QCOMPARE(program.settings.renameSettings().choice, 2);
    QCOMPARE(program.proposals(), QStringList({u"SOME SONG.mp3"_s, u"OTHER SONG.ogg"_s}));
    // The line breaks on both sides make this match a whole line, so "choice=20" would not pass.
    QVERIFY(StartupFixture::read(settingsFilePath()).contains("\r\nchoice=2\r\n"));
}

// With nothing to rebuild, OK still has to close the window and write the file.
void TestSettingsForm::okWithEmptyLists()
{
    Program program;
    program.main.Settings1Click();
    program.button()->click();
    QVERIFY(!program.settings.isVisible());
    QCOMPARE(program.main.filePairs()->count(), 0);
    QVERIFY(QFileInfo::exists(settingsFilePath()));
}

// A change shows in the list while the window is open, before OK, without being saved; the
// tags and masks do not count, since they change no proposal.
void TestSettingsForm::previewBeforeOk()
{
    Program program;
    // With no delay the preview starts as soon as the event loop runs again. The comparisons below
    // still poll, because the new proposals need not be there when the key press returns.
    program.settings.setPreviewDelay(0);
    program.main.filePairs()->appendPair("/m/a_b.mp3"_ba, u"a b.mp3"_s);
    program.main.filePairs()->appendPair("/m/c_da.mp3"_ba, u"c da.mp3"_s);
    program.main.Settings1Click();
    QVERIFY(QTest::qWaitForWindowExposed(&program.settings));
    QTest::keyClicks(program.edit(u"ersetze"_s)->edit(), u"a"_s);
    // The search text "a" is replaced by nothing. "a_b" becomes "_b", then " b", and the blank at
    // the front goes; "c_da" becomes "c_d" and then "c d".
    QTRY_COMPARE(program.proposals(), QStringList({u"b.mp3"_s, u"c d.mp3"_s}));
    // The settings in force follow the preview already, although the window is open and no file
    // has been written.
    QCOMPARE(program.settings.renameSettings().ersetze, u"a"_s);
    QVERIFY(program.settings.isVisible());
    QVERIFY(!QFileInfo::exists(settingsFilePath()));
    // The next change overtakes: the list shows the newest.
    program.choice()->button(2)->click();
    // Both changes come in quick succession, and the list must end with both applied: "a_b"
    // becomes "x_b", then "x b", then "X B", and "c_da" ends as "C DX".
    QTest::keyClicks(program.edit(u"durch"_s)->edit(), u"x"_s);
    QTRY_COMPARE(program.proposals(), QStringList({u"X B.mp3"_s, u"C DX.mp3"_s}));
    // Work for the overtaken change must have ended too, not just the newest.
    QVERIFY(!program.main.isWorking());
}

// kept tells which way a close goes: true means the changes stay in force and are saved, false
// means the state from before the window opened comes back.
void TestSettingsForm::closingKeepsOrRestores_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("kept");
    QTest::newRow("OK") << u"OK"_s << true;
    QTest::newRow("Return in an edit") << u"Return"_s << true;
    QTest::newRow("close box") << u"close box"_s << true;
    QTest::newRow("Cancel") << u"Cancel"_s << false;
    QTest::newRow("Escape") << u"Escape"_s << false;
}

// OK, Return and the close box keep what the list shows and save it; Cancel and Escape put the
// settings back as they were when the window opened, in the list and in the file, saving
// nothing. List, settings in force and file agree either way, also for a change made just
// before.
void TestSettingsForm::closingKeepsOrRestores()
{
    QFETCH(QString, how);
    QFETCH(bool, kept);
    // Starts from a stored file and not a first run, so that Cancel and Escape have something to
    // leave untouched, byte for byte.
    useFile("[settingsform]\r\nSektionVorhanden=1\r\ndelnumbers=0\r\n"
            "[Check]\r\nWroteSuccesful=1\r\n"_ba);
    const QByteArray before = StartupFixture::read(settingsFilePath());
    Program program;
    program.settings.setPreviewDelay(0);
    program.main.filePairs()->appendPair("/m/a1b.mp3"_ba, u"a1b.mp3"_s);
    program.main.Settings1Click();
    QVERIFY(QTest::qWaitForWindowExposed(&program.settings));
    program.delnumbers()->setChecked(true);
    // Waits until the first change has reached the list. Cancel and Escape then have to undo a
    // preview already applied, not merely drop one still pending.
    QTRY_COMPARE(program.proposals(), QStringList{u"ab.mp3"_s});
    // One more change, closed at once: it counts all the same.
    program.settings.setPreviewDelay(10000);
    // The ten-second delay keeps the preview from picking this up before the window closes, so
    // closing itself has to take the text over or discard it.
    program.edit(u"durch"_s)->setText(u"z"_s);

    // The keys go to an edit other than the one just changed. For the close box the QWindow is
    // closed, which is the route a close request from the window system takes.
    QLineEdit *edit = program.edit(u"spaces"_s)->edit();
    if (how == u"OK")
        program.button()->click();
    else if (how == u"Return")
        QTest::keyClick(edit, Qt::Key_Return);
    else if (how == u"close box")
        QVERIFY(program.settings.windowHandle()->close());
    else if (how == u"Cancel")
        program.cancel()->click();
    else
        QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(!program.settings.isVisible());
    // Closing can start another rebuild of the list, so the proposals are compared only after the
    // jobs are done.
    QVERIFY(waitForJobs(program.main));
    QCOMPARE(program.settings.renameSettings().delnumbers, kept);
    QCOMPARE(program.settings.renameSettings().durch, kept ? u"z"_s : QString());
    // Deleting numbers turns "a1b" into "ab". The "z" in durch leaves the names alone because
    // there is no search text to replace, so it is checked in the settings and the file.
    QCOMPARE(program.proposals(), QStringList{kept ? u"ab.mp3"_s : u"a1b.mp3"_s});
    const QByteArray file = StartupFixture::read(settingsFilePath());
    if (kept)
        QVERIFY(file.contains("\r\ndelnumbers=1\r\n") && file.contains("\r\ndurch=z\r\n"));
    else
        QCOMPARE(file, before);
    // The controls show what is in force; closing never ends the program.
    program.main.Settings1Click();
    QCOMPARE(program.delnumbers()->isChecked(), kept);
    QCOMPARE(program.edit(u"durch"_s)->text(), kept ? u"z"_s : QString());
}

// The step numbers fix the order in which the rules run: replace the text, then turn characters
// into blanks, then change the case, then delete numbers. Changing that order means changing the
// tool tips and these rows.
void TestSettingsForm::toolTips_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("says");
    QTest::newRow("ersetze") << u"ersetze"_s << u"Step 1 of the name rules"_s;
    QTest::newRow("durch") << u"durch"_s << u"Step 1 of the name rules"_s;
    QTest::newRow("spaces") << u"spaces"_s << u"Step 2 of the name rules"_s;
    QTest::newRow("choice") << u"choice"_s << u"Step 3 of the name rules"_s;
    QTest::newRow("delnumbers") << u"delnumbers"_s << u"Step 4 of the name rules"_s;
    QTest::newRow("extensions") << u"extensions"_s << u"Add Folder"_s;
    QTest::newRow("OK") << u"Button1"_s << u"edited by hand"_s;
}

// Each control says in its tool tip what its step does and where it stands; its label stays.
void TestSettingsForm::toolTips()
{
    QFETCH(QString, control);
    QFETCH(QString, says);
    Program program;
    // For the labelled edits this finds the LabeledEdit itself, so its own tool tip is read and
    // not that of the line edit inside.
    auto *widget = program.settings.findChild<QWidget *>(control);
    QVERIFY(widget);
    QVERIFY2(widget->toolTip().contains(says), qPrintable(widget->toolTip()));
}

// A failed save must not lose the changes: they stay in force, the window stays open and a later
// close can still write them.
void TestSettingsForm::saveFailureKeepsWindowOpen()
{
    Program program;
    program.main.filePairs()->appendPair("/m/one_song.mp3"_ba, u"old"_s);
    // Removed after start-up, so reading went well and it is the later saving that finds no folder
    // to create the file in.
    QVERIFY(QDir(fixture_->makerFolder()).removeRecursively());
    program.main.Settings1Click();
    QVERIFY(QTest::qWaitForWindowExposed(&program.settings));

    // The close box: the change is in force, as the list shows it, and nothing is saved.
    program.delnumbers()->setChecked(true);
    ErrorBox box;
    box.expect();
    // close() returns false because the window refuses to close. The error box appears and is
    // answered during this call, which is why expect() comes before it.
    QVERIFY(!program.settings.windowHandle()->close());
    QCOMPARE(box.shown, 1);
    QCOMPARE(box.caption, u"Vellmark"_s);
    QVERIFY2(box.text.startsWith(u"Cannot create file \"%1\". "_s.arg(settingsFilePath())),
             qPrintable(box.text));
    QVERIFY(program.settings.isVisible());
    // The change is applied before the save is tried, so it is in force although no file exists.
    QVERIFY(program.settings.renameSettings().delnumbers);
    QVERIFY(!QFileInfo::exists(settingsFilePath()));

    // OK: applied and rebuilt before the close fails.
    program.choice()->setItemIndex(2);
    box.expect();
    program.button()->click();
    QCOMPARE(box.shown, 2);
    QVERIFY(program.settings.isVisible());
    QCOMPARE(program.settings.renameSettings().choice, 2);
    // The stale "old" is gone: "one_song" has become "ONE SONG" by the mode set just before the
    // failed close.
    QCOMPARE(program.proposals(), QStringList{u"ONE SONG.mp3"_s});

    // A later close tries again.
    QVERIFY(QDir().mkpath(fixture_->makerFolder()));
    QVERIFY(program.settings.close());
    // No answer was armed for this close, and the count has not moved: once the folder is back,
    // saving works without a message.
    QCOMPARE(box.shown, 2);
    QVERIFY(!program.settings.isVisible());
    QVERIFY(QFileInfo::exists(settingsFilePath()));
}

void TestSettingsForm::unreadableFileAtStartup()
{
    // A folder in the settings file's place cannot be opened, not even by root.
    QVERIFY(QDir().mkpath(settingsFilePath()));
    // Armed before the Program is built, because the box appears while its constructor runs.
    ErrorBox box;
    box.expect();
    Program program;
    QCOMPARE(box.shown, 1);
    QCOMPARE(box.caption, u"Vellmark"_s);
    QVERIFY2(box.text.contains(settingsFilePath()), qPrintable(box.text));
    // After the message the window goes on with the designed values, just as in a first run.
    QVERIFY(sameSettings(program.settings.renameSettings(), kDesigned));
}

// The settings file breaks off after ersetze=half and lacks the [Check] section that ends a
// complete one. The backup is then read instead, and it is also copied back over the damaged file.
void TestSettingsForm::damagedFileUsesBackup()
{
    const QByteArray good = "[settingsform]\r\nSektionVorhanden=1\r\nersetze=good\r\n\r\n"
                            "[Check]\r\nWroteSuccesful=1\r\n\r\n"_ba;
    QVERIFY(StartupFixture::write(fixture_->makerFolder() + u"vellmark.bak"_s, good));
    useFile("[settingsform]\r\nSektionVorhanden=1\r\nersetze=half"_ba);
    Program program;
    QCOMPARE(program.settings.renameSettings().ersetze, u"good"_s);
    QCOMPARE(StartupFixture::read(settingsFilePath()), good);
}

// Qt closes every window when the program ends; the settings window must not save then.
void TestSettingsForm::closingMainWindowDoesNotSave()
{
    // The text typed below is neither applied nor written when the whole program ends, unlike when
    // the settings window alone is closed.
    Program program;
    program.main.show();
    program.main.Settings1Click();
    QVERIFY(QTest::qWaitForWindowExposed(&program.settings));
    program.edit(u"durch"_s)->setText(u"lost"_s);

    // The safety timer only keeps a broken build from hanging here.
    QTimer safety;
    // Ending through this timer gives exit code 1, so the comparison with 0 below tells a hang
    // from a normal end.
    safety.setSingleShot(true);
    connect(&safety, &QTimer::timeout, qApp, [] { QApplication::exit(1); });
    safety.start(10000);
    // Queued to run once exec() has started its loop. The main window is the one that counts for
    // quitting, so closing it ends the loop although the settings window is still open.
    QTimer::singleShot(0, &program.main, [&] { program.main.close(); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!QFileInfo::exists(settingsFilePath()));
    QCOMPARE(program.settings.renameSettings().durch, QString());
}

// Each line break character becomes one blank, so a CR LF pair leaves two blanks and a lone CR
// leaves one.
void TestSettingsForm::pastedLineBreaks_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::newRow("a section in disguise") << u"keep me\n[settingsform]\nSektionVorhanden=0"_s
                                           << u"keep me [settingsform] SektionVorhanden=0"_s;
    QTest::newRow("crlf") << u"a\r\nb"_s << u"a  b"_s;
    QTest::newRow("lone cr") << u"a\rb"_s << u"a b"_s;
}

// An edit takes no line breaks, so no setting can add lines to the file; the others survive.
void TestSettingsForm::pastedLineBreaks()
{
    // Pasting goes through the line edit as a user's paste would. The first Program saves and is
    // destroyed, and the second reads the file, which shows that the pasted section header stayed
    // inside its value and that ersetze next to it is unharmed.
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    {
        Program program;
        program.main.Settings1Click();
        program.edit(u"ersetze"_s)->setText(u"feat."_s);
        QApplication::clipboard()->setText(pasted);
        program.edit(u"durch"_s)->edit()->paste();
        QCOMPARE(program.edit(u"durch"_s)->text(), kept);
        QVERIFY(program.settings.close());
    }
    Program program;
    QCOMPARE(program.edit(u"durch"_s)->text(), kept);
    QCOMPARE(program.edit(u"ersetze"_s)->text(), u"feat."_s);
}

void TestSettingsForm::patternErrorShown_data()
{
    QTest::addColumn<bool>("regex");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("error"); // a part of it; empty: none shown
    // The pattern has 12 characters and the first group is still open at its end. The error is
    // therefore placed just behind the last one, at character 13 counted from 1.
    QTest::newRow("unclosed group") << true << u"(\\w+ - (\\w+)"_s << u"character 13"_s;
    // There is nothing before the '*' that it could repeat.
    QTest::newRow("stray quantifier") << true << u"*abc"_s << u"quantifier"_s;
    QTest::newRow("valid") << true << u"(\\w+) - (\\w+)"_s << QString();
    // The same text would be an invalid expression, but with the box unchecked it is plain text to
    // search for.
    QTest::newRow("read literally") << false << u"a(b"_s << QString();
    QTest::newRow("empty") << true << QString() << QString();
}

// Shown under the replacement texts while typing, whole, and gone once the pattern is valid.
void TestSettingsForm::patternErrorShown()
{
    QFETCH(bool, regex);
    QFETCH(QString, pattern);
    QFETCH(QString, error);
    Program program;
    program.main.Settings1Click();
    QVERIFY(QTest::qWaitForWindowExposed(&program.settings));
    auto *label = program.settings.findChild<QLabel *>(u"patternError"_s);
    program.settings.findChild<QCheckBox *>(u"regex"_s)->setChecked(regex);
    program.edit(u"ersetze"_s)->edit()->clear();
    // Typed key by key, so the pattern passes through unfinished states; what counts is the
    // message after the last key.
    QTest::keyClicks(program.edit(u"ersetze"_s)->edit(), pattern);
    // For the rows without an error an empty label is all there is to check.
    if (error.isEmpty()) {
        QVERIFY2(label->text().isEmpty(), qPrintable(label->text()));
        return;
    }
    QVERIFY2(label->text().contains(error), qPrintable(label->text()));
    QVERIFY(label->isVisible());
    // The message may wrap. The height it needs at the label's width must fit the label, or its
    // last lines would be cut off.
    QVERIFY(label->heightForWidth(label->width()) <= label->height());
    // The label is checked straight after this without waiting, so the message has to go with the
    // change itself and not with the delayed preview.
    program.edit(u"ersetze"_s)->setText(u"ok"_s);
    QVERIFY(label->text().isEmpty());
}

// chosen is the index of the button that must be checked at the end, counted from 0 for "No
// Change" to 4 for "Title Case".
void TestSettingsForm::arrowKeysSelect_data()
{
    QTest::addColumn<QByteArray>("stored"); // the settings file's choice line, empty: none
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("chosen");
    // A first run checks no button: Tab lands on the first, Down selects the second.
    QTest::newRow("none, Down") << QByteArray() << QList<int>{Qt::Key_Down} << 1;
    // With none checked the focus starts on button 0, and Up from there goes round to the last, 4.
    QTest::newRow("none, Up wraps") << QByteArray() << QList<int>{Qt::Key_Up} << 4;
    QTest::newRow("first, Down twice")
        << "choice=0"_ba << QList<int>{Qt::Key_Down, Qt::Key_Down} << 2;
    QTest::newRow("last, Down wraps") << "choice=4"_ba << QList<int>{Qt::Key_Down} << 0;
    QTest::newRow("down to Title Case") << "choice=3"_ba << QList<int>{Qt::Key_Down} << 4;
    // Right moves on like Down and Left back like Up: from 1 to 2, to 3 and back to 2.
    QTest::newRow("Left and Right")
        << "choice=1"_ba << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left} << 2;
}

// As in any radio group, the arrow keys select; OK saves what they selected, and Tab comes back
// to it.
void TestSettingsForm::arrowKeysSelect()
{
    QFETCH(QByteArray, stored);
    QFETCH(QList<int>, keys);
    QFETCH(int, chosen);
    // An empty entry leaves the folder without a file, which makes it a first run with no button
    // checked.
    if (!stored.isEmpty()) {
        useFile("[settingsform]\r\nSektionVorhanden=1\r\n"_ba + stored +
                "\r\n[Check]\r\nWroteSuccesful=1\r\n"_ba);
    }
    Program program;
    program.main.Settings1Click();
    program.settings.activateWindow();
    // Key presses and focus changes depend on the window being active, so the test waits for that
    // first.
    QVERIFY(QTest::qWaitForWindowActive(&program.settings));
    // From the last stop, Cancel, Tab goes round to the first.
    program.cancel()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(program.cancel(), Qt::Key_Tab);
    QWidget *stop = QApplication::focusWidget();
    // itemIndex() is -1 while no button is checked; qMax turns that into 0, the first button,
    // where Tab is to land.
    QCOMPARE(stop, program.choice()->button(qMax(0, program.choice()->itemIndex())));
    // Selecting with an arrow key moves the focus along, so the receiver is looked up again for
    // each key.
    for (const int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(program.choice()->itemIndex(), chosen);
    QCOMPARE(QApplication::focusWidget(), program.choice()->button(chosen));

    // Out of the group and back: Tab lands on the checked button. The switch under the modes
    // takes the focus only with Title Case, for which it is.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Tab passes over disabled controls. With mode 4 the everyword box is enabled and comes next;
    // with the others it is disabled and Delete Numbers follows. The cast gives both branches the
    // same pointer type.
    QCOMPARE(QApplication::focusWidget(),
             chosen == 4 ? program.settings.findChild<QWidget *>(u"everyword"_s)
                         : static_cast<QWidget *>(program.delnumbers()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), program.choice()->button(chosen));

    QTest::mouseClick(program.button(), Qt::LeftButton);
    QCOMPARE(program.settings.renameSettings().choice, chosen);
    QVERIFY(StartupFixture::read(settingsFilePath())
                .contains("\r\nchoice=" + QByteArray::number(chosen) + "\r\n"));
}

// A dialog with its title, not a bare pane; the radio group a group with its caption.
void TestSettingsForm::dialogToAssistiveTechnology()
{
    Program program;
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&program.settings);
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Dialog);
    QCOMPARE(window->text(QAccessible::Name), u"Settings"_s);
    // The role and the name are what a screen reader announces on entering the group, so the
    // caption has to reach it as the group's name.
    QAccessibleInterface *group = QAccessible::queryAccessibleInterface(program.choice());
    QCOMPARE(group->role(), QAccessible::Grouping);
    QCOMPARE(group->text(QAccessible::Name), u"Low/Uppercase"_s);
}

// The rows carry an index into kNameOptions, since an int needs no registration as a test data
// type.
void TestSettingsForm::nameOptionSaved_data()
{
    QTest::addColumn<int>("option");
    for (int i = 0; i < int(std::size(kNameOptions)); ++i)
        QTest::newRow(kNameOptions[i].key) << i;
}

// Each name option's box is its key in the file: checked, saved as 1 after regex, in force at
// once and checked again at the next start; the others stay 0.
void TestSettingsForm::nameOptionSaved()
{
    QFETCH(int, option);
    const NameOption &chosen = kNameOptions[option];
    {
        Program program;
        program.main.Settings1Click();
        // Title Case is chosen because the everyword box is enabled in that mode alone; the other
        // options do not depend on it.
        program.choice()->setItemIndex(4);
        auto *box = program.settings.findChild<QCheckBox *>(QString::fromLatin1(chosen.key));
        QVERIFY(box->isEnabled());
        box->setChecked(true);
        QVERIFY(program.settings.close());
        QVERIFY(program.settings.renameSettings().*chosen.field);
    }
    const QByteArray file = StartupFixture::read(settingsFilePath());
    // Builds the run of lines that must stand together in the file. For portable it is regex=0,
    // worddashes=0, stemtrim=0, portable=1, ascii=0, compose=0, everyword=0, so a key out of place
    // fails as well as a wrong value.
    QByteArray keys = "\r\nregex=0";
    // Rows are told apart by address, which works because both names are references into the same
    // table. With a copy in the loop no row would match.
    for (const NameOption &each : kNameOptions)
        keys += "\r\n" + QByteArray(each.key) + (&each == &chosen ? "=1" : "=0");
    QVERIFY2(file.contains(keys + "\r\n"), file.constData());

    // A new start reads the file back; the option must be on again, and the loop makes sure that
    // it did not switch on another.
    Program program;
    QVERIFY(program.settings.renameSettings().*chosen.field);
    QVERIFY(program.settings.findChild<QCheckBox *>(QString::fromLatin1(chosen.key))->isChecked());
    for (const NameOption &each : kNameOptions)
        QCOMPARE(program.settings.renameSettings().*each.field, &each == &chosen);
}

// OK proposes the listed names anew by Title Case and its switch, which waits, checked or not,
// while another mode is chosen.
void TestSettingsForm::titleCaseAfterOk()
{
    Program program;
    program.main.filePairs()->appendPair("/m/the_end_of_the_world.mp3"_ba, u"old"_s);
    // The path is given as UTF-8 bytes, so the row also shows that a letter outside ASCII comes
    // through unharmed.
    program.main.filePairs()->appendPair("/m/motörhead_-_ace_of_spades.flac"_ba, u"old"_s);
    program.main.Settings1Click();
    QVERIFY(QTest::qWaitForWindowExposed(&program.settings));
    auto *everyword = program.settings.findChild<QCheckBox *>(u"everyword"_s);
    // No mode is chosen yet, so the switch for Title Case cannot be used.
    QVERIFY(!everyword->isEnabled());
    program.choice()->button(4)->click();
    QVERIFY(everyword->isEnabled());
    program.button()->click();
    // Small words stay small, but the first word gets its capital even if it is one: "the end of
    // the world" becomes "The End of the World".
    QCOMPARE(program.proposals(),
             QStringList({u"The End of the World.mp3"_s, u"Motörhead - Ace of Spades.flac"_s}));

    program.main.Settings1Click();
    // With the switch on, "of" and "the" get capitals too.
    everyword->setChecked(true);
    program.button()->click();
    QCOMPARE(program.proposals(),
             QStringList({u"The End Of The World.mp3"_s, u"Motörhead - Ace Of Spades.flac"_s}));

    program.main.Settings1Click();
    program.choice()->button(3)->click();
    QVERIFY(!everyword->isEnabled());
    // Leaving Title Case disables the switch but does not clear it, so the choice is still there
    // on coming back.
    QVERIFY(everyword->isChecked());
    program.button()->click();
    // Mode 3 capitalises small words by itself, so this equals the Title Case result with the
    // switch on. The mode change shows in the disabled switch, not in the name.
    QCOMPARE(program.proposals().constFirst(), u"The End Of The World.mp3"_s);
}

// Move into Folders and the three controls that go with it: their keys follow the name options',
// off and as designed at first, usable only while it is checked, the music folder chosen with
// the folder chooser, all saved and back at the next start.
void TestSettingsForm::organizeControls()
{
    // Used as text only; the test does not create this folder.
    const QString chosen = fixture_->root.filePath(u"Music"_s);
    {
        Program program;
        Tsettingsform &form = program.settings;
        auto *organize = form.findChild<QCheckBox *>(u"organize"_s);
        auto *prune = form.findChild<QCheckBox *>(u"pruneempty"_s);
        auto *choose = form.findChild<QToolButton *>(u"chooseMusicFolder"_s);
        QCOMPARE(organize->text(), u"Mo&ve into Folders"_s);
        QCOMPARE(prune->text(), u"Remove Emptied Fo&lders"_s);
        QCOMPARE(program.edit(u"organizeroot"_s)->label()->text(), u"Music Folder:"_s);
        QCOMPARE(program.edit(u"companions"_s)->label()->text(), u"Take Along:"_s);
        QCOMPARE(program.edit(u"companions"_s)->text(), u"cover.*;folder.*;front.*;*.cue;*.log;"_s);
        QVERIFY(!organize->isChecked() && !prune->isChecked());
        QVERIFY(program.edit(u"organizeroot"_s)->text().isEmpty());
        // The casts give the list one element type, as the controls are of different classes.
        for (QWidget *control : {static_cast<QWidget *>(program.edit(u"organizeroot"_s)),
                                 static_cast<QWidget *>(program.edit(u"companions"_s)),
                                 static_cast<QWidget *>(prune), static_cast<QWidget *>(choose)})
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        for (QWidget *control : {static_cast<QWidget *>(organize), static_cast<QWidget *>(prune),
                                 static_cast<QWidget *>(program.edit(u"organizeroot"_s)->edit()),
                                 static_cast<QWidget *>(program.edit(u"companions"_s)->edit())})
            QVERIFY2(control->toolTip().size() > 40, qPrintable(control->objectName()));
        // The chooser button stands beside the music folder's edit, inside the window.
        LabeledEdit *root = program.edit(u"organizeroot"_s);
        // The inner edit's rectangle in window coordinates, so it can be compared with the button,
        // which is placed directly on the form.
        const QRect edit(root->mapTo(&form, root->edit()->pos()), root->edit()->size());
        QCOMPARE(choose->geometry().top(), edit.top());
        QVERIFY(choose->geometry().left() > edit.right());
        QVERIFY(form.rect().contains(choose->geometry()));

        program.main.Settings1Click();
        organize->setChecked(true);
        QVERIFY(choose->isEnabled() && prune->isEnabled());
        QString startedAt;
        // Takes the place of the real folder dialog, which would wait for a user. It notes the
        // folder it is asked to start in and returns the path that is then put into the edit.
        // startedAt is captured by reference, so the chooser must not be used after this block.
        form.setFolderChooser([&](QWidget *, const QString &start) {
            startedAt = start;
            return chosen;
        });
        choose->click();
        // With an empty edit the chooser starts in the home folder.
        QCOMPARE(startedAt, QDir::homePath());
        QCOMPARE(root->text(), chosen);
        program.edit(u"companions"_s)->setText(u"*.jpg;*.cue;"_s);
        prune->setChecked(true);
        QVERIFY(form.close());
        const RenameSettings &applied = form.renameSettings();
        QVERIFY(applied.organize && applied.pruneempty);
        QCOMPARE(applied.organizeroot, chosen);
        QCOMPARE(applied.companions, u"*.jpg;*.cue;"_s);
    }
    const QByteArray file = StartupFixture::read(settingsFilePath());
    // These keys directly follow everyword, the last of the name options, and the path is stored
    // as UTF-8.
    const QByteArray keys = "\r\neveryword=0\r\norganize=1\r\norganizeroot=" + chosen.toUtf8() +
                            "\r\ncompanions=*.jpg;*.cue;\r\npruneempty=1\r\n";
    QVERIFY2(file.contains(keys), file.constData());

    Program program;
    QVERIFY(program.settings.findChild<QCheckBox *>(u"organize"_s)->isChecked());
    // The stored organize=1 must also enable the controls that depend on it at start-up, without a
    // click on the box.
    QVERIFY(program.edit(u"organizeroot"_s)->isEnabled());
    QCOMPARE(program.settings.renameSettings().organizeroot, chosen);
    // The chooser starts where the edit points, with "~" for the home folder.
    program.edit(u"organizeroot"_s)->setText(u"~/Music"_s);
    QString startedAt;
    // An empty result stands for a cancelled dialog, so the edit must keep its text.
    program.settings.setFolderChooser([&](QWidget *, const QString &start) {
        startedAt = start;
        return QString();
    });
    program.settings.findChild<QToolButton *>(u"chooseMusicFolder"_s)->click();
    // "~" is expanded for the chooser alone; the edit still shows "~/Music" as typed.
    QCOMPARE(startedAt, QDir::homePath() + u"/Music"_s);
    QCOMPARE(program.edit(u"organizeroot"_s)->text(), u"~/Music"_s);
}

void TestSettingsForm::accessKeyThenClosed_data()
{
    QTest::addColumn<int>("option");  // in kNameOptions
    QTest::addColumn<bool>("shared"); // another box takes the same access key
    QTest::addColumn<int>("closeKey");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // The underscore becomes a blank before the extension, giving "song .mp3". Trimming before the
    // extension, option 1, removes it.
    const QByteArray song = "/m/song_.mp3"_ba;
    const QByteArray dashes = "/m/up-beat_-_some-title.mp3"_ba;
    // Return keeps the box that the access key has just checked, so the name changes. Escape takes
    // it back, so before and after are the same.
    QTest::newRow("trim, Return") << 1 << false << int(Qt::Key_Return) << song << u"song .mp3"_s
                                  << u"song.mp3"_s;
    QTest::newRow("trim, Escape") << 1 << false << int(Qt::Key_Escape) << song << u"song .mp3"_s
                                  << u"song .mp3"_s;
    QTest::newRow("dashes, Return") << 0 << false << int(Qt::Key_Return) << dashes
                                    << u"up-beat  sometitle.mp3"_s << u"up-beat - some-title.mp3"_s;
    QTest::newRow("dashes, Escape") << 0 << false << int(Qt::Key_Escape) << dashes
                                    << u"up-beat  sometitle.mp3"_s << u"up-beat  sometitle.mp3"_s;
    // The shared key checks neither box, so even Return leaves the name as it was.
    QTest::newRow("shared key, Return")
        << 1 << true << int(Qt::Key_Return) << song << u"song .mp3"_s << u"song .mp3"_s;
}

// A box's access key and Return or Escape right after it, quicker than an animated click: the
// box, the list and the file agree, also once a click could have come late. A key two boxes
// share only moves the focus to one of them.
void TestSettingsForm::accessKeyThenClosed()
{
    QFETCH(int, option);
    QFETCH(bool, shared);
    QFETCH(int, closeKey);
    QFETCH(QByteArray, path);
    QFETCH(QString, before);
    QFETCH(QString, after);
    const NameOption &chosen = kNameOptions[option];
    const QByteArray key(chosen.key);
    useFile("[settingsform]\r\nSektionVorhanden=1\r\n"_ba + key +
            "=0\r\n[Check]\r\nWroteSuccesful=1\r\n"_ba);
    // Kept to show after Escape that the file was not written at all.
    const QByteArray stored = StartupFixture::read(settingsFilePath());
    Program program;
    program.main.filePairs()->appendPair(path, before);
    auto *box = program.settings.findChild<QCheckBox *>(QString::fromLatin1(chosen.key));
    // Some other box of the same window: the second when the first is under test, otherwise the
    // first.
    const NameOption &neighbour = kNameOptions[option == 0 ? 1 : 0];
    auto *other = program.settings.findChild<QCheckBox *>(QString::fromLatin1(neighbour.key));
    // Taking over the text takes over its '&' letter as well, which makes the access key
    // ambiguous.
    if (shared)
        other->setText(box->text());
    program.main.Settings1Click();
    program.settings.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&program.settings));
    // Builds the shortcut from the '&' in the text, for "&Trim before the extension" Alt+T. It can
    // be empty on platforms without access keys, and then access[0] below would have nothing to
    // read.
    const QKeySequence access = QKeySequence::mnemonic(box->text());
    QVERIFY(!access.isEmpty());

    QTest::keyClick(QApplication::focusWidget(), access[0].key(), access[0].keyboardModifiers());
    // Which of the two gets the focus is left open; the point is that neither is clicked.
    if (shared)
        QVERIFY(QApplication::focusWidget() == box || QApplication::focusWidget() == other);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(closeKey));
    QVERIFY(!program.settings.isVisible());
    QVERIFY(waitForJobs(program.main));
    QTest::qWait(300); // longer than Qt's animated click
    // The option ends up on in one case only: the key belongs to this box alone and the window is
    // closed with Return.
    const bool on = !shared && closeKey == Qt::Key_Return;
    QCOMPARE(box->isChecked(), on);
    QCOMPARE(program.settings.renameSettings().*chosen.field, on);
    QCOMPARE(program.proposals(), QStringList{after});
    const QByteArray file = StartupFixture::read(settingsFilePath());
    QVERIFY2(file.contains("\r\n" + key + (on ? "=1\r\n" : "=0\r\n")), file.constData());
    if (closeKey == Qt::Key_Escape)
        QCOMPARE(file, stored);
    // The neighbour with the borrowed text must be untouched as well, in its box and in the
    // settings in force.
    if (shared)
        QVERIFY(!other->isChecked() && !(program.settings.renameSettings().*neighbour.field));
}

// The application object comes first because widgets cannot be created without it. qExec returns
// the number of failed tests, so the exit code is 0 only when they have all passed.
int main(int argc, char *argv[])
{
    Application app(argc, argv);
    Application::setApplicationName(u"Vellmark"_s);
    TestSettingsForm test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingsform.moc"
