#pragma once

#include "Cell.h"
#include "Limits.h"
#include "WorkbookError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace workbook {

enum class Format { Xlsx, Ods, Xls };

// A rectangle of cells, rows as sheet row numbers, columns zero-based.
struct CellRange {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
    bool contains(int row, int column) const {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    QString reference() const; // "A1:C3"
    bool operator==(const CellRange&) const = default;
};

// One worksheet as read. Merged ranges are reported as ranges: the value stays in the
// range's first cell and the other cells stay empty.
class Sheet {
public:
    QString name() const { return m_name; }
    // The last sheet row number that holds a cell with a value (0 for an empty sheet).
    int lastRow() const { return int(m_rows.size()); }
    // One past the last column holding a value.
    int columnCount() const { return m_columnCount; }
    // The cell at a sheet row number and zero-based column; empty outside the data.
    Cell cell(int row, int column) const;
    const QList<CellRange>& mergedRanges() const { return m_merged; }
    std::optional<CellRange> mergedRangeAt(int row, int column) const;

private:
    friend class SheetBuilder;
    QString m_name;
    std::vector<std::vector<Cell>> m_rows; // index = row number - 1
    int m_columnCount = 0;
    QList<CellRange> m_merged;
};

// A sheet read as a table: column headings in one row, one record per row below it
// down to the sheet's last row (empty rows included).
class Table {
public:
    explicit Table(const Sheet& sheet, int headingRow = 1);

    const Sheet& sheet() const { return *m_sheet; }
    QStringList headings() const { return m_headings; }
    // The column with this heading (trimmed, case-insensitive), -1 when none.
    int column(const QString& heading) const;
    // The headings of `required` that the table lacks.
    QStringList missingColumns(const QStringList& required) const;
    int recordCount() const;
    // The sheet row number of a record (0-based record index).
    int sheetRow(int record) const { return m_headingRow + 1 + record; }
    // The record's cell under a heading; an empty cell when the heading is missing.
    Cell value(int record, const QString& heading) const;
    Cell value(int record, int column) const;

private:
    const Sheet* m_sheet;
    int m_headingRow;
    QStringList m_headings;
};

// A workbook opened for reading: .xlsx, .ods or .xls, told by content, not by the
// file name's extension. All sheets are read at open; the file is not kept open.
class Workbook {
public:
    // Throws WorkbookError naming the file.
    static Workbook open(const QString& path, const Limits& limits = Limits());

    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;
    ~Workbook();

    QString fileName() const;
    Format format() const;
    QStringList sheetNames() const;
    // Sheet names are compared trimmed and case-insensitively.
    const Sheet* findSheet(const QString& name) const;
    // Throws WorkbookError (NoSuchSheet) when there is no such sheet.
    const Sheet& sheet(const QString& name) const;

    struct Data;

private:
    explicit Workbook(std::unique_ptr<Data> data);
    std::unique_ptr<Data> d;
};

// Sheet names as the layer compares them.
bool sameSheetName(const QString& a, const QString& b);

} // namespace workbook
