// A deterministic music tree for the benchmarks: the same seed always gives the same names,
// folders and link, into a folder that must not exist yet (usage in bench/README.md).

#include "taggedfiles.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Raise this whenever the generated tree changes, so cached trees are made anew.
constexpr int kVersion = 1;
constexpr std::uint64_t kDefaultSeed = 5;

// Enough matching files for a list of 100,000 pairs; the others come on top.
constexpr std::size_t kMinMatching = 100'000;
// A tree is finished only when both minimums are reached; --times multiplies each of them.
constexpr std::size_t kMinFolders = 10'000;

// splitmix64: fixed arithmetic, so the tree does not depend on the standard library's
// distributions.
class Random
{
public:
    explicit Random(std::uint64_t seed)
        : state_(seed)
    {}

    std::uint64_t next()
    {
        // The state only ever grows by this odd constant, modulo 2^64, so it takes every 64-bit
        // value once before it repeats. The steps below scramble a copy and leave the state alone.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // In [low, high].
    int between(int low, int high) { return low + int(next() % std::uint64_t(high - low + 1)); }
    // True for the remainders 0 to percent - 1, so chance(8) holds for 0 to 7, eight in a hundred.
    // One number is drawn whatever the result.
    bool chance(int percent) { return int(next() % 100) < percent; }

    template<typename T, std::size_t N>
    const T &pick(const std::array<T, N> &from)
    {
        // Every position is about equally likely, so an entry that stands in the array several
        // times is picked that much more often.
        return from[next() % N];
    }

private:
    // All choices draw from this one state. Adding, dropping or moving a single draw therefore
    // changes the names and layout that follow it, and calls for a new kVersion.
    std::uint64_t state_;
};

using namespace std::string_view_literals;

// Mixed scripts on purpose: Latin with accents, German, Cyrillic, CJK.
constexpr std::array kFirst = {
    "Anna"sv,   "Ben"sv,     "Clara"sv,   "David"sv, "Émile"sv, "Frédéric"sv, "Günter"sv,
    "Hannah"sv, "Ingrid"sv,  "Jörg"sv,    "Karl"sv,  "Léa"sv,   "Marta"sv,    "Nils"sv,
    "Olga"sv,   "Pavel"sv,   "Quentin"sv, "Renée"sv, "Søren"sv, "Tomás"sv,    "Ulrike"sv,
    "Viktor"sv, "Wanda"sv,   "Xavier"sv,  "Yusuf"sv, "Zoë"sv,   "Алексей"sv,  "Мария"sv,
    "Игорь"sv,  "Наталья"sv, "健一"sv,    "美咲"sv,  "陽子"sv,  "Jean-Luc"sv, "Mary-Ann"sv,
};
constexpr std::array kLast = {
    "Adams"sv,    "Brückner"sv, "Castillo"sv, "Dubois"sv, "Eriksson"sv, "Fischer"sv,
    "Großmann"sv, "Hoffmann"sv, "Ibáñez"sv,   "Jansen"sv, "Kowalski"sv, "Lefèvre"sv,
    "Müller"sv,   "Nowak"sv,    "Olsen"sv,    "Petrov"sv, "Quinn"sv,    "Rossi"sv,
    "Schäfer"sv,  "Straße"sv,   "Tanaka"sv,   "Ulrich"sv, "Vasquez"sv,  "Weiß"sv,
    "Иванов"sv,   "Смирнова"sv, "Кузнецов"sv, "山田"sv,   "佐藤"sv,     "鈴木"sv,
};
constexpr std::array kWords = {
    "Love"sv,     "Night"sv,       "Sun"sv,      "River"sv,  "Dream"sv,  "Fire"sv,      "Rain"sv,
    "Heart"sv,    "Road"sv,        "Light"sv,    "Shadow"sv, "Song"sv,   "Blue"sv,      "Gold"sv,
    "Stone"sv,    "Wind"sv,        "City"sv,     "Ocean"sv,  "Winter"sv, "Summer"sv,    "Café"sv,
    "Über"sv,     "Straße"sv,      "Fräulein"sv, "Señor"sv,  "Déjà"sv,   "Vu"sv,        "Noël"sv,
    "Ночь"sv,     "Звезда"sv,      "Река"sv,     "Любовь"sv, "夜"sv,     "東京"sv,      "桜"sv,
    "Rhapsody"sv, "Nova"sv,        "Java"sv,     "Havana"sv, "Lava"sv,   "Salvation"sv, "Valley"sv,
    "don't"sv,    "Rock'n'Roll"sv, "Up-Beat"sv,  "Re-Mix"sv, "2nd"sv,    "7th"sv,       "Part"sv,
};
// Names that are not valid UTF-8: Latin-1 bytes, as old rippers wrote them.
constexpr std::array kLatin1 = {
    "Caf\xe9"sv, "M\xfcller"sv, "Stra\xdf\x65"sv, "Ni\xf1o"sv, "Gar\xe7on"sv, "\xc9t\xe9"sv,
};
constexpr std::array kBandPrefix = {"The"sv, "Los"sv, "Die"sv, "Les"sv, "DJ"sv, "MC"sv};
constexpr std::array kBandSuffix = {"Band"sv,       "Orchestra"sv,  "Trio"sv,    "Quartet"sv,
                                    "Experience"sv, "Collective"sv, "Project"sv, "Ensemble"sv};
// The repeats are weights: of ten entries five are mp3, two flac, and ogg, wma and aac have one
// each.
constexpr std::array kExtensions = {"mp3"sv,  "mp3"sv,  "mp3"sv, "mp3"sv, "mp3"sv,
                                    "flac"sv, "flac"sv, "ogg"sv, "wma"sv, "aac"sv};
// The last three contain ".mp3" without ending in it, so a scan that looks for the text anywhere
// in the name would collect them wrongly.
constexpr std::array kOtherFiles = {
    "cover.jpg"sv,  "folder.jpg"sv,  "Back.JPG"sv,      "info.txt"sv,      "playlist.m3u"sv,
    "album.nfo"sv,  "rip.log"sv,     "album.cue"sv,     "Thumbs.db"sv,     "desktop.ini"sv,
    "lyrics.txt"sv, "booklet.pdf"sv, "notes.mp3.txt"sv, "take.mp3.part"sv, "demo.mp33"sv,
};

// Running totals, raised only after the entry really exists. writeTree also reads them to decide
// when to stop, so they steer the tree as well as the final report. The root folder is not
// counted.
struct Stats
{
    std::size_t files = 0;
    std::size_t matching = 0;
    std::size_t folders = 0;
    std::size_t links = 0;
};

// The reason printed comes from errno, so a call belongs directly after the system call that
// failed. The program ends with status 1 and whatever was written up to then stays on disk.
[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "vellmark_gentree: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

// Creates entries relative to an open folder descriptor, so only the last name has to be resolved
// and no long paths are built. It keeps a reference to the totals, which must outlive it.
class Writer final
{
public:
    explicit Writer(Stats &stats)
        : stats_(stats)
    {}

    // Returns an open descriptor that the caller must close. An existing name makes mkdirat fail
    // and ends the run, so callers have to pass names that are new in the parent.
    int makeFolder(int parent, const std::string &name)
    {
        if (mkdirat(parent, name.c_str(), 0755) != 0)
            fail("mkdir " + name);
        const int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            fail("open " + name);
        ++stats_.folders;
        return fd;
    }

    void makeFile(int folder, const std::string &name, bool matching)
    {
        // O_EXCL turns a repeated name into an error. Without it the existing file would be opened
        // again and counted twice.
        const int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            fail("create " + name);
        close(fd);
        ++stats_.files;
        if (matching)
            ++stats_.matching;
    }

    void makeLink(int folder, const std::string &name, const std::string &target)
    {
        // The target is stored as plain text and not checked here; when the link is followed, a
        // relative target starts from the folder that holds the link.
        if (symlinkat(target.c_str(), folder, name.c_str()) != 0)
            fail("symlink " + name);
        ++stats_.links;
    }

private:
    Stats &stats_;
};

// Changes a to z only, by the distance of 32 between the ASCII cases. Digits such as the 3 in mp3
// stay as they are.
char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 32) : c;
}

