#pragma once
// A read-only list of words laid out flat (one block of text and the end of every entry) with an
// open-addressing index over it: the same layout in memory as in the binary word list, so a list
// read from JSON and one laid over a mapped file are used alike. Copies share the storage.

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelvuna {

class KelimeListesi {
 public:
  KelimeListesi();
  KelimeListesi(std::initializer_list<std::string_view> kelimeler);
  explicit KelimeListesi(const std::vector<std::string>& kelimeler);

  // Collects the words of one list, then builds it with its index.
  class Kurucu {
   public:
    void Bosalt();
    void Ekle(std::string_view kelime);
    size_t Sayi() const { return sonlar_.size() / 4; }
    KelimeListesi Bitir();

   private:
    std::string metin_;
    std::vector<uint8_t> sonlar_;  // little-endian 32-bit ends
  };

  // Where a stored list's parts lie in its file: `sayi` ends (4 bytes each), the text, and
  // `yuvaSayisi` index slots (4 bytes each, a power of two).
  struct Bolumler {
    uint32_t sayi = 0;
    uint32_t metinBoyu = 0;
    uint32_t yuvaSayisi = 0;
    uint64_t sonlarYeri = 0;
    uint64_t metinYeri = 0;
    uint64_t yuvalarYeri = 0;
  };
  // The list laid over `dosya`, kept alive by `sahip`; nothing when a part does not fit in it. Only
  // the bounds of the parts are checked here; each entry and slot is checked when it is read, so
  // opening costs the same for any length.
  static std::optional<KelimeListesi> Ustune(std::span<const uint8_t> dosya, const Bolumler& b,
                                             std::shared_ptr<const void> sahip);

  size_t size() const { return sayi_; }
  bool empty() const { return sayi_ == 0; }
  // Entry i; "" past the end, or for a stored entry whose bounds are damaged.
  std::string_view operator[](size_t i) const;
  // The first entry equal to `kelime` (exact bytes).
  std::optional<size_t> Bul(std::string_view kelime) const;

  // The parts as the binary form stores them.
  std::span<const uint8_t> SonlarBaytlari() const { return {sonlar_, 4 * sayi_}; }
  std::string_view Metin() const { return {metin_, metinBoyu_}; }
  std::span<const uint8_t> YuvaBaytlari() const { return {yuvalar_, 4 * yuvaSayisi_}; }
  uint32_t YuvaSayisi() const { return static_cast<uint32_t>(yuvaSayisi_); }

  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;
    iterator() = default;
    iterator(const KelimeListesi* l, size_t i) : l_(l), i_(i) {}
    std::string_view operator*() const { return (*l_)[i_]; }
    iterator& operator++() {
      ++i_;
      return *this;
    }
    iterator operator++(int) {
      iterator o = *this;
      ++i_;
      return o;
    }
    bool operator==(const iterator& o) const { return i_ == o.i_; }

   private:
    const KelimeListesi* l_ = nullptr;
    size_t i_ = 0;
  };
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {this, sayi_}; }

  std::vector<std::string> Kopya() const;
  bool operator==(const KelimeListesi& o) const;
  bool operator==(const std::vector<std::string>& o) const;

 private:
  struct Depo;
  uint32_t Son(size_t i) const;

  std::shared_ptr<const void> sahip_;
  const uint8_t* sonlar_ = nullptr;
  const char* metin_ = nullptr;
  const uint8_t* yuvalar_ = nullptr;
  size_t sayi_ = 0;
  size_t metinBoyu_ = 0;
  size_t yuvaSayisi_ = 0;
};

// The slots an index of `sayi` entries gets: a power of two at least twice as many (linear probing
// stays short at half load).
uint32_t KelimeYuvaSayisi(size_t sayi);

}  // namespace zelvuna
