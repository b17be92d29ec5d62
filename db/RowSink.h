#pragma once

#include "Connection.h"
#include "FieldDef.h"

#include <QVariant>
#include <QVector>
#include <functional>

namespace db {

// Where a reader running on BackgroundQuery's thread puts the rows it makes; they reach the
// dataset in pages.
class RowSink {
public:
    virtual ~RowSink() = default;
    // The dataset's data fields: once, before the first row.
    virtual void setFields(const QVector<FieldDef>& fields) = 0;
    virtual bool hasFields() const = 0;
    virtual const QVector<FieldDef>& fields() const = 0;
    // One row: the data fields in order.
    virtual void add(QVector<QVariant> row) = 0;
    // Shows the rows added so far without waiting for a full page (a part has ended).
    virtual void flush() = 0;
    // The read has been cancelled: the reader returns as soon as it sees this.
    virtual bool cancelled() const = 0;
};

// Reads a dataset's rows into the sink on the reader's own connection, inside a read-only
// transaction that gives every statement one snapshot. Throws DbError.
using RowReader =
    std::function<void(Connection& connection, const ParamList& params, RowSink& sink)>;

} // namespace db
