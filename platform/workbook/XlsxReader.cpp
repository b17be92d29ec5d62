/*
 * Reads an .xlsx package into sheets. readXlsxStructure() follows the package relationships to the
 * workbook part, its styles and shared strings parts, and each worksheet part;
 * readXlsxDateStyles() marks which cell styles show dates; readXlsx() feeds each worksheet through
 * readSheet() into a SheetBuilder. Every part is parsed with a namespace-aware QXmlStreamReader
 * and matched by local name, so any prefix is accepted. XML errors and impossible values are
 * reported through throwCorrupt with the archive's path. The escape helpers convert between text
 * and the _xHHHH_ form for characters XML cannot hold, and XlsxAppender uses them on writing.
 */
#include "ReaderSupport.h"
#include "ZipArchive.h"

#include <QHash>
#include <QXmlStreamReader>

#include <cmath>

namespace workbook {

namespace {

// A relationship's type URI, and its target resolved to a part path within the package.
struct Relationship {
    QString type;
    QString target;
};

// Maps each relationship Id of the part to its type and resolved target; a part with no
// relationships part yields an empty map. readXlsxStructure passes an empty name for the package's
// own relationships.
QHash<QString, Relationship> readRelationships(ZipArchive& zip, const QString& part) {
    QHash<QString, Relationship> rels;
    const QString relsPart = relationshipsPath(part);
    if (!zip.contains(relsPart))
        return rels;
    QXmlStreamReader xml(zip.read(relsPart));
    prepareXmlReader(xml);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship") {
            const auto a = xml.attributes();
            // External targets point outside the package, so they are not kept as parts.
            if (a.value(QLatin1String("TargetMode")) == u"External")
                continue;
            rels.insert(a.value(QLatin1String("Id")).toString(),
                        {a.value(QLatin1String("Type")).toString(),
                         resolvePartPath(part, a.value(QLatin1String("Target")).toString())});
        }
    }
    if (xml.hasError())
        throwCorrupt(zip.path(), relsPart);
    return rels;
}

// Finds the id attribute whose namespace URI contains "relationships", whatever prefix the file
// gives it; returns an empty view when there is none.
QStringView relationshipId(const QXmlStreamAttributes& attributes) {
    for (const QXmlStreamAttribute& a : attributes)
        if (a.name() == u"id" && a.namespaceUri().contains(u"relationships"))
            return a.value();
    return {};
}

// Only "1" and "true" count as true; "0", "false" and an absent value are all false.
bool xmlTrue(QStringView v) {
    return v == u"1" || v == u"true";
}

// Excel's serial (with its 1900 leap-year fault, or the 1904 system) to days since
// 1899-12-30 on the real calendar.
double normalSerial(double serial, bool date1904) {
    // In the 1904 system, serial 0 lies 1462 days after 1899-12-30. In the 1900 system, serials 1
    // to 59 are raised by one, so 1 (1 January 1900) becomes 2; 60 and above are kept.
    if (date1904)
        return serial + 1462;
    if (serial >= 1 && serial < 60)
        return serial + 1;
    return serial;
}

// Reads the shared strings into a list in item order, which is the order s cells index. Each si
// joins its t elements, rich text runs included, but t inside phonetic rPh runs is skipped. A
// missing part gives an empty list, and then any s cell fails in readSheet.
QStringList readSharedStrings(ZipArchive& zip, const QString& part) {
    QStringList strings;
    if (part.isEmpty() || !zip.contains(part))
        return strings;
    QXmlStreamReader xml(zip.read(part));
    prepareXmlReader(xml);
    QString current;
    int phoneticDepth = 0;
    bool inItem = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (name == u"si") {
                inItem = true;
                current.clear();
            } else if (name == u"rPh") {
                ++phoneticDepth;
            } else if (name == u"t" && inItem && phoneticDepth == 0) {
                // readElementText consumes the end tag, so a t element never shows up as an
                // EndElement here.
                current += xml.readElementText();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = xml.name();
            if (name == u"si") {
                // Escapes are decoded once per item, after its runs are joined.
                strings.append(decodeOoxmlEscapes(current));
                inItem = false;
            } else if (name == u"rPh") {
                --phoneticDepth;
            }
        }
    }
    if (xml.hasError())
        throwCorrupt(zip.path(), part);
    return strings;
}

