/*
 * Writes an .xlsx workbook as a stream. Cells are appended in row order as worksheet XML to a byte
 * buffer, and that buffer is deflated into a zip in chunks of about 64 KiB, so a whole sheet is
 * never held in memory. The nested Zip class writes entries front to back into a ".~name.part"
 * file beside the target. The constructor begins the first sheet entry, each later addSheet ends
 * the previous sheet and begins the next one, and close() ends the last sheet, adds the package,
 * workbook and styles parts, writes the central directory and renames the temporary file over the
 * target. Column widths, column formats and frozen rows must be set before a sheet's first cell,
 * because startRows emits them in the sheet header. Cells must arrive in increasing row order and,
 * within a row, in increasing column order. Errors throw WorkbookError, and a writer destroyed
 * before close() removes its temporary file.
 */
#include "XlsxStreamWriter.h"

#include "ReaderSupport.h"
#include "SheetCells.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <cmath>
#include <zlib.h>

namespace workbook {

namespace {

// Longest text write() accepts for a cell; longer text is refused before the cell is opened.
constexpr int kMaxTextLength = 32767;
// Rows are 1-based here and columns 0-based, so openCell accepts rows 1 to kMaxRow and columns 0
// to kMaxColumn - 1.
constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;
// closeRow hands the buffer to the zip only at a row boundary, so the buffer can pass this size by
// one row before it is compressed.
constexpr int kFlushAt = 1 << 16; // XML bytes gathered before they are compressed

// Zip fields are little-endian, so the low byte goes first.
void put16(QByteArray& b, quint16 v) {
    b.append(char(v & 0xff)).append(char(v >> 8));
}
// Low half first, which keeps the 32-bit value little-endian as a whole.
void put32(QByteArray& b, quint32 v) {
    put16(b, quint16(v & 0xffff));
    put16(b, quint16(v >> 16));
}

// Whether a text needs Excel's _xHHHH_ escapes (encodeOoxmlEscapes): a character XML cannot
// hold, or an underscore that could start what reads as one.
bool needsOoxmlEscapes(const QString& text) {
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        // Tab, LF and CR are allowed; other C0 controls and U+FFFE/U+FFFF are not. Any underscore
        // also triggers encoding, so that literal text such as "_x0041_" survives a round trip.
        if (u == u'_' || (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u >= 0xFFFE)
            return true;
    }
    return false;
}

// Text as XML character data: Excel's escapes first, then markup. Runs of plain bytes are
// copied whole.
template <class Out> void appendEscaped(Out& out, const QString& text) {
    // Most text skips encodeOoxmlEscapes entirely. Markup escaping then runs on the UTF-8 bytes,
    // which is safe because '&', '<', '>' and '"' never occur inside a multi-byte sequence.
    const QByteArray utf8 = (needsOoxmlEscapes(text) ? encodeOoxmlEscapes(text) : text).toUtf8();
    const char* p = utf8.constData();
    const char* const end = p + utf8.size();
    // run marks the start of the bytes not yet copied; for "a<b" the output is "a", then "&lt;",
    // then "b".
    const char* run = p;
    for (; p < end; ++p) {
        const char* escape = nullptr;
        switch (*p) {
        case '&':
            escape = "&amp;";
            break;
        case '<':
            escape = "&lt;";
            break;
        case '>':
            escape = "&gt;";
            break;
        // Quotes are escaped too, so escaped() output can be placed inside the double-quoted
        // attributes of the workbook and styles parts.
        case '"':
            escape = "&quot;";
            break;
        default:
            // Ordinary bytes only extend the current run.
            continue;
        }
        out.append(run, size_t(p - run));
        out.append(escape);
        run = p + 1;
    }
    // Copies whatever follows the last escape, or the whole text when nothing needed escaping.
    out.append(run, size_t(end - run));
}

// std::to_chars without a format gives the shortest text that reads back as the same double, e.g.
// 0.1 as "0.1" and 1e21 as "1e+21".
template <class Out> void appendNumber(Out& out, double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, size_t(r.ptr - buf));
}

// A qint64 needs at most 20 characters including the sign, so 24 bytes are enough.
template <class Out> void appendInt(Out& out, qint64 v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, size_t(r.ptr - buf));
}

// QByteArray form used when the workbook and styles parts are assembled whole in memory.
QByteArray escaped(const QString& text) {
    QByteArray b;
    appendEscaped(b, text);
    return b;
}

} // namespace

