#include "app/windowlinks.h"
#include "mainwindow/vellmarkmainform.h"
#include "settingswindow/radiogroup.h"
#include "settingswindow/settingsform.h"
#include "startup/translations.h"
#include "startupfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

// The settings window as the user meets it: readable at bigger fonts, Tab into the case modes,
// and its place beside the main window.
class TestSettingsWindowLayout final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The labels as the program shows them, in the locale's language.
    void initTestCase() { installTranslations(); }
    void init();
    void cleanup();
    void nothingCutAtBiggerFonts_data();
    void nothingCutAtBiggerFonts();
    void defaultMasksShownWhole_data();
    void defaultMasksShownWhole();
    void tabLandsOnCheckedButton_data();
    void tabLandsOnCheckedButton();
    void arrowsMoveWithinGroup();
    void belongsToMainWindow();
    void firstShownBesideMainWindow_data();
    void firstShownBesideMainWindow();

private:
    // Lives from init() to cleanup(), so it outlasts the forms, which are locals of the test
    // bodies.
    std::unique_ptr<StartupFixture> fixture_;
    // The font before a test changes it: the base for the bigger fonts and the value that
    // cleanup() restores.
    QFont defaultFont_;
};

// Qt Test calls this before each data row, so a row does not inherit the fixture of the one
// before. The forms are built in the test bodies, after the locations are set.
void TestSettingsWindowLayout::init()
{
    fixture_ = std::make_unique<StartupFixture>();
    initLocations(fixture_->environment);
    defaultFont_ = QApplication::font();
}

void TestSettingsWindowLayout::cleanup()
{
    // A failed check returns from the test at once, but cleanup() still runs. Restoring the font
    // here rather than in the tests keeps a failure at 14 pt from enlarging the rows that follow.
    QApplication::setFont(defaultFont_);
    fixture_.reset();
}

void TestSettingsWindowLayout::nothingCutAtBiggerFonts_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("changedWhileOpen");
    // Two sizes by two moments give four rows. A font set beforehand tests the first layout, one
    // set while the window is open tests that the layout is done again.
    for (const int size : {11, 14}) {
        QTest::addRow("%d pt from the start", size) << size << false;
        QTest::addRow("%d pt while open", size) << size << true;
    }
}

void TestSettingsWindowLayout::nothingCutAtBiggerFonts()
{
    QFETCH(int, pointSize);
    QFETCH(bool, changedWhileOpen);
    QFont bigger = defaultFont_;
    bigger.setPointSize(pointSize);
    if (!changedWhileOpen)
        QApplication::setFont(bigger);
    Tsettingsform form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (changedWhileOpen)
        QApplication::setFont(bigger);
    QTRY_COMPARE(form.font().pointSize(), pointSize);

    const QList<QWidget *> texts = form.findChildren<QWidget *>();
    int checked = 0;
    for (QWidget *widget : texts) {
        if (!qobject_cast<QLabel *>(widget) && !qobject_cast<QAbstractButton *>(widget) &&
            !qobject_cast<QGroupBox *>(widget) && !qobject_cast<QLineEdit *>(widget))
            continue;
        ++checked;
        const QString name = widget->objectName().isEmpty()
                                 ? QString::fromLatin1(widget->metaObject()->className()) + u" "_s +
                                       widget->property("text").toString()
                                 : widget->objectName();
        const QSize hint = widget->sizeHint();
        QVERIFY2(widget->width() >= hint.width() && widget->height() >= hint.height(),
                 qPrintable(u"%1: %2x%3 for %4x%5"_s.arg(name)
                                .arg(widget->width())
                                .arg(widget->height())
                                .arg(hint.width())
                                .arg(hint.height())));
        const QRect inWindow(widget->mapTo(&form, QPoint(0, 0)), widget->size());
        QVERIFY2(form.rect().contains(inWindow), qPrintable(name));
    }
    // 7 labels, 7 edits, 11 check boxes, 2 groups, 5 radio buttons, OK and Cancel, the music
    // folder's chooser, the pattern error's label
    QCOMPARE(checked, 36);

    // The controls of the window stand apart.
    const QList<QWidget *> controls = form.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *a : controls) {
        for (QWidget *b : controls) {
            QVERIFY2(a == b || !a->geometry().intersects(b->geometry()),
                     qPrintable(a->objectName() + u" overlaps "_s + b->objectName()));
        }
    }
}

void TestSettingsWindowLayout::defaultMasksShownWhole_data()
{
    QTest::addColumn<int>("pointSize");
    // 0 is a marker, not a size: the test then leaves the application font alone.
    QTest::newRow("default font") << 0;
    QTest::newRow("11 pt") << 11;
    QTest::newRow("14 pt") << 14;
}

