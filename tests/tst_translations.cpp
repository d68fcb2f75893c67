/*
 * Checks the texts a user sees or hears in the language the process was started with, and the
 * translation sources themselves. The start-up step first installs the translations and settles
 * one flag, German or not; the tests then build fresh windows, read their texts back by object
 * name and compare them with the English or the German wording. That step has to come first, as a
 * text is looked up when a window asks for it. The last test needs no window: it reads the German
 * and English .ts files as XML, so it covers both languages in every run.
 */
#include "mainwindow/filepairlist.h"
#include "mainwindow/vellmarkmainform.h"
#include "rows/rowstate.h"
#include "settingswindow/labelededit.h"
#include "settingswindow/radiogroup.h"
#include "settingswindow/settingsform.h"
#include "startup/translations.h"

#include "report/rowtexts.h"
#include "rows/statecounts.h"
#include "testtree.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <clocale>
#include <memory>

using namespace Qt::StringLiterals;

// Runs in the C locale, under LANG=en_US.UTF-8 and under LANG=de_DE.UTF-8: the texts are the
// English of the program's own texts in the first two, German in the third, and numbers are
// grouped as the locale groups them.
class TestTranslations final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test pairs a function with the one of the same name ending in _data: the table is filled
    // first, then texts() runs once per row. The other _data slots work the same way, so both
    // names must be changed together.
    void texts_data();
    void texts();
    void accessKeysApart();
    void settingsWindowForKeyboardAndReaders();
    void reasons_data();
    void reasons();
    void sums_data();
    void sums();
    void sumsInTheWindow();
    void qtsOwnTexts();
    void translationsKeepPlaceholders();

private:
    // The English text, or the German one under a German locale.
    QString expected(const char *english, const QString &german) const
    {
        return german_ ? german : QString::fromUtf8(english);
    }

    // Set once in initTestCase() and only read afterwards; every choice between the English and
    // the German wording hangs on it.
    bool german_ = false;
};

void TestTranslations::initTestCase()
{
    // A locale the machine cannot provide is no test of the program.
    const QByteArray lang = qgetenv("LANG");
    // The C locale is there on every machine, so only a named language has to be checked for.
    if (lang != "C" && !lang.startsWith("C.")) {
        // With a null pointer setlocale only reports the locale in force. Where the wanted one is
        // not installed, the process has stayed in another, usually C.
        const char *active = std::setlocale(LC_ALL, nullptr);
        // Language and country suffice: "de_DE.UTF-8" is cut to "de_DE", so a differently spelt
        // character set such as "de_DE.utf8" still matches. A skip here skips all the tests of the
        // run.
        if (!active || !QByteArray(active).startsWith(lang.left(5)))
            QSKIP(qPrintable(u"The locale %1 cannot be had here."_s.arg(QString::fromUtf8(lang))));
    }
    installTranslations();
    // Taken from Qt's default locale after the translations are installed, then held against LANG
    // below. Without that comparison a German run wrongly seen as English would expect English
    // texts throughout.
    german_ = QLocale().language() == QLocale::German;
    QCOMPARE(german_, lang.startsWith("de"));
}

