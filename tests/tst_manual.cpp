#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// What a translation must keep of its original, section by section ("## "): the levels of its
// headings, its numbered items, the rows of its tables, its code blocks as they are, and its code
// spans (names of files, options, tokens, keys of the settings file) in any order.
QStringList outline(const QString &markdown)
{
    QStringList lines;
    QStringList spans;
    const auto endSection = [&] {
        spans.sort();
        if (!spans.isEmpty())
            lines << u"  spans: "_s + spans.join(u' ');
        spans.clear();
    };
    static const QRegularExpression span(u"`([^`]+)`"_s);
    static const QRegularExpression numbered(u"^\\d+\\. "_s);
    bool code = false;
    qsizetype rows = 0;
    const QStringList text = markdown.split(u'\n');
    for (const QString &line : text) {
        if (line.startsWith(u"```"_s)) {
            code = !code;
            lines << line;
            continue;
        }
        if (code) {
            lines << u"  code: "_s + line;
            continue;
        }
        if (line.startsWith(u'|')) {
            ++rows;
            continue;
        }
        if (rows > 0)
            lines << u"  table of %1 rows"_s.arg(rows);
        rows = 0;
        if (line.startsWith(u'#')) {
            if (line.startsWith(u"## "_s))
                endSection();
            lines << u"heading "_s + QString(line.indexOf(u' '), u'#');
        } else if (numbered.match(line).hasMatch()) {
            lines << u"  item"_s;
        }
        for (const QRegularExpressionMatch &match : span.globalMatch(line))
            spans << match.captured(1);
    }
    endSection();
    return lines;
}

} // namespace

// The manual of the window, in English taken from the README at every build, and its German
// translation, which must follow each change of the README's sections.
class TestManual final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void germanFollowsTheReadme();
};

void TestManual::germanFollowsTheReadme()
{
    const QString english = read(QStringLiteral(VELLMARK_MANUAL_DIR "/manual_en.md"));
    const QString german = read(QStringLiteral(VELLMARK_SOURCE_DIR "/data/manual/manual_de.md"));
    QVERIFY(english.contains(u"## Menus and keys"_s));
    QVERIFY(english.contains(u"1. replace the search text"_s));
    QVERIFY(!german.isEmpty());
    const QStringList original = outline(english);
    const QStringList translation = outline(german);
    if (original != translation) {
        qWarning("data/manual/manual_de.md does not follow the README's sections of the manual "
                 "(%s); the first difference:",
                 VELLMARK_MANUAL_SECTIONS);
        for (qsizetype i = 0; i < qMax(original.size(), translation.size()); ++i) {
            if (original.value(i) != translation.value(i)) {
                qWarning("  README:  %s\n  German:  %s", qPrintable(original.value(i)),
                         qPrintable(translation.value(i)));
                break;
            }
        }
    }
    QCOMPARE(translation, original);
}

QTEST_APPLESS_MAIN(TestManual)
#include "tst_manual.moc"
