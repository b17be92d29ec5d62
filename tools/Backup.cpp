/*
 * Runs the PostgreSQL client programs from a bin folder to back up one database into a pg_dump
 * custom archive and to restore such an archive into a new database. run() is the one launcher: it
 * checks the executable, hands the superuser password over in PGPASSWORD, merges stdout and
 * stderr, and returns the exit code. dump() writes to a ".part" file and renames it only after
 * success. restore() refuses an existing database and checks the archive with --list. It then has
 * DatabaseInstaller create the roles and the empty database, restores in one transaction, and
 * drops the database when that fails.
 */
#include "Backup.h"

#include "AdminError.h"
#include "DatabaseInstaller.h"
#include "PgCluster.h"
#include "SqlSession.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace admin {

// The three role names from DatabaseInstaller, in owner, client, office order.
QStringList Backup::requiredRoles() {
    return {QLatin1String(DatabaseInstaller::OwnerRole),
            QLatin1String(DatabaseInstaller::ClientRole),
            QLatin1String(DatabaseInstaller::OfficeRole)};
}

// An empty binDir falls back to PgCluster::defaultBinDir().
Backup::Backup(ServerLogin superuser, QString binDir)
    : m_login(std::move(superuser)),
      m_binDir(binDir.isEmpty() ? PgCluster::defaultBinDir() : std::move(binDir)) {}

// Throws AdminError when the program is missing or cannot start. Otherwise output receives both
// channels as one trimmed text, decoded with the local 8-bit encoding.
int Backup::run(const QString& program, const QStringList& args, QString* output) {
    const QString exe = m_binDir + u'/' + program;
    if (!QFileInfo(exe).isExecutable())
        throw AdminError(
            QStringLiteral("%1 not found in %2 (set SKM_PG_BINDIR).").arg(program, m_binDir));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password goes through the environment, never the command line.
    env.insert(QStringLiteral("PGPASSWORD"), m_login.password);
    p.setProcessEnvironment(env);
    p.start(exe, args);
    if (!p.waitForStarted())
        throw AdminError(QStringLiteral("Cannot run %1: %2").arg(exe, p.errorString()));
    // No timeout: a program that hangs blocks the caller.
    p.waitForFinished(-1);
    if (output)
        *output = QString::fromLocal8Bit(p.readAll()).trimmed();
    // A crash gives -1, so callers that test for 0 treat it as a failure like any non-zero exit
    // code.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void Backup::dump(const QString& database, const QString& file) {
    if (file.trimmed().isEmpty())
        throw AdminError(QStringLiteral("Give the backup file (--out)."));
    // For example "db.backup" is first written as "db.backup.part"; a leftover from an earlier run
    // is removed first.
    const QString part = file + QStringLiteral(".part");
    QFile::remove(part);
    QString out;
    // --no-password makes pg_dump fail instead of prompting when the PGPASSWORD login is refused.
    const int rc = run(QStringLiteral("pg_dump"),
                       {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                        QStringLiteral("--host=") + m_login.host,
                        QStringLiteral("--port=") + QString::number(m_login.port),
                        QStringLiteral("--username=") + m_login.user,
                        QStringLiteral("--file=") + part, QStringLiteral("--dbname=") + database},
                       &out);
    if (rc != 0) {
        QFile::remove(part);
        throw AdminError(QStringLiteral("pg_dump failed: %1").arg(out));
    }
    // QFile::rename does not overwrite an existing target, so an older backup of the same name is
    // removed first.
    QFile::remove(file);
    if (!QFile::rename(part, file)) {
        QFile::remove(part);
        throw AdminError(QStringLiteral("Cannot write %1.").arg(file));
    }
}

void Backup::restore(const QString& file, const QString& database, DatabaseInstaller& installer,
                     const QString& saPassword) {
    if (!QFileInfo(file).isFile())
        throw AdminError(QStringLiteral("The backup file %1 does not exist.").arg(file));
    {
        SqlSession s(m_login);
        const bool exists =
            s.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = :d"),
                     {{QStringLiteral("d"), database}})
                .toInt() > 0;
        if (exists)
            throw AdminError(
                QStringLiteral("The database %1 exists already; restore into a new one.")
                    .arg(database));
    }
    QString out;
    // The archive is checked before anything is created.
    if (run(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file}, &out) != 0)
        throw AdminError(QStringLiteral("%1 is not a backup of this system: %2").arg(file, out));
    // Roles come first because ensureDatabase creates the database with OWNER skm_owner; a missing
    // sa with an empty saPassword throws here.
    installer.ensureRoles(saPassword);
    installer.ensureDatabase(database);
    // --single-transaction with --exit-on-error stops at the first error and rolls back all
    // restored content.
    const int rc =
        run(QStringLiteral("pg_restore"),
            {QStringLiteral("--no-password"), QStringLiteral("--exit-on-error"),
             QStringLiteral("--single-transaction"), QStringLiteral("--host=") + m_login.host,
             QStringLiteral("--port=") + QString::number(m_login.port),
             QStringLiteral("--username=") + m_login.user, QStringLiteral("--dbname=") + database,
             file},
            &out);
    if (rc != 0) {
        // An error from the drop is swallowed, so the operator sees the pg_restore output instead.
        try {
            SqlSession s(m_login);
            s.execFormatted(QStringLiteral("DROP DATABASE IF EXISTS %I"),
                            {{QStringLiteral("d"), database}});
        } catch (const db::DbError&) {
        }
        throw AdminError(QStringLiteral("pg_restore failed: %1").arg(out));
    }
}

} // namespace admin