void TestTranslations::texts_data()
{
    // Each row carries both languages, so one table serves every run. The object is a plain object
    // name, "heading/" and a list's name for a column heading, or "choice/" and a number for one
    // button of the letter case group.
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    QTest::newRow("File menu") << u"File1"_s << u"&File"_s << u"&Datei"_s;
    QTest::newRow("Add Folder") << u"AddFolder1"_s << u"&Add Folder"_s << u"Ordner &hinzufügen"_s;
    QTest::newRow("Add Files") << u"AddFiles1"_s << u"Add &Files\u2026"_s
                               << u"D&ateien hinzufügen\u2026"_s;
    QTest::newRow("Open Recent") << u"OpenRecent1"_s << u"Open &Recent"_s
                                 << u"&Zuletzt verwendet"_s;
    // A fresh window lists no files, so the button shows the count 0, which takes the plural in
    // both languages.
    QTest::newRow("Rename button")
        << u"RenameButton"_s << u"Rename 0 Files"_s << u"0 Dateien umbenennen"_s;
    QTest::newRow("Edit menu") << u"Edit1"_s << u"&Edit"_s << u"&Bearbeiten"_s;
    QTest::newRow("Rename") << u"Rename1"_s << u"&Rename"_s << u"&Umbenennen"_s;
    QTest::newRow("Undo Rename") << u"UndoRename1"_s << u"&Undo Rename"_s
                                 << u"Umbenennen &rückgängig machen"_s;
    QTest::newRow("Edit Proposal")
        << u"EditProposal1"_s << u"&Edit Proposal"_s << u"Vorschlag &bearbeiten"_s;
    QTest::newRow("Next Problem") << u"NextProblem1"_s << u"&Next Problem"_s
                                  << u"&Nächstes Problem"_s;
    QTest::newRow("View menu") << u"View1"_s << u"&View"_s << u"&Ansicht"_s;
    QTest::newRow("Problems Only")
        << u"ProblemsOnly1"_s << u"&Problems Only"_s << u"Nur &Probleme"_s;
    QTest::newRow("left list") << u"links"_s << u"Files"_s << u"Dateien"_s;
    QTest::newRow("right list") << u"rechts"_s << u"Proposed Names"_s << u"Vorgeschlagene Namen"_s;
    QTest::newRow("left heading") << u"heading/links"_s << u"File"_s << u"Datei"_s;
    QTest::newRow("right heading") << u"heading/rechts"_s << u"New Name"_s << u"Neuer Name"_s;
    QTest::newRow("settings window") << u"settingsform"_s << u"Settings"_s << u"Einstellungen"_s;
    QTest::newRow("settings OK") << u"Button1"_s << u"&OK"_s << u"&OK"_s;
    // The only push button here without an access key; settingsWindowForKeyboardAndReaders()
    // leaves it out by its object name.
    QTest::newRow("settings Cancel") << u"Button2"_s << u"Cancel"_s << u"Abbrechen"_s;
    // The settings window's labels in plain words, each with its access key; the letter cases
    // keep their designed texts.
    QTest::newRow("delnumbers") << u"delnumbers"_s << u"&Remove Digits"_s << u"Ziffern lö&schen"_s;
    QTest::newRow("search text") << u"ersetze"_s << u"Search &for:"_s << u"Suchen &nach:"_s;
    QTest::newRow("replacement") << u"durch"_s << u"Replace &with:"_s << u"Ersetzen &durch:"_s;
    QTest::newRow("spaces") << u"spaces"_s << u"Characters to turn into &spaces:"_s
                            << u"Durch &Leerzeichen ersetzen:"_s;
    QTest::newRow("masks") << u"extensions"_s << u"File &Extensions:"_s << u"Datei&endungen:"_s;
    QTest::newRow("tag pattern") << u"tagpattern"_s << u"Tag Patter&n:"_s << u"Tag-&Muster:"_s;
    QTest::newRow("regex") << u"regex"_s << u"Regular E&xpression"_s << u"&Regulärer Ausdruck"_s;
    QTest::newRow("tags") << u"tagnames"_s << u"Name from Ta&gs"_s << u"Name aus &Tags"_s;
    QTest::newRow("organize") << u"organize"_s << u"Mo&ve into Folders"_s
                              << u"&In Ordner einsortieren"_s;
    QTest::newRow("music folder") << u"organizeroot"_s << u"Mus&ic Folder:"_s << u"M&usikordner:"_s;
    QTest::newRow("music folder's chooser")
        << u"chooseMusicFolder"_s << u"C&hoose..."_s << u"Aus&wählen..."_s;
    QTest::newRow("companions") << u"companions"_s << u"Ta&ke Along:"_s << u"Mitne&hmen:"_s;
    QTest::newRow("pruneempty") << u"pruneempty"_s << u"Remove Emptied Fo&lders"_s
                                << u"Geleerte Ordner ent&fernen"_s;
    QTest::newRow("letter case") << u"choice"_s << u"Lower/&Upper Case"_s
                                 << u"&Groß-/Kleinschreibung"_s;
    // The number is the button's id in the group: "choice/2" is split at the slash and leads to
    // button(2), UPPERCASE, while plain "choice" above means the group's title.
    QTest::newRow("No Change") << u"choice/0"_s << u"No Change"_s << u"Unverändert"_s;
    QTest::newRow("lowercase") << u"choice/1"_s << u"lowercase"_s << u"kleinbuchstaben"_s;
    QTest::newRow("UPPERCASE") << u"choice/2"_s << u"UPPERCASE"_s << u"GROSSBUCHSTABEN"_s;
    QTest::newRow("word starts") << u"choice/3"_s << u"Capital at the start of each word"_s
                                 << u"Wortanfänge groß"_s;
}

