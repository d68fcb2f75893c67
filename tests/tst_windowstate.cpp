/*
 * Checks how saveWindowState and loadWindowState carry the values of a window's controls to an INI
 * file and back, and how the backup beside it is made and used. The tests write files byte by byte
 * or save a StateWindow, then compare the file bytes or the window's states() before and after. A
 * closing marker in the file decides whether a load trusts it or turns to the backup. Each test
 * works in a fresh temporary folder, set up by init(), so path() and backup() are valid only after
 * that.
 */
#include "settingsfile/inifile.h"
#include "settingswindow/labelededit.h"
#include "settingswindow/numberedit.h"
#include "settingswindow/radiogroup.h"
#include "settingswindow/windowstate.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Returns the same pointer with its type kept, so a setter can follow in one expression. The
// object name set here is also the key in the INI file.
template<typename Control>
Control *named(Control *control, const QString &name)
{
    control->setObjectName(name);
    return control;
}

// One control of every kind, and a few things that are no controls.
class StateWindow final : public QWidget
{
public:
    // The order of creation matters: firstSaveLayout expects the keys in this order. The starting
    // values matter too, as the load tests use them to tell a control left alone from one that was
    // set. The window owns all children as their parent.
    StateWindow()
    {
        setObjectName(u"w"_s);
        named(new QLineEdit(u"plain"_s, this), u"edit"_s);
        named(new NumberEdit(this), u"number"_s)->setValue(1.5);
        named(new LabeledEdit(u"Label"_s, this), u"labeled"_s)->setText(u"lab"_s);
        auto *combo = named(new QComboBox(this), u"combo"_s);
        combo->addItems({u"a"_s, u"b"_s, u"c"_s});
        named(new QCheckBox(u"Check"_s, this), u"check"_s);
        named(new RadioGroup(u"Radio"_s, {u"x"_s, u"y"_s, u"z"_s}, this), u"radio"_s);
        auto *list = named(new QListWidget(this), u"list"_s);
        list->addItems({u"one"_s, u"two"_s, u"three"_s});
        named(new QPushButton(u"Button"_s, this), u"button"_s);
        // A nested parent, to show that saving and loading reach controls below the top level. The
        // inner box starts checked so that a stored 0 has a visible effect.
        auto *panel = named(new QWidget(this), u"panel"_s);
        named(new QCheckBox(u"Inner"_s, panel), u"inner"_s)->setChecked(true);
        // Without an object name there is no key to store it under, and firstSaveLayout expects no
        // line for it.
        new QCheckBox(u"Unnamed"_s, panel);
        named(new QSpinBox(this), u"spin"_s);
        // Not checkable, so it has no state worth a key; the next action differs in just that and
        // does get one.
        named(new QAction(u"Plain action"_s, this), u"plainaction"_s);
        auto *action = named(new QAction(u"Action"_s, this), u"action"_s);
        action->setCheckable(true);
        named(new QDateTimeEdit(QDateTime(QDate(2000, 1, 1), QTime(12, 0)), this), u"when"_s);
        named(new QSlider(this), u"slider"_s)->setRange(0, 100);
    }

    // Turns a control's value into text for comparing. The first cast that succeeds decides, so
    // NumberEdit comes before QLineEdit to report both value and text, as in "1.5|1.5". findChild
    // searches nested children as well; an unknown name gives null, fails each cast and ends as
    // "?".
    QString state(const QString &name) const
    {
        QObject *control = findChild<QObject *>(name);
        if (auto *number = qobject_cast<NumberEdit *>(control))
            return QString::number(number->value()) + u'|' + number->text();
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            return edit->text();
        if (auto *labeled = qobject_cast<LabeledEdit *>(control))
            return labeled->text();
        if (auto *combo = qobject_cast<QComboBox *>(control))
            return QString::number(combo->currentIndex()) + u'|' + combo->currentText();
        if (auto *check = qobject_cast<QCheckBox *>(control))
            return check->isChecked() ? u"checked"_s : u"unchecked"_s;
        if (auto *radio = qobject_cast<RadioGroup *>(control))
            return QString::number(radio->itemIndex());
        if (auto *list = qobject_cast<QListWidget *>(control))
            return QString::number(list->currentRow());
        if (auto *action = qobject_cast<QAction *>(control))
            return action->isChecked() ? u"checked"_s : u"unchecked"_s;
        if (auto *when = qobject_cast<QDateTimeEdit *>(control))
            return when->dateTime().toString(Qt::ISODate);
        if (auto *slider = qobject_cast<QSlider *>(control))
            return QString::number(slider->value());
        return u"?"_s;
    }

