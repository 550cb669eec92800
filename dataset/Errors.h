#pragma once

#include <QString>
#include <exception>
#include <string>

// The errors the product reports. Each says what went wrong in words the user can read; its
// kind tells who refused, for the code that must react to one of them: the database
// (DatabaseError, here), a business rule, a caller's misuse or a file (ErrorKinds.h). All are
// shown the same way (ui::EventGuard::report, or LibLastError at an entry point), by messageOf.
namespace erp::dataset {

// An error whose message is in the user's words.
class Error : public std::exception {
public:
    explicit Error(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// An error reported by the database (or by the data layer on its behalf), carrying the
// engine's own message so that the user sees what the database said.
class DatabaseError : public Error {
public:
    using Error::Error;
};

// Ends the user's action without any further message: a check has already told the user
// what is wrong. Event dispatch swallows it.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "operation aborted"; }
};

// What an error says: an Error's message, what() of any other exception.
inline QString messageOf(const std::exception& error) {
    if (const auto* own = dynamic_cast<const Error*>(&error))
        return own->message();
    return QString::fromUtf8(error.what());
}

} // namespace erp::dataset
