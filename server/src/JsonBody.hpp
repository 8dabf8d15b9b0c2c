#pragma once
// Request bodies: JSON objects within a size and a nesting limit, read field by field with checks.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "storage/Storage.hpp"

namespace zelvuna::server {

class JsonBody {
 public:
  // nullopt, with the reason in `error`, for a body that is too large, too deep, not JSON or not an object.
  static std::optional<nlohmann::json> Parse(std::string_view body, size_t maxBytes, int maxDepth, std::string& error);
  // True when no array or object in `text` is nested deeper than `maxDepth`.
  static bool DepthWithin(std::string_view text, int maxDepth);
  // The text field `name`, or nullopt when it is absent or not a string.
  static std::optional<std::string> Text(const nlohmann::json& body, const char* name);
  // An object of statistic names and 32-bit integers; nullopt for anything else.
  static std::optional<StatisticValues> Statistics(const nlohmann::json& body, const char* name);
};

}  // namespace zelvuna::server
