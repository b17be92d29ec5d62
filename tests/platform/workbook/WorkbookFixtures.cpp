/*
 * Builds the test workbooks that the reader and writer tests compare against: one sample table and
 * a small second sheet. They are emitted as xlsx through XlsxWriter, as ods from hand-written XML
 * in a zip, and as BIFF8 records in a compound file, placed either in regular sectors or in the
 * mini stream. sampleSheet() and secondSheet() hold the cells with 0-based rows and columns, and
 * each format writer converts from them, adding 1 to rows where the target is 1-based. writeZip
 * and readZip wrap libzip, and writeMinimalXlsx builds a one-sheet package around XML supplied by
 * the caller.
 */
#include "WorkbookFixtures.h"

#include "platform/workbook/XlsxWriter.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <stdexcept>

namespace wbtest {

using workbook::Value;

// Throws std::runtime_error if the file cannot be opened or fewer bytes than given are written. An
// existing file is truncated.
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        throw std::runtime_error("cannot write test file");
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read test file");
    return f.readAll();
}

// libzip gets the entry buffers without copying them and reads them only at zip_close, so the
// entries must stay alive until then, which the caller's list does. Stored entries keep their
// bytes uncompressed; all others are deflated at level 9.
void writeZip(const QString& path, const QList<ZipEntry>& entries) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        throw std::runtime_error("zip_open");
    for (const ZipEntry& e : entries) {
        zip_source_t* s = zip_source_buffer(z, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const zip_int64_t i = zip_file_add(z, e.name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
        if (i < 0)
            throw std::runtime_error("zip_file_add");
        zip_set_file_compression(z, zip_uint64_t(i), e.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
    }
    if (zip_close(z) != 0)
        throw std::runtime_error("zip_close");
}

// Reads every entry fully into memory, in archive order. zip_discard closes the archive without
// writing anything back.
QList<ZipEntry> readZip(const QString& path) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!z)
        throw std::runtime_error("zip_open");
    QList<ZipEntry> entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        entries.append({QString::fromUtf8(st.name), data});
    }
    zip_discard(z);
    return entries;
}

namespace {

// Thirty pieces of "Baris NN " at 9 characters each give 270 characters, and "akhir" brings the
// total to 275.
QString longText() {
    QString t;
    for (int i = 0; i < 30; ++i)
        t += QStringLiteral("Baris %1 ").arg(i, 2, 10, QLatin1Char('0'));
    return t + QStringLiteral("akhir"); // 275 characters
}

// The sample table, zero-based rows and columns.
BiffSheet sampleSheet() {
    // The heading row is row 0 here and row 1 for the readers. Row 2 has no column 4 and row 4 has
    // no cells, so both read as empty. The long text sits at (3,4). The merge (5,0)-(5,1) becomes
    // A6:B6 and covers the empty (5,1).
    BiffSheet s;
    s.name = QStringLiteral("Data");
    const QStringList headings = {"Kode", "Jumlah", "Tanggal", "PPN", "Catatan", "Rumus"};
    for (int c = 0; c < headings.size(); ++c)
        s.cells.append({0, c, headings[c]});
    s.cells.append({1, 0, QStringLiteral("A-1")});
    s.cells.append({1, 1, 1234.5});
    s.cells.append({1, 2, QDate(2024, 1, 31)});
    s.cells.append({1, 3, true});
    s.cells.append({1, 4, QStringLiteral("satu & <dua>")});
    // Formula cells carry their stored result as a double, which the xlsx and xls writers read
    // with std::get<double>.
    s.cells.append({1, 5, 2.0, true});
    s.cells.append({2, 0, QStringLiteral("B-2")});
    s.cells.append({2, 1, -0.25});
    s.cells.append({2, 2, QDate(2023, 12, 1)});
    s.cells.append({2, 3, false});
    s.cells.append({2, 5, 1e-7, true});
    s.cells.append({3, 0, QStringLiteral("12.5")});
    s.cells.append({3, 1, QStringLiteral("abc")});
    s.cells.append({3, 2, QStringLiteral("31/01/2024")});
    s.cells.append({3, 3, QStringLiteral("ya")});
    s.cells.append({3, 4, longText()});
    // row 5 (index 4) empty
    s.cells.append({5, 0, QStringLiteral("Gabung")});
    s.cells.append({5, 2, 42.0});
    s.merged.append({{5, 0}, {5, 1}});
    return s;
}

BiffSheet secondSheet() {
    BiffSheet s;
    // The spaces around the name test that readers trim sheet names.
    s.name = QStringLiteral(" Detail ");
    s.cells.append({0, 0, QStringLiteral("No")});
    s.cells.append({1, 0, 1.0});
    return s;
}

// & is replaced first so that the entities added afterwards are not escaped again. The quote is
// escaped because the result also goes into attribute values such as table:name.
QString xmlEscape(const QString& s) {
    QString out = s;
    out.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"));
    out.replace(u'"', QStringLiteral("&quot;"));
    return out;
}

} // namespace