// Menus, commands, the lists' names and the settings window.
void TestTranslations::texts()
{
    QFETCH(QString, object);
    QFETCH(QString, english);
    QFETCH(QString, german);
    // Both windows are built anew for each row, so no row sees what another one left behind.
    Tvellmarkmainform form;
    Tsettingsform settings(&form);
    QString text;
    // The name is tried as one kind of object after another, main window first, and the first hit
    // decides which text is read. A name that nothing answers to leaves the text empty, and the
    // comparison at the end fails.
    if (object.startsWith(u"heading/"_s)) {
        auto *list = form.findChild<QListView *>(object.section(u'/', 1));
        // The heading is asked of the header's own model, for the column that this list shows,
        // because the lists share one model and differ in their column.
        text = list->findChild<QHeaderView *>()
                   ->model()
                   ->headerData(list->modelColumn(), Qt::Horizontal)
                   .toString();
    } else if (auto *menu = form.findChild<QMenu *>(object))
        text = menu->title();
    else if (auto *action = form.findChild<QAction *>(object))
        text = action->text();
    else if (auto *list = form.findChild<QListView *>(object))
        text = list->accessibleName();
    else if (auto *button = settings.findChild<QAbstractButton *>(object))
        text = button->text();
    else if (auto *edit = settings.findChild<LabeledEdit *>(object))
        text = edit->label()->text();
    else if (auto *group = settings.findChild<RadioGroup *>(object.section(u'/', 0, 0)))
        text = object.contains(u'/') ? group->button(object.section(u'/', 1).toInt())->text()
                                     : group->title();
    else if (settings.objectName() == object)
        text = settings.windowTitle();
    QCOMPARE(text, german_ ? german : english);
}

// Alt and a letter must lead to one command only, in every language.
void TestTranslations::accessKeysApart()
{
    Tvellmarkmainform form;
    // A letter has to be unique only among the entries that are on offer together: the menu bar,
    // the lists' context menu, and each menu of the bar. The same letter may thus serve in two
    // menus.
    QList<QList<QAction *>> groups{form.menuBar()->actions(), form.listMenu()->actions()};
    for (QAction *menu : form.menuBar()->actions())
        groups << menu->menu()->actions();
    for (const QList<QAction *> &group : std::as_const(groups)) {
        // Starts empty for each group; the text is kept beside the key so that a clash can name
        // both entries.
        QHash<QKeySequence, QString> taken;
        for (QAction *action : group) {
            if (action->isSeparator())
                continue;
            // "&File" gives Alt+F, and a text without a marked letter gives an empty sequence.
            // Such an entry is passed over here, whereas the settings window's test demands a key.
            const QKeySequence key = QKeySequence::mnemonic(action->text());
            if (key.isEmpty())
                continue;
            QVERIFY2(!taken.contains(key),
                     qPrintable(u"%1 and %2"_s.arg(taken.value(key), action->text())));
            taken.insert(key, action->text());
        }
    }
}

