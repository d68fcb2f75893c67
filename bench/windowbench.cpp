// The program's own figures on the real main window (offscreen), one measurement per run from a
// fresh process started like the program; the modes are in bench/README.md.

#include "benchfixtures.h"
#include "treewalk.h"

#include "app/application.h"
#include "app/windowlinks.h"
#include "check/rowchecker.h"
#include "mainwindow/filepairfilter.h"
#include "mainwindow/filepairlist.h"
#include "mainwindow/vellmarkmainform.h"
#include "rules/namerules.h"
#include "settingswindow/settingsform.h"
#include "startup/locations.h"
#include "startup/memoryreuse.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPairs = 100'000;

// Lets events run until the window's jobs have reported back, as the user waits for a command
// to end.
void waitForJobs(const Tvellmarkmainform &form)
{
    while (form.isWorking())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Runs the main window's Add Folder on a folder as if the user had chosen it in the folder
// chooser, and returns when the command has ended.
void addFolderWithoutChooser(Tvellmarkmainform &form, const QString &folder)
{
    form.setFolderChooser([folder](QWidget *) { return folder; });
    form.AddFolder1Click();
    waitForJobs(form);
}

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Processor time of the whole process, every thread, user and system, in ms.
double processorMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &time) {
        return double(time.tv_sec) * 1000.0 + double(time.tv_usec) / 1000.0;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Lets the views lay out and paint what changed, as the user would see it.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Peak resident set size so far, from /proc/self/status.
long peakResidentKb()
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    long kb = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kb = std::atol(line + 6);
            break;
        }
    }
    std::fclose(status);
    return kb;
}

void notAvailable(const char *name, const char *needs)
{
    std::printf("%s: n/a (needs %s)\n", name, needs);
}

// Each path with its proposal, as the list holds them.
std::vector<FilePair> pairsOf(const std::vector<std::string> &paths, const RenameSettings &settings)
{
    std::vector<FilePair> pairs;
    pairs.reserve(paths.size());
    for (const std::string &native : paths) {
        QByteArray path(native.data(), qsizetype(native.size()));
        QString proposal = proposeName(fileNameText(path), settings);
        pairs.push_back({std::move(path), std::move(proposal)});
    }
    return pairs;
}

// What the list keeps per row: the growth of the peak from the empty list to kPairs pairs, both
// lists painted, the rows made one by one into the list's storage as the workers make them (the
// paths read beforehand, so only the rows count; Add Folder's own peak is peak_mb).
int measureRss(Tvellmarkmainform &form, const char *tree)
{
    TreeWalk walk;
    walk.setMasks(TreeWalk::defaultMasks);
    walk.run(tree);
    std::vector<std::string> paths = walk.takePaths();
    if (paths.size() < size_t(kPairs)) {
        std::fprintf(stderr, "vellmark_bench_window: only %zu matching files under %s\n",
                     paths.size(), tree);
        return 1;
    }
    paths.resize(kPairs);
    const RenameSettings settings = designedSettings();
    settle();

    const long before = peakResidentKb();
    {
        PairStore rows;
        QString name;
        for (const std::string &native : paths) {
            const QByteArrayView path(native.data(), qsizetype(native.size()));
            rows.append(path, proposeForPath(path, settings, name));
        }
        form.filePairs()->appendPairs(std::move(rows));
    }
    settle();
    const long after = peakResidentKb();
    if (before < 0 || after < 0 || form.filePairs()->count() != kPairs)
        return 1;
    std::printf("rss_mb_per_100k_pairs: %.1f\n", double(after - before) / 1024.0);
    return 0;
}

