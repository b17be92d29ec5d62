#pragma once

#include "db/Dataset.h"
#include "db/RowSink.h"

#include <QStringList>
#include <vector>

namespace skmtest {

// Every row of a dataset as text, its values joined by '|', in dataset order.
inline QStringList rowTexts(const db::Dataset& ds) {
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) {
        QString line;
        for (int f = 0; f < ds.fieldCount(); ++f)
            line += db::Dataset::toString(ds.value(r, f)) + u'|';
        out << line;
    }
    return out;
}

// Collects what a background row reader makes: the rows (unless dropped), where it flushed,
// and a cancel after a given number of rows.
class CollectingSink : public db::RowSink {
public:
    void add(QVector<QVariant> row) override {
        ++count;
        if (keepRows)
            rows.push_back(std::move(row));
        cancel = cancelAfter > 0 && count >= cancelAfter;
    }
    void flush() override { flushedAt << static_cast<int>(count); }
    bool cancelled() const override { return cancel; }

    std::vector<QVector<QVariant>> rows;
    long count = 0;
    QList<int> flushedAt;
    long cancelAfter = 0; // 0: never
    bool keepRows = true;
    bool cancel = false;
};

} // namespace skmtest
