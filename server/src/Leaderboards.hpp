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
  // What the game can reach: every card of the catalogue; coins within 32 bits, rising from the
  // last accepted score (or from 0 when the player's account was made) by at most this many a
  // minute, which covers play, the largest coin pack and the usual gifts.
  static constexpr int64_t kMaxCoinsPerMinute = 20000;
  // Display names are shown when they hold at most this many letters (see Unicode::PlainName).
  static constexpr size_t kMaxNameLetters = 24;

  Leaderboards(Storage& storage, Accounts::Clock clock);

  static bool KnownBoard(std::string_view board);
  // Refuses (400) a score beyond what the game can reach.
  Outcome Submit(std::string_view board, int64_t accountId, int64_t score);
  // {"top": rows, "around": rows, "player": row or null}; each row {"rank", "name", "score", "player"}.
  // `top` and `around` are clamped to their limits; `around` rows stand on each side of the player.
  Outcome Read(std::string_view board, int64_t accountId, int64_t top, int64_t around, nlohmann::json& out);

 private:
  Outcome CheckReach(std::string_view board, int64_t accountId, int64_t score, int64_t now);

  Storage& storage_;
  Accounts::Clock clock_;
};

}  // namespace zelvuna::server
