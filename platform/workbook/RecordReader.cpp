/*
 * Turns the rows of a sheet into Records, checking each cell against the Field that names its
 * column. The constructor finds each field's column once through a Table whose first row holds the
 * headings. read builds one Record per row, storing each value under its trimmed, upper-cased
 * heading; readAll skips blank rows and stops at the first refusal. Every refusal is worded by
 * cellMessage.
 */
#include "RecordReader.h"

namespace workbook {

namespace {

// The one form of a heading used as a Record key, so " volume " and "Volume" find the same value.
QString key(const QString& heading) {
    return heading.trimmed().toUpper();
}

// Counts digits after the decimal point of a plain decimal: "12.345" has its dot at 2 and size 6,
// giving 6 - 2 - 1 = 3; "12" gives 0.
int decimalsOf(const QString& plain) {
    const qsizetype dot = plain.indexOf(u'.');
    return dot < 0 ? 0 : int(plain.size() - dot - 1);
}

} // namespace

QString cellMessage(const QString& sheet, int row, const QString& column, const QString& reason) {
    return QStringLiteral("Sheet %1, baris %2, kolom %3: %4")
        .arg(sheet)
        .arg(row)
        .arg(column, reason);
}

// ---- Record

const Record::Value& Record::value(const QString& heading) const {
    // A heading that was never stored gives this shared Value: empty, empty text, 0, an invalid
    // date and false.
    static const Value none;
    const auto it = m_values.constFind(key(heading));
    return it == m_values.cend() ? none : *it;
}

bool Record::isEmpty(const QString& heading) const {
    return value(heading).empty;
}
QString Record::text(const QString& heading) const {
    return value(heading).text;
}
qint64 Record::wholeNumber(const QString& heading) const {
    return value(heading).whole;
}
// Number fields keep their plain decimal in text, so number and text return the same string.
QString Record::number(const QString& heading) const {
    return value(heading).text;
}
QDate Record::date(const QString& heading) const {
    return value(heading).date;
}
bool Record::boolean(const QString& heading) const {
    return value(heading).flag;
}

// ---- RecordReader

RecordReader::RecordReader(const Sheet& sheet, QList<Field> fields)
    : m_table(sheet), m_fields(std::move(fields)) {
    // m_columns stays parallel to m_fields; a heading not found on the heading row gives -1.
    for (const Field& f : m_fields)
        m_columns.append(m_table.column(f.heading));
}

QStringList RecordReader::missingColumns() const {
    QStringList missing;
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_columns[i] < 0)
            missing.append(m_fields[i].heading);
    return missing;
}

bool RecordReader::isBlank(int record) const {
    // Missing columns are skipped, and text that is only spaces counts as empty, so readAll passes
    // over a row of spaces.
    for (int column : m_columns) {
        if (column < 0)
            continue;
        const Cell cell = m_table.value(record, column);
        if (!cell.isEmpty() && !(cell.kind() == CellKind::Text && cell.text().trimmed().isEmpty()))
            return false;
    }
    return true;
}

// The record is built locally and written to out only when every field passes; on a refusal out is
// left unchanged and error, when given, receives the message.
bool RecordReader::read(int record, Record* out, QString* error) const {
    Record result;
    result.m_sheetRow = sheetRow(record);
    const auto refuse = [&](const Field& f, const QString& reason) {
        if (error)
            *error = cellMessage(sheetName(), result.m_sheetRow, f.heading, reason);
        return false;
    };

    for (int i = 0; i < m_fields.size(); ++i) {
        const Field& f = m_fields[i];
        // A missing column refuses every row, even for a field that is not required.
        if (m_columns[i] < 0)
            return refuse(f, QStringLiteral("kolom tidak ada."));
        const Cell cell = m_table.value(record, m_columns[i]);
        Record::Value v;
        // Error cells are refused before the empty check, whatever type the field asks for.
        if (cell.kind() == CellKind::Error)
            return refuse(f, QStringLiteral("sel berisi kesalahan %1.").arg(cell.text()));
        const bool empty =
            cell.isEmpty() || (cell.kind() == CellKind::Text && cell.text().trimmed().isEmpty());
        if (empty) {
            if (f.required)
                return refuse(f, QStringLiteral("harus diisi."));
            // An allowed empty cell is still stored, with empty set, so Record::isEmpty reports
            // true for it.
            result.m_values.insert(key(f.heading), v);
            continue;
        }
        v.empty = false;
        switch (f.type) {
        case FieldType::Text:
            v.text = cell.text().trimmed();
            if (f.maxLength > 0 && v.text.size() > f.maxLength)
                return refuse(f, QStringLiteral("lebih dari %1 karakter.").arg(f.maxLength));
            break;
        case FieldType::WholeNumber:
        case FieldType::Number: {
            const Reading<QString> n = cell.toNumberText();
            // Both number types read the number's text and make it plain, so a text cell "1.5E-3"
            // gives "0.0015"; text that is no number gives an empty string and is refused.
            const QString plain = n.ok() ? plainDecimal(n.value) : QString();
            if (plain.isEmpty())
                return refuse(f, QStringLiteral("\"%1\" bukan angka.").arg(cell.text()));
            if (f.type == FieldType::WholeNumber) {
                // A plain decimal holding a point is refused; one outside the qint64 range fails
                // toLongLong and is refused as too large.
                if (plain.contains(u'.'))
                    return refuse(f, QStringLiteral("%1 bukan bilangan bulat.").arg(plain));
                bool ok = false;
                v.whole = plain.toLongLong(&ok);
                if (!ok)
                    return refuse(f, QStringLiteral("%1 terlalu besar.").arg(plain));
            } else if (f.maxDecimals >= 0 && decimalsOf(plain) > f.maxDecimals) {
                return refuse(f, QStringLiteral("%1 punya lebih dari %2 angka desimal.")
                                     .arg(plain)
                                     .arg(f.maxDecimals));
            }
            v.text = plain;
            break;
        }
        case FieldType::Date: {
            const Reading<QDate> d = cell.toDate();
            if (!d.ok() || !d.value.isValid())
                return refuse(f, QStringLiteral("\"%1\" bukan tanggal.").arg(cell.text()));
            v.date = d.value;
            // The text form is the ISO date, so text() on a date field gives "yyyy-MM-dd".
            v.text = d.value.toString(Qt::ISODate);
            break;
        }
        case FieldType::Boolean: {
            const Reading<bool> b = cell.toBoolean();
            if (!b.ok())
                return refuse(f, QStringLiteral("\"%1\" bukan TRUE/FALSE.").arg(cell.text()));
            v.flag = b.value;
            v.text = b.value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            break;
        }
        }
        result.m_values.insert(key(f.heading), v);
    }
    if (out)
        *out = std::move(result);
    return true;
}

// Blank rows are skipped without any checks; the first refused row ends the read with its message
// already in error, and out is written only when every row passes.
bool RecordReader::readAll(QList<Record>* out, QString* error) const {
    QList<Record> records;
    const int n = recordCount();
    for (int r = 0; r < n; ++r) {
        if (isBlank(r))
            continue;
        Record rec;
        if (!read(r, &rec, error))
            return false;
        records.append(std::move(rec));
    }
    if (out)
        *out = std::move(records);
    return true;
}

} // namespace workbook
