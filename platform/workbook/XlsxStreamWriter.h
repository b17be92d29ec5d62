#pragma once

#include "Cell.h"
#include "Workbook.h"
#include "XlsxWriter.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace workbook {

// Writes a new .xlsx of large sheets quickly and in little memory: every sheet is written
// top to bottom, each row once, and its XML is compressed into the file as it comes
// (deflate at its fastest level). Column widths, column formats and frozen rows must be
// set before a sheet's first row; the autofilter may follow the rows. Texts are stored
// inline, numbers as the shortest text that reads back the same, exact numbers digit for
// digit. Like XlsxWriter, the file is written to a temporary file beside `path` and
// renamed over it only at a complete close(); a writer destroyed without close() leaves
// nothing behind.
class XlsxStreamWriter {
public:
    explicit XlsxStreamWriter(const QString& path);
    ~XlsxStreamWriter();
    XlsxStreamWriter(const XlsxStreamWriter&) = delete;
    XlsxStreamWriter& operator=(const XlsxStreamWriter&) = delete;

    // Adds a sheet and ends the one before; the calls below go to the sheet added last.
    void addSheet(const QString& name);
    // A sheet laid out as a table: column widths and number formats (by column), the first
    // row frozen and bold headings in it; the rows follow from row 2.
    void addHeadedSheet(const QString& name, const QStringList& headings,
                        const QList<double>& widths,
                        const QList<std::pair<int, QString>>& formats = {});
    void setColumnWidth(int column, double width);
    // The number format of numbers and dates written to the column without their own.
    void setColumnFormat(int column, const QString& numberFormat);
    // Keeps the first `rows` rows in view when scrolling.
    void freezeRows(int rows);
    // Bold headings in one row, from column 0.
    void writeHeadings(int row, const QStringList& headings);
    // Rows go in ascending order and, within a row, columns too. Throws WorkbookError
    // (InvalidValue) for a cell out of order or a text longer than a cell holds.
    void write(int row, int column, const Value& value, const CellStyle& style = CellStyle());
    void writeRow(int row, const QList<Value>& values, const CellStyle& style = CellStyle());
    // A formula with the result it has now (shown by readers that do not calculate).
    void writeFormula(int row, int column, const QString& formula, double result,
                      const CellStyle& style = CellStyle());
    void writeFormula(int row, int column, const QString& formula, const ExactNumber& result,
                      const CellStyle& style = CellStyle());
    // Writes the values and merged ranges of a sheet as read (an .xls or .ods carried into
    // the new .xlsx): texts, numbers, dates ("dd/mm/yyyy", with the time when there is one),
    // booleans; errors and formula results as their values. The rows go where they stood, so
    // rows written after it go below its last row.
    void writeSheet(const Sheet& sheet);
    void setAutoFilter(const CellRange& range);

    // Throws WorkbookError (CannotWrite) when the file cannot be written.
    void close();

private:
    class Zip;
    struct SheetState {
        QString name;
        QMap<int, double> widths;
        QHash<int, QString> formats;
        int frozenRows = 0;
        bool started = false; // its XML up to <sheetData> is written
        int row = 0;          // the open row, 0 when none
        int column = -1;      // the last column written in the open row
        int lastRow = 0;
        int lastColumn = -1;
        std::optional<CellRange> filter;
        QList<CellRange> merges;
    };

    SheetState& sheet();
    void startRows();
    void closeRow();
    void endSheet();
    // Opens a cell in the buffer (empty: an element with no value, closed at once); the
    // caller appends its value and "</c>".
    void openCell(int row, int column, int style, const char* type, bool empty);
    int styleOf(const QString& numberFormat, bool bold);
    int columnStyle(int column, bool bold);
    void formulaCell(int row, int column, const QString& formula, const std::string& result,
                     const CellStyle& style);
    // The exact number's plain decimal text; InvalidValue naming the cell when it is none.
    std::string exactText(int row, int column, const ExactNumber& number) const;
    void fail(WorkbookError::Reason reason, const QString& what) const;
    QByteArray stylesXml() const;
    QByteArray workbookXml() const;

    QString m_path;
    QString m_tempPath;
    std::unique_ptr<Zip> m_zip;
    QList<SheetState> m_sheets;
    QByteArray m_buffer;                   // XML not yet handed to the compressor
    QStringList m_numberFormats;           // custom formats, id 164 on
    QList<std::pair<int, bool>> m_styles;  // cellXfs after the default: (format id, bold)
    QHash<QString, int> m_styleIndex;      // "bold|format" -> cellXfs index
    QHash<int, int> m_columnStyleCache[2]; // per column, plain and bold
    std::vector<std::string> m_columnNames;
    bool m_closed = false;
};

} // namespace workbook
