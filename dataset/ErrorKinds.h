#pragma once

#include "dataset/Errors.h"

#include <QDir>
#include <QString>
#include <exception>
#include <string>

// The errors the product reports besides what the database says (DatabaseError): each kind
// tells who refused, for the code that must react to one of them; all are shown the same way
// (ui::EventGuard::report, or LibLastError at an entry point), by messageOf.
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

// A business rule refused the action before the database was asked: what the user must change
// first ("É necessário informar o Prazo de Entrega ...").
class RuleViolation : public Error {
public:
    using Error::Error;
};

// A caller asked for something the program cannot do: a bad argument, a part that was not set
// up. A fault of the program, not of the data.
class UsageError : public Error {
public:
    using Error::Error;
};

// A file could not be written or read.
class FileError : public Error {
public:
    using Error::Error;
    // "Não foi possível gravar o arquivo "<path>": <reason>", the path as the system spells it.
    static FileError notWritten(const QString& path, const QString& reason) {
        return FileError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                             .arg(QDir::toNativeSeparators(path), reason));
    }
};

// What an error says: the database's message, an Error's message, what() of any other exception.
inline QString messageOf(const std::exception& error) {
    if (const auto* database = dynamic_cast<const DatabaseError*>(&error))
        return database->message();
    if (const auto* own = dynamic_cast<const Error*>(&error))
        return own->message();
    return QString::fromUtf8(error.what());
}

} // namespace erp::dataset
