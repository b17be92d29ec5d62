/*
 * Implements the skmadmin command line: it splits the arguments into a command group and an
 * action, then hands the rest to one handler per group, which builds its own QCommandLineParser,
 * checks the options and calls the cluster, installer, backup or SQL helpers. Each handler's
 * argument list starts with the program name, because QCommandLineParser::parse skips the first
 * element. Handlers that reach the database share addConnectionOptions and connectionLogin, so
 * host, port, superuser, password and database name are resolved the same way everywhere. Exit
 * codes are 0 for success, 2 for usage mistakes, 1 for failures caught in runCommand or a refused
 * status change, and 3 for a cluster that is not running.
 */
#include "AdminCommand.h"

#include "AdminError.h"
#include "Backup.h"
#include "DatabaseInstaller.h"
#include "DbConfWriter.h"
#include "OfficeStatus.h"
#include "PgCluster.h"
#include "ScaleGenerator.h"
#include "SqlSession.h"
#include "UserAdmin.h"
#include "db/ConnectionSettings.h"
#include "platform/security/TSecurity.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTextStream>
#include <exception>

namespace admin {

namespace {
// Shared stdout stream, made once on first use; callers flush it before returning so output is not
// held back in the buffer.
QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}
// Shared stderr stream, kept apart from out() so error text can be redirected separately; it is
// flushed explicitly because it buffers like out().
QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

// Connection options shared by every database command through addConnectionOptions; the help texts
// here state the defaults that connectionLogin actually applies.
const QCommandLineOption kServer(QStringLiteral("server"),
                                 QStringLiteral("Database server as host,port (default "
                                                "127.0.0.1 and the port of the private cluster, "
                                                "else 5544)."),
                                 QStringLiteral("host,port"));
const QCommandLineOption kDir(QStringLiteral("dir"),
                              QStringLiteral("Folder of the private cluster."),
                              QStringLiteral("folder"));
// The value "postgres" is also the default, so p.value(kSuperuser) is never empty unless the user
// passes an empty name.
const QCommandLineOption kSuperuser(QStringLiteral("superuser"),
                                    QStringLiteral("Superuser name (default postgres)."),
                                    QStringLiteral("name"), QStringLiteral("postgres"));
const QCommandLineOption kSuperPassword(
    QStringLiteral("superpassword"),
    QStringLiteral("Superuser password (default: $SKM_SUPERPASSWORD, else read from the "
                   "cluster folder)."),
    QStringLiteral("password"));
// The default lets most commands skip --database, but restore checks isSet and so still requires
// it to be given explicitly.
const QCommandLineOption kDatabase(QStringLiteral("database"),
                                   QStringLiteral("Database name (default SKMRPusat)."),
                                   QStringLiteral("name"), QStringLiteral("SKMRPusat"));

// Builds a 20-character superuser password for cluster init; the alphabet leaves out I, O, l, 0
// and 1.
QString randomPassword() {
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString s;
    for (int i = 0; i < 20; ++i)
        s += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet) - 1)]);
    return s;
}

// Turns a comma list into trimmed, non-empty entries, e.g. "A, ,B," gives ["A","B"]; an unset
// option's empty value gives an empty list.
QStringList splitList(const QString& v) {
    QStringList r;
    for (const QString& s : v.split(u',', Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty())
            r.append(s.trimmed());
    return r;
}
} // namespace

// Holds the full argv, with the program name at index 0, the group at 1 and the action at 2.
AdminCommand::AdminCommand(QStringList arguments) : m_args(std::move(arguments)) {}

// Prints the summary of all groups; each handler's own --help gives the detailed option list.
void AdminCommand::usage() const {
    out()
        << "Usage: skmadmin <command> [options]   (skmadmin <command> --help for details)\n"
           "  cluster init|start|stop|status [--dir D] [--port 5544]\n"
           "  db install|upgrade|demo [--server host,port] [--superuser U] [--superpassword X]\n"
           "                          [--dir D] [--sa-password X] [--database SKMRPusat] [--demo]\n"
           "  user add --code C --name N --password P [--full | --projects A,B] [--modules M1,M2]\n"
           "  conf write --out PATH --server host,port --password X\n"
           "  scramble --key K TEXT | unscramble --key K TEXT\n"
           "  spk approve|terminate|cancel CODE [connection options]\n"
           "  payment approve|close|cancel RECEIPTCODE [connection options]\n"
           "  pc approve|close|cancel PCCODE [connection options]\n"
           "  office add --login NAME [--password P] [connection options]\n"
           "  audit show TABLE KEY [connection options]\n"
           "  backup --out FILE [connection options]\n"
           "  restore FILE --database NAME [--sa-password X] [connection options]\n"
           "  generate large [--project-code C] [--items N] [--work-orders N] [--lines N] "
           "[--vouchers N]\n"
           "                 [--seed N] [connection options]\n";
    out().flush();
}

