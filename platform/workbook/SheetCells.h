#pragma once

#include "Workbook.h"
#include "XlsxWriter.h"

namespace workbook {

// Writes the cells of a sheet as read through a writer's write(), row by row: texts,
// numbers, dates ("dd/mm/yyyy", with the time when there is one), booleans; errors and
// formula results as their values. A merged range keeps its value in its first cell, the
// others stay empty.
template <class Writer> void writeCellsAsRead(const Sheet& sheet, Writer& w) {
    for (int r = 1; r <= sheet.lastRow(); ++r) {
        for (int c = 0; c < sheet.columnCount(); ++c) {
            const Cell cell = sheet.cell(r, c);
            if (cell.isEmpty())
                continue;
            if (const auto m = sheet.mergedRangeAt(r, c);
                m && (m->firstRow != r || m->firstColumn != c))
                continue;
            switch (cell.kind()) {
            case CellKind::Number:
                w.write(r, c, cell.number());
                break;
            case CellKind::Date: {
                const QDateTime dt = cell.dateTime();
                if (dt.time() == QTime(0, 0))
                    w.write(r, c, dt.date());
                else
                    w.write(r, c, dt, CellStyle{QStringLiteral("dd/mm/yyyy hh:mm:ss")});
                break;
            }
            case CellKind::Boolean:
                w.write(r, c, cell.boolean());
                break;
            default:
                w.write(r, c, cell.text());
            }
        }
    }
}

} // namespace workbook
