/*
 * Turns raw request text into a JSON object and reads single fields out of it. Parse applies the
 * size limit, then the nesting scan, then the parser, and returns an object that Text and
 * Statistics search by field name. The functions keep no state between calls. The field readers
 * answer nullopt for a missing and for a mistyped field alike, so a caller cannot tell the two
 * apart.
 */
#include "JsonBody.hpp"

#include <limits>

namespace zelvuna::server {

namespace {

constexpr size_t kMaxStatistics = 32;

}  // namespace

// A single pass over the bytes that builds nothing. Brackets inside strings do not count: with
// maxDepth 1, {"a":"[["} passes, while {"a":[]} reaches depth 2 and fails.
bool JsonBody::DepthWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      // A backslash covers just the one character after it, so an escaped quote keeps the string
      // open, while a quote after a doubled backslash closes it.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > maxDepth) {
        return false;
      }
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  // Unbalanced or mismatched brackets are not reported here; the parser rejects them afterwards.
  return true;
}

std::optional<nlohmann::json> JsonBody::Parse(std::string_view body, size_t maxBytes, int maxDepth,
                                              std::string& error) {
  if (body.size() > maxBytes) {
    error = "Invalid input: request too large";
    return std::nullopt;
  }
  // Checked before parsing, so that a deep body never reaches the recursive parser.
  if (!DepthWithin(body, maxDepth)) {
    error = "Invalid input: request nested too deeply";
    return std::nullopt;
  }
  // The final false turns exceptions off, so malformed text comes back as a discarded value
  // instead of a throw.
  nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    error = "Invalid input: the request is not a JSON object";
    return std::nullopt;
  }
  return parsed;
}

std::optional<std::string> JsonBody::Text(const nlohmann::json& body, const char* name) {
  const auto found = body.find(name);
  if (found == body.end() || !found->is_string()) {
    return std::nullopt;
  }
  return found->get<std::string>();
}

std::optional<StatisticValues> JsonBody::Statistics(const nlohmann::json& body, const char* name) {
  const auto found = body.find(name);
  if (found == body.end() || !found->is_object() || found->size() > kMaxStatistics) {
    return std::nullopt;
  }
  StatisticValues out;
  for (const auto& [key, value] : found->items()) {
    // One bad entry rejects the whole object. A number written as 1.0 is refused as well, because
    // the parser stores it as floating point.
    if (!value.is_number_integer()) {
      return std::nullopt;
    }
    // Reading an unsigned value above the int64_t maximum as signed would wrap it to a negative
    // number. It is capped first, so 2^64 - 1 becomes 2^63 - 1 and then fails the 32-bit check
    // below.
    const auto number =
        value.is_number_unsigned()
            ? static_cast<int64_t>(std::min<uint64_t>(value.get<uint64_t>(), std::numeric_limits<int64_t>::max()))
            : value.get<int64_t>();
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
      return std::nullopt;
    }
    out[key] = static_cast<int32_t>(number);
  }
  return out;
}

}  // namespace zelvuna::server
