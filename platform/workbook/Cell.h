#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <variant>

namespace workbook {

// What a cell holds as stored in the file.
enum class CellKind { Empty, Text, Number, Date, Boolean, Error };

// How a value asked for in a given type was obtained from its cell.
enum class Source {
    Empty,    // the cell is empty
    Typed,    // the cell holds a value of the type asked for
    FromText, // the cell holds text that reads as the type asked for ("12.5" typed as text)
    Mismatch, // the cell holds something else (a text in a number cell)
};

template <class T> struct Reading {
    T value{};
    Source source = Source::Empty;
    bool ok() const { return source == Source::Typed || source == Source::FromText; }
};

// One cell of a sheet. Rows are sheet row numbers (1 = the first row), columns are
// zero-based (0 = column A). Formula cells hold their cached result.
class Cell {
public:
    Cell() = default;
    static Cell makeText(const QString& text);
    static Cell makeNumber(double value);
    // Days since 1899-12-30 (the serial of the 1900 date system), fraction = time of day.
    static Cell makeDateSerial(double serial);
    static Cell makeDate(const QDateTime& value);
    static Cell makeBoolean(bool value);
    static Cell makeError(const QString& code);

    CellKind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == CellKind::Empty; }
    // The value is the result a formula had when the file was saved.
    bool isFormula() const { return m_formula; }
    int row() const { return m_row; }
    int column() const { return m_column; }
    // "C12"
    QString reference() const;

    // The value as stored: the text of a Text or Error cell, the shortest exact form of
    // a number ("1234.5"), a date as "yyyy-MM-dd" (with " HH:mm:ss" when it has a
    // time), "TRUE"/"FALSE"; empty for an empty cell.
    QString text() const;
    double number() const { return m_number; }
    QDateTime dateTime() const;
    bool boolean() const { return m_number != 0; }

    // The value read as the type a column expects.
    Reading<double> toNumber() const;
    // The number's text as stored or typed (for exact decimals), empty unless ok().
    Reading<QString> toNumberText() const;
    Reading<QDate> toDate() const;
    Reading<QDateTime> toDateTime() const;
    Reading<bool> toBoolean() const;
    // Any value as text (numbers and dates as text() gives them).
    QString toText() const { return text(); }

    void setPosition(int row, int column) {
        m_row = row;
        m_column = column;
    }
    void setFormula(bool formula) { m_formula = formula; }

    static QString columnName(int column);
    static QString reference(int row, int column);
    // Parses "AB12" into row 12, column 27; false when malformed.
    static bool parseReference(QStringView ref, int* row, int* column);
    // The shortest text that reads back as the same double.
    static QString numberText(double value);
    static double serialFromDateTime(const QDateTime& value);
    static QDateTime dateTimeFromSerial(double serial);

private:
    CellKind m_kind = CellKind::Empty;
    bool m_formula = false;
    int m_row = 0;
    int m_column = 0;
    double m_number = 0; // number, date serial or boolean 0/1
    QString m_text;      // text or error code
};

// A number kept as exact decimal text ("1234.5678", "-0.125"), as money and volumes are: the
// sheet gets it digit for digit, never through floating point.
struct ExactNumber {
    QString text;
    bool operator==(const ExactNumber&) const = default;
};

// A number's text ("1.5E-3", " 12 ") as a plain decimal ("0.0015", "12"); empty when it is
// no number.
QString plainDecimal(QStringView text);

// A value to write: empty, text, number, date, date and time, boolean, or exact number.
using Value = std::variant<std::monostate, QString, double, QDate, QDateTime, bool, ExactNumber>;

} // namespace workbook