// From the chosen folder to both lists filled and painted and the caption back to "Vellmark".
// The search has ended when the caption leaves "Search Files ..."; what follows, until both
// lists show every row painted, is the join.
int measureAddFolder(Tvellmarkmainform &form, const char *tree)
{
    if (form.renameSettings().extensions != designedSettings().extensions) {
        notAvailable("addfolder_ms", "the settings window's designed masks");
        return 0;
    }
    const QString searching = u"Search Files ..."_s;
    bool searchStarted = false;
    std::optional<Clock::time_point> searchEnded;
    double searchCpu = 0;
    long searchFaults = 0;
    const auto titleWatch =
        QObject::connect(&form, &QWidget::windowTitleChanged, [&](const QString &title) {
            if (title == searching) {
                searchStarted = true;
            } else if (searchStarted && !searchEnded) {
                searchEnded = Clock::now();
                searchCpu = processorMs();
                searchFaults = pageFaults();
            }
        });
    const double cpuBefore = processorMs();
    const long faultsBefore = pageFaults();
    const long peakBefore = peakResidentKb();
    const auto start = Clock::now();
    addFolderWithoutChooser(form, QFile::decodeName(tree));
    settle();
    const auto end = Clock::now();
    const double cpu = processorMs() - cpuBefore;
    const long faults = pageFaults() - faultsBefore;
    const long peakAfter = peakResidentKb();
    QObject::disconnect(titleWatch);
    if (form.windowTitle() != u"Vellmark"_s || !searchEnded) {
        std::fprintf(stderr, "vellmark_bench_window: caption \"%s\" after Add Folder\n",
                     qPrintable(form.windowTitle()));
        return 1;
    }
    const int files = form.filePairs()->count();
    if (form.links()->model()->rowCount() != files || form.rechts()->model()->rowCount() != files) {
        std::fprintf(stderr, "vellmark_bench_window: the lists show %d and %d of %d rows\n",
                     form.links()->model()->rowCount(), form.rechts()->model()->rowCount(), files);
        return 1;
    }
    std::printf("addfolder_ms: %.3f\naddfolder_files: %d\naddfolder_cpu_ms: %.1f\n"
                "addfolder_faults: %ld\nsearch_ms: %.3f\nsearch_cpu_ms: %.1f\n"
                "search_faults: %ld\njoin_ms: %.3f\njoin_cpu_ms: %.1f\njoin_faults: %ld\n"
                "peak_mb: %.1f\npeak_growth_mb: %.1f\n",
                msBetween(start, end), files, cpu, faults, msBetween(start, *searchEnded),
                searchCpu - cpuBefore, searchFaults - faultsBefore, msBetween(*searchEnded, end),
                cpuBefore + cpu - searchCpu, faultsBefore + faults - searchFaults,
                double(peakAfter) / 1024.0, double(peakAfter - peakBefore) / 1024.0);
    return 0;
}

// Add Folder as above with "Name from Tags" checked in the settings window: the tags of every
// file found are read on the search's workers.
int measureAddFolderTags(Tvellmarkmainform &form, Tsettingsform &settings, const char *tree)
{
    auto *tagnames = settings.findChild<QCheckBox *>(u"tagnames"_s);
    if (!tagnames) {
        notAvailable("addfolder_tags_ms", "names from tags");
        return 0;
    }
    tagnames->setChecked(true);
    settings.applySettings();
    const auto start = Clock::now();
    addFolderWithoutChooser(form, QFile::decodeName(tree));
    settle();
    const auto end = Clock::now();
    int named = 0;
    const PairStore &pairs = form.filePairs()->pairs();
    for (qsizetype row = 0; row < pairs.size(); ++row)
        named += !pairs.proposal(row).startsWith("Track ");
    std::printf("addfolder_tags_ms: %.3f\naddfolder_tags_files: %d\naddfolder_tags_named: %d\n",
                msBetween(start, end), form.filePairs()->count(), named);
    return 0;
}

// The first count paths of the tree in walk order, each with its proposal.
std::vector<FilePair> treePairs(const char *tree, size_t count = kPairs)
{
    TreeWalk walk;
    walk.setMasks(TreeWalk::defaultMasks);
    walk.run(tree);
    std::vector<std::string> paths = walk.takePaths();
    if (paths.size() > count)
        paths.resize(count);
    return pairsOf(paths, designedSettings());
}