// Streams one worksheet part into the builder. It tracks the current row and column, gathers each
// cell's type, style, value and formula flag between <c> and </c>, and turns them into a Cell at
// </c>. mergeCell ranges are passed to the builder as well.
void readSheet(ZipArchive& zip, const QString& part, const QStringList& sharedStrings,
               const QList<bool>& dateStyles, bool date1904, SheetBuilder& builder) {
    QXmlStreamReader xml(zip.read(part));
    prepareXmlReader(xml);
    const QString& path = zip.path();
    // Rows start at 0 and columns at -1, so the first row and cell without references become row 1
    // and column 0.
    int row = 0;
    int column = -1;
    // The cell being read.
    QString type;
    int style = 0;
    bool hasFormula = false;
    bool hasValue = false;
    QString value;
    bool inCell = false;

    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (name == u"c") {
                const auto a = xml.attributes();
                const QStringView ref = a.value(QLatin1String("r"));
                if (!ref.isEmpty()) {
                    int r = 0;
                    int c = 0;
                    if (!Cell::parseReference(ref, &r, &c))
                        throwCorrupt(path, QStringLiteral("cell reference %1").arg(ref.toString()));
                    // A cell reference must name the row the cell sits in.
                    if (r != row)
                        throwCorrupt(path,
                                     QStringLiteral("cell %1 outside its row").arg(ref.toString()));
                    column = c;
                } else {
                    ++column;
                }
                builder.checkColumn(column);
                type = a.value(QLatin1String("t")).toString();
                const QStringView s = a.value(QLatin1String("s"));
                // A missing s means style 0.
                style = s.isEmpty() ? 0 : s.toInt();
                hasFormula = false;
                hasValue = false;
                value.clear();
                inCell = true;
            } else if (name == u"row") {
                const QStringView r = xml.attributes().value(QLatin1String("r"));
                if (r.isEmpty()) {
                    ++row;
                } else {
                    bool ok = false;
                    row = r.toInt(&ok);
                    if (!ok)
                        throwCorrupt(path, QStringLiteral("row number %1").arg(r.toString()));
                }
                builder.checkRow(row);
                column = -1;
            } else if (inCell && name == u"v") {
                value = xml.readElementText();
                hasValue = true;
            } else if (inCell && name == u"f") {
                hasFormula = true;
                // Only the presence of a formula is kept; its text is skipped and the cached v
                // value is read instead.
                xml.skipCurrentElement();
            } else if (inCell && name == u"is") {
                // Reads the inline string in a nested loop up to </is>, joining the t runs outside
                // phonetic rPh runs as the shared strings do; the outer loop resumes after </is>.
                int phonetic = 0;
                while (!xml.atEnd()) {
                    const auto t = xml.readNext();
                    if (t == QXmlStreamReader::StartElement) {
                        if (xml.name() == u"rPh")
                            ++phonetic;
                        else if (xml.name() == u"t" && phonetic == 0)
                            value += xml.readElementText();
                    } else if (t == QXmlStreamReader::EndElement) {
                        if (xml.name() == u"rPh")
                            --phonetic;
                        else if (xml.name() == u"is")
                            break;
                    }
                }
                hasValue = true;
            } else if (name == u"mergeCell") {
                const QString ref = xml.attributes().value(QLatin1String("ref")).toString();
                // A merged range needs two parsable ends such as A1:B2; a single-cell ref counts
                // as corrupt.
                const QStringList ends = ref.split(u':');
                CellRange range;
                if (ends.size() != 2 ||
                    !Cell::parseReference(ends[0], &range.firstRow, &range.firstColumn) ||
                    !Cell::parseReference(ends[1], &range.lastRow, &range.lastColumn))
                    throwCorrupt(path, QStringLiteral("merged range %1").arg(ref));
                builder.addMerged(range);
            }
        } else if (token == QXmlStreamReader::EndElement && inCell && xml.name() == u"c") {
            inCell = false;
            Cell cell;
            // A cell with neither v nor is stays an empty Cell, still flagged when it has a
            // formula.
            if (hasValue) {
                if (type.isEmpty() || type == u"n") {
                    bool ok = false;
                    // Untyped and n cells are numbers. When their style index marks a date format,
                    // they become date serials on the real calendar.
                    const double v = value.trimmed().toDouble(&ok);
                    if (!ok || !std::isfinite(v))
                        throwCorrupt(
                            path,
                            QStringLiteral("number in cell %1").arg(Cell::reference(row, column)));
                    const bool isDate =
                        style >= 0 && style < dateStyles.size() && dateStyles[style];
                    cell = isDate ? Cell::makeDateSerial(normalSerial(v, date1904))
                                  : Cell::makeNumber(v);
                } else if (type == u"s") {
                    bool ok = false;
                    // The index must lie inside the shared strings list.
                    const int index = value.trimmed().toInt(&ok);
                    if (!ok || index < 0 || index >= sharedStrings.size())
                        throwCorrupt(
                            path,
                            QStringLiteral("string in cell %1").arg(Cell::reference(row, column)));
                    cell = Cell::makeText(sharedStrings[index]);
                } else if (type == u"str" || type == u"inlineStr") {
                    // str holds a formula's text result; both str and inline strings may carry
                    // _xHHHH_ escapes.
                    cell = Cell::makeText(decodeOoxmlEscapes(value));
                } else if (type == u"b") {
                    cell = Cell::makeBoolean(xmlTrue(value.trimmed()));
                } else if (type == u"e") {
                    cell = Cell::makeError(value);
                } else if (type == u"d") {
                    // d cells hold an ISO 8601 date-time.
                    QDateTime dt = QDateTime::fromString(value.trimmed(), Qt::ISODateWithMs);
                    if (!dt.isValid())
                        throwCorrupt(
                            path,
                            QStringLiteral("date in cell %1").arg(Cell::reference(row, column)));
                    cell = Cell::makeDate(dt);
                } else {
                    throwCorrupt(path, QStringLiteral("cell type %1").arg(type));
                }
            }
            cell.setFormula(hasFormula);
            builder.set(row, column, cell);
        }
    }
    if (xml.hasError())
        throwCorrupt(path, QStringLiteral("%1: %2").arg(part, xml.errorString()));
}

} // namespace