// A .zip written front to back: each entry deflated as it comes, its sizes and checksum
// in a data descriptor after it, the central directory at the end.
class XlsxStreamWriter::Zip {
public:
    // The file is only named here; open() creates or truncates it.
    explicit Zip(const QString& path) : m_file(path) {}
    // Releases the zlib state of an entry that was begun but never ended, e.g. when the writer is
    // destroyed after an exception.
    ~Zip() {
        if (m_open)
            deflateEnd(&m_z);
    }
    bool open() { return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate); }

    // Writes a local header whose checksum and sizes are still unknown; flag 0x0808 tells readers
    // to take them from the data descriptor that end() writes.
    void begin(const QByteArray& name) {
        Entry e;
        e.name = name;
        // Kept for the central directory, which points back at each local header.
        e.offset = quint32(m_file.pos());
        QByteArray h;
        put32(h, 0x04034b50);
        put16(h, 20);     // version needed
        put16(h, 0x0808); // data descriptor follows; names are UTF-8
        put16(h, 8);      // deflate
        put16(h, kDosTime);
        put16(h, kDosDate);
        // Checksum, compressed size and uncompressed size stay zero here; the real values go in
        // the data descriptor and the central directory.
        put32(h, 0);
        put32(h, 0);
        put32(h, 0);
        put16(h, quint16(name.size()));
        // No extra field.
        put16(h, 0);
        h.append(name);
        raw(h);
        m_entries.append(e);
        // Clears state left over from the previous entry before deflateInit2 uses it.
        m_z = z_stream{};
        m_open =
            deflateInit2(&m_z, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        // If init fails, write() and end() do nothing for this entry, and finish() reports the
        // failure.
        if (!m_open)
            m_failed = true;
        m_crc = crc32(0L, Z_NULL, 0);
        m_size = 0;
        m_compressed = 0;
    }

    // The checksum and uncompressed size are taken over the bytes passed in; pump adds to the
    // compressed size.
    void write(const char* data, qsizetype size) {
        if (!m_open || size == 0)
            return;
        m_crc = crc32_z(m_crc, reinterpret_cast<const Bytef*>(data), size_t(size));
        m_size += quint64(size);
        pump(data, size, Z_NO_FLUSH);
    }

    void end() {
        if (!m_open)
            return;
        // Z_FINISH drains whatever deflate still holds before its stream is released.
        pump(nullptr, 0, Z_FINISH);
        deflateEnd(&m_z);
        m_open = false;
        Entry& e = m_entries.last();
        e.crc = quint32(m_crc);
        e.size = m_size;
        e.compressed = m_compressed;
        if (m_size > 0xffffffffULL || m_compressed > 0xffffffffULL)
            m_failed = true; // beyond what a zip without zip64 records holds
        // Data descriptor: its signature, then the checksum, the compressed size and the
        // uncompressed size, matching what the central directory repeats.
        QByteArray d;
        put32(d, 0x08074b50);
        put32(d, e.crc);
        put32(d, quint32(e.compressed));
        put32(d, quint32(e.size));
        raw(d);
    }

    // For parts that are already whole in memory, such as the workbook, styles and relationship
    // parts.
    void entry(const QByteArray& name, const QByteArray& data) {
        begin(name);
        write(data.constData(), data.size());
        end();
    }

    // Writes the central directory; false when anything failed on the way.
    bool finish() {
        // Start of the central directory, which the end record points at.
        const quint32 start = quint32(m_file.pos());
        QByteArray c;
        for (const Entry& e : m_entries) {
            // One record per entry, repeating the local header's method, time, checksum and sizes
            // and adding that header's offset.
            put32(c, 0x02014b50);
            put16(c, 20);
            put16(c, 20);
            put16(c, 0x0808);
            put16(c, 8);
            put16(c, kDosTime);
            put16(c, kDosDate);
            put32(c, e.crc);
            put32(c, quint32(e.compressed));
            put32(c, quint32(e.size));
            put16(c, quint16(e.name.size()));
            // Extra length, comment length, disk number, internal attributes and external
            // attributes are all zero.
            put16(c, 0);
            put16(c, 0);
            put16(c, 0);
            put16(c, 0);
            put32(c, 0);
            put32(c, e.offset);
            c.append(e.name);
        }
        // End record: disk numbers are zero, the entry count is given for this disk and in total,
        // then the directory size and start, and no comment.
        QByteArray end;
        put32(end, 0x06054b50);
        put16(end, 0);
        put16(end, 0);
        put16(end, quint16(m_entries.size()));
        put16(end, quint16(m_entries.size()));
        put32(end, quint32(c.size()));
        put32(end, start);
        put16(end, 0);
        raw(c);
        raw(end);
        // A failed flush is treated like a failed write; error() is also checked after close.
        if (!m_file.flush())
            m_failed = true;
        m_file.close();
        return !m_failed && m_file.error() == QFileDevice::NoError;
    }

private:
    // Per-entry values kept from end() until finish() writes the central directory.
    struct Entry {
        QByteArray name;
        quint32 offset = 0;
        quint32 crc = 0;
        quint64 size = 0;
        quint64 compressed = 0;
    };
    // 1 January 2000, midnight: the files carry no meaningful time of their own.
    static constexpr quint16 kDosTime = 0;
    // DOS date packing: (2000-1980)<<9 gives 10240 for the year, 1<<5 gives 32 for January, and 1
    // is the day, so the value is 10273.
    static constexpr quint16 kDosDate = quint16(((2000 - 1980) << 9) | (1 << 5) | 1);

    // A short write only sets m_failed, so writing goes on and the failure surfaces at finish().
    void raw(const QByteArray& bytes) {
        if (m_file.write(bytes) != bytes.size())
            m_failed = true;
    }

    // Each pass gives deflate a fresh 64 KiB output buffer and writes what it produced. The loop
    // repeats while that buffer came back full, since more output may be pending, and while
    // finishing, until all input has been consumed.
    void pump(const char* data, qsizetype size, int flush) {
        m_z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        m_z.avail_in = uInt(size);
        char out[1 << 16];
        do {
            m_z.next_out = reinterpret_cast<Bytef*>(out);
            m_z.avail_out = sizeof out;
            // Only Z_STREAM_ERROR counts as failure; a Z_BUF_ERROR from a pass with nothing to do
            // simply ends the loop.
            if (deflate(&m_z, flush) == Z_STREAM_ERROR) {
                m_failed = true;
                return;
            }
            const qsizetype have = qsizetype(sizeof out - m_z.avail_out);
            if (have > 0 && m_file.write(out, have) != have)
                m_failed = true;
            // Running compressed total, later written to the data descriptor and the central
            // directory.
            m_compressed += quint64(have);
        } while (m_z.avail_out == 0 || (flush == Z_FINISH && m_z.avail_in > 0));
    }

    QFile m_file;
    z_stream m_z{};
    // True only between a successful begin() and its end(), while a deflate stream is live.
    bool m_open = false;
    // Once set, it stays set for the rest of the file; finish() reports it.
    bool m_failed = false;
    // m_crc, m_size and m_compressed describe only the entry currently open.
    uLong m_crc = 0;
    quint64 m_size = 0;
    quint64 m_compressed = 0;
    QList<Entry> m_entries;
};

