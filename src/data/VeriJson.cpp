/*
 * Turns a player record into JSON text and back, with both directions driven by the member tables
 * of Veri, so names and order come from one place. Writing builds the outer object by hand, one
 * line per member, and leaves the values to the JSON library. Reading parses the whole text first,
 * then Okuyucu checks the field names and converts member by member, stopping at the first error.
 * The record is handed out only when every step has succeeded.
 */
#include "data/VeriJson.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

namespace zelvuna {

namespace {

// Floats read and written as floats, so fotoPerde survives the round trip exactly.
using Json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// Upper bound on the entries of one list; the error text in Liste repeats it as 65536, so change
// both together.
constexpr size_t kAzamiListeBoyu = 1u << 16;

// Compact text with non-ASCII letters left as they are. Invalid UTF-8 becomes the replacement
// character; the library's default handler would throw here instead.
std::string Metin(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// A field name for a one-line message: quoted and escaped by JSON, long names cut (at a
// character boundary).
std::string Kisalt(std::string_view ad) {
  constexpr size_t kAzami = 64;
  // `son` is a byte count. When byte 64 is the second half of a two-byte letter, the loop steps
  // back to 63 and the letter is dropped whole.
  size_t son = std::min(ad.size(), kAzami);
  while (son < ad.size() && son > 0 && (static_cast<unsigned char>(ad[son]) & 0xC0) == 0x80) --son;
  return Metin(Json(std::string(ad.substr(0, son)))) + (son < ad.size() ? "..." : "");
}

Json FloatJson(float f) {
  // The library would write a non-finite number as null, which JsonFloat does not accept, so these
  // go out as strings.
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
  return f;
}

// Takes whole numbers too, so 1 reads as 1.0f. Of the strings, just the three spellings FloatJson
// writes are accepted, with exact case.
std::optional<float> JsonFloat(const Json& j) {
  if (j.is_number()) {
    const float f = j.get<float>();
    if (std::isfinite(f)) return f;
    return std::nullopt;
  }
  if (j == "NaN") return std::numeric_limits<float>::quiet_NaN();
  if (j == "Infinity") return std::numeric_limits<float>::infinity();
  if (j == "-Infinity") return -std::numeric_limits<float>::infinity();
  return std::nullopt;
}

// The parser holds a number with a fraction or an exponent as a float, so 1.0 and 1e3 are refused
// even though their values are whole. 2147483648 is refused as one past the int32_t maximum.
std::optional<int32_t> JsonInt(const Json& j) {
  if (j.is_number_integer()) {
    const auto v = j.get<int64_t>();
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
      return static_cast<int32_t>(v);
    }
  } else if (j.is_number_unsigned() &&
             j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
    return static_cast<int32_t>(j.get<uint64_t>());
  }
  return std::nullopt;
}

class Okuyucu {
 public:
  explicit Okuyucu(const Json& kok) : kok_(kok) {}

  // Unknown names are looked for before any value is read, so they are reported ahead of a missing
  // or mistyped field. On failure `v` may be partly filled and should be dropped.
  bool Oku(Veri& v) {
    if (!kok_.is_object()) return Hata("the record must be a JSON object");
    if (!BilinmeyenYok()) return false;
    for (const auto& a : kVeriIntAlanlari) {
      if (!Int(a.ad, v.*a.alan)) return false;
    }
    if (!Float(v.fotoPerde) || !Dize(v.oyuncuID, v.oyuncuIDNull)) return false;
    for (const auto& a : kVeriIntListeleri) {
      if (!Liste(a.ad, v.*a.alan, "32-bit integers", [](const Json& j) { return JsonInt(j); })) return false;
    }
    for (const auto& a : kVeriDizeListeleri) {
      // null stands for a null string: read as empty, and marked.
      std::vector<bool> nuller;
      // The converter runs once per entry, in order, so `nuller` stays in step with the list:
      // ["a", null] gives the texts "a" and "" with the marks false, true.
      if (!Liste(a.ad, v.*a.alan, "strings or nulls", [&](const Json& j) -> std::optional<std::string> {
            nuller.push_back(j.is_null());
            if (j.is_string()) return j.get<std::string>();
            if (j.is_null()) return std::string();
            return std::nullopt;
          })) {
        return false;
      }
      // The record keeps no marks for a list without nulls. Leaving a row of false here would make
      // it compare unequal to the same record with empty marks.
      if (std::find(nuller.begin(), nuller.end(), true) == nuller.end()) nuller.clear();
      v.*a.nuller = std::move(nuller);
    }
    return true;
  }

  const std::string& HataMetni() const { return hata_; }

 private:
  bool Hata(std::string metin) {
    hata_ = std::move(metin);
    return false;
  }

  bool BilinmeyenYok() {
    std::set<std::string, std::less<>> bilinen = {kVeriFotoPerde, kVeriOyuncuID};
    for (const auto& a : kVeriIntAlanlari) bilinen.insert(a.ad);
    for (const auto& a : kVeriIntListeleri) bilinen.insert(a.ad);
    for (const auto& a : kVeriDizeListeleri) bilinen.insert(a.ad);
    for (const auto& [ad, deger] : kok_.items()) {
      if (bilinen.count(ad) == 0) return Hata("unknown field " + Kisalt(ad));
    }
    return true;
  }

