/*
 * Turns the operator's change options into statistic values with a numeric code, and lays them
 * over the statistics a player reads. One table drives the option names, the value ranges and the
 * digits of the code. ParseChange checks the options before it fills in an order, so the code
 * matches the values. Overlay applies gifts first and the order second, so a value named by the
 * order wins.
 */
#include "OperatorOrders.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string_view>

namespace zelvuna::server {

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

struct ChangeField {
  std::string_view option;
  std::string_view statistic;  // "Soru" is completed with the language number
  int32_t digit;
  int32_t low;
  int32_t high;
};

// Each digit has its own decimal place, so the sum never carries and shows which fields were set:
// cards with coins give 20 + 4000 = 4020. A new row needs an unused place.
constexpr std::array kFields = {
    ChangeField{"--language", "SeciliDil", 1, 0, 1}, ChangeField{"--cards", "Kart", 20, 0, kMax},
    ChangeField{"--question", "Soru", 300, 0, kMax}, ChangeField{"--coins", "Jeton", 4000, 0, kMax},
    ChangeField{"--sales", "Satis", 50000, 0, kMax}, ChangeField{"--ad-removal", "Reklamsiz", 600000, 0, 1},
};

const ChangeField* FindOption(std::string_view option) {
  const auto* found =
      std::find_if(kFields.begin(), kFields.end(), [&](const ChangeField& f) { return f.option == option; });
  return found != kFields.end() ? found : nullptr;
}

// from_chars stops at the first character it cannot use, so the ptr == end test is what refuses
// "12x". Empty text, a leading space and a plus sign fail too. `out` may already hold a value when
// the range check fails.
bool ParseValue(const std::string& text, int32_t low, int32_t high, int32_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end && out >= low && out <= high;
}

int32_t Saturated(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, 0, kMax)); }

}  // namespace

bool OperatorOrders::IsChangeOption(const std::string& option) { return FindOption(option) != nullptr; }

bool OperatorOrders::ParseChange(const std::map<std::string, std::string>& options, int32_t storedLanguage,
                                 ChangeOrder& out, std::string& error) {
  // Values left from an earlier use are dropped even when parsing fails; the code is written only
  // on success.
  out.values.clear();
  std::map<std::string_view, int32_t> parsed;
  for (const auto& [option, text] : options) {
    const ChangeField* field = FindOption(option);
    if (field == nullptr) {
      error = "change does not take " + option;
      return false;
    }
    int32_t value = 0;
    if (!ParseValue(text, field->low, field->high, value)) {
      error = option + " must be a number from " + std::to_string(field->low) + " to " + std::to_string(field->high);
      return false;
    }
    // The keys are views of the table's string literals, so they stay valid after the loop.
    parsed[field->statistic] = value;
  }
  if (parsed.empty()) {
    error = "change needs at least one of --language, --cards, --question, --coins, --sales, --ad-removal";
    return false;
  }
  const auto language = parsed.find("SeciliDil");
  // A question number belongs to one language. "--language 1" with "--question 12" sets SeciliDil
  // to 1 and Soru1 to 12, whatever the stored language is. Without "--language" the stored one
  // decides, forced into 0 to 1.
  const int32_t questionLanguage = language != parsed.end() ? language->second : std::clamp(storedLanguage, 0, 1);
  for (const auto& [statistic, value] : parsed) {
    const std::string name = statistic == "Soru" ? "Soru" + std::to_string(questionLanguage) : std::string(statistic);
    out.values[name] = value;
  }
  out.code = Code(out.values);
  return true;
}

int32_t OperatorOrders::Code(const StatisticValues& values) {
  int32_t code = 0;
  for (const ChangeField& field : kFields) {
    // The two question statistics share one digit, so having both still adds 300 once.
    const bool set = field.statistic == "Soru" ? values.count("Soru0") + values.count("Soru1") > 0
                                               : values.count(field.statistic) > 0;
    code += set ? field.digit : 0;
  }
  return code;
}

void OperatorOrders::Overlay(StatisticMap& statistics, int64_t deliveredGifts, const ChangeOrder* order) {
  if (deliveredGifts > 0) {
    StoredStatistic& gift = statistics["HediyeJeton"];
    // A negative stored value counts as 0. The sum is made in 64 bits and then capped, so
    // 2147483000 plus 1000 gives 2147483647 instead of overflowing.
    gift.value = Saturated(int64_t{std::max(gift.value, 0)} + deliveredGifts);
  }
  if (order == nullptr) {
    return;
  }
  for (const auto& [name, value] : order->values) {
    // Indexing creates a statistic the player does not have yet; for an existing one just its
    // value is replaced.
    statistics[name].value = value;
  }
  statistics["Degisim"].value = order->code;
}

}  // namespace zelvuna::server
