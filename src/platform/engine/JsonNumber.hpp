#pragma once
// Numbers read from JSON text (layouts, preferences, save dumps) with their range checked before any
// conversion: a value such as 1e300 or 2555555552 never reaches a float or an int it does not fit.

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

namespace zelvuna {

// How a whole number treats a value with a fraction.
enum class Fraction { Refuse, TowardZero };

// A JSON number as a finite float; nothing when it is no number or lies beyond the range of float.
inline std::optional<float> JsonNumberAsFloat(const nlohmann::json& j) {
  if (j.is_number_float()) {
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
      return std::nullopt;
    }
    return static_cast<float>(d);
  }
  if (j.is_number_integer()) return static_cast<float>(j.get<int64_t>());  // every 64-bit integer fits a float
  if (j.is_number_unsigned()) return static_cast<float>(j.get<uint64_t>());
  return std::nullopt;
}

// A JSON number as an int within [lo, hi]; nothing when it is no number, lies outside the range, or
// has a fraction that `fraction` refuses.
inline std::optional<int> JsonNumberAsInt(const nlohmann::json& j, int lo, int hi, Fraction fraction) {
  if (j.is_number_unsigned()) {
    const uint64_t v = j.get<uint64_t>();
    if (hi < 0 || v > static_cast<uint64_t>(hi)) return std::nullopt;
    const auto i = static_cast<int>(v);
    return i >= lo ? std::optional<int>(i) : std::nullopt;
  }
  if (j.is_number_integer()) {
    const int64_t v = j.get<int64_t>();
    if (v < lo || v > hi) return std::nullopt;
    return static_cast<int>(v);
  }
  if (j.is_number_float()) {
    const double d = j.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    const double whole = std::trunc(d);
    if (whole != d && fraction == Fraction::Refuse) return std::nullopt;
    if (whole < static_cast<double>(lo) || whole > static_cast<double>(hi)) return std::nullopt;
    return static_cast<int>(whole);
  }
  return std::nullopt;
}

}  // namespace zelvuna
