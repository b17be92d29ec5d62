#pragma once

#include "platform/workbook/Cell.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// Test workbooks made by the tests: the same small table written as .xlsx (our
// writer), .ods (content.xml written here) and .xls (BIFF8 records in a compound
// file, written here: no library we have writes .xls).
namespace wbtest {

struct ZipEntry {
    QString name;
    QByteArray data;
    bool store = false; // no compression
};
void writeZip(const QString& path, const QList<ZipEntry>& entries);
QList<ZipEntry> readZip(const QString& path);
void writeFile(const QString& path, const QByteArray& data);
QByteArray readFile(const QString& path);

// The sample table: headings in row 1, values below, A6:B6 merged.
void writeSampleXlsx(const QString& path);
void writeSampleOds(const QString& path);
void writeSampleXls(const QString& path, bool passwordProtected = false, bool miniStream = false);

// A BIFF8 cell for the .xls writer.
struct BiffCell {
    int row = 0; // zero-based
    int column = 0;
    workbook::Value value;
    bool formula = false; // a formula (=1+1) whose cached result is the number value
};
struct BiffSheet {
    QString name;
    QList<BiffCell> cells;
    QList<std::pair<std::pair<int, int>, std::pair<int, int>>> merged; // (row, col) to (row, col)
};
QByteArray biffWorkbook(const QList<BiffSheet>& sheets, bool passwordProtected = false);
// The workbook stream of the sample .xls.
QByteArray sampleBiffStream();
// A compound file holding one stream (named "Workbook" for .xls).
QByteArray compoundFile(const QString& streamName, const QByteArray& stream);
// The same with a stream under 4096 bytes kept in the mini stream, as small files are.
QByteArray compoundFileWithMiniStream(const QString& streamName, const QByteArray& stream);

// A minimal .xlsx written by hand from sheet XML bodies (the <sheetData> content).
void writeMinimalXlsx(const QString& path, const QString& sheetName, const QString& sheetData,
                      const QString& extraStyles = QString());

} // namespace wbtest
