/*
 * Creates a log-in user in several steps. It checks the entry, confirms the user tables exist and
 * that neither the user code nor a policy of that name is taken, and resolves every module and
 * project code to its id. Only then does it open one transaction that writes the policy, its
 * module rows, the user row and the project links. Any failure inside the transaction rolls all of
 * it back and rethrows, so a refusal leaves nothing written.
 */
#include "UserAdmin.h"

#include "AdminError.h"
#include "SqlSession.h"
#include "platform/security/TSecurity.h"

#include <QSqlQuery>
#include <QSysInfo>

namespace admin {

namespace {
// True when every UTF-16 unit is at most 0xFF, so each character fits in one byte; an empty string
// passes.
bool isLatin1(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}
// Written into the EntryBy column of each row addUser inserts.
QString entryBy() {
    return QStringLiteral("skmadmin");
}
} // namespace

UserAdmin::UserAdmin(SqlSession& session) : m_s(session) {}

QString UserAdmin::scramblePassword(const QString& password) {
    return TSecurity(TSecurity::DefaultMultiplier, TSecurity::DefaultIncrement)
        .Scramble(password, TSecurity::PasswordKey);
}

// to_regclass yields NULL for a table it cannot resolve, so the result is true only when all five
// tables are found.
bool UserAdmin::tablesExist() {
    return m_s
        .scalar(QStringLiteral("SELECT to_regclass('admuser') IS NOT NULL AND "
                               "to_regclass('admpolicy') IS NOT NULL AND "
                               "to_regclass('admpolicydetail') IS NOT NULL AND "
                               "to_regclass('admmoduledetail') IS NOT NULL AND "
                               "to_regclass('admuserproject') IS NOT NULL"))
        .toBool();
}

// Compares both sides lower-cased, so "Ann" and "ann" count as the same code.
bool UserAdmin::userExists(const QString& code) {
    return m_s.scalar(
                  QStringLiteral("SELECT count(*) FROM admUser WHERE lower(UserCode) = lower(:c)"),
                  {{QStringLiteral("c"), code}})
               .toInt() > 0;
}

// Checks run in this order, and the first one that fails throws. Lengths are counted in UTF-16
// units, and a code with surrounding blanks is refused rather than trimmed.
void UserAdmin::validate(const NewUser& u) {
    if (u.code.trimmed().isEmpty())
        throw AdminError(QStringLiteral("The user code must not be empty."));
    if (u.code != u.code.trimmed())
        throw AdminError(QStringLiteral("The user code must not start or end with blanks."));
    if (u.code.size() > 25)
        throw AdminError(QStringLiteral("The user code is longer than 25 characters."));
    if (u.name.trimmed().isEmpty())
        throw AdminError(QStringLiteral("The user name must not be empty."));
    if (u.name.size() > 100)
        throw AdminError(QStringLiteral("The user name is longer than 100 characters."));
    if (u.password.isEmpty())
        throw AdminError(QStringLiteral("The password must not be empty."));
    // The scrambler works on single bytes: other characters could not be typed back.
    if (!isLatin1(u.password))
        throw AdminError(QStringLiteral("The password holds characters outside Latin-1."));
    if (u.password.size() > 50)
        throw AdminError(QStringLiteral("The password is longer than 50 characters."));
    // A user without full access must be linked to at least one project.
    if (!u.fullAccess && u.projectCodes.isEmpty())
        throw AdminError(QStringLiteral("Give FULL project access or at least one project code."));
}

int UserAdmin::addUser(const NewUser& user) {
    // The log-in box lower-cases what is typed, so codes are stored in lower case.
    NewUser u = user;
    // Lower-casing happens before validation, so the length and blank checks apply to the stored
    // form.
    u.code = u.code.toLower();
    validate(u);
    if (!tablesExist())
        throw AdminError(
            QStringLiteral("The user tables do not exist: install the database first."));
    if (userExists(u.code))
        throw AdminError(QStringLiteral("User %1 already exists.").arg(u.code));
    // A new policy is named after the lower-cased code, so any existing policy with that name in
    // any letter case blocks the user.
    if (m_s.scalar(QStringLiteral("SELECT count(*) FROM admPolicy WHERE lower(PolicyName) = :n"),
                   {{QStringLiteral("n"), u.code}})
            .toInt() > 0)
        throw AdminError(
            QStringLiteral("A policy named %1 already exists; it is not reused for a new user.")
                .arg(u.code));

    // Resolve every code before anything is written.
    QList<int> moduleIds;
    // No module codes means every module, read in mdID order.
    if (u.moduleCodes.isEmpty()) {
        QSqlQuery q = m_s.exec(QStringLiteral("SELECT mdID FROM admModuleDetail ORDER BY mdID"));
        while (q.next())
            moduleIds.append(q.value(0).toInt());
    } else {
        for (const QString& code : u.moduleCodes) {
            const QVariant id =
                m_s.scalar(QStringLiteral("SELECT mdID FROM admModuleDetail WHERE mdCode = :c"),
                           {{QStringLiteral("c"), code.trimmed()}});
            // An invalid QVariant means no row matched, and a null one means a row with NULL; both
            // are refused. Duplicate codes are added once.
            if (!id.isValid() || id.isNull())
                throw AdminError(QStringLiteral("Unknown module code %1.").arg(code));
            if (!moduleIds.contains(id.toInt()))
                moduleIds.append(id.toInt());
        }
    }
    QList<int> projectIds;
    // With full access, any project codes given are ignored and no links are written.
    if (!u.fullAccess) {
        for (const QString& code : u.projectCodes) {
            const QVariant id = m_s.scalar(
                QStringLiteral("SELECT ProjectID FROM mstProject WHERE ProjectCode = :c"),
                {{QStringLiteral("c"), code.trimmed()}});
            if (!id.isValid() || id.isNull())
                throw AdminError(QStringLiteral("Unknown project code %1.").arg(code));
            if (!projectIds.contains(id.toInt()))
                projectIds.append(id.toInt());
        }
    }

    // Everything from here on is one transaction: policy, then details, then user, then links,
    // because each later insert uses an id returned by an earlier one.
    m_s.begin();
    try {
        // The host name is cut to 100 characters before it is written as EntryFrom.
        const int policyId =
            m_s.scalar(QStringLiteral("INSERT INTO admPolicy (PolicyName, EntryBy, EntryFrom) "
                                      "VALUES (:n, :by, :from) RETURNING PolicyID"),
                       {{QStringLiteral("n"), u.code},
                        {QStringLiteral("by"), entryBy()},
                        {QStringLiteral("from"), QSysInfo::machineHostName().left(100)}})
                .toInt();
        for (const int md : moduleIds)
            m_s.exec(QStringLiteral("INSERT INTO admPolicyDetail (PolicyID, mdID) VALUES (:p, :m)"),
                     {{QStringLiteral("p"), policyId}, {QStringLiteral("m"), md}});
        // ProjectAccess is "FULL" or "PROJECT", and the stored password is the scrambled form from
        // scramblePassword(). The user starts out active.
        const int userId =
            m_s.scalar(QStringLiteral("INSERT INTO admUser (UserCode, UserName, UserPassword, "
                                      "PolicyID, ProjectAccess, IsActive, EntryBy, EntryFrom) "
                                      "VALUES (:c, :n, :p, :pol, :a, true, :by, :from) "
                                      "RETURNING UserID"),
                       {{QStringLiteral("c"), u.code},
                        {QStringLiteral("n"), u.name.trimmed()},
                        {QStringLiteral("p"), scramblePassword(u.password)},
                        {QStringLiteral("pol"), policyId},
                        {QStringLiteral("a"),
                         u.fullAccess ? QStringLiteral("FULL") : QStringLiteral("PROJECT")},
                        {QStringLiteral("by"), entryBy()},
                        {QStringLiteral("from"), QSysInfo::machineHostName().left(100)}})
                .toInt();
        for (const int project : projectIds)
            m_s.exec(
                QStringLiteral("INSERT INTO admUserProject (UserID, ProjectID) VALUES (:u, :p)"),
                {{QStringLiteral("u"), userId}, {QStringLiteral("p"), project}});
        m_s.commit();
        return userId;
    } catch (...) {
        m_s.rollback();
        throw;
    }
}

} // namespace admin
