#include "data/VeriSerializer.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "platform/storage/NrbfCodec.hpp"

namespace zelvuna {

namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;

constexpr std::string_view kVeriSinifi = "Assets.Scripts.Veri";
constexpr std::string_view kListeOneki = "System.Collections.Generic.List`1[[";
constexpr std::string_view kCekirdekKutuphane =
    ", mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
constexpr std::string_view kInt32 = "System.Int32";
constexpr std::string_view kString = "System.String";

// What the reader allows: far beyond any real save, small enough for any input to finish quickly.
nrbf::Limits VeriSinirlari() {
  nrbf::Limits l;
  l.maxInputBytes = kVeriDosyaAzami;
  l.maxRecords = 1u << 18;
  l.maxStringBytes = 1u << 20;
  l.maxArrayLength = 1u << 16;
  l.maxMembers = 256;
  l.maxTotalValues = 1u << 19;
  l.maxDepth = 16;
  return l;
}

// A name from the file, fit for a one-line message: control characters escaped, long names cut
// (at a character boundary).
std::string Gosterim(std::string_view ad) {
  constexpr size_t kAzami = 64;
  size_t son = std::min(ad.size(), kAzami);
  while (son < ad.size() && son > 0 && (static_cast<unsigned char>(ad[son]) & 0xC0) == 0x80) --son;
  std::string out;
  for (const char c : ad.substr(0, son)) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      constexpr char kHex[] = "0123456789abcdef";
      out += {'\\', 'x', kHex[b >> 4], kHex[b & 0xF]};
    } else {
      out += c;
    }
  }
  return son < ad.size() ? out + "..." : out;
}

std::string ListeSinifi(std::string_view eleman) {
  return std::string(kListeOneki) + std::string(eleman) + std::string(kCekirdekKutuphane);
}

// "System.Int32" for "System.Collections.Generic.List`1[[System.Int32, mscorlib, ...]]", whatever
// library the element type names; empty for anything that is not a generic list.
std::string_view ListeElemani(std::string_view sinif) {
  if (!sinif.starts_with(kListeOneki)) return {};
  sinif.remove_prefix(kListeOneki.size());
  return sinif.substr(0, sinif.find_first_of(",]"));
}

nrbf::ClassInfo VeriSinifBilgisi(int32_t kutuphaneId) {
  nrbf::ClassInfo c;
  c.name = std::string(kVeriSinifi);
  c.libraryId = kutuphaneId;
  for (const auto& a : kVeriIntAlanlari)
    c.members.push_back(nrbf::MemberInfo::Of(std::string(a.ad), BinaryType::Primitive));
  c.members.push_back(nrbf::MemberInfo::Of(kVeriFotoPerde, BinaryType::Primitive, PrimitiveType::Single));
  c.members.push_back(nrbf::MemberInfo::Of(kVeriOyuncuID, BinaryType::String));
  for (const auto& a : kVeriIntListeleri) {
    c.members.push_back(nrbf::MemberInfo::Of(std::string(a.ad), BinaryType::SystemClass, {}, ListeSinifi(kInt32)));
  }
  for (const auto& a : kVeriDizeListeleri) {
    c.members.push_back(nrbf::MemberInfo::Of(std::string(a.ad), BinaryType::SystemClass, {}, ListeSinifi(kString)));
  }
  return c;
}

nrbf::ClassInfo ListeSinifBilgisi(std::string_view eleman) {
  nrbf::ClassInfo c;
  c.name = ListeSinifi(eleman);
  c.members.push_back(eleman == kInt32
                          ? nrbf::MemberInfo::Of("_items", BinaryType::PrimitiveArray, PrimitiveType::Int32)
                          : nrbf::MemberInfo::Of("_items", BinaryType::StringArray));
  c.members.push_back(nrbf::MemberInfo::Of("_size", BinaryType::Primitive));
  c.members.push_back(nrbf::MemberInfo::Of("_version", BinaryType::Primitive));
  return c;
}

// Object ids as BinaryFormatter hands them out: its counter moves on at every look-up of an
// object other than the one looked up just before, whether that object is new or was met before.
// Objects are named by a key: equal texts are one object, as interned strings are.
class KimlikDagitici {
 public:
  struct Kimlik {
    int32_t id;
    bool yeni;
  };

  Kimlik Bul(const std::string& anahtar) {
    if (anahtar == onceki_) return {oncekiId_, false};
    const int32_t sira = sayac_++;
    auto [it, yeni] = kimlikler_.emplace(anahtar, sira);
    onceki_ = anahtar;
    oncekiId_ = it->second;
    return {it->second, yeni};
  }

