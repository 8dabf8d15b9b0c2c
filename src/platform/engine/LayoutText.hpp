#pragma once
// A layout file's JSON, read by a scanner of our own into one flat list of values that point into
// the text: no tree of maps and strings is built, and a value the loader never asks for costs only
// its scan. The whole text is checked as JSON all the same (strict grammar, UTF-8, escapes), so a
// file is taken or turned down as any JSON reader would.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvuna {

class LayoutValue;

class LayoutText {
 public:
  // Reads `text`, which must outlive this and every value taken from it. False with the reason
  // in `error` for what is no JSON.
  bool Read(std::string_view text, std::string& error);
  // The whole text's value (after a successful Read).
  LayoutValue Root() const;

  // What the scanner makes of the text: every value, in the order of the text.
  enum class Kind : uint8_t { Null, False, True, Number, String, Array, Object };
  struct Item {
    Kind kind = Kind::Null;
    bool escaped = false;  // a string holding escapes, decoded when read
    uint32_t end = 0;      // the index past this value and everything inside it
    std::string_view raw;  // a string's text between its quotes, a number's digits, a container whole
  };

 private:
  friend class LayoutValue;

  std::vector<Item> items_;  // every value in the order of the text; an object's keys are items too
};

// One value of a LayoutText. Strings read from it have "{i}" replaced by the copy's number when
// it belongs to a copy of a repeated node (`copy` >= 0).
class LayoutValue {
 public:
  LayoutValue() = default;
  LayoutValue(const LayoutText* text, uint32_t at, int copy) : text_(text), at_(at), copy_(copy) {}

  bool IsNull() const { return Is(LayoutText::Kind::Null); }
  bool IsBool() const { return Is(LayoutText::Kind::True) || Is(LayoutText::Kind::False); }
  bool IsNumber() const { return Is(LayoutText::Kind::Number); }
  bool IsString() const { return Is(LayoutText::Kind::String); }
  bool IsArray() const { return Is(LayoutText::Kind::Array); }
  bool IsObject() const { return Is(LayoutText::Kind::Object); }

  bool Bool() const { return Is(LayoutText::Kind::True); }
  // A string's text, decoded; empty for any other value.
  std::string String() const;
  // A number as a finite float; nothing for another value or one beyond float's range.
  std::optional<float> Float() const;
  // A number as a whole number in [lo, hi], a fraction cut toward zero; nothing otherwise.
  std::optional<int> Int(int lo, int hi) const;

  // An array's elements or an object's members.
  size_t Size() const;
  // Element `k` of an array (k < Size()).
  LayoutValue operator[](size_t k) const;
  // An object's member `key` (the last one of that name, as JSON readers keep); nothing when there
  // is none or this is no object.
  std::optional<LayoutValue> Find(std::string_view key) const;
  template <class F>
  void ForEachElement(F f) const {
    if (!IsArray()) return;
    for (uint32_t i = at_ + 1; i < Item().end; i = text_->items_[i].end) f(LayoutValue(text_, i, copy_));
  }

  // The same value as a copy numbered `copy` sees it; a value already in a copy keeps its number.
  LayoutValue InCopy(int copy) const { return {text_, at_, copy_ >= 0 ? copy_ : copy}; }
  // The value as a document of its own, for those who read it as such.
  nlohmann::json ToJson() const;

 private:
  const LayoutText::Item& Item() const { return text_->items_[at_]; }
  bool Is(LayoutText::Kind k) const { return text_ && Item().kind == k; }

  const LayoutText* text_ = nullptr;
  uint32_t at_ = 0;
  int copy_ = -1;
};

// Replaces every "{i}" in `text` by the number `i`.
std::string SubstituteCopyNumber(std::string text, int i);

}  // namespace zelvuna
