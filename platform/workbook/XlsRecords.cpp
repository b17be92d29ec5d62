#include "ReaderSupport.h"

#include <QtEndian>

#include <cstring>

// What libfreexl does not deliver from an .xls: the cached results of formulas,
// boolean and error cells, and merged ranges. Read here from the BIFF records of the
// compound file's workbook stream.

namespace workbook {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;

class Reader {
public:
    Reader(const QByteArray& data, const QString& path) : m_data(data), m_path(path) {}
    quint8 u8(qint64 at) const {
        need(at, 1);
        return quint8(m_data[qsizetype(at)]);
    }
    quint16 u16(qint64 at) const {
        need(at, 2);
        return qFromLittleEndian<quint16>(m_data.constData() + at);
    }
    quint32 u32(qint64 at) const {
        need(at, 4);
        return qFromLittleEndian<quint32>(m_data.constData() + at);
    }
    double f64(qint64 at) const {
        need(at, 8);
        double v;
        std::memcpy(&v, m_data.constData() + at, 8);
        return qFromLittleEndian(v);
    }
    void need(qint64 at, qint64 n) const {
        if (at < 0 || n < 0 || at + n > m_data.size())
            throwCorrupt(m_path, QStringLiteral("truncated .xls structure"));
    }
    qint64 size() const { return m_data.size(); }
    const QByteArray& data() const { return m_data; }

private:
    const QByteArray& m_data;
    QString m_path;
};

// The workbook stream of a compound file.
QByteArray workbookStream(const QByteArray& file, const QString& path) {
    const Reader r(file, path);
    const int shift = r.u16(0x1E);
    const int miniShift = r.u16(0x20);
    if ((shift != 9 && shift != 12) || miniShift != 6)
        throwCorrupt(path, QStringLiteral("compound file header"));
    const qint64 sectorSize = qint64(1) << shift;
    const qint64 sectorCount = (file.size() - sectorSize + sectorSize - 1) / sectorSize;
    auto sectorOffset = [&](quint32 id) { return (qint64(id) + 1) * sectorSize; };

    // The FAT, from the header's DIFAT and the DIFAT chain.
    QList<quint32> fatSectors;
    const quint32 fatCount = r.u32(0x2C);
    if (qint64(fatCount) > sectorCount)
        throwCorrupt(path, QStringLiteral("compound file FAT"));
    for (int i = 0; i < 109 && fatSectors.size() < qsizetype(fatCount); ++i)
        fatSectors.append(r.u32(0x4C + 4 * i));
    quint32 difat = r.u32(0x44);
    for (qint64 guard = 0; fatSectors.size() < qsizetype(fatCount) && difat < kEndOfChain;
         ++guard) {
        if (guard > sectorCount)
            throwCorrupt(path, QStringLiteral("compound file DIFAT"));
        const qint64 base = sectorOffset(difat);
        for (qint64 i = 0; i < sectorSize / 4 - 1 && fatSectors.size() < qsizetype(fatCount); ++i)
            fatSectors.append(r.u32(base + 4 * i));
        difat = r.u32(base + sectorSize - 4);
    }
    QList<quint32> fat;
    for (quint32 s : fatSectors) {
        const qint64 base = sectorOffset(s);
        for (qint64 i = 0; i < sectorSize / 4; ++i)
            fat.append(r.u32(base + 4 * i));
    }
    auto chain = [&](quint32 start, const QList<quint32>& table) {
        QList<quint32> ids;
        for (quint32 id = start; id != kEndOfChain;) {
            if (id >= quint32(table.size()) || ids.size() > table.size())
                throwCorrupt(path, QStringLiteral("compound file sector chain"));
            ids.append(id);
            id = table[id];
        }
        return ids;
    };
    auto readChain = [&](quint32 start, qint64 size) {
        QByteArray out;
        for (quint32 id : chain(start, fat)) {
            r.need(sectorOffset(id), sectorSize);
            out.append(file.constData() + sectorOffset(id), qsizetype(sectorSize));
            if (out.size() >= size)
                break;
        }
        if (out.size() < size)
            throwCorrupt(path, QStringLiteral("compound file stream"));
        out.truncate(qsizetype(size));
        return out;
    };

    const QList<quint32> dirSectors = chain(r.u32(0x30), fat);
    QByteArray directory;
    for (quint32 id : dirSectors) {
        r.need(sectorOffset(id), sectorSize);
        directory.append(file.constData() + sectorOffset(id), qsizetype(sectorSize));
    }
    const Reader dir(directory, path);
    quint32 rootStart = kEndOfChain;
    qint64 rootSize = 0;
    for (qint64 at = 0; at + 128 <= directory.size(); at += 128) {
        const int type = dir.u8(at + 0x42);
        const int nameBytes = dir.u16(at + 0x40);
        // libfreexl trusts these fields (a name length over 64 overruns its buffer):
        // a damaged entry stops here.
        if (nameBytes > 64 || nameBytes % 2 != 0 ||
            (type != 0 && type != 1 && type != 2 && type != 5) || dir.u8(at + 0x43) > 1)
            throwCorrupt(path, QStringLiteral("compound file directory"));
        QString name;
        for (int i = 0; i + 2 < nameBytes; i += 2)
            name += QChar(dir.u16(at + i));
        const quint32 start = dir.u32(at + 0x74);
        const qint64 size = dir.u32(at + 0x78);
        if (type == 5) {
            rootStart = start;
            rootSize = size;
        } else if (type == 2 && (name.compare(u"Workbook", Qt::CaseInsensitive) == 0 ||
                                 name.compare(u"Book", Qt::CaseInsensitive) == 0)) {
            if (size > file.size() * 2)
                throwCorrupt(path, QStringLiteral("workbook stream size"));
            if (size >= qint64(r.u32(0x38)))
                return readChain(start, size);
            // A small stream lives in the mini stream.
            const QByteArray mini = readChain(rootStart, rootSize);
            QList<quint32> miniFat;
            quint32 miniFatStart = r.u32(0x3C);
            if (miniFatStart != kEndOfChain && miniFatStart != kFreeSector) {
                const QByteArray mf = readChain(miniFatStart, qint64(r.u32(0x40)) * sectorSize);
                const Reader m(mf, path);
                for (qint64 i = 0; i + 4 <= mf.size(); i += 4)
                    miniFat.append(m.u32(i));
            }
            QByteArray out;
            for (quint32 id : chain(start, miniFat)) {
                if ((qint64(id) + 1) * 64 > mini.size())
                    throwCorrupt(path, QStringLiteral("compound file mini stream"));
                out.append(mini.constData() + qint64(id) * 64, 64);
            }
            if (out.size() < size)
                throwCorrupt(path, QStringLiteral("compound file mini stream"));
            out.truncate(qsizetype(size));
            return out;
        }
    }
    throwCorrupt(path, QStringLiteral("no workbook stream"));
}

QString errorCode(int code) {
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    default:
        return QStringLiteral("#N/A");
    }
}

