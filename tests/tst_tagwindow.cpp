#include "app/application.h"
#include "app/windowlinks.h"
#include "mainwindow/filepairlist.h"
#include "mainwindow/vellmarkmainform.h"
#include "rows/rowstate.h"
#include "settingswindow/labelededit.h"
#include "settingswindow/settingsform.h"
#include "startupfixture.h"
#include "taggedfiles.h"
#include "testtree.h"
#include "waitforjobs.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <sys/inotify.h>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The two windows as start-up makes them, in a home of the test's own.
struct Program
{
    // The settings window is given the main window's address, so main has to be declared first; it
    // is then also destroyed last.
    Tvellmarkmainform main;
    Tsettingsform settings{&main};

    Program()
    {
        main.setTagHelper(VELLMARK_PROGRAM);
        connectWindows(main, settings);
        Application::guarded([this] { settings.FormCreate(); });
        main.setJournalPath(QFile::decodeName(QFile::encodeName(settingsFilePath())) +
                            u".journal"_s);
    }

    QCheckBox *check(const QString &name) { return settings.findChild<QCheckBox *>(name); }
    LabeledEdit *edit(const QString &name) { return settings.findChild<LabeledEdit *>(name); }

    // Sets the controls as the user would and presses OK.
    void ok(const std::function<void()> &change)
    {
        // The settings window is opened first, since the change and the click act on its controls.
        // The click runs its slots before it returns, but a rebuild from tags may still be going
        // on; callers wait for that themselves.
        main.Settings1Click();
        change();
        settings.findChild<QPushButton *>(u"Button1"_s)->click();
    }

    QStringList proposals() const
    {
        QStringList all;
        for (int row = 0; row < main.filePairs()->count(); ++row)
            all << main.filePairs()->at(row).proposal;
        return all;
    }

    QString toolTip(int row, int column) const
    {
        return main.filePairs()->index(row, column).data(Qt::ToolTipRole).toString();
    }
};

TagValues song(std::string artist, std::string title)
{
    TagValues values;
    values.artist = std::move(artist);
    values.title = std::move(title);
    return values;
}

// The files opened in one folder, by name, from inotify.
class OpenWatch final
{
public:
    // The descriptor does not block, so opened() can read until nothing is left; a blocking one
    // would hang there once the queue is empty.
    explicit OpenWatch(const QByteArray &folder)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0)
            inotify_add_watch(fd_, folder.constData(), IN_OPEN);
    }
    ~OpenWatch()
    {
        if (fd_ >= 0)
            close(fd_);
    }

    bool isValid() const { return fd_ >= 0; }

    QByteArrayList opened()
    {
        QByteArrayList names;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t got = read(fd_, buffer, sizeof buffer);
            if (got <= 0)
                return names;
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                // Events for the folder itself, as when it is opened for listing, carry no name
                // and are passed over.
                if (event->len > 0)
                    names << QByteArray(event->name);
                // Records differ in length, and len counts the name with its padding of NULs.
                // TRACK_01.mp3 has 12 bytes, is padded to 16 and follows a 16-byte header, so the
                // next record starts 32 bytes on.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd_;
};

} // namespace

// Names from tags and regular expressions in the windows: OK, Add Folder, drops, the tool tips,
// Rename and Undo.
class TestTagWindow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void okSwitchesTagsOn();
    void addFolderReadsFilesOnlyWithTagsOn();
    void hostileFilesCostTheirTagsOnly();
    void cancelStopsAStalledRead();
    void dropReadsTags();
    void relistedWithoutTags();
    void tagsReadOnceWhileOpen();
    void longRebuildAnswersAndCancels();
    void regexSwapRenamedAndUndone();
    void organizeRenamedAndUndone();
    void invalidPatternInStatusBar();

private:
    QByteArray tagged(const QByteArray &name, const TagValues &values,
                      TaggedFormat format = TaggedFormat::Mp3);

    std::unique_ptr<StartupFixture> fixture_;
    std::unique_ptr<TestTree> tree_;
};

