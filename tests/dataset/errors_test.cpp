#include "dataset/ErrorKinds.h"
#include "dataset/Errors.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace erp::dataset;

namespace {

template <typename Kind> void expectShownAsAnError(const QString& message) {
    try {
        throw Kind(message);
    } catch (const Error& error) { // a handler of the product's errors gets every kind, the database's too
        EXPECT_EQ(error.message(), message);
        EXPECT_EQ(messageOf(error), message);
    }
}

} // namespace

TEST(Errors, EveryKindIsAnErrorShownByItsOwnMessage) {
    expectShownAsAnError<DatabaseError>(QStringLiteral("ORA-00942: a tabela ou visão não existe"));
    expectShownAsAnError<RuleViolation>(QStringLiteral("É necessário informar o Prazo de Entrega."));
    expectShownAsAnError<UsageError>(QStringLiteral("Parâmetro inválido."));
    expectShownAsAnError<FileError>(
        QStringLiteral("Não foi possível gravar o arquivo \"/tmp/x\": disco cheio"));
    // Anything else is shown by what it says of itself; a silent abort is no Error to show.
    EXPECT_EQ(messageOf(std::runtime_error("sem memória")), QStringLiteral("sem memória"));
    const SilentAbort abort;
    const std::exception& quiet = abort;
    EXPECT_EQ(dynamic_cast<const Error*>(&quiet), nullptr);
}
