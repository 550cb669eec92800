#pragma once

#include <QString>
#include <exception>
#include <string>

namespace erp::dataset {

// An error reported by the database (or by the data layer on its behalf), carrying the
// engine's own message so that the user sees what the database said.
class DatabaseError : public std::exception {
public:
    explicit DatabaseError(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// Ends the user's action without any further message: a check has already told the user
// what is wrong. Event dispatch swallows it.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "operation aborted"; }
};

} // namespace erp::dataset
