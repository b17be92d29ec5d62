/*
 * Wraps one named QSqlDatabase on the QPSQL driver and reaches through its handle to libpq where
 * the driver falls short. Each statement entry point (exec, query, execScript, begin) first calls
 * ensureAlive. ensureAlive probes the socket of a wanted connection and, when the server is gone
 * and no transaction is open, reconnects with the saved settings. After a failure,
 * lostAfterFailure combines the SQLSTATE and the same probe to choose between ConnectionLost and
 * DbError. m_transactionDepth counts nested begin() calls so only the outermost begins and commits
 * on the server; it is reset when the session closes or is found lost.
 */
#include "Connection.h"

#include "DbError.h"
#include "Decimal.h"
#include "LibPq.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <poll.h>

namespace db {

namespace {
// Gives each Connection its own QSqlDatabase name in Qt's registry.
QAtomicInt g_connectionCounter;

// Qt's driver reports only the first statement of a multi-statement text and
// does not tell a lost server from a failing statement, so those two things go
// to libpq directly.
enum { PgEmptyQuery = 0, PgCommandOk = 1, PgTuplesOk = 2, PgFatalError = 7 };
enum { PgConnectionOk = 0, PgConnectionBad = 1 };

// True when the server has hung up on conn: reading what is waiting on the socket
// (the server's last words, then end of file) tells. Nothing waiting: alive. An
// idle session receives nothing but such last words, so after reading some the
// end of file is awaited briefly.
bool hungUp(const LibPq& pq, void* conn) {
    if (!conn || !pq.complete())
        return false;
    // Polls at most four times, first without waiting and then up to 200 ms each, consuming input
    // until libpq marks the connection bad. A negative socket counts as hung up. A poll with
    // nothing waiting, or a failed read, stops the loop, and the status at that point decides.
    for (int i = 0; i < 4 && pq.status(conn) != PgConnectionBad; ++i) {
        const int fd = pq.socket(conn);
        if (fd < 0)
            return true;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, i == 0 ? 0 : 200) <= 0)
            break;
        if (!pq.consumeInput(conn))
            break;
    }
    return pq.status(conn) == PgConnectionBad;
}

// Errors by which the server says the session is gone: connection exceptions and
// the shutdown and termination of the backend.
bool sessionGoneState(const QString& sqlState) {
    return sqlState.startsWith(QLatin1String("08")) || sqlState == QLatin1String("57P01") ||
           sqlState == QLatin1String("57P02") || sqlState == QLatin1String("57P03");
}

// Pulls the libpq connection pointer out of the driver's handle variant; nullptr when there is no
// driver or no handle.
void* pgConn(const QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    return handle.isValid() && handle.data() ? *static_cast<void* const*>(handle.data()) : nullptr;
}
} // namespace

// Prefers the server's message, then the driver's, then Qt's combined text. The result is empty
// when all three are empty.
QString Connection::errorText(const QSqlError& e) {
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.driverText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t;
}

void Connection::throwIfFailed(const QSqlQuery& query) {
    if (query.lastError().isValid())
        throw DbError(errorText(query.lastError()));
}

QVariant toBindable(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    return v;
}

