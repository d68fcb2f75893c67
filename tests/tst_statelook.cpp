/*
 * Measures how the rows' states look, partly by arithmetic on the colours and partly by reading
 * rendered pixels back. The data functions supply backgrounds, pixel ratios and palettes, and the
 * tests feed them to stateColor, contrastRatio, stateSign and stateIcon, or build a FilePairList
 * or a whole form and ask it for colours and pictures. The application's palette is shared state:
 * two tests replace it, and cleanup, which QTest runs after every data row, puts the style's own
 * back so that no row depends on the one before.
 */
#include "mainwindow/filepairlist.h"
#include "mainwindow/stateicons.h"
#include "mainwindow/vellmarkmainform.h"
#include "startup/translations.h"

#include "report/rowtexts.h"
#include "testtree.h"

#include <QApplication>
#include <QHash>
#include <QListView>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The four states problemsApart compares pair by pair, six pairs in all. Rename and Unchanged are
// held to the contrast rule alone, not to a hue of their own.
const QList<RowState> problemStates{RowState::Duplicate, RowState::Taken, RowState::Unusable,
                                    RowState::Missing};
const QList<RowState> allStates{RowState::Rename, RowState::Unchanged, RowState::Duplicate,
                                RowState::Taken,  RowState::Unusable,  RowState::Missing};

// A dark theme's colours, as Breeze Dark has them.
QPalette darkPalette()
{
    // This constructor derives the remaining colours from the one button colour. The roles set
    // below replace derived ones, so they have to come after it.
    QPalette palette(QColor(0x31, 0x36, 0x3b));
    palette.setColor(QPalette::Base, QColor(0x23, 0x26, 0x29));
    palette.setColor(QPalette::AlternateBase, QColor(0x2a, 0x2e, 0x32));
    palette.setColor(QPalette::Text, QColor(0xef, 0xf0, 0xf1));
    palette.setColor(QPalette::WindowText, QColor(0xef, 0xf0, 0xf1));
    // Set without a colour group, so it holds for active, inactive and disabled alike. The palette
    // itself therefore gives a list without the focus no paler highlight.
    palette.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    palette.setColor(QPalette::HighlightedText, QColor(0xef, 0xf0, 0xf1));
    return palette;
}

// Alike but for the style's shading.
bool near(const QColor &a, const QColor &b)
{
    // The tolerance is per channel, out of 255. Against a red of 0x3d, which is 61, a red of 85
    // still passes and 86 does not, however close green and blue are.
    return qAbs(a.red() - b.red()) <= 24 && qAbs(a.green() - b.green()) <= 24 &&
           qAbs(a.blue() - b.blue()) <= 24;
}

// The colour most pixels of the area have.
QRgb dominantColour(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    // QRect's bottom and right are the last row and column inside it, hence "<=" in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    // Stays 0 for an area without pixels, which a QColor made from it shows as black.
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // On equal counts the one met first stays, and QHash has no fixed order, so the area needs
        // a clear majority for a repeatable answer. A selected row has one: its background is one
        // value many times over, while smoothed text spreads over many values.
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return best;
}

} // namespace

// How the rows' states look: colours legible on light and dark backgrounds, the four problems
// told apart, icons sharp at every scale, and the list with the focus plain to see.
class TestStateLook final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installTranslations(); }
    void cleanup() { QApplication::setPalette(QApplication::style()->standardPalette()); }
    void contrast_data();
    void contrast();
    void problemsApart_data();
    void problemsApart();
    void iconsAtPixelRatio_data();
    void iconsAtPixelRatio();
    void colourFollowsPalette();
    void focusedListStandsOut_data();
    void focusedListStandsOut();
};

