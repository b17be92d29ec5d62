#pragma once

#include "db/Hasil.h"

#include <QString>

namespace admin {

class SqlSession;

// The approving office's status changes of work orders, payment receipts and
// petty-cash reports. Each goes through its server function
// name(Code, StatusID, EntryBy, EntryFrom, OUT Hasil), executed as skm_office.
class OfficeStatus {
public:
    enum class Document { WorkOrder, Payment, PettyCash };
    static constexpr int Approved = 2;
    static constexpr int Cancelled = 3;
    static constexpr int Closed = 5; // "terminated" for work orders

    struct Kind {
        const char* command;  // skmadmin group: spk, payment, pc
        const char* function; // server function
        const char* codeName; // what the code is, for messages
    };
    static Kind kind(Document d);

    explicit OfficeStatus(SqlSession& session) : m_s(session) {}

    // Throws AdminError for an empty code or a server without the function, and
    // db::DbError for a server failure.
    db::Hasil setStatus(Document d, const QString& code, int newStatus);

private:
    SqlSession& m_s;
};

} // namespace admin
