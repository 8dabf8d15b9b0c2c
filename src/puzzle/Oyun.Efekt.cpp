// Word feedback: the praise bars and the congratulation, the bad-word banner, the shown-text banner
// and the wrong-word shake. Every step of a rise, a fall or a shake waits one frame.

#include "puzzle/Oyun.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Random.hpp"

namespace zelvuna {

namespace {
// The wait is shorter than a frame at usual display rates, so the length of a rise, fall or shake
// follows the frame rate rather than this value.
constexpr double kAdim = 0.005;
// Five steps of 0.2 bring a bar's height from 0 to exactly 1; change the step count and the scale
// step together.
constexpr int kYukselisAdim = 5;
constexpr int kDususAdim = 10;
constexpr float kYukselisOlcek = 0.2f;

// Alphas in 1/255 steps.
constexpr int kSoluk = 15;
// Over 5 rise steps and 10 fall steps the moves cancel out: 15 + 5 × 48 = 255, then 255 − 10 × 24
// = 15.
constexpr int kBantYukselis = 48;
constexpr int kBantDusus = 24;
// The shown-text backdrop starts from 0 and peaks at 5 × 44 = 220, so it stays slightly
// see-through; ten falls of 22 bring it back to 0.
constexpr int kZeminYukselis = 44;
constexpr int kZeminDusus = 22;

// Praise: bars 0..3 for an extra word of 4 to 7 letters, bar 4 the congratulation (length 0).
constexpr int kTebrik = 0;
constexpr int kTebrikBandi = 4;
constexpr int kEnKisaOvgu = 4;
constexpr int kEnUzunOvgu = 7;
constexpr int kOvguBantSay = 4;
// Praise bars stack upwards from here: y is 470, 625, 780 and 935 for bars 0 to 3.
constexpr float kBantTabanY = 470;
constexpr float kBantAraligi = 155;
constexpr double kOvguBekle = 0.3;
constexpr double kBantArasi = 0.2;
constexpr double kTebrikTutma = 0.6;
constexpr double kTebrikSonu = 1.4;
constexpr int kOvguPatlamasi = 9;
constexpr int kBantRenkleri[5][3] = {{0, 255, 0}, {255, 35, 255}, {115, 75, 255}, {255, 50, 50}, {185, 0, 255}};

constexpr double kAfisBekle = 0.1;
constexpr double kAyipTutma = 1.5;
constexpr double kYaziTutma = 1.8;
constexpr Color kBeyaz{1, 1, 1, 1};
constexpr Color kSiyah{0, 0, 0, 1};
// The alpha here has no effect, since RenkVer takes only the red, green and blue and sets its own
// alpha.
constexpr Color kAyipKirmizi{1, 50 / 255.0f, 50 / 255.0f, kSoluk / 255.0f};

// The wrong-word shake: the spelled word's home in its parent and the reach of each step.
constexpr int kSallamaAdim = 15;
constexpr float kSallamaGenlik = 15;
constexpr float kCevapY = 570;
constexpr double kYanlisBekle = 0.3;

// A banner piece and how far its alpha moves on each rise and fall step.
struct Parca {
  Node* node;
  int yukselis;
  int dusus;
};

// An image wins over a text, so a node with both fades only its image. A node with neither gives
// null, which both callers skip.
Color* RenkYeri(Node* n) {
  if (n->image) return &n->image->color;
  if (n->text) return &n->text->color;
  return nullptr;
}

void RenkVer(Node* n, Color c, int alfa) {
  if (Color* r = RenkYeri(n)) *r = {c.r, c.g, c.b, static_cast<float>(alfa) / 255.0f};
}

// Alphas stay exact multiples of 1/255 however many steps run.
void AlfaEkle(Node* n, int fark) {
  Color* r = RenkYeri(n);
  if (!r) return;
  int alfa = static_cast<int>(std::lround(r->a * 255.0f)) + fark;
  r->a = static_cast<float>(std::clamp(alfa, 0, 255)) / 255.0f;
}

// The parts are taken by value because the routine outlives the call expression; the copy lives in
// its frame across the waits. Only the height scales, while x and z keep what the caller set.
Routine Yuksel(Node* bant, std::vector<Parca> parcalar) {
  for (int k = 1; k <= kYukselisAdim; ++k) {
    bant->SetLocalScale({bant->LocalScale().x, kYukselisOlcek * static_cast<float>(k), bant->LocalScale().z});
    for (const Parca& p : parcalar) AlfaEkle(p.node, p.yukselis);
    co_await Wait(kAdim);
  }
}

// Only alpha falls; the bar keeps its full height, so the caller must deactivate the node
// afterwards.
Routine Dus(std::vector<Parca> parcalar) {
  for (int k = 0; k < kDususAdim; ++k) {
    for (const Parca& p : parcalar) AlfaEkle(p.node, -p.dusus);
    co_await Wait(kAdim);
  }
}

Color BantRengi(size_t i) {
  const int* c = kBantRenkleri[i];
  return {static_cast<float>(c[0]) / 255.0f, static_cast<float>(c[1]) / 255.0f, static_cast<float>(c[2]) / 255.0f,
          kSoluk / 255.0f};
}

}  // namespace

void Oyun::TebrikButonlariniGizle() {
  for (Node* n : {goIpucuButon, goRoketButon, goReklamButon}) n->SetActive(false);
}

// Length 0 plays the congratulation and lengths 4 to 7 play length − 3 bars, so 6 letters raise
// bars 0, 1 and 2. Requests made while one runs are dropped, not queued.
Routine Oyun::CokiyiEfekt(int iHarfSayisi) {
  const int h = iHarfSayisi;
  const bool tebrikMi = h == kTebrik;
  if (!tebrikMi && (h < kEnKisaOvgu || h > kEnUzunOvgu)) {
    // Only words of 4 to 7 letters earn praise bars: there are no more bars to show.
    genelKod->services().log.Info("Çokiyi: " + std::to_string(h) + " harf için bant yok");
    co_return;
  }
  if (cokiyiEfektMi) {
    // A congratulation skipped for a running praise still clears the booster buttons of the solved
    // question; the next question's set-up brings them back.
    if (tebrikMi) TebrikButonlariniGizle();
    co_return;
  }
  // Set before the first wait, so a second call during the opening pause already sees it.
  cokiyiEfektMi = true;
  co_await Wait(kOvguBekle);

  if (tebrikMi) TebrikButonlariniGizle();
  for (size_t i = 0; i < kOvguBantSay; ++i) {
    imCokiyi[i]->SetLocalScale({1, 0, 1});
    RenkVer(txCokiyi[i], kBeyaz, kSoluk);
    imCokiyi[i]->SetLocalPosition({0, kBantTabanY + kBantAraligi * static_cast<float>(i), 0});
    imCokiyi[i]->SetActive(false);
  }
  // Resets each image to alpha 15, the start from which five rise steps end at 255. The colour
  // table has five rows, so there must be no more bars than that.
  for (size_t i = 0; i < imCokiyi.size(); ++i)
    if (imCokiyi[i]->image) imCokiyi[i]->image->color = BantRengi(i);
  imCokiyi[kTebrikBandi]->SetLocalScale({1, 0, 1});
  imCokiyi[kTebrikBandi]->SetActive(false);

  const size_t bantSay = tebrikMi ? 0 : static_cast<size_t>(h - 3);
  auto parcalar = [this](size_t i) {
    return std::vector<Parca>{{imCokiyi[i], kBantYukselis, kBantDusus}, {txCokiyi[i], kBantYukselis, kBantDusus}};
  };

  for (size_t i = 0; i < bantSay; ++i) {
    imCokiyi[i]->SetActive(true);
    co_await Yuksel(imCokiyi[i], parcalar(i));
    // Bars 2 and 3 share the last of the three sounds.
    genelKod->SesCal("Çokiyi" + std::to_string(std::min<size_t>(i, 2)));
    // The burst belongs to the last bar and needs at least two, so a 4-letter word gets none.
    if (i >= 1 && i + 1 == bantSay) {
      co_await Wait(kAdim);
      Node* patlama = psHarfPatlama[kOvguPatlamasi];
      patlama->SetWorldPosition(imCokiyi[i]->WorldPosition());
      if (patlama->particles) {
        // Read after the rise, so the particles take the bar's colour at full alpha.
        if (imCokiyi[i]->image) patlama->particles->startColor = imCokiyi[i]->image->color;
        genelKod->SesCal("Puff");
        patlama->particles->Play();
      }
    }
    co_await Wait(kBantArasi);
  }

  if (tebrikMi) {
    RenkVer(txCokiyi[kTebrikBandi], kBeyaz, kSoluk);
    imCokiyi[kTebrikBandi]->SetActive(true);
    genelKod->SesCal("Çokiyi1");
    co_await Yuksel(imCokiyi[kTebrikBandi], parcalar(kTebrikBandi));
    genelKod->SesCal("Çokiyi2");
  }

  if (h == kEnUzunOvgu) genelKod->SesCal("Vaav");
  co_await Wait(kOvguBekle);
  if (h > 5) genelKod->SesCal("Alkış");
  // The hold grows with the word: 1.0 s for 4 letters, 1.3 s for 7.
  co_await Wait(tebrikMi ? kTebrikTutma : static_cast<double>(h - 3) * 0.1 + 0.9);

  // Bars leave one after another in the order they came, each fading out fully before the next
  // starts.
  for (size_t i = 0; i < bantSay; ++i) {
    co_await Dus(parcalar(i));
    imCokiyi[i]->SetActive(false);
  }
  if (tebrikMi) {
    co_await Wait(kTebrikSonu);
    co_await Dus(parcalar(kTebrikBandi));
    imCokiyi[kTebrikBandi]->SetActive(false);
  }
  cokiyiEfektMi = false;
}

Routine Oyun::AyipKelimeEfekt() {
  if (ayipKelimeEfektMi) co_return;
  ayipKelimeEfektMi = true;
  co_await Wait(kAfisBekle);

  imAyipKelime->SetLocalScale({1, 0, 1});
  RenkVer(txAyipKelime, kBeyaz, kSoluk);
  RenkVer(imAyipEmoji, kBeyaz, kSoluk);
  RenkVer(imAyipKelime, kAyipKirmizi, kSoluk);
  imAyipKelime->SetActive(true);
  std::vector<Parca> parcalar{{imAyipKelime, kBantYukselis, kBantDusus},
                              {imAyipEmoji, kBantYukselis, kBantDusus},
                              {txAyipKelime, kBantYukselis, kBantDusus}};
  // Passes a copy, leaving the same list usable for the fall below.
  co_await Yuksel(imAyipKelime, parcalar);
  genelKod->SesCal("Geçersiz");
  co_await Wait(kAyipTutma);
  co_await Dus(parcalar);
  imAyipKelime->SetActive(false);
  ayipKelimeEfektMi = false;
}

// The text is owned by the routine because it is used only after the first wait, when the caller's
// string may be gone. A text requested while another is showing is dropped.
Routine Oyun::YaziGosterEfekt(std::string sYazi) {
  if (yaziGosterEfektMi) co_return;
  yaziGosterEfektMi = true;
  co_await Wait(kAfisBekle);

  txYaziGoster->text->text = std::move(sYazi);
  imYaziGoster->SetLocalScale({1, 0, 1});
  // Text and backdrop start at 0 here, not 15, so the text peaks at 240 and ends fully clear.
  RenkVer(txYaziGoster, kBeyaz, 0);
  RenkVer(imYaziGoster, kSiyah, 0);
  imYaziGoster->SetActive(true);
  std::vector<Parca> parcalar{{imYaziGoster, kZeminYukselis, kZeminDusus}, {txYaziGoster, kBantYukselis, kBantDusus}};
  co_await Yuksel(imYaziGoster, parcalar);
  co_await Wait(kYaziTutma);
  co_await Dus(parcalar);
  imYaziGoster->SetActive(false);
  yaziGosterEfektMi = false;
}

Routine Oyun::KelimeYanlisEfekt() {
  Random& rastgele = genelKod->services().random;
  // Reduced motion skips the shake, or ends it midway if switched on while it runs; the pause and
  // clearing below still happen.
  for (int i = 0; i < kSallamaAdim && !genelKod->azHareketMi; ++i) {
    goCevap->SetLocalPosition({rastgele.Range(-kSallamaGenlik, kSallamaGenlik), kCevapY, 0});
    co_await Wait(kAdim);
  }
  // The last random offset would otherwise leave the word off centre.
  goCevap->SetLocalPosition({0, kCevapY, 0});
  co_await Wait(kYanlisBekle);
  // A new word started meanwhile owns the display now.
  if (!secimMi) {
    cevapHarfleri.clear();
    CevapYazisiniYenile();
    goCevap->SetActive(false);
  }
}

}  // namespace zelvuna