void writeSampleXlsx(const QString& path) {
    workbook::XlsxWriter w(path);
    for (const BiffSheet& s : {sampleSheet(), secondSheet()}) {
        // The xlsx writer gets the trimmed name, so only the ods and xls fixtures keep " Detail "
        // with its spaces.
        w.addSheet(s.name.trimmed() == s.name ? s.name : s.name.trimmed());
        // Merges are written with 1-based rows and the text of their top-left cell, which must be
        // a string. That cell is skipped below so it is not written twice.
        for (const auto& m : s.merged) {
            const BiffCell* first = nullptr;
            for (const BiffCell& c : s.cells)
                if (c.row == m.first.first && c.column == m.first.second)
                    first = &c;
            w.merge({m.first.first + 1, m.first.second, m.second.first + 1, m.second.second},
                    first ? std::get<QString>(first->value) : QString());
        }
        for (const BiffCell& c : s.cells) {
            bool merged = false;
            for (const auto& m : s.merged)
                merged = merged || (c.row == m.first.first && c.column == m.first.second);
            if (merged)
                continue;
            // Every formula is =1+1 with the fixture value as its stored result, so readers must
            // report the stored value, for example 1e-7, not 2.
            if (c.formula)
                w.writeFormula(c.row + 1, c.column, QStringLiteral("=1+1"),
                               std::get<double>(c.value));
            else
                w.write(c.row + 1, c.column, c.value);
        }
    }
    w.close();
}

void writeSampleOds(const QString& path) {
    QString body;
    // Every row from 0 to the sheet's last row is written, so the empty row 4 becomes an empty
    // <table:table-row>. Within a row, cells run up to that row's last used column.
    for (const BiffSheet& s : {sampleSheet(), secondSheet()}) {
        body += QStringLiteral("<table:table table:name=\"%1\">").arg(xmlEscape(s.name));
        body += QStringLiteral("<table:table-column table:number-columns-repeated=\"1024\"/>");
        int lastRow = 0;
        for (const BiffCell& c : s.cells)
            lastRow = std::max(lastRow, c.row);
        for (int r = 0; r <= lastRow; ++r) {
            body += QStringLiteral("<table:table-row>");
            int lastCol = -1;
            for (const BiffCell& c : s.cells)
                if (c.row == r)
                    lastCol = std::max(lastCol, c.column);
            for (int col = 0; col <= lastCol; ++col) {
                const BiffCell* cell = nullptr;
                for (const BiffCell& c : s.cells)
                    if (c.row == r && c.column == col)
                        cell = &c;
                bool covered = false;
                QString span;
                // The top-left cell of a merge gets the span counts; (5,0)-(5,1) gives 2 columns
                // and 1 row. Other cells inside the range become covered cells.
                for (const auto& m : s.merged) {
                    if (m.first.first == r && m.first.second == col)
                        span = QStringLiteral(" table:number-columns-spanned=\"%1\" "
                                              "table:number-rows-spanned=\"%2\"")
                                   .arg(m.second.second - col + 1)
                                   .arg(m.second.first - r + 1);
                    else if (r >= m.first.first && r <= m.second.first && col >= m.first.second &&
                             col <= m.second.second)
                        covered = true;
                }
                if (covered) {
                    body += QStringLiteral("<table:covered-table-cell/>");
                    continue;
                }
                if (!cell) {
                    body += QStringLiteral("<table:table-cell%1/>").arg(span);
                    continue;
                }
                const Value& v = cell->value;
                QString attrs = span;
                QString text;
                if (cell->formula)
                    attrs += QStringLiteral(" table:formula=\"of:=1+1\"");
                if (const auto* t = std::get_if<QString>(&v)) {
                    attrs += QStringLiteral(" office:value-type=\"string\"");
                    text = *t;
                } else if (const auto* d = std::get_if<double>(&v)) {
                    attrs += QStringLiteral(" office:value-type=\"float\" office:value=\"%1\"")
                                 .arg(workbook::Cell::numberText(*d));
                    text = workbook::Cell::numberText(*d);
                } else if (const auto* dt = std::get_if<QDate>(&v)) {
                    attrs += QStringLiteral(" office:value-type=\"date\" office:date-value=\"%1\"")
                                 .arg(dt->toString(Qt::ISODate));
                    // The display text dd/MM/yy differs from the ISO value, so a reader that
                    // returned the shown text would not produce 2024-01-31.
                    text = dt->toString(QStringLiteral("dd/MM/yy"));
                } else if (const auto* b = std::get_if<bool>(&v)) {
                    attrs +=
                        QStringLiteral(" office:value-type=\"boolean\" office:boolean-value=\"%1\"")
                            .arg(*b ? "true" : "false");
                    text = *b ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                }
                body += QStringLiteral("<table:table-cell%1><text:p>%2</text:p></table:table-cell>")
                            .arg(attrs, xmlEscape(text));
            }
            body += QStringLiteral("</table:table-row>");
        }
        // As LibreOffice writes the rest of a sheet.
        body += QStringLiteral(
            "<table:table-row table:number-rows-repeated=\"1048570\">"
            "<table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row>");
        // The trailing block of 1048570 repeated rows must not count as used; the reader test
        // expects lastRow 6.
        body += QStringLiteral("</table:table>");
    }
    const QString content =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<office:document-content "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
            "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" office:version=\"1.2\">"
            "<office:body><office:spreadsheet>%1</office:spreadsheet></office:body>"
            "</office:document-content>")
            .arg(body);
    const QByteArray manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
        "manifest:version=\"1.2\">"
        "<manifest:file-entry manifest:full-path=\"/\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>";
    // The mimetype entry goes first and uncompressed, as ODF packages require. The manifest names
    // only the root and content.xml.
    writeZip(path, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true},
                    {"content.xml", content.toUtf8()},
                    {"META-INF/manifest.xml", manifest}});
}

