/*
 * Holds a query result in memory as rows of QVariants. These are followed by extra fields computed
 * on demand: calculated fields through a callback, and lookup fields through a key match in
 * another Dataset. Rows arrive through open()/load() from one statement, or through reopen() from
 * a RowReader run in a read-only snapshot. loadRows then resets fields, name index, row states and
 * current row, and emits the reset signals. Edits (appendRow, setValue, deleteRow) coerce values
 * to the field type, track row states and a deleted count, and emit signals that other datasets
 * use to drop their lookup caches. Large old row sets are freed on a pool thread.
 */
#include "Dataset.h"

#include "DbError.h"
#include "LibPq.h"
#include "TextPool.h"
#include "TransactionGuard.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QThreadPool>
#include <memory>

namespace db {

namespace {

// PostgreSQL type OIDs as reported by the QPSQL driver.
FieldType typeFromOid(int oid, QMetaType meta) {
    switch (oid) {
    case 16:
        return FieldType::Boolean;
    case 20:
    case 21:
    case 23:
    case 26:
        return FieldType::Integer;
    case 700:
    case 701:
        return FieldType::Float;
    case 1700:
        return FieldType::Decimal;
    case 1082:
    case 1114:
    case 1184:
        return FieldType::DateTime;
    default:
        break;
    }
    // OIDs not listed fall back to the driver's meta type, and anything unrecognised there is
    // Text.
    switch (meta.id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return FieldType::Integer;
    case QMetaType::Double:
        return FieldType::Float;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    default:
        return FieldType::Text;
    }
}

// Lookup keys compare as text, so an integer key 5 and a text key "5" match. A null source key
// becomes the empty text.
QString keyText(const QVariant& v) {
    if (v.isNull())
        return QString();
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    return v.toString();
}

} // namespace

Dataset::Dataset(QObject* parent) : QObject(parent) {
    Decimal::registerMetaType();
}

Dataset::Dataset(Connection* connection, const QString& sql, QObject* parent) : Dataset(parent) {
    m_connection = connection;
    m_sql = sql;
}

// Names match case-insensitively; the first spelling used is kept and only its value is replaced.
void Dataset::setParam(const QString& name, const QVariant& value) {
    for (auto& p : m_params) {
        if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return;
        }
    }
    m_params.append({name, value});
}

QVariant Dataset::param(const QString& name) const {
    for (const auto& p : m_params)
        if (p.first.compare(name, Qt::CaseInsensitive) == 0)
            return p.second;
    return {};
}

// A field added once data exists is appended at once. Before that it only waits in m_extraDefs,
// which loadRows appends after the data fields.
void Dataset::addExtraField(const FieldDef& def, Extra extra) {
    m_extraDefs.append(def);
    m_extras.append(std::move(extra));
    if (m_open || !m_fields.isEmpty()) {
        m_fields.append(def);
        rebuildIndex();
    }
}

void Dataset::addCalculatedField(const QString& name, FieldType type, CalcFn fn) {
    Extra e;
    e.calc = std::move(fn);
    addExtraField(FieldDef{name, type, FieldKind::Calculated}, std::move(e));
}

void Dataset::addLookupField(const QString& name, FieldType type, const QString& keyField,
                             Dataset* source, const QString& sourceKey,
                             const QString& sourceField) {
    Extra e;
    e.keyName = keyField;
    e.source = source;
    e.sourceKey = sourceKey;
    e.sourceField = sourceField;
    const int extraIndex = m_extras.size();
    // The lambda captures this extra's index at creation. Any change to the source's rows drops
    // that cache slot, so the next lookup rebuilds the key map.
    auto drop = [this, extraIndex]() { m_lookupCache.remove(extraIndex); };
    connect(source, &Dataset::rowsReset, this, drop);
    connect(source, &Dataset::rowInserted, this, drop);
    connect(source, &Dataset::rowsAppended, this, drop);
    connect(source, &Dataset::rowRemoved, this, drop);
    connect(source, &Dataset::valueChanged, this, drop);
    addExtraField(FieldDef{name, type, FieldKind::Lookup}, std::move(e));
}

