/*
 * Checks a JSON text in one pass and afterwards decodes single values on demand. LayoutText::Read
 * runs a Scanner that appends an Item for each value and key; a LayoutValue is then just an index
 * into that list plus a copy number. Moving between values relies on each Item's end index, which
 * skips everything nested inside it. The decoding helpers leave out bounds and syntax checks
 * because the scanner has already made them, so they must only be given text taken from scanned
 * items. A failed Read empties the list, and Root then returns a value that has no type.
 */
#include "platform/engine/LayoutText.hpp"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/engine/Utf8.hpp"

namespace zelvuna {

namespace {

// Layouts are some kilobytes; anything far larger is not ours, and every index fits 32 bits.
constexpr size_t kMaxText = size_t{64} << 20;

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The four hex digits at p, or -1.
int Hex4(const char* p, const char* e) {
  if (e - p < 4) return -1;
  int v = 0;
  for (int k = 0; k < 4; ++k) {
    const int d = HexValue(p[k]);
    if (d < 0) return -1;
    // Each digit shifts the earlier ones up by four bits: "00e9" goes 0, 0, 14, 233.
    v = v * 16 + d;
  }
  return v;
}

// A string's text between its quotes, its escapes checked when read and undone here.
std::string Unescape(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  const char* e = raw.data() + raw.size();
  for (const char* p = raw.data(); p < e; ++p) {
    if (*p != '\\') {
      out += *p;
      continue;
    }
    // Reading on without a bounds check is sound because Scanner::Escape refuses a string that
    // ends in a lone backslash.
    const char c = *++p;
    switch (c) {
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        // p stands on the u here, and adding 4 leaves it on the last hex digit, so that the loop's
        // own ++p moves to the next character.
        auto cp = static_cast<uint32_t>(Hex4(p + 1, e));
        p += 4;
        if (cp >= 0xD800 && cp <= 0xDBFF) {  // the low half follows, checked when read
          // The low half's digits start at p + 3, past its backslash and u. For D83D DE00 this is
          // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint32_t>(Hex4(p + 3, e)) - 0xDC00);
          p += 6;
        }
        AppendUtf8(out, cp);
        break;
      }
      default:
        out += c;
        break;  // " \ /
    }
  }
  return out;
}

// The number's literal has no fraction and no exponent.
bool IsWhole(std::string_view raw) { return raw.find_first_of(".eE") == std::string_view::npos; }

// As the C library reads it, whatever the decimal point of the process's locale.
double ReadDouble(std::string_view raw) {
  // The copy gives strtod the terminating zero that a view into the text lacks. Under a locale
  // with a decimal comma "1.5" must become "1,5", or strtod would stop at the point and return 1.
  std::string digits(raw);
  const char point = *std::localeconv()->decimal_point;
  for (char& c : digits)
    if (c == '.') c = point;
  return std::strtod(digits.c_str(), nullptr);
}

// A whole literal as a 64-bit integer; nothing when it is beyond that range.
template <class T>
std::optional<T> ReadWhole(std::string_view raw) {
  T v{};
  const auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), v);
  // An unsigned T refuses a minus sign, so a literal below the int64_t range fails for both
  // integer types and the callers go on to ReadDouble.
  if (ec != std::errc() || end != raw.data() + raw.size()) return std::nullopt;
  return v;
}

// Reads one JSON text front to back into `items`; every step refuses what the grammar does not allow.
class Scanner {
 public:
  Scanner(std::string_view text, std::vector<LayoutText::Item>& items)
      : b_(text.data()), p_(b_), e_(b_ + text.size()), items_(items) {}

  bool Run(std::string& error);

 private:
  using Item = LayoutText::Item;
  using Kind = decltype(Item::kind);

  // Returns false so that a check can end with return Fail(...). The offset is where p_ stands at
  // that moment, so call it before moving on.
  bool Fail(const char* what) {
    error_ = "parse error at byte " + std::to_string(p_ - b_) + ": " + what;
    return false;
  }
  void Spaces() {
    while (p_ < e_ && IsSpace(*p_)) ++p_;
  }
  bool Value(bool& opened);
  bool String();
  bool Key();
  bool Number();
  bool Word(std::string_view word, Kind kind);
  bool Escape();
  void Push(Kind kind, std::string_view raw, bool escaped = false) {
    // The end set here covers the item alone, which is right for plain values and empty
    // containers; Run overwrites it when a filled container closes.
    items_.push_back(Item{kind, escaped, static_cast<uint32_t>(items_.size() + 1), raw});
  }