// A BIFF8 XLUnicodeString (16-bit length) or a BIFF5 byte string at `at`.
QString biffString(const Reader& r, qint64 at, qint64 end, bool biff8) {
    const int length = r.u16(at);
    if (!biff8) {
        r.need(at + 2, std::min<qint64>(length, end - at - 2));
        return QString::fromLatin1(r.data().constData() + at + 2,
                                   qsizetype(std::min<qint64>(length, end - at - 2)));
    }
    const int flags = r.u8(at + 2);
    qint64 p = at + 3;
    if (flags & 0x08)
        p += 2; // rich text run count
    if (flags & 0x04)
        p += 4; // extended data size
    QString s;
    for (int i = 0; i < length && p < end; ++i) {
        if (flags & 0x01) {
            s += QChar(r.u16(p));
            p += 2;
        } else {
            s += QChar(r.u8(p));
            p += 1;
        }
    }
    return s;
}

// libfreexl copies each shared string by its declared length: a length beyond the SST
// record and its CONTINUE records made it read past its buffer. The strings are walked
// here as BIFF8 lays them out (a string may go on in the next CONTINUE record, which then
// starts with its own flags byte).
void checkSharedStrings(const Reader& r, qint64 sstAt, const QString& path) {
    QList<std::pair<qint64, qint64>> segments; // [start, end) of SST and CONTINUE bodies
    qint64 at = sstAt;
    for (bool first = true; at + 4 <= r.size(); first = false) {
        const quint16 type = r.u16(at);
        const quint16 len = r.u16(at + 2);
        if (!first && type != 0x003C)
            break;
        r.need(at + 4, len);
        segments.append({at + 4, at + 4 + len});
        at += 4 + len;
    }
    auto bad = [&] { throwCorrupt(path, QStringLiteral("shared strings")); };
    int segment = 0;
    qint64 p = segments[0].first;
    auto available = [&] { return segments[segment].second - p; };
    auto next = [&] {
        if (++segment >= segments.size())
            bad();
        p = segments[segment].first;
    };
    // Reads `n` bytes that may not be split between records.
    auto take = [&](qint64 n) {
        if (available() == 0)
            next();
        if (available() < n)
            bad();
        const qint64 start = p;
        p += n;
        return start;
    };
    if (available() < 8)
        bad();
    const quint32 unique = r.u32(p + 4);
    p += 8;
    for (quint32 i = 0; i < unique; ++i) {
        const quint16 length = r.u16(take(2));
        int flags = r.u8(take(1));
        const quint16 runs = (flags & 0x08) ? r.u16(take(2)) : 0;
        const quint32 extra = (flags & 0x04) ? r.u32(take(4)) : 0;
        qint64 chars = length;
        while (chars > 0) {
            if (available() == 0) {
                next();
                flags = r.u8(take(1)); // the continued characters' own width
            }
            const int width = (flags & 0x01) ? 2 : 1;
            const qint64 here = std::min<qint64>(chars, available() / width);
            if (here == 0)
                bad();
            p += here * width;
            chars -= here;
        }
        for (qint64 rest = qint64(runs) * 4 + extra; rest > 0;) {
            if (available() == 0)
                next();
            const qint64 here = std::min(rest, available());
            p += here;
            rest -= here;
        }
    }
}

