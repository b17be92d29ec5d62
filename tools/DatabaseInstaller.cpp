/*
 * Installs or upgrades the system's database on a PostgreSQL server with a superuser login and the
 * scripts of a server folder. install() runs the steps in a fixed order: roles, database,
 * migrations, then procedures and grants, because the database and every object belong to
 * skm_owner. Each step opens its own SqlSession and holds a server-wide advisory lock through
 * LockHolder while it runs. Migrations are applied each in its own transaction and recorded in
 * admSchemaMigration. Procedures and grants are reloaded together on every run, and demo files are
 * recorded in admDemoLoad.
 */
#include "DatabaseInstaller.h"

#include "AdminError.h"
#include "SqlSession.h"
#include "UserAdmin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace admin {

namespace {
// Serializes installers working on the same server (roles are shared by all
// databases) or on the same database.
const QString kLock = QStringLiteral("SELECT pg_advisory_lock(hashtext('skmadmin-install'))");
// hashtext turns the fixed name into the same integer key in every session, so all installers wait
// on one lock.
const QString kUnlock = QStringLiteral("SELECT pg_advisory_unlock(hashtext('skmadmin-install'))");

// Takes the lock when built, waiting while another session holds it, and releases it when leaving
// scope, also when the step throws.
class LockHolder {
public:
    explicit LockHolder(SqlSession& s) : m_s(s) { m_s.exec(kLock); }
    // An AdminError from the unlock is swallowed because a destructor throwing during exception
    // unwinding would end the program.
    ~LockHolder() {
        try {
            m_s.exec(kUnlock);
        } catch (const AdminError&) {
        }
    }

private:
    SqlSession& m_s;
};
} // namespace

DatabaseInstaller::DatabaseInstaller(ServerLogin superuser, QString serverDir)
    : m_login(std::move(superuser)), m_serverDir(std::move(serverDir)) {}

// For example, an executable in /opt/skm/bin gives /opt/skm/bin/server.
QString DatabaseInstaller::defaultServerDir() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/server");
}

QString DatabaseInstaller::readFile(const QString& path) const {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AdminError(QStringLiteral("Cannot read %1.").arg(path));
    // The whole file is decoded as UTF-8.
    return QString::fromUtf8(f.readAll());
}

DatabaseInstaller::Result DatabaseInstaller::install(const QString& database,
                                                     const QString& saPassword,
                                                     const QString& ownerPassword) {
    // Checked before connecting, so a wrong folder changes nothing on the server.
    if (!QDir(m_serverDir).exists())
        throw AdminError(QStringLiteral("The server folder %1 does not exist.").arg(m_serverDir));
    Result r;
    ensureRoles(saPassword, ownerPassword);
    r.databaseCreated = ensureDatabase(database);
    r.applied = applyMigrations(database);
    reloadProcedures(database);
    return r;
}