XlsxStreamWriter::XlsxStreamWriter(const QString& path) : m_path(path) {
    const QFileInfo info(path);
    // "/data/out.xlsx" becomes "/data/.~out.xlsx.part", so the target is replaced only once
    // close() has succeeded.
    m_tempPath =
        info.absolutePath() + QStringLiteral("/.~") + info.fileName() + QStringLiteral(".part");
    m_zip = std::make_unique<Zip>(m_tempPath);
    if (!m_zip->open())
        fail(WorkbookError::Reason::CannotWrite, QStringLiteral("cannot be written"));
    // Twice the flush size is reserved because the buffer is flushed only at row ends and can run
    // past kFlushAt.
    m_buffer.reserve(size_t(kFlushAt) * 2);
    // The first sheet's entry is begun before any sheet exists; addSheet therefore begins a new
    // entry only for the second and later sheets.
    m_zip->begin(QByteArrayLiteral("xl/worksheets/sheet1.xml"));
}

XlsxStreamWriter::~XlsxStreamWriter() {
    // The zip is dropped first so the file is closed before it is removed; the target file is left
    // untouched.
    if (!m_closed) {
        m_zip.reset();
        QFile::remove(m_tempPath);
    }
}

// Always throws; the message reads e.g. "The workbook out.xlsx: cannot be written.". It is const
// so that exactText can use it.
void XlsxStreamWriter::fail(WorkbookError::Reason reason, const QString& what) const {
    throw WorkbookError(
        reason, m_path,
        QStringLiteral("The workbook %1: %2.").arg(QFileInfo(m_path).fileName(), what));
}

XlsxStreamWriter::SheetState& XlsxStreamWriter::sheet() {
    // Writing before any addSheet creates a sheet named "Sheet1".
    if (m_sheets.isEmpty())
        addSheet(QStringLiteral("Sheet1"));
    return m_sheets.last();
}

