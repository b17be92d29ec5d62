#pragma once

#include "Workbook.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace workbook {

enum class FieldType { Text, WholeNumber, Number, Date, Boolean };

// One column an import reads from a sheet, found by its heading.
struct Field {
    QString heading; // compared trimmed and case-insensitively
    FieldType type = FieldType::Text;
    bool required = true; // an empty cell is refused in a row that is not wholly blank
    int maxLength = 0;    // Text: characters allowed, 0 = any
    int maxDecimals = -1; // Number: decimal places allowed, -1 = any
};

// One checked row of a sheet: every value of it has the type its field asked for.
class Record {
public:
    int sheetRow() const { return m_sheetRow; }
    bool isEmpty(const QString& heading) const;
    QString text(const QString& heading) const; // trimmed
    qint64 wholeNumber(const QString& heading) const;
    // The exact decimal as plain text ("1234.5", never an exponent).
    QString number(const QString& heading) const;
    QDate date(const QString& heading) const;
    bool boolean(const QString& heading) const;

private:
    friend class RecordReader;
    struct Value {
        bool empty = true;
        QString text; // Text, and Number as plain decimal text
        qint64 whole = 0;
        QDate date;
        bool flag = false;
    };
    const Value& value(const QString& heading) const;
    int m_sheetRow = 0;
    QHash<QString, Value> m_values; // by upper-cased heading
};

// Reads the rows of a sheet whose first row holds column headings, checking each cell against
// the field that reads it. Columns may stand in any order; columns no field names are ignored.
class RecordReader {
public:
    RecordReader(const Sheet& sheet, QList<Field> fields);

    QString sheetName() const { return m_table.sheet().name(); }
    // Headings of fields the sheet lacks.
    QStringList missingColumns() const;
    // Rows below the heading row, blank ones included.
    int recordCount() const { return m_table.recordCount(); }
    int sheetRow(int record) const { return m_table.sheetRow(record); }
    // Every listed field's cell is empty (other columns are not looked at).
    bool isBlank(int record) const;
    // Reads and checks one record; false with a message naming sheet, row and column.
    bool read(int record, Record* out, QString* error) const;
    // All records that are not blank, in sheet order; stops at the first bad one.
    bool readAll(QList<Record>* out, QString* error) const;

private:
    Table m_table;
    QList<Field> m_fields;
    QList<int> m_columns; // per field, -1 when missing
};

// The one form of every import message about a cell:
// "Sheet DETAIL, baris 7, kolom VOLUME: <reason>".
QString cellMessage(const QString& sheet, int row, const QString& column, const QString& reason);

} // namespace workbook
