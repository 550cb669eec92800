#include "dataset/sqlite/oracle/FunctionCatalog.h"

#include "dataset/sqlite/oracle/FunctionUtf8.h"

#include <QString>

#include <algorithm>
#include <string>

namespace erp::sqlite::oracle {

namespace {

// The built-in trims of the engine keep an empty result as '' where Oracle gives NULL,
// and print numbers in the engine's text; the set of characters is matched per character.
void trim(sqlite3_context* context, Args args, bool leading, bool trailing) {
    if (anyNull(args)) {
        resultNull(context);
        return;
    }
    const std::string text = textOf(args[0]);
    const std::string set = args.size() > 1 ? textOf(args[1]) : " ";
    const auto removable = characters(set);
    const auto isRemovable = [&](std::string_view c) {
        return std::find(removable.begin(), removable.end(), c) != removable.end();
    };
    const auto parts = characters(text);
    std::size_t first = 0;
    std::size_t last = parts.size();
    while (leading && first < last && isRemovable(parts[first]))
        ++first;
    while (trailing && last > first && isRemovable(parts[last - 1]))
        --last;
    if (first == last) {
        resultNull(context);
        return;
    }
    const auto from = static_cast<std::size_t>(parts[first].data() - text.data());
    const auto to = static_cast<std::size_t>(parts[last - 1].data() + parts[last - 1].size() - text.data());
    resultText(context, std::string_view(text).substr(from, to - from));
}

void ltrim(sqlite3_context* context, Args args) { trim(context, args, true, false); }

void rtrim(sqlite3_context* context, Args args) { trim(context, args, false, true); }

void trimBoth(sqlite3_context* context, Args args) { trim(context, args, true, true); }

// Oracle's REPLACE: a NULL replacement removes the sought text, and a NULL sought text
// leaves the text as it is (the engine's replace returns NULL for both).
void replace(sqlite3_context* context, Args args) {
    if (isNull(args[0])) {
        resultNull(context);
        return;
    }
    const std::string text = textOf(args[0]);
    const std::string sought = isNull(args[1]) ? std::string() : textOf(args[1]);
    const std::string replacement = args.size() > 2 && !isNull(args[2]) ? textOf(args[2]) : std::string();
    if (sought.empty()) {
        resultText(context, text);
        return;
    }
    std::string result;
    std::size_t from = 0;
    for (auto at = text.find(sought); at != std::string::npos; at = text.find(sought, from)) {
        result.append(text, from, at - from);
        result += replacement;
        from = at + sought.size();
    }
    result.append(text, from);
    resultText(context, result);
}

// The engine's UPPER and LOWER change only ASCII letters; Oracle's change "ação" to
// "AÇÃO".
void changeCase(sqlite3_context* context, Args args, bool upper) {
    if (isNull(args[0])) {
        resultNull(context);
        return;
    }
    const std::string text = textOf(args[0]);
    const QString unicode = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    resultText(context, (upper ? unicode.toUpper() : unicode.toLower()).toStdString());
}

void upper(sqlite3_context* context, Args args) { changeCase(context, args, true); }

void lower(sqlite3_context* context, Args args) { changeCase(context, args, false); }

constexpr FunctionDef functions[] = {
    {"LTRIM", 1, ltrim},     {"LTRIM", 2, ltrim},     {"RTRIM", 1, rtrim}, {"RTRIM", 2, rtrim},
    {"TRIM", 1, trimBoth},   {"TRIM", 2, trimBoth},   {"REPLACE", 2, replace},
    {"REPLACE", 3, replace}, {"UPPER", 1, upper},     {"LOWER", 1, lower},
};

} // namespace

std::span<const FunctionDef> textEditFunctions() { return functions; }

} // namespace erp::sqlite::oracle
