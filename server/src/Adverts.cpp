/*
 * Holds the table of shipped house adverts, the rules an advert must pass, and the two JSON shapes
 * adverts leave in. Check goes through an advert field by field with the small helpers above it;
 * ForLanguage turns a stored list into what the game reads, while Describe keeps the whole record.
 * Nothing here keeps state or touches storage, so callers load and save the lists themselves.
 */
#include "Adverts.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace zelvuna::server {

namespace {

// Check's message spells these kinds out by hand, so a new kind has to be added there too.
constexpr std::array<const char*, 3> kKinds = {"banner", "interstitial", "rewarded"};

struct Shipped {
  const char* kind;
  int64_t language;
  const char* title;
  const char* text;
  const char* picture;
  const char* color;
};

// Promotions of what the game has: its cards, its packs, the chest and the boosters.
constexpr Shipped kShipped[] = {
    {"banner", 0, "Kartları topla!", "311 kartın hepsini aç, her birinde ilginç bir bilgi var.", "sprites/kart_ikon",
     "#3d7bd9ff"},
    {"banner", 1, "Collect the cards!", "Open all 311 cards, each with a fun fact.", "sprites/kart_ikon", "#3d7bd9ff"},
    {"banner", 0, "Hazine sandığı", "Ekstra kelimeler sandığı doldurur, dolu sandık 100 jeton verir.", "sprites/sandik",
     "#e08a1eff"},
    {"banner", 1, "Treasure chest", "Extra words fill the chest; a full chest pays 100 coins.", "sprites/sandik",
     "#e08a1eff"},
    {"interstitial", 0, "Roket zamanı", "Takıldığın soruda roket yanlış harfleri tek seferde temizler.",
     "sprites/roket", "#6c4bd1ff"},
    {"interstitial", 1, "Rocket time", "Stuck on a question? The rocket clears the wrong letters at once.",
     "sprites/roket", "#6c4bd1ff"},
    {"interstitial", 0, "Jeton paketleri", "Marketteki paketlerle jetonlarını katla, reklamsız oyna.", "sprites/market",
     "#2e9e5bff"},
    {"interstitial", 1, "Coin packs", "Grow your coins with the market's packs, and play without adverts.",
     "sprites/market", "#2e9e5bff"},
    {"rewarded", 0, "İpucu ile devam", "Bir harfi açan ipucu, zor kelimeyi çözmenin en kısa yolu.", "sprites/ipucu",
     "#f5a623ff"},
    {"rewarded", 1, "Keep going with a hint", "A hint opens one letter: the quickest way past a hard word.",
     "sprites/ipucu", "#f5a623ff"},
};

bool KnownKind(const std::string& kind) { return std::find(kKinds.begin(), kKinds.end(), kind) != kKinds.end(); }

// Refuses bytes below 0x20, such as a newline or a tab. The cast matters: where char is signed,
// the bytes of ş or ı would be negative, count as below 0x20, and get Turkish text refused.
bool Printable(const std::string& s) {
  return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// One of the game's own pictures: "sprites/" and a plain name.
bool OwnPicture(const std::string& s) {
  const std::string prefix = "sprites/";
  // The 64 covers the whole string, so after the 8 bytes of the prefix a name has 1 to 56
  // characters. Dots and further slashes fail below, which keeps "sprites/../x" out.
  if (s.rfind(prefix, 0) != 0 || s.size() == prefix.size() || s.size() > 64) return false;
  return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(prefix.size()), s.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

bool Colour(const std::string& s) {
  return s.size() == 9 && s[0] == '#' &&
         std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

std::vector<Advert> Adverts::Defaults() {
  std::vector<Advert> out;
  for (const Shipped& s : kShipped)
    out.push_back(Advert{0, s.kind, s.language, s.title, s.text, s.picture, s.color, 0});
  return out;
}

// The first failing test is the one reported. Sizes are bytes, not letters, so ı or ş uses two of
// a title's 80. Text and picture may be empty; title and colour may not.
std::string Adverts::Check(const Advert& a) {
  if (!KnownKind(a.kind)) return "the kind is banner, interstitial or rewarded";
  if (a.language != 0 && a.language != 1) return "the language is 0 or 1";
  if (a.title.empty() || a.title.size() > kMaxTitle || !Printable(a.title))
    return "the title is 1 to " + std::to_string(kMaxTitle) + " bytes of text on one line";
  if (a.text.size() > kMaxText || !Printable(a.text))
    return "the text is at most " + std::to_string(kMaxText) + " bytes of text on one line";
  if (!a.picture.empty() && !OwnPicture(a.picture)) return "the picture is one of the game's: sprites/NAME";
  if (!Colour(a.color)) return "the colour is #rrggbbaa";
  return {};
}

nlohmann::json Adverts::ForLanguage(const std::vector<Advert>& all, int64_t language) {
  nlohmann::json out = nlohmann::json::object();
  // The arrays are made up front, so a language without adverts yields three empty lists instead
  // of missing keys.
  for (const char* kind : kKinds) out[kind] = nlohmann::json::array();
  // Walking backwards gives newest first as long as the list comes in oldest first.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    // An unknown kind must be skipped here, since out[it->kind] below would add a key of that
    // name.
    if (it->language != language || !KnownKind(it->kind)) continue;
    nlohmann::json& list = out[it->kind];
    // Not a break: the other kinds may still have room.
    if (list.size() >= kMaxPerKind) continue;
    list.push_back({{"id", std::to_string(it->id)},
                    {"title", it->title},
                    {"text", it->text},
                    {"picture", it->picture},
                    {"color", it->color}});
  }
  return out;
}

nlohmann::json Adverts::Describe(const Advert& a) {
  return {{"id", a.id},     {"kind", a.kind},       {"language", a.language}, {"title", a.title},
          {"text", a.text}, {"picture", a.picture}, {"color", a.color},       {"createdAt", a.createdAt}};
}

}  // namespace zelvuna::server