// Locates the workbook part through the root relationships, falling back to xl/workbook.xml. It
// then reads that part's relationships to find the styles, shared strings and worksheet parts, and
// its XML for the date system and the sheet list in workbook order. Throws NotAWorkbook when the
// workbook part is absent or its root element is not workbook.
XlsxStructure readXlsxStructure(ZipArchive& zip) {
    XlsxStructure s;
    const auto rootRels = readRelationships(zip, QString());
    for (const Relationship& r : rootRels)
        if (r.type.endsWith(u"/officeDocument"))
            s.workbookPart = r.target;
    if (s.workbookPart.isEmpty())
        s.workbookPart = QStringLiteral("xl/workbook.xml");
    if (!zip.contains(s.workbookPart))
        throw WorkbookError(
            WorkbookError::Reason::NotAWorkbook, zip.path(),
            QStringLiteral("The file \"%1\" is not a workbook.").arg(shownFileName(zip.path())));
    const auto rels = readRelationships(zip, s.workbookPart);
    for (const Relationship& r : rels) {
        if (r.type.endsWith(u"/styles"))
            s.stylesPart = r.target;
        else if (r.type.endsWith(u"/sharedStrings"))
            s.sharedStringsPart = r.target;
    }
    QXmlStreamReader xml(zip.read(s.workbookPart));
    prepareXmlReader(xml);
    bool root = true;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // A word-processing or presentation package has another main part.
        if (root && xml.name() != u"workbook")
            throw WorkbookError(WorkbookError::Reason::NotAWorkbook, zip.path(),
                                QStringLiteral("The file \"%1\" is not a workbook.")
                                    .arg(shownFileName(zip.path())));
        root = false;
        if (xml.name() == u"workbookPr") {
            s.date1904 = xmlTrue(xml.attributes().value(QLatin1String("date1904")));
        } else if (xml.name() == u"sheet") {
            const auto a = xml.attributes();
            // Each sheet element is tied to its part through its relationship id.
            const auto rel = rels.constFind(relationshipId(a).toString());
            // Chart sheets and dialog sheets hold no cells.
            if (rel == rels.constEnd() || !rel->type.endsWith(u"/worksheet"))
                continue;
            s.sheets.append({a.value(QLatin1String("name")).toString(), rel->target});
        }
    }
    if (xml.hasError())
        throwCorrupt(zip.path(), s.workbookPart);
    return s;
}

