// Cold start of the client: build/kalveo started offscreen against a private server with the
// demo database, timed from the start of the process to its main window painted, the median
// of several starts. Floor: the same for a bare Qt program showing an empty main window
// (this program with --floor-window). A small plugin loaded through QT_QPA_GENERIC_PLUGINS
// reports the first paint of a main window and ends the process.
#include "BenchLines.h"
#include "support/TestCluster.h"
#include "tools/DbConfWriter.h"
#include "tools/ServerLogin.h"
#include "tools/SqlSession.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {

constexpr int kRuns = 7;

// Milliseconds from starting the program to its "SHOWN" line; -1 when it never came.
double startOnce(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                 QString* failure) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    QByteArray out;
    while (t.elapsed() < 30000) {
        if (!p.waitForReadyRead(30000 - static_cast<int>(t.elapsed())))
            break;
        out += p.readAllStandardOutput();
        if (out.contains("SHOWN\n")) {
            const double ms = t.nsecsElapsed() / 1e6;
            p.waitForFinished(5000);
            return ms;
        }
        if (out.contains("DIALOG"))
            break;
    }
    p.kill();
    p.waitForFinished(5000);
    *failure = QString::fromLocal8Bit(out + p.readAllStandardError()).trimmed();
    return -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--floor-window") {
        QApplication app(argc, argv);
        QMainWindow w;
        w.resize(1024, 700);
        w.show();
        return app.exec();
    }
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    // a private server of our own, whatever the environment names
    for (const char* v : {"SKM_TEST_PGHOST", "SKM_TEST_PGPORT"})
        qunsetenv(v);
    try {
        skmtest::TestCluster& cluster = skmtest::TestCluster::instance();
        const QString demo = cluster.demoTemplateName();
        {
            admin::SqlSession s(cluster.superLogin());
            s.execFormatted(
                QStringLiteral("CREATE DATABASE %I TEMPLATE %I OWNER skm_owner"),
                {{QStringLiteral("d"), QStringLiteral("SKMRPusat")}, {QStringLiteral("t"), demo}});
        }
        // The client reads db.conf beside its program file: a copy of it in a folder of ours.
        QTemporaryDir dir;
        const QString kalveo = dir.filePath(QStringLiteral("kalveo"));
        if (!QFile::copy(QStringLiteral(SKM_KALVEO_PATH), kalveo))
            throw std::runtime_error("cannot copy " SKM_KALVEO_PATH);
        admin::DbConfWriter::Entries conf;
        conf.server = QStringLiteral("%1,%2").arg(cluster.host()).arg(cluster.port());
        conf.password = cluster.saPassword();
        admin::DbConfWriter::write(dir.filePath(QStringLiteral("db.conf")), conf);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(SKM_BENCH_PLUGIN_DIR));
        env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("skmcoldstart"));

        std::vector<double> client, floor;
        QString failure;
        for (int i = 0; i <= kRuns; ++i) { // the first of each is a warm-up
            const double c = startOnce(kalveo, {}, env, &failure);
            const double f = startOnce(QCoreApplication::applicationFilePath(),
                                       {QStringLiteral("--floor-window")}, env, &failure);
            if (c < 0 || f < 0) {
                err << "bench_coldstart: no main window: " << failure << '\n';
                return 1;
            }
            if (i > 0) {
                client.push_back(c);
                floor.push_back(f);
            }
        }
        std::printf("%-40s %10s %10s\n", "Start to main window (median of 7)", "ms", "min ms");
        std::printf("%-40s %10.1f %10.1f\n", "kalveo against the local server", median(client),
                    *std::min_element(client.begin(), client.end()));
        std::printf("%-40s %10.1f %10.1f\n", "bare Qt main window (floor)", median(floor),
                    *std::min_element(floor.begin(), floor.end()));
        benchline::printLine("app.cold_start_main_window", median(client), median(floor), "<500");
        admin::SqlSession s(cluster.superLogin());
        s.execFormatted(QStringLiteral("DROP DATABASE IF EXISTS %I WITH (FORCE)"),
                        {{QStringLiteral("d"), QStringLiteral("SKMRPusat")}});
    } catch (const std::exception& e) {
        err << "bench_coldstart: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
