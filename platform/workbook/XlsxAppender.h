#pragma once

#include "Cell.h"
#include "Limits.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace workbook {

class ZipArchive;

// Adds rows below the last row of sheets of an existing .xlsx and keeps everything
// else in the file as it is: the other parts are copied unchanged (byte for byte,
// still compressed), the sheet's XML is changed only by the new rows and its
// dimension. New cells take the style of the cell above them in the sheet's last row
// (unless that row is the first, the headings), else the column's style. Texts are
// written whole as inline strings.
//
// commit() writes the new file beside the original and renames it over the original
// only when it is complete: a failure or a cancel leaves the original untouched.
class XlsxAppender {
public:
    // Throws WorkbookError naming the file when it is no readable .xlsx.
    explicit XlsxAppender(const QString& path, const Limits& limits = Limits());
    ~XlsxAppender();
    XlsxAppender(const XlsxAppender&) = delete;
    XlsxAppender& operator=(const XlsxAppender&) = delete;

    QString fileName() const { return m_path; }
    QStringList sheetNames() const;
    bool hasSheet(const QString& sheet) const;
    // The sheet row number of the sheet's last row (0 when it has none), pending rows included.
    int lastRow(const QString& sheet);
    // Queues a row below the sheet's last row. Throws WorkbookError (NoSuchSheet,
    // InvalidValue for a text longer than a cell holds).
    void appendRow(const QString& sheet, const QList<Value>& values);

    // Called while writing with the part done (0..1); returning false cancels.
    using Progress = std::function<bool(double)>;
    // Throws WorkbookError (CannotWrite, Cancelled); the original is then untouched.
    void commit(const Progress& progress = Progress());

private:
    struct SheetEdit;
    SheetEdit& edit(const QString& sheet);
    int dateStyle();

    QString m_path;
    Limits m_limits;
    std::unique_ptr<ZipArchive> m_zip;
    QStringList m_sheetNames;
    QStringList m_sheetParts;
    QString m_stylesPart;
    bool m_date1904 = false;
    QList<bool> m_dateStyles;
    QByteArray m_styles;   // changed styles part when a date style had to be added
    int m_dateStyle = -1;
    QHash<QString, std::shared_ptr<SheetEdit>> m_edits; // by part
};

} // namespace workbook
