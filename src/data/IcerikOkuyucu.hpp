#pragma once
// Reading of the content files (word lists, questions): one JSON object whose members are arrays of
// strings. A streaming scanner of our own for that one shape: the strings go straight into their
// lists, with no document tree in between. The whole text is checked as JSON all the same (strict
// grammar, UTF-8, escapes), and members of other names may hold any JSON value; they are skipped.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelvuna {

// Content files are a few megabytes; anything far larger is not ours.
inline constexpr size_t kIcerikAzamiBoyut = 64u << 20;

// Where the strings of one member go: emptied when the member begins (a member given twice keeps
// its last), then each string in order.
class MetinHedefi {
 public:
  virtual ~MetinHedefi() = default;
  virtual void Bosalt() = 0;
  virtual void Ekle(std::string_view metin) = 0;
};

// A target that keeps the strings of its member in a list.
class DiziHedefi : public MetinHedefi {
 public:
  explicit DiziHedefi(std::vector<std::string>& liste) : liste_(liste) {}
  void Bosalt() override { liste_.clear(); }
  void Ekle(std::string_view metin) override { liste_.emplace_back(metin); }

 private:
  std::vector<std::string>& liste_;
};

struct IcerikAlani {
  std::string_view ad;
  MetinHedefi* hedef;
  bool bulundu = false;  // set when the member was read
};

// Reads `metin` into the members' targets. False with the reason in `hata` when the text is too
// large, is no valid JSON, is not an object, or a named member is not an array of strings (the
// first such member in the order of `alanlar`). A missing member leaves its target untouched.
bool IcerikOku(std::string_view metin, std::span<IcerikAlani> alanlar, std::string& hata);

}  // namespace zelvuna
