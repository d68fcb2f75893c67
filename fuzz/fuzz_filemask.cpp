#include "fuzzinput.h"
#include "scan/filemask.h"

#include <vector>

namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// The plain rule for ASCII, by dynamic programming: "*" any run, "?" one character, letters
// without regard to case, "*.*" every name, the empty mask nothing.
bool reference(QByteArrayView mask, QByteArrayView name)
{
    if (mask.isEmpty())
        return false;
    if (mask == "*.*")
        return true;
    std::vector<char> row(size_t(name.size()) + 1, 0);
    row[0] = 1;
    for (const char m : mask) {
        std::vector<char> next(row.size(), 0);
        if (m == '*')
            next[0] = row[0];
        for (size_t j = 1; j < row.size(); ++j) {
            const char n = name[qsizetype(j - 1)];
            if (m == '*')
                next[j] = next[j - 1] || row[j];
            else
                next[j] = row[j - 1] && (m == '?' || lower(m) == lower(n));
        }
        row.swap(next);
    }
    return row.back() != 0;
}

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

// Masks separated by ";" in the first field, a name in the second. Every name gets an answer
// within the list; ASCII masks and names match exactly as the plain rule says.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QByteArrayView masks = input.field();
    const QByteArrayView name = input.field();
    const QStringList list = QString::fromUtf8(masks).split(u';');
    const FileMaskList matcher(list);
    const qsizetype first = matcher.firstMatch(name);
    FUZZ_CHECK(first >= -1 && first < matcher.count());
    if (!matcher.canMatch())
        FUZZ_CHECK(first == -1);

    // The plain rule is quadratic, so it checks short inputs only.
    if (masks.size() <= 256 && name.size() <= 256 && isAscii(masks) && isAscii(name)) {
        qsizetype expected = -1;
        const QByteArrayList parts = masks.toByteArray().split(';');
        for (qsizetype i = 0; i < parts.size() && expected < 0; ++i) {
            if (reference(parts[i], name))
                expected = i;
        }
        FUZZ_CHECK(first == expected);
    }
    return 0;
}
