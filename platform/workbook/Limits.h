#pragma once

#include <QtGlobal>

namespace workbook {

// Bounds that keep a hostile or broken file from exhausting memory or time.
// A file over one of them is refused with WorkbookError::Reason::TooLarge.
struct Limits {
    qint64 maxFileBytes = 64ll * 1024 * 1024;   // size of the file on disk
    qint64 maxPartBytes = 256ll * 1024 * 1024;  // uncompressed size of one zip part
    qint64 maxTotalBytes = 512ll * 1024 * 1024; // uncompressed size of all parts read
    int maxSheets = 256;
    int maxRowsPerSheet = 1'048'576; // sheet row numbers above this are refused
    int maxColumns = 16'384;         // columns A..XFD
    qint64 maxCells = 5'000'000;     // cells holding a value, whole workbook
};

} // namespace workbook
