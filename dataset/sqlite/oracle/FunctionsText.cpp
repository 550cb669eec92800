#include "dataset/sqlite/oracle/FunctionCatalog.h"

#include "dataset/sqlite/oracle/FunctionUtf8.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>

namespace erp::sqlite::oracle {

namespace {

// Oracle's longest VARCHAR2; a longer padding request is cut here instead of exhausting
// memory.
constexpr std::int64_t maxTextLength = 32767;

// LPAD and RPAD count characters: "Ação" is four long.
void pad(sqlite3_context* context, Args args, bool left) {
    if (anyNull(args)) {
        resultNull(context);
        return;
    }
    const std::string text = textOf(args[0]);
    const std::int64_t length = std::min(integerOf(args[1]), maxTextLength);
    if (length < 1) {
        resultNull(context);
        return;
    }
    const auto offsets = characterOffsets(text);
    const auto wanted = static_cast<std::size_t>(length);
    if (offsets.size() - 1 >= wanted) {
        resultText(context, std::string_view(text).substr(0, offsets[wanted]));
        return;
    }
    const std::string fill = args.size() > 2 ? textOf(args[2]) : " ";
    const auto fillCharacters = characters(fill);
    std::string padding;
    for (std::size_t i = 0; i < wanted - (offsets.size() - 1); ++i)
        padding += fillCharacters[i % fillCharacters.size()];
    resultText(context, left ? padding + text : text + padding);
}

void lpad(sqlite3_context* context, Args args) { pad(context, args, true); }

void rpad(sqlite3_context* context, Args args) { pad(context, args, false); }

// Oracle's positions: 0 is 1, a negative position counts from the end, a length under 1
// gives NULL; all in characters.
void substr(sqlite3_context* context, Args args) {
    if (anyNull(args)) {
        resultNull(context);
        return;
    }
    const std::string text = textOf(args[0]);
    const auto offsets = characterOffsets(text);
    const auto count = static_cast<std::int64_t>(offsets.size() - 1);
    const std::int64_t position = integerOf(args[1]);
    std::int64_t start = 0;
    if (position > 0)
        start = position - 1;
    else if (position < 0)
        start = position < -count ? count : count + position;
    const std::int64_t length = args.size() > 2 ? integerOf(args[2]) : count;
    if (start >= count || length < 1) {
        resultNull(context);
        return;
    }
    const std::int64_t end = length > count - start ? count : start + length;
    const auto from = offsets[static_cast<std::size_t>(start)];
    resultText(context, std::string_view(text).substr(from, offsets[static_cast<std::size_t>(end)] - from));
}

// INSTR(text, sought[, position[, occurrence]]): the character position of the
// occurrence, searching backwards from the end for a negative position; 0 when absent.
void instr(sqlite3_context* context, Args args) {
    if (anyNull(args)) {
        resultNull(context);
        return;
    }
    const std::string text = textOf(args[0]);
    const std::string sought = textOf(args[1]);
    const std::int64_t position = args.size() > 2 ? integerOf(args[2]) : 1;
    std::int64_t occurrence = args.size() > 3 ? integerOf(args[3]) : 1;
    if (occurrence < 1)
        throw OracleError("ORA-01428: argument '" + textOf(args[3]) + "' is out of range");
    const auto offsets = characterOffsets(text);
    const auto count = static_cast<std::int64_t>(offsets.size() - 1);
    const auto matchesAt = [&](std::int64_t index) {
        return text.compare(offsets[static_cast<std::size_t>(index)], sought.size(), sought) == 0;
    };
    std::int64_t found = 0;
    if (position > 0) {
        for (std::int64_t i = position - 1; i < count && found == 0; ++i) {
            if (matchesAt(i) && --occurrence == 0)
                found = i + 1;
        }
    } else if (position < 0) {
        for (std::int64_t i = count + position; i >= 0 && found == 0; --i) {
            if (matchesAt(i) && --occurrence == 0)
                found = i + 1;
        }
    }
    sqlite3_result_int64(context, found);
}

// What the product writes as a || b: NULL counts as the empty string and numbers join in
// their Oracle text ("10", "2.5").
void concat(sqlite3_context* context, Args args) {
    std::string text;
    for (auto* value : args)
        text += textOf(value);
    resultText(context, text);
}

constexpr FunctionDef functions[] = {
    {"LPAD", 2, lpad},     {"LPAD", 3, lpad},     {"RPAD", 2, rpad},   {"RPAD", 3, rpad},
    {"SUBSTR", 2, substr}, {"SUBSTR", 3, substr}, {"INSTR", 2, instr}, {"INSTR", 3, instr},
    {"INSTR", 4, instr},   {"ORA_CONCAT", -1, concat},
};

} // namespace

std::span<const FunctionDef> textFunctions() { return functions; }

} // namespace erp::sqlite::oracle