  // Members are initialised in the order of declaration, and p_ and e_ are computed from b_, so b_
  // has to stay first.
  const char* b_;
  const char* p_;
  const char* e_;
  std::vector<Item>& items_;
  // Indices rather than pointers, because items_ may move its storage as it grows.
  std::vector<uint32_t> open_;  // the containers around the current value
  std::string error_;
};

// Nesting is kept in open_ instead of in recursive calls, so deep nesting does not use up the call
// stack. For {"a":[1,2]} the items are object, key, array, 1, 2, and both containers get end 5.
bool Scanner::Run(std::string& error) {
  if (e_ - p_ >= 3 && static_cast<unsigned char>(p_[0]) == 0xEF && static_cast<unsigned char>(p_[1]) == 0xBB &&
      static_cast<unsigned char>(p_[2]) == 0xBF)
    p_ += 3;  // a byte-order mark
  bool done = false;
  while (!done) {
    bool opened = false;
    if (!Value(opened)) break;
    if (opened) continue;  // a container's first value comes next
    // After a whole value: close what ends here, or go on to the next one.
    for (;;) {
      Spaces();
      if (open_.empty()) {
        if (p_ != e_) Fail("text after the value");
        done = true;
        break;
      }
      // This reference is valid only until the next Push; Key() below pushes an item, so container
      // must not be used after it.
      Item& container = items_[open_.back()];
      const bool object = container.kind == Kind::Object;
      if (p_ < e_ && *p_ == ',') {
        ++p_;
        // After a comma another member or value is required: {"a":1,} fails here, while [1,] fails
        // in the next Value call, which finds a bracket where a value should start.
        if (object && !Key()) return error = error_, false;
        break;
      }
      if (p_ < e_ && *p_ == (object ? '}' : ']')) {
        ++p_;
        container.end = static_cast<uint32_t>(items_.size());
        // Until now raw was an empty view at the opening bracket; it is stretched to take in the
        // closing one, which ToJson needs to parse it.
        container.raw = std::string_view(container.raw.data(), static_cast<size_t>(p_ - container.raw.data()));
        open_.pop_back();
        continue;
      }
      Fail(object ? "expected , or }" : "expected , or ]");
      done = true;
      break;
    }
  }
  // An empty message stands for success, and the assignment also clears whatever the caller's
  // string held before.
  error = error_;
  return error.empty();
}

// One value; a container is left open (`opened`) unless it is empty.
bool Scanner::Value(bool& opened) {
  Spaces();
  if (p_ == e_) return Fail("unexpected end of text");
  switch (*p_) {
    case '{':
    case '[': {
      const bool object = *p_ == '{';
      Push(object ? Kind::Object : Kind::Array, std::string_view(p_, 0));
      ++p_;
      Spaces();
      // An empty container is finished at once: it does not enter open_, and opened stays false so
      // that Run treats it like any other whole value.
      if (p_ < e_ && *p_ == (object ? '}' : ']')) {
        ++p_;
        items_.back().raw =
            std::string_view(items_.back().raw.data(), static_cast<size_t>(p_ - items_.back().raw.data()));
        return true;
      }
      open_.push_back(static_cast<uint32_t>(items_.size() - 1));
      opened = true;
      // An object's first name is read here, so Run finds itself in front of a value for objects
      // and arrays alike.
      return !object || Key();
    }
    case '"':
      return String();
    case 't':
      return Word("true", Kind::True);
    case 'f':
      return Word("false", Kind::False);
    case 'n':
      return Word("null", Kind::Null);
    default:
      // Any other character ends up here too, and Number refuses it unless it is a minus sign or a
      // digit.
      return Number();
  }
}

bool Scanner::Key() {
  Spaces();
  if (p_ == e_ || *p_ != '"') return Fail("expected a member's name");
  // The name is stored as an ordinary string item, so an object's direct items alternate between
  // name and value. Size and Find depend on that.
  if (!String()) return false;
  Spaces();
  if (p_ == e_ || *p_ != ':') return Fail("expected :");
  ++p_;
  return true;
}

