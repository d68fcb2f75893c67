#include "fuzzinput.h"
#include "scan/urilist.h"

// Whatever a drop brings, every path taken is absolute and holds no NUL.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayList paths = localPathsFromUriList(
        QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    for (const QByteArray &path : paths) {
        FUZZ_CHECK(path.startsWith('/'));
        FUZZ_CHECK(!path.contains('\0'));
    }
    return 0;
}
