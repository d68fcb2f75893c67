#include "tags/tagreaders.h"

#include "tags/tagprotocol.h"

#include <algorithm>
#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How often a wait looks at its stop flag.
constexpr milliseconds kSlice{20};
// For a helper to say hello: the program's libraries load first, on a busy machine too.
constexpr milliseconds kStartBound{10'000};
// Requests a helper holds ahead of the one it reads, so it never waits for the next.
constexpr size_t kAhead = 32;

bool stopped(const std::atomic<bool> *stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

TrackTags lostTags(TrackTags::Lost why)
{
    TrackTags tags;
    tags.lost = why;
    return tags;
}

// Kills a helper and waits a moment for it, which a helper not stuck in the kernel never
// outlasts; false when it is still to be waited for.
bool killed(pid_t pid)
{
    ::kill(pid, SIGKILL);
    for (int round = 0; round < 20; ++round) {
        const pid_t reaped = ::waitpid(pid, nullptr, WNOHANG);
        if (reaped == pid || (reaped < 0 && errno != EINTR))
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
}

// A descriptor above the three standard ones, so placing it there in the helper cannot clash.
int aboveStandard(int fd)
{
    if (fd > STDERR_FILENO)
        return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

} // namespace

struct TagReaders::Helper
{
    pid_t pid = -1;
    int socket = -1;
    TagProtocol::FrameBuffer received;
    QByteArray outbox; // requests the socket did not take yet

    enum Wait
    {
        Frame,
        Ended, // closed, failed, or sent what is no frame
        TimedOut,
        Stopped,
    };

    // Sends what it can of the outbox without waiting.
    bool flush()
    {
        while (!outbox.isEmpty()) {
            const ssize_t sent = ::send(socket, outbox.constData(), size_t(outbox.size()),
                                        MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return true;
            if (sent <= 0)
                return false;
            outbox.remove(0, sent);
        }
        return true;
    }

    // The next frame, valid until the next wait; the outbox goes out meanwhile.
    Wait next(QByteArrayView &frame, Clock::time_point deadline, const std::atomic<bool> *stop)
    {
        for (;;) {
            switch (received.take(frame)) {
            case TagProtocol::FrameBuffer::Frame:
                return Frame;
            case TagProtocol::FrameBuffer::Bad:
                return Ended;
            case TagProtocol::FrameBuffer::Incomplete:
                break;
            }
            if (stopped(stop))
                return Stopped;
            if (!flush())
                return Ended;
            const Clock::time_point now = Clock::now();
            if (now >= deadline)
                return TimedOut;
            const milliseconds wait =
                std::min(kSlice, std::chrono::ceil<milliseconds>(deadline - now));
            pollfd fd{socket, short(POLLIN | (outbox.isEmpty() ? 0 : POLLOUT)), 0};
            const int ready = ::poll(&fd, 1, int(wait.count()));
            if (ready < 0 && errno != EINTR)
                return Ended;
            if (ready <= 0 || !(fd.revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char bytes[16 * 1024];
            const ssize_t got = ::recv(socket, bytes, sizeof bytes, MSG_DONTWAIT);
            if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            if (got <= 0)
                return Ended;
            received.append(bytes, got);
        }
    }
};

TagReaders::TagReaders(QByteArray program)
    : TagReaders(std::move(program), defaultBounds())
{}

TagReaders::TagReaders(QByteArray program, Bounds bounds)
    : program_(std::move(program))
    , bounds_{bounds.perFile, std::max(bounds.helpers, 1)}
{
    if (!program_.startsWith('/') || program_.contains('\0'))
        wrongProgram_ = true;
}

TagReaders::~TagReaders()
{
    const std::lock_guard lock(mutex_);
    for (const std::unique_ptr<Helper> &helper : idle_) {
        ::close(helper->socket); // the helper ends at the end of its input
        dying_.push_back(helper->pid);
    }
    idle_.clear();
    // Idle helpers end at once; a stopped one in the middle of a read may take a moment.
    for (int round = 0; round < 50 && !dying_.empty(); ++round) {
        reapLocked();
        if (!dying_.empty())
            std::this_thread::sleep_for(milliseconds(2));
    }
    for (const pid_t pid : dying_)
        ::kill(pid, SIGKILL);
    reapLocked();
}

QByteArray TagReaders::ownProgram()
{
    // Not resolved: the helpers are this very program even when an update has replaced its file.
    return QByteArrayLiteral("/proc/self/exe");
}

TagReaders::Bounds TagReaders::defaultBounds()
{
    return {milliseconds(2000), std::clamp(int(std::thread::hardware_concurrency()), 2, 8)};
}

TrackTags TagReaders::read(const QByteArray &path, bool withExtras)
{
    TrackTags tags;
    read(
        1, [&path](size_t) { return path; }, withExtras,
        [&tags](size_t, TrackTags &&read) { tags = std::move(read); });
    return tags;
}

bool TagReaders::read(size_t count, const PathAt &pathAt, bool withExtras, const Answer &answer,
                      const std::atomic<bool> *stop)
{
    size_t answered = 0;
    while (answered < count) {
        if (stopped(stop))
            return false;
        std::unique_ptr<Helper> helper = acquire(stop);
        if (!helper) {
            if (stopped(stop))
                return false;
            for (; answered < count; ++answered)
                answer(answered, lostTags(TrackTags::Lost::NoHelper));
            return true;
        }
        Served served = Served::Stopped;
        try {
            served = serve(*helper, answered, count, pathAt, withExtras, answer, stop);
        } catch (...) {
            // From answer: the helper still holds requests of this one.
            discard(std::move(helper));
            throw;
        }
        switch (served) {
        case Served::All:
            release(std::move(helper));
            return true;
        case Served::Stopped:
            discard(std::move(helper));
            return false;
        case Served::Lost:
            discard(std::move(helper));
            answer(answered++, lostTags(TrackTags::Lost::Crashed));
            break;
        case Served::TimedOut:
            discard(std::move(helper));
            answer(answered++, lostTags(TrackTags::Lost::TimedOut));
            break;
        }
    }
    return true;
}

TagReaders::Served TagReaders::serve(Helper &helper, size_t &answered, size_t count,
                                     const PathAt &pathAt, bool withExtras, const Answer &answer,
                                     const std::atomic<bool> *stop)
{
    size_t sent = answered;
    // When the helper began the first file not answered: at its request, or at the answer
    // before it, whichever came later.
    Clock::time_point began = Clock::now();
    while (answered < count) {
        while (sent < count && sent - answered < kAhead)
            TagProtocol::appendRequest(helper.outbox, pathAt(sent++), withExtras);
        QByteArrayView frame;
        switch (helper.next(frame, began + bounds_.perFile, stop)) {
        case Helper::Frame:
            break;
        case Helper::Ended:
            return Served::Lost;
        case Helper::TimedOut:
            return Served::TimedOut;
        case Helper::Stopped:
            return Served::Stopped;
        }
        std::optional<TrackTags> tags = TagProtocol::parseAnswer(frame);
        if (!tags)
            return Served::Lost;
        began = Clock::now();
        answer(answered++, std::move(*tags));
    }
    return Served::All;
}

std::unique_ptr<TagReaders::Helper> TagReaders::acquire(const std::atomic<bool> *stop)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        reapLocked();
        if (wrongProgram_)
            return nullptr;
        if (!idle_.empty()) {
            std::unique_ptr<Helper> helper = std::move(idle_.back());
            idle_.pop_back();
            // One that ended while idle (the system ran short of memory, say) is not to blame
            // the next file for it.
            pollfd fd{helper->socket, POLLIN, 0};
            if (::poll(&fd, 1, 0) == 0)
                return helper;
            lock.unlock();
            discard(std::move(helper));
            lock.lock();
            continue;
        }
        if (running_ < bounds_.helpers) {
            ++running_;
            lock.unlock();
            std::unique_ptr<Helper> helper = start(stop);
            if (!helper) {
                lock.lock();
                --running_;
                freed_.notify_one();
            }
            return helper;
        }
        if (stopped(stop))
            return nullptr;
        freed_.wait_for(lock, kSlice);
    }
}

std::unique_ptr<TagReaders::Helper> TagReaders::start(const std::atomic<bool> *stop)
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return nullptr;
    pair[0] = aboveStandard(pair[0]);
    pair[1] = aboveStandard(pair[1]);
    if (pair[0] < 0 || pair[1] < 0) {
        for (const int fd : pair) {
            if (fd >= 0)
                ::close(fd);
        }
        return nullptr;
    }

    // The socket is its input and output; nothing else of this process reaches it: no other
    // descriptor (a lock held here would outlive its holder), no signal set or ignored here.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char name[] = "vellmark";
    char option[sizeof TagProtocol::helperOption];
    std::copy(std::begin(TagProtocol::helperOption), std::end(TagProtocol::helperOption), option);
    char *arguments[] = {name, option, nullptr};
    pid_t pid = -1;
    const int failed =
        posix_spawn(&pid, program_.constData(), &actions, &attributes, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pair[1]);
    if (failed != 0) {
        ::close(pair[0]);
        // A program that cannot be run at all will not get better; a lack of memory or of
        // processes may.
        if (failed == ENOENT || failed == EACCES || failed == ENOEXEC || failed == ENOTDIR ||
            failed == ELOOP)
            wrongProgram_ = true;
        return nullptr;
    }

    auto helper = std::make_unique<Helper>();
    helper->pid = pid;
    helper->socket = pair[0];
    QByteArrayView frame;
    const Helper::Wait hello = helper->next(frame, Clock::now() + kStartBound, stop);
    if (hello == Helper::Frame && TagProtocol::isHello(frame))
        return helper;
    // Ended or said something else: another program, or another version of this one. Slow to
    // start may be a busy machine.
    if (hello == Helper::Frame || hello == Helper::Ended)
        wrongProgram_ = true;
    ::close(helper->socket);
    if (!killed(pid)) {
        const std::lock_guard lock(mutex_);
        dying_.push_back(pid);
    }
    return nullptr;
}

void TagReaders::release(std::unique_ptr<Helper> helper)
{
    const std::lock_guard lock(mutex_);
    idle_.push_back(std::move(helper));
    freed_.notify_one();
}

void TagReaders::discard(std::unique_ptr<Helper> helper)
{
    ::close(helper->socket);
    const bool gone = killed(helper->pid);
    const std::lock_guard lock(mutex_);
    if (!gone)
        dying_.push_back(helper->pid);
    --running_;
    freed_.notify_one();
}

void TagReaders::reapLocked()
{
    std::erase_if(dying_, [](pid_t pid) {
        const pid_t reaped = ::waitpid(pid, nullptr, WNOHANG);
        return reaped == pid || (reaped < 0 && errno != EINTR);
    });
}