// Varies the case of a picked extension, so that matching has to ignore case. Of a hundred style
// values 75 keep it lower, 15 make it all upper, 7 raise the first letter and 3 raise everything
// but the first.
std::string extension(Random &random)
{
    std::string ext(random.pick(kExtensions));
    const int style = random.between(0, 99);
    if (style < 75)
        return ext;
    if (style < 90) { // .MP3
        for (char &c : ext)
            c = asciiUpper(c);
    } else if (style < 97) { // .Flac
        ext[0] = asciiUpper(ext[0]);
    } else { // .mP3, .flaC
        for (std::size_t i = 1; i < ext.size(); ++i)
            ext[i] = asciiUpper(ext[i]);
    }
    return ext;
}

// Joins the words with single spaces and none at the ends. The same word may come up twice, and a
// count of 0 gives an empty string.
std::string words(Random &random, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ' ';
        text += random.pick(kWords);
    }
    return text;
}

// Picks one of four shapes with about equal odds: "Anna Adams", "The Blue River", "Night Trio" or
// "Fischer & Rossi". Names can repeat, so a caller that makes folders of them has to tell them
// apart itself.
std::string artistName(Random &random)
{
    switch (random.between(0, 3)) {
    case 0:
        return std::string(random.pick(kFirst)) + ' ' + std::string(random.pick(kLast));
    case 1:
        return std::string(random.pick(kBandPrefix)) + ' ' + words(random, random.between(1, 2));
    case 2:
        return words(random, 1) + ' ' + std::string(random.pick(kBandSuffix));
    default:
        return std::string(random.pick(kLast)) + " & " + std::string(random.pick(kLast));
    }
}

