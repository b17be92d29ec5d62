/*
 * Opens the administration command's connection from a server login and wraps a failed connect in
 * AdminError naming the database, host, port and user. It also builds statements on the server
 * through format() where values cannot be bound, then runs the built text as a script.
 */
#include "SqlSession.h"

#include "AdminError.h"
#include "db/DbError.h"

namespace admin {

// The server string joins host and port with a comma, so host "h" and port 5432 give "h,5432";
// statements get no time-out (0).
SqlSession::SqlSession(const ServerLogin& login) : m_login(login) {
    db::ConnectionSettings s;
    s.server = QStringLiteral("%1,%2").arg(login.host).arg(login.port);
    s.user = login.user;
    s.password = login.password;
    s.database = login.database;
    s.connectTimeoutSeconds = 15;
    s.statementTimeoutSeconds = 0; // migrations and backups take their time
    try {
        open(s);
    } catch (const db::DbError& e) {
        throw AdminError(QStringLiteral("Cannot connect to database \"%1\" on %2:%3 as %4: %5")
                             .arg(login.database, login.host)
                             .arg(login.port)
                             .arg(login.user, e.text()));
    }
    // "already exists, skipping" and the like are not news to the operator.
    execScript(QStringLiteral("SET client_min_messages = warning"), QStringLiteral("session"));
}

// Each parameter becomes one extra text argument of format(), in list order, with or without a
// leading colon in its name. For example, the template "CREATE ROLE %I" with {name: "bob"} runs
// "SELECT format(:skmFormat::text, :name::text)". The text that query returns is then executed.
// Placeholders in the template are filled positionally, so the order of params must match the
// order of the %I, %L and %s.
void SqlSession::execFormatted(const QString& formatTemplate, const db::ParamList& params) {
    QString args;
    for (const auto& [name, value] : params) {
        Q_UNUSED(value);
        args += QStringLiteral(", ") + (name.startsWith(u':') ? name : u':' + name) +
                QStringLiteral("::text");
    }
    // The template travels as a bound value too, under a name chosen not to clash with the
    // caller's own parameters.
    db::ParamList all = params;
    all.append({QStringLiteral("skmFormat"), formatTemplate});
    const QString statement =
        scalar(QStringLiteral("SELECT format(:skmFormat::text%1)").arg(args), all).toString();
    execScript(statement, QStringLiteral("statement"));
}

} // namespace admin