// Flushes both streams after the command so every message reaches the terminal even on error paths
// that returned early without flushing.
int AdminCommand::run() {
    const int code = runCommand();
    out().flush();
    err().flush();
    return code;
}

// Dispatches on m_args[1] and turns exceptions into exit code 1. For "skmadmin db install --demo"
// the group is "db", the action "install" and rest becomes {"skmadmin","--demo"}.
int AdminCommand::runCommand() {
    try {
        if (m_args.size() < 2 || m_args[1] == QLatin1String("--help") ||
            m_args[1] == QLatin1String("-h") || m_args[1] == QLatin1String("help")) {
            usage();
            // No command at all is a usage error (2), while an explicit request for help succeeds
            // (0).
            return m_args.size() < 2 ? 2 : 0;
        }
        const QString group = m_args[1];
        // scramble and unscramble take no action word, so everything after the group, with the
        // program name in front, goes to the parser.
        if (group == QLatin1String("scramble") || group == QLatin1String("unscramble"))
            return scramble(group == QLatin1String("scramble"),
                            QStringList{m_args[0]} + m_args.mid(2));
        // A missing action becomes an empty string; each handler then rejects it with its "needs
        // ..." message and code 2.
        const QString action = m_args.size() > 2 ? m_args[2] : QString();
        const QStringList rest = QStringList{m_args[0]} + m_args.mid(3);
        if (group == QLatin1String("cluster"))
            return cluster(action, rest);
        if (group == QLatin1String("db"))
            return database(action, rest);
        if (group == QLatin1String("user"))
            return user(action, rest);
        if (group == QLatin1String("conf"))
            return conf(action, rest);
        if (group == QLatin1String("spk"))
            return officeStatus(int(OfficeStatus::Document::WorkOrder), action, rest);
        if (group == QLatin1String("payment"))
            return officeStatus(int(OfficeStatus::Document::Payment), action, rest);
        if (group == QLatin1String("pc"))
            return officeStatus(int(OfficeStatus::Document::PettyCash), action, rest);
        if (group == QLatin1String("office"))
            return office(action, rest);
        if (group == QLatin1String("audit"))
            return audit(action, rest);
        // backup and restore also take no action word, so their arguments begin right after the
        // group.
        if (group == QLatin1String("backup"))
            return backup(QStringList{m_args[0]} + m_args.mid(2));
        if (group == QLatin1String("restore"))
            return restore(QStringList{m_args[0]} + m_args.mid(2));
        if (group == QLatin1String("generate"))
            return generate(action, rest);
        // Unknown groups print the message first, flush it, then show usage so the error is not
        // buried under it.
        err() << "skmadmin: unknown command \"" << group << "\".\n";
        err().flush();
        usage();
        return 2;
    } catch (const db::DbError& e) {
        err() << "skmadmin: " << e.text() << "\n";
    } catch (const std::exception& e) {
        err() << "skmadmin: " << QString::fromLocal8Bit(e.what()) << "\n";
    }
    err().flush();
    return 1;
}

// Common parsing for every handler. A false result means the caller must stop and return
// *exitCode: 2 when the arguments do not parse, 0 when --help was shown.
bool AdminCommand::parse(QCommandLineParser& p, const QStringList& args, const QString& usage,
                         int* exitCode) {
    p.setApplicationDescription(usage);
    p.addHelpOption();
    if (!p.parse(args)) {
        err() << "skmadmin: " << p.errorText() << "\n";
        err().flush();
        *exitCode = 2;
        return false;
    }
    // --help is checked after a successful parse, so a bad option together with --help still
    // reports the error and returns 2.
    if (p.isSet(QStringLiteral("help"))) {
        out() << p.helpText();
        out().flush();
        *exitCode = 0;
        return false;
    }
    return true;
}

// An explicit --dir wins; otherwise PgCluster's default folder is used, so commands without --dir
// still find the private cluster.
QString AdminCommand::clusterDir(const QCommandLineParser& p) const {
    return p.isSet(kDir) ? p.value(kDir) : PgCluster::defaultDir();
}

void AdminCommand::addConnectionOptions(QCommandLineParser& p) {
    p.addOptions({kServer, kDir, kSuperuser, kSuperPassword, kDatabase});
}