 private:
  int32_t sayac_ = 1;
  std::string onceki_;
  int32_t oncekiId_ = 0;
  std::unordered_map<std::string, int32_t> kimlikler_;
};

// Lays the graph out as BinaryFormatter does: the root with its primitives inline, the identity
// string inline and the lists by reference; then the lists (the second of a kind reuses the first
// one's class record), then their element arrays, in the order they were first met. A text met
// again is a reference to its first copy; empty lists of a kind share one empty array, as .NET's
// lists do.
class VeriYazici {
 public:
  std::vector<uint8_t> Yaz(const Veri& veri, const std::string& kutuphane) {
    const int32_t kokId = ids_.Bul("kök").id;
    const int32_t kutuphaneId = ids_.Bul("kütüphane").id;
    w_.Header(kokId);
    w_.Library(kutuphaneId, kutuphane);
    w_.ClassWithMembersAndTypes(kokId, VeriSinifBilgisi(kutuphaneId), false);
    for (const auto& a : kVeriIntAlanlari) w_.Int32(veri.*a.alan);
    w_.Single(veri.fotoPerde);
    if (VeriOyuncuIDNullMu(veri)) {
      w_.ObjectNull();
    } else {
      Dize(veri.oyuncuID);
    }

    std::vector<int32_t> listeIdleri;
    for (size_t i = 0; i < std::size(kVeriIntListeleri) + std::size(kVeriDizeListeleri); ++i) {
      listeIdleri.push_back(ids_.Bul("liste " + std::to_string(i)).id);
      w_.MemberReference(listeIdleri.back());
    }
    size_t sira = 0;
    for (const auto& a : kVeriIntListeleri) Liste(listeIdleri, sira++, 0, kInt32, (veri.*a.alan).size());
    for (const auto& a : kVeriDizeListeleri) {
      Liste(listeIdleri, sira++, std::size(kVeriIntListeleri), kString, (veri.*a.alan).size());
    }
    sira = 0;
    for (const auto& a : kVeriIntListeleri) {
      if (diziYeni_[sira]) w_.ArraySinglePrimitive(diziIdleri_[sira], veri.*a.alan);
      ++sira;
    }
    for (const auto& a : kVeriDizeListeleri) {
      if (diziYeni_[sira]) {
        const std::vector<std::string>& liste = veri.*a.alan;
        w_.ArraySingleString(diziIdleri_[sira], static_cast<int32_t>(liste.size()));
        DizeOgeleri(liste, veri.*a.nuller);
      }
      ++sira;
    }
    w_.End();
    return w_.Take();
  }

 private:
  // Writes list number `sira` (its class record, or a reuse of the first list of its kind at
  // `ilkSira`) with a reference to its element array. Capacity equals the count.
  void Liste(const std::vector<int32_t>& listeIdleri, size_t sira, size_t ilkSira, std::string_view eleman,
             size_t boy) {
    if (sira == ilkSira) {
      w_.ClassWithMembersAndTypes(listeIdleri[sira], ListeSinifBilgisi(eleman), true);
    } else {
      w_.ClassWithId(listeIdleri[sira], listeIdleri[ilkSira]);
    }
    const std::string anahtar = boy == 0 ? "boş dizi " + std::string(eleman) : "dizi " + std::to_string(sira);
    const KimlikDagitici::Kimlik dizi = ids_.Bul(anahtar);
    diziIdleri_.push_back(dizi.id);
    diziYeni_.push_back(dizi.yeni);
    w_.MemberReference(dizi.id);
    w_.Int32(static_cast<int32_t>(boy));
    w_.Int32(0);  // _version: a count of changes that nothing reads
  }

  // The entries of a string array; consecutive nulls go as one run, as BinaryFormatter writes them.
  void DizeOgeleri(const std::vector<std::string>& liste, const std::vector<bool>& nuller) {
    int32_t nullSayisi = 0;
    auto nulllariYaz = [&] {
      if (nullSayisi == 1) w_.ObjectNull();
      if (nullSayisi > 1) w_.ObjectNullMultiple(nullSayisi);
      nullSayisi = 0;
    };
    for (size_t i = 0; i < liste.size(); ++i) {
      if (VeriDizeNullMu(nuller, liste, i)) {
        ++nullSayisi;
        continue;
      }
      nulllariYaz();
      Dize(liste[i]);
    }
    nulllariYaz();
  }