Connection::Connection(QObject* parent)
    : QObject(parent),
      m_name(QStringLiteral("skm-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1))) {
    Decimal::registerMetaType();
}

// Closes first so closed is emitted while the object still stands, then drops the name from Qt's
// registry.
Connection::~Connection() {
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Connection::database() const {
    // The false argument returns the registered database without trying to open it.
    return QSqlDatabase::database(m_name, false);
}

// The registered name is reused on every reconnect and any open session is closed first. Both a
// failed open and a failed timeout statement throw DbError; the latter closes the session before
// throwing.
void Connection::connectDatabase() {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        throw DbError(tr("The PostgreSQL driver of Qt (QPSQL) is not installed."));
    QSqlDatabase db = QSqlDatabase::contains(m_name)
                          ? QSqlDatabase::database(m_name, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    if (db.isOpen())
        db.close();
    db.setHostName(m_settings.host());
    db.setPort(m_settings.port());
    db.setUserName(m_settings.user);
    db.setPassword(m_settings.password);
    db.setDatabaseName(m_settings.database);
    db.setConnectOptions(
        QStringLiteral("connect_timeout=%1").arg(m_settings.connectTimeoutSeconds));
    if (!db.open())
        throw DbError(errorText(db.lastError()));
    QSqlQuery q(db);
    // The timeout is set in milliseconds and negative settings become 0; for example, 30 seconds
    // sends SET statement_timeout = 30000.
    if (!q.exec(QStringLiteral("SET statement_timeout = %1")
                    .arg(qMax(0, m_settings.statementTimeoutSeconds) * 1000))) {
        const QString t = errorText(q.lastError());
        db.close();
        throw DbError(t);
    }
}

// m_wanted is set only after connectDatabase succeeds. A failed open therefore leaves the
// connection closed, and ensureAlive will not try to reconnect it.
void Connection::open(const ConnectionSettings& settings) {
    close();
    m_settings = settings;
    connectDatabase();
    m_wanted = true;
    m_lost = false;
    m_transactionDepth = 0;
    emit opened();
}

// closed is emitted only when a session was actually open; the flags are cleared either way.
void Connection::close() {
    m_wanted = false;
    m_lost = false;
    QSqlDatabase db = database();
    if (db.isValid() && db.isOpen()) {
        db.close();
        m_transactionDepth = 0;
        emit closed();
    }
}

bool Connection::isOpen() const {
    const QSqlDatabase db = database();
    return db.isValid() && db.isOpen();
}

void Connection::requireOpen() const {
    if (!isOpen())
        throw DbError(tr("There is no connection to the database server."));
}

// Without m_wanted (never opened, or closed by the caller) there is no reconnect, only DbError
// when closed. The probe runs only while not already marked lost and libpq is loaded, so
// connectionLost is emitted once per loss.
void Connection::ensureAlive() {
    if (!m_wanted) {
        requireOpen();
        return;
    }
    const LibPq& pq = libPq();
    if (!m_lost && pq.complete()) {
        void* conn = pgConn(database());
        m_lost = !conn || pq.socket(conn) < 0 || hungUp(pq, conn);
        if (m_lost)
            emit connectionLost();
    }
    if (!m_lost)
        return;
    if (m_transactionDepth > 0) {
        // The transaction died with the session; its caller must hear of it.
        m_transactionDepth = 0;
        throw ConnectionLost();
    }
    // A failed reconnect surfaces as ConnectionLost rather than DbError. m_lost stays set, so the
    // next call tries again.
    try {
        connectDatabase();
    } catch (const DbError&) {
        throw ConnectionLost();
    }
    m_lost = false;
    ++m_reconnects;
}

// The loss is recorded and the depth dropped only on first detection, so connectionLost is not
// emitted twice for one loss.
bool Connection::lostAfterFailure(const QString& sqlState) {
    const LibPq& pq = libPq();
    void* conn = pgConn(database());
    const bool lost = !conn || sessionGoneState(sqlState) || hungUp(pq, conn);
    if (lost && !m_lost) {
        m_lost = true;
        m_transactionDepth = 0;
        emit connectionLost();
    }
    return lost;
}

void Connection::throwFailure(const QSqlError& e) {
    if (lostAfterFailure(e.nativeErrorCode()))
        throw ConnectionLost();
    throw DbError(errorText(e));
}

// Forward-only rows are read once. HighPrecision makes numerics arrive as text rather than
// doubles, which readRow parses into Decimal.
QSqlQuery Connection::exec(const QString& sql, const ParamList& params) {
    ensureAlive();
    QSqlQuery q(database());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql))
        throwFailure(q.lastError());
    for (const auto& [name, value] : params) {
        // Names work with or without a leading colon; for example, "id" binds ":id".
        const QString placeholder = name.startsWith(u':') ? name : u':' + name;
        q.bindValue(placeholder, toBindable(value));
    }
    if (!q.exec())
        throwFailure(q.lastError());
    return q;
}

QVariant Connection::scalar(const QString& sql, const ParamList& params) {
    QSqlQuery q = exec(sql, params);
    // An invalid QVariant means the statement returned no rows.
    return q.next() ? q.value(0) : QVariant();
}

QSqlQuery Connection::query(const QString& sql) {
    ensureAlive();
    QSqlQuery q(database());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.exec(sql))
        throwFailure(q.lastError());
    return q;
}

// Goes through libpq's exec because it accepts several statements in one text; the script takes no
// parameters.
void Connection::execScript(const QString& script, const QString& origin) {
    ensureAlive();
    const LibPq& pq = libPq();
    if (!pq.complete())
        throw DbError(QStringLiteral("The PostgreSQL client library libpq.so.5 is missing."));
    void* conn = pgConn(database());
    if (!conn)
        throw DbError(QStringLiteral("%1: no open PostgreSQL connection.").arg(origin));
    void* result = pq.exec(conn, script.toUtf8().constData());
    // A null result counts as fatal and takes libpq's connection message instead of a result
    // message.
    const int status = result ? pq.resultStatus(result) : PgFatalError;
    QString error;
    if (status != PgEmptyQuery && status != PgCommandOk && status != PgTuplesOk) {
        error = QString::fromUtf8(result ? pq.resultErrorMessage(result) : pq.errorMessage(conn))
                    .trimmed();
        if (error.isEmpty())
            error = QStringLiteral("statement not supported here (status %1)").arg(status);
    }
    QString sqlState;
    // The SQLSTATE ('C' field) is read before clear frees the result; it lets lostAfterFailure
    // tell a lost session from a failing statement.
    if (result && pq.resultErrorField)
        sqlState = QString::fromLatin1(pq.resultErrorField(result, 'C'));
    if (result)
        pq.clear(result);
    if (error.isEmpty())
        return;
    if (lostAfterFailure(sqlState))
        throw ConnectionLost();
    throw DbError(QStringLiteral("%1: %2").arg(origin, error));
}

// Only the outermost begin opens a server transaction; inner calls just count.
void Connection::begin() {
    ensureAlive();
    if (m_transactionDepth == 0 && !database().transaction())
        throwFailure(database().lastError());
    ++m_transactionDepth;
}

void Connection::readOnlySnapshot() {
    query(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
}

// Commits on the server only when the count returns to zero; a commit without a transaction does
// nothing.
void Connection::commit() {
    if (m_transactionDepth <= 0)
        return;
    if (--m_transactionDepth == 0 && !database().commit())
        throwFailure(database().lastError());
}

// A rollback at any depth ends the whole transaction. The server call is skipped when the session
// is already lost. A failing rollback only updates the lost state and never throws.
void Connection::rollback() {
    if (m_transactionDepth <= 0)
        return;
    m_transactionDepth = 0;
    QSqlDatabase db = database();
    if (db.isOpen() && !m_lost && !db.rollback())
        lostAfterFailure(db.lastError().nativeErrorCode());
}

} // namespace db