// The first field with a given lower-case name wins, so an extra named like a data field cannot be
// found by name. Each lookup's key field is resolved again, and every cached map is discarded
// since indexes may have moved.
void Dataset::rebuildIndex() {
    m_index.clear();
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString key = m_fields[i].name.toLower();
        if (!m_index.contains(key))
            m_index.insert(key, i);
    }
    for (auto& e : m_extras)
        if (!e.keyName.isEmpty())
            e.keyField = fieldIndex(e.keyName);
    m_lookupCache.clear();
}

int Dataset::fieldIndex(QStringView name) const {
    return m_index.value(name.toString().toLower(), -1);
}

int Dataset::requireField(QStringView name) const {
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("%1: Field '%2' not found")
                          .arg(objectName().isEmpty() ? QStringLiteral("Dataset") : objectName(),
                               name.toString()));
    return i;
}

// Does nothing when already open; close() or reopen() first to read again.
void Dataset::open() {
    if (m_open)
        return;
    if (!m_connection)
        throw DbError(QStringLiteral("%1: no connection").arg(objectName()));
    QSqlQuery q = m_connection->exec(m_sql, m_params);
    load(q);
}

// Negative lengths or precisions from the driver become 0; pgType keeps the OID for PgRowView.
QVector<FieldDef> Dataset::resultFields(const QSqlRecord& rec) {
    QVector<FieldDef> defs;
    defs.reserve(rec.count());
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        FieldDef d;
        d.name = f.name();
        d.type = typeFromOid(f.typeID(), f.metaType());
        d.size = f.length() > 0 ? f.length() : 0;
        d.scale = f.precision() > 0 ? f.precision() : 0;
        d.pgType = f.typeID();
        defs.append(d);
    }
    return defs;
}

namespace {

// The current row of a PostgreSQL result as libpq holds it, when Qt's driver hands it out:
// the common column types are converted from there, without the driver's text copies.
class PgRowView {
public:
    // m_result stays null, so read() always defers to the driver, when libpq is not loaded, the
    // handle is not a PGresult, or the row is out of range.
    explicit PgRowView(const QSqlQuery& q) : m_pq(libPq()) {
        if (!m_pq.canRead() || !q.result())
            return;
        const QVariant h = q.result()->handle();
        // PGresult is a typedef of struct pg_result
        if (qstrcmp(h.typeName(), "pg_result*") != 0 && qstrcmp(h.typeName(), "PGresult*") != 0)
            return;
        m_result = *static_cast<void* const*>(h.constData());
        // the driver's own rule: a forward-only result holds the current row alone
        m_row = q.isForwardOnly() ? 0 : q.at();
        if (!m_result || m_row < 0 || m_row >= m_pq.ntuples(m_result))
            m_result = nullptr;
    }
    // The value of column i as the driver and readRow would make it; false when the column's
    // type is left to the driver.
    bool read(int i, int pgType, QVariant& out, TextPool* texts) const {
        if (!m_result)
            return false;
        switch (pgType) {
        case 16:   // bool
        case 21:   // int2
        case 23:   // int4
        case 25:   // text
        case 1042: // bpchar
        case 1043: // varchar
        case 1700: // numeric
            break;
        default:
            return false;
        }
        if (m_pq.getisnull(m_result, m_row, i)) {
            out = QVariant();
            return true;
        }
        const char* v = m_pq.getvalue(m_result, m_row, i);
        const int len = m_pq.getlength(m_result, m_row, i);
        // Server text for bool is 't' or 'f'; int2 and int4 are parsed with atoi into an int.
        switch (pgType) {
        case 16:
            out = QVariant(v[0] == 't');
            return true;
        case 21:
        case 23:
            out = QVariant(atoi(v));
            return true;
        case 1700: {
            // numeric text is ASCII: widened on the stack
            char16_t wide[128];
            // Text outside 1 to 128 characters falls back to the driver; for example, a
            // 130-character numeric.
            if (len <= 0 || len > 128)
                return false;
            for (int k = 0; k < len; ++k)
                wide[k] = static_cast<unsigned char>(v[k]);
            out = QVariant::fromValue(Decimal::fromString(QStringView(wide, len)));
            return true;
        }
        default:
            // Text types go through the pool when one is given, so equal strings in a column share
            // one QString.
            out = texts ? texts->text(i, v, len) : QString::fromUtf8(v, len);
            return true;
        }
    }

private:
    const LibPq& m_pq;
    void* m_result = nullptr;
    int m_row = 0;
};

// Rows let go of: many are freed on a pool thread, so a reload does not keep the screen
// waiting while the old rows are taken apart (their values are plain, shared atomically).
void discard(std::vector<QVector<QVariant>>&& rows) {
    // Below 20000 rows they are freed here. Above that, the shared_ptr keeps them alive until the
    // pool task clears them.
    if (rows.size() < 20000) {
        rows.clear();
        return;
    }
    auto old = std::make_shared<std::vector<QVector<QVariant>>>(std::move(rows));
    QThreadPool::globalInstance()->start([old] { old->clear(); });
}

// Keeps every row a reader gives, for a read that waits for all of them.
class RowCollector final : public RowSink {
public:
    // cancelled is always false, so a reader given this sink reads to the end.
    void add(QVector<QVariant> row) override { m_rows.push_back(std::move(row)); }
    void flush() override {}
    bool cancelled() const override { return false; }
    std::vector<QVector<QVariant>> takeRows() { return std::move(m_rows); }

private:
    std::vector<QVector<QVariant>> m_rows;
};

} // namespace