// All checks and changes run in one locked session. Each role is created only when missing, and
// the owner's password is set only when one is given.
void DatabaseInstaller::ensureRoles(const QString& saPassword, const QString& ownerPassword) {
    SqlSession s(m_login);
    LockHolder lock(s);
    const auto roleExists = [&](const QString& role) {
        return s.scalar(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = :r"),
                        {{QStringLiteral("r"), role}})
                   .toInt() > 0;
    };
    const QString owner = QLatin1String(OwnerRole);
    const QString client = QLatin1String(ClientRole);
    const QString office = QLatin1String(OfficeRole);

    // skm_owner may log in but gets no superuser, database or role creation rights.
    if (!roleExists(owner))
        s.execFormatted(QStringLiteral("CREATE ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE"),
                        {{QStringLiteral("r"), owner}});
    if (!ownerPassword.isEmpty())
        s.execFormatted(QStringLiteral("ALTER ROLE %I LOGIN PASSWORD %L"),
                        {{QStringLiteral("r"), owner}, {QStringLiteral("p"), ownerPassword}});

    // skm_office cannot log in; it exists only to be granted to log-ins.
    if (!roleExists(office))
        s.execFormatted(
            QStringLiteral("CREATE ROLE %I NOLOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE"),
            {{QStringLiteral("r"), office}});

    // Creating sa needs a password. An existing sa is reset to plain login rights on every run,
    // and its password is changed only when one is given.
    if (!roleExists(client)) {
        if (saPassword.isEmpty())
            throw AdminError(QStringLiteral(
                "The role sa does not exist yet: give its password (--sa-password)."));
        s.execFormatted(
            QStringLiteral("CREATE ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE PASSWORD %L"),
            {{QStringLiteral("r"), client}, {QStringLiteral("p"), saPassword}});
    } else {
        // The client role must never carry more rights than its grants.
        s.execFormatted(QStringLiteral("ALTER ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE"),
                        {{QStringLiteral("r"), client}});
        if (!saPassword.isEmpty())
            s.execFormatted(QStringLiteral("ALTER ROLE %I PASSWORD %L"),
                            {{QStringLiteral("r"), client}, {QStringLiteral("p"), saPassword}});
    }
}

// Returns false and leaves an existing database untouched; a blank name is refused before
// connecting.
bool DatabaseInstaller::ensureDatabase(const QString& database) {
    if (database.trimmed().isEmpty())
        throw AdminError(QStringLiteral("The database name must not be empty."));
    SqlSession s(m_login);
    LockHolder lock(s);
    const bool exists =
        s.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = :d"),
                 {{QStringLiteral("d"), database}})
            .toInt() > 0;
    if (exists)
        return false;
    // template0 is used because a copy of template1 must keep template1's encoding, while
    // template0 allows UTF8 to be chosen.
    s.execFormatted(
        QStringLiteral("CREATE DATABASE %I OWNER %I ENCODING 'UTF8' TEMPLATE template0"),
        {{QStringLiteral("d"), database}, {QStringLiteral("o"), QLatin1String(OwnerRole)}});
    return true;
}

// Later scripts in this session create their objects owned by skm_owner instead of the superuser.
void DatabaseInstaller::openAsOwner(SqlSession& s) {
    s.execFormatted(QStringLiteral("SET ROLE %I"),
                    {{QStringLiteral("r"), QLatin1String(OwnerRole)}});
}

// IF NOT EXISTS lets every connection call this, whether or not the table is there.
void DatabaseInstaller::ensureMigrationTable(SqlSession& s) {
    s.execScript(QStringLiteral("CREATE TABLE IF NOT EXISTS admSchemaMigration ("
                                " Version integer PRIMARY KEY,"
                                " Name text NOT NULL,"
                                " AppliedAt timestamp NOT NULL DEFAULT localtimestamp)"),
                 QStringLiteral("admSchemaMigration"));
}

// Takes no lock, but creates the record table when missing. Returns the scanned migrations whose
// version is not recorded, in scan order.
QList<Migration> DatabaseInstaller::pendingMigrations(const QString& database) {
    SqlSession s(m_login.withDatabase(database));
    openAsOwner(s);
    ensureMigrationTable(s);
    QSet<int> done;
    QSqlQuery q = s.exec(QStringLiteral("SELECT Version FROM admSchemaMigration"));
    while (q.next())
        done.insert(q.value(0).toInt());
    QList<Migration> pending;
    for (const Migration& m : Migration::scan(m_serverDir + QStringLiteral("/migrations")))
        if (!done.contains(m.version))
            pending.append(m);
    return pending;
}

