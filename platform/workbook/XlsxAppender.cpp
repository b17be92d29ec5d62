/*
 * Appends rows to worksheets of an existing .xlsx by splicing new row XML into each sheet part's
 * text and then rewriting the package. The constructor checks the file and reads the sheet list,
 * the styles part and the date styles. edit() parses a sheet part once into a SheetEdit, which
 * records the offsets of sheetData, its end tag and the dimension, plus the last row and the
 * styles that new cells inherit. appendRow() only builds XML into that SheetEdit, and dateStyle()
 * may stage an extra cell style in m_styles. commit() splices the queued rows and the widened
 * dimension into the text, copies every entry into a temporary archive, renames it over the file,
 * then reopens it and drops all pending state.
 */
#include "XlsxAppender.h"

#include "ReaderSupport.h"
#include "ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <zip.h>

#include <cstdio>

namespace workbook {

namespace {

// Longest text a cell takes; appendRow() rejects a longer string before anything is queued.
constexpr int kMaxTextLength = 32767;
// Highest row number a sheet holds. edit() treats rows outside 1..kMaxRow as corrupt, and
// appendRow() refuses to go past it.
constexpr int kMaxRow = 1'048'576;

// Where, in a part's text, an element starts and ends.
struct Span {
    // Offsets are QString indices into a part's text, with end exclusive; start stays -1 while the
    // element has not been found, which is what valid() tests.
    qsizetype start = -1;
    qsizetype end = -1;
    bool valid() const { return start >= 0; }
};

// Returns the prefix together with its colon, e.g. "x:" for "x:sheetData", or an empty string for
// an unprefixed name, so new elements can be written with the same prefix.
QString prefixOf(QStringView qualifiedName) {
    const qsizetype colon = qualifiedName.indexOf(u':');
    return colon >= 0 ? qualifiedName.left(colon + 1).toString() : QString();
}

} // namespace

// Per-part state built by edit() and kept until commit(). Offsets refer to xml exactly as read,
// because the splice only happens in commit(), on a copy.
struct XlsxAppender::SheetEdit {
    QString part;
    QString xml;                // the part's text as read
    Span sheetData;             // the <sheetData> start tag, or the whole element when empty
    Span sheetDataEnd;          // the </sheetData> end tag
    Span dimension;             // the <dimension/> element
    QString prefix;             // namespace prefix of the sheet's elements ("x:" or empty)
    int lastRow = 0;            // highest row number in the part
    // Stays -1 when the part has no cells.
    int lastColumn = -1;        // highest column in the part
    QHash<int, int> styleAbove; // column -> style of the last row's cells
    QList<std::pair<std::pair<int, int>, int>> columnStyles; // (min, max) -> style
    QString rows;                                            // the new rows' XML
    // Number of rows queued in rows; the next row number is lastRow + added + 1.
    int added = 0;
};

// Checks run cheapest first: existence, size, opening the archive and finding the content types
// part, and only then parsing the workbook structure. Sheet names and part paths are kept in two
// parallel lists that share each index.
XlsxAppender::XlsxAppender(const QString& path, const Limits& limits)
    : m_path(path), m_limits(limits) {
    // Same checks as for reading: the file must be a readable .xlsx.
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        throw WorkbookError(WorkbookError::Reason::CannotOpen, path,
                            QStringLiteral("The file \"%1\" does not exist.").arg(path));
    if (info.size() == 0)
        throw WorkbookError(WorkbookError::Reason::Empty, path,
                            QStringLiteral("The file \"%1\" is empty.").arg(shownFileName(path)));
    if (info.size() > limits.maxFileBytes)
        throw WorkbookError(
            WorkbookError::Reason::TooLarge, path,
            QStringLiteral("The file \"%1\" is too large to read.").arg(shownFileName(path)));
    m_zip = std::make_unique<ZipArchive>(path, limits);
    if (!m_zip->contains(QStringLiteral("[Content_Types].xml")))
        throw WorkbookError(
            WorkbookError::Reason::NotAWorkbook, path,
            QStringLiteral("The file \"%1\" is not an .xlsx workbook.").arg(shownFileName(path)));
    const XlsxStructure s = readXlsxStructure(*m_zip);
    for (const XlsxSheetEntry& e : s.sheets) {
        m_sheetNames.append(e.name);
        m_sheetParts.append(e.partPath);
    }
    m_stylesPart = s.stylesPart;
    m_date1904 = s.date1904;
    // Entry i tells whether cell style i shows a date; dateStyle() appends to it when it adds a
    // style.
    m_dateStyles = readXlsxDateStyles(*m_zip, m_stylesPart);
}

XlsxAppender::~XlsxAppender() = default;

QStringList XlsxAppender::sheetNames() const {
    return m_sheetNames;
}

// Uses sameSheetName, the same comparison edit() uses to find a sheet.
bool XlsxAppender::hasSheet(const QString& sheet) const {
    for (const QString& n : m_sheetNames)
        if (sameSheetName(n, sheet))
            return true;
    return false;
}

// Returns the cached SheetEdit when the part was already parsed since the last commit. Otherwise
// it parses the part once, recording the splice offsets, the highest row and column, and the
// styles new cells inherit. Throws NoSuchSheet for an unknown name, and a corruption error for
// text that is not UTF-8, bad row numbers, XML errors or a missing sheetData.
XlsxAppender::SheetEdit& XlsxAppender::edit(const QString& sheet) {
    int index = -1;
    for (int i = 0; i < m_sheetNames.size(); ++i)
        if (sameSheetName(m_sheetNames[i], sheet))
            index = i;
    if (index < 0)
        throw WorkbookError(WorkbookError::Reason::NoSuchSheet, m_path,
                            QStringLiteral("The workbook \"%1\" has no sheet \"%2\".")
                                .arg(shownFileName(m_path), sheet.trimmed()));
    const QString part = m_sheetParts[index];
    if (auto it = m_edits.find(part); it != m_edits.end())
        return **it;

    // shared_ptr keeps the SheetEdit at a stable address, so the returned reference stays valid
    // when m_edits grows.
    auto e = std::make_shared<SheetEdit>();
    e->part = part;
    const QByteArray bytes = m_zip->read(part);
    e->xml = QString::fromUtf8(bytes);
    // The text is spliced and written back as UTF-8: it must come back byte for byte.
    if (e->xml.toUtf8() != bytes)
        throwCorrupt(m_path, QStringLiteral("%1 is not UTF-8").arg(part));

    // The reader runs on the QString, so characterOffset() counts UTF-16 units, and the offsets
    // index e->xml directly.
    QXmlStreamReader xml(e->xml);
    prepareXmlReader(xml);
    // previousEnd is the offset just after the previous token, which is where the current tag
    // begins; a start tag therefore spans previousEnd..end.
    qsizetype previousEnd = 0;
    int row = 0;
    int column = -1;
    QHash<int, int> rowStyles;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        const qsizetype end = xml.characterOffset();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            const auto a = xml.attributes();
            if (name == u"sheetData") {
                e->sheetData = {previousEnd, end};
                e->prefix = prefixOf(xml.qualifiedName());
            } else if (name == u"dimension") {
                e->dimension = {previousEnd, end};
            } else if (name == u"col") {
                // <col> ranges are converted from 1-based min/max to 0-based columns: min="2"
                // max="4" style="5" gives ((1, 3), 5). Style 0 is the default and is not kept.
                const int style = a.value(QLatin1String("style")).toInt();
                if (style > 0)
                    e->columnStyles.append({{a.value(QLatin1String("min")).toInt() - 1,
                                             a.value(QLatin1String("max")).toInt() - 1},
                                            style});
            } else if (name == u"row") {
                const QStringView r = a.value(QLatin1String("r"));
                // A row without r follows the previous row.
                row = r.isEmpty() ? row + 1 : r.toInt();
                if (row < 1 || row > kMaxRow)
                    throwCorrupt(m_path, QStringLiteral("row number in %1").arg(part));
                // Cells without r are numbered from the start of the row, so the first one gets
                // column 0.
                column = -1;
                // Only a row at or beyond the highest row so far restarts rowStyles, so after the
                // loop rowStyles holds the cells of the highest-numbered row.
                if (row >= e->lastRow) {
                    e->lastRow = row;
                    rowStyles.clear();
                }
            } else if (name == u"c") {
                int r = 0;
                const QStringView ref = a.value(QLatin1String("r"));
                // A parsable reference sets column, and its row part is discarded; otherwise the
                // cell takes the next column.
                if (!ref.isEmpty() && Cell::parseReference(ref, &r, &column)) {
                } else {
                    ++column;
                }
                e->lastColumn = std::max(e->lastColumn, column);
                if (row == e->lastRow)
                    rowStyles.insert(column, a.value(QLatin1String("s")).toInt());
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"sheetData") {
            // For <sheetData/> the end event arrives at the same offset as the start tag, so the
            // end span is left empty; commit() then replaces the whole element.
            if (end == e->sheetData.end) {
                e->sheetDataEnd = {end, end}; // <sheetData/>
            } else {
                // Otherwise the end tag begins at the last '<' before the offset that follows it,
                // and new rows go in just before it.
                const qsizetype lt = e->xml.lastIndexOf(u'<', end - 1);
                e->sheetDataEnd = {lt, end};
            }
        }
        previousEnd = end;
    }
    if (xml.hasError() || !e->sheetData.valid() || !e->sheetDataEnd.valid())
        throwCorrupt(m_path, QStringLiteral("%1: %2").arg(part, xml.errorString()));
    // With lastRow 1 (or no rows) styleAbove stays empty, so new cells fall back to column styles.
    if (e->lastRow > 1)
        e->styleAbove = rowStyles;
    m_edits.insert(part, e);
    return *e;
}