// Closes first, so the dataset is closed if the reader throws. The given parameters are merged
// into the existing ones rather than replacing them.
void Dataset::reopen(const ParamList& params, const RowReader& reader) {
    close();
    for (const auto& [name, value] : params)
        setParam(name, value);
    if (!m_connection)
        throw DbError(QStringLiteral("%1: no connection").arg(objectName()));
    RowCollector sink;
    {
        // inside a caller's transaction the reader reads what it sees
        const bool own = !m_connection->inTransaction();
        TransactionGuard tx(*m_connection);
        if (own)
            m_connection->readOnlySnapshot();
        reader(*m_connection, m_params, sink);
        tx.commit();
    }
    loadRows(sink.fields(), sink.takeRows());
}

// PgRowView converts the common types straight from libpq. The rest take the driver's value:
// decimals are parsed from their text, and a date becomes a datetime at 00:00 of that day.
QVector<QVariant> Dataset::readRow(const QSqlQuery& q, const QVector<FieldDef>& defs,
                                   TextPool* texts) {
    const int n = defs.size();
    QVector<QVariant> row(n);
    const PgRowView raw(q);
    for (int i = 0; i < n; ++i) {
        if (raw.read(i, defs[i].pgType, row[i], texts))
            continue;
        QVariant v = q.value(i);
        if (v.isNull()) {
            row[i] = QVariant();
        } else if (defs[i].type == FieldType::Decimal) {
            row[i] = QVariant::fromValue(Decimal::fromString(v.toString()));
        } else if (defs[i].type == FieldType::DateTime && v.metaType().id() == QMetaType::QDate) {
            row[i] = QDateTime(v.toDate(), QTime(0, 0));
        } else {
            row[i] = std::move(v);
        }
    }
    return row;
}

// Statements that return no rows (not active, or not a select) still load the field list, with
// zero rows.
void Dataset::load(QSqlQuery& q) {
    const QVector<FieldDef> defs = resultFields(q.record());
    std::vector<QVector<QVariant>> rows;
    TextPool texts(defs.size());
    if (q.isActive() && q.isSelect()) {
        while (q.next())
            rows.push_back(readRow(q, defs, &texts));
    }
    loadRows(defs, std::move(rows));
}

// Extra fields always follow the data fields, so an index below m_dataFieldCount is stored data
// and one at or above it is an Extra. The old rows go to discard before being replaced, and the
// current row becomes the first, or -1 when empty.
void Dataset::loadRows(const QVector<FieldDef>& dataFields, std::vector<QVector<QVariant>> rows) {
    m_fields = dataFields;
    m_dataFieldCount = dataFields.size();
    m_fields += m_extraDefs;
    discard(std::move(m_rows));
    m_rows = std::move(rows);
    m_states.assign(m_rows.size(), RowState::Unchanged);
    m_deletedCount = 0;
    m_open = true;
    rebuildIndex();
    m_current = m_rows.empty() ? -1 : 0;
    emit opened();
    emit rowsReset();
    emit currentRowChanged(m_current);
}

