/*
 * Reads a sheet file through the separately loaded sheet module. Before that, it sets the heap's
 * trim policy once; if the module cannot be loaded, it returns a refused SheetBook instead.
 */
#include "grid/SheetReader.h"

#include <malloc.h>

#include "grid/SheetModule.h"

void KeepFreedMemoryForLongWork()
{
    // A function-local static, so the lambda runs once per process, on the first call; later calls
    // only read the flag.
    static const bool kept = [] {
        // Raises the trim threshold to 512 MiB and pads each heap extension by 64 MiB.
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
        mallopt(M_TOP_PAD, 64 << 20);
        return true;
    }();
    Q_UNUSED(kept);
}

SheetBook ReadSheetFile(const QString& path, TextEncoding encoding, const SheetReadLimits& limits)
{
    KeepFreedMemoryForLongWork();
    QString why;
    const SheetModuleApi* module = LoadSheetModule(&why);
    if (!module) {
        // The book keeps the asked encoding and carries the load reason in `error`, so Ok() is
        // false and callers show the message like any refused file.
        SheetBook book;
        book.encoding = encoding;
        book.error = QStringLiteral("无法读取表格文件：") + why;
        return book;
    }
    return module->readSheetFile(path, encoding, limits);
}
