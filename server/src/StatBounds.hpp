#pragma once
// The bounds on the statistics a player writes, by name: which names exist, the range of each, how
// far the minutes played may rise, and which values belong to the operator.

#include <cstdint>
#include <string>

#include "storage/Storage.hpp"

namespace zelvuna::server {

class StatBounds {
 public:
  // Empty when the write may go ahead; otherwise why it is refused.
  static std::string Check(const StatisticValues& sent);
  // The values to store for an accepted write, given what is stored and the time of the write.
  static StatisticValues Apply(const StatisticValues& sent, const StatisticMap& current, int64_t now);
  static bool Known(const std::string& name);
  // A write that carries any statistic of the player's own, rather than only the operator's.
  static bool FullUpload(const StatisticValues& sent);
};

}  // namespace zelvuna::server
