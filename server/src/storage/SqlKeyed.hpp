#pragma once
// Prepared statements kept by their SQL text. The text is the key, not its address: a statement
// built at run time may be freed and its address given to another text, which must never be handed
// the first one's statement.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zelvuna::server {

struct SqlTextHash {
  using is_transparent = void;
  size_t operator()(std::string_view sql) const noexcept { return std::hash<std::string_view>{}(sql); }
};

// Looked up with a const char* or string_view without copying the text.
template <class Value>
using SqlKeyed = std::unordered_map<std::string, Value, SqlTextHash, std::equal_to<>>;

}  // namespace zelvuna::server
