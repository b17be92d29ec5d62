#include "BackgroundQuery.h"

#include "Dataset.h"
#include "DbError.h"
#include "TextPool.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <deque>

namespace db {

// State shared by the reader thread and the owner; pages wait here until the owner's thread
// takes them.
struct BackgroundQuery::Run {
    std::atomic<bool> cancel{false};
    QMutex mutex;
    bool haveFields = false;
    QVector<FieldDef> fields;
    std::deque<std::vector<QVector<QVariant>>> pages;
    bool done = false;
    QString error;
    bool notified = false; // a drain is queued
    // The reader's server session, so a cancel also stops the statement the server is still
    // computing (a bound statement is computed in full before its first row leaves).
    int backendPid = 0;
    QString backendStart;
};

namespace {

// Hands the reader's rows over in pages that grow: the first small so that it comes quickly,
// then pageSize, doubling up to 16 times that (each page costs the screen a pass over it).
class PagedSink : public RowSink {
public:
    using Post = std::function<void()>;
    PagedSink(BackgroundQuery::Run& run, Post post, int firstPage, int pageSize)
        : m_run(run), m_post(std::move(post)), m_limit(static_cast<size_t>(firstPage)),
          m_pageSize(static_cast<size_t>(pageSize)) {
        m_page.reserve(m_limit);
    }
    void add(QVector<QVariant> row) override {
        m_page.push_back(std::move(row));
        if (m_page.size() >= m_limit) {
            flush();
            m_limit = m_limit < m_pageSize ? m_pageSize : std::min(m_limit * 2, m_pageSize * 16);
            m_page.reserve(m_limit);
        }
    }
    void flush() override {
        if (m_page.empty())
            return;
        QMutexLocker lock(&m_run.mutex);
        m_run.pages.push_back(std::move(m_page));
        m_post();
        m_page = {};
    }
    bool cancelled() const override { return m_run.cancel.load(std::memory_order_relaxed); }
    // Every row is in: the last page and the end.
    void finish() {
        QMutexLocker lock(&m_run.mutex);
        m_run.pages.push_back(std::move(m_page));
        m_run.done = true;
        m_post();
    }

protected:
    void fieldsSet() override {
        QMutexLocker lock(&m_run.mutex);
        m_run.fields = fields();
        m_run.haveFields = true;
    }

private:
    BackgroundQuery::Run& m_run;
    Post m_post;
    std::vector<QVector<QVariant>> m_page;
    size_t m_limit;
    size_t m_pageSize;
};

} // namespace

RowReader BackgroundQuery::readParts(const QStringList& sqls) {
    return [sqls](Connection& conn, const ParamList& params, RowSink& sink) {
        for (const QString& sql : sqls) {
            QSqlQuery q = conn.exec(sql, params);
            const QVector<FieldDef> fields = Dataset::resultFields(q.record());
            if (!sink.hasFields())
                sink.setFields(fields);
            TextPool texts(fields.size());
            while (!sink.cancelled() && q.next())
                sink.add(Dataset::readRow(q, fields, &texts));
            if (sink.cancelled())
                return;
            Connection::throwIfFailed(q);
            // a part ends: show what it gave before the next one starts
            if (&sql != &sqls.last())
                sink.flush();
        }
    };
}

BackgroundQuery::BackgroundQuery(QObject* parent) : QObject(parent) {}

BackgroundQuery::~BackgroundQuery() {
    stop();
    for (QThread* t : m_threads) {
        t->wait();
        delete t;
    }
}

void BackgroundQuery::start(Dataset* dataset) {
    if (!dataset || !dataset->connection())
        throw DbError(QStringLiteral("%1: no connection")
                          .arg(dataset ? dataset->objectName() : QStringLiteral("Dataset")));
    start(dataset, dataset->connection()->settings());
}

void BackgroundQuery::start(Dataset* dataset, const ParamList& params) {
    start(dataset, params, QStringList{});
}

void BackgroundQuery::start(Dataset* dataset, const ParamList& params, const QStringList& parts) {
    if (!dataset)
        return;
    start(dataset, params, readParts(parts.isEmpty() ? QStringList{dataset->sql()} : parts));
}

void BackgroundQuery::start(Dataset* dataset, const ParamList& params, RowReader reader) {
    if (!dataset)
        return;
    if (!dataset->connection())
        throw DbError(QStringLiteral("%1: no connection").arg(dataset->objectName()));
    for (const auto& [name, value] : params)
        dataset->setParam(name, value);
    launch(dataset, dataset->connection()->settings(), reader);
}

void BackgroundQuery::start(Dataset* dataset, const ConnectionSettings& settings) {
    if (!dataset)
        return;
    launch(dataset, settings, readParts({dataset->sql()}));
}

void BackgroundQuery::launch(Dataset* dataset, const ConnectionSettings& settings,
                             const RowReader& reader) {
    if (m_run)
        cancel();
    m_dataset = dataset;
    m_rowsRead = 0;
    m_replaced = false;
    m_error.clear();
    disconnect(m_resetWatch);
    // someone else reloading the dataset ends this read
    m_resetWatch = connect(dataset, &Dataset::rowsReset, this, [this] {
        if (!m_applying && m_run)
            cancel();
    });

    auto run = std::make_shared<Run>();
    m_run = run;
    const ParamList params = dataset->params();
    const int firstPage = std::min(m_firstPageSize, m_pageSize);
    const int pageSize = m_pageSize;
    auto post = [this, run] {
        // called with run->mutex held
        if (run->notified)
            return;
        run->notified = true;
        QMetaObject::invokeMethod(
            this, [this, run] { drain(run); }, Qt::QueuedConnection);
    };

    QThread* thread = QThread::create([run, settings, reader, params, firstPage, pageSize, post] {
        Connection conn;
        try {
            conn.open(settings);
            {
                QSqlQuery me = conn.exec(QStringLiteral(
                    "SELECT pid, CAST(backend_start AS text) FROM pg_stat_activity WHERE pid = "
                    "pg_backend_pid()"));
                if (me.next()) {
                    QMutexLocker lock(&run->mutex);
                    run->backendPid = me.value(0).toInt();
                    run->backendStart = me.value(1).toString();
                }
            }
            conn.begin();
            conn.readOnlySnapshot();
            PagedSink sink(*run, post, firstPage, pageSize);
            reader(conn, params, sink);
            if (run->cancel.load()) {
                // Closing drops the connection with the rest of the result unread.
                conn.close();
                return;
            }
            conn.commit();
            sink.finish();
        } catch (const std::exception& e) {
            conn.close();
            QMutexLocker lock(&run->mutex);
            run->error = QString::fromUtf8(e.what());
            if (const auto* db = dynamic_cast<const DbError*>(&e))
                run->error = db->text();
            run->done = true;
            post();
        }
    });
    thread->setObjectName(QStringLiteral("BackgroundQuery"));
    // Finished readers are deleted as they end; the destructor waits for the rest.
    connect(thread, &QThread::finished, this, [this, thread] {
        auto it = std::find(m_threads.begin(), m_threads.end(), thread);
        if (it != m_threads.end()) {
            m_threads.erase(it);
            thread->deleteLater();
        }
    });
    m_threads.push_back(thread);
    thread->start();
    emit started();
    emit runningChanged(true);
}

void BackgroundQuery::drain(const std::shared_ptr<Run>& run) {
    if (run != m_run)
        return; // a cancelled or replaced read
    QVector<FieldDef> fields;
    bool haveFields = false;
    std::deque<std::vector<QVector<QVariant>>> pages;
    bool done = false;
    QString error;
    {
        QMutexLocker lock(&run->mutex);
        run->notified = false;
        pages.swap(run->pages);
        haveFields = run->haveFields;
        fields = run->fields;
        done = run->done;
        error = run->error;
    }
    if (!m_dataset) {
        stop();
        return;
    }
    // Every page waiting goes in at once: a busy screen takes fewer, larger steps.
    std::vector<QVector<QVariant>> rows;
    for (auto& p : pages) {
        if (rows.empty())
            rows = std::move(p);
        else
            rows.insert(rows.end(), std::make_move_iterator(p.begin()),
                        std::make_move_iterator(p.end()));
    }
    const int count = static_cast<int>(rows.size());
    m_applying = true;
    try {
        if (!m_replaced && haveFields && (!pages.empty() || done) && error.isEmpty()) {
            m_dataset->loadRows(fields, std::move(rows));
            m_replaced = true;
        } else if (m_replaced && count > 0) {
            m_dataset->appendRows(std::move(rows));
        }
    } catch (...) {
        m_applying = false;
        throw;
    }
    m_applying = false;
    if (count > 0) {
        m_rowsRead += count;
        emit progress(m_rowsRead);
    }
    if (!done)
        return;
    m_run.reset();
    disconnect(m_resetWatch);
    if (!error.isEmpty()) {
        m_error = error;
        emit runningChanged(false);
        emit failed(error);
        return;
    }
    emit runningChanged(false);
    emit finished();
}

void BackgroundQuery::stop() {
    if (!m_run)
        return;
    m_run->cancel = true;
    int pid = 0;
    QString start;
    {
        QMutexLocker lock(&m_run->mutex);
        if (!m_run->done) {
            pid = m_run->backendPid;
            start = m_run->backendStart;
        }
    }
    m_run.reset();
    disconnect(m_resetWatch);
    // The server stops the reader's statement; the session is known by its process and
    // start, so a later session with the same process number is never touched.
    Connection* own = m_dataset ? m_dataset->connection() : nullptr;
    if (pid > 0 && own && own->isOpen()) {
        try {
            own->exec(QStringLiteral("SELECT pg_cancel_backend(pid) FROM pg_stat_activity WHERE "
                                     "pid = :pid AND CAST(backend_start AS text) = :start"),
                      {{QStringLiteral("pid"), pid}, {QStringLiteral("start"), start}});
        } catch (const std::exception&) {
            // the reader ends when it next reads a row anyway
        }
    }
}

void BackgroundQuery::cancel() {
    if (!m_run)
        return;
    stop();
    emit runningChanged(false);
    emit cancelled();
}

bool BackgroundQuery::waitForFinished(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (m_run && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        connect(this, &BackgroundQuery::runningChanged, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return !m_run;
}

} // namespace db
