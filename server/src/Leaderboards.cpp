/*
 * Checks a submitted score against what play could have reached before storing it, and builds the
 * JSON view of a board for one account. Submission passes through the board name, the sign and the
 * reach check, and storage is written only when all three agree. Reading gathers the top rows, the
 * account's own rank and the rows around it, then turns them into JSON together. Nothing is cached
 * between calls: the state lives in storage, and the clock supplies the time.
 */
#include "Leaderboards.hpp"

#include <algorithm>
#include <limits>

#include "Unicode.hpp"
#include "data/KartKural.hpp"

namespace zelvuna::server {

namespace {

constexpr const char* kUnnamed = "Player";
constexpr const char* kCards = "kart";
constexpr const char* kCoins = "jeton";

// A name stored before names were held to the rule (or on a damaged database) shows as "Player".
std::string ShownName(const std::string& name) {
  return Unicode::PlainName(name, Leaderboards::kMaxNameLetters) ? name : std::string(kUnnamed);
}

nlohmann::json RowJson(const ScoreRow& row, int64_t accountId) {
  return {{"rank", row.rank},
          {"name", ShownName(row.displayName)},
          {"score", row.score},
          {"player", row.accountId == accountId}};
}

nlohmann::json RowsJson(const std::vector<ScoreRow>& rows, int64_t accountId) {
  nlohmann::json list = nlohmann::json::array();
  for (const ScoreRow& row : rows) {
    list.push_back(RowJson(row, accountId));
  }
  // Starting from an explicit array makes an empty board come out as [] and not as null.
  return list;
}

Outcome StorageFailure() { return Outcome{500, "Server error"}; }

}  // namespace

Leaderboards::Leaderboards(Storage& storage, Accounts::Clock clock) : storage_(storage), clock_(std::move(clock)) {}

bool Leaderboards::KnownBoard(std::string_view board) { return board == kCards || board == kCoins; }

// Expects a known board and a score of at least 0, both settled by Submit: any board other than
// the cards one is judged by the coin rules here.
Outcome Leaderboards::CheckReach(std::string_view board, int64_t accountId, int64_t score, int64_t now) {
  if (board == kCards) {
    return score <= kKartSay ? Outcome{} : Outcome{400, "Invalid input: more cards than the game has"};
  }
  if (score > std::numeric_limits<int32_t>::max()) {
    return Outcome{400, "Invalid input: more coins than the game can count"};
  }
  int64_t base = 0;
  int64_t since = 0;
  const StoreStatus found = storage_.BestScore(board, accountId, base, since);
  // With no score on this board yet, the allowance grows from 0 since the account was made.
  if (found == StoreStatus::NotFound) {
    Account account;
    if (storage_.FindAccountById(accountId, account) != StoreStatus::Ok) return StorageFailure();
    base = 0;
    since = account.createdAt;
  } else if (found != StoreStatus::Ok) {
    return StorageFailure();
  }
  // Part minutes round up and the least is one, so 61 seconds count as (61 + 59) / 60 = 2 minutes
  // and allow 40000 coins above the base. A clock behind the stored time counts as no time passed,
  // not as a negative allowance.
  const int64_t minutes = std::max<int64_t>((std::max<int64_t>(now - since, 0) + 59) / 60, 1);
  // Capping the minutes at 2^32 keeps the product with the coin rate far inside 64 bits, however
  // old the stored time is.
  const int64_t ceiling =
      std::max<int64_t>(base, 0) + std::min<int64_t>(minutes, int64_t{1} << 32) * kMaxCoinsPerMinute;
  return score <= ceiling ? Outcome{} : Outcome{400, "Invalid input: more coins than the game pays in the time"};
}

Outcome Leaderboards::Submit(std::string_view board, int64_t accountId, int64_t score) {
  if (!KnownBoard(board)) {
    return Outcome{404, "Invalid input: unknown leaderboard"};
  }
  if (score < 0) {
    return Outcome{400, "Invalid input: a score is never negative"};
  }
  // One reading of the clock serves both the check and the stored row, so the next allowance
  // starts at the very time this one was measured to.
  const int64_t now = clock_();
  if (Outcome reach = CheckReach(board, accountId, score, now); !reach.Ok()) {
    return reach;
  }
  return storage_.SubmitScore(board, accountId, score, now) == StoreStatus::Ok ? Outcome{} : StorageFailure();
}

Outcome Leaderboards::Read(std::string_view board, int64_t accountId, int64_t top, int64_t around,
                           nlohmann::json& out) {
  if (!KnownBoard(board)) {
    return Outcome{404, "Invalid input: unknown leaderboard"};
  }
  top = std::clamp<int64_t>(top, 0, kMaxTop);
  around = std::clamp<int64_t>(around, 0, kMaxAround);
  std::vector<ScoreRow> topRows;
  std::vector<ScoreRow> aroundRows;
  ScoreRow player;
  const StoreStatus ranked = storage_.ScoreRank(board, accountId, player);
  // NotFound is an ordinary answer for an account without a score: it still gets the top rows,
  // with an empty "around" and a null "player".
  if (storage_.ReadScores(board, 0, top, topRows) != StoreStatus::Ok ||
      (ranked != StoreStatus::Ok && ranked != StoreStatus::NotFound)) {
    return StorageFailure();
  }
  if (ranked == StoreStatus::Ok) {
    // At most `around` rows on each side: fewer above when the player is near the top.
    const int64_t first = std::max<int64_t>(player.rank - 1 - around, 0);
    // With `around` 5, rank 20 reads 11 rows from offset 14 (ranks 15 to 25), and rank 3 reads 8
    // from offset 0 (ranks 1 to 8).
    if (storage_.ReadScores(board, first, player.rank - first + around, aroundRows) != StoreStatus::Ok) {
      return StorageFailure();
    }
  }
  out = {{"top", RowsJson(topRows, accountId)},
         {"around", RowsJson(aroundRows, accountId)},
         {"player", ranked == StoreStatus::Ok ? RowJson(player, accountId) : nlohmann::json(nullptr)}};
  return {};
}

}  // namespace zelvuna::server