    // The list is fixed, so two snapshots can be compared entry by entry. The entries have the
    // form "check=unchecked", and loadTable relies on that prefix.
    QStringList states() const
    {
        QStringList all;
        for (const QString &name :
             {u"edit"_s, u"number"_s, u"labeled"_s, u"combo"_s, u"check"_s, u"radio"_s, u"list"_s,
              u"inner"_s, u"action"_s, u"when"_s, u"slider"_s})
            all << name + u'=' + state(name);
        return all;
    }
};

// A file that is missing or cannot be opened reads as empty bytes, so tests that care about the
// difference ask QFile::exists.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces any earlier content. There is no text mode, so the line ends reach the disk as given,
// and a short write returns false.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The mark of a completely written file, spelled exactly as saveWindowState writes it.
const QByteArray kMarker = "[Check]\r\nWroteSuccesful=1\r\n"_ba;

} // namespace

// Qt Test runs the private slots in order of declaration; a slot ending in _data fills the table
// for the slot of the same name without it.
class TestWindowState final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void firstSaveLayout();
    void roundTrip();
    void loadTable_data();
    void loadTable();
    void numberEditKeepsOneEntry();
    void keyInOtherCapitals();
    void noFileNoBackup();
    void stages();
    void missingMarkerRestoresBackup_data();
    void missingMarkerRestoresBackup();
    void noMarkerNoBackup();
    void markerWithoutSection();
    void twoSectionsOfOneName();
    void unreadableFileChangesNothing();
    void unwritableFileKeepsContent();
    void badInputLosesNothing_data();
    void badInputLosesNothing();
    void oversizedFilesStayApart();

