/*
 * Writes a new .xlsx through libxlsxwriter. The constructor opens a libxlsxwriter workbook on a
 * hidden temporary path in the target's folder. addSheet makes a sheet current, and every later
 * call writes to it through current(). write() maps each Value alternative onto one libxlsxwriter
 * call and picks a shared lxw_format from format(), with a per-column cache for the common case.
 * check() turns each library error code into a WorkbookError that names the cell. close() produces
 * the file and renames it over the target; the destructor discards the temporary file when close()
 * was never reached.
 */
#include "XlsxWriter.h"

#include "ReaderSupport.h"
#include "SheetCells.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <xlsxwriter.h>

#include <cstdio>

namespace workbook {

namespace {

// Excel's per-cell text limit, compared against QString::size(), which counts UTF-16 code units.
constexpr int kMaxTextLength = 32767;

// For "/data/report.xlsx" this gives "/data/.report.xlsx.<random hex>.tmp". Staying in the same
// directory keeps the rename in close() within one file system.
QString tempPathBeside(const QString& path) {
    const QFileInfo info(path);
    return info.dir().filePath(QStringLiteral(".%1.%2.tmp")
                                   .arg(info.fileName())
                                   .arg(QRandomGenerator::global()->generate(), 0, 16));
}

} // namespace

XlsxWriter::XlsxWriter(const QString& path, bool rowsInOrder)
    : m_path(path), m_tempPath(tempPathBeside(path)) {
    lxw_workbook_options options{};
    // In constant-memory mode libxlsxwriter writes each row out once a later row begins, so only
    // callers that write rows in order may pass true.
    options.constant_memory = rowsInOrder ? LXW_TRUE : LXW_FALSE;
    // encodeName gives the local 8-bit file name that the C library expects.
    m_workbook = workbook_new_opt(QFile::encodeName(m_tempPath).constData(), &options);
    if (!m_workbook)
        throw WorkbookError(
            WorkbookError::Reason::CannotWrite, path,
            QStringLiteral("The workbook \"%1\" cannot be written.").arg(shownFileName(path)));
}

// close() sets m_workbook to null, so it is non-null here only when close() never ran; the partly
// written temporary file is then freed and deleted.
XlsxWriter::~XlsxWriter() {
    if (m_workbook) {
        lxw_workbook_free(m_workbook);
        QFile::remove(m_tempPath);
    }
}

// Every writing call goes through here, so a call made before addSheet throws instead of handing a
// null sheet to libxlsxwriter.
lxw_worksheet* XlsxWriter::current() const {
    if (!m_sheet)
        throw WorkbookError(WorkbookError::Reason::CannotWrite, m_path,
                            QStringLiteral("The workbook \"%1\" has no sheet to write to.")
                                .arg(shownFileName(m_path)));
    return m_sheet;
}

// The name is checked against earlier names first and then against libxlsxwriter's rules. m_sheet
// changes only when the sheet is really added, so after a refused name the previous sheet stays
// current.
void XlsxWriter::addSheet(const QString& name) {
    for (const QString& n : m_sheetNames)
        if (sameSheetName(n, name))
            throw WorkbookError(WorkbookError::Reason::InvalidValue, m_path,
                                QStringLiteral("The workbook \"%1\" already has a sheet \"%2\".")
                                    .arg(shownFileName(m_path), name));
    const QByteArray utf8 = name.toUtf8();
    if (workbook_validate_sheet_name(m_workbook, utf8.constData()) != LXW_NO_ERROR)
        throw WorkbookError(WorkbookError::Reason::InvalidValue, m_path,
                            QStringLiteral("\"%1\" cannot be the name of a sheet.").arg(name));
    m_sheet = workbook_add_worksheet(m_workbook, utf8.constData());
    if (!m_sheet)
        throw WorkbookError(WorkbookError::Reason::CannotWrite, m_path,
                            QStringLiteral("The sheet \"%1\" cannot be added.").arg(name));
    m_sheetNames.append(name);
    // Column formats belong to one sheet and must not carry over; column widths live in the
    // libxlsxwriter sheet itself.
    m_columnFormats.clear();
    m_columnFormatCache[0].clear();
    m_columnFormatCache[1].clear();
}

// A null return means the default format. The cache key is "B|" or "N|" plus the code, so bold
// "dd/mm/yyyy" becomes "B|dd/mm/yyyy". The workbook owns each format, so a format is created only
// once however many cells use it.
lxw_format* XlsxWriter::format(const QString& numberFormat, bool bold) {
    if (numberFormat.isEmpty() && !bold)
        return nullptr;
    const QString key = (bold ? QStringLiteral("B|") : QStringLiteral("N|")) + numberFormat;
    if (lxw_format* f = m_formats.value(key))
        return f;
    lxw_format* f = workbook_add_format(m_workbook);
    if (bold)
        format_set_bold(f);
    if (!numberFormat.isEmpty())
        format_set_num_format(f, numberFormat.toUtf8().constData());
    m_formats.insert(key, f);
    return f;
}

// A text that is too long gets its own message; any other code is reported with libxlsxwriter's
// own description of it.
void XlsxWriter::check(int error, int row, int column) const {
    if (error == LXW_NO_ERROR)
        return;
    const QString where = Cell::reference(row, column);
    if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        throw WorkbookError(
            WorkbookError::Reason::InvalidValue, m_path,
            QStringLiteral("The text for cell %1 of \"%2\" is longer than a cell holds.")
                .arg(where, shownFileName(m_path)));
    throw WorkbookError(
        WorkbookError::Reason::InvalidValue, m_path,
        QStringLiteral("Cell %1 of \"%2\" cannot be written (%3).")
            .arg(where, shownFileName(m_path), QString::fromUtf8(lxw_strerror(lxw_error(error)))));
}

void XlsxWriter::setColumnWidth(int column, double width) {
    // Row 1 is passed only so that an error can name a cell in this column.
    check(worksheet_set_column(current(), lxw_col_t(column), lxw_col_t(column), width, nullptr), 1,
          column);
}

void XlsxWriter::setColumnFormat(int column, const QString& numberFormat) {
    // The cached formats for this column are dropped so that numbers written later pick up the new
    // code; cells already written keep their old format.
    m_columnFormats.insert(column, numberFormat);
    m_columnFormatCache[0].remove(column);
    m_columnFormatCache[1].remove(column);
}

void XlsxWriter::writeHeadings(int row, const QStringList& headings) {
    for (int c = 0; c < headings.size(); ++c)
        write(row, c, headings[c], CellStyle{QString(), true});
}

void XlsxWriter::write(int row, int column, const Value& value, const CellStyle& style) {
    lxw_worksheet* ws = current();
    // Rows are 1-based here and 0-based in libxlsxwriter, hence row - 1 below; a coordinate out of
    // range throws through check().
    if (row < 1 || row > LXW_ROW_MAX || column < 0 || column >= LXW_COL_MAX)
        check(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, row, column);
    const lxw_row_t r = lxw_row_t(row - 1);
    const lxw_col_t c = lxw_col_t(column);
    // The common cases: text, and a number in its column's format.
    if (const auto* text = std::get_if<QString>(&value)) {
        // The length is tested here, before UTF-8 conversion, so the error names the cell; a text
        // takes bold but never a number format.
        if (text->size() > kMaxTextLength)
            check(LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED, row, column);
        check(worksheet_write_string(ws, r, c, text->toUtf8().constData(),
                                     style.bold ? format(QString(), true) : nullptr),
              row, column);
        return;
    }
    // The fast path. With 100,000 numbers in column 3, format() runs once per boldness and every
    // later cell reuses the cached pointer.
    if (const auto* number = std::get_if<double>(&value); number && style.numberFormat.isEmpty()) {
        QHash<int, lxw_format*>& cache = m_columnFormatCache[style.bold ? 1 : 0];
        auto it = cache.find(column);
        if (it == cache.end())
            it = cache.insert(column, format(m_columnFormats.value(column), style.bold));
        check(worksheet_write_number(ws, r, c, *number, it.value()), row, column);
        return;
    }
    if (std::holds_alternative<ExactNumber>(value))
        throw WorkbookError(
            WorkbookError::Reason::InvalidValue, m_path,
            QStringLiteral("Cell %1 of \"%2\": exact numbers are written by XlsxStreamWriter.")
                .arg(Cell::reference(row, column), shownFileName(m_path)));
    // The cell's own format wins; otherwise the column's format applies.
    QString numberFormat = style.numberFormat;
    if (numberFormat.isEmpty())
        numberFormat = m_columnFormats.value(column);
    if (const auto* number = std::get_if<double>(&value)) {
        check(worksheet_write_number(ws, r, c, *number, format(numberFormat, style.bold)), row,
              column);
    } else if (std::holds_alternative<QDate>(value) || std::holds_alternative<QDateTime>(value)) {
        // A QDate becomes midnight of that day. An invalid date or time leaves a blank cell that
        // still carries the format.
        const QDateTime dt = std::holds_alternative<QDate>(value)
                                 ? QDateTime(std::get<QDate>(value), QTime(0, 0))
                                 : std::get<QDateTime>(value);
        if (!dt.isValid()) {
            check(worksheet_write_blank(ws, r, c, format(numberFormat, style.bold)), row, column);
            return;
        }
        // Milliseconds are folded into the seconds, so 12:30:05.250 becomes second 5.25.
        lxw_datetime d{dt.date().year(),   dt.date().month(),
                       dt.date().day(),    dt.time().hour(),
                       dt.time().minute(), dt.time().second() + dt.time().msec() / 1000.0};
        if (numberFormat.isEmpty())
            numberFormat = QStringLiteral("dd/mm/yyyy");
        check(worksheet_write_datetime(ws, r, c, &d, format(numberFormat, style.bold)), row,
              column);
    } else if (const auto* b = std::get_if<bool>(&value)) {
        check(worksheet_write_boolean(ws, r, c, *b ? 1 : 0, format(QString(), style.bold)), row,
              column);
    } else if (style.bold || !numberFormat.isEmpty()) {
        check(worksheet_write_blank(ws, r, c, format(numberFormat, style.bold)), row, column);
    }
}

void XlsxWriter::writeRow(int row, const QList<Value>& values, const CellStyle& style) {
    for (int c = 0; c < values.size(); ++c)
        write(row, c, values[c], style);
}

// The format is chosen as in write(), but without the column cache; `result` is stored as the
// formula's current value.
void XlsxWriter::writeFormula(int row, int column, const QString& formula, double result,
                              const CellStyle& style) {
    QString numberFormat =
        style.numberFormat.isEmpty() ? m_columnFormats.value(column) : style.numberFormat;
    check(worksheet_write_formula_num(current(), lxw_row_t(row - 1), lxw_col_t(column),
                                      formula.toUtf8().constData(),
                                      format(numberFormat, style.bold), result),
          row, column);
}

// Each merged range is written first, showing the text of its top-left cell, and then
// writeCellsAsRead writes the cells back through this writer.
void XlsxWriter::writeSheet(const Sheet& sheet) {
    for (const CellRange& m : sheet.mergedRanges())
        merge(m, sheet.cell(m.firstRow, m.firstColumn).text());
    writeCellsAsRead(sheet, *this);
}

void XlsxWriter::merge(const CellRange& range, const QString& text, const CellStyle& style) {
    // The range's rows are 1-based and inclusive, so both the first and the last row are shifted
    // by one.
    check(worksheet_merge_range(current(), lxw_row_t(range.firstRow - 1),
                                lxw_col_t(range.firstColumn), lxw_row_t(range.lastRow - 1),
                                lxw_col_t(range.lastColumn), text.toUtf8().constData(),
                                format(style.numberFormat, style.bold)),
          range.firstRow, range.firstColumn);
}

void XlsxWriter::freezeRows(int rows) {
    worksheet_freeze_panes(current(), lxw_row_t(rows), 0);
}

void XlsxWriter::setAutoFilter(const CellRange& range) {
    check(worksheet_autofilter(current(), lxw_row_t(range.firstRow - 1),
                               lxw_col_t(range.firstColumn), lxw_row_t(range.lastRow - 1),
                               lxw_col_t(range.lastColumn)),
          range.firstRow, range.firstColumn);
}

// A second call returns at once. A workbook with no sheets gets "Sheet1", so the file always holds
// one.
void XlsxWriter::close() {
    if (!m_workbook)
        return;
    if (m_sheetNames.isEmpty())
        addSheet(QStringLiteral("Sheet1"));
    const lxw_error error = workbook_close(m_workbook); // frees the workbook
    // workbook_close has already freed the workbook, so the pointer is cleared before any throw;
    // the destructor then neither frees it again nor deletes anything.
    m_workbook = nullptr;
    if (error != LXW_NO_ERROR) {
        QFile::remove(m_tempPath);
        throw WorkbookError(
            WorkbookError::Reason::CannotWrite, m_path,
            QStringLiteral("The workbook \"%1\" cannot be written (%2).")
                .arg(shownFileName(m_path), QString::fromUtf8(lxw_strerror(error))));
    }
    // The target is replaced only after a complete write; if the rename fails, the temporary file
    // is removed.
    if (std::rename(QFile::encodeName(m_tempPath).constData(),
                    QFile::encodeName(m_path).constData()) != 0) {
        QFile::remove(m_tempPath);
        throw WorkbookError(
            WorkbookError::Reason::CannotWrite, m_path,
            QStringLiteral("The workbook \"%1\" cannot be replaced.").arg(shownFileName(m_path)));
    }
}

} // namespace workbook