void XlsxStreamWriter::addSheet(const QString& name) {
    // A name is accepted only if it is not blank, has at most 31 characters, neither starts nor
    // ends with an apostrophe, contains none of these characters, and does not match an existing
    // name as sameSheetName judges.
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    bool usable = !name.trimmed().isEmpty() && name.size() <= 31 &&
                  !name.startsWith(QLatin1Char('\'')) && !name.endsWith(QLatin1Char('\''));
    for (const QChar c : name)
        usable = usable && !forbidden.contains(c);
    for (const SheetState& s : m_sheets)
        usable = usable && !sameSheetName(s.name, name);
    if (!usable)
        fail(WorkbookError::Reason::InvalidValue,
             QStringLiteral("the sheet name \"%1\" cannot be used").arg(name));
    // endSheet runs before the append, so sheet() still returns the previous sheet; the new entry
    // is numbered by the new count, e.g. the second sheet goes to sheet2.xml, matching the part
    // names built in close().
    if (!m_sheets.isEmpty()) {
        endSheet();
        m_zip->begin(QByteArrayLiteral("xl/worksheets/sheet") +
                     QByteArray::number(m_sheets.size() + 1) + QByteArrayLiteral(".xml"));
    }
    SheetState s;
    s.name = name;
    m_sheets.append(s);
    // Column formats belong to each sheet, so the styles cached per column are cleared with each
    // new sheet.
    m_columnStyleCache[0].clear();
    m_columnStyleCache[1].clear();
}

// widths[c] applies to column c from 0, and the bold headings go in row 1, which is frozen.
void XlsxStreamWriter::addHeadedSheet(const QString& name, const QStringList& headings,
                                      const QList<double>& widths,
                                      const QList<std::pair<int, QString>>& formats) {
    addSheet(name);
    for (int c = 0; c < widths.size(); ++c)
        setColumnWidth(c, widths[c]);
    for (const auto& [column, format] : formats)
        setColumnFormat(column, format);
    freezeRows(1);
    writeHeadings(1, headings);
}

void XlsxStreamWriter::setColumnWidth(int column, double width) {
    SheetState& s = sheet();
    // Widths are emitted in <cols> by startRows, so they cannot change once the first cell has
    // been written.
    if (s.started)
        fail(WorkbookError::Reason::InvalidValue, QStringLiteral("column width after the rows"));
    s.widths.insert(column, width);
}

void XlsxStreamWriter::setColumnFormat(int column, const QString& numberFormat) {
    SheetState& s = sheet();
    if (s.started)
        fail(WorkbookError::Reason::InvalidValue, QStringLiteral("column format after the rows"));
    s.formats.insert(column, numberFormat);
    // Drops both cached styles for this column so the next cell picks up the new format.
    m_columnStyleCache[0].remove(column);
    m_columnStyleCache[1].remove(column);
}

void XlsxStreamWriter::freezeRows(int rows) {
    SheetState& s = sheet();
    if (s.started)
        fail(WorkbookError::Reason::InvalidValue, QStringLiteral("frozen rows after the rows"));
    s.frozenRows = rows;
}

void XlsxStreamWriter::setAutoFilter(const CellRange& range) {
    // No started check is needed: the filter is written in endSheet, after the cells, and a later
    // call replaces an earlier one.
    sheet().filter = range;
}

void XlsxStreamWriter::startRows() {
    SheetState& s = sheet();
    // Runs once per sheet, either at its first cell or from endSheet when the sheet has no cells.
    if (s.started)
        return;
    s.started = true;
    m_buffer.append(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">");
    m_buffer.append("<sheetViews><sheetView workbookViewId=\"0\"");
    // The sheet being started is the first one exactly when one sheet exists, because addSheet
    // ends the previous sheet before appending the next; so only the first sheet is tab-selected.
    if (m_sheets.size() == 1)
        m_buffer.append(" tabSelected=\"1\"");
    // With 1 frozen row, this gives ySplit="1" and topLeftCell="A2".
    if (s.frozenRows > 0) {
        m_buffer.append("><pane ySplit=\"");
        appendInt(m_buffer, s.frozenRows);
        m_buffer.append("\" topLeftCell=\"A");
        appendInt(m_buffer, s.frozenRows + 1);
        m_buffer.append("\" activePane=\"bottomLeft\" state=\"frozen\"/>"
                        "<selection pane=\"bottomLeft\"/></sheetView>");
    } else {
        m_buffer.append("/>");
    }
    m_buffer.append("</sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>");
    // Union of the columns that have a width or a format; QMap keeps them in ascending order for
    // <col>.
    QMap<int, bool> columns;
    for (auto it = s.widths.cbegin(); it != s.widths.cend(); ++it)
        columns.insert(it.key(), true);
    for (auto it = s.formats.cbegin(); it != s.formats.cend(); ++it)
        columns.insert(it.key(), true);
    if (!columns.isEmpty()) {
        m_buffer.append("<cols>");
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            const int c = it.key();
            m_buffer.append("<col min=\"");
            appendInt(m_buffer, c + 1);
            m_buffer.append("\" max=\"");
            appendInt(m_buffer, c + 1);
            m_buffer.append("\" width=\"");
            // Excel adds padding to the width typed; 0.71 is what it shows for a whole width.
            appendNumber(m_buffer,
                         s.widths.value(c, 8.43) + (s.widths.contains(c) ? 0.7109375 : 0));
            m_buffer.append("\"");
            if (s.widths.contains(c))
                m_buffer.append(" customWidth=\"1\"");
            if (s.formats.contains(c)) {
                m_buffer.append(" style=\"");
                appendInt(m_buffer, columnStyle(c, false));
                m_buffer.append("\"");
            }
            m_buffer.append("/>");
        }
        m_buffer.append("</cols>");
    }
    m_buffer.append("<sheetData>");
}

