/*
 * Changes the status of an approving-office document by calling the server function of its kind
 * through the SqlSession the object holds. kind() maps each Document to its command word, server
 * function name and the operator's name for its code. setStatus() checks that the function exists
 * with four arguments before calling it and wraps its answer in a db::Hasil.
 */
#include "OfficeStatus.h"

#include "AdminError.h"
#include "SqlSession.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>

namespace admin {

OfficeStatus::Kind OfficeStatus::kind(Document d) {
    switch (d) {
    case Document::WorkOrder:
        return {"spk", "procProjectSPKMandorSetStatus", "work-order code"};
    case Document::Payment:
        return {"payment", "procProjectSPKMandorPaymentSetStatus", "receipt code"};
    case Document::PettyCash:
        return {"pc", "procProjectPCSetStatus", "petty-cash report code"};
    }
    // Reached only for a value outside the three enumerators.
    return {"", "", ""};
}

db::Hasil OfficeStatus::setStatus(Document d, const QString& code, int newStatus) {
    const Kind k = kind(d);
    const QString function = QLatin1String(k.function);
    if (code.trimmed().isEmpty())
        throw AdminError(
            QStringLiteral("The %1 must not be empty.").arg(QLatin1String(k.codeName)));
    // pg_proc stores unquoted names in lower case, so "procProjectPCSetStatus" is found as
    // "procprojectpcsetstatus"; pronargs = 4 matches the four arguments passed below.
    const bool exists =
        m_s.scalar(QStringLiteral("SELECT count(*) FROM pg_proc p "
                                  "JOIN pg_namespace n ON n.oid = p.pronamespace "
                                  "WHERE n.nspname = 'public' AND p.proname = lower(:f) "
                                  "AND p.pronargs = 4"),
                   {{QStringLiteral("f"), function}})
            .toInt() > 0;
    if (!exists)
        throw AdminError(QStringLiteral("The server function %1 does not exist in this database: "
                                        "this server does not offer \"%2\" status changes yet "
                                        "(upgrade the database with a program that has them).")
                             .arg(function, QLatin1String(k.command)));
    // The function name is one of the constants above, never input.
    QSqlQuery q = m_s.exec(
        QStringLiteral("SELECT * FROM %1(CAST(:Code AS varchar), CAST(:StatusID AS integer), "
                       "CAST(:EntryBy AS varchar), CAST(:EntryFrom AS varchar))")
            .arg(function),
        {{QStringLiteral("Code"), code},
         {QStringLiteral("StatusID"), newStatus},
         {QStringLiteral("EntryBy"), QStringLiteral("skmadmin")},
         {QStringLiteral("EntryFrom"), QSysInfo::machineHostName().left(50)}});
    // Only the first row is read.
    if (!q.next())
        throw AdminError(QStringLiteral("%1 returned no answer.").arg(function));
    // Uses the column named hasil when present, otherwise the first column.
    const int col = q.record().indexOf(QStringLiteral("hasil"));
    return db::Hasil(q.value(col < 0 ? 0 : col).toString());
}

} // namespace admin
