#include "dataset/sqlite/oracle/FunctionUtf8.h"

namespace erp::sqlite::oracle {

namespace {

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

} // namespace

std::vector<std::size_t> characterOffsets(std::string_view text) {
    std::vector<std::size_t> offsets;
    offsets.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A continuation byte with no lead byte before it still starts a character.
        if (i == 0 || !isContinuation(text[i]) || i - offsets.back() >= 4)
            offsets.push_back(i);
    }
    offsets.push_back(text.size());
    return offsets;
}

std::size_t characterCount(std::string_view text) { return characterOffsets(text).size() - 1; }

std::vector<std::string_view> characters(std::string_view text) {
    const auto offsets = characterOffsets(text);
    std::vector<std::string_view> result;
    result.reserve(offsets.size() - 1);
    for (std::size_t i = 0; i + 1 < offsets.size(); ++i)
        result.push_back(text.substr(offsets[i], offsets[i + 1] - offsets[i]));
    return result;
}

} // namespace erp::sqlite::oracle