void TestTagWindow::init()
{
    // The locations must be set from the fixture's environment before a Program is built, since
    // its constructor asks for the settings path.
    fixture_ = std::make_unique<StartupFixture>();
    initLocations(fixture_->environment);
    tree_ = std::make_unique<TestTree>();
    QVERIFY(tree_->isValid());
}

void TestTagWindow::cleanup()
{
    tree_.reset();
    fixture_.reset();
}

// Makes the folder part first: for m/TRACK_01.mp3 the slash is at 1, so folder m is made. A name
// without a slash gives -1 and skips this step. A failure of either step gives an empty array.
QByteArray TestTagWindow::tagged(const QByteArray &name, const TagValues &values,
                                 TaggedFormat format)
{
    const qsizetype slash = name.lastIndexOf('/');
    if (slash > 0 && !tree_->folder(name.left(slash)))
        return {};
    const QByteArray path = tree_->path(name);
    return writeTaggedFile(path.toStdString(), format, values) ? path : QByteArray();
}

// OK with "Name from Tags" checked: every proposal is made anew from the tags, once the settings
// window has closed; what was read and why a file keeps its name show in the tool tips.
void TestTagWindow::okSwitchesTagsOn()
{
    Program program;
    const QByteArray one = tagged("TRACK_01.mp3", song("Nirvana", "Lithium"));
    const QByteArray two = tagged("AUDIO_0002.flac", song("Björk", "Jóga"), TaggedFormat::Flac);
    QVERIFY(tree_->files({"no_tags.ogg"}));
    program.main.DropFileTarget1Drop({one, two, tree_->path("no_tags.ogg")});
    QVERIFY(waitForJobs(program.main));
    QCOMPARE(program.proposals(),
             QStringList({u"TRACK 01.mp3"_s, u"AUDIO 0002.flac"_s, u"no tags.ogg"_s}));
    QVERIFY(!program.toolTip(0, FilePairList::PathColumn).contains(u"Artist"_s));

    program.ok([&] {
        program.check(u"tagnames"_s)->setChecked(true);
        program.edit(u"ersetze"_s)->setText(QString());
    });
    QVERIFY(!program.settings.isVisible());
    QTRY_COMPARE(program.proposals(), QStringList({u"Nirvana - Lithium.mp3"_s,
                                                   u"Björk - Jóga.flac"_s, u"no tags.ogg"_s}));
    QVERIFY(program.settings.renameSettings().tagnames);
    const QString left = program.toolTip(0, FilePairList::PathColumn);
    QVERIFY2(left.contains(u"Artist: Nirvana"_s) && left.contains(u"Title: Lithium"_s),
             qPrintable(left));
    const QString why = program.toolTip(2, FilePairList::ProposalColumn);
    QVERIFY2(why.contains(u"Named from the file name: its tags cannot be read."_s),
             qPrintable(why));
    QCOMPARE(program.main.filePairs()->state(0), RowState::Rename);
    QCOMPARE(program.main.filePairs()->state(2), RowState::Rename);

    // Off again: the proposals of the name rules, and no notes.
    program.ok([&] { program.check(u"tagnames"_s)->setChecked(false); });
    QCOMPARE(program.proposals(),
             QStringList({u"TRACK 01.mp3"_s, u"AUDIO 0002.flac"_s, u"no tags.ogg"_s}));
    QVERIFY(!program.toolTip(0, FilePairList::PathColumn).contains(u"Artist"_s));
}