std::string twoDigits(int n)
{
    // Sixteen bytes hold any 32-bit int with its sign and end mark. The width is a minimum: 7
    // becomes "07", while 100 stays "100".
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

// The styles rippers and shops use, underscores and dashes included, so every rule has work.
std::string trackName(Random &random, const std::string &artist, int number)
{
    // About one title in 500 starts with Latin-1 bytes, which makes the whole file name invalid
    // UTF-8; the others have one to four words.
    std::string title = random.next() % 500 == 0
                            ? std::string(random.pick(kLatin1)) + ' ' + words(random, 1)
                            : words(random, random.between(1, 4));
    if (random.chance(8))
        title += " feat. " + std::string(random.pick(kFirst));
    const std::string nn = twoDigits(number);
    std::string name;
    switch (random.between(0, 5)) {
    case 0:
        name = nn + " - " + title;
        break;
    // Track 3 by "Anna Adams" called "Blue Sun" becomes "03_Anna_Adams_-_Blue_Sun". The loop runs
    // over the finished name, so spaces inside the artist and a "feat." part are replaced too.
    case 1: {
        name = nn + '_' + artist + "_-_" + title;
        for (char &c : name) {
            if (c == ' ')
                c = '_';
        }
        break;
    }
    case 2:
        name = artist + " - " + nn + " - " + title;
        break;
    case 3:
        name = nn + ". " + title;
        break;
    case 4:
        name = "Track " + nn + " - " + title + " [" + std::string(random.pick(kWords)) + ']';
        break;
    default:
        name = nn + " " + artist + " -- " + title + " (Live @ " + std::string(random.pick(kWords)) +
               ")";
        break;
    }
    // The extension goes on last, after the switch, so no style can alter it.
    return name + '.' + extension(random);
}

// The last shape carries no year, and word choices repeat, so two albums of one artist can get the
// same name; writeTree passes the result through unique for that reason.
std::string albumName(Random &random, int year)
{
    const std::string title = words(random, random.between(1, 3));
    switch (random.between(0, 3)) {
    case 0:
        return std::to_string(year) + " - " + title;
    case 1:
        return std::string("[").append(std::to_string(year)).append("] ").append(title);
    // "Blue Sun" from 1999 becomes "Blue_Sun_(1999)".
    case 2: {
        std::string name = title + "_(" + std::to_string(year) + ')';
        for (char &c : name) {
            if (c == ' ')
                c = '_';
        }
        return name;
    }
    default:
        return title;
    }
}

// A name that is new among its siblings; collisions get a counter.
std::string unique(std::set<std::string> &taken, std::string name)
{
    // insert both tests and records the name, so a name returned here is already taken for the
    // next call.
    if (taken.insert(name).second)
        return name;
    // A second "Love" becomes "Love (2)" and a third "Love (3)". Candidates are recorded as well,
    // so a later name that happens to read "Love (2)" is also recognised as a collision.
    for (int i = 2;; ++i) {
        std::string candidate = name + " (" + std::to_string(i) + ')';
        if (taken.insert(candidate).second)
            return candidate;
    }
}

// Numbers run from first to first + count - 1. Each name contains its number, which keeps the
// tracks of one call apart, as makeFile demands.
void writeTracks(Writer &writer, Random &random, int folder, const std::string &artist, int first,
                 int count)
{
    for (int n = first; n < first + count; ++n)
        writer.makeFile(folder, trackName(random, artist, n), true);
}

void writeOthers(Writer &writer, Random &random, int folder)
{
    // Distinct entries of the pool, so no name repeats in one folder.
    const int count = random.between(0, 3);
    std::set<std::size_t> chosen;
    // Drawing an index again leaves the set unchanged, so the loop goes on until enough different
    // ones are found. At most 3 of 15 are wanted, so few extra draws are needed.
    while (int(chosen.size()) < count)
        chosen.insert(std::size_t(random.next() % kOtherFiles.size()));
    for (const std::size_t i : chosen)
        writer.makeFile(folder, std::string(kOtherFiles[i]), false);
}

// Fills one album folder, either directly or split over two discs. artistFd stays open for the
// caller. loopPlaced is shared by all albums of the tree, so what one album sets holds for those
// after it.
void writeAlbum(Writer &writer, Random &random, int artistFd, const std::string &folderName,
                const std::string &artist, bool &loopPlaced)
{
    const int album = writer.makeFolder(artistFd, folderName);
    const int tracks = random.between(6, 12);
    if (random.chance(4)) {
        // Two discs, one level deeper.
        const int half = tracks / 2;
        const int cd1 = writer.makeFolder(album, "CD1");
        writeTracks(writer, random, cd1, artist, 1, half);
        close(cd1);
        const int cd2 = writer.makeFolder(album, "CD2");
        // Numbering continues from the first disc, and this disc takes the odd track: with 9
        // tracks half is 4, so CD1 holds 1 to 4 and CD2 holds 5 to 9.
        writeTracks(writer, random, cd2, artist, half + 1, tracks - half);
        if (!loopPlaced) {
            // From artist/album/CD2 back to the tree's root: a walk that follows links must
            // notice that it has been there.
            writer.makeLink(cd2, "back to root", "../../..");
            // One link is enough for the whole tree; the first album with two discs gets it.
            loopPlaced = true;
        }
        close(cd2);
    } else {
        writeTracks(writer, random, album, artist, 1, tracks);
    }
    // These go beside the tracks or, in a two-disc album, beside the CD folders.
    writeOthers(writer, random, album);
    // The name starts with a dot but ends in .mp3, so it counts as matching.
    if (random.chance(3)) // macOS leaves these behind
        writer.makeFile(album, "._01 - " + words(random, 2) + ".mp3", true);
    if (random.chance(1)) {
        // A folder whose name matches a mask: searched, never collected.
        const int fake = writer.makeFolder(album, "bonus.mp3");
        // The folder itself is not counted as matching, but its two tracks, 90 and 91, are.
        writeTracks(writer, random, fake, artist, 90, 2);
        close(fake);
    }
    close(album);
}

// Builds artists one after another until the totals are large enough. mkdir refuses an existing
// root before anything is written, and the random sequence starts from the seed alone.
void writeTree(const std::string &root, std::uint64_t seed, std::size_t times, Stats &stats)
{
    if (mkdir(root.c_str(), 0755) != 0)
        fail("mkdir " + root);
    const int rootFd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0)
        fail("open " + root);

    Writer writer(stats);
    Random random(seed);
    std::set<std::string> artists;
    bool loopPlaced = false;
    // The totals are checked only between artists, so the last one is always completed and the
    // tree ends somewhat above the minimum. With times at 10 it takes 1,000,000 matching files and
    // 100,000 folders.
    for (int a = 0; stats.matching < kMinMatching * times || stats.folders < kMinFolders * times;
         ++a) {
        std::string artist = artistName(random);
        // Only the folder name is changed below; the track names keep the plain artist.
        std::string folderName = artist;
        // Artists 13, 110, 207 and so on get a folder name that is not valid UTF-8. Going by
        // position rather than by chance makes sure such folders occur.
        if (a % 97 == 13)
            folderName = std::string(random.pick(kLatin1)) + ' ' + std::string(random.pick(kLast));
        // This can come on top of the change above: 207 is the first number that meets both
        // conditions and gives a hidden Latin-1 folder.
        if (a % 50 == 7)
            folderName = '.' + folderName; // a hidden artist folder
        // Has to come after both changes, because the final name is the one that must be new in
        // the root.
        folderName = unique(artists, folderName);
        const int artistFd = writer.makeFolder(rootFd, folderName);

        // Starts empty for each artist, as album names only have to differ inside one artist
        // folder.
        std::set<std::string> albums;
        const int albumCount = random.between(5, 15);
        for (int b = 0; b < albumCount; ++b) {
            const std::string name = unique(albums, albumName(random, random.between(1960, 2024)));
            writeAlbum(writer, random, artistFd, name, artist, loopPlaced);
        }
        if (a % 40 == 21) {
            // A hidden folder among ordinary ones, with a hidden track and a hidden other file.
            const int hidden = writer.makeFolder(artistFd, ".unreleased");
            writeTracks(writer, random, hidden, artist, 1, random.between(3, 6));
            // The capital extension still matches, since case is ignored, so this file counts;
            // ".directory" does not.
            writer.makeFile(hidden, ".hidden track.MP3", true);
            writer.makeFile(hidden, ".directory", false);
            close(hidden);
        }
        if (a % 10 == 3)
            writer.makeFile(artistFd, "artist.jpg", false);
        // Closing every artist before the next keeps the number of open descriptors small however
        // large the tree grows.
        close(artistFd);
    }
    close(rootFd);
}

