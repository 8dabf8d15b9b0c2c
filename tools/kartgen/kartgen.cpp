// kartgen: turns the card data files into the C++ source of the built-in card catalogue.
//
//   kartgen CARDS LAYOUTS OUTPUT
//
// CARDS is content/cards/kartlar.txt (one block of fields per card), LAYOUTS is
// content/cards/perdeler.txt (one line of 45 values per layout). Both are checked against the
// catalogue's rules; every problem is printed as `file:line: message` and the tool exits with 1
// without touching OUTPUT, so a broken data file stops the build at the line to fix.

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/KartKural.hpp"

namespace {

using zelvuna::kAciklamaSay;
using zelvuna::kKartSay;
using zelvuna::kPerdeKareSay;
using zelvuna::kPerdeSay;
using zelvuna::PerdeDizisi;

constexpr size_t kMaxReported = 30;

class Problems {
 public:
  void Add(const std::string& file, int line, const std::string& message) {
    ++count_;
    if (count_ <= kMaxReported) std::cerr << file << ':' << line << ": " << message << '\n';
  }
  size_t Count() const { return count_; }

 private:
  size_t count_ = 0;
};

struct Line {
  int number;
  std::string text;
};

std::optional<std::vector<Line>> ReadLines(const std::string& path, Problems& problems) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problems.Add(path, 0, "cannot open the file");
    return std::nullopt;
  }
  std::vector<Line> lines;
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (number == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    lines.push_back({number, text});
  }
  return lines;
}

// ---- cards ----

struct Card {
  int line = 0;                                               // where its block starts
  std::map<std::string, std::pair<std::string, int>> fields;  // key -> (value, line)
};

constexpr std::array<std::string_view, 5> kCardKeys = {"kart", "konu", "emoji", "tr", "en"};

bool IsKnownKey(std::string_view key) {
  for (auto k : kCardKeys) {
    if (k == key) return true;
  }
  return false;
}

bool IsTopic(std::string_view topic) {
  for (auto t : zelvuna::kKonular) {
    if (t == topic) return true;
  }
  return false;
}

// Upper-case hex code points of 4 to 6 digits, joined by '-'.
bool IsEmojiCode(std::string_view code) {
  size_t digits = 0;
  for (char c : code) {
    if (c == '-') {
      if (digits < 4) return false;
      digits = 0;
    } else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) {
      if (++digits > 6) return false;
    } else {
      return false;
    }
  }
  return digits >= 4;
}

