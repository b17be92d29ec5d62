#pragma once

#include "ConnectionSettings.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>
#include <utility>

namespace db {

using ParamList = QVector<std::pair<QString, QVariant>>;

// The one database connection of the client (and of the administration command).
// Every dataset and procedure call runs through exec(); driver and server
// failures come out as DbError, a lost server as ConnectionLost.
//
// A lost server loses nothing and needs no restart: a connection found dead
// while no transaction is open is opened again before the next statement (the
// statement never reached the old server, so it runs once); a connection lost
// inside a transaction or during a statement throws ConnectionLost, the server
// rolls the transaction back, and the next call connects again.
class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    void open(const ConnectionSettings& settings);
    void close();
    bool isOpen() const;
    const ConnectionSettings& settings() const { return m_settings; }

    // Prepares sql, binds the named parameters (":name") by value and executes it.
    QSqlQuery exec(const QString& sql, const ParamList& params = {});
    // First column of the first row of exec(); invalid without rows.
    QVariant scalar(const QString& sql, const ParamList& params = {});
    // One statement without parameters, unprepared (so any statement kind works).
    QSqlQuery query(const QString& sql);
    // Text of several statements (DDL, $$ bodies) through libpq, run unprepared;
    // stops at the first failing statement. origin names the source in errors.
    void execScript(const QString& script, const QString& origin);

    void begin();
    // Makes the transaction just begun read-only, with one snapshot for all its statements.
    void readOnlySnapshot();
    void commit();
    void rollback();
    bool inTransaction() const { return m_transactionDepth > 0; }

    // How many times the connection was opened again after a loss.
    int reconnectCount() const { return m_reconnects; }

    // The server's text of a driver error.
    static QString errorText(const class QSqlError& e);
    // Throws DbError with that text when the statement failed while its rows were read.
    static void throwIfFailed(const QSqlQuery& query);

signals:
    void opened();
    void closed();
    void connectionLost();

private:
    QSqlDatabase database() const;
    void requireOpen() const;
    void connectDatabase();
    // Before a statement: reopens a connection that died while idle.
    void ensureAlive();
    // After a failure with sqlState: true (and the connection marked lost) when the
    // server is gone.
    bool lostAfterFailure(const QString& sqlState);
    [[noreturn]] void throwFailure(const QSqlError& e);

    QString m_name;
    ConnectionSettings m_settings;
    bool m_wanted = false; // open() succeeded and close() was not called
    bool m_lost = false;
    int m_reconnects = 0;
    int m_transactionDepth = 0;
};

// Converts a value to what the driver binds (decimals travel as exact text).
QVariant toBindable(const QVariant& v);

} // namespace db
