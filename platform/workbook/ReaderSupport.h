#pragma once

// Internal to the workbook layer: what the format readers share.

#include "Workbook.h"

#include <QHash>
#include <QXmlStreamReader>

namespace workbook {

class ZipArchive;

struct Workbook::Data {
    QString fileName;
    Format format = Format::Xlsx;
    std::vector<std::unique_ptr<Sheet>> sheets;
};

// Fills a Sheet while applying the limits.
class SheetBuilder {
public:
    SheetBuilder(Sheet& sheet, const QString& fileName, const Limits& limits, qint64* cellCount);
    void setName(const QString& name);
    void set(int row, int column, Cell cell);
    void addMerged(const CellRange& range);
    void checkRow(int row) const;
    void checkColumn(int column) const;
    [[noreturn]] void tooLarge() const;

private:
    Sheet& m_sheet;
    QString m_fileName;
    Limits m_limits;
    qint64* m_cellCount;
};

[[noreturn]] void throwCorrupt(const QString& path, const QString& detail = QString());
QString shownFileName(const QString& path);

void readXlsx(ZipArchive& zip, const Limits& limits, Workbook::Data& data);
void readOds(ZipArchive& zip, const Limits& limits, Workbook::Data& data);
void readXls(const QString& path, const Limits& limits, Workbook::Data& data);

// Formula results, boolean and error cells and merged ranges of an .xls, which
// libfreexl leaves out. Rows are sheet row numbers; sheets count worksheets only.
struct XlsExtraCell {
    int sheet;
    int row;
    int column;
    Cell cell;
};
struct XlsExtras {
    QList<XlsExtraCell> cells;
    QList<QList<CellRange>> merged; // per worksheet
};
XlsExtras readXlsRecords(const QByteArray& file, const QString& path, const Limits& limits);

// .xlsx structure, shared with the appender.
struct XlsxSheetEntry {
    QString name;
    QString partPath;
};
struct XlsxStructure {
    QString workbookPart;      // "xl/workbook.xml"
    QString stylesPart;        // may be empty
    QString sharedStringsPart; // may be empty
    bool date1904 = false;
    QList<XlsxSheetEntry> sheets;
};
XlsxStructure readXlsxStructure(ZipArchive& zip);
// Cell styles (index of cellXfs) whose number format shows a date.
QList<bool> readXlsxDateStyles(ZipArchive& zip, const QString& stylesPart);
bool isDateFormat(int numFmtId, const QString& code);
// "_x000D_" escapes of OOXML strings.
QString decodeOoxmlEscapes(const QString& text);
QString encodeOoxmlEscapes(const QString& text);
// An XML reader that refuses document type declarations (entity expansion).
void prepareXmlReader(QXmlStreamReader& xml);

} // namespace workbook
