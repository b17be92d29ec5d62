#include "ReaderSupport.h"

#include <QFile>
#include <QTimeZone>

#include <freexl.h>

namespace workbook {

namespace {

class FreeXlHandle {
public:
    ~FreeXlHandle() {
        if (handle)
            freexl_close(handle);
    }
    const void* handle = nullptr;
};

[[noreturn]] void throwFreeXl(const QString& path, int code) {
    if (code == FREEXL_INSUFFICIENT_MEMORY)
        throw WorkbookError(
            WorkbookError::Reason::TooLarge, path,
            QStringLiteral("The workbook \"%1\" is too large to read.").arg(shownFileName(path)));
    throwCorrupt(path, QStringLiteral("error %1 reading the .xls format").arg(code));
}

QDateTime parseFreeXlDate(const char* text, int type) {
    const QString s = QString::fromUtf8(text);
    if (type == FREEXL_CELL_DATE)
        return QDateTime(QDate::fromString(s, QStringLiteral("yyyy-MM-dd")), QTime(0, 0), Qt::UTC);
    if (type == FREEXL_CELL_DATETIME) {
        const QDate date = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
        const QTime time = QTime::fromString(s.mid(11), QStringLiteral("HH:mm:ss"));
        if (!date.isValid() || !time.isValid())
            return {};
        return QDateTime(date, time, Qt::UTC);
    }
    // A time alone: on the serial's day zero.
    return QDateTime(QDate(1899, 12, 30), QTime::fromString(s, QStringLiteral("HH:mm:ss")),
                     Qt::UTC);
}

} // namespace

void readXls(const QString& path, const Limits& limits, Workbook::Data& data) {
    const QByteArray file = QFile::encodeName(path);
    unsigned int sheetCount = 0;
    {
        // First the metadata only: protection and sizes before any cell is loaded.
        FreeXlHandle info;
        const int rc = freexl_open_info(file.constData(), &info.handle);
        if (rc != FREEXL_OK)
            throwFreeXl(path, rc);
        unsigned int value = 0;
        if (freexl_get_info(info.handle, FREEXL_BIFF_PASSWORD, &value) == FREEXL_OK &&
            value == FREEXL_BIFF_OBFUSCATED)
            throw WorkbookError(WorkbookError::Reason::Protected, path,
                                QStringLiteral("The workbook \"%1\" is protected by a password.")
                                    .arg(shownFileName(path)));
        if (freexl_get_info(info.handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK)
            throwCorrupt(path);
        if (int(sheetCount) > limits.maxSheets)
            throw WorkbookError(WorkbookError::Reason::TooLarge, path,
                                QStringLiteral("The workbook \"%1\" has too many sheets.")
                                    .arg(shownFileName(path)));
        qint64 cells = 0;
        for (unsigned int i = 0; i < sheetCount; ++i) {
            unsigned int rows = 0;
            unsigned short columns = 0;
            if (freexl_select_active_worksheet(info.handle, static_cast<unsigned short>(i)) !=
                    FREEXL_OK ||
                freexl_worksheet_dimensions(info.handle, &rows, &columns) != FREEXL_OK)
                throwCorrupt(path);
            cells += qint64(rows) * columns;
            if (int(rows) > limits.maxRowsPerSheet || columns > limits.maxColumns ||
                cells > 4 * limits.maxCells)
                throw WorkbookError(WorkbookError::Reason::TooLarge, path,
                                    QStringLiteral("The workbook \"%1\" is too large to read.")
                                        .arg(shownFileName(path)));
        }
    }

    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw WorkbookError(WorkbookError::Reason::CannotOpen, path,
                            QStringLiteral("The file \"%1\" cannot be opened.").arg(shownFileName(path)));
    const XlsExtras extras = readXlsRecords(in.readAll(), path, limits);

    FreeXlHandle xls;
    const int rc = freexl_open(file.constData(), &xls.handle);
    if (rc != FREEXL_OK)
        throwFreeXl(path, rc);
    qint64 cells = 0;
    for (unsigned int i = 0; i < sheetCount; ++i) {
        const char* name = nullptr;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_get_worksheet_name(xls.handle, static_cast<unsigned short>(i), &name) !=
                FREEXL_OK ||
            freexl_select_active_worksheet(xls.handle, static_cast<unsigned short>(i)) !=
                FREEXL_OK ||
            freexl_worksheet_dimensions(xls.handle, &rows, &columns) != FREEXL_OK)
            throwCorrupt(path);
        auto sheet = std::make_unique<Sheet>();
        SheetBuilder builder(*sheet, path, limits, &cells);
        builder.setName(QString::fromUtf8(name ? name : ""));
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(xls.handle, r, c, &v) != FREEXL_OK)
                    throwCorrupt(path,
                                 QStringLiteral("cell %1").arg(Cell::reference(int(r) + 1, c)));
                Cell cell;
                switch (v.type) {
                case FREEXL_CELL_INT:
                    cell = Cell::makeNumber(v.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell = Cell::makeNumber(v.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    cell = Cell::makeText(
                        QString::fromUtf8(v.value.text_value ? v.value.text_value : ""));
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME: {
                    const QDateTime dt =
                        parseFreeXlDate(v.value.text_value ? v.value.text_value : "", v.type);
                    if (!dt.isValid())
                        throwCorrupt(
                            path,
                            QStringLiteral("date in cell %1").arg(Cell::reference(int(r) + 1, c)));
                    cell = Cell::makeDate(dt);
                    break;
                }
                default:
                    continue;
                }
                builder.set(int(r) + 1, c, cell);
            }
        }
        for (const XlsExtraCell& x : extras.cells)
            if (x.sheet == int(i))
                builder.set(x.row, x.column, x.cell);
        if (int(i) < extras.merged.size())
            for (const CellRange& m : extras.merged[int(i)])
                builder.addMerged(m);
        data.sheets.push_back(std::move(sheet));
    }
}

} // namespace workbook
