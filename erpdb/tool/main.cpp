// erpdb: creates embedded ERP databases, manages their logins and runs statements on them
// through the same engine the product uses.
#include "connection/RolePassword.h"
#include "connection/RolePasswordRule.h"
#include "connection/SharedStatements.h"
#include "dataset/Connection.h"
#include "dataset/Errors.h"
#include "dataset/Query.h"
#include "dataset/Value.h"
#include "dataset/sqlite/SqliteEngine.h"
#include "erpdb/EmbeddedDatabase.h"
#include "erpdb/Security.h"
#include "erpdb/data/DatabaseCheck.h"
#include "erpdb/data/DatabaseCreator.h"
#include "erpdb/data/DemoData.h"

#include <QCoreApplication>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <limits>

using namespace erp;

namespace {

const char* const kUsage =
    "usage:\n"
    "  erpdb create DIR --demo [--force] [--group NAME]\n"
    "  erpdb create DIR --occurrences N --items M [--seed S] [--force] [--group NAME]\n"
    "  erpdb user DIR NAME --password-file FILE [--companies 1,2]\n"
    "  erpdb role-password DIR --password-file FILE\n"
    "  erpdb sql DIR [--user NAME --password-file FILE] STATEMENT\n"
    "  erpdb check DIR\n"
    "Passwords are read from the first line of the named file, never from the command line.\n";

struct UsageError {
    QString message;
};

class Arguments {
public:
    explicit Arguments(QStringList list) : list_(std::move(list)) {}
    // Removes "--name VALUE" and gives VALUE; empty when absent.
    QString option(const QString& name) {
        const qsizetype at = list_.indexOf(name);
        if (at < 0)
            return {};
        if (at + 1 >= list_.size())
            throw UsageError{QStringLiteral("%1 needs a value").arg(name)};
        const QString value = list_.at(at + 1);
        list_.remove(at, 2);
        return value;
    }
    bool flag(const QString& name) { return list_.removeAll(name) > 0; }
    QString positional() {
        if (list_.isEmpty())
            throw UsageError{QStringLiteral("missing argument")};
        if (list_.first().startsWith(QLatin1String("--")))
            throw UsageError{QStringLiteral("unknown option %1").arg(list_.first())};
        return list_.takeFirst();
    }
    void done() const {
        if (!list_.isEmpty())
            throw UsageError{QStringLiteral("unexpected argument %1").arg(list_.first())};
    }

private:
    QStringList list_;
};

int positiveNumber(const QString& text, const char* what) {
    constexpr int kLargest = std::numeric_limits<int>::max();
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    const bool digits =
        !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    if ((ok && value > kLargest) || (!ok && digits))
        throw UsageError{QStringLiteral("%1 must be at most %2").arg(QLatin1String(what)).arg(kLargest)};
    if (!ok || value < 1)
        throw UsageError{QStringLiteral("%1 must be a positive whole number").arg(QLatin1String(what))};
    return int(value);
}

QString cell(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QByteArray)
        return QStringLiteral("<BLOB %1 bytes>").arg(value.toByteArray().size());
    QString text = dataset::valueToText(value);
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\t'), QLatin1String("\\t"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return text;
}

int create(Arguments args) {
    const QString folder = args.positional();
    erpdb::CreateOptions options;
    options.force = args.flag(QStringLiteral("--force"));
    const bool demo = args.flag(QStringLiteral("--demo"));
    const QString occurrences = args.option(QStringLiteral("--occurrences"));
    const QString items = args.option(QStringLiteral("--items"));
    const QString seed = args.option(QStringLiteral("--seed"));
    options.group = args.option(QStringLiteral("--group"));
    args.done();
    if (demo == !occurrences.isEmpty())
        throw UsageError{QStringLiteral("give either --demo or --occurrences N --items M")};
    if (demo) {
        options.content = erpdb::CreateOptions::Content::Demo;
    } else {
        options.content = erpdb::CreateOptions::Content::Generated;
        options.occurrences = positiveNumber(occurrences, "--occurrences");
        options.itemsPerInvoice = positiveNumber(items.isEmpty() ? QStringLiteral("5") : items, "--items");
        if (!seed.isEmpty())
            options.seed = unsigned(positiveNumber(seed, "--seed"));
    }
    erpdb::createDatabase(folder, options);
    return 0;
}