// ---- BIFF8

namespace {

// Little-endian writers: put16 writes the low byte first and put32 the low half first. putDouble
// writes the IEEE 754 bits of the double, low word first.
void put16(QByteArray& b, quint16 v) {
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
void put32(QByteArray& b, quint32 v) {
    put16(b, quint16(v & 0xFFFF));
    put16(b, quint16(v >> 16));
}
void putDouble(QByteArray& b, double v) {
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    put32(b, quint32(bits & 0xFFFFFFFF));
    put32(b, quint32(bits >> 32));
}
// A record is its type, a 16-bit data length, then the data, so data must be at most 65535 bytes.
void record(QByteArray& out, quint16 type, const QByteArray& data) {
    put16(out, type);
    put16(out, quint16(data.size()));
    out.append(data);
}
// The fields are the same for every stream. Only kind differs: biffWorkbook passes 0x0005 for the
// globals and 0x0010 for each sheet.
QByteArray bof(quint16 kind) {
    QByteArray d;
    put16(d, 0x0600);
    put16(d, kind);
    put16(d, 0x0DBB);
    put16(d, 0x07CC);
    put32(d, 0);
    put32(d, 0x00000006);
    return d;
}
// XLUnicodeString, always stored as UTF-16.
QByteArray unicodeString(const QString& s, bool shortLength) {
    // shortLength writes the character count as one byte, so only names up to 255 UTF-16 units
    // fit. The 0x01 flags byte comes before the 2-byte units.
    QByteArray d;
    if (shortLength)
        d.append(char(s.size()));
    else
        put16(d, quint16(s.size()));
    d.append(char(0x01));
    for (QChar ch : s)
        put16(d, ch.unicode());
    return d;
}
// Builds a 20-byte record for number format format. style picks the values used for the 15 style
// records rather than those for the cell records.
QByteArray xf(quint16 format, bool style) {
    QByteArray d;
    put16(d, 0);                       // font
    put16(d, format);                  // number format
    put16(d, style ? 0xFFF5 : 0x0001); // style xf / locked cell xf, parent 0
    d.append(char(0x20));
    d.append(char(0));
    d.append(char(0));
    d.append(char(style ? 0 : 0xF8));
    put32(d, 0);
    put32(d, 0);
    put16(d, 0x20C0);
    return d;
}

// Days since 1899-12-30; for example, 2024-01-31 gives 45322.
double excelSerial(const QDate& date) {
    return double(QDate(1899, 12, 30).daysTo(date));
}

} // namespace

// Returns the workbook stream: the globals part, then each sheet from its own start record. Each
// sheet's start offset is patched into the globals afterwards. passwordProtected adds one extra
// record after the first.
QByteArray biffWorkbook(const QList<BiffSheet>& sheets, bool passwordProtected) {
    // Distinct strings in first-seen order over all sheets. Each text cell later stores its index,
    // found with indexOf.
    QStringList sst;
    for (const BiffSheet& s : sheets)
        for (const BiffCell& c : s.cells)
            if (const auto* t = std::get_if<QString>(&c.value); t && !sst.contains(*t))
                sst.append(*t);

    QByteArray globals;
    record(globals, 0x0809, bof(0x0005));
    if (passwordProtected) {
        QByteArray d;
        put16(d, 0); // XOR obfuscation
        put16(d, 0x1234);
        put16(d, 0x5678);
        record(globals, 0x002F, d);
    }
    QByteArray cp;
    put16(cp, 0x04B0);
    record(globals, 0x0042, cp);
    QByteArray dm;
    put16(dm, 0);
    record(globals, 0x0022, dm);
    QByteArray font;
    put16(font, 200);
    put16(font, 0);
    put16(font, 0x7FFF);
    put16(font, 400);
    put16(font, 0);
    font.append(char(0));
    font.append(char(0));
    font.append(char(0));
    font.append(char(0));
    font.append(unicodeString(QStringLiteral("Arial"), true));
    for (int i = 0; i < 5; ++i)
        record(globals, 0x0031, font);
    // Fifteen style records put the general and date cell formats at indexes 15 and 16, which the
    // cell records below refer to.
    for (int i = 0; i < 15; ++i)
        record(globals, 0x00E0, xf(0, true));
    record(globals, 0x00E0, xf(0, false));  // xf 15: general
    record(globals, 0x00E0, xf(14, false)); // xf 16: date
    QList<qsizetype> sheetOffsetAt;
    for (const BiffSheet& s : sheets) {
        QByteArray d;
        put32(d, 0); // patched below
        d.append(char(0));
        d.append(char(0));
        d.append(unicodeString(s.name, true));
        // +4 skips the record's type and length, so the saved position points at the data's first
        // four bytes, the placeholder offset.
        sheetOffsetAt.append(globals.size() + 4);
        record(globals, 0x0085, d);
    }
    // The SST and, past 8224 bytes, CONTINUE records: a string's header stays whole, its
    // characters may go on in the next record, which then starts with a flags byte.
    QList<QByteArray> sstRecords(1);
    // Both counts are the number of distinct strings, since each string is stored once.
    put32(sstRecords[0], quint32(sst.size()));
    put32(sstRecords[0], quint32(sst.size()));
    for (const QString& s : sst) {
        // A string header needs 3 bytes, for its length and flags. If they do not fit, the string
        // starts a new record, which then has no leading flags byte.
        if (sstRecords.last().size() + 3 > 8224)
            sstRecords.append(QByteArray());
        put16(sstRecords.last(), quint16(s.size()));
        sstRecords.last().append(char(0x01));
        for (QChar ch : s) {
            // A character that would pass 8224 bytes starts a new record that begins with its own
            // 0x01 flags byte. For example, with a record at 8223 bytes, the next character goes
            // into bytes 2 and 3 of the new record.
            if (sstRecords.last().size() + 2 > 8224) {
                sstRecords.append(QByteArray());
                sstRecords.last().append(char(0x01));
            }
            put16(sstRecords.last(), ch.unicode());
        }
    }
    // The first part goes out as the SST record, and every later part as a CONTINUE record.
    record(globals, 0x00FC, sstRecords[0]);
    for (int i = 1; i < sstRecords.size(); ++i)
        record(globals, 0x003C, sstRecords[i]);
    record(globals, 0x000A, {});

    // stream starts as a copy of globals, so the positions saved in sheetOffsetAt point at the
    // same bytes in it.
    QByteArray stream = globals;
    for (int i = 0; i < sheets.size(); ++i) {
        const BiffSheet& s = sheets[i];
        // The sheet's start record begins at the current end of the stream, and that offset is
        // stored little-endian in the placeholder.
        const quint32 offset = quint32(stream.size());
        for (int b = 0; b < 4; ++b)
            stream[sheetOffsetAt[i] + b] = char((offset >> (8 * b)) & 0xFF);
        record(stream, 0x0809, bof(0x0010));
        int lastRow = 0;
        int lastCol = 0;
        for (const BiffCell& c : s.cells) {
            lastRow = std::max(lastRow, c.row);
            lastCol = std::max(lastCol, c.column);
        }
        // The range ends one past the last used row and column; for the sample sheet, that is 6
        // and 6.
        QByteArray dim;
        put32(dim, 0);
        put32(dim, quint32(lastRow + 1));
        put16(dim, 0);
        put16(dim, quint16(lastCol + 1));
        put16(dim, 0);
        record(stream, 0x0200, dim);
        for (const BiffCell& c : s.cells) {
            QByteArray d;
            put16(d, quint16(c.row));
            put16(d, quint16(c.column));
            // Formula records hold the cached double with format index 15 and a fixed token
            // sequence. The stored formula is therefore the same for every cell, while the value
            // varies.
            if (c.formula) {
                put16(d, 15);
                putDouble(d, std::get<double>(c.value));
                put16(d, 0);
                put32(d, 0);
                QByteArray rgce;
                rgce.append(char(0x1E));
                put16(rgce, 1);
                rgce.append(char(0x1E));
                put16(rgce, 1);
                rgce.append(char(0x03));
                put16(d, quint16(rgce.size()));
                d.append(rgce);
                record(stream, 0x0006, d);
            } else if (const auto* t = std::get_if<QString>(&c.value)) {
                put16(d, 15);
                // Text cells store the string's index in sst.
                put32(d, quint32(sst.indexOf(*t)));
                record(stream, 0x00FD, d);
            } else if (const auto* n = std::get_if<double>(&c.value)) {
                put16(d, 15);
                putDouble(d, *n);
                record(stream, 0x0203, d);
            } else if (const auto* date = std::get_if<QDate>(&c.value)) {
                // Dates are written as serial numbers with format index 16, which carries number
                // format 14, so readers can tell them from plain numbers.
                put16(d, 16);
                putDouble(d, excelSerial(*date));
                record(stream, 0x0203, d);
            } else if (const auto* b = std::get_if<bool>(&c.value)) {
                put16(d, 15);
                d.append(char(*b ? 1 : 0));
                d.append(char(0));
                record(stream, 0x0205, d);
            }
        }
        // One record lists every merge as first row, last row, first column, last column.
        if (!s.merged.isEmpty()) {
            QByteArray d;
            put16(d, quint16(s.merged.size()));
            for (const auto& m : s.merged) {
                put16(d, quint16(m.first.first));
                put16(d, quint16(m.second.first));
                put16(d, quint16(m.first.second));
                put16(d, quint16(m.second.second));
            }
            record(stream, 0x00E5, d);
        }
        QByteArray window;
        put16(window, 0x06B6);
        put16(window, 0);
        put16(window, 0);
        put16(window, 0x40);
        put16(window, 0);
        put16(window, 0);
        put32(window, 0);
        record(stream, 0x023E, window);
        record(stream, 0x000A, {});
    }
    return stream;
}

// Lays out a 512-byte header, the stream's sectors from sector 0, one directory sector, then the
// FAT sectors. Every sector is 512 bytes.
QByteArray compoundFile(const QString& streamName, const QByteArray& streamIn) {
    // Streams under 4096 bytes would go to the mini stream: pad to stay in sectors.
    QByteArray stream = streamIn;
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    // For example, a 5000-byte stream fills 10 sectors with the last one padded, so the directory
    // is sector 10.
    const quint32 streamSectors = quint32((stream.size() + 511) / 512);
    stream.append(QByteArray(qsizetype(streamSectors) * 512 - stream.size(), '\0'));
    const quint32 dirSector = streamSectors;
    const quint32 sectorsBeforeFat = streamSectors + 1;
    quint32 fatSectors = 1;
    // Each FAT sector holds 128 entries and must also cover the FAT sectors themselves. A 64 KiB
    // stream leaves 129 sectors before the FAT, so one FAT sector (130 entries needed) is too few
    // and two are used.
    while ((sectorsBeforeFat + fatSectors) > fatSectors * 128)
        ++fatSectors;
    const quint32 totalSectors = sectorsBeforeFat + fatSectors;
    // All FAT sector numbers must fit the 109 slots in the header, so no extra DIFAT sectors are
    // written.
    if (fatSectors > 109)
        throw std::runtime_error("stream too long for a header-only DIFAT");

    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0'));
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 0x0009);
    put16(header, 0x0006);
    header.append(QByteArray(6, '\0'));
    put32(header, 0); // directory sectors (v3)
    put32(header, fatSectors);
    put32(header, dirSector);
    put32(header, 0);          // transaction signature
    put32(header, 0x1000);     // mini stream cut-off
    put32(header, 0xFFFFFFFE); // first mini FAT sector
    put32(header, 0);
    put32(header, 0xFFFFFFFE); // first DIFAT sector
    put32(header, 0);
    // The header slots list the FAT sectors in order after the directory; unused slots get
    // 0xFFFFFFFF.
    for (quint32 i = 0; i < 109; ++i)
        put32(header, i < fatSectors ? sectorsBeforeFat + i : 0xFFFFFFFF);

