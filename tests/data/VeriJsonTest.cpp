/*
 * Pins down the JSON text of a Veri record by writing with VeriJsonYaz and reading with
 * VeriJsonOku, whose result holds either a record or an error message. Round trips start from
 * records built in memory. Rejection cases start from the JSON of a default record, alter one
 * field through nlohmann::ordered_json and compare the exact message, so rewording an error breaks
 * them.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "data/VeriJson.hpp"

namespace zelvuna {
namespace {

// Binary mode keeps line ends as stored, which the byte-for-byte comparison needs. A file that
// cannot be opened gives an empty string.
std::string FileText(const std::string& name) {
  std::ifstream f(std::string(ZELVUNA_TEST_DATA_DIR) + "/save/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// Covers the int limits, an empty list and texts that need JSON escapes: quote, backslash, newline
// and tab.
Veri Varied() {
  Veri v;
  v.kart = INT32_MIN;
  v.jeton = INT32_MAX;
  v.dilNo = 1;
  v.fotoPerde = 12.75f;
  v.oyuncuID = "Çağrı \"tırnak\" \\ \n🐢";
  v.soru = {};
  v.aktifSoru = {-3, 59};
  v.extKelime = {"sandık,ağaç", "", "\t"};
  return v;
}

// Null strings, as a .NET save has them: the identity and some list entries.
Veri WithNulls() {
  Veri v;
  v.oyuncuIDNull = true;
  // Entries 0 and 2 are both empty, but only entry 0 is flagged null, so a reader that merges null
  // with empty text fails the round trip.
  v.extKelime = {"", "x", ""};
  v.extKelimeNull = {true, false, false};
  v.ekHarflerNull = std::vector<bool>(kDilListeBoyu, true);
  return v;
}

TEST(VeriJson, RecordsRoundTrip) {
  for (const Veri& v : {Veri{}, Varied(), WithNulls()}) {
    VeriJsonSonucu r = VeriJsonOku(VeriJsonYaz(v));
    ASSERT_TRUE(r.veri) << r.hata;
    EXPECT_EQ(*r.veri, v);
  }
}

TEST(VeriJson, OneFieldALineInDeclarationOrder) { EXPECT_EQ(VeriJsonYaz(Veri{}), FileText("mono-yeni.json")); }

TEST(VeriJson, FloatsRoundTripExactlyInTheirShortestForm) {
  // Bits are compared because NaN never equals itself and -0.0f equals 0.0f.
  for (float f : {0.1f, -0.0f, 1e-45f, FLT_MAX, 3.14159274f, NAN, INFINITY, -INFINITY}) {
    Veri v;
    v.fotoPerde = f;
    VeriJsonSonucu r = VeriJsonOku(VeriJsonYaz(v));
    ASSERT_TRUE(r.veri) << r.hata;
    EXPECT_EQ(std::bit_cast<uint32_t>(r.veri->fotoPerde), std::bit_cast<uint32_t>(f)) << f;
  }
  Veri v;
  v.fotoPerde = 0.1f;
  // Widened to double, 0.1f would print as 0.10000000149011612.
  EXPECT_NE(VeriJsonYaz(v).find("\"fotoPerde\": 0.1,"), std::string::npos);
  v.fotoPerde = NAN;
  // JSON has no NaN literal, so the value travels as a quoted string.
  EXPECT_NE(VeriJsonYaz(v).find("\"fotoPerde\": \"NaN\","), std::string::npos);
}

// Replaces the field if the record has it and appends it otherwise, which is how the unknown
// "kartt" gets in.
std::string WithField(const std::string& field, const std::string& valueJson) {
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(VeriJsonYaz(Veri{}));
  j[field] = nlohmann::ordered_json::parse(valueJson);
  return j.dump();
}

TEST(VeriJson, EveryFieldIsRequired) {
  const nlohmann::ordered_json full = nlohmann::ordered_json::parse(VeriJsonYaz(Veri{}));
  // A field added to or dropped from the JSON fails here first, so this count must change with the
  // record.
  ASSERT_EQ(full.size(), 14u);
  for (const auto& [field, value] : full.items()) {
    nlohmann::ordered_json j = full;
    j.erase(field);
    VeriJsonSonucu r = VeriJsonOku(j.dump());
    EXPECT_FALSE(r.veri);
    EXPECT_EQ(r.hata, "field " + field + ": missing");
  }
}

TEST(VeriJson, NullStringsAreNullUntilTheyHoldText) {
  Veri v = WithNulls();
  const std::string json = VeriJsonYaz(v);
  EXPECT_NE(json.find("\"oyuncuID\": null,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"extKelime\": [null,\"x\",\"\"],"), std::string::npos) << json;
  // Text the game put in a null's place is written as text.
  v.oyuncuID = "abc";
  // The null flags stay set here; non-empty text alone must win over them.
  v.extKelime[0] = "KAR";
  const std::string filled = VeriJsonYaz(v);
  EXPECT_NE(filled.find("\"oyuncuID\": \"abc\","), std::string::npos) << filled;
  EXPECT_NE(filled.find("\"extKelime\": [\"KAR\",\"x\",\"\"],"), std::string::npos) << filled;
}

TEST(VeriJson, TypesAreChecked) {
  struct Case {
    const char* field;
    const char* value;
    const char* error;  // empty: accepted
  };
  // The integer cases sit on both sides of each limit: 2147483647 is accepted, 2147483648 is not.
  const Case cases[] = {
      {"kart", "\"1\"", "field kart: not a 32-bit integer"},
      {"kart", "2147483648", "field kart: not a 32-bit integer"},
      {"kart", "-2147483649", "field kart: not a 32-bit integer"},
      {"kart", "1.5", "field kart: not a 32-bit integer"},
      {"aktifKart", "true", "field aktifKart: not a 32-bit integer"},
      {"kart", "2147483647", ""},
      {"kart", "-2147483648", ""},
      {"fotoPerde", "\"x\"", "field fotoPerde: not a 32-bit float"},
      {"fotoPerde", "1", ""},
      {"oyuncuID", "5", "field oyuncuID: not a string or null"},
      {"oyuncuID", "null", ""},
      {"soru", "{}", "field soru: not a list of 32-bit integers"},
      {"sandik", "[1, \"2\"]", "field sandik: not a list of 32-bit integers"},
      {"extKelime", "[1]", "field extKelime: not a list of strings or nulls"},
      {"extKelime", "null", "field extKelime: not a list of strings or nulls"},
      {"ekHarfler", "[null]", ""},
      {"ekHarfler", "[]", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.value);
    VeriJsonSonucu r = VeriJsonOku(WithField(c.field, c.value));
    EXPECT_EQ(r.hata, c.error);
    EXPECT_EQ(r.veri.has_value(), std::string(c.error).empty());
  }
}

TEST(VeriJson, OtherDocumentsAreRejected) {
  EXPECT_EQ(VeriJsonOku(WithField("kartt", "1")).hata, "unknown field \"kartt\"");
  EXPECT_EQ(VeriJsonOku("[]").hata, "the record must be a JSON object");
  // 1e39 is valid JSON syntax but exceeds FLT_MAX, about 3.4e38, and is expected to count as
  // malformed.
  for (const char* text : {"", "{", "{\"kart\": }", "\xff", "{\"fotoPerde\": 1e39}"}) {
    VeriJsonSonucu r = VeriJsonOku(text);
    EXPECT_FALSE(r.veri);
    EXPECT_TRUE(r.hata.starts_with("malformed JSON: ")) << r.hata;
    EXPECT_EQ(r.hata.find('\n'), std::string::npos) << r.hata;
  }
}

}  // namespace
}  // namespace zelvuna
