#include "data/IcerikOkuyucu.hpp"

#include <vector>

#include "platform/engine/Utf8.hpp"

namespace zelvuna {

namespace {

// A JSON text read front to back. Every step returns false on what the grammar does not allow.
class Tarayici {
 public:
  explicit Tarayici(std::string_view t) : p_(reinterpret_cast<const unsigned char*>(t.data())), e_(p_ + t.size()) {
    if (t.size() >= 3 && p_[0] == 0xEF && p_[1] == 0xBB && p_[2] == 0xBF) p_ += 3;  // a byte-order mark
  }

  void Bosluk() {
    while (p_ < e_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool Sonda() {
    Bosluk();
    return p_ == e_;
  }
  bool Gor(char c) {
    Bosluk();
    return p_ < e_ && *p_ == static_cast<unsigned char>(c);
  }
  bool Al(char c) {
    if (!Gor(c)) return false;
    ++p_;
    return true;
  }

  // A string's decoded text: in the input itself when it holds no escapes, else in a buffer that the
  // next string reuses.
  bool Dizgi(std::string_view& out) {
    if (!Al('"')) return false;
    const unsigned char* bas = p_;
    bool kacisVar = false;
    while (p_ < e_) {
      const unsigned char c = *p_;
      if (c == '"') {
        if (kacisVar) {
          tampon_.append(reinterpret_cast<const char*>(bas), static_cast<size_t>(p_ - bas));
          out = tampon_;
        } else {
          out = std::string_view(reinterpret_cast<const char*>(bas), static_cast<size_t>(p_ - bas));
        }
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        if (!kacisVar) tampon_.clear();
        kacisVar = true;
        tampon_.append(reinterpret_cast<const char*>(bas), static_cast<size_t>(p_ - bas));
        ++p_;
        if (!Kacis()) return false;
        bas = p_;
      } else if (c < 0x80) {
        ++p_;
      } else {
        const size_t n = Utf8SequenceLength(p_, e_);
        if (n == 0) return false;
        p_ += n;
      }
    }
    return false;
  }

  // Any one value, read and dropped (objects and arrays without recursion, so no depth of nesting
  // can exhaust the stack).
  bool Deger() {
    std::vector<char> acik;  // the objects and arrays open around the current value
    std::string_view s;
    for (;;) {
      if (!DegerBasi(acik)) return false;
      if (acildi_) continue;  // a container opened: its first value comes next
      for (;;) {              // after a whole value: close what ends here, or go on to the next
        if (acik.empty()) return true;
        if (Al(',')) {
          if (acik.back() == '{' && !(Dizgi(s) && Al(':'))) return false;
          break;
        }
        if (!Al(acik.back() == '{' ? '}' : ']')) return false;
        acik.pop_back();
      }
    }
  }

 private:
  // The start of a value: a scalar, an empty container, or the opening of one (pushed on `acik`,
  // with an object's first key read).
  bool DegerBasi(std::vector<char>& acik) {
    acildi_ = false;
    Bosluk();
    if (p_ == e_) return false;
    std::string_view s;
    switch (*p_) {
      case '{':
      case '[': {
        const char ac = static_cast<char>(*p_++);
        if (Al(ac == '{' ? '}' : ']')) return true;
        acik.push_back(ac);
        acildi_ = true;
        return ac == '[' || (Dizgi(s) && Al(':'));
      }
      case '"':
        return Dizgi(s);
      case 't':
        return Sabit("true");
      case 'f':
        return Sabit("false");
      case 'n':
        return Sabit("null");
      default:
        return Sayi();
    }
  }
  bool Sabit(std::string_view s) {
    if (static_cast<size_t>(e_ - p_) < s.size() || std::string_view(reinterpret_cast<const char*>(p_), s.size()) != s)
      return false;
    p_ += s.size();
    return true;
  }

  bool Rakamlar() {
    const unsigned char* bas = p_;
    while (p_ < e_ && *p_ >= '0' && *p_ <= '9') ++p_;
    return p_ > bas;
  }

  bool Sayi() {
    if (p_ < e_ && *p_ == '-') ++p_;
    if (p_ < e_ && *p_ == '0')
      ++p_;
    else if (!Rakamlar())
      return false;
    if (p_ < e_ && *p_ == '.') {
      ++p_;
      if (!Rakamlar()) return false;
    }
    if (p_ < e_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ < e_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (!Rakamlar()) return false;
    }
    return true;
  }

  bool Hex4(uint32_t& v) {
    if (e_ - p_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i, ++p_) {
      const unsigned char c = *p_;
      const int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
      if (d < 0) return false;
      v = v * 16 + static_cast<uint32_t>(d);
    }
    return true;
  }

  // The escape after a backslash, decoded into the buffer; \u pairs of surrogates become one letter.
  bool Kacis() {
    if (p_ == e_) return false;
    const unsigned char c = *p_++;
    switch (c) {
      case '"':
      case '\\':
      case '/':
        tampon_ += static_cast<char>(c);
        return true;
      case 'b':
        tampon_ += '\b';
        return true;
      case 'f':
        tampon_ += '\f';
        return true;
      case 'n':
        tampon_ += '\n';
        return true;
      case 'r':
        tampon_ += '\r';
        return true;
      case 't':
        tampon_ += '\t';
        return true;
      case 'u': {
        uint32_t cp = 0;
        if (!Hex4(cp)) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          uint32_t alt = 0;
          if (e_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
          p_ += 2;
          if (!Hex4(alt) || alt < 0xDC00 || alt > 0xDFFF) return false;
          cp = 0x10000 + ((cp - 0xD800) << 10) + (alt - 0xDC00);
        }
        AppendUtf8(tampon_, cp);
        return true;
      }
      default:
        return false;
    }
  }

  const unsigned char* p_;
  const unsigned char* e_;
  std::string tampon_;
  bool acildi_ = false;  // the last value begun opened a container
};

enum class Sekil { Dogru, ListeDegil, MetinDisi };

// The array of a named member into its target; the shape it turned out to have.
bool ListeOku(Tarayici& t, MetinHedefi& hedef, Sekil& sekil) {
  hedef.Bosalt();
  sekil = Sekil::Dogru;
  if (!t.Gor('[')) {
    sekil = Sekil::ListeDegil;
    return t.Deger();
  }
  t.Al('[');
  if (t.Al(']')) return true;
  std::string_view s;
  do {
    if (t.Gor('"')) {
      if (!t.Dizgi(s)) return false;
      hedef.Ekle(s);
    } else {
      sekil = Sekil::MetinDisi;
      if (!t.Deger()) return false;
    }
  } while (t.Al(','));
  return t.Al(']');
}

// Every member of the object; the named ones into their targets.
bool UyeleriOku(Tarayici& t, std::span<IcerikAlani> alanlar, std::vector<Sekil>& sekiller) {
  if (t.Al('}')) return true;
  std::string_view ad;
  do {
    if (!t.Dizgi(ad) || !t.Al(':')) return false;
    size_t i = 0;
    while (i < alanlar.size() && alanlar[i].ad != ad) ++i;
    if (i == alanlar.size()) {
      if (!t.Deger()) return false;
      continue;
    }
    alanlar[i].bulundu = true;
    if (!ListeOku(t, *alanlar[i].hedef, sekiller[i])) return false;
  } while (t.Al(','));
  return t.Al('}');
}

}  // namespace

bool IcerikOku(std::string_view metin, std::span<IcerikAlani> alanlar, std::string& hata) {
  if (metin.size() > kIcerikAzamiBoyut) {
    hata = "file too large";
    return false;
  }
  Tarayici t(metin);
  if (!t.Gor('{')) {
    hata = t.Deger() && t.Sonda() ? "not a JSON object" : "malformed JSON";
    return false;
  }
  t.Al('{');
  std::vector<Sekil> sekiller(alanlar.size(), Sekil::Dogru);
  if (!UyeleriOku(t, alanlar, sekiller) || !t.Sonda()) {
    hata = "malformed JSON";
    return false;
  }
  for (size_t i = 0; i < alanlar.size(); ++i) {
    if (sekiller[i] == Sekil::Dogru) continue;
    hata = std::string(alanlar[i].ad) +
           (sekiller[i] == Sekil::ListeDegil ? " is not a list" : " holds something other than text");
    return false;
  }
  return true;
}

}  // namespace zelvuna
