#pragma once

#include "Cell.h"
#include "Workbook.h"

#include <QHash>
#include <QString>
#include <QStringList>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace workbook {

// How a written cell looks.
struct CellStyle {
    QString numberFormat; // Excel format code, e.g. "#,##0.00;(#,##0.00)" or "dd/mm/yyyy"
    bool bold = false;
};

// Writes a new .xlsx. Rows are sheet row numbers (1 = first row), columns zero-based.
// The file is written at close() to a temporary file beside `path` and renamed over
// it only when complete; a writer destroyed without close() leaves nothing behind.
// libxlsxwriter takes numbers only as double, so an ExactNumber is refused here
// (InvalidValue): money and volumes go through XlsxStreamWriter or XlsxAppender.
class XlsxWriter {
public:
    // rowsInOrder: every sheet is written row after row, top to bottom (a row once left
    // is final); the writer then streams the rows instead of holding them, which is
    // faster and takes little memory for large sheets.
    explicit XlsxWriter(const QString& path, bool rowsInOrder = false);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    // Adds a sheet; the calls below go to the sheet added last.
    void addSheet(const QString& name);
    void setColumnWidth(int column, double width);
    // The number format of numbers and dates written to the column without their own.
    void setColumnFormat(int column, const QString& numberFormat);
    // Bold headings in one row, from column 0.
    void writeHeadings(int row, const QStringList& headings);
    // Texts are written whole (up to Excel's 32,767 characters per cell); dates without
    // a format show as "dd/mm/yyyy".
    void write(int row, int column, const Value& value, const CellStyle& style = CellStyle());
    void writeRow(int row, const QList<Value>& values, const CellStyle& style = CellStyle());
    // A formula with the result it has now (shown by readers that do not calculate).
    void writeFormula(int row, int column, const QString& formula, double result,
                      const CellStyle& style = CellStyle());
    // Writes the values and merged ranges of a sheet as read (an .xls or .ods carried
    // into a new .xlsx): texts, numbers, dates (as "dd/mm/yyyy", with the time when
    // there is one), booleans; errors and formula results as their values.
    void writeSheet(const Sheet& sheet);
    // Merges a range, showing `text` in it.
    void merge(const CellRange& range, const QString& text, const CellStyle& style = CellStyle());
    // Keeps the first `rows` rows in view when scrolling.
    void freezeRows(int rows);
    void setAutoFilter(const CellRange& range);

    // Throws WorkbookError (CannotWrite) when the file cannot be written.
    void close();

private:
    lxw_format* format(const QString& numberFormat, bool bold);
    lxw_worksheet* current() const;
    void check(int error, int row, int column) const;

    QString m_path;
    QString m_tempPath;
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    QHash<QString, lxw_format*> m_formats;
    QHash<int, QString> m_columnFormats;
    // Per column, the format of a cell written without a style of its own ([0] plain,
    // [1] bold); filled as cells are written, so format() runs once per column.
    QHash<int, lxw_format*> m_columnFormatCache[2];
    QStringList m_sheetNames;
};

} // namespace workbook