// COUNT tracks side by side. Every name holds an underscore and a number of its own, so each
// proposal under the designed settings differs from its name and from every other proposal.
void writeFlat(const std::string &root, std::uint64_t seed, int count, Stats &stats)
{
    if (mkdir(root.c_str(), 0755) != 0)
        fail("mkdir " + root);
    const int rootFd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0)
        fail("open " + root);
    Writer writer(stats);
    Random random(seed);
    char number[16];
    for (int i = 1; i <= count; ++i) {
        // Five digits keep names in numeric order when sorted as text, up to 99999. Larger numbers
        // only get wider and stay distinct.
        std::snprintf(number, sizeof number, "%05d", i);
        std::string name = std::string(number) + '_' + artistName(random) + "_-_" +
                           (random.next() % 500 == 0 ? std::string(random.pick(kLatin1))
                                                     : words(random, random.between(1, 3)));
        // File 1 by "Anna Adams" with the words "Love Night" ends up as
        // "00001_Anna_Adams_-_Love_Night" before its extension.
        for (char &c : name) {
            if (c == ' ')
                c = '_';
        }
        writer.makeFile(rootFd, name + '.' + extension(random), true);
    }
    close(rootFd);
}

// Albums of tagged files as rippers leave them: "Track 01.mp3" and the like, the names in the
// tags only. Three of five files MP3 (ID3v2.4, some ID3v2.3), one FLAC, one Ogg Vorbis.
void writeTagged(const std::string &root, std::uint64_t seed, int count, Stats &stats)
{
    if (mkdir(root.c_str(), 0755) != 0)
        fail("mkdir " + root);
    // Writer is not used here because writeTaggedFile takes a full path, so this function has to
    // keep the totals itself.
    Random random(seed);
    int written = 0;
    // written counts across all artists and is tested in all three loops, so exactly count files
    // are made and the last album may be cut short. A folder is only begun while files are still
    // due, so none stays empty.
    for (int a = 0; written < count; ++a) {
        const std::string artist = artistName(random);
        const std::string artistFolder = root + "/artist " + std::to_string(a + 1);
        if (mkdir(artistFolder.c_str(), 0755) != 0)
            fail("mkdir " + artistFolder);
        ++stats.folders;
        const int albums = random.between(1, 4);
        for (int b = 0; b < albums && written < count; ++b) {
            const std::string album = words(random, random.between(1, 3));
            const std::string folder = artistFolder + "/album " + std::to_string(b + 1);
            if (mkdir(folder.c_str(), 0755) != 0)
                fail("mkdir " + folder);
            ++stats.folders;
            const int year = random.between(1960, 2024);
            const int tracks = random.between(8, 14);
            for (int t = 1; t <= tracks && written < count; ++t, ++written) {
                TagValues values;
                values.artist = artist;
                values.album = album;
                values.title = words(random, random.between(1, 4));
                // Gives "3/12" for the third of twelve. The total is the planned one, even where
                // the count ends the album early.
                values.track = std::to_string(t) + '/' + std::to_string(tracks);
                values.date = std::to_string(year);
                values.genre = std::string(random.pick(kWords));
                const int kind = random.between(0, 9);
                const TaggedFormat format = kind < 5   ? TaggedFormat::Mp3
                                            : kind < 6 ? TaggedFormat::Mp3Id3v23
                                            : kind < 8 ? TaggedFormat::Flac
                                                       : TaggedFormat::OggVorbis;
                // The limits have to agree with those for format above. Values 0 to 5 cover both
                // MP3 kinds, which share one extension.
                const char *extension = kind < 6 ? ".mp3" : kind < 8 ? ".flac" : ".ogg";
                const std::string path = folder + "/Track " + twoDigits(t) + extension;
                if (!writeTaggedFile(path, format, values))
                    fail("write " + path);
                ++stats.files;
                ++stats.matching;
            }
        }
    }
}

