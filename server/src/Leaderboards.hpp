#pragma once
// The leaderboards: the cards board ("kart") and the coins board ("jeton"). Each keeps every
// player's best score; a player reads the top of a board and the rows around their own place.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "Accounts.hpp"
#include "storage/Storage.hpp"

namespace zelvuna::server {

class Leaderboards {
 public:
  static constexpr int64_t kMaxTop = 100;
  static constexpr int64_t kMaxAround = 50;
  static constexpr int64_t kDefaultTop = 10;
  static constexpr int64_t kDefaultAround = 5;

  Leaderboards(Storage& storage, Accounts::Clock clock);

  static bool KnownBoard(std::string_view board);
  Outcome Submit(std::string_view board, int64_t accountId, int64_t score);
  // {"top": rows, "around": rows, "player": row or null}; each row {"rank", "name", "score", "player"}.
  // `top` and `around` are clamped to their limits; `around` rows stand on each side of the player.
  Outcome Read(std::string_view board, int64_t accountId, int64_t top, int64_t around, nlohmann::json& out);

 private:
  Storage& storage_;
  Accounts::Clock clock_;
};

}  // namespace zelvuna::server