// Each row is resized to the data field count, so short rows get null trailing values and surplus
// values are cut. The current row moves only when none was set.
void Dataset::appendRows(std::vector<QVector<QVariant>> rows) {
    if (!m_open)
        throw DbError(QStringLiteral("%1: dataset is not open").arg(objectName()));
    if (rows.empty())
        return;
    const int first = rowCount();
    const int count = static_cast<int>(rows.size());
    m_rows.reserve(m_rows.size() + rows.size());
    for (auto& r : rows) {
        r.resize(m_dataFieldCount);
        m_rows.push_back(std::move(r));
    }
    m_states.resize(m_rows.size(), RowState::Unchanged);
    emit rowsAppended(first, count);
    if (m_current < 0) {
        m_current = first;
        emit currentRowChanged(first);
    }
}

// discard may hand the rows to a pool thread; the clear() after it keeps m_rows empty whatever
// state the move left it in.
void Dataset::close() {
    if (!m_open)
        return;
    m_open = false;
    discard(std::move(m_rows));
    m_rows.clear();
    m_states.clear();
    m_deletedCount = 0;
    m_current = -1;
    m_lookupCache.clear();
    emit closed();
    emit rowsReset();
    emit currentRowChanged(-1);
}

// Out-of-range indexes give an invalid variant. Calculated fields run their callback on every
// read; lookup fields go through the cached key map.
QVariant Dataset::value(int row, int field) const {
    if (row < 0 || row >= rowCount() || field < 0 || field >= m_fields.size())
        return {};
    if (field < m_dataFieldCount)
        return m_rows[static_cast<size_t>(row)][field];
    const Extra& e = m_extras[field - m_dataFieldCount];
    if (e.calc)
        return e.calc(*this, row);
    return lookup(row, field - m_dataFieldCount, e);
}

// The key map is built once per extra on first use, mapping source key text to the first source
// row with that key. A source without the key field yields an empty map, so every lookup misses.
QVariant Dataset::lookup(int row, int extraIndex, const Extra& e) const {
    if (!e.source || e.keyField < 0 || !e.source->isOpen())
        return {};
    const QVariant key = value(row, e.keyField);
    if (key.isNull())
        return {};
    auto it = m_lookupCache.find(extraIndex);
    if (it == m_lookupCache.end()) {
        QHash<QString, int> map;
        const int keyCol = e.source->fieldIndex(e.sourceKey);
        if (keyCol >= 0) {
            map.reserve(e.source->rowCount());
            for (int r = 0; r < e.source->rowCount(); ++r) {
                const QString k = keyText(e.source->value(r, keyCol));
                if (!map.contains(k))
                    map.insert(k, r);
            }
        }
        it = m_lookupCache.insert(extraIndex, map);
    }
    const int srcRow = it->value(keyText(key), -1);
    if (srcRow < 0)
        return {};
    // The source field is resolved by name on every call, so a missing field gives null rather
    // than throwing.
    const int srcCol = e.source->fieldIndex(e.sourceField);
    return srcCol < 0 ? QVariant() : e.source->value(srcRow, srcCol);
}

// Out-of-range rows are clamped; with 4 rows, 10 becomes 3 and -5 becomes 0. A value of -1 stays
// as no current row.
void Dataset::setCurrentRow(int row) {
    if (row < -1 || row >= rowCount())
        row = m_rows.empty() ? -1 : std::clamp(row, 0, rowCount() - 1);
    if (row == m_current)
        return;
    m_current = row;
    emit currentRowChanged(row);
}

// Stepping from the last row sets m_current to rowCount without emitting currentRowChanged;
// fieldValue then returns an invalid variant.
void Dataset::next() {
    if (m_current < 0)
        return;
    if (m_current + 1 >= rowCount()) {
        m_current = rowCount(); // past the end
        return;
    }
    setCurrentRow(m_current + 1);
}