private:
    QString path() const { return dir_->filePath(u"state.ini"_s); }
    QString backup() const { return dir_->filePath(u"state.bak"_s); }

    // Replacing or destroying it deletes the folder with its files.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestWindowState::init()
{
    // Qt Test calls init before each test function and again before each data row, so no file from
    // one row can reach the next.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestWindowState::firstSaveLayout()
{
    StateWindow window;
    saveWindowState(&window, path(), u"w"_s);
    // Pins the format byte for byte. The combo box stores its text and, under a second key, its
    // index; -1 means nothing selected. The date is a count of days from 1899-12-30 with the time
    // as a fraction: 2000-01-01 is day 36526 and noon adds 0.5.
    QCOMPARE(read(path()), "[w]\r\n"
                           "SektionVorhanden=1\r\n"
                           "edit=plain\r\n"
                           "number=1.5\r\n"
                           "labeled=lab\r\n"
                           "combo=a\r\n"
                           "comboI=0\r\n"
                           "check=0\r\n"
                           "radio=-1\r\n"
                           "list=-1\r\n"
                           "inner=1\r\n"
                           "action=0\r\n"
                           "when=36526.5\r\n"
                           "slider=0\r\n"
                           "\r\n"
                           "[Check]\r\n"
                           "WroteSuccesful=1\r\n"
                           "\r\n"_ba);
    // Saving alone makes no backup; that is left to the next load.
    QVERIFY(!QFile::exists(backup()));
}

void TestWindowState::roundTrip()
{
    StateWindow saved;
    // The value holds both the key separator and the comment sign, and must come back uncut.
    saved.findChild<QLineEdit *>(u"edit"_s)->setText(u"a = b ; c"_s);
    saved.findChild<NumberEdit *>(u"number"_s)->setValue(-2.25);
    saved.findChild<LabeledEdit *>(u"labeled"_s)->setText(u"§ € 日本"_s);
    saved.findChild<QComboBox *>(u"combo"_s)->setCurrentIndex(2);
    saved.findChild<QCheckBox *>(u"check"_s)->setChecked(true);
    saved.findChild<RadioGroup *>(u"radio"_s)->setItemIndex(1);
    saved.findChild<QListWidget *>(u"list"_s)->setCurrentRow(2);
    saved.findChild<QCheckBox *>(u"inner"_s)->setChecked(false);
    saved.findChild<QAction *>(u"action"_s)->setChecked(true);
    // A date before day 0 gives a negative number, and 18:30 is 0.7708333... of a day, which has
    // no exact form. The load has to land on the same second again, as states() compares to the
    // second.
    saved.findChild<QDateTimeEdit *>(u"when"_s)->setDateTime(
        QDateTime(QDate(1850, 6, 1), QTime(18, 30)));
    saved.findChild<QSlider *>(u"slider"_s)->setValue(42);
    saveWindowState(&saved, path(), u"w"_s);

    StateWindow loaded;
    QVERIFY(loadWindowState(&loaded, path(), u"w"_s));
    QCOMPARE(loaded.states(), saved.states());
}

// Each row stores one key and gives the control's expected state in the form that state() returns.
// Values that cannot be read are expected to leave the starting state.
void TestWindowState::loadTable_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");

    QTest::newRow("check 2") << u"check"_s << u"2"_s << u"checked"_s;
    QTest::newRow("check -1") << u"check"_s << u"-1"_s << u"checked"_s;
    QTest::newRow("check word") << u"check"_s << u"yes"_s << u"unchecked"_s;
    QTest::newRow("inner 0") << u"inner"_s << u"0"_s << u"unchecked"_s;
    QTest::newRow("radio 1") << u"radio"_s << u"1"_s << u"1"_s;
    // The group has three items, so 7 is limited to the last index, 2, and -9 in the next row to
    // -1, no selection.
    QTest::newRow("radio above last") << u"radio"_s << u"7"_s << u"2"_s;
    QTest::newRow("radio below -1") << u"radio"_s << u"-9"_s << u"-1"_s;
    QTest::newRow("radio hex") << u"radio"_s << u"0x1"_s << u"1"_s;
    QTest::newRow("radio word") << u"radio"_s << u"one"_s << u"-1"_s;
    QTest::newRow("edit trimmed") << u"edit"_s << u"  a b  "_s << u"a b"_s;
    // A key with an empty value clears the text, unlike a missing key, which leaves the control as
    // it was.
    QTest::newRow("edit emptied") << u"edit"_s << QString() << QString();
    QTest::newRow("labeled emptied") << u"labeled"_s << QString() << QString();
    QTest::newRow("number") << u"number"_s << u"2.5"_s << u"2.5|2.5"_s;
    QTest::newRow("number word") << u"number"_s << u"many"_s << u"1.5|1.5"_s;
    // The file has no comboI here, so the index 2 must be found from the text alone.
    QTest::newRow("combo text") << u"combo"_s << u"c"_s << u"2|c"_s;
    QTest::newRow("list") << u"list"_s << u"1"_s << u"1"_s;
    QTest::newRow("action") << u"action"_s << u"1"_s << u"checked"_s;
    QTest::newRow("plain action is no control") << u"plainaction"_s << u"1"_s << u"unchecked"_s;
    QTest::newRow("when") << u"when"_s << u"36527.25"_s << u"2000-01-02T06:00:00"_s;
    // The whole part counts back and the fraction still runs forward: -1 is 1899-12-29, and 0.25
    // of a day after its midnight is 06:00.
    QTest::newRow("when before 1900") << u"when"_s << u"-1.25"_s << u"1899-12-29T06:00:00"_s;
    QTest::newRow("when word") << u"when"_s << u"x"_s << u"2000-01-01T12:00:00"_s;
    // This parses as a number but lies beyond any date, so the edit keeps its value.
    QTest::newRow("when far away") << u"when"_s << u"1e300"_s << u"2000-01-01T12:00:00"_s;
    QTest::newRow("slider clamped by itself") << u"slider"_s << u"500"_s << u"100"_s;
}