QStringList DatabaseInstaller::applyMigrations(const QString& database) {
    // The folder is scanned before connecting.
    const QList<Migration> all = Migration::scan(m_serverDir + QStringLiteral("/migrations"));
    SqlSession s(m_login.withDatabase(database));
    LockHolder lock(s);
    openAsOwner(s);
    ensureMigrationTable(s);
    QSet<int> done;
    {
        QSqlQuery q = s.exec(QStringLiteral("SELECT Version FROM admSchemaMigration"));
        while (q.next())
            done.insert(q.value(0).toInt());
    }
    QStringList applied;
    for (const Migration& m : all) {
        if (done.contains(m.version))
            continue;
        const QString script = readFile(m.path);
        // A failing migration rolls back only itself and stops the run. With versions 1–3, 1
        // recorded and 3 failing, 2 stays committed and the exception leaves before applied is
        // returned.
        s.begin();
        try {
            s.execScript(script, QFileInfo(m.path).fileName());
            // The record row is in the same transaction as the script, so both commit or neither
            // does.
            s.exec(QStringLiteral("INSERT INTO admSchemaMigration (Version, Name) VALUES (:v, :n)"),
                   {{QStringLiteral("v"), m.version}, {QStringLiteral("n"), m.name}});
            s.commit();
        } catch (...) {
            s.rollback();
            throw;
        }
        applied.append(QFileInfo(m.path).fileName());
    }
    return applied;
}

// Procedure files run before grant files, each set in name order. All run in one transaction, so a
// failing file leaves the earlier definitions in place.
void DatabaseInstaller::reloadProcedures(const QString& database) {
    QStringList files;
    const QDir procs(m_serverDir + QStringLiteral("/procedures"));
    for (const QString& f : procs.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        files.append(procs.filePath(f));
    // Grants last: one file per module, in name order, after every function exists.
    const QDir grants(m_serverDir + QStringLiteral("/grants"));
    for (const QString& f : grants.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        files.append(grants.filePath(f));

    SqlSession s(m_login.withDatabase(database));
    LockHolder lock(s);
    openAsOwner(s);
    s.begin();
    try {
        for (const QString& f : files)
            s.execScript(readFile(f), QFileInfo(f).fileName());
        s.commit();
    } catch (...) {
        s.rollback();
        throw;
    }
}

// The record table is created before the transaction. Inside it each file not yet in admDemoLoad
// is run and recorded, so a failure leaves no file loaded or recorded.
QStringList DatabaseInstaller::loadDemo(const QString& database) {
    QStringList loaded;
    const QDir demo(m_serverDir + QStringLiteral("/demo"));
    SqlSession s(m_login.withDatabase(database));
    LockHolder lock(s);
    openAsOwner(s);
    s.execScript(QStringLiteral("CREATE TABLE IF NOT EXISTS admDemoLoad ("
                                " FileName text PRIMARY KEY,"
                                " LoadedAt timestamp NOT NULL DEFAULT localtimestamp)"),
                 QStringLiteral("admDemoLoad"));
    s.begin();
    try {
        for (const QString& f :
             demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            const bool done =
                s.scalar(QStringLiteral("SELECT count(*) FROM admDemoLoad WHERE FileName = :f"),
                         {{QStringLiteral("f"), f}})
                    .toInt() > 0;
            if (done)
                continue;
            s.execScript(readFile(demo.filePath(f)), f);
            s.exec(QStringLiteral("INSERT INTO admDemoLoad (FileName) VALUES (:f)"),
                   {{QStringLiteral("f"), f}});
            loaded.append(f);
        }
        // The demo user is added only when the user tables exist and no user "demo" does, inside
        // the same transaction.
        UserAdmin users(s);
        if (users.tablesExist() && !users.userExists(QStringLiteral("demo"))) {
            NewUser demoUser;
            demoUser.code = QStringLiteral("demo");
            demoUser.name = QStringLiteral("Demo");
            demoUser.password = QStringLiteral("demo");
            demoUser.fullAccess = true;
            users.addUser(demoUser);
        }
        s.commit();
    } catch (...) {
        s.rollback();
        throw;
    }
    // Files recorded by earlier calls are not listed.
    return loaded;
}

} // namespace admin