// In every language each control of the settings window has an access key of its own (Cancel
// has Escape, the letter cases their group's key), and each field a name and a description for
// assistive technology.
void TestTranslations::settingsWindowForKeyboardAndReaders()
{
    Tsettingsform settings;
    QHash<QKeySequence, QString> taken;
    // A failed QVERIFY2 returns from the lambda only, not from the test. The loops below therefore
    // ask currentTestFailed() after each call, or they would run on past the first failure.
    const auto key = [&](const QString &text, const QString &what) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(text);
        QVERIFY2(!mnemonic.isEmpty(), qPrintable(what + u": "_s + text));
        QVERIFY2(!taken.contains(mnemonic), qPrintable(taken.value(mnemonic) + u" and "_s + text));
        taken.insert(mnemonic, text);
    };
    for (QAbstractButton *button : settings.findChildren<QAbstractButton *>()) {
        if (!qobject_cast<QRadioButton *>(button) && button->objectName() != u"Button2")
            key(button->text(), button->objectName());
        if (QTest::currentTestFailed())
            return;
    }
    for (LabeledEdit *edit : settings.findChildren<LabeledEdit *>()) {
        key(edit->label()->text(), edit->objectName());
        if (QTest::currentTestFailed())
            return;
    }
    // The group's title shares the table with the buttons and the edits, so its letter must differ
    // from all of theirs too.
    key(settings.findChild<RadioGroup *>(u"choice"_s)->title(), u"choice"_s);

    QList<QWidget *> fields;
    // Radio buttons and Cancel are included this time: they need no access key, but a screen
    // reader has to be able to name them.
    for (QWidget *widget : settings.findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QAbstractButton *>(widget))
            fields << widget;
    }
    // A lower bound, so that a search which finds few or no fields cannot pass by leaving the loop
    // below with nothing to check.
    QVERIFY(fields.size() >= 21);
    for (QWidget *field : std::as_const(fields)) {
        // Qt keeps and frees the interface itself; the test must not delete it.
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(field);
        QVERIFY(reader);
        const QString name = reader->text(QAccessible::Name);
        // The ampersand that marks an access key is for display only and must be gone from what is
        // read aloud.
        QVERIFY2(!name.isEmpty() && !name.contains(u'&'), qPrintable(field->objectName() + name));
        QVERIFY2(!reader->text(QAccessible::Description).isEmpty(), qPrintable(name));
    }
}

void TestTranslations::reasons_data()
{
    QTest::addColumn<QString>("proposal");
    QTest::addColumn<QString>("english"); // %1: the other file's path
    QTest::addColumn<QString>("german");
    // The proposal goes to the first file, while the second always gets "y". Here both want "y",
    // the second one wins, and %1 stands for its path.
    QTest::newRow("duplicate")
        << u"y"_s
        << u"Duplicate: \u201c%1\u201d gets the name \u201cy\u201d as well and wins it; this file "
           "keeps its name."_s
        << u"Doppelt: \u201e%1\u201c bekommt ebenfalls den Namen \u201ey\u201c und erhält ihn; "
           "diese Datei behält ihren Namen."_s;
    // Only the first file's own proposal matters here, so the text has no %1, and arg() hands it
    // back unchanged.
    QTest::newRow("unusable")
        << u"a/b"_s
        << u"Unusable: a name cannot hold \u201c/\u201d (check Move into Folders in the settings "
           "to make folders by it); Rename leaves this file as it is."_s
        << u"Unbrauchbar: Ein Name kann kein \u201e/\u201c enthalten (mit \u201eIn Ordner "
           "einsortieren\u201c in den Einstellungen werden daraus Ordner); Umbenennen lässt "
           "diese Datei, wie sie ist."_s;
}

// What the tool tip, the status bar and a screen reader say of a row, quotes as the language
// writes them.
void TestTranslations::reasons()
{
    QFETCH(QString, proposal);
    QFETCH(QString, english);
    QFETCH(QString, german);
    TestTree tree;
    // Both files really exist, so the reason given is about the proposed name and not about a
    // missing file.
    QVERIFY(tree.files({"d1", "d2"}));
    Tvellmarkmainform form;
    form.filePairs()->appendPair(tree.path("d1"), proposal);
    form.filePairs()->appendPair(tree.path("d2"), u"y"_s);
    // Called once both rows are in, since whether a name is a duplicate depends on the other rows.
    form.updateStates();
    const QString expected = (german_ ? german : english).arg(QFile::decodeName(tree.path("d2")));
    const QModelIndex index = form.filePairs()->index(0, FilePairList::ProposalColumn);
    QCOMPARE(index.data(Qt::ToolTipRole).toString(), expected);
    // A view takes indexes of its own model, here the filter and not the list of pairs behind it.
    // Making the row current is what gives rowReason() a row to speak of; its text must equal the
    // tool tip's.
    form.rechts()->setCurrentIndex(form.filter()->index(0, FilePairList::ProposalColumn));
    QCOMPARE(form.rowReason(), expected);
}

