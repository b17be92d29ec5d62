#pragma once

#include "db/DbError.h"

#include <QString>

namespace admin {

// A failure of an administration step, with a message meant for the operator.
// Database failures reach the operator as db::DbError with the server's text.
class AdminError : public db::DbError {
public:
    explicit AdminError(const QString& text) : db::DbError(text) {}
};

} // namespace admin
