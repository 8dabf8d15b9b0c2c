#pragma once
// House adverts: our own promotions of the game's cards, packs and features, which the game draws
// with its own pictures. The server ships a set of them (added once per database) and the operator
// adds and removes more; the game reads those of its language by kind.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "storage/Storage.hpp"

namespace zelvuna::server {

class Adverts {
 public:
  // What the game takes: longer texts or other pictures are dropped on its side.
  static constexpr size_t kMaxTitle = 80;
  static constexpr size_t kMaxText = 200;
  static constexpr size_t kMaxPerKind = 32;

  // The adverts shipped with the server.
  static std::vector<Advert> Defaults();
  // Empty when the advert may be stored; otherwise what is wrong with it.
  static std::string Check(const Advert& advert);
  // {"banner": [...], "interstitial": [...], "rewarded": [...]} of one language, each creative
  // {"id", "title", "text", "picture", "color"}, at most kMaxPerKind of a kind, newest first.
  static nlohmann::json ForLanguage(const std::vector<Advert>& all, int64_t language);
  // One line of the operator's list.
  static nlohmann::json Describe(const Advert& advert);
};

}  // namespace zelvuna::server
