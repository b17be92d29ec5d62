#pragma once

#include "Connection.h"
#include "FieldDef.h"

#include <QVariant>
#include <QVector>
#include <functional>

namespace db {

// Where a row reader puts the rows it makes: BackgroundQuery's pages on its thread, or a
// dataset read at once.
class RowSink {
public:
    virtual ~RowSink() = default;
    // The dataset's data fields: once, before the first row.
    void setFields(const QVector<FieldDef>& fields) {
        m_fields = fields;
        m_hasFields = true;
        fieldsSet();
    }
    bool hasFields() const { return m_hasFields; }
    const QVector<FieldDef>& fields() const { return m_fields; }
    // One row: the data fields in order.
    virtual void add(QVector<QVariant> row) = 0;
    // Shows the rows added so far without waiting for a full page (a part has ended).
    virtual void flush() = 0;
    // The read has been cancelled: the reader returns as soon as it sees this.
    virtual bool cancelled() const = 0;

protected:
    virtual void fieldsSet() {} // fields() have just been given

private:
    QVector<FieldDef> m_fields;
    bool m_hasFields = false;
};

// Reads a dataset's rows into the sink on the reader's own connection, inside a read-only
// transaction that gives every statement one snapshot. Throws DbError.
using RowReader =
    std::function<void(Connection& connection, const ParamList& params, RowSink& sink)>;

} // namespace db