void TestWindowState::loadTable()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    // The marker makes the file count as complete, so the row tests the reading of one value and
    // not the backup path.
    QVERIFY(write(path(), "[w]\r\nSektionVorhanden=1\r\n"_ba + key.toUtf8() + '=' +
                              stored.toUtf8() + "\r\n"_ba + kMarker));
    StateWindow window;
    const QStringList before = window.states();
    QVERIFY(loadWindowState(&window, path(), u"w"_s));
    if (key != u"plainaction")
        QCOMPARE(window.state(key), expected);
    else
        QCOMPARE(window.findChild<QAction *>(key)->isChecked(), false);
    // Nothing else moved.
    QStringList after = window.states();
    // Both snapshots list the same names in the same order, so the index pairs them. The equals
    // sign in the prefix keeps a key from matching a longer name that begins with it.
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (!after[i].startsWith(key + u'='))
            QCOMPARE(after[i], before[i]);
    }
}

// The expected text runs from edit through number to labeled without a gap, so a second entry for
// the number's text would break the match.
void TestWindowState::numberEditKeepsOneEntry()
{
    StateWindow window;
    auto *number = window.findChild<NumberEdit *>(u"number"_s);
    number->setText(u"12.5"_s);
    saveWindowState(&window, path(), u"w"_s);
    QVERIFY(read(path()).contains("\r\nedit=plain\r\nnumber=12.5\r\nlabeled=lab\r\n"));

    // A text that reads as no number keeps the value last set.
    number->setText(u"junk"_s);
    // The result is 1.5 from the constructor's setValue, not 12.5, since that was only put in as
    // text.
    saveWindowState(&window, path(), u"w"_s);
    QVERIFY(read(path()).contains("\r\nnumber=1.5\r\n"));
}

// Section and key names match whatever their capitals. On saving, the section header keeps its
// spelling, written keys take the control's spelling but stay in place, unknown keys and other
// sections survive, new keys go after the existing ones, and comment lines are dropped.
void TestWindowState::keyInOtherCapitals()
{
    QVERIFY(write(path(), "[W]\r\nsektionvorhanden=1\r\nCHECK=1\r\n; gone\r\nUnknown=kept\r\n"
                          "\r\n[Other]\r\nx=y\r\n"_ba +
                              kMarker));
    StateWindow window;
    QVERIFY(loadWindowState(&window, path(), u"w"_s));
    QCOMPARE(window.state(u"check"_s), u"checked"_s);
    saveWindowState(&window, path(), u"w"_s);
    const QByteArray saved = read(path());
    QVERIFY(saved.startsWith("[W]\r\nSektionVorhanden=1\r\ncheck=1\r\nUnknown=kept\r\nedit=plain"));
    QVERIFY(saved.contains("\r\n[Other]\r\nx=y\r\n\r\n[Check]\r\nWroteSuccesful=1\r\n\r\n"));
    QVERIFY(!saved.contains("gone"));
}

void TestWindowState::noFileNoBackup()
{
    StateWindow window;
    const QStringList before = window.states();
    QVERIFY(!loadWindowState(&window, path(), u"w"_s));
    QCOMPARE(window.states(), before);
    // Hidden files are listed too, so a leftover temporary file would show.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// First save, next load makes the backup, later loads refresh it.
void TestWindowState::stages()
{
    StateWindow window;
    window.findChild<QSlider *>(u"slider"_s)->setValue(10);
    saveWindowState(&window, path(), u"w"_s);
    QVERIFY(!QFile::exists(backup()));

    // The marker is present, so this load copies the settings file to the backup.
    QVERIFY(loadWindowState(&window, path(), u"w"_s));
    QCOMPARE(read(backup()), read(path()));

    window.findChild<QSlider *>(u"slider"_s)->setValue(20);
    saveWindowState(&window, path(), u"w"_s);
    // The save touched only the settings file: it now holds 20 while the backup still holds 10.
    QVERIFY(read(backup()) != read(path()));
    // A fresh window starts at 0, so the 20 below can only come from the file.
    StateWindow next;
    QVERIFY(loadWindowState(&next, path(), u"w"_s));
    QCOMPARE(next.state(u"slider"_s), u"20"_s);
    QCOMPARE(read(backup()), read(path()));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({u"state.bak"_s, u"state.ini"_s}));
}