// A FORMAT record's text fits the record (BIFF8: 16-bit length and flags; BIFF5: 8-bit length).
bool formatFits(const Reader& r, qint64 body, quint16 len, bool biff8) {
    if (!biff8)
        return len >= 3 && 3 + qint64(r.u8(body + 2)) <= len;
    return len >= 5 && 5 + qint64(r.u16(body + 2)) * ((r.u8(body + 4) & 0x01) ? 2 : 1) <= len;
}

// The sheet's declared size; libfreexl sizes its cell table by it.
struct Dimensions {
    bool seen = false;
    quint32 rows = 0;
    quint32 columns = 0;
};

// libfreexl trusts the records that place cells: a second DIMENSIONS record, a cell
// outside the declared size or a cell record of the wrong length made it free or write
// memory it does not own. Such a sheet is refused here, before libfreexl reads the file.
void checkSheetRecord(const Reader& r, quint16 type, qint64 body, quint16 len, bool biff8,
                      Dimensions& dims, const QString& path) {
    auto bad = [&] { throwCorrupt(path, QStringLiteral("cell records of a sheet")); };
    if (type == 0x0200) {
        if (dims.seen || len < (biff8 ? 14 : 10))
            bad();
        dims.seen = true;
        const quint32 first = biff8 ? r.u32(body) : r.u16(body);
        dims.rows = biff8 ? r.u32(body + 4) : r.u16(body + 2);
        const quint16 firstColumn = r.u16(body + (biff8 ? 8 : 4));
        dims.columns = r.u16(body + (biff8 ? 10 : 6));
        if (first > dims.rows || firstColumn > dims.columns || dims.rows > 65536 ||
            dims.columns > 256)
            bad();
        return;
    }
    int minimum = -1;
    switch (type) {
    case 0x0203:
        minimum = 14;
        break; // NUMBER
    case 0x00FD:
        minimum = 10;
        break; // LABELSST
    case 0x027E:
        minimum = 10;
        break; // RK
    case 0x0205:
        minimum = 8;
        break; // BOOLERR
    case 0x0201:
        minimum = 6;
        break; // BLANK
    case 0x0006:
        minimum = 20;
        break; // FORMULA
    case 0x0204:
        minimum = 8;
        break; // LABEL
    case 0x00BD:
        minimum = 12;
        break; // MULRK
    case 0x00BE:
        minimum = 8;
        break; // MULBLANK
    default:
        return;
    }
    if (!dims.seen || len < minimum)
        bad();
    const quint32 row = r.u16(body);
    quint32 lastColumn = r.u16(body + 2);
    if (type == 0x00BD || type == 0x00BE) {
        const quint32 first = lastColumn;
        lastColumn = r.u16(body + len - 2);
        const int entry = type == 0x00BD ? 6 : 2;
        if (lastColumn < first || qint64(len) != 6 + qint64(entry) * (lastColumn - first + 1))
            bad();
    }
    if (row >= dims.rows || lastColumn >= dims.columns)
        bad();
    if (type == 0x0204) { // LABEL: its text must fit the record
        const qint64 length = r.u16(body + 6);
        const qint64 need = biff8 ? 9 + length * ((r.u8(body + 8) & 0x01) ? 2 : 1) : 8 + length;
        if (need > len)
            bad();
    }
}

} // namespace

