/*
 * Turns the configuration file into the connection fields of SessionContext. readSection scans the
 * file line by line and collects the keys of one INI section. ReadConfiguration maps its numbered
 * entries onto the session, passing entries 02, 03, 04 and 06 through TSecurity::Unscramble, each
 * with its own key. Each call overwrites the same six fields, so it can be repeated.
 */
#include "ConfigReader.h"

#include "SessionContext.h"
#include "TSecurity.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {
const QString kLineBreak = QStringLiteral("\r\r\n");

// One pair of enclosing quotes goes only when both ends carry one: "abc" gives abc, "abc stays
// whole, and a lone quote character stays because the size check needs two.
QString unquote(QString v) {
    v = v.trimmed();
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
        v = v.mid(1, v.size() - 2);
    return v;
}
} // namespace

QHash<QString, QString> ConfigReader::readSection(const QString& path, const QString& section) {
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    // A db.conf is a few hundred bytes; anything huge is some other file put in its
    // place and reads as empty (corrupt) instead of filling the memory.
    if (file.size() > MaxFileSize)
        return values;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Latin1);
    bool inSection = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        // A header switches inSection on or off for every line up to the next header. The name
        // compares case-insensitively, so [configuration] also matches.
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            inSection =
                line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const int eq = line.indexOf(u'=');
        // eq is -1 without '=' and 0 for a line starting with '='; both are skipped, so a key is
        // never empty.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        if (!values.contains(key)) // the first entry of a key wins, as with the platform reader
            values.insert(key, unquote(line.mid(eq + 1)));
    }
    return values;
}

bool ConfigReader::ReadConfiguration(const QString& path) {
    const TSecurity security(TSecurity::DefaultMultiplier, TSecurity::DefaultIncrement);
    // A missing path or a directory gets its own message here, since readSection would only return
    // an empty hash.
    if (!QFileInfo(path).isFile()) {
        SessionContext.ConfigMessage = QStringLiteral("File configuration doesn't exist.,") +
                                       kLineBreak +
                                       QStringLiteral("Please contact your system administrator.");
        return false;
    }
    const QHash<QString, QString> v = readSection(path, QStringLiteral("Configuration"));
    SessionContext.ServerName = v.value(QStringLiteral("01"));
    SessionContext.DatabaseUser = security.Unscramble(v.value(QStringLiteral("02")), 5816);
    SessionContext.DatabasePassword = security.Unscramble(v.value(QStringLiteral("03")), 3025);
    SessionContext.ConfigEntry04 = security.Unscramble(v.value(QStringLiteral("04")), 6248);
    SessionContext.ConfigEntry05 = v.value(QStringLiteral("05"));
    SessionContext.ConfigEntry06 = security.Unscramble(v.value(QStringLiteral("06")), 6248);
    // Entry 06 is not checked, so it may be empty while the function still returns true.
    if (SessionContext.ServerName.isEmpty() || SessionContext.DatabaseUser.isEmpty() ||
        SessionContext.DatabasePassword.isEmpty() || SessionContext.ConfigEntry04.isEmpty() ||
        SessionContext.ConfigEntry05.isEmpty()) {
        SessionContext.ConfigMessage = QStringLiteral("File configuration is corrupt,") +
                                       kLineBreak +
                                       QStringLiteral("Please contact your system administrator.");
        return false;
    }
    return true;
}