ServerLogin AdminCommand::connectionLogin(const QCommandLineParser& p, const QString& database) {
    ServerLogin login;
    login.user = p.value(kSuperuser);
    login.database = database;
    // The cluster is opened even when --server is given, because its folder can still supply the
    // superuser password.
    const PgCluster cluster(clusterDir(p));
    if (p.isSet(kServer)) {
        db::ConnectionSettings cs;
        cs.server = p.value(kServer);
        login.host = cs.host();
        // cs.port() is only asked when a comma is present, so a bare host falls back to the
        // standard PostgreSQL port rather than the private one.
        login.port = cs.server.contains(u',') ? cs.port() : 5432;
        if (login.host.isEmpty())
            throw AdminError(QStringLiteral("--server needs a host name."));
    } else {
        login.host = QStringLiteral("127.0.0.1");
        // runningPort() is only asked of a folder that holds a cluster; a result of 0 or below
        // counts as not running.
        const int running = cluster.isCluster() ? cluster.runningPort() : 0;
        login.port = running > 0 ? running : 5544;
    }
    if (p.isSet(kSuperPassword))
        login.password = p.value(kSuperPassword);
    else if (qEnvironmentVariableIsSet("SKM_SUPERPASSWORD"))
        login.password = qEnvironmentVariable("SKM_SUPERPASSWORD");
    else if (cluster.isCluster())
        login.password = cluster.readSuperPassword();
    else
        throw AdminError(QStringLiteral("No superuser password: give --superpassword, set "
                                        "SKM_SUPERPASSWORD or --dir of the private cluster."));
    return login;
}

// Manages the private cluster. --port is only read by start, and --superpassword and --no-fsync
// only by init.
int AdminCommand::cluster(const QString& action, const QStringList& args) {
    QCommandLineParser p;
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("TCP port (default 5544)."),
                                  QStringLiteral("port"), QStringLiteral("5544"));
    const QCommandLineOption noFsync(QStringLiteral("no-fsync"),
                                     QStringLiteral("Throw-away cluster: no fsync (tests only)."));
    p.addOptions({kDir, port, kSuperPassword, noFsync});
    int code = 0;
    if (!parse(p, args, QStringLiteral("skmadmin cluster init|start|stop|status"), &code))
        return code;
    PgCluster c(clusterDir(p));
    if (action == QLatin1String("init")) {
        // init refuses to touch an existing cluster and still returns 0, so running it twice is
        // harmless.
        if (c.isCluster()) {
            out() << c.dir() << " already holds a cluster; nothing done.\n";
            return 0;
        }
        // Without --superpassword a random password is generated; the message below names the file
        // that holds it, which is where connectionLogin later reads it.
        const QString pw = p.isSet(kSuperPassword) ? p.value(kSuperPassword) : randomPassword();
        // fsync stays on unless --no-fsync is given, because the second argument is the negation
        // of that flag.
        c.init(pw, !p.isSet(noFsync));
        out() << "Cluster initialised in " << c.dir() << " (superuser postgres, password in "
              << c.passwordFile() << ").\n";
        return 0;
    }
    if (action == QLatin1String("start")) {
        bool ok = false;
        const int n = p.value(port).toInt(&ok);
        // The port must be an integer from 1 to 65535; "0", "70000" or "abc" throw before the
        // cluster is touched.
        if (!ok || n <= 0 || n > 65535)
            throw AdminError(QStringLiteral("Invalid port \"%1\".").arg(p.value(port)));
        c.start(n);
        out() << c.statusText() << "\n";
        return 0;
    }
    if (action == QLatin1String("stop")) {
        c.stop();
        out() << c.statusText() << "\n";
        return 0;
    }
    if (action == QLatin1String("status")) {
        out() << c.statusText() << "\n";
        // status returns 3 when the server is down, so scripts can test whether it runs without
        // parsing the text.
        return c.isRunning() ? 0 : 3;
    }
    err() << "skmadmin: cluster needs init, start, stop or status.\n";
    return 2;
}

// Installs or upgrades the schema and demo data. The installer logs in to the "postgres"
// maintenance database, since install may first have to create the target database named by
// --database.
int AdminCommand::database(const QString& action, const QStringList& args) {
    QCommandLineParser p;
    addConnectionOptions(p);
    const QCommandLineOption saPassword(QStringLiteral("sa-password"),
                                        QStringLiteral("Password of the client role sa (needed "
                                                       "when sa is created; else reset)."),
                                        QStringLiteral("password"));
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Also load demo data."));
    const QCommandLineOption serverDir(QStringLiteral("server-dir"),
                                       QStringLiteral("Folder of the server files (default: "
                                                      "server/ beside the program)."),
                                       QStringLiteral("folder"));
    p.addOptions({saPassword, demo, serverDir});
    int code = 0;
    if (!parse(p, args, QStringLiteral("skmadmin db install|upgrade|demo"), &code))
        return code;
    const QString dbName = p.value(kDatabase);
    DatabaseInstaller installer(connectionLogin(p, QStringLiteral("postgres")),
                                p.isSet(serverDir) ? p.value(serverDir)
                                                   : DatabaseInstaller::defaultServerDir());
    if (action == QLatin1String("install")) {
        const auto r = installer.install(dbName, p.value(saPassword));
        // r.applied lists the migration names; the list is joined with spaces only when not empty,
        // e.g. "2 migration(s) applied: 001 002".
        out() << (r.databaseCreated ? "Created" : "Updated") << " database " << dbName << "; "
              << r.applied.size() << " migration(s) applied"
              << (r.applied.isEmpty() ? QString() : QStringLiteral(": ") + r.applied.join(u' '))
              << "; procedures and grants reloaded.\n";
        // --demo is only honoured by install; upgrade ignores it, and the separate demo action
        // loads the data on its own.
        if (p.isSet(demo)) {
            const QStringList loaded = installer.loadDemo(dbName);
            out() << "Demo data: " << loaded.size() << " file(s) loaded.\n";
        }
        return 0;
    }
    if (action == QLatin1String("upgrade")) {
        SqlSession probe(connectionLogin(p, dbName)); // a clear error when it does not exist
        // Migrations are applied before procedures are reloaded, so the procedures are created
        // against the upgraded tables.
        const QStringList applied = installer.applyMigrations(dbName);
        installer.reloadProcedures(dbName);
        out() << applied.size() << " migration(s) applied"
              << (applied.isEmpty() ? QString() : QStringLiteral(": ") + applied.join(u' '))
              << "; procedures and grants reloaded.\n";
        return 0;
    }
    if (action == QLatin1String("demo")) {
        const QStringList loaded = installer.loadDemo(dbName);
        out() << "Demo data: " << loaded.size() << " file(s) loaded.\n";
        return 0;
    }
    err() << "skmadmin: db needs install, upgrade or demo.\n";
    return 2;
}