// With tags off, Add Folder opens no file in the folder; with them on it reads the music files.
void TestTagWindow::addFolderReadsFilesOnlyWithTagsOn()
{
    Program program;
    QVERIFY(!tagged("m/TRACK_01.mp3", song("A", "One")).isEmpty());
    QVERIFY(!tagged("m/TRACK_02.ogg", song("A", "Two"), TaggedFormat::OggVorbis).isEmpty());
    QVERIFY(tree_->files({"m/cover.jpg"}));
    // A pipe named like a music file must not stop the search.
    QCOMPARE(mkfifo(tree_->path("m/pipe.mp3").constData(), 0644), 0);
    OpenWatch watch(tree_->path("m"));
    QVERIFY(watch.isValid());

    program.main.searchFolder(tree_->path("m"));
    QVERIFY(waitForJobs(program.main));
    QCOMPARE(program.proposals(),
             QStringList({u"pipe.mp3"_s, u"TRACK 01.mp3"_s, u"TRACK 02.ogg"_s}));
    QCOMPARE(watch.opened(), QByteArrayList());

    program.main.ClearList1Click();
    program.ok([&] { program.check(u"tagnames"_s)->setChecked(true); });
    program.main.searchFolder(tree_->path("m"));
    QVERIFY(waitForJobs(program.main));
    QCOMPARE(program.proposals(), QStringList({u"pipe.mp3"_s, u"A - One.mp3"_s, u"A - Two.ogg"_s}));
    QByteArrayList opened = watch.opened();
    std::sort(opened.begin(), opened.end());
    opened.erase(std::unique(opened.begin(), opened.end()), opened.end());
    QCOMPARE(opened, QByteArrayList({"TRACK_01.mp3", "TRACK_02.ogg", "pipe.mp3"}));
    QVERIFY(program.toolTip(1, FilePairList::PathColumn).contains(u"Title: One"_s));
}

// Files that crash or stall the tag reader are named from their file names and counted under
// the lists; the files beside them still get their names from tags.
void TestTagWindow::hostileFilesCostTheirTagsOnly()
{
    Program program;
    QVERIFY(!tagged("h/TRACK_01.mp3", song("A", "One")).isEmpty());
    QVERIFY(!tagged("h/TRACK_02.m4a", song("A", "Two"), TaggedFormat::M4a).isEmpty());
    const struct
    {
        QByteArray name;
        HostileFile kind;
    } hostile[] = {{"h/chapters.mp3", HostileFile::NestedChapters},
                   {"h/contents.mp3", HostileFile::NestedTablesOfContents},
                   {"h/atoms.m4a", HostileFile::NestedAtoms},
                   {"h/zeros.mp3", HostileFile::HugeSparse}};
    for (const auto &[name, kind] : hostile)
        QVERIFY(writeHostileFile(tree_->path(name).toStdString(), kind));
    program.ok([&] {
        program.check(u"tagnames"_s)->setChecked(true);
        program.edit(u"extensions"_s)->setText(u"*.mp3;*.m4a"_s);
    });

    program.main.searchFolder(tree_->path("h"));
    QVERIFY(waitForJobs(program.main));
    QCOMPARE(program.proposals(),
             QStringList({u"chapters.mp3"_s, u"contents.mp3"_s, u"A - One.mp3"_s, u"zeros.mp3"_s,
                          u"atoms.m4a"_s, u"A - Two.m4a"_s}));
    QVERIFY2(program.main.outcome().startsWith(u"The tags of 4 file"_s),
             qPrintable(program.main.outcome()));
    QVERIFY(program.toolTip(0, FilePairList::ProposalColumn)
                .endsWith(u"\nNamed from the file name: the tag reader crashed on it."_s));
    QVERIFY(program.toolTip(3, FilePairList::ProposalColumn)
                .endsWith(u"\nNamed from the file name: the tag reader took too long on it."_s));
    QCOMPARE(program.main.filePairs()->state(0), RowState::Unchanged);
}

// Cancel File Search while a file holds the tag reader ends the search there, long before the
// reader's time bound would have.
void TestTagWindow::cancelStopsAStalledRead()
{
    Program program;
    QVERIFY(!tagged("s/a.mp3", song("A", "One")).isEmpty());
    QVERIFY(writeHostileFile(tree_->path("s/zeros.mp3").toStdString(), HostileFile::HugeSparse));
    program.ok([&] { program.check(u"tagnames"_s)->setChecked(true); });
    QTimer::singleShot(300, &program.main, [&] { program.main.CancelFileSearch1Click(); });
    program.main.searchFolder(tree_->path("s"));
    QVERIFY(waitForJobs(program.main));
    // The folder was not read to its end: none of its files is listed.
    QCOMPARE(program.main.filePairs()->count(), 0);
}

