#include "tags/taghelper.h"

#include "tags/taglibreader.h"
#include "tags/tagprotocol.h"

#include <cerrno>
#include <cstdio>
#include <fstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Beyond what the helper has mapped at its start: TagLib believes sizes that files claim.
constexpr rlim_t kMoreAddressSpace = rlim_t(512) << 20;
// Ends a helper whose program has gone, should a file stall it; the program's own bound on a
// file is shorter.
constexpr unsigned kOrphanSeconds = 10;

rlim_t addressSpaceInUse()
{
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    statm >> pages;
    return rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
}

void setLimits()
{
    const struct rlimit none
    {
        0, 0
    };
    setrlimit(RLIMIT_CORE, &none);  // a crash on a hostile file is expected, not to be kept
    setrlimit(RLIMIT_FSIZE, &none); // it writes no file
    if (const rlim_t used = addressSpaceInUse(); used > 0) {
        const struct rlimit space
        {
            used + kMoreAddressSpace, used + kMoreAddressSpace
        };
        setrlimit(RLIMIT_AS, &space);
    }
}

bool writeAll(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote =
            ::write(STDOUT_FILENO, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += wrote;
    }
    return true;
}

} // namespace

int runTagHelper()
{
    struct stat input;
    if (fstat(STDIN_FILENO, &input) != 0 || !S_ISSOCK(input.st_mode)) {
        std::fputs("vellmark: --read-tags is the program's own helper mode, started by it\n",
                   stderr);
        return 2;
    }
    setLimits();
    QByteArray out;
    TagProtocol::appendHello(out);
    if (!writeAll(out))
        return 1;
    TagProtocol::FrameBuffer in;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0 ? 0 : 1;
        in.append(buffer, got);
        QByteArrayView frame;
        TagProtocol::FrameBuffer::Take taken;
        while ((taken = in.take(frame)) == TagProtocol::FrameBuffer::Frame) {
            const std::optional<TagProtocol::Request> request = TagProtocol::parseRequest(frame);
            if (!request)
                return 1;
            // A NUL would cut the path short, to another file.
            TrackTags tags;
            if (!request->path.contains('\0')) {
                alarm(kOrphanSeconds);
                tags = readTrackTags(request->path, request->withExtras);
                alarm(0);
            }
            out.truncate(0);
            TagProtocol::appendAnswer(out, tags);
            // Each answer at once: the program learns which file a crash came on.
            if (!writeAll(out))
                return 1;
        }
        if (taken == TagProtocol::FrameBuffer::Bad)
            return 1;
    }
}
