// A short pulse of any scene object: it grows, holds and shrinks back. Kind 0 is the wide pulse,
// kind 1 the small silent one, kind 2 the double one with the invalid sound; kinds 1 and 2 never
// overlap each other.

#include "data/Genel.hpp"

#include <algorithm>

#include "platform/engine/Engine.hpp"

namespace zelvuna {

namespace {
constexpr int kAdim = 5;
constexpr double kAdimBekleme = 0.005;
constexpr double kTepeBekleme = 0.1;
constexpr double kIkiliAra = 0.3;

// Holds a pulse's place on its object for as long as the pulse lives, however it ends (done, or
// stopped halfway): the object always goes back to the scale it rested at before the first of its
// pulses, and a guarded pulse always clears the guard.
class NabizKaydi {
 public:
  NabizKaydi(Genel& g, Node& nesne, bool korumaliMi) : g_(g), nesne_(nesne), korumali_(korumaliMi) {
    auto it = Bul();
    if (it == g_.nabizlar.end()) {
      g_.nabizlar.push_back({&nesne_, nesne_.LocalScale(), 0});
      it = g_.nabizlar.end() - 1;
    }
    ++it->sayi;
    dinlenme_ = it->dinlenme;
  }
  ~NabizKaydi() {
    nesne_.SetLocalScale(dinlenme_);
    if (korumali_) g_.efektBKaktifMi = false;
    auto it = Bul();
    if (it != g_.nabizlar.end() && --it->sayi <= 0) g_.nabizlar.erase(it);
  }
  NabizKaydi(const NabizKaydi&) = delete;
  NabizKaydi& operator=(const NabizKaydi&) = delete;

  Vec3 Dinlenme() const { return dinlenme_; }

 private:
  std::vector<Genel::NabizDurumu>::iterator Bul() {
    return std::find_if(g_.nabizlar.begin(), g_.nabizlar.end(),
                        [this](const Genel::NabizDurumu& d) { return d.nesne == &nesne_; });
  }

  Genel& g_;
  Node& nesne_;
  bool korumali_;
  Vec3 dinlenme_;
};
}  // namespace

Routine Genel::EfektBuyutKucult(Node* tfNesne, int iCesit) {
  if (!tfNesne) co_return;
  bool korumaliMi = iCesit > 0;
  if (korumaliMi) {
    if (efektBKaktifMi) co_return;
    efektBKaktifMi = true;
  }
  NabizKaydi kayit(*this, *tfNesne, korumaliMi);
  Vec3 ilk = kayit.Dinlenme();
  Vec3 adim = iCesit == 0 ? Vec3{0.07f * ilk.x, 0.04f * ilk.y, 0} : Vec3{0.03f * ilk.x, 0.03f * ilk.y, 0};
  int tekrar = iCesit == 2 ? 2 : 1;
  for (int t = 0; t < tekrar; ++t) {
    if (iCesit == 2) SesCal("Geçersiz");
    // With reduced motion the pulse is only its end state: the object stays at rest.
    for (int i = 0; i < kAdim && !azHareketMi; ++i) {
      tfNesne->SetLocalScale(tfNesne->LocalScale() + adim);
      co_await Wait(kAdimBekleme);
    }
    if (!azHareketMi) co_await Wait(kTepeBekleme);
    for (int i = 0; i < kAdim && !azHareketMi; ++i) {
      tfNesne->SetLocalScale(tfNesne->LocalScale() - adim);
      co_await Wait(kAdimBekleme);
    }
    tfNesne->SetLocalScale(ilk);
    if (iCesit == 2 && t == 0) co_await Wait(kIkiliAra);
  }
}

}  // namespace zelvuna