void TestWindowState::missingMarkerRestoresBackup_data()
{
    QTest::addColumn<QByteArray>("damaged");
    // The damaged rows carry slider=9, so a load that used them would not show the backup's 33.
    QTest::newRow("cut before the marker") << "[w]\r\nSektionVorhanden=1\r\nslider=9"_ba;
    // A marker with the value 0 counts the same as none.
    QTest::newRow("marker 0") << "[w]\r\nSektionVorhanden=1\r\nslider=9\r\n[Check]\r\n"
                                 "WroteSuccesful=0\r\n"_ba;
    QTest::newRow("empty file") << QByteArray();
    // Stands for no file at all, since empty bytes already mean an empty file.
    QTest::newRow("no file") << QByteArray("<none>");
}

void TestWindowState::missingMarkerRestoresBackup()
{
    QFETCH(QByteArray, damaged);
    const QByteArray good = "[w]\r\nSektionVorhanden=1\r\nslider=33\r\n\r\n"_ba + kMarker;
    QVERIFY(write(backup(), good));
    if (damaged != "<none>")
        QVERIFY(write(path(), damaged));

    StateWindow window;
    QVERIFY(loadWindowState(&window, path(), u"w"_s));
    QCOMPARE(window.state(u"slider"_s), u"33"_s);
    // The backup is copied over the damaged file, not the other way round; a wrong direction or
    // order would destroy the last good copy.
    QCOMPARE(read(path()), good);
    QCOMPARE(read(backup()), good);
}

// A file above the INI size limit is refused by name and never copied over the other one.
void TestWindowState::oversizedFilesStayApart()
{
    // One byte above the limit is the smallest size that must be refused.
    const qint64 huge = IniFile::maxFileSize + 1;
    const QByteArray small = "[w]\r\nSektionVorhanden=1\r\nslider=7\r\n"_ba;
    for (const bool hugeSettings : {true, false}) {
        // A huge settings file with its mark, or a damaged one beside a huge backup.
        QVERIFY(write(path(), hugeSettings ? small + kMarker : small));
        // Writing truncates, so the second pass starts from small files again although the folder
        // is the same.
        QVERIFY(write(backup(), small));
        QVERIFY(QFile::resize(hugeSettings ? path() : backup(), huge));
        StateWindow window;
        try {
            loadWindowState(&window, path(), u"w"_s);
            // Getting here without an exception is right only for the huge backup: the unmarked
            // settings file is then left in place.
            QVERIFY(!hugeSettings);
        } catch (const IniFileError &error) {
            QVERIFY2(hugeSettings && QString::fromUtf8(error.what()).contains(path()),
                     error.what());
        }
        // The two sizes differ, so a copy in either direction would show in one of these
        // comparisons.
        QCOMPARE(QFileInfo(path()).size(), hugeSettings ? huge : small.size());
        QCOMPARE(QFileInfo(backup()).size(), hugeSettings ? small.size() : huge);
    }
}

void TestWindowState::noMarkerNoBackup()
{
    const QByteArray handWritten = "[w]\r\nSektionVorhanden=1\r\nslider=7\r\n"_ba;
    QVERIFY(write(path(), handWritten));
    StateWindow window;
    // Without a backup to turn to, an unmarked file is still read, but it is neither changed nor
    // copied to a backup.
    QVERIFY(loadWindowState(&window, path(), u"w"_s));
    QCOMPARE(window.state(u"slider"_s), u"7"_s);
    QCOMPARE(read(path()), handWritten);
    QVERIFY(!QFile::exists(backup()));

    saveWindowState(&window, path(), u"w"_s);
    QVERIFY(read(path()).endsWith("\r\n\r\n[Check]\r\nWroteSuccesful=1\r\n\r\n"));
}

// The marker alone decides on the backup, so "old" is replaced although the load returns false. A
// false result therefore means that no control was set, not that no file was written. The slider=5
// of the other section must not reach the window.
void TestWindowState::markerWithoutSection()
{
    const QByteArray file = "[other]\r\nslider=5\r\n"_ba + kMarker;
    QVERIFY(write(path(), file));
    QVERIFY(write(backup(), "old"));
    StateWindow window;
    const QStringList before = window.states();
    QVERIFY(!loadWindowState(&window, path(), u"w"_s));
    QCOMPARE(window.states(), before);
    QCOMPARE(read(backup()), file);
}

