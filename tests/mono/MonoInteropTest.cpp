// Save files between our serialiser and .NET's BinaryFormatter (mono), in both directions.
// The C# tool VeriAraci speaks a small record text (described in VeriAraci.cs); each test writes
// all its cases in one run of the tool, since starting mono is the slow part.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "data/VeriSerializer.hpp"

// POSIX leaves this declaration to the program. AraciCalistir passes it on, so the tool runs with
// the test's own environment.
extern char** environ;

namespace zelvuna {
namespace {

namespace fs = std::filesystem;

// One case for both directions: OrnekMetni turns it into text for the tool, and veri is what
// either reader must return. kapasite, intern and exact shape just the tool's writing; our writer
// is given veri alone.
struct Ornek {
  std::string ad;
  Veri veri;                                    // what reading must give (null strings as "", marked)
  std::set<std::pair<std::string, int>> nulls;  // strings the tool writes as null: list and index, -1 for oyuncuID
  int kapasite = 0;                             // capacity of every list, 0 for the count
  bool intern = true;                           // equal strings are one object: written once, then referenced
  bool exact = false;                           // lists built from arrays, as our writer lays them out
};

// The '=' keeps an empty string ("=") apart from a null ("-"). Hex keeps spaces and line breaks
// out of a format that is split on white space: "a b" becomes "=612062". Bytes are taken as
// unsigned char, since a negative char would widen to eight digits and be cut to "ff".
std::string Hex(const std::string& s) {
  std::string out = "=";
  char buf[3];
  for (unsigned char c : s) {
    std::snprintf(buf, sizeof buf, "%02x", c);
    out += buf;
  }
  return out;
}

// Undoes Hex, starting at 1 to skip the '='. A null also comes back as an empty string, so the
// caller has to look at the token itself to tell the two apart.
std::string FromHex(const std::string& token) {
  if (token == "-") return {};
  std::string out;
  for (size_t i = 1; i + 1 < token.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(token.substr(i, 2), nullptr, 16)));
  return out;
}

// Sends a float through the text without rounding: -0.0f travels as 80000000.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// Writes the name, the capacity, then the items: soru {-3, -5} with kapasite 0 gives "soru 2 -3
// -5". yaz also receives the index, because whether a string is null is recorded by position and
// not in its value.
template <typename T, typename F>
void ListeSatiri(std::ostream& o, const std::string& ad, const std::vector<T>& liste, int kapasite, F&& yaz) {
  o << ad << ' ' << (kapasite ? kapasite : static_cast<int>(liste.size()));
  for (size_t i = 0; i < liste.size(); ++i) o << ' ' << yaz(liste[i], static_cast<int>(i));
  o << '\n';
}

// Flags are written first, then one line per field. Strings listed in nulls go out as "-",
// whatever veri holds for them.
std::string OrnekMetni(const Ornek& c) {
  std::ostringstream o;
  if (c.intern) o << "intern\n";
  if (c.exact) o << "exact\n";
  const Veri& v = c.veri;
  o << "kart " << v.kart << "\njeton " << v.jeton << "\nsatis " << v.satis << "\ndakika " << v.dakika << "\ndilNo "
    << v.dilNo << "\nacikHarfSay " << v.acikHarfSay << "\naktifKart " << v.aktifKart << '\n';
  char bits[16];
  std::snprintf(bits, sizeof bits, "%08x", Bits(v.fotoPerde));
  o << "fotoPerde " << bits << '\n';
  o << "oyuncuID " << (c.nulls.count({"oyuncuID", -1}) ? "-" : Hex(v.oyuncuID)) << '\n';
  auto sayi = [](int32_t x, int) { return std::to_string(x); };
  ListeSatiri(o, "soru", v.soru, c.kapasite, sayi);
  ListeSatiri(o, "aktifSoru", v.aktifSoru, c.kapasite, sayi);
  ListeSatiri(o, "sandik", v.sandik, c.kapasite, sayi);
  for (const auto& alan : {std::pair{"extKelime", &v.extKelime}, std::pair{"ekHarfler", &v.ekHarfler}}) {
    const std::string ad = alan.first;
    ListeSatiri(o, ad, *alan.second, c.kapasite, [&](const std::string& s, int i) {
      return c.nulls.count({ad, i}) ? std::string("-") : Hex(s);
    });
  }
  return o.str();
}

// The tool's reading of a save file; `kapasiteler` gets each list's capacity, `nullSayisi` the
// null strings it met.
struct MonoOkumasi {
  Veri veri;
  // -1 stands for a list that is itself null.
  std::map<std::string, int> kapasiteler;
  int nullSayisi = 0;
  std::string hata;
};

// The inverse of OrnekMetni for the tool's answers. The first word of a line picks the field and
// the rest are its values; a name found in none of the tables is passed over. Text that starts
// with "error" is kept whole in hata, and the record then keeps its defaults.
MonoOkumasi MetniOku(const std::string& metin) {
  MonoOkumasi m;
  if (metin.starts_with("error")) {
    m.hata = metin;
    return m;
  }
  std::istringstream in(metin);
  std::string satir;
  while (std::getline(in, satir)) {
    std::istringstream s(satir);
    std::string ad;
    s >> ad;
    std::vector<std::string> t;
    for (std::string x; s >> x;) t.push_back(x);
    Veri& v = m.veri;
    // These tables point into m.veri, so storing through them fills the result directly.
    std::map<std::string, int32_t*> tamsayilar = {{"kart", &v.kart},          {"jeton", &v.jeton},
                                                  {"satis", &v.satis},        {"dakika", &v.dakika},
                                                  {"dilNo", &v.dilNo},        {"acikHarfSay", &v.acikHarfSay},
                                                  {"aktifKart", &v.aktifKart}};
    std::map<std::string, std::vector<int32_t>*> tamListeler = {
        {"soru", &v.soru}, {"aktifSoru", &v.aktifSoru}, {"sandik", &v.sandik}};
    std::map<std::string, std::vector<std::string>*> dizeListeler = {{"extKelime", &v.extKelime},
                                                                     {"ekHarfler", &v.ekHarfler}};
    if (tamsayilar.count(ad)) {
      *tamsayilar[ad] = std::stoi(t.at(0));
    } else if (ad == "fotoPerde") {
      // Read as unsigned: a pattern with the sign bit set, such as 80000000, does not fit the int
      // that stoi returns.
      v.fotoPerde = std::bit_cast<float>(static_cast<uint32_t>(std::stoul(t.at(0), nullptr, 16)));
    } else if (ad == "oyuncuID") {
      m.nullSayisi += t.at(0) == "-";
      v.oyuncuID = FromHex(t.at(0));
      v.oyuncuIDNull = t.at(0) == "-";
    } else if (tamListeler.count(ad) || dizeListeler.count(ad)) {
      // The first value is the capacity and the items start at index 1.
      m.kapasiteler[ad] = t.at(0) == "null" ? -1 : std::stoi(t.at(0));
      if (tamListeler.count(ad)) {
        // A new Veri already has elements in its lists, so they are cleared before the tool's
        // items are added.
        tamListeler[ad]->clear();
        for (size_t i = 1; i < t.size(); ++i) tamListeler[ad]->push_back(std::stoi(t[i]));
      } else {
        dizeListeler[ad]->clear();
        std::vector<bool>& nuller = ad == "extKelime" ? v.extKelimeNull : v.ekHarflerNull;
        nuller.clear();
        for (size_t i = 1; i < t.size(); ++i) {
          m.nullSayisi += t[i] == "-";
          dizeListeler[ad]->push_back(FromHex(t[i]));
          nuller.push_back(t[i] == "-");
        }
        // Ornekler leaves the marks empty for a list without nulls. A vector of all false is a
        // different value from an empty one, so it is brought to the same form before the records
        // are compared.
        if (std::find(nuller.begin(), nuller.end(), true) == nuller.end()) nuller.clear();
      }
    }
  }
  return m;
}

// A file that can't be opened reads as an empty string.
std::string Oku(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// Binary mode, since the same function writes the case texts and the save files.
void Yaz(const fs::path& p, std::string_view bytes) {
  std::ofstream f(p, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The same bytes as uint8_t, the type VeriSerilestir returns, so the two can be compared directly.
std::vector<uint8_t> Baytlar(const fs::path& p) {
  std::string s = Oku(p);
  return {s.begin(), s.end()};
}

// Runs the tool with `mode` over (input, output) pairs; true when it exits 0.
bool AraciCalistir(const std::string& mode, const std::vector<std::pair<fs::path, fs::path>>& ciftler) {
  // posix_spawn does not search PATH, so ZELVUNA_MONO has to be a path to the program.
  std::vector<std::string> args = {ZELVUNA_MONO, ZELVUNA_VERI_ARACI, mode};
  for (const auto& [girdi, cikti] : ciftler) {
    args.push_back(girdi.string());
    args.push_back(cikti.string());
  }
  // argv points into the strings of args, so args must not change from here until the tool has
  // been started. The closing null pointer marks the end of the list.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A fresh directory for one test, removed with its contents at the end of the scope, also when a
// failed ASSERT returns early.
class GeciciKlasor {
 public:
  GeciciKlasor() {
    std::string sablon = (fs::temp_directory_path() / "zelvuna-mono-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in sablon. On failure yol_ stays empty, which
    // each test checks before writing files.
    if (mkdtemp(sablon.data()) != nullptr) yol_ = sablon;
  }
  ~GeciciKlasor() {
    // The error_code form reports a failed removal without throwing, which a destructor must not
    // do.
    std::error_code ec;
    if (!yol_.empty()) fs::remove_all(yol_, ec);
  }
  const fs::path& Yol() const { return yol_; }

 private:
  fs::path yol_;
};

// ad names the case's files as well as its trace, so it must be unique within Ornekler and fit in
// a file name.
Ornek Adli(std::string ad) {
  Ornek o;
  o.ad = std::move(ad);
  return o;
}

// The cases shared by three tests. The record in each must be what a reader gives back, so the
// null marks are filled in by the loop at the end, after all lists have their final lengths.
std::vector<Ornek> Ornekler() {
  std::vector<Ornek> c;

  Ornek yeni = Adli("yeni");
  yeni.kapasite = 16;  // as the game builds its lists, one Add at a time
  c.push_back(yeni);

  Ornek turkce = Adli("turkce");
  // Letters of more than one byte in UTF-8, where byte length and character count differ. The
  // turtle below takes four bytes in UTF-8 and two UTF-16 units in .NET.
  turkce.veri.oyuncuID = "Çağrı-Şİıöü";
  turkce.veri.dilNo = 1;
  turkce.veri.extKelime[0] = "sandık,ağaç,kılıç";
  turkce.veri.extKelime[1] = "tree,🐢";
  turkce.veri.ekHarfler[0] = "ĞŞ";
  turkce.veri.fotoPerde = 12.75f;
  c.push_back(turkce);

  Ornek sayaclar = Adli("sayaclar");
  // Two more than the ten values of soru, so that list is written with two unused slots behind it.
  sayaclar.kapasite = 12;
  Veri& s = sayaclar.veri;
  s.kart = INT32_MIN;
  s.jeton = INT32_MAX;
  s.satis = -7;
  s.dakika = 123456;
  s.acikHarfSay = -1;
  s.aktifKart = 59;  // a count of -30, encoded
  s.soru = {-81, 59, 0, 1, -1, -3, INT32_MIN, INT32_MAX, -5001, 7};
  s.sandik[1] = -201;
  // -0.0f == 0.0f, so it is the byte-for-byte test that pins the sign bit.
  s.fotoPerde = -0.0f;
  c.push_back(sayaclar);

  // Nulls throughout, and a capacity that leaves a run of more than 255 nulls behind each list.
  Ornek bos = Adli("bos-ve-null");
  bos.kapasite = 300;
  // With equal strings as separate objects, this case is left out of the byte-for-byte test.
  bos.intern = false;
  bos.nulls = {{"oyuncuID", -1}, {"extKelime", 0}, {"extKelime", 3}, {"extKelime", 9}};
  for (int i = 0; i < kDilListeBoyu; ++i) bos.nulls.insert({"ekHarfler", i});
  bos.veri.extKelime[4] = "x";
  bos.veri.fotoPerde = FLT_MAX;
  c.push_back(bos);

  // Nulls among shared texts: a single null, a short run, and a run of more than 255.
  Ornek nullOrtak = Adli("null-ortak");
  nullOrtak.nulls = {{"oyuncuID", -1}, {"extKelime", 1}, {"extKelime", 2}, {"extKelime", 3}, {"extKelime", 6}};
  // The empty texts at 1, 2, 3 and 6 stand for nulls; those at 8 and 9 are real empty strings. A
  // reader has to keep the two kinds apart.
  nullOrtak.veri.extKelime = {"a", "", "", "", "b", "a", "", "c", "", ""};
  // 299 nulls before one text, so the long run lies inside the list and not in its spare capacity.
  nullOrtak.veri.ekHarfler = std::vector<std::string>(300);
  nullOrtak.veri.ekHarfler[299] = "son";
  for (int i = 0; i < 299; ++i) nullOrtak.nulls.insert({"ekHarfler", i});
  c.push_back(nullOrtak);

  // The same texts again and again: referenced when they are one object, repeated when not.
  for (bool intern : {true, false}) {
    // The two variants hold equal records and differ in how the tool writes them, so reading must
    // give the same result for both.
    Ornek tekrar = Adli(intern ? "tekrar-ortak" : "tekrar-ayri");
    tekrar.intern = intern;
    tekrar.veri.oyuncuID = "elma";
    for (auto& w : tekrar.veri.extKelime) w = "elma";
    tekrar.veri.ekHarfler = {"a", "b", "a", "", "b", "", "elma", "a", "", ""};
    c.push_back(tekrar);
  }

  // Lists of other lengths; two empty lists share one empty element array.
  Ornek boylar = Adli("boylar");
  boylar.veri.soru = {};
  boylar.veri.sandik = {};
  boylar.veri.aktifSoru = {-3, -5, -7};
  boylar.veri.extKelime = {"tek"};
  boylar.veri.ekHarfler = {};
  c.push_back(boylar);

  // What reading gives: the null strings marked in the record.
  for (Ornek& o : c) {
    for (const auto& [liste, i] : o.nulls) {
      if (liste == "oyuncuID") {
        o.veri.oyuncuIDNull = true;
        continue;
      }
      std::vector<bool>& nuller = liste == "extKelime" ? o.veri.extKelimeNull : o.veri.ekHarflerNull;
      // Sizes the marks to the list and fills the rest with false; repeating it for the next null
      // changes nothing. For null-ortak, extKelime ends with ten marks, true at 1, 2, 3 and 6.
      nuller.resize(liste == "extKelime" ? o.veri.extKelime.size() : o.veri.ekHarfler.size());
      nuller[static_cast<size_t>(i)] = true;
    }
  }
  return c;
}

TEST(MonoToUs, ReadsWhatBinaryFormatterWrites) {
  GeciciKlasor dir;
  ASSERT_FALSE(dir.Yol().empty());
  const std::vector<Ornek> ornekler = Ornekler();
  std::vector<std::pair<fs::path, fs::path>> ciftler;
  for (const Ornek& c : ornekler) {
    Yaz(dir.Yol() / (c.ad + ".txt"), OrnekMetni(c));
    ciftler.emplace_back(dir.Yol() / (c.ad + ".txt"), dir.Yol() / (c.ad + ".bin"));
  }
  // All inputs must be on disk by now, as this single run handles every case.
  ASSERT_TRUE(AraciCalistir("write", ciftler));
  for (const Ornek& c : ornekler) {
    SCOPED_TRACE(c.ad);
    VeriOkumaSonucu r = VeriCoz(Baytlar(dir.Yol() / (c.ad + ".bin")));
    ASSERT_TRUE(r.veri) << r.hata;
    EXPECT_EQ(*r.veri, c.veri);
  }
}

// A null list, unlike a null string, has no form in the record, so the reader must refuse the file
// and name the list.
TEST(MonoToUs, NullListIsRejectedCleanly) {
  GeciciKlasor dir;
  ASSERT_FALSE(dir.Yol().empty());
  Yaz(dir.Yol() / "a.txt", "soru null\n");
  ASSERT_TRUE(AraciCalistir("write", {{dir.Yol() / "a.txt", dir.Yol() / "a.bin"}}));
  VeriOkumaSonucu r = VeriCoz(Baytlar(dir.Yol() / "a.bin"));
  EXPECT_FALSE(r.veri);
  EXPECT_EQ(r.hata, "list soru is null");
}

TEST(UsToMono, BinaryFormatterReadsWhatWeWrite) {
  GeciciKlasor dir;
  ASSERT_FALSE(dir.Yol().empty());
  const std::vector<Ornek> ornekler = Ornekler();
  std::vector<std::pair<fs::path, fs::path>> ciftler;
  for (const Ornek& c : ornekler) {
    // The case's capacity plays no part here: "yeni" asks for 16, yet the lists must come back
    // with capacity equal to their count, as checked below.
    const std::vector<uint8_t> b = VeriSerilestir(c.veri);
    Yaz(dir.Yol() / (c.ad + ".bin"), std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
    ciftler.emplace_back(dir.Yol() / (c.ad + ".bin"), dir.Yol() / (c.ad + ".txt"));
  }
  ASSERT_TRUE(AraciCalistir("read", ciftler));
  for (const Ornek& c : ornekler) {
    SCOPED_TRACE(c.ad);
    MonoOkumasi m = MetniOku(Oku(dir.Yol() / (c.ad + ".txt")));
    ASSERT_EQ(m.hata, "");
    EXPECT_EQ(m.veri, c.veri);
    // Counts the nulls the tool itself met, so a null written as an empty string would show up
    // here as well.
    EXPECT_EQ(m.nullSayisi, static_cast<int>(c.nulls.size()));
    EXPECT_EQ(m.kapasiteler["soru"], static_cast<int>(c.veri.soru.size()));
    EXPECT_EQ(m.kapasiteler["ekHarfler"], static_cast<int>(c.veri.ekHarfler.size()));
  }
}

// With lists laid out as ours are and equal texts shared, BinaryFormatter writes the very bytes
// we write: same records, same order, same object ids, same runs of nulls.
TEST(UsToMono, WritesTheBytesBinaryFormatterWrites) {
  GeciciKlasor dir;
  ASSERT_FALSE(dir.Yol().empty());
  std::vector<std::pair<fs::path, fs::path>> ciftler;
  std::vector<Ornek> ornekler;
  for (Ornek c : Ornekler()) {
    // Our writer refers back to a text it has already written, so cases with separate equal
    // strings can't match it byte for byte.
    if (!c.intern) continue;
    c.exact = true;
    // 0 makes the capacity equal the count; spare slots would add nulls that our writer does not
    // write.
    c.kapasite = 0;
    Yaz(dir.Yol() / (c.ad + ".txt"), OrnekMetni(c));
    ciftler.emplace_back(dir.Yol() / (c.ad + ".txt"), dir.Yol() / (c.ad + ".bin"));
    // Keep the changed copy; a second call to Ornekler would give the cases with their old flags.
    ornekler.push_back(c);
  }
  ASSERT_TRUE(AraciCalistir("write", ciftler));
  for (const Ornek& c : ornekler) {
    SCOPED_TRACE(c.ad);
    EXPECT_EQ(Baytlar(dir.Yol() / (c.ad + ".bin")), VeriSerilestir(c.veri));
  }
}

}  // namespace
}  // namespace zelvuna

// A main of its own, so that a machine without mono is told apart from a failed test before any
// test runs.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const std::string mono = ZELVUNA_MONO;
  const std::string arac = ZELVUNA_VERI_ARACI;
  // mono must be executable, while the tool needs to be readable only, since mono loads it.
  if (mono.empty() || arac.empty() || access(mono.c_str(), X_OK) != 0 || access(arac.c_str(), R_OK) != 0) {
    std::cout << "SKIPPED: mono or mcs not found; install the Debian packages mono-mcs and mono-runtime and "
                 "re-run cmake to check save files against .NET's BinaryFormatter\n";
    // 77 is the customary exit code for a skipped test; RUN_ALL_TESTS returns 0 or 1, so the two
    // can't be confused.
    return 77;
  }
  return RUN_ALL_TESTS();
}
