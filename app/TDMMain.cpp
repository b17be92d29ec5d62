/*
 * Owns the program's database connection and the datasets on it. The constructor wires each
 * dataset to ADOConn with its SQL and default parameters and publishes the object through
 * instance(). DataModuleCreate reads the configuration into SessionContext and opens ADOConn,
 * which every query method needs first. OpenLogin and OpenProjectScope close their dataset, set
 * new parameters and open it again. Moves and resets of the project dataset are forwarded as
 * currentProjectChanged.
 */
#include "TDMMain.h"

#include "ConfigReader.h"
#include "SessionContext.h"
#include "TFmLogin.h"
#include "TSecurity.h"
#include "db/DbError.h"
#include "platform/ui/MessageService.h"

#include <QCoreApplication>
#include <QDir>
#include <QSysInfo>

TDMMain* TDMMain::s_instance = nullptr;

namespace {

// The server checks the password against its hash, the user's policy and the
// throttle of failed log-ins; it answers one row with Hasil and the user.
const char* const kLoginSql = R"(
SELECT l.UserCodeOUT AS UserCode, l.UserName, l.UserID, l.Hasil
FROM procLogin(CAST(:pUserCode AS varchar), CAST(:pPassword AS varchar),
               CAST(:pModuleCode AS varchar)) l)";

// Approved projects of the user's scope, with the project manager of vwProjectLeader
// and the client company as the owner.
const char* const kProjectSql = R"(
WITH prm AS (SELECT CAST(:UserID AS integer) AS UserID)
SELECT p.ProjectID, p.ProjectOwnerID, oc.CompanyName AS ProjectCompanyName,
       p.ProjectTypeID, pt.ProjectTypeName, p.BuildingTypeID, bt.BuildingTypeName,
       p.ContractTypeID, ct.ContractTypeName,
       CAST(p.ProjectCode || ' - ' || p.ProjectName AS varchar(128)) AS ProjectFullName,
       p.ProjectCode, p.ProjectName, p.ProjectYear,
       pl.ProjectManager,
       p.BeginDate, p.EndDate, p.Duration, p.DefectPeriod, p.Address1, p.Address2,
       p.Telp, p.Fax, p.Email, p.City, p.Province, p.Country, p.zipCode,
       p.LandArea, p.BuildingArea, p.BasementFloor, p.UpGroundFloor, p.StatusID,
       p.IsValidateRAP, s.StatusName
FROM prm
CROSS JOIN mstProject p
LEFT JOIN vwProjectLeader pl ON pl.ProjectID = p.ProjectID
LEFT JOIN mstCompany oc ON oc.CompanyID = p.ProjectClientCompanyID
LEFT JOIN prefProjectType pt ON pt.ProjectTypeID = p.ProjectTypeID
LEFT JOIN prefBuildingType bt ON bt.BuildingTypeID = p.BuildingTypeID
LEFT JOIN prefContractType ct ON ct.ContractTypeID = p.ContractTypeID
LEFT JOIN prefStatus s ON s.StatusID = p.StatusID
WHERE p.StatusID = 2
  AND (EXISTS (SELECT 1 FROM admUser u
               WHERE u.UserID = prm.UserID AND u.ProjectAccess = 'FULL')
       OR EXISTS (SELECT 1 FROM admUserProject up
                  WHERE up.UserID = prm.UserID AND up.ProjectID = p.ProjectID))
ORDER BY p.ProjectCode)";

} // namespace