// The edit of the file masks shows the designed masks from the first to the last character:
// the text cursor at their end lies as far from their start as the text is wide, so nothing
// was scrolled out of sight.
void TestSettingsWindowLayout::defaultMasksShownWhole()
{
    QFETCH(int, pointSize);
    if (pointSize > 0) {
        QFont bigger = defaultFont_;
        bigger.setPointSize(pointSize);
        QApplication::setFont(bigger);
    }
    Tsettingsform form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QLineEdit *edit = form.findChild<QWidget *>(u"extensions"_s)->findChild<QLineEdit *>();
    const QString masks = u"*.mp3;*.ogg;*.wma;*.flac;*.aac;*.m4a;*.opus;"_s;
    QCOMPARE(edit->text(), masks);
    const auto cursor = [edit] {
        edit->repaint();
        return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    };
    edit->setCursorPosition(0);
    const int start = cursor().center().x();
    edit->setCursorPosition(int(masks.size()));
    const QRect end = cursor();
    QCOMPARE(end.center().x() - start, edit->fontMetrics().horizontalAdvance(masks));
    QVERIFY(end.right() <= edit->width());
    QVERIFY(form.rect().contains(QRect(edit->mapTo(&form, QPoint()), edit->size())));
}

void TestSettingsWindowLayout::tabLandsOnCheckedButton_data()
{
    QTest::addColumn<int>("choice");
    QTest::addRow("none checked") << -1;
    QTest::addRow("No Change") << 0;
    QTest::addRow("UPPERCASE") << 2;
    QTest::addRow("First Charakter Big") << 3;
    QTest::addRow("Title Case") << 4;
}

void TestSettingsWindowLayout::tabLandsOnCheckedButton()
{
    QFETCH(int, choice);
    Tsettingsform form;
    auto *group = form.findChild<RadioGroup *>(u"choice"_s);
    group->setItemIndex(choice);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QRadioButton *expected = group->button(qMax(0, choice));

    // The group is the first stop: Tab from the last one, Cancel, goes round to it.
    auto *cancel = form.findChild<QPushButton *>(u"Button2"_s);
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), expected);
    // One more Tab leaves the group; Shift+Tab comes back to the same button.
    QTest::keyClick(expected, Qt::Key_Tab);
    QVERIFY(!qobject_cast<QRadioButton *>(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), expected);
}

void TestSettingsWindowLayout::arrowsMoveWithinGroup()
{
    Tsettingsform form;
    auto *group = form.findChild<RadioGroup *>(u"choice"_s);
    group->setItemIndex(1);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    group->button(1)->setFocus();
    QTest::keyClick(group->button(1), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), group->button(2));
    QCOMPARE(group->itemIndex(), 2);
    // The tab stop moved with the check.
    auto *cancel = form.findChild<QPushButton *>(u"Button2"_s);
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), group->button(2));
}

// Transient for the main window: no task-bar entry of its own, kept above the main window.
void TestSettingsWindowLayout::belongsToMainWindow()
{
    Tvellmarkmainform mainform;
    // Declared after the main window and therefore destroyed before it. In the other order a
    // parent would delete a child that lives on the stack.
    Tsettingsform settings(&mainform);
    connectWindows(mainform, settings);
    mainform.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainform));
    mainform.Settings1Click();
    // windowHandle() is null until the native window exists, so the handles are compared after
    // this wait.
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    QVERIFY(settings.isWindow());
    QCOMPARE(settings.windowHandle()->transientParent(), mainform.windowHandle());
    // X11 marks only dialog-like windows transient (WM_TRANSIENT_FOR).
    QCOMPARE(settings.windowHandle()->type(), Qt::Dialog);
}

void TestSettingsWindowLayout::firstShownBesideMainWindow_data()
{
    QTest::addColumn<bool>("onTheRight");
    QTest::addRow("room on the right") << true;
    QTest::addRow("room on the left only") << false;
}

void TestSettingsWindowLayout::firstShownBesideMainWindow()
{
    QFETCH(bool, onTheRight);
    Tvellmarkmainform mainform;
    Tsettingsform settings(&mainform);
    connectWindows(mainform, settings);
    // A main window 200 pixels wide with room for the settings window on one side of it only,
    // on a screen of 800 pixels.
    const QRect mainGeometry(onTheRight ? 20 : settings.width() + 20, 40, 200, 250);
    mainform.setGeometry(mainGeometry);
    mainform.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainform));
    const QRect screen = mainform.screen()->availableGeometry();
    QVERIFY2(screen.width() >= 800, "the test needs a screen of 800 pixels at least");

    mainform.Settings1Click();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    const QRect placed = settings.frameGeometry();
    QVERIFY2(!placed.intersects(mainform.frameGeometry()), "stands on top of the main window");
    QVERIFY(screen.contains(placed));
    QCOMPARE(placed.left() > mainform.frameGeometry().left(), onTheRight);
    QCOMPARE(placed.top(), mainform.frameGeometry().top());

    // Later it stays where the user put it.
    settings.close();
    settings.move(5, 5);
    mainform.Settings1Click();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    QCOMPARE(settings.pos(), QPoint(5, 5));
}

QTEST_MAIN(TestSettingsWindowLayout)
#include "tst_settingswindowlayout.moc"
