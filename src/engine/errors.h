#pragma once

#include <QString>
#include <stdexcept>

namespace gv {

// What went wrong in the table store, so a window can pick the message that fits.
enum class ErrorKind {
    KeyViolation,   // a unique key (or Alias) already holds the value
    RequiredField,  // a key column was left empty
    FileMissing,    // the database file is missing, unreadable or not ours
    TableInUse,     // the table is open elsewhere (exclusive use refused) or locked
    Damaged,        // the database file is damaged, incomplete or lacks tables or columns
    Other
};

class EngineError : public std::runtime_error {
public:
    EngineError(ErrorKind kind, const QString &message);

    ErrorKind kind() const { return m_kind; }
    QString message() const { return m_message; }

private:
    ErrorKind m_kind;
    QString m_message;
};

// Base of every error this program raises with a message meant for the user.
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace gv
