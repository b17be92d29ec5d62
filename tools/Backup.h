#pragma once

#include "ServerLogin.h"

#include <QString>
#include <QStringList>

namespace admin {

class DatabaseInstaller;

// Backups with pg_dump's custom format and restores into a new database.
// pg_dump reads one snapshot, so a backup taken while clients work is consistent.
// Roles are not part of a database backup: the restoring server needs skm_owner
// (owns everything), sa (the client) and skm_office (the approving office), which
// restore() creates when missing (sa only with a password).
class Backup {
public:
    static QStringList requiredRoles();

    explicit Backup(ServerLogin superuser, QString binDir = {});

    // Writes the backup of database to file (through a temporary file, so a failed
    // run leaves no file that looks like a backup). Throws AdminError.
    void dump(const QString& database, const QString& file);
    // Restores file into database, which must not exist yet. Roles are made sure
    // through installer. Throws AdminError; a failed restore drops the new database.
    void restore(const QString& file, const QString& database, DatabaseInstaller& installer,
                 const QString& saPassword = {});

private:
    int run(const QString& program, const QStringList& args, QString* output);

    ServerLogin m_login;
    QString m_binDir;
};

} // namespace admin
