#pragma once
// The operator's channels to one player: gift coins and change orders. A change order names the
// statistics it replaces; the player reads its code as "Degisim", one decimal digit per value set.

#include <cstdint>
#include <map>
#include <string>

#include "storage/Storage.hpp"

namespace zelvuna::server {

class OperatorOrders {
 public:
  // The largest gift, and the most coins pending for one player at once.
  static constexpr int32_t kMaxGiftCoins = 1'000'000'000;

  // Builds a change order from the `admin change` options ("--coins" -> "250"). `storedLanguage` is
  // the player's language, which a question number applies to unless the order sets the language too.
  // False, with the reason in `error`, for an unknown option, a bad value or an order without values.
  static bool ParseChange(const std::map<std::string, std::string>& options, int32_t storedLanguage, ChangeOrder& out,
                          std::string& error);
  static bool IsChangeOption(const std::string& option);
  // The "Degisim" code of a set of values: 1 language, 20 cards, 300 question, 4000 coins, 50000
  // sales, 600000 ad removal.
  static int32_t Code(const StatisticValues& values);
  // What a player reads: the stored statistics with the delivered gifts added and a pending change
  // order laid over them.
  static void Overlay(StatisticMap& statistics, int64_t deliveredGifts, const ChangeOrder* order);
};

}  // namespace zelvuna::server