  void Dize(const std::string& s) {
    const KimlikDagitici::Kimlik k = ids_.Bul("metin " + s);
    if (k.yeni) {
      w_.ObjectString(k.id, s);
    } else {
      w_.MemberReference(k.id);
    }
  }

  nrbf::Writer w_;
  KimlikDagitici ids_;
  std::vector<int32_t> diziIdleri_;
  std::vector<bool> diziYeni_;
};

// Maps the graph onto the record, checking every name and type on the way.
class VeriOkuyucu {
 public:
  explicit VeriOkuyucu(const nrbf::Graph& g) : g_(g) {}

  bool Oku(Veri& veri) {
    const nrbf::Object* kok = g_.Root();
    const nrbf::ClassInfo* sinif = kok ? g_.ClassOf(*kok) : nullptr;
    if (sinif == nullptr) return Hata("root is not a class instance");
    if (sinif->name != kVeriSinifi) {
      return Hata("root is " + Gosterim(sinif->name) + ", not " + std::string(kVeriSinifi));
    }
    kok_ = kok;
    sinif_ = sinif;
    for (const auto& a : kVeriIntAlanlari) {
      if (!Ilkel(a.ad, PrimitiveType::Int32, [&](const nrbf::Value& v) { veri.*a.alan = v.AsInt32(); })) return false;
    }
    if (!Ilkel(kVeriFotoPerde, PrimitiveType::Single, [&](const nrbf::Value& v) { veri.fotoPerde = v.AsSingle(); })) {
      return false;
    }
    if (!KokDize(veri.oyuncuID, veri.oyuncuIDNull)) return false;
    for (const auto& a : kVeriIntListeleri) {
      if (!IntListe(a.ad, veri.*a.alan)) return false;
    }
    for (const auto& a : kVeriDizeListeleri) {
      if (!DizeListe(a.ad, veri.*a.alan, veri.*a.nuller)) return false;
    }
    return true;
  }

  const std::string& HataMetni() const { return hata_; }

 private:
  bool Hata(std::string metin) {
    hata_ = std::move(metin);
    return false;
  }

  // The root's member `ad`, or null (with the error set) when the class has none.
  const nrbf::MemberInfo* KokUyesi(std::string_view ad, const nrbf::Value** deger) {
    return UyeBul(*kok_, *sinif_, ad, deger, "");
  }

  const nrbf::MemberInfo* UyeBul(const nrbf::Object& nesne, const nrbf::ClassInfo& sinif, std::string_view ad,
                                 const nrbf::Value** deger, std::string_view kimin) {
    for (size_t i = 0; i < sinif.members.size(); ++i) {
      if (sinif.members[i].name == ad) {
        *deger = &nesne.values[i];
        return &sinif.members[i];
      }
    }
    Hata(std::string(kimin) + "member " + std::string(ad) + " missing");
    return nullptr;
  }

  template <typename F>
  bool Ilkel(const char* ad, PrimitiveType tur, F&& ata) {
    const nrbf::Value* v = nullptr;
    const nrbf::MemberInfo* m = KokUyesi(ad, &v);
    if (m == nullptr) return false;
    if (m->type != BinaryType::Primitive || m->primitive != tur) {
      return Hata(std::string("member ") + ad + " has the wrong type");
    }
    ata(*v);
    return true;
  }

  bool KokDize(std::string& hedef, bool& null) {
    const nrbf::Value* v = nullptr;
    const nrbf::MemberInfo* m = KokUyesi(kVeriOyuncuID, &v);
    if (m == nullptr) return false;
    if (m->type != BinaryType::String) return Hata(std::string("member ") + kVeriOyuncuID + " has the wrong type");
    return DizeDegeri(*v, kVeriOyuncuID, hedef, null);
  }

  // A string value: null reads as the empty text, and `null` tells which it was.
  bool DizeDegeri(const nrbf::Value& v, std::string_view ad, std::string& hedef, bool& null) {
    null = v.IsNull();
    if (null) {
      hedef.clear();
      return true;
    }
    const nrbf::Object* o = v.IsRef() ? g_.Find(v.ref) : nullptr;
    if (o == nullptr || o->kind != nrbf::Object::Kind::String) return Hata(std::string(ad) + " holds a non-string");
    hedef = o->text;
    return true;
  }