// Adds one application user. Only the add action exists, but the options are still parsed first so
// --help works for it.
int AdminCommand::user(const QString& action, const QStringList& args) {
    QCommandLineParser p;
    addConnectionOptions(p);
    const QCommandLineOption codeOpt(QStringLiteral("code"), QStringLiteral("User code."),
                                     QStringLiteral("code"));
    const QCommandLineOption nameOpt(QStringLiteral("name"), QStringLiteral("User name."),
                                     QStringLiteral("name"));
    const QCommandLineOption pwOpt(QStringLiteral("password"), QStringLiteral("Password."),
                                   QStringLiteral("password"));
    const QCommandLineOption fullOpt(QStringLiteral("full"),
                                     QStringLiteral("Access to every project (default)."));
    const QCommandLineOption projectsOpt(QStringLiteral("projects"),
                                         QStringLiteral("Project codes, comma separated."),
                                         QStringLiteral("A,B"));
    const QCommandLineOption modulesOpt(QStringLiteral("modules"),
                                        QStringLiteral("Module codes (default: all)."),
                                        QStringLiteral("M1,M2"));
    p.addOptions({codeOpt, nameOpt, pwOpt, fullOpt, projectsOpt, modulesOpt});
    int code = 0;
    if (!parse(p, args, QStringLiteral("skmadmin user add"), &code))
        return code;
    if (action != QLatin1String("add")) {
        err() << "skmadmin: user needs add.\n";
        return 2;
    }
    // --full is the documented default and is only read here to reject the contradictory pair;
    // access actually depends on --projects alone.
    if (p.isSet(fullOpt) && p.isSet(projectsOpt))
        throw AdminError(QStringLiteral("Give either --full or --projects, not both."));
    // The required options are checked after the action and the --full/--projects conflict, so
    // those errors are reported first.
    for (const auto& o : {codeOpt, nameOpt, pwOpt})
        if (!p.isSet(o))
            throw AdminError(QStringLiteral("--%1 is required.").arg(o.names().first()));
    NewUser u;
    u.code = p.value(codeOpt);
    u.name = p.value(nameOpt);
    u.password = p.value(pwOpt);
    // Full access unless a project list is given; an empty --projects value still means restricted
    // access with no projects.
    u.fullAccess = !p.isSet(projectsOpt);
    u.projectCodes = splitList(p.value(projectsOpt));
    u.moduleCodes = splitList(p.value(modulesOpt));
    // Connects to the target database as the superuser, then switches to the owner role so the new
    // rows are written under that role.
    SqlSession s(connectionLogin(p, p.value(kDatabase)));
    s.execFormatted(QStringLiteral("SET ROLE %I"),
                    {{QStringLiteral("r"), QLatin1String(DatabaseInstaller::OwnerRole)}});
    UserAdmin admin(s);
    const int id = admin.addUser(u);
    // The code is lowercased only in this message; the stored form is up to UserAdmin::addUser.
    out() << "User " << u.code.toLower() << " added (UserID " << id << ").\n";
    // Only a note on stderr; the user is still added and the exit code stays 0.
    if (u.password.size() > 12)
        err() << "skmadmin: note: passwords longer than 12 characters scramble to more than 25 "
                 "characters.\n";
    return 0;
}