QVariant Dataset::fieldValue(QStringView name) const {
    // An unknown name throws even when there is no current row.
    const int f = requireField(name);
    if (m_current < 0 || m_current >= rowCount())
        return {};
    return value(m_current, f);
}

// Null becomes 0; a Decimal goes through toInt64 and then a cast to int.
int Dataset::toInt(const QVariant& v) {
    if (v.isNull())
        return 0;
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return static_cast<int>(v.value<Decimal>().toInt64());
    return v.toInt();
}

QString Dataset::toString(const QVariant& v) {
    if (v.isNull())
        return {};
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    return v.toString();
}

// Integer and floating kinds take their own Decimal constructors; any other kind is parsed from
// its text.
Decimal Dataset::toDecimal(const QVariant& v) {
    if (v.isNull())
        return {};
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Decimal::fromInt(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Decimal::fromDouble(v.toDouble());
    default:
        return Decimal::fromString(v.toString());
    }
}

double Dataset::toDouble(const QVariant& v) {
    if (v.isNull())
        return 0.0;
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toDouble();
    return v.toDouble();
}

bool Dataset::toBool(const QVariant& v) {
    if (v.isNull())
        return false;
    return v.toBool();
}

// Null or invalid input stays null whatever the type. Dates become datetimes at midnight, as in
// readRow.
QVariant Dataset::coerce(const QVariant& v, FieldType type) {
    if (v.isNull() || !v.isValid())
        return {};
    switch (type) {
    case FieldType::Integer:
        return toInt(v);
    case FieldType::Decimal:
        return QVariant::fromValue(toDecimal(v));
    case FieldType::Float:
        return toDouble(v);
    case FieldType::Text:
        return toString(v);
    case FieldType::Boolean:
        return toBool(v);
    case FieldType::DateTime:
        if (v.metaType().id() == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        return v.toDateTime();
    }
    return v;
}

// An unknown name throws before anything is added, and values for extra fields are ignored. The
// new row is marked Inserted and becomes current.
int Dataset::appendRow(const QVariantMap& values) {
    if (!m_open)
        throw DbError(QStringLiteral("%1: dataset is not open").arg(objectName()));
    QVector<QVariant> row(m_dataFieldCount);
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int f = requireField(it.key());
        if (f < m_dataFieldCount)
            row[f] = coerce(it.value(), m_fields[f].type);
    }
    m_rows.push_back(std::move(row));
    m_states.push_back(RowState::Inserted);
    const int r = rowCount() - 1;
    emit rowInserted(r);
    m_current = r;
    emit currentRowChanged(r);
    return r;
}

// Extra fields (index at or past m_dataFieldCount) cannot be set. An Inserted row stays Inserted
// when edited; only Unchanged turns into Modified.
void Dataset::setValue(int row, int field, const QVariant& v) {
    if (row < 0 || row >= rowCount())
        throw DbError(QStringLiteral("%1: no row %2").arg(objectName()).arg(row));
    if (field < 0 || field >= m_dataFieldCount)
        throw DbError(QStringLiteral("%1: field %2 cannot be modified")
                          .arg(objectName(), field >= 0 && field < m_fields.size()
                                                 ? m_fields[field].name
                                                 : QString::number(field)));
    m_rows[static_cast<size_t>(row)][field] = coerce(v, m_fields[field].type);
    auto& st = m_states[static_cast<size_t>(row)];
    if (st == RowState::Unchanged)
        st = RowState::Modified;
    emit valueChanged(row, field);
}

// The row and its state are erased, leaving only the deleted count behind. The current row stays
// at the same index, or moves to the new last row, or becomes -1 when none are left.
void Dataset::deleteRow(int row) {
    if (row < 0 || row >= rowCount())
        return;
    m_rows.erase(m_rows.begin() + row);
    m_states.erase(m_states.begin() + row);
    ++m_deletedCount;
    emit rowRemoved(row);
    const int cur = m_rows.empty() ? -1 : std::min(row, rowCount() - 1);
    m_current = cur;
    emit currentRowChanged(cur);
}

} // namespace db