TDMMain::TDMMain(QObject* parent)
    : QObject(parent), ADOConn(this), adodsVersion(this), adodsLogin(this), adodsProject(this),
      adospCP(&ADOConn, QStringLiteral("procChangePassword"), this) {
    // The latest instance wins; the destructor clears the pointer only while it still points here,
    // so a newer instance stays reachable.
    s_instance = this;
    setObjectName(QStringLiteral("DMMain"));
    ADOConn.setObjectName(QStringLiteral("ADOConn"));

    adodsVersion.setObjectName(QStringLiteral("adodsVersion"));
    adodsVersion.setConnection(&ADOConn);
    adodsVersion.setSql(QStringLiteral("SELECT * FROM admVersion"));

    adodsLogin.setObjectName(QStringLiteral("adodsLogin"));
    adodsLogin.setConnection(&ADOConn);
    adodsLogin.setSql(QString::fromLatin1(kLoginSql));
    // Placeholder values only; OpenLogin replaces all three before each open.
    adodsLogin.setParam(QStringLiteral("pUserCode"), QString());
    adodsLogin.setParam(QStringLiteral("pPassword"), QString());
    adodsLogin.setParam(QStringLiteral("pModuleCode"), QString());

    adodsProject.setObjectName(QStringLiteral("adodsProject"));
    adodsProject.setConnection(&ADOConn);
    adodsProject.setSql(QString::fromLatin1(kProjectSql));
    adodsProject.setParam(QStringLiteral("UserID"), 0);
    // A reset counts as a project change as well as a moved row, so listeners also hear when the
    // scope is re-opened.
    connect(&adodsProject, &db::Dataset::currentRowChanged, this, &TDMMain::currentProjectChanged);
    connect(&adodsProject, &db::Dataset::rowsReset, this, &TDMMain::currentProjectChanged);

    using db::FieldType;
    using db::ParamDirection;
    adospCP.setObjectName(QStringLiteral("adospCP"));
    adospCP.declare(QStringLiteral("EntryFrom"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("EntryBy"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("UserCode"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("UserPassword"), FieldType::Text, ParamDirection::Input, 200)
        .declare(QStringLiteral("UserpasswordNew"), FieldType::Text, ParamDirection::Input, 200)
        .declare(QStringLiteral("Hasil"), FieldType::Text, ParamDirection::Output, 255);
}

TDMMain::~TDMMain() {
    // Runs before the member datasets are destroyed, so the connection is closed while they still
    // exist.
    DataModuleDestroy();
    if (s_instance == this)
        s_instance = nullptr;
}

QString TDMMain::defaultConfigPath() {
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QString::fromLatin1(ConfigReader::FileName));
}

bool TDMMain::DataModuleCreate(const QString& configPath, const QString& catalog) {
    if (!ConfigReader::ReadConfiguration(configPath)) {
        ui::MessageService::warning(SessionContext.ConfigMessage);
        return false;
    }
    SessionContext.ServerMode = QString::fromLatin1(ServerModeLabel);
    SessionContext.DatabaseName = catalog;
    SessionContext.DatabaseUser = QString::fromLatin1(DatabaseLogin);
    // Closing first makes a repeated call reconnect with the new settings instead of keeping the
    // earlier connection.
    ADOConn.close();
    db::ConnectionSettings settings;
    settings.server = SessionContext.ServerName;
    settings.user = SessionContext.DatabaseUser;
    settings.password = SessionContext.DatabasePassword;
    settings.database = SessionContext.DatabaseName;
    settings.connectTimeoutSeconds = ConnectionTimeoutSeconds;
    settings.statementTimeoutSeconds = CommandTimeoutSeconds;
    // A driver error is shown rather than thrown; the caller learns of it only through the false
    // return.
    try {
        ADOConn.open(settings);
    } catch (const db::DbError& e) {
        ui::MessageService::error(e.text());
    }
    return ADOConn.isOpen();
}

void TDMMain::DataModuleDestroy() {
    ADOConn.close();
}

bool TDMMain::CheckVersion() {
    adodsVersion.close();
    adodsVersion.open();
    // Only the first row counts. Major must be exactly 1 before minor is compared with 15, so 1.14
    // and 2.15 both give false.
    adodsVersion.first();
    if (adodsVersion.asInt(u"VersionMajor") != ClientVersionMajor)
        return false;
    return adodsVersion.asInt(u"VersionMinor") == ClientVersionMinor;
}

bool TDMMain::EnsureLogin() {
    // Only the dialog can change LoggedIn here; if it leaves it at 0 the result is false.
    if (SessionContext.LoggedIn == 0) {
        TFmLogin dialog;
        dialog.exec();
    }
    return SessionContext.LoggedIn == 1;
}

QString TDMMain::scramblePassword(const QString& plain) {
    const TSecurity security(TSecurity::DefaultMultiplier, TSecurity::DefaultIncrement);
    return security.Scramble(plain, TSecurity::PasswordKey);
}

std::optional<TDMMain::LoginRow>
TDMMain::OpenLogin(const QString& userCode, const QString& password, const QString& moduleCode) {
    adodsLogin.close();
    // Reset before the query runs, so a thrown DbError leaves no answer from an earlier log-in
    // behind.
    LoginHasil = db::Hasil();
    adodsLogin.setParam(QStringLiteral("pUserCode"), userCode);
    // The server receives only the scrambled form, the same form scramblePassword gives for stored
    // passwords.
    adodsLogin.setParam(QStringLiteral("pPassword"), scramblePassword(password));
    adodsLogin.setParam(QStringLiteral("pModuleCode"), moduleCode);
    adodsLogin.open();
    adodsLogin.first();
    LoginHasil = db::Hasil(adodsLogin.asString(u"Hasil"));
    if (!LoginHasil.ok())
        return std::nullopt;
    LoginRow row;
    // User code and name are read by position (row 0, columns 0 and 1), matching the select list;
    // reordering that list would swap what lands here.
    row.userCode = db::Dataset::toString(adodsLogin.value(0, 0));
    row.userName = db::Dataset::toString(adodsLogin.value(0, 1));
    row.userID = adodsLogin.asInt(u"UserID");
    return row;
}

void TDMMain::OpenProjectScope(int userID) {
    adodsProject.close();
    adodsProject.setParam(QStringLiteral("UserID"), userID);
    adodsProject.open();
    // Makes the first project in ProjectCode order the current one.
    adodsProject.first();
}

int TDMMain::currentProjectID() const {
    // Both a closed scope and no current row give 0, so callers need no separate check.
    if (!adodsProject.isOpen() || adodsProject.currentRow() < 0)
        return 0;
    return adodsProject.asInt(u"ProjectID");
}

QString GetWorkstationName() {
    // The cut to 50 comes before trimming, so a long name may end shorter once blanks at the cut
    // are removed.
    return QSysInfo::machineHostName().left(50).trimmed();
}