// Writes a client connection file through DbConfWriter. entry04 and entry05 have defaults, entry06
// is empty unless given, and user defaults to sa.
int AdminCommand::conf(const QString& action, const QStringList& args) {
    QCommandLineParser p;
    const QCommandLineOption outOpt(QStringLiteral("out"), QStringLiteral("File to write."),
                                    QStringLiteral("path"));
    const QCommandLineOption userOpt(QStringLiteral("user"),
                                     QStringLiteral("Database user (default sa)."),
                                     QStringLiteral("name"), QStringLiteral("sa"));
    const QCommandLineOption pwOpt(QStringLiteral("password"),
                                   QStringLiteral("Password of the database user."),
                                   QStringLiteral("password"));
    const QCommandLineOption e04(QStringLiteral("entry04"), QStringLiteral("Entry 04."),
                                 QStringLiteral("text"), QStringLiteral("SKMRPusat"));
    const QCommandLineOption e05(QStringLiteral("entry05"), QStringLiteral("Entry 05."),
                                 QStringLiteral("text"), QStringLiteral("1"));
    const QCommandLineOption e06(QStringLiteral("entry06"), QStringLiteral("Entry 06."),
                                 QStringLiteral("text"));
    p.addOptions({outOpt, kServer, userOpt, pwOpt, e04, e05, e06});
    int code = 0;
    if (!parse(p, args, QStringLiteral("skmadmin conf write"), &code))
        return code;
    if (action != QLatin1String("write")) {
        err() << "skmadmin: conf needs write.\n";
        return 2;
    }
    // --out, --server and --password have no defaults, so their absence is reported by the
    // option's first name, e.g. "--out is required."
    for (const auto& o : {outOpt, kServer, pwOpt})
        if (!p.isSet(o))
            throw AdminError(QStringLiteral("--%1 is required.").arg(o.names().first()));
    DbConfWriter::Entries e;
    e.server = p.value(kServer);
    e.user = p.value(userOpt);
    e.password = p.value(pwOpt);
    e.entry04 = p.value(e04);
    e.entry05 = p.value(e05);
    e.entry06 = p.value(e06);
    DbConfWriter::write(p.value(outOpt), e);
    // The absolute path is printed so a relative --out shows where the file actually landed.
    out() << "Wrote " << QFileInfo(p.value(outOpt)).absoluteFilePath() << "\n";
    return 0;
}

// Runs TSecurity's scramble or unscramble with the default multiplier and increment on one text;
// forward selects scramble.
int AdminCommand::scramble(bool forward, const QStringList& args) {
    QCommandLineParser p;
    const QCommandLineOption keyOpt(QStringLiteral("key"), QStringLiteral("Start key 0..65535."),
                                    QStringLiteral("K"));
    p.addOption(keyOpt);
    p.addPositionalArgument(QStringLiteral("text"), QStringLiteral("The text."));
    int code = 0;
    if (!parse(p, args, QStringLiteral("skmadmin scramble|unscramble --key K TEXT"), &code))
        return code;
    bool ok = false;
    // The key must parse as unsigned and fit in 16 bits; "70000" or "-1" throw here. An unset
    // option also parses as not ok.
    const uint key = p.value(keyOpt).toUInt(&ok);
    if (!p.isSet(keyOpt) || !ok || key > 65535)
        throw AdminError(QStringLiteral("--key needs a number from 0 to 65535."));
    if (p.positionalArguments().size() != 1)
        throw AdminError(QStringLiteral("Give exactly one text."));
    const QString text = p.positionalArguments().first();
    const TSecurity sec(TSecurity::DefaultMultiplier, TSecurity::DefaultIncrement);
    // Scrambling accepts only characters up to U+00FF; one character above that stops the command
    // before any output. Unscrambling has no such check.
    if (forward) {
        for (const QChar c : text)
            if (c.unicode() > 0xFF)
                throw AdminError(QStringLiteral("The text holds characters outside Latin-1."));
        out() << sec.Scramble(text, static_cast<std::uint16_t>(key)) << "\n";
    } else {
        out() << sec.Unscramble(text, static_cast<std::uint16_t>(key)) << "\n";
    }
    return 0;
}

