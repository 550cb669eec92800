#pragma once

#include "dataset/Errors.h"

#include <QDir>
#include <QString>

// The kinds of error besides what the database says (DatabaseError, in Errors.h), each an Error
// whose message is in the user's words.
namespace erp::dataset {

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

} // namespace erp::dataset