    QByteArray dir;
    // Appends one 128-byte directory entry. It holds the name as UTF-16 with a terminator in 64
    // bytes, the name's byte length including the terminator (18 for "Workbook"), type, colour, no
    // siblings, child, 36 zero bytes, start sector and size. Names over 31 characters do not fit
    // the field.
    auto entry = [&](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        for (QChar ch : name)
            put16(e, ch.unicode());
        put16(e, 0);
        e.append(QByteArray(64 - e.size(), '\0'));
        put16(e, quint16(name.isEmpty() ? 0 : (name.size() + 1) * 2));
        e.append(char(type));
        e.append(char(1)); // black
        put32(e, 0xFFFFFFFF);
        put32(e, 0xFFFFFFFF);
        put32(e, child);
        e.append(QByteArray(16 + 4 + 16, '\0'));
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        dir.append(e);
    };
    // The root has the stream as its only child and no stream of its own. The two empty entries
    // fill the sector to 512 bytes.
    entry(QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0);
    // The recorded size is at least 4096, matching the padding, so readers keep the stream out of
    // the mini stream.
    entry(streamName, 2, 0xFFFFFFFF, 0, quint32(streamIn.size() < 4096 ? 4096 : streamIn.size()));
    entry(QString(), 0, 0xFFFFFFFF, 0, 0);
    entry(QString(), 0, 0xFFFFFFFF, 0, 0);

