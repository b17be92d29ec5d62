/*
 * Reads an OpenDocument spreadsheet into Workbook::Data by checking the package's mimetype and
 * manifest, then streaming content.xml once with QXmlStreamReader. Each table element starts a new
 * Sheet, filled through a SheetBuilder that applies the limits and shares one cell counter across
 * all sheets of the workbook. Row and cell repeat attributes are expanded as they are met.
 * Repeated cells are written at once, while the valued cells of a repeated row are kept in
 * rowCells and copied to the rows below when the row ends. A malformed value or an XML error
 * raises a Corrupt WorkbookError.
 */
#include "ReaderSupport.h"
#include "ZipArchive.h"

#include <QTimeZone>
#include <QXmlStreamReader>

#include <cmath>

namespace workbook {

namespace {

// Elements and attributes are matched by namespace URI, so any prefix a file binds to these
// namespaces is accepted.
const QString kTableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kOfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kTextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

// Reads a repeat or span count in the table namespace; an absent, unreadable, zero or negative
// value counts as 1, so a bad attribute never skips or removes cells.
int repeatCount(const QXmlStreamAttributes& a, const char* name) {
    const QStringView v = a.value(kTableNs, QLatin1String(name));
    if (v.isEmpty())
        return 1;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok && n > 0 ? n : 1;
}

// The text of a cell: its paragraphs joined by new lines, with text:s, text:tab and
// text:line-break expanded. The reader stands on the cell's start element.
QString readCellText(QXmlStreamReader& xml) {
    QString text;
    int paragraphs = 0;
    // Depth starts at 1 for the cell element itself, and the loop ends on the cell's own end
    // element, so the outer loop in readOds never sees that end element.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = xml.name();
            if (xml.namespaceUri() == kTextNs) {
                if (name == u"p") {
                    // A new line goes between paragraphs, not before the first, so two text:p
                    // holding "a" and "b" give "a\nb".
                    if (paragraphs++ > 0)
                        text += u'\n';
                } else if (name == u"s") {
                    const QStringView c = xml.attributes().value(kTextNs, QLatin1String("c"));
                    // text:c gives the number of spaces; a missing value means 1, an unreadable
                    // one (toInt gives 0) is raised to 1, and c="5000" is held to 1000 spaces.
                    text += QString(std::clamp(c.isEmpty() ? 1 : c.toInt(), 1, 1000), u' ');
                } else if (name == u"tab") {
                    text += u'\t';
                } else if (name == u"line-break") {
                    text += u'\n';
                }
            } else if (xml.namespaceUri() == kOfficeNs && name == u"annotation") {
                // Annotations are left out of the cell's text; skipCurrentElement consumes up to
                // the annotation's end, so the depth added on its start is taken back here.
                xml.skipCurrentElement();
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::Characters) {
            text += xml.text();
        }
    }
    return text;
}

// "PT12H30M15S" to a fraction of a day.
double parseDuration(QStringView v, bool* ok) {
    *ok = false;
    if (!v.startsWith(u"PT") && !v.startsWith(u"-PT"))
        return 0;
    const bool negative = v.startsWith(u'-');
    double total = 0;
    QString number;
    // Digits collect in number until a unit letter closes them; "PT12H30M15S" gives 12/24 +
    // 30/1440 + 15/86400 = 0.5 + 0.0208333 + 0.0001736 ≈ 0.521007 of a day.
    for (QChar ch : v.mid(negative ? 3 : 2)) {
        if (ch.isDigit() || ch == u'.') {
            number += ch;
            continue;
        }
        // A unit with no digits before it, or any other letter such as D, fails the whole value;
        // digits left with no unit at the end also fail, while a bare "PT" gives 0 and succeeds.
        bool numOk = false;
        const double n = number.toDouble(&numOk);
        if (!numOk)
            return 0;
        if (ch == u'H')
            total += n / 24;
        else if (ch == u'M')
            total += n / 1440;
        else if (ch == u'S')
            total += n / 86400;
        else
            return 0;
        number.clear();
    }
    *ok = number.isEmpty();
    return negative ? -total : total;
}

} // namespace