void XlsxStreamWriter::closeRow() {
    SheetState& s = sheet();
    // s.row == 0 means no row is open; column -1 lets any column pass the order check in the next
    // row.
    if (s.row > 0) {
        m_buffer.append("</row>");
        s.row = 0;
        s.column = -1;
    }
    // Flushing only between rows keeps the compressed chunks at about kFlushAt bytes.
    if (m_buffer.size() >= size_t(kFlushAt)) {
        m_zip->write(m_buffer.data(), qsizetype(m_buffer.size()));
        m_buffer.clear();
    }
}

void XlsxStreamWriter::endSheet() {
    // startRows gives an empty sheet a complete header before its closing parts.
    startRows();
    closeRow();
    SheetState& s = sheet();
    m_buffer.append("</sheetData>");
    // The filter and merges come after sheetData and before pageMargins, in the order the
    // worksheet schema places them.
    if (s.filter) {
        m_buffer.append("<autoFilter ref=\"");
        m_buffer.append(s.filter->reference().toStdString());
        m_buffer.append("\"/>");
    }
    if (!s.merges.isEmpty()) {
        m_buffer.append("<mergeCells count=\"");
        appendInt(m_buffer, s.merges.size());
        m_buffer.append("\">");
        for (const CellRange& m : s.merges) {
            m_buffer.append("<mergeCell ref=\"");
            m_buffer.append(m.reference().toStdString());
            m_buffer.append("\"/>");
        }
        m_buffer.append("</mergeCells>");
    }
    m_buffer.append("<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
                    "header=\"0.3\" footer=\"0.3\"/></worksheet>");
    // The rest of the buffer is compressed regardless of size before the entry is closed.
    m_zip->write(m_buffer.data(), qsizetype(m_buffer.size()));
    m_buffer.clear();
    m_zip->end();
}

void XlsxStreamWriter::openCell(int row, int column, int style, const char* type, bool empty) {
    SheetState& s = sheet();
    if (row < 1 || row > kMaxRow || column < 0 || column >= kMaxColumn)
        fail(WorkbookError::Reason::InvalidValue,
             QStringLiteral("cell %1 is outside a sheet").arg(Cell::reference(row, column)));
    // After B3 (row 3, column 1), A3, B3 and any row below 3 are refused, while C3 or A4 are
    // accepted.
    if (row < s.lastRow || (row == s.row && column <= s.column))
        fail(WorkbookError::Reason::InvalidValue,
             QStringLiteral("cell %1 written out of order").arg(Cell::reference(row, column)));
    startRows();
    // A new row closes the previous one; the bounds check above has already ensured row ≥ 1.
    if (row != s.row) {
        closeRow();
        m_buffer.append("<row r=\"");
        appendInt(m_buffer, row);
        m_buffer.append("\">");
        s.row = row;
        s.lastRow = row;
    }
    s.column = column;
    s.lastColumn = std::max(s.lastColumn, column);
    // Column letters are built once and cached, e.g. a write to column 27 fills in the names for
    // columns 0 through 27.
    while (int(m_columnNames.size()) <= column)
        m_columnNames.push_back(Cell::columnName(int(m_columnNames.size())).toStdString());
    m_buffer.append("<c r=\"");
    m_buffer.append(m_columnNames[column]);
    appendInt(m_buffer, row);
    // Each optional attribute begins by closing the previous attribute's quote; style 0 is the
    // default and is omitted.
    if (style > 0) {
        m_buffer.append("\" s=\"");
        appendInt(m_buffer, style);
    }
    if (type) {
        m_buffer.append("\" t=\"");
        m_buffer.append(type);
    }
    // Empty cells close as a self-closing tag with no value.
    m_buffer.append(empty ? "\"/>" : "\">");
}