// Counts queued rows too: after two rows are appended to a sheet ending at row 10, it returns 12.
int XlsxAppender::lastRow(const QString& sheet) {
    const SheetEdit& e = edit(sheet);
    return e.lastRow + e.added;
}

// Returns a cell style index that shows dates, cached in m_dateStyle. It is the first existing
// date style, or 0 when there is no styles part or cellXfs cannot be found or extended, or else a
// new xf appended to cellXfs. The new styles text goes to m_styles for commit(), and the appended
// flag in m_dateStyles keeps index lookups in step.
int XlsxAppender::dateStyle() {
    if (m_dateStyle >= 0)
        return m_dateStyle;
    for (int i = 0; i < m_dateStyles.size(); ++i)
        if (m_dateStyles[i])
            return m_dateStyle = i;
    if (m_stylesPart.isEmpty())
        return m_dateStyle = 0;
    // Add a date style (built-in format 14) at the end of the cell styles.
    QString styles = QString::fromUtf8(m_zip->read(m_stylesPart));
    QXmlStreamReader xml(styles);
    prepareXmlReader(xml);
    qsizetype previousEnd = 0;
    Span startTag;
    qsizetype endTag = -1;
    QString prefix;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        const qsizetype end = xml.characterOffset();
        if (token == QXmlStreamReader::StartElement && xml.name() == u"cellXfs") {
            startTag = {previousEnd, end};
            prefix = prefixOf(xml.qualifiedName());
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") {
            // A self-closing <cellXfs/> leaves endTag at -1, and then no style is added.
            endTag = end == startTag.end ? -1 : styles.lastIndexOf(u'<', end - 1);
        }
        previousEnd = end;
    }
    if (xml.hasError() || !startTag.valid() || endTag < 0)
        return m_dateStyle = 0;
    // The new xf takes the index after the known styles: with 3 styles read, it becomes style 3.
    const int index = int(m_dateStyles.size());
    // Built-in format 14 falls in the id range that isDateFormat counts as a date.
    styles.insert(endTag,
                  QStringLiteral("<%1xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
                                 "xfId=\"0\" applyNumberFormat=\"1\"/>")
                      .arg(prefix));
    // The count attribute is set to the new number of styles, index + 1. The xf was inserted after
    // the start tag, so the start tag's offsets still hold.
    QString tag = styles.mid(startTag.start, startTag.end - startTag.start);
    static const QRegularExpression count(QStringLiteral("count=\"\\d+\""));
    tag.replace(count, QStringLiteral("count=\"%1\"").arg(index + 1));
    styles.replace(startTag.start, startTag.end - startTag.start, tag);
    m_styles = styles.toUtf8();
    m_dateStyles.append(true);
    return m_dateStyle = index;
}