// Status 2 tells a wrong command line from a failed write, which exits with 1.
[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: vellmark_gentree --version\n"
                         "       vellmark_gentree [--seed N] [--times K] TREE\n"
                         "       vellmark_gentree [--seed N] --flat COUNT DIR\n"
                         "       vellmark_gentree [--seed N] --tagged COUNT DIR\n");
    std::exit(2);
}

} // namespace

// Reads the options, then runs one of the three generators. Counts of -1 mean that the option was
// not given; values of zero or less are refused while reading, so a positive count later selects
// the mode.
int main(int argc, char *argv[])
{
    std::uint64_t seed = kDefaultSeed;
    int flatCount = -1;
    int taggedCount = -1;
    int times = 1;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Answers at once, so no output folder is needed and nothing is written.
        if (arg == "--version") {
            std::printf("%d\n", kVersion);
            return 0;
        }
        // An option that stands last, without its value, fails this test and falls through to
        // usage, because a leading dash also keeps it from being taken as the folder.
        if (arg == "--seed" && i + 1 < argc) {
            // Text that holds no number gives 0, which works as a seed like any other.
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--flat" && i + 1 < argc) {
            // atoi returns 0 for text without a number, so the check below refuses that too.
            flatCount = std::atoi(argv[++i]);
            if (flatCount <= 0)
                usage();
        } else if (arg == "--times" && i + 1 < argc) {
            times = std::atoi(argv[++i]);
            if (times <= 0)
                usage();
        } else if (arg == "--tagged" && i + 1 < argc) {
            taggedCount = std::atoi(argv[++i]);
            if (taggedCount <= 0)
                usage();
        } else if (out.empty() && !arg.starts_with('-')) {
            // Only the first plain argument lands here; a second one finds out filled and ends in
            // usage.
            out = arg;
        } else {
            usage();
        }
    }
    if (out.empty())
        usage();

    Stats stats;
    // Flat is tested first and wins if both counts were given. --times has no effect on either of
    // these modes.
    if (flatCount > 0) {
        writeFlat(out, seed, flatCount, stats);
        return 0;
    }
    if (taggedCount > 0) {
        writeTagged(out, seed, taggedCount, stats);
        std::printf("tagged tree: %zu files in %zu folders\n", stats.files, stats.folders);
        return 0;
    }
    writeTree(out, seed, std::size_t(times), stats);
    // The division is sound because writeTree does not return before at least 100,000 files exist.
    std::printf("tree: %zu files (%zu matching, %.1f%%) in %zu folders, %zu link(s)\n", stats.files,
                stats.matching, 100.0 * double(stats.matching) / double(stats.files), stats.folders,
                stats.links);
    return 0;
}