    // Chains each stream sector to the next and closes the last with 0xFFFFFFFE, the same value
    // that closes the single directory sector. The FAT sectors get 0xFFFFFFFD, and 0xFFFFFFFF
    // fills the rest up to whole sectors.
    QByteArray fat;
    for (quint32 i = 0; i < streamSectors; ++i)
        put32(fat, i + 1 < streamSectors ? i + 1 : 0xFFFFFFFE);
    put32(fat, 0xFFFFFFFE); // directory
    for (quint32 i = 0; i < fatSectors; ++i)
        put32(fat, 0xFFFFFFFD);
    while (fat.size() < qsizetype(fatSectors) * 512)
        put32(fat, 0xFFFFFFFF);
    Q_UNUSED(totalSectors);
    // The order matches the sector numbers above: stream, directory, FAT.
    return header + stream + dir + fat;
}

QByteArray sampleBiffStream() {
    return biffWorkbook({sampleSheet(), secondSheet()});
}

// Puts a stream under 4096 bytes into 64-byte mini sectors inside the root entry's stream. The
// layout is the container sectors, one mini FAT sector, the directory, then one FAT sector. For
// example, 3000 bytes make 47 mini sectors (3008 bytes) in 6 container sectors, with the mini FAT
// at 6, the directory at 7 and the FAT at 8.
QByteArray compoundFileWithMiniStream(const QString& streamName, const QByteArray& stream) {
    if (stream.size() >= 4096)
        throw std::runtime_error("stream too long for the mini stream");
    const quint32 miniSectors = quint32((stream.size() + 63) / 64);
    QByteArray container = stream;
    container.append(QByteArray(qsizetype(miniSectors) * 64 - stream.size(), '\0'));
    const quint32 containerSectors = quint32((container.size() + 511) / 512);
    container.append(QByteArray(qsizetype(containerSectors) * 512 - container.size(), '\0'));
    const quint32 miniFatSector = containerSectors;
    const quint32 dirSector = containerSectors + 1;
    const quint32 fatSector = containerSectors + 2;

    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0'));
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 0x0009);
    put16(header, 0x0006);
    header.append(QByteArray(6, '\0'));
    put32(header, 0);
    put32(header, 1); // one FAT sector
    put32(header, dirSector);
    put32(header, 0);
    put32(header, 0x1000);
    // The mini FAT starts at miniFatSector and is one sector long. Under 4096 bytes needs at most
    // 64 mini sectors, well within its 128 entries.
    put32(header, miniFatSector);
    put32(header, 1);
    put32(header, 0xFFFFFFFE);
    put32(header, 0);
    for (int i = 0; i < 109; ++i)
        put32(header, i == 0 ? fatSector : 0xFFFFFFFF);

    QByteArray miniFat;
    for (quint32 i = 0; i < miniSectors; ++i)
        put32(miniFat, i + 1 < miniSectors ? i + 1 : 0xFFFFFFFE);
    while (miniFat.size() < 512)
        put32(miniFat, 0xFFFFFFFF);

    QByteArray dir;
    auto entry = [&](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        for (QChar ch : name)
            put16(e, ch.unicode());
        put16(e, 0);
        e.append(QByteArray(64 - e.size(), '\0'));
        put16(e, quint16(name.isEmpty() ? 0 : (name.size() + 1) * 2));
        e.append(char(type));
        e.append(char(1));
        put32(e, 0xFFFFFFFF);
        put32(e, 0xFFFFFFFF);
        put32(e, child);
        e.append(QByteArray(36, '\0'));
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        dir.append(e);
    };
    // The root's own stream is the mini-sector container, starting at sector 0. The named entry
    // starts at mini sector 0 with its exact size below 4096, so it is read from the mini stream.
    entry(QStringLiteral("Root Entry"), 5, 1, 0, miniSectors * 64);
    entry(streamName, 2, 0xFFFFFFFF, 0, quint32(stream.size()));
    entry(QString(), 0, 0xFFFFFFFF, 0, 0);
    entry(QString(), 0, 0xFFFFFFFF, 0, 0);

    // The FAT chains the container sectors, closes the one-sector mini FAT and directory chains,
    // and gives the FAT's own sector 0xFFFFFFFD.
    QByteArray fat;
    for (quint32 i = 0; i < containerSectors; ++i)
        put32(fat, i + 1 < containerSectors ? i + 1 : 0xFFFFFFFE);
    put32(fat, 0xFFFFFFFE); // mini FAT
    put32(fat, 0xFFFFFFFE); // directory
    put32(fat, 0xFFFFFFFD); // FAT
    while (fat.size() < 512)
        put32(fat, 0xFFFFFFFF);
    return header + container + miniFat + dir + fat;
}