void XlsxAppender::appendRow(const QString& sheet, const QList<Value>& values) {
    SheetEdit& e = edit(sheet);
    // Rows are numbered from the sheet's last row plus the rows already queued.
    const int row = e.lastRow + e.added + 1;
    if (row > kMaxRow || values.size() > m_limits.maxColumns)
        throw WorkbookError(WorkbookError::Reason::TooLarge, m_path,
                            QStringLiteral("The sheet \"%1\" of \"%2\" cannot take more rows.")
                                .arg(sheet, shownFileName(m_path)));
    // All values are checked before any XML is built, so a throw leaves the queued rows unchanged.
    for (int c = 0; c < values.size(); ++c) {
        if (const auto* text = std::get_if<QString>(&values[c]);
            text && text->size() > kMaxTextLength)
            throw WorkbookError(
                WorkbookError::Reason::InvalidValue, m_path,
                QStringLiteral("The text for cell %1 of sheet \"%2\" is longer than a cell holds.")
                    .arg(Cell::reference(row, c), sheet));
        if (const auto* exact = std::get_if<ExactNumber>(&values[c]);
            exact && plainDecimal(exact->text).isEmpty())
            throw WorkbookError(WorkbookError::Reason::InvalidValue, m_path,
                                QStringLiteral("Cell %1 of sheet \"%2\": \"%3\" is no number.")
                                    .arg(Cell::reference(row, c), sheet, exact->text));
    }

    QString out;
    // The writer is given no document start, so out holds just the <row> fragment.
    QXmlStreamWriter w(&out);
    // Elements carry the sheet's own prefix, so they land in the namespace the part uses for
    // sheetData.
    const QString p = e.prefix;
    w.writeStartElement(p + QStringLiteral("row"));
    w.writeAttribute(QStringLiteral("r"), QString::number(row));
    for (int c = 0; c < values.size(); ++c) {
        const Value& v = values[c];
        // A cell takes the style of the same column in the last existing row; failing that, the
        // last <col> range that covers it; else 0.
        int style = e.styleAbove.value(c, -1);
        if (style < 0) {
            style = 0;
            for (const auto& [range, s] : e.columnStyles)
                if (c >= range.first && c <= range.second)
                    style = s;
        }
        const bool isDate =
            std::holds_alternative<QDate>(v) || std::holds_alternative<QDateTime>(v);
        // A date needs a style that shows dates; if the inherited one does not, it is replaced by
        // dateStyle().
        if (isDate && !(style < m_dateStyles.size() && m_dateStyles[style]))
            style = dateStyle();
        // An empty value is written only when it carries a style, as a styled cell with no
        // content.
        if (std::holds_alternative<std::monostate>(v) && style == 0)
            continue;
        w.writeStartElement(p + QStringLiteral("c"));
        w.writeAttribute(QStringLiteral("r"), Cell::reference(row, c));
        if (style > 0)
            w.writeAttribute(QStringLiteral("s"), QString::number(style));
        if (const auto* text = std::get_if<QString>(&v)) {
            // Text is written inline, not into the shared strings part, so no other part has to
            // change.
            w.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
            w.writeStartElement(p + QStringLiteral("is"));
            w.writeStartElement(p + QStringLiteral("t"));
            // Leading or trailing whitespace needs xml:space="preserve", or it may be dropped when
            // the text is read.
            if (!text->isEmpty() && (text->front().isSpace() || text->back().isSpace()))
                w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            // Characters XML cannot hold become _xHHHH_ escapes, which decodeOoxmlEscapes turns
            // back on reading.
            w.writeCharacters(encodeOoxmlEscapes(*text));
            w.writeEndElement();
            w.writeEndElement();
        } else if (const auto* number = std::get_if<double>(&v)) {
            w.writeTextElement(p + QStringLiteral("v"), Cell::numberText(*number));
        } else if (const auto* exact = std::get_if<ExactNumber>(&v)) {
            // plainDecimal was checked to be non-empty above, so a value is always written here.
            w.writeTextElement(p + QStringLiteral("v"), plainDecimal(exact->text));
        } else if (const auto* b = std::get_if<bool>(&v)) {
            w.writeAttribute(QStringLiteral("t"), QStringLiteral("b"));
            w.writeTextElement(p + QStringLiteral("v"),
                               *b ? QStringLiteral("1") : QStringLiteral("0"));
        } else if (isDate) {
            // A QDate is written as midnight of that day.
            const QDateTime dt = std::holds_alternative<QDate>(v)
                                     ? QDateTime(std::get<QDate>(v), QTime(0, 0))
                                     : std::get<QDateTime>(v);
            // An invalid date leaves a cell with no value.
            if (dt.isValid()) {
                double serial = Cell::serialFromDateTime(dt);
                // The serial counts days since 1899-12-30. The 1904 system starts 1462 days later.
                // In the 1900 system, serial 2 (1 January 1900) is written as 1, while from 61 (1
                // March 1900) on the values agree.
                if (m_date1904)
                    serial -= 1462;
                else if (serial >= 2 && serial < 61)
                    serial -= 1; // the 1900 system counts a 29 February 1900
                w.writeTextElement(p + QStringLiteral("v"), Cell::numberText(serial));
            }
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    e.rows += out;
    // A row of five values reaches column 4; commit() uses this to widen the dimension.
    e.lastColumn = std::max(e.lastColumn, int(values.size()) - 1);
    ++e.added;
}

namespace {

// Shared by the libzip callbacks: the caller's progress function, and whether it asked to stop.
struct CommitState {
    const XlsxAppender::Progress* progress = nullptr;
    bool cancelled = false;
};

// An empty Progress never cancels; a false return marks the state, so that onCancel can stop the
// write.
void onProgress(zip_t*, double fraction, void* data) {
    auto* state = static_cast<CommitState*>(data);
    if (*state->progress && !(*state->progress)(fraction))
        state->cancelled = true;
}

// A non-zero return makes libzip abort the write, so zip_close fails.
int onCancel(zip_t*, void* data) {
    return static_cast<CommitState*>(data)->cancelled ? 1 : 0;
}

} // namespace

// Builds the new text of each changed part and writes a complete archive to a temporary file
// beside the original. Only after zip_close succeeds is that file renamed over the original. Every
// failure path removes the temporary file and throws. On success the pending edits are dropped and
// the archive is reopened, so later appends parse the new file.
void XlsxAppender::commit(const Progress& progress) {
    const QString shown = shownFileName(m_path);
    const QFileInfo info(m_path);
    if (!info.isWritable())
        throw WorkbookError(WorkbookError::Reason::CannotWrite, m_path,
                            QStringLiteral("The workbook \"%1\" is read-only.").arg(shown));

    // The changed parts.
    QHash<QString, QByteArray> changed;
    for (const auto& e : std::as_const(m_edits)) {
        // Sheets that were only read, for example by lastRow(), keep their original bytes.
        if (e->added == 0)
            continue;
        QString xml = e->xml;
        const QString rowsEnd = QStringLiteral("</%1sheetData>").arg(e->prefix);
        // For an empty sheetData the self-closing tag is replaced by an open and close pair around
        // the rows; otherwise the rows go before </sheetData>.
        if (e->sheetDataEnd.start == e->sheetDataEnd.end) {
            xml.replace(e->sheetData.start, e->sheetData.end - e->sheetData.start,
                        QStringLiteral("<%1sheetData>").arg(e->prefix) + e->rows + rowsEnd);
        } else {
            xml.insert(e->sheetDataEnd.start, e->rows);
        }
        if (e->dimension.valid()) {
            // The dimension precedes sheetData, so its offsets still hold.
            QString tag = e->xml.mid(e->dimension.start, e->dimension.end - e->dimension.start);
            static const QRegularExpression ref(
                QStringLiteral("ref=\"([A-Za-z]+[0-9]+)(:[A-Za-z]+[0-9]+)?\""));
            const auto m = ref.match(tag);
            // The dimension keeps its first cell and gets a new last cell. For example,
            // ref="A1:D10" with two rows added ends at row 12, in the widest column seen. A ref
            // that does not parse is left as it is.
            int firstRow = 1;
            int firstColumn = 0;
            if (m.hasMatch() && Cell::parseReference(m.captured(1), &firstRow, &firstColumn)) {
                const QString range =
                    Cell::reference(firstRow, firstColumn) + u':' +
                    Cell::reference(e->lastRow + e->added, std::max(e->lastColumn, firstColumn));
                tag.replace(m.capturedStart(), m.capturedLength(),
                            QStringLiteral("ref=\"%1\"").arg(range));
                xml.replace(e->dimension.start, e->dimension.end - e->dimension.start, tag);
            }
        }
        changed.insert(e->part, xml.toUtf8());
    }
    if (!m_styles.isEmpty())
        changed.insert(m_stylesPart, m_styles);

    // The name starts with a dot and carries a random hex number. It sits in the original's
    // directory, so the final rename stays within one directory.
    const QString temp =
        info.dir().filePath(QStringLiteral(".%1.%2.tmp")
                                .arg(info.fileName())
                                .arg(QRandomGenerator::global()->generate(), 0, 16));
    auto fail = [&](WorkbookError::Reason reason, const QString& message) {
        QFile::remove(temp);
        throw WorkbookError(reason, m_path, message);
    };
    int error = 0;
    // ZIP_TRUNCATE empties any file already at that name.
    zip_t* out = zip_open(QFile::encodeName(temp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!out)
        fail(WorkbookError::Reason::CannotWrite,
             QStringLiteral("The workbook \"%1\" cannot be written beside the original.")
                 .arg(shown));
    CommitState state{&progress};
    // Progress is reported in steps of 1%.
    zip_register_progress_callback_with_state(out, 0.01, onProgress, nullptr, &state);
    zip_register_cancel_callback_with_state(out, onCancel, nullptr, &state);

    zip_t* in = m_zip->handle();
    const QStringList names = m_zip->names();
    for (int i = 0; i < names.size(); ++i) {
        zip_source_t* source = nullptr;
        const auto data = changed.constFind(names[i]);
        if (data != changed.constEnd())
            source = zip_source_buffer(out, data->constData(), zip_uint64_t(data->size()), 0);
        else
            source = zip_source_zip(out, in, zip_uint64_t(i), ZIP_FL_COMPRESSED, 0, -1);
        const zip_int64_t index =
            source ? zip_file_add(out, names[i].toUtf8().constData(), source, ZIP_FL_ENC_UTF_8)
                   : -1;
        // A source that was not added is still owned here and is freed here; once zip_file_add
        // succeeds, the archive owns it.
        if (index < 0) {
            if (source)
                zip_source_free(source);
            zip_discard(out);
            fail(
                WorkbookError::Reason::CannotWrite,
                QStringLiteral("The workbook \"%1\" cannot be written (%2).").arg(shown, names[i]));
        }
        // Only rewritten parts are compressed anew, with deflate at level 6.
        if (data != changed.constEnd())
            zip_set_file_compression(out, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
    }
    // zip_close does the actual writing: it reads every source and drives the progress and cancel
    // callbacks.
    if (zip_close(out) != 0) {
        const bool cancelled = state.cancelled;
        // The error text is taken before zip_discard frees the handle.
        const QString why = QString::fromUtf8(zip_strerror(out));
        zip_discard(out);
        if (cancelled)
            fail(WorkbookError::Reason::Cancelled,
                 QStringLiteral("Writing the workbook \"%1\" was cancelled; it is unchanged.")
                     .arg(shown));
        fail(WorkbookError::Reason::CannotWrite,
             QStringLiteral("The workbook \"%1\" cannot be written (%2); it is unchanged.")
                 .arg(shown, why));
    }
    // The new file takes the original's permissions before it replaces it.
    QFile::setPermissions(temp, QFile::permissions(m_path));
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(m_path).constData()) !=
        0)
        fail(WorkbookError::Reason::CannotWrite,
             QStringLiteral("The workbook \"%1\" cannot be replaced; it is unchanged.").arg(shown));

    // The file now holds the rows: read it afresh for further appends.
    m_edits.clear();
    m_styles.clear();
    m_dateStyle = -1;
    // m_sheetNames, m_sheetParts and m_stylesPart stay as they are, since the workbook structure
    // did not change. The date styles are read again because a date style may have been added.
    m_zip = std::make_unique<ZipArchive>(m_path, m_limits);
    m_dateStyles = readXlsxDateStyles(*m_zip, m_stylesPart);
}

} // namespace workbook