// The states of count listed pairs, as the window works them out after every change of the
// list: the first round reads the folders and warms the cache, the best of the next three counts.
int measureStates(const char *tree, qsizetype count, const char *figure)
{
    PairStore pairs = treePairs(tree, size_t(count));
    if (pairs.size() < count) {
        std::fprintf(stderr, "vellmark_bench_window: only %lld matching files under %s\n",
                     static_cast<long long>(pairs.size()), tree);
        return 1;
    }
    RowChecker checker;
    qsizetype problems = 0;
    const auto cold = Clock::now();
    checker.check(pairs);
    for (qsizetype row = 0; row < pairs.size(); ++row)
        problems += isProblem(pairs.state(row));
    const double coldMs = msBetween(cold, Clock::now());
    double best = 0;
    double bestCpu = 0;
    for (int round = 0; round < 3; ++round) {
        const double cpuBefore = processorMs();
        const auto start = Clock::now();
        checker.check(pairs);
        const double ms = msBetween(start, Clock::now());
        if (round == 0 || ms < best) {
            best = ms;
            bestCpu = processorMs() - cpuBefore;
        }
    }
    std::printf("%s: %.3f\nstates_cold_ms: %.3f\nstates_cpu_ms: %.1f\nstates_problems: %lld\n",
                figure, best, coldMs, bestCpu, static_cast<long long>(problems));
    return 0;
}

// Lists every file of one folder with its proposal and works out their states, as Add Folder
// would.
std::vector<ListedFile> listForRename(Tvellmarkmainform &form, const char *folder)
{
    const std::vector<ListedFile> files = listFolder(QByteArray(folder), designedSettings());
    std::vector<FilePair> pairs;
    for (const ListedFile &file : files)
        pairs.push_back({file.path, file.proposal});
    form.filePairs()->appendPair(std::move(pairs));
    form.updateStates();
    settle();
    return files;
}

// Undo of a Rename of every file of one folder, from Ctrl+Z until the files have their old
// names and are listed again, painted.
int measureUndo(Tvellmarkmainform &form, const char *folder)
{
    const std::vector<ListedFile> files = listForRename(form, folder);
    if (files.empty()) {
        std::fprintf(stderr, "vellmark_bench_window: no files in %s\n", folder);
        return 1;
    }
    form.Rename1Click();
    waitForJobs(form);
    settle();
    const auto start = Clock::now();
    form.UndoRename1Click();
    waitForJobs(form);
    settle();
    const auto end = Clock::now();
    int restored = 0;
    for (const ListedFile &file : files) {
        if (access(file.path.constData(), F_OK) == 0)
            ++restored;
    }
    std::printf("undo_ms: %.3f\nundo_restored: %d\n", msBetween(start, end), restored);
    if (restored != int(files.size()) || form.filePairs()->count() != int(files.size())) {
        std::fprintf(stderr, "vellmark_bench_window: Undo restored %d of %zu files\n", restored,
                     files.size());
        return 1;
    }
    return 0;
}

// Rename of every file of one folder, listed as Add Folder lists them, to the proposals of the
// designed settings: the same moves vellmark_renameloop makes. A message box that reports the
// outcome ends the measurement when it shows.
int measureRename(Tvellmarkmainform &form, const char *folder)
{
    const std::vector<ListedFile> files = listForRename(form, folder);
    if (files.empty()) {
        std::fprintf(stderr, "vellmark_bench_window: no files in %s\n", folder);
        return 1;
    }

    std::optional<Clock::time_point> reported;
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&reported] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (!reported)
            reported = Clock::now();
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    });
    closer.start();

    const auto start = Clock::now();
    form.Rename1Click();
    waitForJobs(form);
    settle();
    const auto end = reported.value_or(Clock::now());
    closer.stop();

    int renamed = 0;
    for (const ListedFile &file : files) {
        if (access(file.target().constData(), F_OK) == 0 &&
            access(file.path.constData(), F_OK) != 0)
            ++renamed;
    }
    if (renamed == 0 && form.filePairs()->count() == int(files.size())) {
        notAvailable("rename_ms", "Rename");
        return 0;
    }
    std::printf("rename_ms: %.3f\nrename_renamed: %d\n", msBetween(start, end), renamed);
    if (renamed != int(files.size())) {
        std::fprintf(stderr, "vellmark_bench_window: renamed %d of %zu files\n", renamed,
                     files.size());
        return 1;
    }
    return 0;
}