// Returns a 1-based index into cellXfs, since entry 0 is the default. Keys look like "1|0.00". For
// example, "0.00" not bold becomes format 164 with style 1, then "0.00" bold reuses format 164
// with style 2. Plain non-bold returns 0 and adds nothing.
int XlsxStreamWriter::styleOf(const QString& numberFormat, bool bold) {
    if (numberFormat.isEmpty() && !bold)
        return 0;
    const QString key = (bold ? QStringLiteral("1|") : QStringLiteral("0|")) + numberFormat;
    const auto it = m_styleIndex.constFind(key);
    if (it != m_styleIndex.cend())
        return it.value();
    int formatID = 0;
    if (!numberFormat.isEmpty()) {
        qsizetype i = m_numberFormats.indexOf(numberFormat);
        if (i < 0) {
            m_numberFormats.append(numberFormat);
            i = m_numberFormats.size() - 1;
        }
        // Custom formats are numbered from 164 by their position, the same way stylesXml writes
        // them.
        formatID = 164 + int(i);
    }
    m_styles.append({formatID, bold});
    const int index = int(m_styles.size()); // 0 is the default
    m_styleIndex.insert(key, index);
    return index;
}

int XlsxStreamWriter::columnStyle(int column, bool bold) {
    // Separate caches for bold and plain cells; the value comes from the sheet's column format,
    // which may be empty.
    QHash<int, int>& cache = m_columnStyleCache[bold ? 1 : 0];
    auto it = cache.find(column);
    if (it == cache.end())
        it = cache.insert(column, styleOf(sheet().formats.value(column), bold));
    return it.value();
}

void XlsxStreamWriter::write(int row, int column, const Value& value, const CellStyle& style) {
    // Text is written as an inline string, so no shared string table is needed. Only bold applies
    // to text; neither the cell's nor the column's number format is used.
    if (const auto* text = std::get_if<QString>(&value)) {
        if (text->size() > kMaxTextLength)
            fail(WorkbookError::Reason::InvalidValue,
                 QStringLiteral("the text of cell %1 is longer than a cell holds")
                     .arg(Cell::reference(row, column)));
        openCell(row, column, style.bold ? styleOf(QString(), true) : 0, "inlineStr", false);
        // Text with leading or trailing whitespace is marked so that readers keep the spaces.
        if (!text->isEmpty() && (text->front().isSpace() || text->back().isSpace()))
            m_buffer.append("<is><t xml:space=\"preserve\">");
        else
            m_buffer.append("<is><t>");
        appendEscaped(m_buffer, *text);
        m_buffer.append("</t></is></c>");
        return;
    }
    // A format given for the cell wins over the column's format.
    const int styled = style.numberFormat.isEmpty() ? columnStyle(column, style.bold)
                                                    : styleOf(style.numberFormat, style.bold);
    if (const auto* number = std::get_if<double>(&value)) {
        if (!std::isfinite(*number))
            fail(
                WorkbookError::Reason::InvalidValue,
                QStringLiteral("cell %1 holds no finite number").arg(Cell::reference(row, column)));
        openCell(row, column, styled, nullptr, false);
        m_buffer.append("<v>");
        appendNumber(m_buffer, *number);
        m_buffer.append("</v></c>");
    } else if (const auto* exact = std::get_if<ExactNumber>(&value)) {
        const std::string text = exactText(row, column, *exact); // refused before the cell opens
        openCell(row, column, styled, nullptr, false);
        m_buffer.append("<v>");
        m_buffer.append(text);
        m_buffer.append("</v></c>");
    } else if (std::holds_alternative<QDate>(value) || std::holds_alternative<QDateTime>(value)) {
        // A QDate becomes midnight on that day. Dates always get a number format, falling back to
        // dd/mm/yyyy, so that the serial number displays as a date.
        const QDateTime dt = std::holds_alternative<QDate>(value)
                                 ? QDateTime(std::get<QDate>(value), QTime(0, 0))
                                 : std::get<QDateTime>(value);
        QString format =
            style.numberFormat.isEmpty() ? sheet().formats.value(column) : style.numberFormat;
        if (format.isEmpty())
            format = QStringLiteral("dd/mm/yyyy");
        const int dateStyle = styleOf(format, style.bold);
        // An invalid date is written as a blank cell that keeps the date style.
        if (!dt.isValid()) {
            openCell(row, column, dateStyle, nullptr, true);
            return;
        }
        openCell(row, column, dateStyle, nullptr, false);
        m_buffer.append("<v>");
        appendNumber(m_buffer, Cell::serialFromDateTime(dt));
        m_buffer.append("</v></c>");
    } else if (const auto* b = std::get_if<bool>(&value)) {
        openCell(row, column, style.bold ? styleOf(QString(), true) : 0, "b", false);
        m_buffer.append(*b ? "<v>1</v></c>" : "<v>0</v></c>");
    } else if (styled > 0) {
        openCell(row, column, styled, nullptr, true); // a formatted blank
    }
}

