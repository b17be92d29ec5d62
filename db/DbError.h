#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// Every failure of the driver or the server, carrying the server's own text.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// The server went away (restart, network cut, killed session). Whatever ran in the
// open transaction was rolled back by the server; the next call connects again.
class ConnectionLost : public DbError {
public:
    static QString message() {
        return QStringLiteral("Hubungan ke server database terputus. Data yang sedang diisi "
                              "tidak hilang; ulangi perintah setelah server dapat dihubungi.");
    }
    ConnectionLost() : DbError(message()) {}
};

} // namespace db
