#include "StatBounds.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "data/KartKural.hpp"

namespace zelvuna::server {

namespace {

enum class Kind {
  Range,     // clamped to [low, high]
  Minutes,   // never negative, and rises at most by the minutes since its last accepted write
  Operator,  // set by the operator; a player writes only 0, to acknowledge what it fetched
};

struct Bound {
  std::string_view name;
  Kind kind;
  int32_t low = 0;
  int32_t high = std::numeric_limits<int32_t>::max();
};

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
// The first minutes a device brings: at most a year of play without a pause.
constexpr int32_t kMaxFirstMinutes = 365 * 24 * 60;
// The curtain is written as hit units broken × 100, at most a whole curtain of the strongest bricks.
constexpr auto kMaxCurtain = static_cast<int32_t>(kPerdeEnBuyukToplam * 100);

constexpr std::array kBounds = {
    Bound{"Kart", Kind::Range, 0, kMax},
    Bound{"Jeton", Kind::Range, 0, kMax},
    Bound{"Soru0", Kind::Range, 0, kMax},
    Bound{"Soru1", Kind::Range, 0, kMax},
    Bound{"Sandik0", Kind::Range, 0, 100},
    Bound{"Sandik1", Kind::Range, 0, 100},
    Bound{"FotoPerde", Kind::Range, 0, kMaxCurtain},
    Bound{"Satis", Kind::Range, 0, kMax},
    Bound{"Reklamsiz", Kind::Range, 0, 1},
    Bound{"Dakika", Kind::Minutes, 0, kMax},
    Bound{"SeciliDil", Kind::Range, 0, 1},
    Bound{"Android", Kind::Range, 0, kMax},
    Bound{"HediyeJeton", Kind::Operator},
    Bound{"Degisim", Kind::Operator},
};

const Bound* Find(std::string_view name) {
  const auto* found = std::find_if(kBounds.begin(), kBounds.end(), [&](const Bound& b) { return b.name == name; });
  return found != kBounds.end() ? found : nullptr;
}

// A write that carries any statistic of the player's own is a full upload.
bool IsFullUpload(const StatisticValues& sent) {
  return std::any_of(sent.begin(), sent.end(), [](const auto& entry) {
    const Bound* bound = Find(entry.first);
    return bound != nullptr && bound->kind != Kind::Operator;
  });
}

int32_t BoundMinutes(int32_t sent, const StatisticMap& current, int64_t now) {
  const int32_t wanted = std::max(sent, 0);
  const auto stored = current.find("Dakika");
  if (stored == current.end()) {
    return std::min(wanted, kMaxFirstMinutes);
  }
  const int64_t elapsedMinutes = (std::max<int64_t>(now - stored->second.updatedAt, 0) + 59) / 60;
  const int64_t ceiling = std::min<int64_t>(int64_t{stored->second.value} + elapsedMinutes, kMax);
  return static_cast<int32_t>(std::min<int64_t>(wanted, ceiling));
}

}  // namespace

bool StatBounds::Known(const std::string& name) { return Find(name) != nullptr; }

bool StatBounds::FullUpload(const StatisticValues& sent) { return IsFullUpload(sent); }

std::string StatBounds::Check(const StatisticValues& sent) {
  if (sent.empty()) {
    return "Invalid input: no statistics";
  }
  for (const auto& [name, value] : sent) {
    if (Find(name) == nullptr) {
      return "Invalid input: unknown statistic " + name;
    }
  }
  if (IsFullUpload(sent)) {
    return {};
  }
  for (const auto& [name, value] : sent) {
    if (value != 0) {
      return "Invalid input: " + name + " is set by the operator and can only be acknowledged with 0";
    }
  }
  return {};
}

StatisticValues StatBounds::Apply(const StatisticValues& sent, const StatisticMap& current, int64_t now) {
  const bool fullUpload = IsFullUpload(sent);
  StatisticValues out;
  for (const auto& [name, value] : sent) {
    const Bound* bound = Find(name);
    if (bound == nullptr) {
      continue;
    }
    switch (bound->kind) {
      case Kind::Range: {
        // A value already stored is not written again: only the minutes' time of writing counts.
        const int32_t bounded = std::clamp(value, bound->low, bound->high);
        const auto stored = current.find(name);
        if (stored == current.end() || stored->second.value != bounded) out[name] = bounded;
        break;
      }
      case Kind::Minutes:
        out[name] = BoundMinutes(value, current, now);
        break;
      case Kind::Operator:
        // In a full upload the operator's values are left as they are.
        if (!fullUpload && value == 0) {
          out[name] = 0;
        }
        break;
    }
  }
  return out;
}

}  // namespace zelvuna::server