void XlsxStreamWriter::writeRow(int row, const QList<Value>& values, const CellStyle& style) {
    // Values go to columns 0, 1, 2 and so on of the given row.
    for (int c = 0; c < values.size(); ++c)
        write(row, c, values[c], style);
}

void XlsxStreamWriter::writeHeadings(int row, const QStringList& headings) {
    CellStyle bold;
    bold.bold = true;
    for (int c = 0; c < headings.size(); ++c)
        write(row, c, headings[c], bold);
}

void XlsxStreamWriter::writeFormula(int row, int column, const QString& formula, double result,
                                    const CellStyle& style) {
    std::string text;
    // The result is stored as the cached value; the workbook asks for a full recalculation on
    // load.
    appendNumber(text, result);
    formulaCell(row, column, formula, text, style);
}

void XlsxStreamWriter::writeFormula(int row, int column, const QString& formula,
                                    const ExactNumber& result, const CellStyle& style) {
    // exactText throws before formulaCell opens the cell.
    formulaCell(row, column, formula, exactText(row, column, result), style);
}

void XlsxStreamWriter::formulaCell(int row, int column, const QString& formula,
                                   const std::string& result, const CellStyle& style) {
    const int styled = style.numberFormat.isEmpty() ? columnStyle(column, style.bold)
                                                    : styleOf(style.numberFormat, style.bold);
    openCell(row, column, styled, nullptr, false);
    m_buffer.append("<f>");
    // The formula is escaped like cell text, and no leading '=' is added.
    appendEscaped(m_buffer, formula);
    m_buffer.append("</f><v>");
    m_buffer.append(result);
    m_buffer.append("</v></c>");
}

std::string XlsxStreamWriter::exactText(int row, int column, const ExactNumber& number) const {
    // An empty result from plainDecimal means the text is refused as a number.
    const QString plain = plainDecimal(number.text);
    if (plain.isEmpty())
        fail(WorkbookError::Reason::InvalidValue,
             QStringLiteral("cell %1: \"%2\" is no number")
                 .arg(Cell::reference(row, column), number.text));
    return plain.toStdString();
}

void XlsxStreamWriter::writeSheet(const Sheet& sheet) {
    SheetState& s = this->sheet();
    // Merges are only collected here; endSheet writes them after the cells.
    for (const CellRange& m : sheet.mergedRanges())
        s.merges.append(m);
    // Cells are written through this writer, so they follow the same order and bound checks.
    writeCellsAsRead(sheet, *this);
}

// Built at close, once every cell has registered its styles through styleOf.
QByteArray XlsxStreamWriter::stylesXml() const {
    QByteArray x = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
    if (!m_numberFormats.isEmpty()) {
        x.append("<numFmts count=\"" + QByteArray::number(m_numberFormats.size()) + "\">");
        for (int i = 0; i < m_numberFormats.size(); ++i)
            x.append("<numFmt numFmtId=\"" + QByteArray::number(164 + i) + "\" formatCode=\"" +
                     escaped(m_numberFormats[i]) + "\"/>");
        x.append("</numFmts>");
    }
    // Font 0 is regular and font 1 bold; an xf's fontId is chosen by its bold flag.
    x.append("<fonts count=\"2\">"
             "<font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/>"
             "<scheme val=\"minor\"/></font>"
             "<font><b/><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/>"
             "<family val=\"2\"/><scheme val=\"minor\"/></font></fonts>"
             "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
             "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
             "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border>"
             "</borders>"
             "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
             "borderId=\"0\"/></cellStyleXfs>");
    // One more than m_styles, for the default xf at index 0.
    x.append("<cellXfs count=\"" + QByteArray::number(m_styles.size() + 1) + "\">");
    x.append("<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>");
    for (const auto& [format, bold] : m_styles) {
        x.append("<xf numFmtId=\"" + QByteArray::number(format) + "\" fontId=\"" +
                 (bold ? "1" : "0") + "\" fillId=\"0\" borderId=\"0\" xfId=\"0\"");
        if (format)
            x.append(" applyNumberFormat=\"1\"");
        if (bold)
            x.append(" applyFont=\"1\"");
        x.append("/>");
    }
    x.append("</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
             "builtinId=\"0\"/></cellStyles><dxfs count=\"0\"/><tableStyles count=\"0\"/>"
             "</styleSheet>");
    return x;
}