// Sets the status of a work order, payment or petty-cash document. The document arrives as an int
// and is cast back to OfficeStatus::Document; kind() supplies the command word and the name of the
// code argument for messages.
int AdminCommand::officeStatus(int document, const QString& action, const QStringList& args) {
    const auto doc = static_cast<OfficeStatus::Document>(document);
    const OfficeStatus::Kind kind = OfficeStatus::kind(doc);
    const bool workOrder = doc == OfficeStatus::Document::WorkOrder;
    // Work orders use "terminate" for the closing action, the others "close", so "spk close X" is
    // rejected while "payment close X" is accepted.
    const QString closeVerb = workOrder ? QStringLiteral("terminate") : QStringLiteral("close");
    const QString usageText = QStringLiteral("skmadmin %1 approve|%2|cancel CODE")
                                  .arg(QLatin1String(kind.command), closeVerb);
    QCommandLineParser p;
    addConnectionOptions(p);
    p.addPositionalArgument(QStringLiteral("code"), QLatin1String(kind.codeName));
    int code = 0;
    if (!parse(p, args, usageText, &code))
        return code;
    int status = 0;
    if (action == QLatin1String("approve"))
        status = OfficeStatus::Approved;
    else if (action == closeVerb)
        status = OfficeStatus::Closed;
    else if (action == QLatin1String("cancel"))
        status = OfficeStatus::Cancelled;
    else {
        err() << "skmadmin: " << kind.command << " needs approve, " << closeVerb << " or cancel.\n";
        return 2;
    }
    // Exactly one code must follow the action; this is checked after the action so a wrong verb is
    // reported first.
    if (p.positionalArguments().size() != 1)
        throw AdminError(QStringLiteral("Give exactly one %1.").arg(QLatin1String(kind.codeName)));
    SqlSession s(connectionLogin(p, p.value(kDatabase)));
    // The office's status changes are executable by skm_office only.
    s.execFormatted(QStringLiteral("SET ROLE %I"),
                    {{QStringLiteral("r"), QLatin1String(DatabaseInstaller::OfficeRole)}});
    // The result text is printed either way; a refused change, where h.ok() is false, gives exit
    // code 1 while still showing the reason.
    const db::Hasil h = OfficeStatus(s).setStatus(doc, p.positionalArguments().first(), status);
    out() << h.text() << "\n";
    return h.ok() ? 0 : 1;
}

// Creates an office log-in, or resets its password if it already exists. It works in the
// "postgres" database, since roles belong to the whole server rather than one database.
int AdminCommand::office(const QString& action, const QStringList& args) {
    QCommandLineParser p;
    addConnectionOptions(p);
    const QCommandLineOption loginOpt(QStringLiteral("login"),
                                      QStringLiteral("Name of the office log-in."),
                                      QStringLiteral("name"));
    const QCommandLineOption pwOpt(QStringLiteral("password"),
                                   QStringLiteral("Its password (default: $SKM_OFFICE_PASSWORD)."),
                                   QStringLiteral("password"));
    p.addOptions({loginOpt, pwOpt});
    int code = 0;
    if (!parse(p, args, QStringLiteral("skmadmin office add --login NAME [--password P]"), &code))
        return code;
    if (action != QLatin1String("add")) {
        err() << "skmadmin: office needs add.\n";
        return 2;
    }
    const QString name = p.value(loginOpt).trimmed();
    // An explicit --password wins over $SKM_OFFICE_PASSWORD; an empty result from both is rejected
    // below.
    const QString password =
        p.isSet(pwOpt) ? p.value(pwOpt) : qEnvironmentVariable("SKM_OFFICE_PASSWORD");
    if (name.isEmpty())
        throw AdminError(QStringLiteral("--login is required."));
    if (password.isEmpty())
        throw AdminError(QStringLiteral("Give the password (--password or SKM_OFFICE_PASSWORD)."));
    // The program's own roles and postgres cannot be reused as office log-ins, compared without
    // regard to case; names starting with pg_ are reserved by PostgreSQL.
    const QStringList reserved{
        QLatin1String(DatabaseInstaller::OwnerRole), QLatin1String(DatabaseInstaller::ClientRole),
        QLatin1String(DatabaseInstaller::OfficeRole), QStringLiteral("postgres")};
    if (reserved.contains(name, Qt::CaseInsensitive) || name.startsWith(QLatin1String("pg_")))
        throw AdminError(QStringLiteral("%1 is a reserved role name.").arg(name));
    SqlSession s(connectionLogin(p, QStringLiteral("postgres")));
    const bool exists = s.scalar(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = :r"),
                                 {{QStringLiteral("r"), name}})
                            .toInt() > 0;
    // An existing role is only changed when it is already a member of the office role; any other
    // role of that name is refused rather than given a new password.
    if (exists) {
        const bool member =
            s.scalar(QStringLiteral("SELECT pg_has_role(:r, :o, 'MEMBER')"),
                     {{QStringLiteral("r"), name},
                      {QStringLiteral("o"), QLatin1String(DatabaseInstaller::OfficeRole)}})
                .toBool();
        if (!member)
            throw AdminError(
                QStringLiteral("The role %1 exists and is not an office log-in.").arg(name));
        // LOGIN is set again along with the new password, so a role that had lost the right to log
        // in can log in after the reset.
        s.execFormatted(QStringLiteral("ALTER ROLE %I LOGIN PASSWORD %L"),
                        {{QStringLiteral("r"), name}, {QStringLiteral("p"), password}});
        out() << "Office log-in " << name << " exists; password reset.\n";
        return 0;
    }
    // New log-ins get no superuser, database or role creation rights and take their permissions
    // only from membership in the office role.
    s.execFormatted(QStringLiteral("CREATE ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE "
                                   "PASSWORD %L IN ROLE %I"),
                    {{QStringLiteral("r"), name},
                     {QStringLiteral("p"), password},
                     {QStringLiteral("o"), QLatin1String(DatabaseInstaller::OfficeRole)}});
    out() << "Office log-in " << name << " added (member of " << DatabaseInstaller::OfficeRole
          << ").\n";
    return 0;
}