// The last section of a name wins for reading and writing alike: the load gives 2, and the save
// puts 3 there while the first section keeps its 1.
void TestWindowState::twoSectionsOfOneName()
{
    QVERIFY(write(path(), "[w]\r\nSektionVorhanden=1\r\nslider=1\r\n"
                          "[w]\r\nSektionVorhanden=1\r\nslider=2\r\n"_ba +
                              kMarker));
    StateWindow window;
    QVERIFY(loadWindowState(&window, path(), u"w"_s));
    QCOMPARE(window.state(u"slider"_s), u"2"_s);
    window.findChild<QSlider *>(u"slider"_s)->setValue(3);
    saveWindowState(&window, path(), u"w"_s);
    QVERIFY(read(path()).startsWith("[w]\r\nSektionVorhanden=1\r\nslider=1\r\n\r\n"
                                    "[w]\r\nSektionVorhanden=1\r\nslider=3\r\nedit=plain\r\n"));
}

void TestWindowState::unreadableFileChangesNothing()
{
    // A folder in the file's place cannot be opened, not even by root.
    QVERIFY(QDir().mkdir(path()));
    // A good backup lies ready, so treating the open error like a missing file would set the
    // slider to 33 and fail the comparison below.
    QVERIFY(write(backup(), "[w]\r\nSektionVorhanden=1\r\nslider=33\r\n"_ba + kMarker));
    StateWindow window;
    const QStringList before = window.states();
    try {
        loadWindowState(&window, path(), u"w"_s);
        QFAIL("no error");
    } catch (const IniFileError &error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(path()), error.what());
    }
    QCOMPARE(window.states(), before);
    QVERIFY(QFileInfo(path()).isDir());
    QVERIFY_THROWS_EXCEPTION(IniFileError, saveWindowState(&window, path(), u"w"_s));
}

void TestWindowState::unwritableFileKeepsContent()
{
    // The parent folder does not exist. The save must report this with the full path and must not
    // create the folder.
    const QString lost = dir_->filePath(u"gone/state.ini"_s);
    StateWindow window;
    try {
        saveWindowState(&window, lost, u"w"_s);
        QFAIL("no error");
    } catch (const IniFileError &error) {
        QVERIFY2(
            QString::fromUtf8(error.what()).startsWith(u"Cannot create file \"%1\""_s.arg(lost)),
            error.what());
    }
    QVERIFY(!QFileInfo::exists(dir_->filePath(u"gone"_s)));
}

void TestWindowState::badInputLosesNothing_data()
{
    QTest::addColumn<QByteArray>("junk");
    QByteArray random(256 * 1024, Qt::Uninitialized);
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator generator(7);
    for (char &c : random)
        c = char(generator.bounded(256));
    QTest::newRow("random bytes") << random;
    QTest::newRow("nuls") << QByteArray(4096, '\0');
    // QLineEdit cuts text at its default maxLength of 32767, which is why the test compares the
    // two windows and not the text with the input.
    QTest::newRow("megabyte value") << "[w]\r\nSektionVorhanden=1\r\nedit="_ba +
                                           QByteArray(1024 * 1024, 'x') + "\r\n"_ba + kMarker;
    QTest::newRow("megabyte unknown key") << "[big]\r\nk="_ba + QByteArray(1024 * 1024, 'y');
}

void TestWindowState::badInputLosesNothing()
{
    QFETCH(QByteArray, junk);
    // The line break in front lets [keep] start on its own line however the junk ends.
    QVERIFY(write(path(), junk + "\r\n[keep]\r\nname=value\r\n"_ba));
    StateWindow window;
    // The result is ignored because most junk has no [w] section and rightly gives false; an
    // exception would still fail the test.
    loadWindowState(&window, path(), u"w"_s);
    saveWindowState(&window, path(), u"w"_s);

    StateWindow again;
    // The save has added the section and the marker, so from here on the load must succeed.
    QVERIFY(loadWindowState(&again, path(), u"w"_s));
    QCOMPARE(again.states(), window.states());
    const IniFile saved = IniFile::load(path());
    QCOMPARE(saved.readString(u"keep"_s, u"name"_s, {}), u"value"_s);
    // No control reads this value, so it must pass through load and save at full length.
    if (junk.startsWith("[big]"))
        QCOMPARE(saved.readString(u"big"_s, u"k"_s, {}).size(), 1024 * 1024);
}

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestWindowState)
#include "tst_windowstate.moc"