void TestTagWindow::dropReadsTags()
{
    Program program;
    program.ok([&] {
        program.check(u"tagnames"_s)->setChecked(true);
        program.edit(u"tagpattern"_s)->setText(u"%track%. %title%"_s);
    });
    TagValues values = song("A", "Intro");
    values.track = "1/9";
    const QByteArray path = tagged("x.opus", values, TaggedFormat::Opus);
    program.main.DropFileTarget1Drop({path, tree_->path("gone.mp3")});
    QVERIFY(waitForJobs(program.main));
    QCOMPARE(program.proposals(), QStringList({u"01. Intro.opus"_s, u"gone.mp3"_s}));
    QCOMPARE(program.main.filePairs()->state(1), RowState::Missing);
}

// With tags switched off (by the close box, which the list follows), a file's proposal and its
// tool tips no longer come from its tags, nor do those of the file listed again.
void TestTagWindow::relistedWithoutTags()
{
    Program program;
    program.ok([&] { program.check(u"tagnames"_s)->setChecked(true); });
    const QByteArray path = tagged("TRACK_01.mp3", song("A", "One"));
    program.main.DropFileTarget1Drop({path});
    QVERIFY(waitForJobs(program.main));
    QVERIFY(program.toolTip(0, FilePairList::PathColumn).contains(u"Title: One"_s));
    program.main.Settings1Click();
    program.check(u"tagnames"_s)->setChecked(false);
    QVERIFY(program.settings.close());
    program.main.DropFileTarget1Drop({path});
    QVERIFY(waitForJobs(program.main));
    QCOMPARE(program.proposals(), QStringList({u"TRACK 01.mp3"_s, u"TRACK 01.mp3"_s}));
    QCOMPARE(program.toolTip(0, FilePairList::PathColumn), QFile::decodeName(path));
    QCOMPARE(program.toolTip(1, FilePairList::PathColumn), QFile::decodeName(path));
}

// While the settings window is open the tags are read once, when it opens: a change of the
// pattern proposes from what was read, although the file changed meanwhile, and opens no file.
// OK keeps what the list shows; the next opening reads the tags again.
void TestTagWindow::tagsReadOnceWhileOpen()
{
    Program program;
    program.settings.setPreviewDelay(0);
    program.ok([&] { program.check(u"tagnames"_s)->setChecked(true); });
    const QByteArray path = tagged("AUDIO_01.mp3", song("A", "One"));
    program.main.DropFileTarget1Drop({path});
    QVERIFY(waitForJobs(program.main));
    QCOMPARE(program.proposals(), QStringList{u"A - One.mp3"_s});

    program.main.Settings1Click();
    QVERIFY(waitForJobs(program.main));
    const QByteArray changed = tagged("changed.mp3", song("B", "Two"));
    QVERIFY(!changed.isEmpty());
    QCOMPARE(::rename(changed.constData(), path.constData()), 0);
    OpenWatch watch(tree_->root());
    QVERIFY(watch.isValid());
    program.edit(u"tagpattern"_s)->setText(u"%title% - %artist%"_s);
    QTRY_COMPARE(program.proposals(), QStringList{u"One - A.mp3"_s});
    program.settings.findChild<QPushButton *>(u"Button1"_s)->click();
    QVERIFY(waitForJobs(program.main));
    QCOMPARE(program.proposals(), QStringList{u"One - A.mp3"_s});
    QCOMPARE(watch.opened(), QByteArrayList());

    program.main.Settings1Click();
    QVERIFY(waitForJobs(program.main));
    QCOMPARE(program.proposals(), QStringList{u"Two - B.mp3"_s});
    QVERIFY(program.settings.close());
}

