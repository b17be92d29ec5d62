/*
 * Builds complete rows on the client from one base statement plus keyed lookup statements. read()
 * first runs every lookup in order and stores, in a LookupTable, the lookup's columns that land on
 * a target field. Each table is keyed by the lookup's key column, or holds only the first row when
 * there is no key. It then streams the base statement, places its columns on the target fields,
 * and overwrites each table's fields with the stored row found by that row's key value. Keys are
 * read from the row as made so far, so a lookup may key on a field an earlier lookup filled.
 * Cancellation of the sink stops either phase without an error check.
 */
#include "ClientJoin.h"

#include "Dataset.h"
#include "DbError.h"
#include "TextPool.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace db {

namespace {

// Field of each column of a result among the target fields, by lower-case name (-1: dropped).
QVector<int> placeColumns(const QVector<FieldDef>& columns,
                          const QHash<QString, int>& fieldByName) {
    // Every column starts as dropped. Two columns with the same lower-case name map to the same
    // field, so the later one overwrites the earlier when a row is placed.
    QVector<int> place(columns.size(), -1);
    for (int c = 0; c < columns.size(); ++c)
        place[c] = fieldByName.value(columns[c].name.toLower(), -1);
    return place;
}

// The rows of one lookup by key. Whole-number keys are hashed as numbers, the rest as text.
struct LookupTable {
    int keyField = -1;          // the key among the target fields; -1: one row for all
    QVector<int> place;         // target field of each stored value
    QVector<QVariant> constant; // keyless: the first row's values
    QHash<qint64, QVector<QVariant>> byNumber;
    QHash<QString, QVector<QVariant>> byText;

    // Only these four integer types count as whole, so a ULongLong or numeric key is hashed as
    // text. A key stored as int 5 and a key looked up as text "5" land in different hashes and
    // never match.
    static bool isWhole(const QVariant& v) {
        switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UInt:
            return true;
        default:
            return false;
        }
    }
    // Null keys are dropped, so such rows can never be found. A later row with a key already
    // stored replaces the earlier one, since QHash::insert overwrites.
    void insert(const QVariant& key, QVector<QVariant> values) {
        if (key.isNull())
            return;
        if (isWhole(key))
            byNumber.insert(key.toLongLong(), std::move(values));
        else
            byText.insert(key.toString(), std::move(values));
    }
    // A keyless table ignores key and returns the first row's values, or nullptr when the lookup
    // had no rows. A keyed table returns nullptr for a null or absent key.
    const QVector<QVariant>* find(const QVariant& key) const {
        if (keyField < 0)
            return constant.isEmpty() ? nullptr : &constant;
        if (key.isNull())
            return nullptr;
        if (isWhole(key)) {
            auto it = byNumber.constFind(key.toLongLong());
            return it == byNumber.constEnd() ? nullptr : &it.value();
        }
        auto it = byText.constFind(key.toString());
        return it == byText.constEnd() ? nullptr : &it.value();
    }
};

} // namespace

// Only records the lookup; nothing runs until read(). Returns *this so calls chain.
ClientJoin& ClientJoin::lookup(QString sql, QString key) {
    m_lookups.append({std::move(sql), std::move(key)});
    return *this;
}

void ClientJoin::read(Connection& connection, const ParamList& params,
                      const QVector<FieldDef>& fields, RowSink& sink) const {
    // Lower-case names give case-insensitive placement; with duplicate field names the last index
    // wins.
    QHash<QString, int> fieldByName;
    for (int f = 0; f < fields.size(); ++f)
        fieldByName.insert(fields[f].name.toLower(), f);

    std::vector<LookupTable> tables(static_cast<size_t>(m_lookups.size()));
    for (int l = 0; l < m_lookups.size(); ++l) {
        const Lookup& spec = m_lookups[l];
        LookupTable& t = tables[static_cast<size_t>(l)];
        // Every lookup runs with the same parameters as the base statement.
        QSqlQuery q = connection.exec(spec.sql, params);
        const QVector<FieldDef> columns = Dataset::resultFields(q.record());
        const QVector<int> place = placeColumns(columns, fieldByName);
        int keyColumn = -1;
        // The key must be both a target field, where the base row holds it, and a column of the
        // lookup, where the table takes it from; either missing throws DbError.
        if (!spec.key.isEmpty()) {
            t.keyField = fieldByName.value(spec.key.toLower(), -1);
            for (int c = 0; c < columns.size(); ++c)
                if (columns[c].name.compare(spec.key, Qt::CaseInsensitive) == 0)
                    keyColumn = c;
            if (t.keyField < 0 || keyColumn < 0)
                throw DbError(
                    QStringLiteral("Lookup key '%1' is not among the fields.").arg(spec.key));
        }
        QVector<int> kept; // the columns stored: placed ones but the key
        for (int c = 0; c < columns.size(); ++c)
            if (place[c] >= 0 && c != keyColumn) {
                // For lookup columns (code, title, memo), key "code" and target fields (title,
                // code): kept holds column 1 and t.place holds field 0. Memo has no field and is
                // dropped, and code is left out as the key.
                kept.append(c);
                t.place.append(place[c]);
            }
        TextPool texts(columns.size()); // values repeated across keys share one string
        while (!sink.cancelled() && q.next()) {
            const QVector<QVariant> row = Dataset::readRow(q, columns, &texts);
            QVector<QVariant> values;
            values.reserve(kept.size());
            for (int c : kept)
                values.append(row[c]);
            // Without a key only the first row is kept; later rows are read but discarded.
            if (keyColumn < 0) {
                if (t.constant.isEmpty())
                    t.constant = std::move(values);
            } else {
                t.insert(row[keyColumn], std::move(values));
            }
        }
        // A cancelled read returns without checking the query for errors and without running the
        // base statement, so nothing from this call reaches the sink.
        if (sink.cancelled())
            return;
        // Errors that surface only while fetching rows are raised here.
        Connection::throwIfFailed(q);
    }

    QSqlQuery q = connection.exec(m_rowsSql, params);
    const QVector<FieldDef> columns = Dataset::resultFields(q.record());
    const QVector<int> place = placeColumns(columns, fieldByName);
    const int n = fields.size();
    TextPool texts(columns.size());
    while (!sink.cancelled() && q.next()) {
        const QVector<QVariant> base = Dataset::readRow(q, columns, &texts);
        // Fields that no base column or lookup fills stay null.
        QVector<QVariant> row(n);
        for (int c = 0; c < columns.size(); ++c)
            if (place[c] >= 0)
                row[place[c]] = base[c];
        // Tables apply in lookup order, so a later table overwrites fields set by an earlier one
        // or by the base. A keyless table passes a null key, which find ignores.
        for (const LookupTable& t : tables) {
            const QVector<QVariant>* values =
                t.find(t.keyField >= 0 ? row[t.keyField] : QVariant());
            // No match leaves those fields as they are, null unless the base or an earlier lookup
            // set them.
            if (!values)
                continue;
            for (int v = 0; v < t.place.size(); ++v)
                row[t.place[v]] = (*values)[v];
        }
        sink.add(std::move(row));
    }
    if (!sink.cancelled())
        Connection::throwIfFailed(q);
}

} // namespace db