// A mimetype other than the two spreadsheet types throws NotAWorkbook, and a manifest whose bytes
// contain encryption-data throws Protected, both before content.xml is parsed.
void readOds(ZipArchive& zip, const Limits& limits, Workbook::Data& data) {
    const QString& path = zip.path();
    const QByteArray mimetype = zip.read(QStringLiteral("mimetype")).trimmed();
    if (mimetype != "application/vnd.oasis.opendocument.spreadsheet" &&
        mimetype != "application/vnd.oasis.opendocument.spreadsheet-template")
        throw WorkbookError(
            WorkbookError::Reason::NotAWorkbook, path,
            QStringLiteral("The file \"%1\" is not a workbook.").arg(shownFileName(path)));
    if (zip.contains(QStringLiteral("META-INF/manifest.xml")) &&
        zip.read(QStringLiteral("META-INF/manifest.xml")).contains("encryption-data"))
        throw WorkbookError(WorkbookError::Reason::Protected, path,
                            QStringLiteral("The workbook \"%1\" is protected by a password.")
                                .arg(shownFileName(path)));

    QXmlStreamReader xml(zip.read(QStringLiteral("content.xml")));
    // Applied before the first readNext, so document type declarations are refused from the start
    // of content.xml.
    prepareXmlReader(xml);
    // Counts valued cells over the whole workbook; each SheetBuilder gets its address, so maxCells
    // holds across all sheets together.
    qint64 cells = 0;
    std::unique_ptr<Sheet> sheet;
    std::unique_ptr<SheetBuilder> builder;
    int row = 0;    // the current row's number
    int column = 0; // the next cell's column
    // How many rows the current table-row stands for; it is used when that row's end element is
    // reached.
    int rowRepeat = 1;
    QList<std::pair<int, Cell>> rowCells; // cells of the current row, to repeat

    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && xml.namespaceUri() == kTableNs) {
            const QStringView name = xml.name();
            const auto a = xml.attributes();
            if (name == u"table") {
                // Checked before a new Sheet is made, so a file with maxSheets + 1 tables fails on
                // the extra table.
                if (int(data.sheets.size()) >= limits.maxSheets)
                    throw WorkbookError(WorkbookError::Reason::TooLarge, path,
                                        QStringLiteral("The workbook \"%1\" has too many sheets.")
                                            .arg(shownFileName(path)));
                sheet = std::make_unique<Sheet>();
                // Replacing sheet and builder destroys a table that was never closed; only a table
                // that reaches its end element is added to data.
                builder = std::make_unique<SheetBuilder>(*sheet, path, limits, &cells);
                builder->setName(a.value(kTableNs, QLatin1String("name")).toString());
                // Row numbers restart for each table; every table-row adds one before it is used,
                // so the first row is 1.
                row = 0;
            } else if (name == u"table-row" && builder) {
                ++row;
                // Only the row's first number is checked here; the rows its repeat covers are
                // checked at its end, and only when it has cells to copy.
                builder->checkRow(row);
                rowRepeat = repeatCount(a, "number-rows-repeated");
                column = 0;
                rowCells.clear();
            } else if ((name == u"table-cell" || name == u"covered-table-cell") && builder) {
                // number-columns-repeated lets one element stand for several adjacent cells.
                const int repeat = repeatCount(a, "number-columns-repeated");
                const QStringView valueType = a.value(kOfficeNs, QLatin1String("value-type"));
                const bool formula = !a.value(kTableNs, QLatin1String("formula")).isEmpty();
                Cell cell;
                // float, percentage and currency all keep their value in office:value; a missing
                // or non-finite one is refused as damage naming the cell, for example "number in
                // cell C12".
                if (valueType == u"float" || valueType == u"percentage" ||
                    valueType == u"currency") {
                    bool ok = false;
                    const double v = a.value(kOfficeNs, QLatin1String("value")).toDouble(&ok);
                    if (!ok || !std::isfinite(v))
                        throwCorrupt(
                            path,
                            QStringLiteral("number in cell %1").arg(Cell::reference(row, column)));
                    cell = Cell::makeNumber(v);
                } else if (valueType == u"date") {
                    QDateTime dt = QDateTime::fromString(
                        a.value(kOfficeNs, QLatin1String("date-value")).toString(),
                        Qt::ISODateWithMs);
                    if (!dt.isValid())
                        throwCorrupt(
                            path,
                            QStringLiteral("date in cell %1").arg(Cell::reference(row, column)));
                    cell = Cell::makeDate(dt);
                } else if (valueType == u"time") {
                    bool ok = false;
                    const double v =
                        parseDuration(a.value(kOfficeNs, QLatin1String("time-value")), &ok);
                    if (!ok)
                        throwCorrupt(
                            path,
                            QStringLiteral("time in cell %1").arg(Cell::reference(row, column)));
                    cell = Cell::makeNumber(v);
                } else if (valueType == u"boolean") {
                    const QStringView b = a.value(kOfficeNs, QLatin1String("boolean-value"));
                    // Only "true" or "1" reads as TRUE; any other or missing value gives FALSE.
                    cell = Cell::makeBoolean(b == u"true" || b == u"1");
                }
                // These come from a, the attribute copy taken at the start element, which stays
                // valid after readCellText has moved the reader to the cell's end.
                const bool isString = valueType == u"string";
                const bool hasStringValue =
                    a.hasAttribute(kOfficeNs, QLatin1String("string-value"));
                const QString stringValue =
                    a.value(kOfficeNs, QLatin1String("string-value")).toString();
                const int rowsSpanned = repeatCount(a, "number-rows-spanned");
                const int columnsSpanned = repeatCount(a, "number-columns-spanned");
                const QString text = readCellText(xml); // leaves the reader at the cell's end
                // A string cell prefers office:string-value over its paragraph text; a formula
                // cell with no value type keeps its text as an Error cell; cells of other types
                // ignore the text.
                if (isString)
                    cell = Cell::makeText(hasStringValue ? stringValue : text);
                else if (valueType.isEmpty() && formula && !text.isEmpty())
                    cell = Cell::makeError(text); // a formula without a value: its error text
                cell.setFormula(formula);
                // Spans are recorded only for a table-cell; covered-table-cell elements inside a
                // merge still advance the column and may hold values of their own.
                if (name == u"table-cell" && (rowsSpanned > 1 || columnsSpanned > 1)) {
                    builder->checkColumn(column + columnsSpanned - 1);
                    builder->checkRow(row + rowsSpanned - 1);
                    builder->addMerged(
                        {row, column, row + rowsSpanned - 1, column + columnsSpanned - 1});
                }
                if (!cell.isEmpty() || cell.isFormula()) {
                    // Repeated cells with a value are real cells; trailing repeats of
                    // empty cells only move the column.
                    builder->checkColumn(column + repeat - 1);
                    // Each copy is also kept in rowCells, so a repeated row can copy it to the
                    // rows below.
                    for (int i = 0; i < repeat; ++i) {
                        builder->set(row, column + i, cell);
                        rowCells.append({column + i, cell});
                    }
                }
                // The column moves by the repeat even for empty cells, so later cells land in the
                // right column.
                column += repeat;
            }
        } else if (token == QXmlStreamReader::EndElement && xml.namespaceUri() == kTableNs) {
            const QStringView name = xml.name();
            if (name == u"table-row" && builder) {
                // Valued cells are copied to each of the rowRepeat - 1 rows below;
                // number-rows-repeated="3" on row 5 fills rows 6 and 7 as well, and row then
                // becomes 7.
                if (rowRepeat > 1 && !rowCells.isEmpty()) {
                    builder->checkRow(row + rowRepeat - 1);
                    for (int i = 1; i < rowRepeat; ++i)
                        for (const auto& [c, cell] : rowCells)
                            builder->set(row + i, c, cell);
                }
                // Repeated empty rows matter only when rows with values follow.
                row += rowRepeat - 1;
                // An empty repeated row that runs past the limit is held at maxRowsPerSheet
                // instead of failing; a row after it becomes maxRowsPerSheet + 1, which checkRow
                // refuses.
                if (row > limits.maxRowsPerSheet && rowCells.isEmpty())
                    row = limits.maxRowsPerSheet;
            } else if (name == u"table" && sheet) {
                // The finished sheet moves into data only on its end element; with builder reset,
                // rows outside any table are ignored.
                data.sheets.push_back(std::move(sheet));
                builder.reset();
            }
        }
    }
    // A parse error ends the loop through atEnd, so it is reported here as a Corrupt error
    // carrying the reader's message.
    if (xml.hasError())
        throwCorrupt(path, QStringLiteral("content.xml: %1").arg(xml.errorString()));
}

} // namespace workbook
