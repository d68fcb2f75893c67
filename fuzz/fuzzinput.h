#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Reads a fuzzer's input as a row of fields cut at NUL bytes; a missing field is empty.
class FuzzInput final
{
public:
    FuzzInput(const uint8_t *data, size_t size)
        : rest_(reinterpret_cast<const char *>(data), qsizetype(size))
    {}

    QByteArrayView field()
    {
        const qsizetype end = rest_.indexOf('\0');
        const QByteArrayView taken = end < 0 ? rest_ : rest_.first(end);
        rest_ = end < 0 ? QByteArrayView() : rest_.sliced(end + 1);
        return taken;
    }

    QByteArrayView rest() const { return rest_; }

private:
    QByteArrayView rest_;
};

// A broken promise is a finding: the fuzzer and the corpus replay both stop on it.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);    \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
