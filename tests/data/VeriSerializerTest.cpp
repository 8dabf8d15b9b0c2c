/*
 * Checks the binary form of a Veri record, an MS-NRBF object graph, by writing with VeriSerilestir
 * and reading with VeriCoz. Records go through both, and files from BinaryFormatter are read and
 * compared with their JSON twins. Graphs the writer does not produce are assembled with
 * nrbf::Writer or by patching the bytes of a default record. Those patches rely on the object ids
 * and record order the writer uses, so changing either means updating the patterns.
 */
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <fstream>

#include "data/VeriJson.hpp"
#include "data/VeriSerializer.hpp"
#include "platform/storage/NrbfCodec.hpp"

namespace zelvuna {
namespace {

using Bytes = std::vector<uint8_t>;

// Binary mode matters because any translated byte would shift or alter the records. A file that
// cannot be opened gives an empty vector.
Bytes FileBytes(const std::string& name) {
  std::ifstream f(std::string(ZELVUNA_TEST_DATA_DIR) + "/save/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

std::string FileText(const std::string& name) {
  Bytes b = FileBytes(name);
  return {b.begin(), b.end()};
}

// A literal passed here ends at its first zero byte, so patterns containing zeros are built from
// byte lists or I32 instead.
Bytes B(std::string_view s) { return {s.begin(), s.end()}; }

// Least significant byte first, as the stream stores integers: 10 becomes 10, 0, 0, 0. Going
// through uint32_t gives negative values their two's complement bytes, so -1 becomes four 255s.
Bytes I32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// `bytes` with the first occurrence of `from` replaced by `to`.
Bytes Replace(Bytes bytes, const Bytes& from, const Bytes& to) {
  // Only the first match is patched, so a pattern needs enough surrounding bytes to hit the
  // intended record.
  auto it = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
  EXPECT_NE(it, bytes.end()) << "pattern not found";
  if (it == bytes.end()) return bytes;
  // The position is kept as an offset because erase and insert invalidate iterators. The two
  // patterns may differ in length.
  const auto at = it - bytes.begin();
  bytes.erase(it, it + static_cast<long>(from.size()));
  bytes.insert(bytes.begin() + at, to.begin(), to.end());
  return bytes;
}

// Repeats "sandık,ağaç" within one list and a single text 300 times in another, so reading back
// depends on references to texts already written. Non-ASCII letters make byte lengths differ from
// letter counts.
Veri Varied() {
  Veri v;
  v.kart = INT32_MIN;
  v.jeton = INT32_MAX;
  v.satis = 2500;
  v.dakika = -7;
  v.dilNo = 1;
  v.acikHarfSay = 3;
  v.aktifKart = 59;
  v.fotoPerde = 0.1f;
  v.oyuncuID = "Çağrı-Şİıöü";
  v.soru = {-81, 0, 1};
  v.aktifSoru = {};
  v.sandik[9] = -201;
  v.extKelime = {"sandık,ağaç", "", "sandık,ağaç", "🐢", "", "", "", "", "", "Çağrı-Şİıöü"};
  v.ekHarfler = std::vector<std::string>(300, "ĞŞ");
  return v;
}

// Null strings: the identity, a single null, a short run and a run of more than 255.
Veri WithNulls() {
  Veri v;
  v.oyuncuIDNull = true;
  v.extKelime = {"", "a", "", "", "", "b", ""};
  // Entries 0 and 6 are lone nulls, 2 and 3 form a short run, and entry 4 is a real empty text
  // right after that run, which must not be swallowed by it.
  v.extKelimeNull = {true, false, true, true, false, false, true};
  v.ekHarfler = std::vector<std::string>(300);
  v.ekHarfler[299] = "son";
  v.ekHarflerNull = std::vector<bool>(300, true);
  // Leaves 299 nulls in a row before "son", too many for a run length held in one byte.
  v.ekHarflerNull[299] = false;
  return v;
}

TEST(VeriSerializer, RecordsRoundTrip) {
  for (const Veri& v : {Veri{}, Varied(), WithNulls()}) {
    VeriOkumaSonucu r = VeriCoz(VeriSerilestir(v));
    ASSERT_TRUE(r.veri) << r.hata;
    EXPECT_EQ(*r.veri, v);
  }
}

TEST(VeriSerializer, FloatBitsRoundTrip) {
  for (float f : {-0.0f, 1e-45f, NAN, -INFINITY, 3.4028235e38f}) {
    Veri v;
    v.fotoPerde = f;
    VeriOkumaSonucu r = VeriCoz(VeriSerilestir(v));
    ASSERT_TRUE(r.veri) << r.hata;
    // Comparing bits keeps the sign of -0.0f and lets NaN match itself.
    EXPECT_EQ(std::bit_cast<uint32_t>(r.veri->fotoPerde), std::bit_cast<uint32_t>(f));
  }
}

// Written by .NET's BinaryFormatter (mono): lists of capacity 16 and 300 with runs of nulls
// (short and long form), null strings, texts written once and referenced, texts written twice,
// and empty lists sharing one element array.
TEST(VeriSerializer, ReadsFilesBinaryFormatterWrote) {
  for (const char* name : {"mono-yeni", "mono-karisik", "mono-boylar"}) {
    SCOPED_TRACE(name);
    // The expected record comes from the JSON reader, so a fault there shows up here too; the
    // assertion on it tells the two apart.
    VeriJsonSonucu expected = VeriJsonOku(FileText(std::string(name) + ".json"));
    ASSERT_TRUE(expected.veri) << expected.hata;
    VeriOkumaSonucu r = VeriCoz(FileBytes(std::string(name) + ".bin"));
    ASSERT_TRUE(r.veri) << r.hata;
    EXPECT_EQ(*r.veri, *expected.veri);
  }
}

TEST(VeriSerializer, AMarkedNullTheGameFilledIsWrittenAsText) {
  Veri v = WithNulls();
  v.oyuncuID = "abcdefghijk";
  v.extKelime[0] = "KAR";
  VeriOkumaSonucu r = VeriCoz(VeriSerilestir(v));
  ASSERT_TRUE(r.veri) << r.hata;
  EXPECT_EQ(r.veri->oyuncuID, "abcdefghijk");
  EXPECT_FALSE(r.veri->oyuncuIDNull);
  EXPECT_EQ(r.veri->extKelime[0], "KAR");
  // Only flag 0 is cleared by the round trip, because entry 0 now holds text. The other flagged
  // entries are still empty and stay null.
  EXPECT_EQ(r.veri->extKelimeNull, (std::vector<bool>{false, false, true, true, false, false, true}));
}

TEST(VeriSerializer, WritesTheGivenLibraryNameAndReadsAnyName) {
  const std::string name = "Zelvuna.Oyun, Version=1.20.0.0, Culture=neutral, PublicKeyToken=null";
  const Bytes bytes = VeriSerilestir(Veri{}, name);
  // The library name is stored as plain text, so a raw byte search finds it. Reading must then
  // succeed although the name differs from the default.
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), name.begin(), name.end()), bytes.end());
  const Bytes standard = VeriSerilestir(Veri{});
  const std::string def = kVarsayilanKutuphane;
  EXPECT_NE(std::search(standard.begin(), standard.end(), def.begin(), def.end()), standard.end());
  VeriOkumaSonucu r = VeriCoz(bytes);
  ASSERT_TRUE(r.veri) << r.hata;
  EXPECT_EQ(*r.veri, Veri{});
}

TEST(VeriSerializer, EqualTextsAreWrittenOnce) {
  Veri v;
  v.oyuncuID = "tekrar-tekrar";
  for (auto& w : v.extKelime) w = "tekrar-tekrar";
  const Bytes bytes = VeriSerilestir(v);
  const std::string text = "tekrar-tekrar";
  auto first = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
  ASSERT_NE(first, bytes.end());
  // The search resumes one byte after the first hit, so a second copy for any of the list entries
  // would be found.
  EXPECT_EQ(std::search(first + 1, bytes.end(), text.begin(), text.end()), bytes.end());
}

// --- Graphs our writer never makes, built record by record ---

const std::string kIntList =
    "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";
// Another core library's name for the element type: only "System.String" matters.
const std::string kStringList = "System.Collections.Generic.List`1[[System.String, System.Private.CoreLib]]";

// The member order here fixes the order of values in List, since a class record's values follow
// its member list without names.
nrbf::ClassInfo ListClass(const std::string& name, bool ints) {
  nrbf::ClassInfo c;
  c.name = name;
  c.members = {ints ? nrbf::MemberInfo::Of("_items", nrbf::BinaryType::PrimitiveArray)
                    : nrbf::MemberInfo::Of("_items", nrbf::BinaryType::StringArray),
               nrbf::MemberInfo::Of("_size", nrbf::BinaryType::Primitive),
               nrbf::MemberInfo::Of("_version", nrbf::BinaryType::Primitive)};
  return c;
}

void List(nrbf::Writer& w, int32_t id, int32_t itemsId, int32_t size, bool ints) {
  w.ClassWithMembersAndTypes(id, ListClass(ints ? kIntList : kStringList, ints), true);
  // The array itself is written later in the stream, so the reader has to resolve references to
  // objects it has not met yet.
  w.MemberReference(itemsId);
  w.Int32(size);
  w.Int32(0);
}

// The members in reverse order, two members the record does not know, the integer lists' arrays
// in the general array form, and string arrays with nulls.
Bytes ReversedGraph() {
  using nrbf::BinaryType;
  // Values below must follow root.members exactly. After the root come the five lists, then their
  // arrays, each reached by id.
  nrbf::Writer w;
  w.Header(1);
  w.Library(2, "Other, Version=9.9.9.9");
  nrbf::ClassInfo root;
  root.name = "Assets.Scripts.Veri";
  root.libraryId = 2;
  root.members = {nrbf::MemberInfo::Of("ekHarfler", BinaryType::SystemClass, {}, kStringList),
                  nrbf::MemberInfo::Of("extKelime", BinaryType::SystemClass, {}, kStringList),
                  nrbf::MemberInfo::Of("yeniAlan", BinaryType::Primitive, nrbf::PrimitiveType::Double),
                  nrbf::MemberInfo::Of("sandik", BinaryType::SystemClass, {}, kIntList),
                  nrbf::MemberInfo::Of("aktifSoru", BinaryType::SystemClass, {}, kIntList),
                  nrbf::MemberInfo::Of("soru", BinaryType::SystemClass, {}, kIntList),
                  nrbf::MemberInfo::Of("notlar", BinaryType::String),
                  nrbf::MemberInfo::Of("oyuncuID", BinaryType::String),
                  nrbf::MemberInfo::Of("fotoPerde", BinaryType::Primitive, nrbf::PrimitiveType::Single)};
  for (const char* n : {"aktifKart", "acikHarfSay", "dilNo", "dakika", "satis", "jeton", "kart"}) {
    root.members.push_back(nrbf::MemberInfo::Of(n, BinaryType::Primitive));
  }
  w.ClassWithMembersAndTypes(1, root, false);
  w.MemberReference(10);                                                // ekHarfler
  w.MemberReference(11);                                                // extKelime
  // The unknown double takes eight bytes, written as two zero integers. A reader that skipped it
  // with the wrong width would misread everything after it.
  w.Int32(0), w.Int32(0);                                               // yeniAlan, a double
  w.MemberReference(12), w.MemberReference(13), w.MemberReference(14);  // sandik, aktifSoru, soru
  w.ObjectString(3, "not");                                             // notlar
  w.ObjectNull();                                                       // oyuncuID
  w.Single(0.5f);
  // In member order: aktifKart -41, acikHarfSay 2, dilNo 1, dakika 60, satis 100, jeton -2001,
  // kart -21.
  for (int32_t v : {-41, 2, 1, 60, 100, -2001, -21}) w.Int32(v);
  // Size 2 against an array of 4 means that only the first two entries belong to the list: "ĞŞ"
  // and one null.
  List(w, 10, 20, 2, false);
  List(w, 11, 21, 3, false);
  List(w, 12, 22, 1, true);
  List(w, 13, 23, 0, true);
  List(w, 14, 24, 2, true);
  w.ArraySingleString(20, 4);
  w.ObjectString(5, "ĞŞ");
  // One text plus a run of three nulls fills the four slots exactly.
  w.ObjectNullMultiple(3);
  w.ArraySingleString(21, 3);
  w.ObjectNull();
  // Points at the text of notlar, a member the record does not know. Its value is ignored, yet the
  // object must stay reachable for extKelime.
  w.MemberReference(3);
  w.MemberReference(5);
  // Taken without the end record, because the integer arrays are still to be appended by hand and
  // the end byte must come last.
  Bytes bytes = w.Take();
  // Integer arrays as one-dimensional arrays of the general form.
  auto binaryArray = [&](int32_t id, std::vector<int32_t> values) {
    // The head carries the id, the rank 1 and the length, so {-3, -7, 99} is announced with length
    // 3 before its values.
    Bytes head = Cat({{7}, I32(id), {0}, I32(1), I32(static_cast<int32_t>(values.size())), {0, 8}});
    bytes.insert(bytes.end(), head.begin(), head.end());
    for (int32_t v : values) {
      Bytes b = I32(v);
      bytes.insert(bytes.end(), b.begin(), b.end());
    }
  };
  binaryArray(22, {-5});
  binaryArray(23, {});
  // The list using this array has size 2, so 99 is spare capacity and must not appear in soru.
  binaryArray(24, {-3, -7, 99});
  bytes.push_back(11);  // end
  return bytes;
}

TEST(VeriSerializer, FindsMembersByNameInAnyOrderAndIgnoresUnknownOnes) {
  VeriOkumaSonucu r = VeriCoz(ReversedGraph());
  ASSERT_TRUE(r.veri) << r.hata;
  Veri expected;
  expected.kart = -21, expected.jeton = -2001, expected.satis = 100, expected.dakika = 60;
  expected.dilNo = 1, expected.acikHarfSay = 2, expected.aktifKart = -41, expected.fotoPerde = 0.5f;
  expected.oyuncuID = "";
  expected.oyuncuIDNull = true;
  expected.soru = {-3, -7};
  expected.aktifSoru = {};
  expected.sandik = {-5};
  expected.extKelime = {"", "not", "ĞŞ"};
  expected.extKelimeNull = {true, false, false};
  // Entries past the size are dropped, which leaves one of the three nulls in the array.
  expected.ekHarfler = {"ĞŞ", ""};
  expected.ekHarflerNull = {false, true};
  EXPECT_EQ(*r.veri, expected);
}

// Builds depth + 1 objects, each the sole member value of the one before. The first defines the
// class, the rest reuse it by id 1, and the null closes the innermost. Nested(10) uses ids 1 to
// 11.
Bytes Nested(int depth) {
  nrbf::Writer w;
  w.Header(1);
  nrbf::ClassInfo box;
  box.name = "Kutu";
  box.members = {nrbf::MemberInfo::Of("ic", nrbf::BinaryType::Object)};
  w.ClassWithMembersAndTypes(1, box, true);
  for (int i = 0; i < depth; ++i) w.ClassWithId(2 + i, 1);
  w.ObjectNull();
  w.End();
  return w.Take();
}

struct Bad {
  const char* name;
  Bytes bytes;
  std::string error;  // the start of the expected message
};

// Our writer's bytes for a fresh record: root 1, library 2, the empty text 3, lists 4 to 8 and
// their arrays 9 to 13; every list entry text is a reference to 3.
const Bytes kFresh = VeriSerilestir(Veri{});

// Each case breaks one rule and leaves the rest of the stream intact, so the reader gets as far as
// the check being tested. Text replacements keep their length, since a length byte precedes each
// text: "Vers" stands in for "Veri", and "karT" for "kart".
std::vector<Bad> BadInputs() {
  // The pattern 9, I32(9), I32(10) is soru's reference to array 9 followed by its size of 10. Size
  // 11 exceeds that capacity, and pointing the reference at 3 reaches the empty text instead of an
  // array. Likewise a null run of 11 overflows the ten slots of array 12, and a length of 60000
  // passes the range check but runs out of bytes.
  return {
      {"Empty", {}, "unexpected end of stream at byte 0"},
      {"NotNrbf", B("{\"kart\": 1}"), "not an MS-NRBF stream"},
      {"UnknownVersion", Replace(kFresh, Cat({I32(1), I32(0), {12}}), Cat({I32(2), I32(0), {12}})),
       "unsupported format version"},
      {"OtherRootClass", Replace(kFresh, B("Assets.Scripts.Veri"), B("Assets.Scripts.Vers")),
       "root is Assets.Scripts.Vers, not Assets.Scripts.Veri"},
      {"RootNameWithNewline", Replace(kFresh, B("Assets.Scripts.Veri"), B("Assets.Scripts\nVeri")),
       "root is Assets.Scripts\\x0aVeri, not Assets.Scripts.Veri"},
      {"MemberMissing", Replace(kFresh, B("\x04kart"), B("\x04karT")), "member kart missing"},
      // Member types (seven Int32, a Single, a string, five classes), then kart's primitive type.
      {"MemberOfAnotherType",
       Replace(kFresh, Bytes{0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 3, 3, 3, 3, 8},
               Bytes{0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 3, 3, 3, 3, 11}),
       "member kart has the wrong type"},
      {"NullList", Replace(kFresh, Cat({{9}, I32(4), {9}, I32(5)}), Cat({{10, 9}, I32(5)})), "list soru is null"},
      {"SizeBeyondCapacity", Replace(kFresh, Cat({{9}, I32(9), I32(10)}), Cat({{9}, I32(9), I32(11)})),
       "soru: _size out of range"},
      {"NegativeSize", Replace(kFresh, Cat({{9}, I32(9), I32(10)}), Cat({{9}, I32(9), I32(-1)})),
       "soru: _size out of range"},
      {"ItemsNotAnArray", Replace(kFresh, Cat({{9}, I32(9), I32(10)}), Cat({{9}, I32(3), I32(10)})),
       "soru: _items is not an array of System.Int32"},
      {"TextIsAnArray",
       Replace(kFresh, Cat({{17}, I32(12), I32(10), {9}, I32(3)}), Cat({{17}, I32(12), I32(10), {9}, I32(9)})),
       "extKelime holds a non-string"},
      {"DanglingReference", Replace(kFresh, Cat({{9}, I32(9), I32(10)}), Cat({{9}, I32(99), I32(10)})),
       "reference to missing object 99"},
      {"DuplicateId", Replace(kFresh, Cat({{15}, I32(10)}), Cat({{15}, I32(9)})), "object id 9 appears twice"},
      {"UnknownMetadata", Replace(kFresh, Cat({{1}, I32(5), I32(4)}), Cat({{1}, I32(5), I32(77)})),
       "class metadata 77 not seen"},
      {"UnsupportedRecord", Replace(kFresh, Cat({{17}, I32(12)}), Cat({{21}, I32(12)})), "unsupported record type 21"},
      {"DataAfterEnd", Cat({kFresh, {0}}), "data after the end record"},
      {"HugeArray", Replace(kFresh, Cat({{15}, I32(9), I32(10)}), Cat({{15}, I32(9), I32(INT32_MAX)})),
       "array length out of range"},
      {"ArrayLongerThanStream", Replace(kFresh, Cat({{15}, I32(9), I32(10)}), Cat({{15}, I32(9), I32(60000)})),
       "unexpected end of stream"},
      {"NullRunTooLong",
       Replace(kFresh, Cat({{17}, I32(12), I32(10), {9}, I32(3)}), Cat({{17}, I32(12), I32(10), {13, 11}})),
       "bad run of nulls"},
      {"NullRunOutsideArray", Replace(kFresh, Cat({{9}, I32(4), {9}, I32(5)}), Cat({{13, 1, 9}, I32(5)})),
       "run of nulls outside an array"},
      {"StringLengthTooLong",
       Replace(kFresh,
               B("\x13"
                 "Assets"),
               B("\xff\xff\xff\xff\x0f"
                 "Assets")),
       "bad string length"},
      {"NestedTooDeeply", Nested(100), "records nested too deeply"},
      {"TooLarge", Bytes(kVeriDosyaAzami + 1, 0), "stream larger than"},
  };
}

TEST(VeriSerializer, BadInputGetsAOneLineError) {
  for (const Bad& bad : BadInputs()) {
    SCOPED_TRACE(bad.name);
    VeriOkumaSonucu r = VeriCoz(bad.bytes);
    EXPECT_FALSE(r.veri);
    // Only the start is compared, so a message may go on with details such as a byte position.
    EXPECT_TRUE(r.hata.starts_with(bad.error)) << r.hata;
    EXPECT_EQ(r.hata.find('\n'), std::string::npos);
  }
}

TEST(VeriSerializer, EveryTruncationIsAnError) {
  for (const char* name : {"mono-yeni.bin", "mono-boylar.bin"}) {
    const Bytes whole = FileBytes(name);
    // Runs from the empty prefix up to the file lacking just its last byte; the whole file is
    // excluded because it is valid.
    for (size_t n = 0; n < whole.size(); ++n) {
      VeriOkumaSonucu r = VeriCoz(std::span(whole.data(), n));
      ASSERT_FALSE(r.veri) << name << " cut at " << n;
      ASSERT_FALSE(r.hata.empty());
    }
  }
}

// Together with the case nested 100 deep in BadInputs, this places the accepted depth limit at 10
// or more but below 100.
TEST(VeriSerializer, NestingWithinTheLimitIsFine) {
  // Not a record, but the graph itself parses: the error comes from the mapping.
  VeriOkumaSonucu r = VeriCoz(Nested(10));
  EXPECT_EQ(r.hata, "root is Kutu, not Assets.Scripts.Veri");
}

}  // namespace
}  // namespace zelvuna
