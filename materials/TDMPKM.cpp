/*
 * Owns the two datasets of the material-request module and publishes the last constructed instance
 * through instance().
 */
#include "TDMPKM.h"

#include "db/BackgroundQuery.h"

namespace materials {

namespace {

// The parameters are cast on the SQL side so their types match the procedure: text, integer and
// two timestamps.
const char* const kViewSql = R"SQL(
SELECT * FROM procProjectPKMView(CAST(:DepartmentSymbol AS varchar), CAST(:ProjectID AS integer),
    CAST(:PeriodStart AS timestamp), CAST(:PeriodEnd AS timestamp))
)SQL";

const char* const kMaterialSql = "SELECT * FROM procMaterialList()";

} // namespace

// Set by the constructor and read by screens through instance(). It stays null until the module is
// created.
TDMPKM* TDMPKM::s_instance = nullptr;

TDMPKM::TDMPKM(db::Connection* connection, QObject* parent)
    : QObject(parent), adodsProjectPKMView(connection, QString::fromUtf8(kViewSql)),
      adodsMaterial(connection, QString::fromUtf8(kMaterialSql)) {
    s_instance = this;
    setObjectName(QStringLiteral("DMPKM"));
    adodsProjectPKMView.setObjectName(QStringLiteral("adodsProjectPKMView"));
    adodsMaterial.setObjectName(QStringLiteral("adodsMaterial"));
}

// The pointer is cleared only if it still names this object, so destroying an older module does
// not clear a newer one's pointer.
TDMPKM::~TDMPKM() {
    if (s_instance == this)
        s_instance = nullptr;
}

// Both dates become timestamps at 00:00 of their day. With a loader the read runs through it,
// otherwise reopen runs at once.
void TDMPKM::openProjectPKMView(const QString& departmentSymbol, int projectID, const QDate& start,
                                const QDate& end, db::BackgroundQuery* loader) {
    const db::ParamList params = {{QStringLiteral("DepartmentSymbol"), departmentSymbol},
                                  {QStringLiteral("ProjectID"), projectID},
                                  {QStringLiteral("PeriodStart"), QDateTime(start, QTime(0, 0))},
                                  {QStringLiteral("PeriodEnd"), QDateTime(end, QTime(0, 0))}};
    if (loader)
        loader->start(&adodsProjectPKMView, params);
    else
        adodsProjectPKMView.reopen(params);
}

void TDMPKM::openMaterial() {
    adodsMaterial.reopen();
}

} // namespace materials