XlsExtras readXlsRecords(const QByteArray& file, const QString& path, const Limits& limits) {
    const QByteArray stream = workbookStream(file, path);
    const Reader r(stream, path);
    XlsExtras extras;
    // Globals: the sheets' offsets and which cell styles show dates.
    QList<quint32> sheetOffsets;
    QHash<int, QString> formats;
    QList<int> xfFormats;
    bool biff8 = true;
    qint64 at = 0;
    for (int guard = 0; at + 4 <= r.size(); ++guard) {
        const quint16 type = r.u16(at);
        const quint16 len = r.u16(at + 2);
        const qint64 body = at + 4;
        r.need(body, len);
        if (len > 8224)
            throwCorrupt(path, QStringLiteral("record length"));
        if (type == 0x0085 &&
            (len < 8 || (biff8 && 8 + r.u8(body + 6) * ((r.u8(body + 7) & 1) ? 2 : 1) > len)))
            throwCorrupt(path, QStringLiteral("sheet name"));
        if (type == 0x002F) // FILEPASS: the records after it are encrypted
            throw WorkbookError(WorkbookError::Reason::Protected, path,
                                QStringLiteral("The workbook \"%1\" is protected by a password.")
                                    .arg(shownFileName(path)));
        if (type == 0x0809 && guard == 0) {
            biff8 = r.u16(body) == 0x0600;
        } else if (type == 0x0085) {
            if (r.u8(body + 5) == 0) // a worksheet
                sheetOffsets.append(r.u32(body));
        } else if (type == 0x00FC && biff8) {
            checkSharedStrings(r, at, path);
        } else if (type == 0x041E && !formatFits(r, body, len, biff8)) {
            throwCorrupt(path, QStringLiteral("number format"));
        } else if (type == 0x041E) {
            formats.insert(
                r.u16(body),
                biff8 ? biffString(r, body + 2, body + len, true)
                      : QString::fromLatin1(stream.constData() + body + 3,
                                            std::max(0, std::min<int>(r.u8(body + 2), len - 3))));
        } else if (type == 0x00E0 && len >= 4) {
            xfFormats.append(r.u16(body + 2));
        } else if (type == 0x000A) {
            break;
        }
        at = body + len;
    }
    auto isDateXf = [&](int xf) {
        if (xf < 0 || xf >= xfFormats.size())
            return false;
        return isDateFormat(xfFormats[xf], formats.value(xfFormats[xf]));
    };

    qint64 cells = 0;
    for (int sheet = 0; sheet < sheetOffsets.size(); ++sheet) {
        extras.merged.append(QList<CellRange>());
        qint64 p = sheetOffsets[sheet];
        int depth = 0;
        Dimensions dimensions;
        Cell pendingString; // a formula waiting for its STRING record
        int pendingRow = -1;
        int pendingColumn = -1;
        while (p + 4 <= r.size()) {
            const quint16 type = r.u16(p);
            const quint16 len = r.u16(p + 2);
            const qint64 body = p + 4;
            r.need(body, len);
            p = body + len;
            if (len > 8224)
                throwCorrupt(path, QStringLiteral("record length"));
            if (depth == 1)
                checkSheetRecord(r, type, body, len, biff8, dimensions, path);
            if (type == 0x0809) {
                ++depth;
            } else if (type == 0x000A) {
                if (--depth <= 0)
                    break;
            } else if (depth == 1 && type == 0x0006 && len >= 20) {
                const int row = r.u16(body);
                const int column = r.u16(body + 2);
                const int xf = r.u16(body + 4);
                Cell cell;
                if (r.u16(body + 12) == 0xFFFF) {
                    const int kind = r.u8(body + 6);
                    if (kind == 0) {
                        pendingRow = row;
                        pendingColumn = column;
                        continue;
                    }
                    if (kind == 1)
                        cell = Cell::makeBoolean(r.u8(body + 8) != 0);
                    else if (kind == 2)
                        cell = Cell::makeError(errorCode(r.u8(body + 8)));
                    else
                        cell = Cell::makeText(QString());
                } else {
                    const double v = r.f64(body + 6);
                    cell = isDateXf(xf) ? Cell::makeDateSerial(v >= 1 && v < 60 ? v + 1 : v)
                                        : Cell::makeNumber(v);
                }
                cell.setFormula(true);
                if (++cells > limits.maxCells)
                    throwCorrupt(path, QStringLiteral("too many cells"));
                extras.cells.append({sheet, row + 1, column, cell});
            } else if (depth == 1 && type == 0x0207 && pendingRow >= 0) {
                Cell cell = Cell::makeText(biffString(r, body, body + len, biff8));
                cell.setFormula(true);
                extras.cells.append({sheet, pendingRow + 1, pendingColumn, cell});
                pendingRow = -1;
            } else if (depth == 1 && type == 0x0205 && len >= 8) {
                const int row = r.u16(body);
                const int column = r.u16(body + 2);
                const bool isError = r.u8(body + 7) != 0;
                const Cell cell = isError ? Cell::makeError(errorCode(r.u8(body + 6)))
                                          : Cell::makeBoolean(r.u8(body + 6) != 0);
                extras.cells.append({sheet, row + 1, column, cell});
            } else if (depth == 1 && type == 0x00E5 && len >= 2) {
                const int count = r.u16(body);
                for (int i = 0; i < count && body + 2 + 8 * (i + 1) <= body + len; ++i) {
                    const qint64 m = body + 2 + 8 * i;
                    CellRange range;
                    range.firstRow = r.u16(m) + 1;
                    range.lastRow = r.u16(m + 2) + 1;
                    range.firstColumn = r.u16(m + 4);
                    range.lastColumn = r.u16(m + 6);
                    extras.merged.last().append(range);
                }
            }
        }
    }
    return extras;
}

} // namespace workbook
