/*
 * Opens a workbook file, chooses its reader from the file's first bytes and the archive's parts,
 * and gives read access to its sheets. Workbook::open checks existence and size, then hands a
 * fresh Data to readOds, readXlsx or readXls. Those readers fill Sheets through SheetBuilder,
 * which checks every row, column, cell and merged range against the Limits and counts cells across
 * the workbook. Table reads a Sheet as a heading row with records below it, and failures are
 * thrown as WorkbookError with a reason.
 */
#include "Workbook.h"

#include "ReaderSupport.h"
#include "ZipArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

namespace workbook {

// Messages show the file name without its folders.
QString shownFileName(const QString& path) {
    return QFileInfo(path).fileName();
}

// Every damaged-file message has one form, such as: The workbook "x.ods" is damaged (number in
// cell C12).
void throwCorrupt(const QString& path, const QString& detail) {
    QString message = QStringLiteral("The workbook \"%1\" is damaged").arg(shownFileName(path));
    if (!detail.isEmpty())
        message += QStringLiteral(" (%1)").arg(detail);
    throw WorkbookError(WorkbookError::Reason::Corrupt, path, message + u'.');
}

// Names match ignoring surrounding spaces and case, so " Detail " finds "DETAIL".
bool sameSheetName(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Rows 1 to 3 of columns 0 to 2 give "A1:C3".
QString CellRange::reference() const {
    return Cell::reference(firstRow, firstColumn) + u':' + Cell::reference(lastRow, lastColumn);
}

// ---- Sheet

Cell Sheet::cell(int row, int column) const {
    // A position outside the stored rows, or past the end of a short row, gives an empty cell that
    // still carries the position asked for, so reference() names it.
    if (row >= 1 && row <= int(m_rows.size()) && column >= 0) {
        const std::vector<Cell>& r = m_rows[size_t(row - 1)];
        if (column < int(r.size())) {
            Cell c = r[size_t(column)];
            c.setPosition(row, column);
            return c;
        }
    }
    Cell c;
    c.setPosition(row, column);
    return c;
}

std::optional<CellRange> Sheet::mergedRangeAt(int row, int column) const {
    // Linear scan in the order ranges were added; the first range holding the cell wins.
    for (const CellRange& r : m_merged)
        if (r.contains(row, column))
            return r;
    return std::nullopt;
}

// ---- SheetBuilder

SheetBuilder::SheetBuilder(Sheet& sheet, const QString& fileName, const Limits& limits,
                           qint64* cellCount)
    : m_sheet(sheet), m_fileName(fileName), m_limits(limits), m_cellCount(cellCount) {}

void SheetBuilder::setName(const QString& name) {
    m_sheet.m_name = name;
}

void SheetBuilder::tooLarge() const {
    throw WorkbookError(WorkbookError::Reason::TooLarge, m_fileName,
                        QStringLiteral("The workbook \"%1\" is too large to read (sheet \"%2\").")
                            .arg(shownFileName(m_fileName), m_sheet.m_name));
}

// A row number below 1 means damage; one over the limit means a file too large to read.
void SheetBuilder::checkRow(int row) const {
    if (row < 1)
        throwCorrupt(m_fileName,
                     QStringLiteral("row number %1 in sheet \"%2\"").arg(row).arg(m_sheet.m_name));
    if (row > m_limits.maxRowsPerSheet)
        tooLarge();
}

void SheetBuilder::checkColumn(int column) const {
    if (column < 0)
        throwCorrupt(m_fileName, QStringLiteral("column in sheet \"%1\"").arg(m_sheet.m_name));
    if (column >= m_limits.maxColumns)
        tooLarge();
}

// The checks come first, so even an empty cell at a bad position throws.
void SheetBuilder::set(int row, int column, Cell cell) {
    checkRow(row);
    checkColumn(column);
    // Empty cells that are not formulas store nothing, so long runs of empty cells take no memory.
    if (cell.isEmpty() && !cell.isFormula())
        return;
    auto& rows = m_sheet.m_rows;
    // Rows are stored at index row - 1 and grow on demand, and a row grows only as far as its
    // highest set column.
    if (int(rows.size()) < row)
        rows.resize(size_t(row));
    std::vector<Cell>& r = rows[size_t(row - 1)];
    if (int(r.size()) <= column)
        r.resize(size_t(column + 1));
    const Cell& old = r[size_t(column)];
    // The shared count rises only when an empty slot is filled, so writing the same position again
    // is not counted twice; going past maxCells throws.
    if ((old.isEmpty() && !old.isFormula()) && ++*m_cellCount > m_limits.maxCells)
        tooLarge();
    cell.setPosition(row, column);
    r[size_t(column)] = std::move(cell);
    // columnCount stays one past the highest column set in any row.
    m_sheet.m_columnCount = std::max(m_sheet.m_columnCount, column + 1);
}

void SheetBuilder::addMerged(const CellRange& range) {
    if (range.firstRow < 1 || range.firstColumn < 0 || range.lastRow < range.firstRow ||
        range.lastColumn < range.firstColumn)
        throwCorrupt(m_fileName,
                     QStringLiteral("merged range in sheet \"%1\"").arg(m_sheet.m_name));
    // Further ranges are refused once more than 100,000 are already stored.
    if (range.lastRow > m_limits.maxRowsPerSheet || range.lastColumn >= m_limits.maxColumns ||
        m_sheet.m_merged.size() > 100'000)
        tooLarge();
    m_sheet.m_merged.append(range);
}

// ---- Table

Table::Table(const Sheet& sheet, int headingRow) : m_sheet(&sheet), m_headingRow(headingRow) {
    for (int c = 0; c < sheet.columnCount(); ++c)
        m_headings.append(sheet.cell(headingRow, c).text().trimmed());
}

// Matches trimmed and case-insensitively; with a repeated heading the leftmost column is used, and
// -1 means none.
int Table::column(const QString& heading) const {
    const QString wanted = heading.trimmed();
    for (int i = 0; i < m_headings.size(); ++i)
        if (m_headings[i].compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList Table::missingColumns(const QStringList& required) const {
    QStringList missing;
    for (const QString& h : required)
        if (column(h) < 0)
            missing.append(h);
    return missing;
}

int Table::recordCount() const {
    // Records are the rows below the heading row up to the last row: heading row 1 and last row 10
    // give 9; a sheet ending above its heading row gives 0.
    return std::max(0, m_sheet->lastRow() - m_headingRow);
}

Cell Table::value(int record, const QString& heading) const {
    const int c = column(heading);
    // An unknown heading gives an empty cell at column -1 instead of failing.
    if (c < 0) {
        Cell empty;
        empty.setPosition(sheetRow(record), -1);
        return empty;
    }
    return value(record, c);
}

Cell Table::value(int record, int column) const {
    return m_sheet->cell(sheetRow(record), column);
}

// ---- Workbook

Workbook::Workbook(std::unique_ptr<Data> data) : d(std::move(data)) {}
// Defaulted here, where ReaderSupport.h makes Data a complete type, as moving into and destroying
// a std::unique_ptr<Data> requires.
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

QString Workbook::fileName() const {
    return d->fileName;
}
Format Workbook::format() const {
    return d->format;
}

QStringList Workbook::sheetNames() const {
    QStringList names;
    for (const auto& s : d->sheets)
        names.append(s->name());
    return names;
}

// Uses sameSheetName; when two names match, the first sheet in file order wins.
const Sheet* Workbook::findSheet(const QString& name) const {
    for (const auto& s : d->sheets)
        if (sameSheetName(s->name(), name))
            return s.get();
    return nullptr;
}

const Sheet& Workbook::sheet(const QString& name) const {
    if (const Sheet* s = findSheet(name))
        return *s;
    throw WorkbookError(WorkbookError::Reason::NoSuchSheet, d->fileName,
                        QStringLiteral("The workbook \"%1\" has no sheet \"%2\".")
                            .arg(shownFileName(d->fileName), name.trimmed()));
}

namespace {

// Searches the bytes for ASCII text stored as two-byte little-endian UTF-16: "Ab" becomes A, 0, b,
// 0.
bool containsUtf16(const QByteArray& bytes, const char* ascii) {
    QByteArray pattern;
    for (const char* p = ascii; *p; ++p) {
        pattern.append(*p);
        pattern.append('\0');
    }
    return bytes.contains(pattern);
}

} // namespace

Workbook Workbook::open(const QString& path, const Limits& limits) {
    const QString shown = shownFileName(path);
    const QFileInfo info(path);
    // The order of checks decides the reason: missing or a directory, then empty, then over
    // maxFileBytes, then unreadable.
    if (path.isEmpty() || !info.exists() || info.isDir())
        throw WorkbookError(WorkbookError::Reason::CannotOpen, path,
                            QStringLiteral("The file \"%1\" does not exist.").arg(path));
    if (info.size() == 0)
        throw WorkbookError(WorkbookError::Reason::Empty, path,
                            QStringLiteral("The file \"%1\" is empty.").arg(shown));
    if (info.size() > limits.maxFileBytes)
        throw WorkbookError(WorkbookError::Reason::TooLarge, path,
                            QStringLiteral("The file \"%1\" is too large to read (%2 MB).")
                                .arg(shown)
                                .arg(info.size() / (1024 * 1024)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw WorkbookError(
            WorkbookError::Reason::CannotOpen, path,
            QStringLiteral("The file \"%1\" cannot be opened: %2").arg(shown, file.errorString()));
    // Eight bytes decide the format; a shorter file matches neither test and is refused as not a
    // workbook.
    const QByteArray head = file.read(8);

    auto data = std::make_unique<Data>();
    data->fileName = path;
    static const QByteArray cfbMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06")) {
        file.close();
        ZipArchive zip(path, limits);
        // content.xml with mimetype is tested before [Content_Types].xml, so an archive holding
        // all three goes to readOds.
        if (zip.contains(QStringLiteral("content.xml")) &&
            zip.contains(QStringLiteral("mimetype"))) {
            data->format = Format::Ods;
            readOds(zip, limits, *data);
        } else if (zip.contains(QStringLiteral("[Content_Types].xml"))) {
            data->format = Format::Xlsx;
            readXlsx(zip, limits, *data);
        } else {
            throw WorkbookError(WorkbookError::Reason::NotAWorkbook, path,
                                QStringLiteral("The file \"%1\" is not a workbook.").arg(shown));
        }
    } else if (head == cfbMagic) {
        // An encrypted .xlsx is a compound file holding the encrypted package.
        file.seek(0);
        // The whole compound file is searched for the encryption stream names as UTF-16; only a
        // file without either name is read as .xls.
        const QByteArray all = file.readAll();
        file.close();
        if (containsUtf16(all, "EncryptedPackage") || containsUtf16(all, "EncryptionInfo"))
            throw WorkbookError(
                WorkbookError::Reason::Protected, path,
                QStringLiteral("The workbook \"%1\" is protected by a password.").arg(shown));
        data->format = Format::Xls;
        readXls(path, limits, *data);
    } else {
        throw WorkbookError(
            WorkbookError::Reason::NotAWorkbook, path,
            QStringLiteral("The file \"%1\" is not a workbook (.xlsx, .ods or .xls).").arg(shown));
    }
    return Workbook(std::move(data));
}

} // namespace workbook
