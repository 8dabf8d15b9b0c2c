#include "puzzle/Oyun.hpp"

#include <algorithm>
#include <cstdio>

#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"
#include "puzzle/HarfSecKod.hpp"
#include "puzzle/Harfler.hpp"
#include "puzzle/UcanAtesKod.hpp"
#include "puzzle/UcanIpucuKod.hpp"
#include "services/BulutKod.hpp"
#include "services/ReklamKod.hpp"
#include "services/RekorServis.hpp"

namespace zelvuna {

namespace {

constexpr const char* kOyunPaneli = "panelGenel/panelOyun";
// Both the count a new player starts with and the upper limit for a stored one.
constexpr int kRoketHakkiIlk = 3;

// Letter button looks: disc normal, disc selected, letter normal, letter selected.
constexpr std::array<Renk32, 4> kHarfRenkleri{{
    {255, 255, 255, 255},
    {245, 166, 35, 255},
    {46, 59, 78, 255},
    {255, 255, 255, 255},
}};

}  // namespace

// Until a word assigns targets, the sparks have no square to hit.
Oyun::Oyun() {
  fPerdeGuncelDegerler.fill(1.0f);
  iHedefFotoKareler.fill(kHedefYok);
  renkler = kHarfRenkleri;
}

// Defined here because the header only forward-declares Node, and destroying yedekDugumler_ needs
// the full type.
Oyun::~Oyun() = default;

Node* Oyun::Bul(const std::string& ad) {
  Node* panel = engine().GetScene().Find(kOyunPaneli);
  if (panel) {
    if (Node* n = panel->FindDeep(ad)) return n;
  }
  // A layout mistake: keep going with a detached stand-in, so nothing crashes.
  engine().GetLog().Error("scene: missing " + ad);
  yedekDugumler_.push_back(std::make_unique<Node>(&engine().GetScene(), ad));
  return yedekDugumler_.back().get();
}

// The nodes must be bound first, since the later steps attach behaviours to them.
void Oyun::Awake() {
  SahneBagla();
  HarfButonlariniKur();
  KivilcimlariKur();
  ucanIpucuKod = &goUcanIpucu->AddBehaviour<UcanIpucuKod>();
}

void Oyun::SahneBagla() {
  // Fills an array from numbered names; the array's size decides how many are looked up, so
  // goHarfSec takes goHarfSec0 to goHarfSec7.
  auto dizi = [this](auto& alan, const std::string& ad) {
    for (size_t i = 0; i < alan.size(); ++i) alan[i] = Bul(ad + std::to_string(i));
  };
  dizi(goHarfSec, "goHarfSec");
  dizi(goHarfKelime, "goHarfKelime");
  dizi(goUcanAtes, "goUcanAtes");
  dizi(panelKartGoster, "panelKartGoster");
  dizi(panelSandikAc, "panelSandikAc");
  dizi(psHarfPatlama, "psHarfPatlama");
  dizi(psFotoPatlama, "psFotoPatlama");
  dizi(imFotoKareler, "imFotoKareler");
  dizi(imCokiyi, "imCokiyi");
  dizi(txCokiyi, "txCokiyi");
  dizi(txHarfSec, "txHarfSec");
  dizi(txHarfKelime, "txHarfKelime");
  dizi(goIntroYeri, "goIntroYeri");
  dizi(goIntroOkYeri, "goIntroOkYeri");
  // Pairs a member of Oyun with its node name, so that one loop can bind all the single nodes. A
  // new node needs a row here as well as its field.
  struct Tekil {
    Node* Oyun::*alan;
    const char* ad;
  };
  static constexpr Tekil kTekiller[] = {
      {&Oyun::imKart, "imKart"},
      {&Oyun::imAyipKelime, "imAyipKelime"},
      {&Oyun::imAyipEmoji, "imAyipEmoji"},
      {&Oyun::imYaziGoster, "imYaziGoster"},
      {&Oyun::txAyipKelime, "txAyipKelime"},
      {&Oyun::txYaziGoster, "txYaziGoster"},
      {&Oyun::txBilgiBalon, "txBilgiBalon"},
      {&Oyun::txCevap, "txCevap"},
      {&Oyun::txSoru, "txSoru"},
      {&Oyun::txKart, "txKart"},
      {&Oyun::txSandik, "txSandik"},
      {&Oyun::txExtraKelimeYuzde, "txExtraKelimeYuzde"},
      {&Oyun::txJeton, "txJeton"},
      {&Oyun::txKartAciklama, "txKartAciklama"},
      {&Oyun::txExtraKelimeler, "txExtraKelimeler"},
      {&Oyun::goIntro, "goIntro"},
      {&Oyun::goIntroOk, "goIntroOk"},
      {&Oyun::goParmak, "goParmak"},
      {&Oyun::goCevap, "goCevap"},
      {&Oyun::goSoru, "goSoru"},
      {&Oyun::goUcanIpucu, "goUcanIpucu"},
      {&Oyun::goKaristirButon, "goKaristirButon"},
      {&Oyun::goKart, "goKart"},
      {&Oyun::panelExtraKelimeListesi, "panelExtraKelimeListesi"},
      {&Oyun::goReklamButon, "goReklamButon"},
      {&Oyun::goCekic, "goCekic"},
      {&Oyun::goCekicButon, "goCekicButon"},
      {&Oyun::goIpucuButon, "goIpucuButon"},
      {&Oyun::goRoketButon, "goRoketButon"},
      {&Oyun::goOgretim, "goOgretim"},
      {&Oyun::goKartOrtasiGuncelleButon, "goKartOrtasiGuncelleButon"},
      {&Oyun::rtExtraKelimeIbre, "rtExtraKelimeIbre"},
      {&Oyun::cizgi, "cizgi"},
  };
  for (const Tekil& t : kTekiller) this->*(t.alan) = Bul(t.ad);
  // Follows the lookups because it dereferences the nodes just bound.
  ParcalariTamamla();
  AnlamDugumleriniBul();
  kartMevkiY_ = goKart->LocalPosition().y;
  // The layout's places serve until HarfToplariMevkiHesapla computes the wheel for a question.
  for (size_t i = 0; i < vMevkiler.size(); ++i) vMevkiler[i] = goHarfSec[i]->LocalPosition();
  for (int v = 0; v < static_cast<int>(spPerde.size()); ++v)
    spPerde[static_cast<size_t>(v)] = "bricks/perde" + std::to_string(v);
}

namespace {
// The part `uye` of every node, made empty where the layout gave none.
template <class Dugumler, class Parca>
void Tamamla(const Dugumler& dugumler, Parca Node::*uye) {
  // Only a missing part is created; emplacing over an existing one would throw away what the
  // layout gave.
  for (Node* n : dugumler)
    if (!(n->*uye)) (n->*uye).emplace();
}
}  // namespace

// Parts the logic writes to always exist, whatever the layout gave.
void Oyun::ParcalariTamamla() {
  // Single nodes are wrapped in an array so that the same template handles them and the array
  // members.
  Tamamla(std::array{cizgi}, &Node::polyline);
  Tamamla(std::array{txCevap, txSoru, txKart, txSandik, txExtraKelimeYuzde, txJeton, txKartAciklama, txExtraKelimeler,
                     txBilgiBalon, txAyipKelime, txYaziGoster},
          &Node::text);
  Tamamla(txHarfKelime, &Node::text);
  Tamamla(txHarfSec, &Node::text);
  Tamamla(imFotoKareler, &Node::image);
  Tamamla(panelKartGoster, &Node::image);
  Tamamla(std::array{rtExtraKelimeIbre, imKart}, &Node::image);
  Tamamla(psHarfPatlama, &Node::particles);
  Tamamla(psFotoPatlama, &Node::particles);
}

// Gives each wheel button its behaviour and routes the hit area's events to it. The button node is
// also its own disc, which is why it must have an image.
void Oyun::HarfButonlariniKur() {
  for (int i = 0; i < kHarfSay; ++i) {
    Node* buton = goHarfSec[static_cast<size_t>(i)];
    auto& kod = buton->AddBehaviour<HarfSecKod>(i);
    kod.txHarf = txHarfSec[static_cast<size_t>(i)];
    kod.imZemin = buton;
    if (!buton->image) buton->image.emplace();
    if (!buton->hitArea) buton->hitArea.emplace();
    buton->hitArea->radius = kHalkaBuyuk;
    // The capture refers to the behaviour object, not to the loop's local name, so it stays valid
    // after the loop as long as the behaviour lives.
    buton->hitArea->onPressed = [&kod] { kod.Basildi(); };
    buton->hitArea->onEntered = [&kod] { kod.Girdi(); };
    buton->hitArea->onReleased = [&kod] { kod.Birakildi(); };
    harfSecKodlar[static_cast<size_t>(i)] = &kod;
  }
}

void Oyun::KivilcimlariKur() {
  for (int i = 0; i < kAtesSay; ++i) {
    // The last spark, index 8, belongs to the rocket: it is created with number 0 and the flag
    // set, while sparks 0 to 7 get their own index and no flag.
    auto& kod =
        goUcanAtes[static_cast<size_t>(i)]->AddBehaviour<UcanAtesKod>(i == kRoketAtesi ? 0 : i, i == kRoketAtesi);
    ucanAtesKodlar[static_cast<size_t>(i)] = &kod;
  }
}

void Oyun::Start() {
  // Genel has to be in the scene, because Start uses it straight away. rekorKod and bulutKod may
  // be null, and the question code tests them before use.
  genelKod = engine().GetScene().FindFirst<Genel>();
  Scene& sahne = engine().GetScene();
  reklamKod = sahne.FindFirst<ReklamKod>();
  rekorKod = sahne.FindFirst<RekorServis>();
  bulutKod = sahne.FindFirst<BulutKod>();
  for (HarfSecKod* k : harfSecKodlar) {
    k->oyunKod = this;
    k->genelKod = genelKod;
    k->RenkVer(false);
  }
  for (UcanAtesKod* k : ucanAtesKodlar) {
    k->oyunKod = this;
    k->genelKod = genelKod;
    k->ffBekle = UcanAtesKod::kIlkBekleme;
  }
  // SoruSor hides only indices 0 to 3, so this one is put away here.
  imCokiyi[4]->SetActive(false);
  imAyipKelime->SetActive(false);
  imYaziGoster->SetActive(false);
  panelKartGoster[0]->SetActive(false);
  goKartOrtasiGuncelleButon->SetActive(false);
  ReklamButonGizle();
  ReklamButonGosterBaslat(true);
  // A stored count is untrusted: never more uses than a question has, never fewer than none.
  iRoketHakki = std::clamp(genelKod->services().prefs.GetInt("RktHkk", kRoketHakkiIlk), 0, kRoketHakkiIlk);
  spFotolar.clear();
  // The bound is inclusive: 10 cards give 11 names, cards/kart000 to cards/kart010. KartYukle
  // indexes this list with the number from KartResimNo.
  for (int i = 0; i <= genelKod->iToplamKartSay; ++i) {
    char ad[32];
    std::snprintf(ad, sizeof ad, "cards/kart%03d", i);
    spFotolar.emplace_back(ad);
  }
  UIGuncelle();
  engine().GetInput().onKey = [this](const KeyEvent& e) { return TusBasildi(e); };
  kartMevkiY_ = goKart->LocalPosition().y;  // as the first frame laid it out for the screen
}

// A new shape puts the card where that shape keeps it (a slide under way ends there).
void Oyun::OnScreenShape() { kartMevkiY_ = goKart->LocalPosition().y; }

// Passes the same fixed step to all the sparks, in flight or not, after the selection line has
// been updated.
void Oyun::FixedUpdate() {
  CizgiTakip();
  float dt = static_cast<float>(engine().FixedDeltaTime());
  for (UcanAtesKod* k : ucanAtesKodlar) k->Ucus(dt);
}

// False until Start has found genelKod. ActiveInHierarchy also counts hidden parents, so an active
// panel under a hidden one is not open.
bool Oyun::EkranAcikMi() const { return genelKod && genelKod->panelOyun->ActiveInHierarchy(); }

}  // namespace zelvuna