// From Cancel File Search, given a short while into a scan, until the caption leaves "Search
// Files ...", counted from when Cancel was given, as a key press would be (cancel_command_ms: from
// when the command ran); a scan that ends first is run again with Cancel sooner.
int measureCancel(Tvellmarkmainform &form, const char *tree)
{
    const QString searching = u"Search Files ..."_s;
    for (int delayMs = 50;; delayMs /= 2) {
        form.ClearList1Click();
        settle();

        bool cancelled = false;
        Clock::time_point commandRan;
        std::optional<Clock::time_point> scanReturned;
        const auto titleWatch =
            QObject::connect(&form, &QWidget::windowTitleChanged, [&](const QString &title) {
                if (cancelled && !scanReturned && title != searching)
                    scanReturned = Clock::now();
            });
        QTimer cancel;
        cancel.setSingleShot(true);
        cancel.setTimerType(Qt::PreciseTimer);
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            cancelled = true;
            commandRan = Clock::now();
            form.CancelFileSearch1Click();
        });

        const auto start = Clock::now();
        const auto due = start + std::chrono::milliseconds(delayMs);
        cancel.start(delayMs);
        addFolderWithoutChooser(form, QFile::decodeName(tree));
        const auto returned = Clock::now();
        cancel.stop();
        QObject::disconnect(titleWatch);

        if (returned < due && delayMs > 0)
            continue;
        const auto end = scanReturned.value_or(returned);
        std::printf("cancel_ms: %.3f\ncancel_command_ms: %.3f\ncancel_files: %d\n"
                    "cancel_given_after_ms: %d\n",
                    msBetween(due, end), cancelled ? msBetween(commandRan, end) : -1.0,
                    form.filePairs()->count(), delayMs);
        return 0;
    }
}

// The longest time the window goes without running a 10 ms timer, from the folder chooser's
// return until both lists are filled and painted.
int measureUiGap(Tvellmarkmainform &form, const char *tree)
{
    Clock::time_point last;
    double longest = 0;
    const auto tick = [&] {
        const auto now = Clock::now();
        longest = std::max(longest, msBetween(last, now));
        last = now;
    };
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, tick);
    const QString folder = QFile::decodeName(tree);
    form.setFolderChooser([&](QWidget *) {
        last = Clock::now();
        timer.start(10);
        return folder;
    });
    form.AddFolder1Click();
    waitForJobs(form);
    settle();
    tick();
    timer.stop();
    std::printf("ui_gap_ms: %.3f\nuigap_files: %d\n", longest, form.filePairs()->count());
    return 0;
}