void TestStateLook::contrast_data()
{
    QTest::addColumn<QColor>("background");
    QTest::newRow("white") << QColor(Qt::white);
    QTest::newRow("the style's own")
        << QApplication::style()->standardPalette().color(QPalette::Base);
    QTest::newRow("light grey") << QColor(0xef, 0xef, 0xef);
    // The narrowest row. This grey has a relative luminance of about 0.184, so white on it reaches
    // 1.05 / 0.234 = 4.48 and fails, while black reaches 0.234 / 0.05 = 4.69. A colour that passes
    // here has to be nearly black.
    QTest::newRow("mid grey") << QColor(0x77, 0x77, 0x77);
    QTest::newRow("Breeze Dark") << QColor(0x23, 0x26, 0x29);
    QTest::newRow("Adwaita dark") << QColor(0x2d, 0x2d, 0x2d);
    QTest::newRow("dark blue") << QColor(0x1e, 0x1e, 0x3c);
    QTest::newRow("black") << QColor(Qt::black);
}

// 4.5:1, the contrast that text needs (WCAG 2, AA), for the colour of every state.
void TestStateLook::contrast()
{
    QFETCH(QColor, background);
    for (const RowState state : allStates) {
        const QColor colour = stateColor(state, background);
        const double ratio = contrastRatio(colour, background);
        const QString what = u"%1: %2 on %3, %4:1"_s.arg(
            stateName(state), colour.name(), background.name(), QString::number(ratio, 'f', 2));
        QVERIFY2(ratio >= 4.5, qPrintable(what));
    }
    // Fixes the measure itself, as the loop above would prove nothing with a wrong contrastRatio.
    // Black on white is (1 + 0.05) / (0 + 0.05) = 21, and a colour on itself is 1.
    QCOMPARE(contrastRatio(Qt::black, Qt::white), 21.0);
    QCOMPARE(contrastRatio(Qt::red, Qt::red), 1.0);
}

void TestStateLook::problemsApart_data()
{
    QTest::addColumn<QColor>("background");
    QTest::newRow("light") << QColor(Qt::white);
    QTest::newRow("dark") << QColor(0x23, 0x26, 0x29);
}

// Duplicate and taken, unusable and missing once shared a colour: now each problem has a hue and
// a sign of its own.
void TestStateLook::problemsApart()
{
    QFETCH(QColor, background);
    for (qsizetype i = 0; i < problemStates.size(); ++i) {
        for (qsizetype j = i + 1; j < problemStates.size(); ++j) {
            const RowState a = problemStates[i];
            const RowState b = problemStates[j];
            const int hueA = stateColor(a, background).hslHue();
            const int hueB = stateColor(b, background).hslHue();
            // Hues lie on a circle of 360 degrees, so the shorter way round counts: 350 and 10
            // differ by 340, but are 360 - 340 = 20 apart and would fail.
            const int apart = qMin(qAbs(hueA - hueB), 360 - qAbs(hueA - hueB));
            QVERIFY2(apart >= 25,
                     qPrintable(u"%1 and %2: hues %3 and %4"_s.arg(stateName(a), stateName(b))
                                    .arg(hueA)
                                    .arg(hueB)));
            QVERIFY(!stateSign(a).isEmpty());
            QVERIFY(stateSign(a) != stateSign(b));
        }
    }
}

void TestStateLook::iconsAtPixelRatio_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("2") << 2.0;
    QTest::newRow("3") << 3.0;
}

// Drawn at the screen's pixel ratio, not a 16-pixel picture scaled up.
void TestStateLook::iconsAtPixelRatio()
{
    QFETCH(qreal, ratio);
    const QSize side(16, 16);
    for (const RowState state : allStates) {
        const QIcon icon = stateIcon(state);
        const QPixmap pixmap = icon.pixmap(side, ratio);
        // A pixmap's size counts device pixels: 16 at a ratio of 1.5 must give 24 by 24, with the
        // ratio recorded so that it still covers 16 by 16 on screen.
        QCOMPARE(pixmap.size(), side * ratio);
        QCOMPARE(pixmap.devicePixelRatio(), ratio);
        const QImage image = pixmap.toImage();
        // One fully opaque pixel, in the middle or a quarter in from the left, shows that
        // something was drawn. At a ratio of 2 these are (16, 16) and (8, 16).
        QVERIFY(qAlpha(image.pixel(image.width() / 2, image.height() / 2)) == 255 ||
                qAlpha(image.pixel(image.width() / 4, image.height() / 2)) == 255);
        // At a ratio of 1 both pictures would be the same, so there is nothing to tell apart.
        if (ratio > 1) {
            const QImage scaled = icon.pixmap(side, 1.0).toImage().scaled(pixmap.size());
            // QImage also calls two images unequal when just their formats differ. Without the
            // conversion the check could pass on identical pixels.
            QVERIFY(image.convertToFormat(scaled.format()) != scaled);
        }
    }
}

