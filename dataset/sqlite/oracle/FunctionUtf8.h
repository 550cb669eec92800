#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace erp::sqlite::oracle {

// Oracle counts characters, not bytes: these split UTF-8 text at character boundaries.
// Malformed text is split leniently: a stray continuation byte joins the character before
// it, up to the four bytes a character may have.

// The byte offset where each character starts, followed by text.size().
std::vector<std::size_t> characterOffsets(std::string_view text);
std::size_t characterCount(std::string_view text);

// The characters of `text`, one view each.
std::vector<std::string_view> characters(std::string_view text);

} // namespace erp::sqlite::oracle