// Lists the audit history of one row through procAuditHistory. The key is the row key as a string,
// with several key columns joined by "/", e.g. "PRJ1/7".
int AdminCommand::audit(const QString& action, const QStringList& args) {
    QCommandLineParser p;
    addConnectionOptions(p);
    p.addPositionalArgument(QStringLiteral("table"), QStringLiteral("Table, e.g. mstProjectSPK."));
    p.addPositionalArgument(QStringLiteral("key"),
                            QStringLiteral("Key; several key columns joined by \"/\"."));
    int code = 0;
    if (!parse(p, args, QStringLiteral("skmadmin audit show TABLE KEY"), &code))
        return code;
    if (action != QLatin1String("show")) {
        err() << "skmadmin: audit needs show.\n";
        return 2;
    }
    if (p.positionalArguments().size() != 2)
        throw AdminError(QStringLiteral("Give the table and the key."));
    // After connecting, the session switches to the client role, so the history shows only what
    // that role may read.
    SqlSession s(connectionLogin(p, p.value(kDatabase)));
    // What the site client may read.
    s.execFormatted(QStringLiteral("SET ROLE %I"),
                    {{QStringLiteral("r"), QLatin1String(DatabaseInstaller::ClientRole)}});
    // Nullable columns are coalesced to '' so toString() gives empty text, which the loop uses to
    // skip the old and new lines.
    QSqlQuery q = s.exec(
        QStringLiteral("SELECT to_char(h.EntryTime, 'YYYY-MM-DD HH24:MI:SS'), h.Action, "
                       "h.TableName, h.RowKey, coalesce(h.EntryBy, ''), coalesce(h.EntryFrom, ''), "
                       "h.TransactionID, coalesce(h.OldValues::text, ''), "
                       "coalesce(h.NewValues::text, '') "
                       "FROM procAuditHistory(CAST(:t AS varchar), CAST(:k AS varchar)) h"),
        {{QStringLiteral("t"), p.positionalArguments().at(0)},
         {QStringLiteral("k"), p.positionalArguments().at(1)}});
    int rows = 0;
    while (q.next()) {
        ++rows;
        // One line per entry: time, action padded to 6 characters, table and key, who, from where
        // and transaction id; the old and new values follow indented when present.
        out() << q.value(0).toString() << "  " << q.value(1).toString().leftJustified(6) << "  "
              << q.value(2).toString() << " " << q.value(3).toString() << "  by "
              << q.value(4).toString() << " from " << q.value(5).toString() << "  (tx "
              << q.value(6).toString() << ")\n";
        if (!q.value(7).toString().isEmpty())
            out() << "    old: " << q.value(7).toString() << "\n";
        if (!q.value(8).toString().isEmpty())
            out() << "    new: " << q.value(8).toString() << "\n";
    }
    // An empty result still exits 0 but says so, which tells a wrong key apart from a silent
    // failure.
    if (rows == 0)
        out() << "No audit rows for " << p.positionalArguments().at(0) << " "
              << p.positionalArguments().at(1) << ".\n";
    return 0;
}

// Dumps one database to a file; the database name is passed both for the connection and to dump().
int AdminCommand::backup(const QStringList& args) {
    QCommandLineParser p;
    addConnectionOptions(p);
    const QCommandLineOption outOpt(QStringLiteral("out"), QStringLiteral("Backup file to write."),
                                    QStringLiteral("file"));
    p.addOption(outOpt);
    int code = 0;
    if (!parse(p, args, QStringLiteral("skmadmin backup --out FILE"), &code))
        return code;
    if (!p.isSet(outOpt))
        throw AdminError(QStringLiteral("--out is required."));
    const QString dbName = p.value(kDatabase);
    Backup(connectionLogin(p, dbName)).dump(dbName, p.value(outOpt));
    // The roles are listed because the dump needs them on the restoring server; restore recreates
    // them, but office log-ins must be added again by hand.
    out() << "Backup of " << dbName << " written to "
          << QFileInfo(p.value(outOpt)).absoluteFilePath() << ".\n"
          << "Roles it needs on the restoring server: " << Backup::requiredRoles().join(u' ')
          << " (skmadmin restore creates them; office log-ins are added again with "
             "skmadmin office add).\n";
    return 0;
}

