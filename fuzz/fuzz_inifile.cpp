#include "fuzzinput.h"
#include "settingsfile/inifile.h"

using namespace Qt::StringLiterals;

// Load, write, load again, write again: the second write gives what the first one did, and a
// value written into the copy reads back as written, line breaks turned into blanks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    IniFile ini = IniFile::fromBytes(bytes);
    const QByteArray once = ini.toBytes();
    const QByteArray twice = IniFile::fromBytes(once).toBytes();
    FUZZ_CHECK(once == twice);

    // The tail of the input as a value: blanks at its ends go on reading, nothing else.
    FuzzInput input(data, size);
    input.field();
    QString value = QString::fromUtf8(input.rest());
    ini.writeString(u"fuzz"_s, u"value"_s, value);
    const IniFile again = IniFile::fromBytes(ini.toBytes());
    for (QChar &c : value) {
        if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    qsizetype first = 0;
    qsizetype last = value.size();
    while (first < last && value[first].unicode() <= 32)
        ++first;
    while (last > first && value[last - 1].unicode() <= 32)
        --last;
    FUZZ_CHECK(again.readString(u"fuzz"_s, u"value"_s, {}) == value.sliced(first, last - first));
    return 0;
}