void writeSampleXls(const QString& path, bool passwordProtected, bool miniStream) {
    const QByteArray stream = biffWorkbook({sampleSheet(), secondSheet()}, passwordProtected);
    // miniStream picks the mini-stream layout, which the xls-mini parameter uses; that layout
    // throws if the stream reaches 4096 bytes.
    writeFile(path, miniStream ? compoundFileWithMiniStream(QStringLiteral("Workbook"), stream)
                               : compoundFile(QStringLiteral("Workbook"), stream));
}

// Writes a one-sheet xlsx package around raw XML. sheetName goes unescaped into the name
// attribute, sheetData into <sheetData> and extraStyles before <cellXfs>, so all three must
// already be valid XML. Cell styles s="1" and s="2" refer to built-in number formats 14 and 4.
void writeMinimalXlsx(const QString& path, const QString& sheetName, const QString& sheetData,
                      const QString& extraStyles) {
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/"
        ">"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "</Types>";
    const QByteArray rootRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"xl/workbook.xml\"/>"
        "</Relationships>";
    const QByteArray workbook =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships\"><sheets><sheet name=\"" +
        sheetName.toUtf8() + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const QByteArray wbRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/>"
        "</Relationships>";
    const QByteArray styles =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
        extraStyles.toUtf8() +
        "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf "
        "numFmtId=\"4\"/></cellXfs></styleSheet>";
    const QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                             "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                             "<sheetData>" +
                             sheetData.toUtf8() + "</sheetData></worksheet>";
    writeZip(path, {{"[Content_Types].xml", types},
                    {"_rels/.rels", rootRels},
                    {"xl/workbook.xml", workbook},
                    {"xl/_rels/workbook.xml.rels", wbRels},
                    {"xl/styles.xml", styles},
                    {"xl/worksheets/sheet1.xml", sheet}});
}

} // namespace wbtest