// Restores a backup file into a database named explicitly with --database. It connects to
// "postgres" because the target database is created by the restore, and it passes the installer so
// the roles can be set up, with --sa-password used when sa must be created.
int AdminCommand::restore(const QStringList& args) {
    QCommandLineParser p;
    addConnectionOptions(p);
    const QCommandLineOption saPassword(QStringLiteral("sa-password"),
                                        QStringLiteral("Password of sa when the server has no "
                                                       "sa yet."),
                                        QStringLiteral("password"));
    p.addOption(saPassword);
    p.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Backup file."));
    int code = 0;
    if (!parse(p, args, QStringLiteral("skmadmin restore FILE --database NAME"), &code))
        return code;
    if (p.positionalArguments().size() != 1)
        throw AdminError(QStringLiteral("Give exactly one backup file."));
    // isSet, not the default value, is tested, so the SKMRPusat default cannot be picked up
    // silently as a restore target.
    if (!p.isSet(kDatabase))
        throw AdminError(
            QStringLiteral("--database is required: restore goes into a new database."));
    const QString dbName = p.value(kDatabase);
    const ServerLogin login = connectionLogin(p, QStringLiteral("postgres"));
    DatabaseInstaller installer(login, DatabaseInstaller::defaultServerDir());
    Backup(login).restore(p.positionalArguments().first(), dbName, installer, p.value(saPassword));
    // -1 means the server folder has no migrations directory, so the pending check is skipped and
    // no upgrade hint is printed.
    int pending = -1;
    if (QFileInfo(installer.serverDir() + QStringLiteral("/migrations")).isDir())
        pending = installer.pendingMigrations(dbName).size();
    out() << "Restored into database " << dbName << ".\n";
    // Migrations newer than the backup are reported but not applied; the message names the exact
    // db upgrade command to run.
    if (pending > 0)
        out() << pending
              << " migration(s) of this program are not applied yet: run skmadmin db "
                 "upgrade --database "
              << dbName << ".\n";
    return 0;
}

// Fills a database with a large generated project for load tests. The action is checked before
// parsing, so "generate foo --help" gives the error, not help.
int AdminCommand::generate(const QString& action, const QStringList& args) {
    if (action != QLatin1String("large")) {
        err() << "skmadmin: generate needs \"large\".\n";
        return 2;
    }
    QCommandLineParser p;
    addConnectionOptions(p);
    const QCommandLineOption codeOpt(QStringLiteral("project-code"),
                                     QStringLiteral("Code of the generated project."),
                                     QStringLiteral("code"), QStringLiteral("PRJ-LARGE"));
    const QCommandLineOption itemsOpt(QStringLiteral("items"), QStringLiteral("Budget items."),
                                      QStringLiteral("n"), QStringLiteral("20000"));
    const QCommandLineOption ordersOpt(QStringLiteral("work-orders"),
                                       QStringLiteral("Work orders."), QStringLiteral("n"),
                                       QStringLiteral("5000"));
    const QCommandLineOption linesOpt(QStringLiteral("lines"), QStringLiteral("Work-order lines."),
                                      QStringLiteral("n"), QStringLiteral("100000"));
    const QCommandLineOption vouchersOpt(QStringLiteral("vouchers"),
                                         QStringLiteral("Petty-cash vouchers."),
                                         QStringLiteral("n"), QStringLiteral("20000"));
    const QCommandLineOption seedOpt(QStringLiteral("seed"), QStringLiteral("Random seed."),
                                     QStringLiteral("n"), QStringLiteral("1"));
    p.addOptions({codeOpt, itemsOpt, ordersOpt, linesOpt, vouchersOpt, seedOpt});
    int code = 0;
    if (!parse(p, args, QStringLiteral("skmadmin generate large"), &code))
        return code;
    // Every count and the seed must be a positive integer; "0", "-5" or "abc" throw with the
    // option's name, e.g. "--items needs a positive number."
    auto number = [&](const QCommandLineOption& o) {
        bool ok = false;
        const int v = p.value(o).toInt(&ok);
        if (!ok || v <= 0)
            throw AdminError(
                QStringLiteral("--%1 needs a positive number.").arg(o.names().first()));
        return v;
    };
    ScaleGenerator::Options options;
    options.projectCode = p.value(codeOpt);
    options.budgetItems = number(itemsOpt);
    options.workOrders = number(ordersOpt);
    options.lines = number(linesOpt);
    options.vouchers = number(vouchersOpt);
    options.seed = number(seedOpt);

    // The generator runs as the owner role and reaches the database only through the scalar
    // callback, which runs each statement on this same session.
    SqlSession s(connectionLogin(p, p.value(kDatabase)));
    s.execFormatted(QStringLiteral("SET ROLE %I"),
                    {{QStringLiteral("r"), QLatin1String(DatabaseInstaller::OwnerRole)}});
    ScaleGenerator generator(
        [&](const QString& sql, const db::ParamList& params) { return s.scalar(sql, params); });
    // All generated rows go in one transaction. If generate() throws, commit() is skipped and the
    // exception goes on to runCommand, which ends the command with 1.
    s.begin();
    const int projectID = generator.generate(options);
    s.commit();
    // ANALYZE runs after the commit so PostgreSQL's planner statistics include the newly loaded
    // rows.
    s.execScript(QStringLiteral("ANALYZE"), QStringLiteral("analyze"));
    out() << "Generated project " << options.projectCode << " (ProjectID " << projectID << ").\n";
    return 0;
}

} // namespace admin
