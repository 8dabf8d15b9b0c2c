/*
 * Content text is read in two steps: it is parsed into a JSON object, then string lists are copied
 * out of it, with bad input reported through `hata`.
 */
#include "data/IcerikOkuyucu.hpp"

namespace zelvuna {

std::optional<nlohmann::json> IcerikAyristir(std::string_view metin, std::string& hata) {
  if (metin.size() > kIcerikAzamiBoyut) {
    hata = "file too large";
    return std::nullopt;
  }
  // The false argument turns off parse exceptions; a syntax error yields a discarded value
  // instead, tested next.
  nlohmann::json doc = nlohmann::json::parse(metin, nullptr, false);
  if (doc.is_discarded()) {
    hata = "malformed JSON";
    return std::nullopt;
  }
  if (!doc.is_object()) {
    hata = "not a JSON object";
    return std::nullopt;
  }
  return doc;
}

bool MetinListesiAl(const nlohmann::json& doc, const char* ad, std::vector<std::string>& hedef, std::string& hata) {
  auto it = doc.find(ad);
  if (it == doc.end()) return true;
  if (!it->is_array()) {
    hata = std::string(ad) + " is not a list";
    return false;
  }
  // Filled separately first, so a wrong element halfway through leaves `hedef` untouched.
  std::vector<std::string> liste;
  liste.reserve(it->size());
  for (const auto& e : *it) {
    if (!e.is_string()) {
      hata = std::string(ad) + " holds something other than text";
      return false;
    }
    liste.push_back(e.get<std::string>());
  }
  hedef = std::move(liste);
  return true;
}

}  // namespace zelvuna