int user(Arguments args) {
    const QString folder = args.positional();
    const QString name = args.positional();
    const QString passwordFile = args.option(QStringLiteral("--password-file"));
    const QString companiesText = args.option(QStringLiteral("--companies"));
    args.done();
    if (passwordFile.isEmpty())
        throw UsageError{QStringLiteral("--password-file is required")};
    QList<int> companies;
    for (const QString& part : companiesText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int company = part.trimmed().toInt(&ok);
        if (!ok)
            throw UsageError{QStringLiteral("--companies takes company codes separated by commas")};
        if (companies.contains(company))
            throw UsageError{QStringLiteral("--companies names company %1 twice").arg(company)};
        companies.append(company);
    }
    erpdb::setUserPassword(folder, name, erpdb::readSecretFile(passwordFile),
                           companiesText.isEmpty() ? nullptr : &companies);
    return 0;
}

int rolePassword(Arguments args) {
    const QString folder = args.positional();
    const QString passwordFile = args.option(QStringLiteral("--password-file"));
    args.done();
    if (passwordFile.isEmpty())
        throw UsageError{QStringLiteral("--password-file is required")};
    // What the library will accept, nothing else: its file private to its owner, the rule.
    const QString password = erpdb::readSecretFile(passwordFile, erpdb::SecretFileAccess::OwnerOnly);
    connection::requireRolePasswordRule(password);
    erpdb::setRolePassword(folder, password);
    return 0;
}

int sql(Arguments args) {
    const QString folder = args.positional();
    const QString userName = args.option(QStringLiteral("--user"));
    const QString passwordFile = args.option(QStringLiteral("--password-file"));
    const QString statement = args.positional();
    args.done();
    if (!userName.isEmpty() && passwordFile.isEmpty())
        throw UsageError{QStringLiteral("--user needs --password-file")};

    dataset::Connection connection;
    connection.settings().database = QStringLiteral("sqlite:") + folder;
    if (userName.isEmpty()) {
        // The owner's tool: the owner holds the files anyway.
        connection.settings().userName = erpdb::kDemoUser;
        connection.settings().engineOptions.insert(QLatin1String(sqlite::SqliteEngine::kTrustedLocalOption),
                                                   true);
        connection.open();
    } else {
        // As the login would through the product: its password, the role only with the
        // role's password from the installation's setting, and only the rows of its companies.
        connection.settings().userName = userName;
        connection.settings().password = erpdb::readSecretFile(passwordFile);
        connection.settings().engineOptions.insert(QLatin1String(sqlite::SqliteEngine::kOwnRowsOnlyOption),
                                                   true);
        connection.open();
        if (qEnvironmentVariableIsSet(connection::kRolePasswordFileVariable)) {
            dataset::Query role(connection);
            role.setSql(connection::statements::setRoleSql(connection::rolePassword()));
            role.execSQL();
        }
    }

    dataset::Query query(connection);
    query.setSql(statement);
    if (!query.params().empty())
        throw UsageError{QStringLiteral("the statement has parameters; write the values in it")};
    query.open();
    QTextStream out(stdout);
    if (query.fieldCount() == 0)
        return 0;
    QStringList header;
    for (int i = 0; i < query.fieldCount(); ++i)
        header.append(query.field(i).name());
    out << header.join(QLatin1Char('\t')) << '\n';
    for (int row = 0; row < query.recordCount(); ++row) {
        QStringList cells;
        for (int i = 0; i < query.fieldCount(); ++i)
            cells.append(cell(query.valueAt(row, i)));
        out << cells.join(QLatin1Char('\t')) << '\n';
    }
    return 0;
}

// Prints what is wrong with a database folder, one line each; exits 1 when anything is.
int check(Arguments args) {
    const QString folder = args.positional();
    args.done();
    const QStringList faults = erpdb::checkDatabase(folder);
    QTextStream out(stdout);
    for (const QString& fault : faults)
        out << fault << '\n';
    if (faults.isEmpty())
        out << folder << ": ok\n";
    return faults.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    erpdb::registerEmbeddedDatabase();
    QStringList list = app.arguments().mid(1);
    QTextStream err(stderr);
    try {
        if (list.isEmpty() || list.first() == QLatin1String("--help") || list.first() == QLatin1String("-h")) {
            std::fputs(kUsage, list.isEmpty() ? stderr : stdout);
            return list.isEmpty() ? 2 : 0;
        }
        const QString command = list.takeFirst();
        Arguments args(list);
        if (command == QLatin1String("create"))
            return create(std::move(args));
        if (command == QLatin1String("user"))
            return user(std::move(args));
        if (command == QLatin1String("role-password"))
            return rolePassword(std::move(args));
        if (command == QLatin1String("sql"))
            return sql(std::move(args));
        if (command == QLatin1String("check"))
            return check(std::move(args));
        throw UsageError{QStringLiteral("unknown command %1").arg(command)};
    } catch (const UsageError& error) {
        err << "erpdb: " << error.message << '\n' << kUsage;
        return 2;
    } catch (const dataset::DatabaseError& error) {
        err << "erpdb: " << error.message() << '\n';
        return 1;
    }
}
