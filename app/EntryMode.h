#pragma once

#include <QString>

// What an entry dialog is opened for; the opener passes it to the constructor.
enum class EntryMode { Insert, Update };

// The text the writing procedures take as their entry code.
inline QString entryCode(EntryMode mode) {
    return mode == EntryMode::Insert ? QStringLiteral("INSERT") : QStringLiteral("UPDATE");
}