// On a dark palette the problem colours turn light enough, for the model's colour and the icon.
void TestStateLook::colourFollowsPalette()
{
    TestTree tree;
    QVERIFY(tree.files({"d1", "d2"}));
    FilePairList pairs;
    // Rows 0 and 1 ask for the same name and row 2 names a file that was not made, so looking at
    // rows 0 and 2 below covers two different problems.
    pairs.appendPair(tree.path("d1"), u"same"_s);
    pairs.appendPair(tree.path("d2"), u"same"_s);
    pairs.appendPair(tree.path("gone"), u"x"_s);
    pairs.refreshStates();
    // The same model serves both palettes without another refreshStates, so a colour kept from the
    // first round would fail the second.
    for (const QPalette &palette : {QApplication::style()->standardPalette(), darkPalette()}) {
        QApplication::setPalette(palette);
        const QColor base = palette.color(QPalette::Base);
        for (const int row : {0, 2}) {
            const QModelIndex index = pairs.index(row, FilePairList::ProposalColumn);
            const QColor colour = index.data(Qt::ForegroundRole).value<QColor>();
            QVERIFY(contrastRatio(colour, base) >= 4.5);
            // The disc left of its sign has the state's colour for this background.
            const QImage icon =
                index.data(Qt::DecorationRole).value<QIcon>().pixmap(32, 32).toImage();
            QCOMPARE(QColor(icon.pixel(5, 16)).rgb(),
                     stateColor(RowState(index.data(FilePairList::StateRole).toInt()), base).rgb());
        }
    }
}

void TestStateLook::focusedListStandsOut_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Both lists show the selected rows; the one with the focus in the highlight colour and framed in
// it, the other muted and unframed.
void TestStateLook::focusedListStandsOut()
{
    QFETCH(bool, dark);
    // Set before the form is built, so that its widgets start out with the dark colours.
    if (dark)
        QApplication::setPalette(darkPalette());
    TestTree tree;
    QVERIFY(tree.files({"a", "b"}));
    Tvellmarkmainform form;
    form.filePairs()->appendPair(tree.path("a"), u"a1"_s);
    form.filePairs()->appendPair(tree.path("b"), u"b1"_s);
    form.updateStates();
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QColor highlight = form.palette().color(QPalette::Active, QPalette::Highlight);

    // Each list takes the focus once, so the second round also shows that the first list loses its
    // highlight and frame again.
    for (QListView *focused : {form.links(), form.rechts()}) {
        QListView *other = focused == form.links() ? form.rechts() : form.links();
        focused->setFocus();
        QTRY_VERIFY(focused->hasFocus());
        focused->setCurrentIndex(focused->model()->index(0, focused->modelColumn()));
        const auto selectedColour = [](QListView *view) {
            const QImage image = view->viewport()->grab().toImage();
            const QRect row = view->visualRect(view->model()->index(0, view->modelColumn()));
            // Trimmed by 3 pixels at the sides and 2 at top and bottom, so that a border drawn at
            // the row's edge does not count.
            return QColor(dominantColour(image, row.adjusted(3, 2, -3, -2)));
        };
        QVERIFY2(near(selectedColour(focused), highlight),
                 qPrintable(selectedColour(focused).name() + u" "_s + highlight.name()));
        QVERIFY(!near(selectedColour(other), highlight));
        // The frame is looked for inside the viewport, on its leftmost column, and must match the
        // highlight exactly, without the tolerance near() gives a row's shading.
        QCOMPARE(QColor(focused->viewport()->grab().toImage().pixel(0, 20)), highlight);
        QVERIFY(QColor(other->viewport()->grab().toImage().pixel(0, 20)) != highlight);
    }
}

QTEST_MAIN(TestStateLook)
#include "tst_statelook.moc"