// A rebuild of a long list runs while the window takes events and shows its count; Cancel stops
// it, and the files not reached keep their names.
void TestTagWindow::longRebuildAnswersAndCancels()
{
    Program program;
    program.main.setSearchThreads(1);
    QByteArrayList paths;
    QStringList fromTags;
    for (int i = 0; i < 400; ++i) {
        const QByteArray name = "f" + QByteArray::number(i) + ".mp3";
        paths << tagged(name, song("A", "T" + std::to_string(i)));
        fromTags << u"A - T%1.mp3"_s.arg(i);
    }
    program.main.DropFileTarget1Drop(paths);
    QVERIFY(waitForJobs(program.main));

    // The count has the search count's place in the status bar.
    const auto *count = program.main.findChild<QLabel *>(u"SearchCount"_s);
    QVERIFY(count);
    QString shown;
    bool cancelled = false;
    QTimer during;
    connect(&during, &QTimer::timeout, [&] {
        const QString message = count->isHidden() ? QString() : count->text();
        if (!cancelled && message.startsWith(u"Reading tags"_s)) {
            shown = message;
            cancelled = true;
            program.main.CancelFileSearch1Click();
        }
    });
    during.start(0);
    program.ok([&] { program.check(u"tagnames"_s)->setChecked(true); });
    QTRY_VERIFY(cancelled);
    QVERIFY2(shown.contains(u"of 400 files"_s), qPrintable(shown));
    QTRY_VERIFY(count->isHidden());
    during.stop();

    const QStringList proposals = program.proposals();
    int kept = 0;
    for (int row = 0; row < 400; ++row) {
        const QString name = u"f%1.mp3"_s.arg(row);
        QVERIFY2(proposals[row] == fromTags[row] || proposals[row] == name,
                 qPrintable(proposals[row]));
        if (proposals[row] == name) {
            ++kept;
            QVERIFY(program.toolTip(row, FilePairList::ProposalColumn)
                        .contains(u"Cancelled before a proposal was made"_s));
            QCOMPARE(program.main.filePairs()->state(row), RowState::Unchanged);
        }
    }
    if (kept > 0)
        QVERIFY(program.main.outcome().startsWith(u"Cancelled"_s));
}

// A swap by a regular expression goes through Rename's planner, and Undo takes it back.
void TestTagWindow::regexSwapRenamedAndUndone()
{
    Program program;
    program.ok([&] {
        program.check(u"regex"_s)->setChecked(true);
        program.edit(u"ersetze"_s)->setText(u"^(\\w+) - (\\w+)"_s);
        program.edit(u"durch"_s)->setText(u"\\2 - \\1"_s);
    });
    QVERIFY(tree_->files({"Alpha - Beta.mp3", "Beta - Alpha.mp3", "Gamma - Delta.mp3"}));
    program.main.DropFileTarget1Drop(
        tree_->paths({"Alpha - Beta.mp3", "Beta - Alpha.mp3", "Gamma - Delta.mp3"}));
    QVERIFY(waitForJobs(program.main));
    QCOMPARE(program.proposals(),
             QStringList({u"Beta - Alpha.mp3"_s, u"Alpha - Beta.mp3"_s, u"Delta - Gamma.mp3"_s}));
    for (int row = 0; row < 3; ++row)
        QCOMPARE(program.main.filePairs()->state(row), RowState::Rename);

    program.main.Rename1Click();
    QVERIFY(waitForJobs(program.main));
    QCOMPARE(program.main.filePairs()->count(), 0);
    QCOMPARE(tree_->content("Alpha - Beta.mp3"), "Beta - Alpha.mp3"_ba);
    QCOMPARE(tree_->content("Beta - Alpha.mp3"), "Alpha - Beta.mp3"_ba);
    QCOMPARE(tree_->content("Delta - Gamma.mp3"), "Gamma - Delta.mp3"_ba);
    QCOMPARE(tree_->list(),
             QByteArrayList({"Alpha - Beta.mp3", "Beta - Alpha.mp3", "Delta - Gamma.mp3"}));

    program.main.UndoRename1Click();
    QVERIFY(waitForJobs(program.main));
    QCOMPARE(tree_->content("Alpha - Beta.mp3"), "Alpha - Beta.mp3"_ba);
    QCOMPARE(tree_->content("Beta - Alpha.mp3"), "Beta - Alpha.mp3"_ba);
    QCOMPARE(tree_->content("Gamma - Delta.mp3"), "Gamma - Delta.mp3"_ba);
    QCOMPARE(tree_->list(),
             QByteArrayList({"Alpha - Beta.mp3", "Beta - Alpha.mp3", "Gamma - Delta.mp3"}));
}