QByteArray XlsxStreamWriter::workbookXml() const {
    QByteArray x = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<bookViews><workbookView/></bookViews><sheets>");
    // Sheet i becomes sheetId i+1 with relationship rId(i+1), matching the relationships built in
    // close().
    for (int i = 0; i < m_sheets.size(); ++i)
        x.append("<sheet name=\"" + escaped(m_sheets[i].name) + "\" sheetId=\"" +
                 QByteArray::number(i + 1) + "\" r:id=\"rId" + QByteArray::number(i + 1) + "\"/>");
    x.append("</sheets>");
    QByteArray names;
    for (int i = 0; i < m_sheets.size(); ++i) {
        const SheetState& s = m_sheets[i];
        if (!s.filter)
            continue;
        // '$A$1:$U$99' on the sheet, quoted as sheet names are in references.
        QString sheetName = s.name;
        // Apostrophes are doubled, so the sheet Q1's gets a filter reference like
        // 'Q1''s'!$A$1:$C$10.
        sheetName.replace(QLatin1Char('\''), QStringLiteral("''"));
        const QString ref = QStringLiteral("'%1'!$%2$%3:$%4$%5")
                                .arg(sheetName, Cell::columnName(s.filter->firstColumn))
                                .arg(s.filter->firstRow)
                                .arg(Cell::columnName(s.filter->lastColumn))
                                .arg(s.filter->lastRow);
        // localSheetId is the 0-based position of the sheet.
        names.append("<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"" +
                     QByteArray::number(i) + "\" hidden=\"1\">" + escaped(ref) + "</definedName>");
    }
    if (!names.isEmpty())
        x.append("<definedNames>" + names + "</definedNames>");
    x.append("<calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>");
    return x;
}

void XlsxStreamWriter::close() {
    // A second call does nothing.
    if (m_closed)
        return;
    // Ends the last sheet; if no sheet was ever added, this creates an empty "Sheet1".
    endSheet();
    const int sheets = int(m_sheets.size());
    QByteArray types = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>");
    QByteArray rels = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    // Sheets take rId1 through rIdN, and styles take rIdN+1.
    for (int i = 1; i <= sheets; ++i) {
        const QByteArray n = QByteArray::number(i);
        types.append("<Override PartName=\"/xl/worksheets/sheet" + n +
                     ".xml\" ContentType=\"application/"
                     "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>");
        rels.append("<Relationship Id=\"rId" + n +
                    "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                    "relationships/worksheet\" Target=\"worksheets/sheet" +
                    n + ".xml\"/>");
    }
    types.append("</Types>");
    rels.append("<Relationship Id=\"rId" + QByteArray::number(sheets + 1) +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                "styles\" Target=\"styles.xml\"/></Relationships>");
    m_zip->entry(QByteArrayLiteral("[Content_Types].xml"), types);
    m_zip->entry(QByteArrayLiteral("_rels/.rels"),
                 QByteArrayLiteral(
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<Relationships "
                     "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" "
                     "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                     "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"));
    m_zip->entry(QByteArrayLiteral("xl/workbook.xml"), workbookXml());
    m_zip->entry(QByteArrayLiteral("xl/_rels/workbook.xml.rels"), rels);
    m_zip->entry(QByteArrayLiteral("xl/styles.xml"), stylesXml());
    // Every part has been written before the central directory; any failure along the way surfaces
    // here.
    if (!m_zip->finish())
        fail(WorkbookError::Reason::CannotWrite, QStringLiteral("cannot be written"));
    // Closes the temporary file before it is renamed.
    m_zip.reset();
    // QFile::rename does not overwrite an existing file, so the old target is removed first.
    QFile::remove(m_path);
    if (!QFile::rename(m_tempPath, m_path)) {
        // m_closed stays false, so the destructor's removal of the temporary file finds nothing
        // more to do.
        QFile::remove(m_tempPath);
        fail(WorkbookError::Reason::CannotWrite, QStringLiteral("cannot replace the file"));
    }
    m_closed = true;
}

} // namespace workbook
