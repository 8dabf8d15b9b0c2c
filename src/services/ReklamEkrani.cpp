/*
 * Draws banners and full-screen adverts on nodes of the scene, which are looked up once and then
 * kept. A full-screen advert stores its kind, callbacks and opening time, stops the game clock,
 * and is then driven by the frame hook, which compares real time with the duration of that kind.
 * Closing goes through the close control, restores the clock and reports the outcome last.
 */
#include "services/ReklamEkrani.hpp"

#include <cmath>
#include <utility>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Node.hpp"
#include "platform/engine/SceneLoader.hpp"

namespace zelvuna {

namespace {

constexpr const char* kBanner = "panelGenel/rtBannerZemin/goBanner";

void Yaz(Node* n, const std::string& yazi) {
  if (n && n->text) n->text->text = yazi;
}

// An advert without a picture hides the node, so the picture of an earlier advert doesn't stay on
// screen.
void Resim(Node* n, const AdCreative& reklam) {
  if (!n || !n->image) return;
  n->image->picture = reklam.picture;
  n->SetActive(!reklam.picture.empty());
}

// The advert's white texts need 4.5:1 against its backdrop: a colour too light for them (the
// operator chooses it) is darkened until they read.
constexpr double kOkunurOran = 4.5;

// Turns an sRGB channel from 0 to 1 into linear light, as the WCAG contrast formula needs; the
// weights in the next function then sum the channels to a luminance.
double Kanal(float c) { return c <= 0.03928f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Parlaklik(const Color& c) { return 0.2126 * Kanal(c.r) + 0.7152 * Kanal(c.g) + 0.0722 * Kanal(c.b); }

Color BeyazYaziIcin(Color c) {
  // White has luminance 1, hence 1.05 above the line. A white backdrop starts at a ratio of 1 and
  // takes 11 steps, ending at grey 0.45 with about 4.76. Scaling the channels alike keeps the hue,
  // and the step limit bounds the loop.
  for (int i = 0; i < 40 && 1.05 / (Parlaklik(c) + 0.05) < kOkunurOran; ++i) {
    c.r *= 0.93f, c.g *= 0.93f, c.b *= 0.93f;
  }
  return c;
}

void Zemin(Node* n, const AdCreative& reklam) {
  if (!n || !n->image) return;
  if (auto c = ParseColor(reklam.color)) n->image->color = BeyazYaziIcin(*c);
}

}  // namespace

void ReklamEkrani::Awake() {
  Bagla();
  engine().AddFrameHook([this] { Tik(); });
}

void ReklamEkrani::Bagla() {
  if (bagliMi_) return;
  // Set before the lookups, so missing nodes are logged once and not at each later call.
  bagliMi_ = true;
  auto bul = [this](Node* kok, const char* yol) {
    Node* n = kok ? kok->Find(yol) : nullptr;
    if (!n) engine().GetLog().Error(std::string("scene: advert screen lacks ") + yol);
    return n;
  };
  panel_ = bul(&node(), "panelReklam");
  resim_ = bul(panel_, "goKutu/imReklam");
  baslik_ = bul(panel_, "goKutu/txReklamBaslik");
  yazi_ = bul(panel_, "goKutu/txReklamYazi");
  sayac_ = bul(panel_, "goKutu/txReklamSayac");
  odulSayac_ = bul(panel_, "goKutu/imReklamOdulSayac");
  kapat_ = bul(panel_, "goKutu/btnReklamKapat");
  banner_ = engine().GetScene().Find(kBanner);
  if (!banner_) engine().GetLog().Error(std::string("scene: missing ") + kBanner);
  bannerResim_ = bul(banner_, "imBanner");
  bannerBaslik_ = bul(banner_, "txBannerBaslik");
  bannerYazi_ = bul(banner_, "txBannerYazi");
}

void ReklamEkrani::BannerGoster(const AdCreative& reklam) {
  Bagla();
  if (!banner_) return;
  Zemin(banner_, reklam);
  Resim(bannerResim_, reklam);
  Yaz(bannerBaslik_, reklam.title);
  Yaz(bannerYazi_, reklam.text);
  banner_->SetActive(true);
}

void ReklamEkrani::BannerGizle() {
  if (banner_) banner_->SetActive(false);
}

bool ReklamEkrani::Ac(AdKind tur, const AdCreative& reklam, std::function<void()> earned,
                      std::function<void(bool)> closed) {
  Bagla();
  // Refused before anything is stored, so the advert on screen keeps its callbacks. The nodes
  // tested here are used without a check in the countdown and on closing.
  if (acikMi_ || !panel_ || !kapat_ || !sayac_ || !odulSayac_) return false;
  tur_ = tur;
  earned_ = std::move(earned);
  closed_ = std::move(closed);
  kazanildiMi_ = false;
  acilis_ = engine().RealTimeSinceStart();
  if (Node* kutu = panel_->Find("goKutu")) Zemin(kutu, reklam);
  Resim(resim_, reklam);
  Yaz(baslik_, reklam.title);
  Yaz(yazi_, reklam.text);
  // A rewarded promotion can be closed at any time (earning nothing before its end).
  kapat_->SetActive(tur_ == AdKind::Rewarded);
  BittiMi(false);
  sayac_->SetActive(tur_ != AdKind::Rewarded);
  odulSayac_->SetActive(tur_ == AdKind::Rewarded);
  Yaz(Sayac(), "");
  // Must be read before the scale goes to 0, or closing would leave the game frozen.
  eskiZamanOlcegi_ = engine().TimeScale();
  engine().SetTimeScale(0);
  acikMi_ = true;
  panel_->SetActive(true);
  // Shows the first number at once instead of a frame later.
  Tik();
  return true;
}

void ReklamEkrani::Tik() {
  if (!acikMi_) return;
  double gecen = engine().RealTimeSinceStart() - acilis_;
  double sure = tur_ == AdKind::Rewarded ? kOdulluSure : kKapatmaGecikmesi;
  double kalan = sure - gecen;
  if (kalan > 0) {
    // Rounded up: 4.2 seconds left reads 5, and 0 is not shown.
    Yaz(Sayac(), std::to_string(static_cast<int>(std::ceil(kalan))));
    return;
  }
  sayac_->SetActive(false);
  odulSayac_->SetActive(false);
  kapat_->SetActive(true);
  BittiMi(true);
  // This point is reached on each frame until the advert closes, so the flag keeps the reward to
  // one call.
  if (tur_ == AdKind::Rewarded && !kazanildiMi_) {
    kazanildiMi_ = true;
    if (earned_) earned_();
  }
}

Node* ReklamEkrani::Sayac() const { return tur_ == AdKind::Rewarded ? odulSayac_->Find("txReklamOdulSayac") : sayac_; }

// Escape (the back gesture) closes only an advert that has run its time: the close control of a
// rewarded promotion shows from the start, but stepping back out of it is no choice to forfeit.
void ReklamEkrani::BittiMi(bool bitti) {
  if (kapat_->button) kapat_->button->back = bitti;
}

void ReklamEkrani::CloseAdvert() {
  // An interstitial's control is inactive for its first 5 seconds, so an early call does nothing.
  if (!acikMi_ || !kapat_->ActiveSelf()) return;
  Kapat();
}

void ReklamEkrani::Kapat() {
  acikMi_ = false;
  panel_->SetActive(false);
  engine().SetTimeScale(eskiZamanOlcegi_);
  // Taken out of the member and called last, when the screen is already closed: the callback may
  // open another advert, which stores its own callbacks.
  auto closed = std::move(closed_);
  earned_ = nullptr;
  if (closed) closed(kazanildiMi_);
}

}  // namespace zelvuna
