// tags/: TagLib in helper processes of the program, and the frames they exchange. It includes
// nothing of ours.

#pragma once

#include "tags/tracktags.h"

#include <QByteArray>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <sys/types.h>

// A pool of tag helpers (PROGRAM --read-tags), so a file that crashes or stalls TagLib costs its
// own tags, never the program: a helper that dies or passes its time bound is stopped, the file
// given up (TrackTags::lost), the rest sent to a fresh one. Any thread may ask, several at once.
class TagReaders final
{
    Q_DISABLE_COPY_MOVE(TagReaders)

public:
    struct Bounds
    {
        std::chrono::milliseconds perFile;
        int helpers;
    };
    // Two seconds a file, up to eight helpers.
    static Bounds defaultBounds();

    // program is run by its absolute path, never looked up in PATH, never through a shell.
    explicit TagReaders(QByteArray program);
    TagReaders(QByteArray program, Bounds bounds);
    // Ends the helpers; no request may be under way.
    ~TagReaders();

    // The program file of this process, for the program itself; tests and tools, which are other
    // programs, name the program instead.
    static QByteArray ownProgram();
    int helpers() const { return bounds_.helpers; }

    using PathAt = std::function<QByteArray(size_t index)>;
    using Answer = std::function<void(size_t index, TrackTags &&tags)>;
    // Reads the tags of the count files pathAt gives, and gives answer each file's tags, in
    // order, on this thread, as they come. Returns false soon (within a few hundredths of a
    // second) after stop is set, the files not answered yet left out.
    bool read(size_t count, const PathAt &pathAt, bool withExtras, const Answer &answer,
              const std::atomic<bool> *stop = nullptr);
    TrackTags read(const QByteArray &path, bool withExtras);

private:
    struct Helper;
    enum class Served
    {
        All,
        Lost, // the helper is gone, or was stopped, on the first file not answered
        TimedOut,
        Stopped,
    };

    std::unique_ptr<Helper> acquire(const std::atomic<bool> *stop);
    std::unique_ptr<Helper> start(const std::atomic<bool> *stop);
    Served serve(Helper &helper, size_t &answered, size_t count, const PathAt &pathAt,
                 bool withExtras, const Answer &answer, const std::atomic<bool> *stop);
    void release(std::unique_ptr<Helper> helper);
    void discard(std::unique_ptr<Helper> helper);
    void reapLocked();

    const QByteArray program_;
    const Bounds bounds_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<Helper>> idle_;
    std::vector<pid_t> dying_; // stopped, not yet waited for
    int running_ = 0;          // helpers started and not discarded, idle or serving
    // The program did not start as a helper: it is missing, or not this version of the program.
    std::atomic<bool> wrongProgram_{false};
};