  // Returns a pointer into the parsed document, or nullptr with the error already set, so callers
  // just return false.
  const Json* Alan(const char* ad) {
    auto it = kok_.find(ad);
    if (it == kok_.end()) {
      Hata(std::string("field ") + ad + ": missing");
      return nullptr;
    }
    return &*it;
  }

  bool Int(const char* ad, int32_t& hedef) {
    const Json* j = Alan(ad);
    if (j == nullptr) return false;
    const std::optional<int32_t> v = JsonInt(*j);
    if (!v) return Hata(std::string("field ") + ad + ": not a 32-bit integer");
    hedef = *v;
    return true;
  }

  bool Float(float& hedef) {
    const Json* j = Alan(kVeriFotoPerde);
    if (j == nullptr) return false;
    const std::optional<float> v = JsonFloat(*j);
    if (!v) return Hata(std::string("field ") + kVeriFotoPerde + ": not a 32-bit float");
    hedef = *v;
    return true;
  }

  bool Dize(std::string& hedef, bool& null) {
    const Json* j = Alan(kVeriOyuncuID);
    if (j == nullptr) return false;
    null = j->is_null();
    if (null) {
      hedef.clear();
      return true;
    }
    if (!j->is_string()) return Hata(std::string("field ") + kVeriOyuncuID + ": not a string or null");
    hedef = j->get<std::string>();
    return true;
  }

  // `cevir` turns one element into a T, or returns nothing to refuse it; a single refusal fails
  // the whole list.
  template <typename T, typename F>
  bool Liste(const char* ad, std::vector<T>& hedef, const char* tur, F&& cevir) {
    const Json* j = Alan(ad);
    if (j == nullptr) return false;
    const std::string hata = std::string("field ") + ad + ": not a list of " + tur;
    if (!j->is_array()) return Hata(hata);
    if (j->size() > kAzamiListeBoyu) return Hata(std::string("field ") + ad + ": more than 65536 entries");
    // A fresh Veri starts with ten default entries per list. Without the clear, the entries read
    // would be appended after them.
    hedef.clear();
    for (const Json& e : *j) {
      std::optional<T> v = cevir(e);
      if (!v) return Hata(hata);
      hedef.push_back(std::move(*v));
    }
    return true;
  }

  // Held by reference: the parsed document must outlive the reader.
  const Json& kok_;
  std::string hata_;
};

}  // namespace

std::string VeriJsonYaz(const Veri& veri) {
  std::string out = "{\n";
  // JSON allows no comma after the last member, so the final call has to pass `son` as true.
  auto satir = [&](const char* ad, const Json& deger, bool son = false) {
    out += "  " + Metin(Json(ad)) + ": " + Metin(deger) + (son ? "\n" : ",\n");
  };
  for (const auto& a : kVeriIntAlanlari) satir(a.ad, veri.*a.alan);
  satir(kVeriFotoPerde, FloatJson(veri.fotoPerde));
  satir(kVeriOyuncuID, VeriOyuncuIDNullMu(veri) ? Json(nullptr) : Json(veri.oyuncuID));
  for (const auto& a : kVeriIntListeleri) satir(a.ad, veri.*a.alan);
  for (const auto& a : kVeriDizeListeleri) {
    const std::vector<std::string>& liste = veri.*a.alan;
    // Starts as an explicit array because a default Json is null, and an empty list would then be
    // written as null instead of [].
    Json dizi = Json::array();
    for (size_t i = 0; i < liste.size(); ++i) {
      dizi.push_back(VeriDizeNullMu(veri.*a.nuller, liste, i) ? Json(nullptr) : Json(liste[i]));
    }
    // The address comparison is true just for the last table entry, so the comma stays right when
    // a text list is added to the table.
    satir(a.ad, dizi, &a == &kVeriDizeListeleri[std::size(kVeriDizeListeleri) - 1]);
  }
  return out + "}\n";
}

VeriJsonSonucu VeriJsonOku(std::string_view metin) {
  VeriJsonSonucu sonuc;
  Json kok;
  try {
    kok = Json::parse(metin);
  } catch (const Json::exception& e) {  // a syntax error, or a number beyond a float's range
    std::string neden = e.what();
    const size_t son = neden.find("] ");
    // Library messages open with a bracketed tag such as "[json.exception.parse_error.101] "; the
    // cut keeps what follows it.
    if (son != std::string::npos) neden.erase(0, son + 2);
    sonuc.hata = "malformed JSON: " + neden;
    return sonuc;
  }
  // Filled as a local and moved into the result on success, so a failed read leaves `sonuc.veri`
  // empty and never half filled.
  Veri veri;
  Okuyucu okuyucu(kok);
  if (!okuyucu.Oku(veri)) {
    sonuc.hata = okuyucu.HataMetni();
    return sonuc;
  }
  sonuc.veri = std::move(veri);
  return sonuc;
}

}  // namespace zelvuna