// kPairs pairs of the tree listed with their states, both lists laid out and painted; with
// unusableEvery, that many rows apart a proposal is empty.
bool listTreePairs(Tvellmarkmainform &form, const char *tree, int unusableEvery = 0)
{
    std::vector<FilePair> pairs = treePairs(tree);
    if (pairs.size() < size_t(kPairs)) {
        std::fprintf(stderr, "vellmark_bench_window: only %zu matching files under %s\n",
                     pairs.size(), tree);
        return false;
    }
    for (size_t row = 0; unusableEvery > 0 && row < pairs.size(); row += size_t(unusableEvery))
        pairs[row].proposal.clear();
    form.filePairs()->appendPair(std::move(pairs));
    form.updateStates();
    settle();
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// View > Problems Only and back to All Files on kPairs rows, each until painted: the median of
// five rounds after one to warm up. One row in fifty has a proposal that is no name, so the
// problems lie scattered all over the list.
int measureFilter(Tvellmarkmainform &form, const char *tree)
{
    if (!listTreePairs(form, tree, 50))
        return 1;
    auto *problemsOnly = form.findChild<QAction *>(u"ProblemsOnly1"_s);
    auto *allFiles = form.findChild<QAction *>(u"AllFiles1"_s);
    std::vector<double> rounds;
    int shown = 0;
    for (int round = 0; round < 6; ++round) {
        const auto start = Clock::now();
        problemsOnly->trigger();
        settle();
        shown = form.filter()->rowCount();
        allFiles->trigger();
        settle();
        const double ms = msBetween(start, Clock::now());
        if (round > 0)
            rounds.push_back(ms);
    }
    if (form.filter()->rowCount() != kPairs)
        return 1;
    std::printf("filter_ms_per_100k: %.3f\nfilter_problems_shown: %d\n", median(rounds), shown);
    return 0;
}

// Ctrl+A and Delete on kPairs rows, until the empty lists are painted.
int measureDeleteSelected(Tvellmarkmainform &form, const char *tree)
{
    if (!listTreePairs(form, tree))
        return 1;
    QListView *links = form.links();
    links->setFocus();
    const auto start = Clock::now();
    links->selectAll();
    form.findChild<QAction *>(u"RemoveFromList1"_s)->trigger();
    settle();
    const auto end = Clock::now();
    if (form.filePairs()->count() != 0) {
        std::fprintf(stderr, "vellmark_bench_window: %d pairs left after Delete\n",
                     form.filePairs()->count());
        return 1;
    }
    std::printf("delete_selected_ms_per_100k: %.3f\n", msBetween(start, end));
    return 0;
}

// count rows of the tree listed with their states, painted, and the settings window open, its
// search field empty and focused.
QLineEdit *openSettingsOn(Tvellmarkmainform &form, Tsettingsform &settings, const char *tree,
                          size_t count)
{
    std::vector<FilePair> pairs = treePairs(tree, count);
    if (pairs.size() < count) {
        std::fprintf(stderr, "vellmark_bench_window: only %zu matching files under %s\n",
                     pairs.size(), tree);
        return nullptr;
    }
    form.filePairs()->appendPair(std::move(pairs));
    form.updateStates();
    settle();
    form.Settings1Click();
    if (!QTest::qWaitForWindowExposed(&settings))
        return nullptr;
    auto *search = settings.findChild<QWidget *>(u"ersetze"_s)->findChild<QLineEdit *>();
    search->clear();
    search->setFocus();
    waitForJobs(form);
    settle();
    return search;
}

// From a key typed into the search field to every proposal shown with its state, painted; the
// wait after the last key, which lets a word be typed before anything is made, is not counted.
// Keys that remove a letter and give it back take turns; the median of five after one to warm
// up.
int measureLive(Tvellmarkmainform &form, Tsettingsform &settings, const char *tree, size_t count,
                const char *figure)
{
    QLineEdit *search = openSettingsOn(form, settings, tree, count);
    if (!search)
        return 1;
    settings.setPreviewDelay(0);
    const PairStore &rows = form.filePairs()->pairs();
    std::vector<double> rounds;
    for (int round = 0; round < 6; ++round) {
        const bool typing = round % 2 == 0;
        const auto start = Clock::now();
        QTest::keyClick(search, typing ? Qt::Key_A : Qt::Key_Backspace);
        QCoreApplication::processEvents();
        waitForJobs(form);
        settle();
        const double ms = msBetween(start, Clock::now());
        const RenameSettings &rules = form.renameSettings();
        if (rules.ersetze != (typing ? u"a"_s : QString())) {
            std::fprintf(stderr, "vellmark_bench_window: the search text is \"%s\"\n",
                         qPrintable(rules.ersetze));
            return 1;
        }
        // Spot checks: the last row and one in the middle show the proposals of the new rules.
        for (const qsizetype row : {rows.size() / 2, rows.size() - 1}) {
            if (rows.proposalText(row) != proposeName(fileNameText(rows.path(row)), rules)) {
                std::fprintf(stderr, "vellmark_bench_window: row %lld not proposed anew\n",
                             static_cast<long long>(row));
                return 1;
            }
        }
        if (round > 0)
            rounds.push_back(ms);
    }
    std::printf("%s: %.3f\nlive_rows: %lld\n", figure, median(rounds),
                static_cast<long long>(rows.size()));
    return 0;
}

// The longest time the window goes without running a 10 ms timer while a word is typed into the
// search field, a key every 60 ms, with the settings window's own wait after the last key, until
// the list shows the word's proposals.
int measureLiveGap(Tvellmarkmainform &form, Tsettingsform &settings, const char *tree)
{
    QLineEdit *search = openSettingsOn(form, settings, tree, 1'000'000);
    if (!search)
        return 1;
    Clock::time_point last = Clock::now();
    double longest = 0;
    const auto tick = [&] {
        const auto now = Clock::now();
        longest = std::max(longest, msBetween(last, now));
        last = now;
    };
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, tick);
    const QString word = u"the"_s;
    qsizetype typed = 0;
    QTimer keys;
    keys.setTimerType(Qt::PreciseTimer);
    QObject::connect(&keys, &QTimer::timeout, [&] {
        if (typed < word.size())
            QTest::keyClick(search, word[typed++].toLatin1());
        else
            keys.stop();
    });
    last = Clock::now();
    timer.start(10);
    keys.start(60);
    while (typed < word.size() || form.renameSettings().ersetze != word || form.isWorking())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    settle();
    tick();
    timer.stop();
    const PairStore &rows = form.filePairs()->pairs();
    const qsizetype row = rows.size() - 1;
    if (rows.proposalText(row) != proposeName(fileNameText(rows.path(row)), form.renameSettings()))
        return 1;
    std::printf("live_gap_ms_1m: %.3f\nlive_gap_rows: %lld\n", longest,
                static_cast<long long>(rows.size()));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: vellmark_bench_window "
                     "rss|addfolder|addfolder-tags|rename|cancel|uigap|undo|preview|states1m|"
                     "filter|deleteselected|live|live1m|livegap PATH\n");
        return 2;
    }
    const std::string_view mode = argv[1];
    const char *target = argv[2];

    // The same start-up as the program's own main().
    reuseFreedMemory();
    initLocations();
    Application app(argc, argv);
    Application::setApplicationName(u"Vellmark"_s);
    Tvellmarkmainform vellmarkmainform;
    vellmarkmainform.setTagHelper(VELLMARK_PROGRAM);
    Tsettingsform settingsform(&vellmarkmainform);
    connectWindows(vellmarkmainform, settingsform);
    Application::guarded([&] { settingsform.FormCreate(); });
    if (const QByteArray threads = qgetenv("BENCH_SEARCH_THREADS"); !threads.isEmpty())
        vellmarkmainform.setSearchThreads(threads.toInt());
    vellmarkmainform.show();
    if (!QTest::qWaitForWindowExposed(&vellmarkmainform))
        return 1;
    settle();

    if (mode == "rss")
        return measureRss(vellmarkmainform, target);
    if (mode == "addfolder")
        return measureAddFolder(vellmarkmainform, target);
    if (mode == "addfolder-tags")
        return measureAddFolderTags(vellmarkmainform, settingsform, target);
    if (mode == "rename")
        return measureRename(vellmarkmainform, target);
    if (mode == "cancel")
        return measureCancel(vellmarkmainform, target);
    if (mode == "uigap")
        return measureUiGap(vellmarkmainform, target);
    if (mode == "undo")
        return measureUndo(vellmarkmainform, target);
    if (mode == "preview")
        return measureStates(target, kPairs, "preview_ms_per_100k");
    if (mode == "states1m")
        return measureStates(target, 1'000'000, "states_ms_per_1m");
    if (mode == "filter")
        return measureFilter(vellmarkmainform, target);
    if (mode == "deleteselected")
        return measureDeleteSelected(vellmarkmainform, target);
    if (mode == "live")
        return measureLive(vellmarkmainform, settingsform, target, kPairs, "live_ms_per_100k");
    if (mode == "live1m")
        return measureLive(vellmarkmainform, settingsform, target, 1'000'000, "live_ms_1m");
    if (mode == "livegap")
        return measureLiveGap(vellmarkmainform, settingsform, target);
    std::fprintf(stderr, "vellmark_bench_window: unknown mode %s\n", argv[1]);
    return 2;
}