void TestTranslations::sums_data()
{
    // Problems have no column, as sums() derives them. Column types must match those in QFETCH and
    // in the rows exactly, hence the qsizetype casts: a bare 12345 would be an int.
    QTest::addColumn<qsizetype>("files");
    QTest::addColumn<qsizetype>("toRename");
    QTest::addColumn<qsizetype>("unchanged");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    // Each figure is above 999, so each shows the grouping mark. The English text also serves the
    // run in the C locale, where the commas are expected as well.
    QTest::newRow("thousands") << qsizetype(12345) << qsizetype(10000) << qsizetype(1345)
                               << u"12,345 files: 10,000 to rename, 1,345 unchanged, 1,000 with "
                                  "problems"_s
                               << u"12.345 Dateien: 10.000 umzubenennen, 1.345 unverändert, 1.000 "
                                  "mit Problemen"_s;
    // Both the files and the problems are one, so both parts of the sentence take their singular
    // form.
    QTest::newRow("one") << qsizetype(1) << qsizetype(0) << qsizetype(0)
                         << u"1 file: 0 to rename, 0 unchanged, 1 with a problem"_s
                         << u"1 Datei: 0 umzubenennen, 0 unverändert, 1 mit Problem"_s;
    // Zero problems take the plural, unlike the single one in the row above.
    QTest::newRow("none with problems") << qsizetype(2) << qsizetype(1) << qsizetype(1)
                                        << u"2 files: 1 to rename, 1 unchanged, 0 with problems"_s
                                        << u"2 Dateien: 1 umzubenennen, 1 unverändert, 0 mit "
                                           "Problemen"_s;
}

void TestTranslations::sums()
{
    QFETCH(qsizetype, files);
    QFETCH(qsizetype, toRename);
    QFETCH(qsizetype, unchanged);
    QFETCH(QString, english);
    QFETCH(QString, german);
    StateCounts counts;
    counts.files = files;
    counts.toRename = toRename;
    counts.unchanged = unchanged;
    // The remainder, so that the three parts add up to the files: 12345 - 10000 - 1345 = 1000.
    counts.problems = files - toRename - unchanged;
    QCOMPARE(summaryText(counts), german_ ? german : english);
}

// The status bar counts as the locale groups numbers, as the search's count does.
void TestTranslations::sumsInTheWindow()
{
    Tvellmarkmainform form;
    std::vector<FilePair> gone;
    // None of these paths leads to a file, so every row counts as a problem. It takes more than
    // 999 of them for the grouping mark to appear.
    for (int i = 0; i < 1200; ++i)
        gone.push_back({"/nowhere/" + QByteArray::number(i), u"x"_s});
    form.filePairs()->appendPair(std::move(gone));
    form.updateStates();
    QCOMPARE(form.stateSums(),
             expected("1,200 files: 0 to rename, 0 unchanged, 1,200 with problems",
                      u"1.200 Dateien: 0 umzubenennen, 0 unverändert, 1.200 mit Problemen"_s));
}

// Qt's own buttons and key names come in the same language.
void TestTranslations::qtsOwnTexts()
{
    QDialogButtonBox buttons(QDialogButtonBox::Close);
    QCOMPARE(buttons.button(QDialogButtonBox::Close)->text(), expected("Close", u"Schließen"_s));
    // NativeText is the translated form; the portable one reads "Ctrl+Z" in every language.
    QCOMPARE(QKeySequence(Qt::CTRL | Qt::Key_Z).toString(QKeySequence::NativeText),
             expected("Ctrl+Z", u"Strg+Z"_s));
}

