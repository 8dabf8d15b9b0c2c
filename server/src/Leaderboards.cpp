/*
 * Accepts scores for two named boards and reads back the top of a board together with the rows
 * around one player. Submit and Read both check the board name before touching storage. Storage
 * does the ranking; this code chooses which row ranges to ask for and shapes them as JSON. Read
 * writes its output only after the storage calls it depends on have succeeded.
 */
#include "Leaderboards.hpp"

#include <algorithm>

namespace zelvuna::server {

namespace {

constexpr const char* kUnnamed = "Player";

// The account id is compared but not sent: the row carries just a true or false for whether it
// belongs to the reader.
nlohmann::json RowJson(const ScoreRow& row, int64_t accountId) {
  return {{"rank", row.rank},
          {"name", row.displayName.empty() ? std::string(kUnnamed) : row.displayName},
          {"score", row.score},
          {"player", row.accountId == accountId}};
}

nlohmann::json RowsJson(const std::vector<ScoreRow>& rows, int64_t accountId) {
  // Starting from array() makes an empty list come out as [], where a default json value would
  // come out as null.
  nlohmann::json list = nlohmann::json::array();
  for (const ScoreRow& row : rows) {
    list.push_back(RowJson(row, accountId));
  }
  return list;
}

Outcome StorageFailure() { return Outcome{500, "Server error"}; }

}  // namespace

Leaderboards::Leaderboards(Storage& storage, Accounts::Clock clock) : storage_(storage), clock_(std::move(clock)) {}

bool Leaderboards::KnownBoard(std::string_view board) { return board == "kart" || board == "jeton"; }

Outcome Leaderboards::Submit(std::string_view board, int64_t accountId, int64_t score) {
  if (!KnownBoard(board)) {
    return Outcome{404, "Invalid input: unknown leaderboard"};
  }
  if (score < 0) {
    return Outcome{400, "Invalid input: a score is never negative"};
  }
  return storage_.SubmitScore(board, accountId, score, clock_()) == StoreStatus::Ok ? Outcome{} : StorageFailure();
}

Outcome Leaderboards::Read(std::string_view board, int64_t accountId, int64_t top, int64_t around,
                           nlohmann::json& out) {
  if (!KnownBoard(board)) {
    return Outcome{404, "Invalid input: unknown leaderboard"};
  }
  // Out-of-range requests are adjusted, not refused: -5 becomes 0 and 1000 becomes kMaxTop.
  top = std::clamp<int64_t>(top, 0, kMaxTop);
  around = std::clamp<int64_t>(around, 0, kMaxAround);
  std::vector<ScoreRow> topRows;
  std::vector<ScoreRow> aroundRows;
  ScoreRow player;
  // NotFound is a normal answer for a player without a score on this board. "around" then stays
  // empty and "player" is null, while the top rows are still returned.
  const StoreStatus ranked = storage_.ScoreRank(board, accountId, player);
  if (storage_.ReadScores(board, 0, top, topRows) != StoreStatus::Ok ||
      (ranked != StoreStatus::Ok && ranked != StoreStatus::NotFound)) {
    return StorageFailure();
  }
  if (ranked == StoreStatus::Ok) {
    // At most `around` rows on each side: fewer above when the player is near the top.
    const int64_t first = std::max<int64_t>(player.rank - 1 - around, 0);
    // Ranks start at 1 and row offsets at 0. For rank 20 and around 5, first is 14 and the count
    // is 20 - 14 + 5 = 11: five rows, the player, five rows. For rank 3, first is 0 and the count
    // is 8, with two rows above the player.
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
