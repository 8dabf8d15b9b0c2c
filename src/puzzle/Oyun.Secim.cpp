// Spelling on the wheel (pointer and keyboard) and the judgement of the spelled word.

#include "puzzle/Oyun.hpp"

#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"
#include "puzzle/HarfSecKod.hpp"
#include "puzzle/Harfler.hpp"

namespace zelvuna {

namespace {
// SecimBitti compares with the answer before it applies this limit, so an answer shorter than this
// still counts.
constexpr size_t kEnKisaKelime = 3;
constexpr const char* kImlaBaslik = "İMLA HATASI";
}  // namespace

// SecimBitti judges the word from this text, not from cevapHarfleri, so a change to the letters
// must be followed by this call.
void Oyun::CevapYazisiniYenile() { txCevap->text->text = HarfleriBirlestir(cevapHarfleri); }

bool Oyun::HarfAlabilirMi() const { return !genelKod->PopupDurumu() && !kelimeBulunduEfektMi && !cozulduMu; }

// Passing false restores kHalkaBuyuk, the radius the buttons are created with. Both letting go of
// the wheel and leaving the screen do that, so no reduced radius carries over to the next word.
void Oyun::SecimHalkalariniGuncelle(bool kucultMu) {
  for (Node* b : goHarfSec)
    if (b->hitArea) b->hitArea->radius = kucultMu ? kHalkaKucuk : kHalkaBuyuk;
}

// With true, the selection ends but cevapHarfleri and the answer text stay on show, so a
// wrong-word effect still has a word to display. With false, the letters go too and goCevap is
// hidden.
void Oyun::SecimiTemizle(bool kelimeYanlisEfektMi) {
  cizgi->polyline->points.clear();
  secimMi = false;
  goCevap->SetActive(kelimeYanlisEfektMi);
  for (HarfSecKod* k : harfSecKodlar) {
    k->zatenSeciliMi = false;
    k->RenkVer(false);
  }
  seciliHarfler.clear();
  if (!kelimeYanlisEfektMi) {
    cevapHarfleri.clear();
    CevapYazisiniYenile();
  }
}

// Runs on every FixedUpdate. The last point is overwritten, not appended, so following the pointer
// moves the loose end of the line without adding points to it.
void Oyun::CizgiTakip() {
  if (!secimMi || !engine().GetInput().PointerHeld()) return;
  auto& noktalar = cizgi->polyline->points;
  goParmak->SetActive(false);
  Vec2 p = engine().GetInput().PointerCanvas();
  dokunMevki = {p.x, p.y, 0};
  if (!noktalar.empty()) noktalar.back() = dokunMevki;
}

// The radius is restored even when nothing is selected or the question is already solved; only the
// judgement depends on those.
void Oyun::SecimiBirak() {
  SecimHalkalariniGuncelle(false);
  if (secimMi && !cozulduMu) SecimBitti();
}

void Oyun::SecimBitti() {
  if (cozulduMu) return;
  std::string w = txCevap->text->text;
  size_t uzunluk = HarfSayisi(w);
  const Sozluk& sozluk = genelKod->sozluk;
  if (!sKelime.empty() && w == sKelime) {
    KelimeBulunduBaslat();
    return;
  }
  if (uzunluk < kEnKisaKelime) {
    SecimiTemizle(false);
  } else if (sozluk.AyipMi(w)) {
    SecimiTemizle(true);
    cevapHarfleri.clear();
    CevapYazisiniYenile();
    goCevap->SetActive(false);
    StartRoutine(AyipKelimeEfekt());
  } else {
    bool gecerli = sozluk.GecerliMi(w);
    auto sapka = sozluk.SapkaBul(w);
    // Only circumflex forms of 3 to 7 letters pay as extra words; a longer one is a plain non-word.
    constexpr size_t kSapkaEnUzun = 7;
    if (!gecerli && sapka && uzunluk <= kSapkaEnUzun) {
      StartRoutine(YaziGosterEfekt(std::string(sozluk.harfSapkaAtilmis[*sapka - 1])));
      ExtraKelimeOde(w);
    } else if (!gecerli) {
      YanlisKelime(w);
    } else {
      ExtraKelimeOde(w);
    }
  }
  if (genelKod->VeriGet("soru") <= 1 && genelKod->VeriGet("kart") <= 0) goParmak->SetActive(true);
}

void Oyun::YanlisKelime(const std::string& w) {
  SecimiTemizle(true);
  StartRoutine(KelimeYanlisEfekt());
  const Sozluk& sozluk = genelKod->sozluk;
  auto m = sozluk.YanlisBul(w);
  if (!m) return;
  genelKod->SesCal("Geçersiz");
  std::vector<std::string> dogru = HarfleriAyir(sozluk.yanlisKelimeler[*m + 1]);
  if (!dogru.empty()) dogru.erase(dogru.begin());
  std::string metin = "\nYanlış: " + std::string(sozluk.yanlisKelimeler[*m]) +
                      "\n\nDoğru: " + HarfleriBirlestir(dogru) +
                      "\n\nTürk Dil Kurumu (TDK)\nTürkçe Sözlük'ten kontrol edebilirsiniz";
  const auto& sYaz = genelKod->sYaz;
  genelKod->PopupGoster(kImlaBaslik, metin, sYaz.size() > 3 ? sYaz[3] : "", 0, false);
}

// ---- Keyboard ----

// The keys of the game screen: letters spell, Backspace takes the last letter back, Return ends the
// word and Escape drops it; the digits 1 to 4 press the hint, hammer, rocket and shuffle as a tap
// would. A key that is not used here (Return, Escape or a space with no word under way) goes on to
// the buttons.
bool Oyun::TusBasildi(const KeyEvent& e) {
  if (!EkranAcikMi()) return false;
  switch (e.kind) {
    case KeyKind::Text:
      // A space is the buttons' key, but never in the middle of a word.
      if (e.text == " ") return secimMi;
      if (GuclendiriciTusu(e.text)) return true;
      for (const std::string& h : HarfleriAyir(e.text)) HarfYaz(BuyukHarf(h, genelKod->veri.dilNo));
      return true;
    case KeyKind::Backspace:
      if (!HarfAlabilirMi() || seciliHarfler.empty()) return true;
      harfSecKodlar[static_cast<size_t>(seciliHarfler[0])]->NormalOl();
      return true;
    case KeyKind::Return:
      if (!secimMi || cozulduMu) return false;
      SecimBitti();
      return true;
    case KeyKind::Escape:
      if (!secimMi || cozulduMu) return false;
      SecimiTemizle(false);
      return true;
    default:  // a paste is for input fields; the ring's keys are the buttons'
      return false;
  }
}

bool Oyun::GuclendiriciTusu(const std::string& tus) {
  Node* const butonlar[] = {goIpucuButon, goCekicButon, goRoketButon, goKaristirButon};
  if (tus.size() != 1 || tus[0] < '1' || tus[0] > '4') return false;
  engine().GetInput().PressButton(engine().GetScene(), *butonlar[tus[0] - '1']);
  return true;
}

// Returns the lowest matching index, or -1. Through alinmis a caller can reserve buttons without
// selecting them; indexes beyond its end count as free, so an empty vector reserves nothing.
int Oyun::SerbestButon(const std::string& harf, const std::vector<bool>& alinmis) const {
  for (size_t i = 0; i < harfler.size() && i < kHarfSay; ++i) {
    bool alindi = i < alinmis.size() && alinmis[i];
    if (harfler[i] == harf && !alindi && !harfSecKodlar[i]->zatenSeciliMi && goHarfSec[i]->ActiveInHierarchy())
      return static_cast<int>(i);
  }
  return -1;
}

// Gives one button per letter, in spelling order. For ANA on a wheel with A at 0 and 3 and N at 1,
// the result is 0, 1, 3, because the first A is marked as taken. One letter without a free button
// empties the whole result and is reported through eksikHarf, which may be null.
std::vector<int> Oyun::KelimeButonlari(const std::string& kelime, std::string* eksikHarf) const {
  std::vector<bool> alinmis(kHarfSay, false);
  std::vector<int> butonlar;
  for (const std::string& harf : HarfleriAyir(kelime)) {
    int b = SerbestButon(harf, alinmis);
    if (b < 0) {
      if (eksikHarf) *eksikHarf = harf;
      return {};
    }
    alinmis[static_cast<size_t>(b)] = true;
    butonlar.push_back(b);
  }
  return butonlar;
}

// A typed letter selects the next wheel button that carries it and is not selected yet.
void Oyun::HarfYaz(const std::string& harf) {
  if (!HarfAlabilirMi()) return;
  int b = SerbestButon(harf);
  if (b >= 0) {
    size_t i = static_cast<size_t>(b);
    HarfSecKod* kod = harfSecKodlar[i];
    goParmak->SetActive(false);  // the player has found the way to spell
    // A wrong word leaves its letters on show after SecimiTemizle(true); without this reset they
    // would stand in front of the new word.
    if (!secimMi) {
      // The first letter of a word starts afresh, as a press does.
      cevapHarfleri.clear();
      CevapYazisiniYenile();
      seciliHarfler.clear();
      cizgi->polyline->points.clear();
    }
    kod->SeciliOl();
  }
}

}  // namespace zelvuna
