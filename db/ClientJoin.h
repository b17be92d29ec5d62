#pragma once

#include "RowSink.h"

#include <QString>
#include <QVector>

namespace db {

// Rows joined on the client: one row per row of a base statement, completed by lookups, each
// a statement whose rows are keyed by one of their columns. A result that repeats wide columns
// on many rows (a document's header on each of its lines) travels as its parts, the repeated
// columns once per key; the rows made share those values instead of holding copies.
//
//   ClientJoin join(linesSql);
//   join.lookup(headersSql, "SPKCode").lookup(itemsSql, "RAP2ID").lookup(projectSql);
//   join.read(connection, params, fields, sink);
class ClientJoin {
public:
    explicit ClientJoin(QString rowsSql) : m_rowsSql(std::move(rowsSql)) {}

    // Completes each row with the columns of the row of sql whose column key equals the
    // field key of the row as made so far; no match (or a null key) leaves them null. Without
    // a key, the first row of sql completes every row. Lookups are read before the rows and
    // applied in the order added.
    ClientJoin& lookup(QString sql, QString key = {});

    // Reads the lookups and then the rows, placing every column on the field of its name
    // (case-insensitive) among fields; columns without a field are dropped. Adds the rows
    // to the sink; returns early when it is cancelled. Throws DbError.
    void read(Connection& connection, const ParamList& params, const QVector<FieldDef>& fields,
              RowSink& sink) const;

private:
    struct Lookup {
        QString sql;
        QString key;
    };
    QString m_rowsSql;
    QVector<Lookup> m_lookups;
};

} // namespace db