namespace {

// The placeholders of a text, each as often as it occurs, in order.
QStringList placeholders(const QString &text)
{
    // The L is part of the match, so a translation that turns "%L1" into "%1", and so loses the
    // locale's digit grouping, counts as different.
    static const QRegularExpression placeholder(u"%L?(?:[1-9]|n)"_s);
    QStringList found;
    for (const QRegularExpressionMatch &match : placeholder.globalMatch(text))
        found << match.captured();
    // Sorted because a language may need another word order: "%2 of %1" and "%1 of %2" give the
    // same list. A placeholder used twice stays in twice.
    std::sort(found.begin(), found.end());
    return found;
}

// The access keys marked in a text ("&&" is a plain ampersand).
int accessKeys(const QString &text)
{
    int keys = 0;
    // Stops one short of the end, so the next character can always be read. An ampersand at the
    // very end marks nothing and is not counted.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        // Steps over the second ampersand too. Otherwise "R&&B" would be counted as having an
        // access key on the B.
        if (text[i + 1] == u'&')
            ++i;
        else if (text[i + 1].isLetterOrNumber())
            ++keys;
    }
    return keys;
}

} // namespace

// Every text translated (in English those with a count), with the placeholders of its source
// and as many access keys.
void TestTranslations::translationsKeepPlaceholders()
{
    for (const QString &language : {u"de"_s, u"en"_s}) {
        QFile file(QStringLiteral(VELLMARK_TRANSLATIONS) + u"/vellmark_"_s + language + u".ts"_s);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader ts(&file);
        QString source;
        bool numerus = false;
        int messages = 0;
        // Works on the source text read last, which relies on each message giving its source
        // before its translation. As a failure leaves only this lambda, the loop asks
        // currentTestFailed() at its end.
        const auto check = [&](const QString &translation) {
            QVERIFY2(!translation.isEmpty(), qPrintable(source));
            QCOMPARE(placeholders(translation), placeholders(source));
            // A label without an access key in the sources may get one in a language.
            const int keys = accessKeys(translation);
            // With no key in the source, one in the translation passes and two fail; with one in
            // the source, a translation without any fails.
            QVERIFY2(keys == accessKeys(source) || (accessKeys(source) == 0 && keys == 1),
                     qPrintable(translation));
        };
        while (!ts.atEnd()) {
            ts.readNext();
            if (!ts.isStartElement())
                continue;
            if (ts.name() == u"message") {
                numerus = ts.attributes().value(u"numerus"_s) == u"yes";
                ++messages;
            } else if (ts.name() == u"source") {
                source = ts.readElementText();
            } else if (ts.name() == u"translation") {
                const bool unfinished = ts.attributes().value(u"type"_s) == u"unfinished";
                // In English a text left empty is the sources' text.
                if (language == u"en" && !numerus && unfinished) {
                    // Left unfinished and empty, the text falls back to the source, which is
                    // English already. Unfinished but filled in, it fails.
                    QVERIFY2(ts.readElementText().isEmpty(), qPrintable(source));
                    continue;
                }
                // Any type mark fails, not only "unfinished", so entries marked as vanished or
                // obsolete must be removed from the files.
                QVERIFY2(!unfinished && ts.attributes().value(u"type"_s).isEmpty(),
                         qPrintable(source));
                // A text with a count holds numerusform elements instead of plain text, and
                // readElementText() would report these as an error. They are left to the loop,
                // which checks each form by itself.
                if (!numerus)
                    check(ts.readElementText());
            } else if (ts.name() == u"numerusform") {
                check(ts.readElementText());
            }
            if (QTest::currentTestFailed())
                return;
        }
        // Broken XML ends the loop just as the end of the file does, so the error has to be asked
        // for afterwards.
        QVERIFY2(!ts.hasError(), qPrintable(ts.errorString()));
        // A well-formed file without messages would otherwise pass with nothing checked.
        QVERIFY(messages > 0);
    }
}

// Makes the application object before any test runs; on Unix this is also what puts the
// environment's locale in force, which initTestCase() then asks about.
QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