  // The list object behind the root's member `ad`, checked down to its element array; `boy` is
  // its element count.
  const nrbf::Object* Liste(const char* ad, std::string_view eleman, size_t& boy) {
    const nrbf::Value* v = nullptr;
    const nrbf::MemberInfo* m = KokUyesi(ad, &v);
    if (m == nullptr) return nullptr;
    const std::string adS(ad);
    if ((m->type != BinaryType::SystemClass && m->type != BinaryType::Class) || ListeElemani(m->className) != eleman) {
      Hata("member " + adS + " has the wrong type");
      return nullptr;
    }
    if (!v->IsRef()) {
      Hata("list " + adS + " is null");
      return nullptr;
    }
    const nrbf::Object* liste = g_.Find(v->ref);
    const nrbf::ClassInfo* sinif = liste ? g_.ClassOf(*liste) : nullptr;
    if (sinif == nullptr || ListeElemani(sinif->name) != eleman) {
      Hata("list " + adS + " is not a list of " + std::string(eleman));
      return nullptr;
    }
    const nrbf::Value* ogeler = nullptr;
    const nrbf::Value* boyDegeri = nullptr;
    const std::string kimin = adS + ": ";
    const nrbf::MemberInfo* ogelerUye = UyeBul(*liste, *sinif, "_items", &ogeler, kimin);
    const nrbf::MemberInfo* boyUye = ogelerUye ? UyeBul(*liste, *sinif, "_size", &boyDegeri, kimin) : nullptr;
    if (boyUye == nullptr) return nullptr;
    if (boyUye->type != BinaryType::Primitive || boyUye->primitive != PrimitiveType::Int32) {
      Hata(kimin + "_size has the wrong type");
      return nullptr;
    }
    const nrbf::Object* dizi = ogeler->IsRef() ? g_.Find(ogeler->ref) : nullptr;
    const auto diziTuru = eleman == kInt32 ? nrbf::Object::Kind::PrimitiveArray : nrbf::Object::Kind::StringArray;
    if (dizi == nullptr || dizi->kind != diziTuru ||
        (diziTuru == nrbf::Object::Kind::PrimitiveArray && dizi->elementType != PrimitiveType::Int32)) {
      Hata(kimin + "_items is not an array of " + std::string(eleman));
      return nullptr;
    }
    const int32_t sayi = boyDegeri->AsInt32();
    if (sayi < 0 || static_cast<size_t>(sayi) > dizi->values.size()) {
      Hata(kimin + "_size out of range");
      return nullptr;
    }
    boy = static_cast<size_t>(sayi);
    return dizi;
  }

  bool IntListe(const char* ad, std::vector<int32_t>& hedef) {
    size_t boy = 0;
    const nrbf::Object* dizi = Liste(ad, kInt32, boy);
    if (dizi == nullptr) return false;
    hedef.resize(boy);
    for (size_t i = 0; i < boy; ++i) hedef[i] = dizi->values[i].AsInt32();
    return true;
  }

  bool DizeListe(const char* ad, std::vector<std::string>& hedef, std::vector<bool>& nuller) {
    size_t boy = 0;
    const nrbf::Object* dizi = Liste(ad, kString, boy);
    if (dizi == nullptr) return false;
    hedef.resize(boy);
    nuller.assign(boy, false);
    bool nullVar = false;
    for (size_t i = 0; i < boy; ++i) {
      bool null = false;
      if (!DizeDegeri(dizi->values[i], ad, hedef[i], null)) return false;
      nuller[i] = null;
      nullVar = nullVar || null;
    }
    if (!nullVar) nuller.clear();  // no marks at all when nothing is null
    return true;
  }

  const nrbf::Graph& g_;
  const nrbf::Object* kok_ = nullptr;
  const nrbf::ClassInfo* sinif_ = nullptr;
  std::string hata_;
};

}  // namespace

std::vector<uint8_t> VeriSerilestir(const Veri& veri, const std::string& kutuphane) {
  return VeriYazici().Yaz(veri, kutuphane);
}

VeriOkumaSonucu VeriCoz(std::span<const uint8_t> bytes) {
  VeriOkumaSonucu sonuc;
  nrbf::ParseResult graf = nrbf::Parse(bytes, VeriSinirlari());
  if (!graf.graph) {
    sonuc.hata = std::move(graf.error);
    return sonuc;
  }
  Veri veri;
  VeriOkuyucu okuyucu(*graf.graph);
  if (!okuyucu.Oku(veri)) {
    sonuc.hata = okuyucu.HataMetni();
    return sonuc;
  }
  sonuc.veri = std::move(veri);
  return sonuc;
}

}  // namespace zelvuna