// Returns one flag per xf in cellXfs, in order, so the flag at index s tells whether cell style s
// shows a date. Custom codes are looked up among the numFmt elements read earlier in the part, and
// an id with no code is judged by the id alone. A missing styles part yields an empty list, and
// more than 100000 styles counts as corrupt.
QList<bool> readXlsxDateStyles(ZipArchive& zip, const QString& stylesPart) {
    QList<bool> dateStyles;
    if (stylesPart.isEmpty() || !zip.contains(stylesPart))
        return dateStyles;
    QXmlStreamReader xml(zip.read(stylesPart));
    prepareXmlReader(xml);
    QHash<int, QString> codes;
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"numFmt") {
                const auto a = xml.attributes();
                codes.insert(a.value(QLatin1String("numFmtId")).toInt(),
                             a.value(QLatin1String("formatCode")).toString());
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == u"xf") {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                dateStyles.append(isDateFormat(id, codes.value(id)));
                if (dateStyles.size() > 100'000)
                    throwCorrupt(zip.path(), stylesPart);
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    if (xml.hasError())
        throwCorrupt(zip.path(), stylesPart);
    return dateStyles;
}

// Built-in ids in the listed ranges count as dates whatever the code says. Otherwise the first
// section of the code decides: any d, m, y, h or s outside quotes, escapes and brackets makes it a
// date. So "0.0 \"days\"" and [Red]0.00 are not dates, while [hh]:mm is.
bool isDateFormat(int id, const QString& code) {
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
        (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty())
        return false;
    // Only the first section counts; quoted text, escapes and [colour]/[$-locale] parts
    // do not; [h], [m] and [s] (elapsed time) do.
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (quoted) {
            if (ch == u'"')
                quoted = false;
            continue;
        }
        if (ch == u'"') {
            quoted = true;
        } else if (ch == u'\\' || ch == u'_' || ch == u'*') {
            ++i;
        } else if (ch == u';') {
            break;
        } else if (ch == u'[') {
            // An unclosed bracket ends the scan.
            const qsizetype end = code.indexOf(u']', i);
            if (end < 0)
                break;
            const QString inside = code.mid(i + 1, end - i - 1).toLower();
            // Only a bracket holding one letter repeated, such as [h] or [mm], means elapsed time;
            // [Red] is skipped.
            if (!inside.isEmpty() && inside.count(inside[0]) == inside.size() &&
                (inside[0] == u'h' || inside[0] == u'm' || inside[0] == u's'))
                return true;
            i = end;
        } else {
            const QChar l = ch.toLower();
            if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u's')
                return true;
        }
    }
    return false;
}

// Turns each _xHHHH_ that has four hex digits into that UTF-16 unit, so _x000D_ becomes a carriage
// return. A sequence whose four characters are not all hex is copied as it is, and text with no _x
// is returned unchanged.
QString decodeOoxmlEscapes(const QString& text) {
    if (!text.contains(u"_x"))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // i + 6 is the closing underscore and must lie inside the text.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Escapes as _xHHHH_ what XML cannot hold: control characters other than tab, line feed and
// carriage return, and U+FFFE and U+FFFF. It also escapes the underscore of any text shaped like
// an escape, so decoding gives the text back: _x0041_ becomes _x005F_x0041_.
QString encodeOoxmlEscapes(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const char16_t u = ch.unicode();
        const bool invalid =
            (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF;
        // No hex digits are required here, so every shape decodeOoxmlEscapes could act on is
        // protected.
        const bool looksEscaped =
            ch == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_';
        if (invalid || looksEscaped)
            out += QString::asprintf("_x%04X_", unsigned(u));
        else
            out += ch;
    }
    return out;
}

// The readers match on local names, so namespace processing must be on for name() to come without
// the prefix.
void prepareXmlReader(QXmlStreamReader& xml) {
    xml.setNamespaceProcessing(true);
}

// Reads every worksheet into data.sheets in workbook order. The sheet count is checked against
// limits first, and the shared strings and date styles are read once for all sheets. The same cell
// counter is handed to every sheet's builder.
void readXlsx(ZipArchive& zip, const Limits& limits, Workbook::Data& data) {
    const XlsxStructure s = readXlsxStructure(zip);
    if (s.sheets.size() > limits.maxSheets)
        throw WorkbookError(WorkbookError::Reason::TooLarge, zip.path(),
                            QStringLiteral("The workbook \"%1\" has too many sheets.")
                                .arg(shownFileName(zip.path())));
    const QStringList sharedStrings = readSharedStrings(zip, s.sharedStringsPart);
    const QList<bool> dateStyles = readXlsxDateStyles(zip, s.stylesPart);
    qint64 cells = 0;
    for (const XlsxSheetEntry& entry : s.sheets) {
        auto sheet = std::make_unique<Sheet>();
        SheetBuilder builder(*sheet, zip.path(), limits, &cells);
        builder.setName(entry.name);
        readSheet(zip, entry.partPath, sharedStrings, dateStyles, s.date1904, builder);
        data.sheets.push_back(std::move(sheet));
    }
}

} // namespace workbook
