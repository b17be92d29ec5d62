#pragma once

#include "ServerLogin.h"
#include "db/Connection.h"

#include <QString>

namespace admin {

// A connection of the administration command: the client's db::Connection opened
// with a server login, without a statement time-out. Failures are db::DbError.
class SqlSession : public db::Connection {
public:
    explicit SqlSession(const ServerLogin& login); // throws AdminError when it cannot connect

    const ServerLogin& login() const { return m_login; }

    // Builds a statement on the server from a format() template and bound values
    // (format('%I', :name), format('%L', :password)) and runs it. Used where
    // values cannot be bound: identifiers and role passwords.
    void execFormatted(const QString& formatTemplate, const db::ParamList& params);

private:
    ServerLogin m_login;
};

} // namespace admin