// Move into Folders in the window: an added folder's files and its cover planned into the music
// folder, the destinations shown relative to it, the full path in the left list's tool tip; Rename
// moves them there and Undo back, the folders it made gone again.
void TestTagWindow::organizeRenamedAndUndone()
{
    Program program;
    QVERIFY(tree_->folder("music"));
    TagValues lithium = song("Nirvana", "Lithium");
    lithium.album = "Nevermind";
    lithium.track = "5";
    TagValues polly = song("Nirvana", "Polly");
    polly.album = "Nevermind";
    polly.track = "6";
    QVERIFY(!tagged("rip/track05.mp3", lithium).isEmpty());
    QVERIFY(!tagged("rip/track06.flac", polly, TaggedFormat::Flac).isEmpty());
    QVERIFY(tree_->files({"rip/cover.jpg"}));
    program.ok([&] {
        program.check(u"tagnames"_s)->setChecked(true);
        program.edit(u"tagpattern"_s)->setText(u"%artist%/%album%/%track% - %title%"_s);
        program.check(u"organize"_s)->setChecked(true);
        program.edit(u"organizeroot"_s)->setText(QFile::decodeName(tree_->path("music")));
    });
    program.main.searchFolder(tree_->path("rip"));
    QVERIFY(waitForJobs(program.main));
    QStringList proposals = program.proposals();
    proposals.sort();
    QCOMPARE(proposals, QStringList({u"Nirvana/Nevermind/05 - Lithium.mp3"_s,
                                     u"Nirvana/Nevermind/06 - Polly.flac"_s,
                                     u"Nirvana/Nevermind/cover.jpg"_s}));
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(program.main.filePairs()->state(row), RowState::Rename);
        QVERIFY(program.toolTip(row, FilePairList::PathColumn)
                    .startsWith(QFile::decodeName(tree_->path("rip/"))));
    }

    program.main.Rename1Click();
    QVERIFY(waitForJobs(program.main));
    QCOMPARE(program.main.filePairs()->count(), 0);
    QCOMPARE(tree_->list("music/Nirvana/Nevermind"),
             QByteArrayList({"05 - Lithium.mp3", "06 - Polly.flac", "cover.jpg"}));
    QVERIFY(tree_->list("rip").isEmpty());

    program.main.UndoRename1Click();
    QVERIFY(waitForJobs(program.main));
    QCOMPARE(tree_->list("rip"), QByteArrayList({"cover.jpg", "track05.mp3", "track06.flac"}));
    QVERIFY(tree_->list("music").isEmpty());
    QCOMPARE(program.main.filePairs()->count(), 3);
    // Listed again as they were: the destinations, and the cover going along with the music.
    const PairStore &again = program.main.filePairs()->pairs();
    for (qsizetype row = 0; row < again.size(); ++row) {
        QVERIFY(again.proposalText(row).startsWith(u"Nirvana/Nevermind/"_s));
        QCOMPARE(again.isCompanion(row), again.path(row).endsWith("cover.jpg"));
    }
}

// Until the pattern is valid, the replacement is skipped and the line under the lists says why.
void TestTagWindow::invalidPatternInStatusBar()
{
    Program program;
    QVERIFY(tree_->files({"a(b_c.mp3"}));
    program.main.DropFileTarget1Drop({tree_->path("a(b_c.mp3")});
    QVERIFY(waitForJobs(program.main));
    program.ok([&] {
        program.check(u"regex"_s)->setChecked(true);
        program.edit(u"ersetze"_s)->setText(u"a(b"_s);
        program.edit(u"durch"_s)->setText(u"x"_s);
    });
    QTRY_VERIFY(program.main.outcome().contains(u"no valid regular expression"_s));
    QCOMPARE(program.proposals(), QStringList{u"a(b c.mp3"_s});
}

// Written out in place of QTEST_MAIN because the windows run under the program's own Application
// class. The result of qExec() becomes the exit code, 0 when no check failed.
int main(int argc, char *argv[])
{
    Application app(argc, argv);
    Application::setApplicationName(u"Vellmark"_s);
    TestTagWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tagwindow.moc"
