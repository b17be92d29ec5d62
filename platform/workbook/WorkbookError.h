#pragma once

#include <QString>

#include <stdexcept>

namespace workbook {

// Every failure of the workbook layer: the message names the file, so callers can
// show it as it is.
class WorkbookError : public std::runtime_error {
public:
    enum class Reason {
        CannotOpen,   // missing, unreadable or locked
        TooLarge,     // over a size, row or cell limit
        NotAWorkbook, // some other kind of file (a .csv called .xlsx)
        Corrupt,      // damaged or malformed workbook
        Protected,    // encrypted or protected by a password
        Empty,        // a file of zero bytes
        NoSuchSheet,  // a sheet asked for by name is not there
        InvalidValue, // a value that cannot be written (text too long for a cell)
        CannotWrite,  // writing or replacing the file failed
        Cancelled,    // stopped by the caller's progress callback
    };

    WorkbookError(Reason reason, const QString& fileName, const QString& message)
        : std::runtime_error(message.toStdString()), m_reason(reason), m_fileName(fileName),
          m_message(message) {}

    Reason reason() const { return m_reason; }
    // The path of the file concerned.
    QString fileName() const { return m_fileName; }
    // The whole message, naming the file.
    QString message() const { return m_message; }

private:
    Reason m_reason;
    QString m_fileName;
    QString m_message;
};

} // namespace workbook