// Only the word itself is compared; in "truex" the leftover x is refused by Run, which expects a
// comma, a bracket or the end.
bool Scanner::Word(std::string_view word, Kind kind) {
  if (static_cast<size_t>(e_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
    return Fail("unexpected character");
  Push(kind, std::string_view(p_, word.size()));
  p_ += word.size();
  return true;
}

bool Scanner::Number() {
  const char* start = p_;
  if (p_ < e_ && *p_ == '-') ++p_;
  if (p_ < e_ && *p_ == '0') {
    // A leading zero stands alone: in "012" the number ends after the 0 and Run refuses the 1.
    ++p_;
  } else if (p_ < e_ && IsDigit(*p_)) {
    while (p_ < e_ && IsDigit(*p_)) ++p_;
  } else {
    return Fail("unexpected character");
  }
  auto digits = [&] {
    const char* from = p_;
    while (p_ < e_ && IsDigit(*p_)) ++p_;
    return p_ > from;
  };
  if (p_ < e_ && *p_ == '.' && (++p_, !digits())) return Fail("expected digits after the point");
  if (p_ < e_ && (*p_ == 'e' || *p_ == 'E')) {
    ++p_;
    if (p_ < e_ && (*p_ == '+' || *p_ == '-')) ++p_;
    if (!digits()) return Fail("expected the exponent's digits");
  }
  const std::string_view raw(start, static_cast<size_t>(p_ - start));
  // Only an exponent or some hundreds of digits reach beyond a double, which JSON readers refuse.
  if ((raw.size() > 300 || raw.find_first_of("eE") != std::string_view::npos) && !std::isfinite(ReadDouble(raw)))
    return Fail("number beyond range");
  Push(Kind::Number, raw);
  return true;
}

// Called with p_ just past the backslash. Surrogates must come as a high half followed directly by
// a low one, which lets Unescape combine them without looking again.
bool Scanner::Escape() {
  if (p_ == e_) return Fail("unexpected end of text");
  const char c = *p_++;
  if (c == '"' || c == '\\' || c == '/' || c == 'b' || c == 'f' || c == 'n' || c == 'r' || c == 't') return true;
  if (c != 'u') return Fail("bad escape");
  const int cp = Hex4(p_, e_);
  if (cp < 0) return Fail("bad \\u escape");
  p_ += 4;
  if (cp >= 0xDC00 && cp <= 0xDFFF) return Fail("a surrogate's second half alone");
  if (cp < 0xD800 || cp > 0xDBFF) return true;
  if (e_ - p_ < 6 || p_[0] != '\\' || p_[1] != 'u') return Fail("a surrogate's first half alone");
  const int low = Hex4(p_ + 2, e_);
  // Hex4's -1 for bad digits is below 0xDC00 as well, so this also refuses a malformed second
  // half.
  if (low < 0xDC00 || low > 0xDFFF) return Fail("a surrogate's first half alone");
  p_ += 6;
  return true;
}

bool Scanner::String() {
  const char* start = ++p_;  // past the quote
  bool escaped = false;
  while (p_ < e_) {
    const auto c = static_cast<unsigned char>(*p_);
    // Only an unescaped quote gets here, since Escape consumes the one in \" together with its
    // backslash.
    if (c == '"') {
      Push(Kind::String, std::string_view(start, static_cast<size_t>(p_ - start)), escaped);
      ++p_;
      return true;
    }
    if (c < 0x20) return Fail("a control character in a string");
    if (c == '\\') {
      escaped = true;
      ++p_;
      if (!Escape()) return false;
    } else if (c < 0x80) {
      ++p_;
    } else {
      const size_t n =
          Utf8SequenceLength(reinterpret_cast<const unsigned char*>(p_), reinterpret_cast<const unsigned char*>(e_));
      if (n == 0) return Fail("invalid UTF-8");
      p_ += n;
    }
  }
  return Fail("unterminated string");
}

}  // namespace

std::string SubstituteCopyNumber(std::string text, int i) {
  const std::string n = std::to_string(i);
  // The search resumes behind the inserted number. With i = 12, "slot{i}" becomes "slot12".
  for (size_t p = text.find("{i}"); p != std::string::npos; p = text.find("{i}", p + n.size())) text.replace(p, 3, n);
  return text;
}

bool LayoutText::Read(std::string_view text, std::string& error) {
  // Values taken from an earlier Read refer to these items by index and must not be used after
  // this.
  items_.clear();
  if (text.size() > kMaxText) {
    error = "layout too large";
    return false;
  }
  Scanner scanner(text, items_);
  if (scanner.Run(error)) return true;
  // Drops the items scanned before the error, so that Root does not hand out half a document.
  items_.clear();
  return false;
}

LayoutValue LayoutText::Root() const { return items_.empty() ? LayoutValue() : LayoutValue(this, 0, -1); }

std::string LayoutValue::String() const {
  if (!IsString()) return {};
  std::string s = Item().escaped ? Unescape(Item().raw) : std::string(Item().raw);
  return copy_ >= 0 ? SubstituteCopyNumber(std::move(s), copy_) : s;
}

std::optional<float> LayoutValue::Float() const {
  if (!IsNumber()) return std::nullopt;
  const std::string_view raw = Item().raw;
  if (IsWhole(raw)) {
    if (auto i = ReadWhole<int64_t>(raw)) return static_cast<float>(*i);  // every 64-bit integer fits a float
    if (auto u = ReadWhole<uint64_t>(raw)) return static_cast<float>(*u);
  }
  const double d = ReadDouble(raw);
  // The range is tested before the cast because converting a double beyond float's range is
  // undefined in C++.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
  return static_cast<float>(d);
}

std::optional<int> LayoutValue::Int(int lo, int hi) const {
  if (!IsNumber()) return std::nullopt;
  const std::string_view raw = Item().raw;
  if (IsWhole(raw)) {
    if (auto i = ReadWhole<int64_t>(raw)) {
      if (*i < lo || *i > hi) return std::nullopt;
      return static_cast<int>(*i);
    }
    // Reached only when int64_t was too small, so a literal that fits uint64_t is larger than any
    // hi.
    if (ReadWhole<uint64_t>(raw)) return std::nullopt;  // beyond any int
  }
  const double d = ReadDouble(raw);
  if (!std::isfinite(d)) return std::nullopt;
  // The fraction is cut before the range is tested: with hi = 3, 3.7 is accepted as 3, and with lo
  // = 0, -0.5 gives 0.
  const double whole = std::trunc(d);
  if (whole < static_cast<double>(lo) || whole > static_cast<double>(hi)) return std::nullopt;
  return static_cast<int>(whole);
}

size_t LayoutValue::Size() const {
  if (!IsArray() && !IsObject()) return 0;
  size_t n = 0;
  // Jumps from child to child, so the cost grows with the direct children only. {"a":[1,2],"b":3}
  // visits four items, names included, and counts as two members.
  for (uint32_t i = at_ + 1; i < Item().end; i = text_->items_[i].end) ++n;
  return IsObject() ? n / 2 : n;
}

// Walks from the first child on each call without a bounds check; to visit a whole array,
// ForEachElement avoids the repeated walks.
LayoutValue LayoutValue::operator[](size_t k) const {
  uint32_t i = at_ + 1;
  for (; k > 0; --k) i = text_->items_[i].end;
  return {text_, i, copy_};
}

std::optional<LayoutValue> LayoutValue::Find(std::string_view key) const {
  if (!IsObject()) return std::nullopt;
  std::optional<LayoutValue> found;
  const auto& items = text_->items_;
  // i stands on a name and i + 1 on its value, whose end is the next name. The loop runs to the
  // end even after a match, so {"a":1,"a":2} yields 2.
  for (uint32_t i = at_ + 1; i < Item().end; i = items[i + 1].end) {
    const LayoutText::Item& name = items[i];
    // Names are compared as written, without putting in the copy number, unlike the names in
    // ToJson's result.
    if (name.escaped ? Unescape(name.raw) == key : name.raw == key) found = LayoutValue(text_, i + 1, copy_);
  }
  return found;
}

nlohmann::json LayoutValue::ToJson() const {
  if (!text_) return nullptr;
  // A string's raw text lacks its quotes and would not parse as JSON, so it is handled apart.
  if (IsString()) return String();
  nlohmann::json j = nlohmann::json::parse(Item().raw);
  // Replacing in the dumped text reaches all nested strings and member names at once. It stays
  // valid JSON because "{i}" can only occur inside a string and digits need no escaping.
  if (copy_ >= 0 && (IsArray() || IsObject())) j = nlohmann::json::parse(SubstituteCopyNumber(j.dump(), copy_));
  return j;
}

}  // namespace zelvuna