// For echoing a piece of a broken line: printable ASCII stays, anything else becomes '?'.
std::string Shown(std::string_view s) {
  std::string out;
  for (char c : s.substr(0, 40)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
  return s.size() > 40 ? out + "..." : out;
}

std::optional<int> ParseInt(std::string_view s) {
  if (s.empty() || s.size() > 6) return std::nullopt;
  int value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::vector<Card> SplitCards(const std::vector<Line>& lines, const std::string& path, Problems& problems) {
  std::vector<Card> cards;
  bool inBlock = false;
  for (const Line& line : lines) {
    if (line.text.empty()) {
      inBlock = false;
      continue;
    }
    if (line.text[0] == '#') continue;
    const size_t space = line.text.find(' ');
    const std::string key = line.text.substr(0, space);
    const std::string value = space == std::string::npos ? std::string() : line.text.substr(space + 1);
    if (!IsKnownKey(key)) {
      problems.Add(path, line.number, "unknown field '" + Shown(key) + "'");
      continue;
    }
    if (key == "kart") {
      if (inBlock) problems.Add(path, line.number, "a new card starts without a blank line before it");
      cards.push_back({line.number, {}});
      inBlock = true;
    } else if (!inBlock) {
      problems.Add(path, line.number, "field '" + key + "' outside a card block (blocks start with 'kart N')");
      continue;
    }
    auto [it, fresh] = cards.back().fields.emplace(key, std::make_pair(value, line.number));
    if (!fresh) problems.Add(path, line.number, "field '" + key + "' given twice in one card");
  }
  return cards;
}

void CheckCard(const Card& card, int expected, const std::string& path, Problems& problems) {
  for (auto key : kCardKeys) {
    if (!card.fields.count(std::string(key))) {
      problems.Add(path, card.line, "card " + std::to_string(expected) + " has no '" + std::string(key) + "' field");
    }
  }
  const auto field = [&](const char* key) -> const std::pair<std::string, int>* {
    auto it = card.fields.find(key);
    return it == card.fields.end() ? nullptr : &it->second;
  };
  if (auto* no = field("kart")) {
    const auto n = ParseInt(no->first);
    if (!n || *n != expected) {
      problems.Add(path, no->second, "card number '" + Shown(no->first) + "', expected " + std::to_string(expected));
    }
  }
  if (auto* topic = field("konu"); topic && !IsTopic(topic->first)) {
    problems.Add(path, topic->second, "unknown topic '" + Shown(topic->first) + "'");
  }
  if (auto* emoji = field("emoji"); emoji && !IsEmojiCode(emoji->first)) {
    problems.Add(path, emoji->second,
                 "emoji must be upper-case hex code points joined by '-', not '" + Shown(emoji->first) + "'");
  }
  const bool marker = expected == kKartSay - 1;
  for (const char* lang : {"tr", "en"}) {
    auto* text = field(lang);
    if (!text) continue;
    const std::string problem = zelvuna::AciklamaHatasi(text->first);
    if (!problem.empty()) problems.Add(path, text->second, problem);
    const std::string_view markerText = std::string_view(lang) == "tr" ? zelvuna::kIsaretTr : zelvuna::kIsaretEn;
    if (marker && text->first != markerText) {
      problems.Add(path, text->second, "the last card must hold the marker '" + std::string(markerText) + "'");
    } else if (!marker && (text->first == zelvuna::kIsaretTr || text->first == zelvuna::kIsaretEn)) {
      problems.Add(path, text->second, "marker text on a card other than the last");
    }
  }
}

std::vector<Card> ReadCards(const std::string& path, Problems& problems) {
  auto lines = ReadLines(path, problems);
  if (!lines) return {};
  std::vector<Card> cards = SplitCards(*lines, path, problems);
  for (size_t i = 0; i < cards.size() && static_cast<int>(i) < kKartSay; ++i) {
    CheckCard(cards[i], static_cast<int>(i), path, problems);
  }
  if (cards.size() != static_cast<size_t>(kKartSay)) {
    const int at = cards.size() > static_cast<size_t>(kKartSay) ? cards[kKartSay].line
                                                                : (lines->empty() ? 0 : lines->back().number);
    problems.Add(path, at,
                 std::to_string(cards.size()) + " cards, " + std::to_string(kKartSay) + " expected (0 to " +
                     std::to_string(kKartSay - 1) + ")");
  }
  return cards;
}

// ---- layouts ----

struct Layout {
  int line;
  PerdeDizisi values;
};

std::vector<Layout> ReadLayouts(const std::string& path, Problems& problems) {
  auto lines = ReadLines(path, problems);
  if (!lines) return {};
  std::vector<Layout> layouts;
  for (const Line& line : *lines) {
    const std::string data = line.text.substr(0, line.text.find('#'));
    std::istringstream in(data);
    std::vector<std::string> tokens;
    for (std::string token; in >> token;) tokens.push_back(token);
    if (tokens.empty()) continue;
    Layout layout{line.number, {}};
    bool ok = tokens.size() == static_cast<size_t>(kPerdeKareSay);
    if (!ok) {
      problems.Add(path, line.number,
                   std::to_string(tokens.size()) + " values, " + std::to_string(kPerdeKareSay) + " expected");
    }
    for (size_t i = 0; ok && i < tokens.size(); ++i) {
      const auto v = ParseInt(tokens[i]);
      if (!v || *v < 1 || *v > 4) {
        problems.Add(path, line.number,
                     "value " + std::to_string(i + 1) + " is '" + Shown(tokens[i]) + "', expected 1, 2, 3 or 4");
        ok = false;
      } else {
        layout.values[i] = *v;
      }
    }
    if (ok) layouts.push_back(layout);
  }
  if (problems.Count() > 0) return layouts;  // rules on a partial list would only repeat the problem
  std::vector<PerdeDizisi> values;
  for (const Layout& l : layouts) values.push_back(l.values);
  for (const auto& problem : zelvuna::PerdeKuralHatalari(values)) {
    const int at = problem.no < static_cast<int>(layouts.size()) ? layouts[static_cast<size_t>(problem.no)].line
                                                                 : (lines->empty() ? 0 : lines->back().number);
    problems.Add(path, at, "layout " + std::to_string(problem.no) + ": " + problem.mesaj);
  }
  return layouts;
}

// ---- output ----

// A C++ string literal holding `text` exactly. UTF-8 passes through (the files were checked);
// quotes, backslashes and '?' (no trigraph surprises) are escaped.
std::string Literal(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '?') {
      out += "\\?";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Generate(const std::vector<Card>& cards, const std::vector<Layout>& layouts) {
  std::ostringstream out;
  out << "// Generated by tools/kartgen from content/cards/kartlar.txt and perdeler.txt. Do not edit.\n"
      << "#include \"data/KartVeri.hpp\"\n\nnamespace zelvuna {\n\n"
      << "const char* const kKartAciklama[" << kAciklamaSay << "] = {\n";
  for (const Card& card : cards) {
    out << "    " << Literal(card.fields.at("tr").first) << ",\n    " << Literal(card.fields.at("en").first) << ",\n";
  }
  out << "};\n\nconst char* const kKartKonu[" << kKartSay << "] = {\n";
  for (const Card& card : cards) out << "    " << Literal(card.fields.at("konu").first) << ",\n";
  out << "};\n\nconst int8_t kKartPerde[" << kPerdeSay << "][" << kPerdeKareSay << "] = {\n";
  for (const Layout& layout : layouts) {
    out << "    {";
    for (size_t i = 0; i < layout.values.size(); ++i) out << (i ? "," : "") << layout.values[i];
    out << "},\n";
  }
  out << "};\n\n}  // namespace zelvuna\n";
  return out.str();
}

// Writes beside the target and renames, so an interrupted build never leaves half a file.
bool WriteFile(const std::string& path, const std::string& content) {
  std::error_code ec;
  const std::filesystem::path target(path);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  const std::filesystem::path temp = target.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out.flush()) {
      std::cerr << path << ":0: cannot write the output\n";
      return false;
    }
  }
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::cerr << path << ":0: cannot write the output: " << ec.message() << '\n';
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: kartgen CARDS LAYOUTS OUTPUT\n";
    return 2;
  }
  Problems problems;
  const std::vector<Card> cards = ReadCards(argv[1], problems);
  Problems layoutProblems;
  const std::vector<Layout> layouts = ReadLayouts(argv[2], layoutProblems);
  const size_t total = problems.Count() + layoutProblems.Count();
  if (total > 0) {
    if (total > kMaxReported) std::cerr << "kartgen: " << total << " problems in all\n";
    return 1;
  }
  return WriteFile(argv[3], Generate(cards, layouts)) ? 0 : 1;
}
