#pragma once

#include "Connection.h"
#include "ConnectionSettings.h"
#include "RowSink.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QThread;

namespace db {

class Dataset;

// Fills a dataset from its query without keeping the screen waiting: a worker thread opens a
// connection of its own (Qt SQL connections belong to one thread), reads the rows in a
// read-only transaction through a forward-only query that streams them, and hands them over
// in pages. The first page replaces the dataset's rows (rowsReset), each later page is
// appended (rowsAppended), so a grid shows the first screenful at once and grows. cancel()
// stops reading and keeps the rows read so far. A reload of the dataset from elsewhere
// cancels the read.
//
//   loader.start(&dm->adospView);           // the dataset's SQL, parameters and connection
//   connect(&loader, &BackgroundQuery::progress, ...);   // rows read so far
class BackgroundQuery : public QObject {
    Q_OBJECT
public:
    explicit BackgroundQuery(QObject* parent = nullptr);
    ~BackgroundQuery() override; // cancels a running read and waits for its thread

    // Rows of the second page; each later page is twice the one before, up to 16 times this.
    void setPageSize(int rows) { m_pageSize = rows > 0 ? rows : 1; }
    int pageSize() const { return m_pageSize; }
    // Rows of the first page, smaller so that it comes quickly; later pages are pageSize.
    void setFirstPageSize(int rows) { m_firstPageSize = rows > 0 ? rows : 1; }

    // Reads dataset->sql() with its parameters. The connection settings are those of the
    // dataset's connection unless given. A read still running is cancelled first.
    void start(Dataset* dataset);
    void start(Dataset* dataset, const ConnectionSettings& settings);
    // Takes these parameter values for the dataset, as Dataset::reopen(params) would, and
    // reads it.
    void start(Dataset* dataset, const ParamList& params);
    // The same, reading the rows of dataset->sql() as the given parts in turn, all with the
    // dataset's parameters and in one snapshot: a small first part shows the first screenful
    // before the server has made the rest.
    void start(Dataset* dataset, const ParamList& params, const QStringList& parts);
    // The same, with the rows made by a reader of the caller's own (rows joined on the
    // client, say); it runs on the reader thread with the dataset's parameters.
    void start(Dataset* dataset, const ParamList& params, RowReader reader);
    void cancel(); // stops reading; the rows read stay; emits cancelled()

    bool isRunning() const { return m_run != nullptr; }
    int rowsRead() const { return m_rowsRead; }
    const QString& errorText() const { return m_error; }
    Dataset* dataset() const { return m_dataset; }

    // Waits (running the event loop) until the read ends; false on timeout. For tests and
    // callers that need every row before going on.
    bool waitForFinished(int timeoutMs = 60000);

    // A reader of the rows of these statements in turn; each but the last is shown as it ends.
    static RowReader readParts(const QStringList& sqls);

    struct Run; // state shared with the reader thread

signals:
    void started();
    void progress(int rowsRead);
    void finished(); // every row read
    void cancelled();
    void failed(const QString& message);
    void runningChanged(bool running);

private:
    void launch(Dataset* dataset, const ConnectionSettings& settings, const RowReader& reader);
    void drain(const std::shared_ptr<Run>& run);
    void stop(); // ends the current run without signals
    void finish();

    int m_pageSize = 2000;
    int m_firstPageSize = 500;
    QPointer<Dataset> m_dataset;
    std::shared_ptr<Run> m_run;
    std::vector<QThread*> m_threads; // readers still running, waited for at destruction
    int m_rowsRead = 0;
    bool m_replaced = false; // the first page has replaced the dataset's rows
    bool m_applying = false; // the dataset changes because of this read
    QString m_error;
    QMetaObject::Connection m_resetWatch;
};

} // namespace db
