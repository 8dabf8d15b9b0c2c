/*
 * Runs a leaderboard panel built from scene nodes and filled by asynchronous reads. Opening it or
 * changing the tab leads to Yukle, which blanks the rows, shows the loading line and asks the game
 * services for a page; Goster then turns the answer into rows or a status line. Bagla finds the
 * nodes once and has to run before anything is drawn. The durum field follows these steps and
 * decides whether a tab press is taken.
 */
#include "services/RekorEkrani.hpp"

#include <utility>

#include "data/Diller.hpp"
#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Node.hpp"

namespace zelvuna {

namespace {

constexpr IkiDil kYukleniyor{"Yükleniyor...", "Loading..."};
constexpr IkiDil kBaglantiHatasi{"Bağlantı hatası", "Connection error"};
constexpr IkiDil kBos{"Henüz skor yok", "No scores yet"};
constexpr std::array<IkiDil, 2> kSkorBasliklari{IkiDil{"KART", "CARDS"}, IkiDil{"JETON", "COINS"}};
constexpr const char* kBosluk = "• • •";

constexpr Color kSatirZemin{0.937f, 0.894f, 0.824f, 1};    // #efe4d2
constexpr Color kKendiZemin{1.0f, 0.824f, 0.478f, 1};      // #ffd27a
constexpr Color kYazi{0.18f, 0.231f, 0.306f, 1};           // #2e3b4e
constexpr Color kSekmeSecili{0.722f, 0.361f, 0.0f, 1};     // #b85c00
constexpr Color kSekmeBos{0.89f, 0.839f, 0.753f, 1};       // #e3d6c0
constexpr Color kSekmeYaziBos{0.306f, 0.341f, 0.392f, 1};  // #4e5764
constexpr Color kBeyaz{1, 1, 1, 1};
constexpr Color kSaydam{1, 1, 1, 0};
// Badges of the first three places: gold, silver, bronze, each light enough for the row's dark
// digits to read at 4.5:1.
constexpr std::array<Color, 3> kMadalyalar{Color{0.961f, 0.722f, 0.18f, 1}, Color{0.722f, 0.761f, 0.8f, 1},
                                           Color{0.894f, 0.604f, 0.361f, 1}};  // #e49a5c

// A node that is missing from the scene, or has no text part, is passed over, so one gap in the
// layout doesn't stop the rest of the panel from being filled.
void Yaz(Node* n, const std::string& yazi) {
  if (n && n->text) n->text->text = yazi;
}
void Renk(Node* n, Color c) {
  if (n && n->image) n->image->color = c;
}

}  // namespace

RekorEkrani::RekorEkrani(GameServices* servisler, RekorTablolari tablolar)
    : servisler_(servisler), tablolar_(std::move(tablolar)) {}

void RekorEkrani::Bagla() {
  if (bagliMi_) return;
  bagliMi_ = true;
  genel_ = engine().GetScene().FindFirst<Genel>();
  auto bul = [this](const std::string& yol) {
    Node* n = node().Find(yol);
    if (!n) engine().GetLog().Error("scene: missing " + node().Path() + "/" + yol);
    return n;
  };
  for (size_t i = 0; i < kSatirSay; ++i) {
    // The scene has to name its rows goSatir0 to goSatir15, in drawing order, because Goster fills
    // satirlar_ from index 0 upwards.
    std::string kok = "goKutu/goSatir" + std::to_string(i);
    satirlar_[i] = {bul(kok), bul(kok + "/imSira"), bul(kok + "/txSira"), bul(kok + "/txAd"), bul(kok + "/txSkor")};
  }
  sekmeler_ = {bul("goKutu/btnSekme0"), bul("goKutu/btnSekme1")};
  txDurum = bul("goKutu/txDurum");
  txSkorBaslik = bul("goKutu/txSkorBaslik");
}

// Without a Genel in the scene there is no language setting to read, so the text falls back to
// Turkish.
std::string RekorEkrani::Dil(const IkiDil& yazi) const { return yazi.Sec(genel_ ? genel_->veri.dilNo : kDilTurkce); }

void RekorEkrani::Ac(const std::string& tablo) {
  Bagla();
  // The empty check matters when no coins board is configured: an empty `tablo` would otherwise
  // equal the empty identifier and open the coins tab.
  iSekme = !tablolar_.jeton.empty() && tablo == tablolar_.jeton ? 1 : 0;
  node().SetActive(true);
  if (genel_) genel_->popupVarMi = true;
  Yukle();
}

void RekorEkrani::SekmeButon(int iYeniSekme) {
  if (durum == Durum::Kapali || (iYeniSekme != 0 && iYeniSekme != 1)) return;
  if (genel_) genel_->SesCal("Düğme");
  // Pressing the tab already shown does nothing, except after a failed read, where it serves as a
  // retry.
  if (iYeniSekme == iSekme && durum != Durum::Hata) return;
  iSekme = iYeniSekme;
  Yukle();
}

void RekorEkrani::CloseLeaderboard() {
  Bagla();
  if (genel_) genel_->SesCal("Düğme");
  // Raising the number makes a read still on its way stale, so its late answer can't set durum
  // back to Hazir or Hata on a closed panel.
  ++istekNo_;
  durum = Durum::Kapali;
  node().SetActive(false);
  if (genel_) genel_->popupVarMi = genel_->PopupDurumu();
}

void RekorEkrani::Yukle() {
  durum = Durum::Yukleniyor;
  SekmeleriBoya();
  SatirlariGizle();
  DurumYaz(Dil(kYukleniyor));
  // The number is taken, and the loading state drawn, before the read starts: the services may
  // call back before ReadLeaderboard returns, as they do for an unreachable server.
  uint64_t no = ++istekNo_;
  const std::string& tablo = iSekme == 1 ? tablolar_.jeton : tablolar_.kart;
  // A default page counts as a failed read, so a game without services shows the connection error.
  if (!servisler_) return Goster(LeaderboardPage{});
  servisler_->ReadLeaderboard(tablo, [this, no](const LeaderboardPage& sayfa) {
    if (no == istekNo_) Goster(sayfa);
  });
}

void RekorEkrani::Goster(const LeaderboardPage& sayfa) {
  SatirlariGizle();
  if (!sayfa.ok) {
    durum = Durum::Hata;
    DurumYaz(Dil(kBaglantiHatasi));
    return;
  }
  durum = Durum::Hazir;
  DurumYaz(sayfa.top.empty() ? Dil(kBos) : "");
  size_t i = 0;
  bool ilkteMi = false;
  for (const LeaderboardRow& row : sayfa.top) {
    if (i >= kSatirSay) break;
    // Noted only for rows that are really drawn; once the player's own row is among them, the rows
    // around it are left out.
    ilkteMi = ilkteMi || row.own;
    SatirYaz(satirlar_[i++], row);
  }
  if (ilkteMi || sayfa.around.empty()) return;
  // The player stands below the top: a gap, then the rows around the player's place.
  int64_t sonSira = sayfa.top.empty() ? 0 : sayfa.top.back().rank;
  bool boslukMu = false;
  for (const LeaderboardRow& row : sayfa.around) {
    if (row.rank <= sonSira) continue;  // already among the top
    // The gap can come only before the first row added here. With top ranks 1 to 10 and around 48
    // to 52, 48 > 11 puts the gap in slot 10 and the rows in slots 11 to 15. With around 9 to 13,
    // ranks 9 and 10 are skipped and 11 follows on without a gap.
    if (!boslukMu && row.rank > sonSira + 1 && i < kSatirSay) BoslukYaz(satirlar_[i++]);
    boslukMu = true;
    if (i >= kSatirSay) break;
    SatirYaz(satirlar_[i++], row);
  }
}

void RekorEkrani::SatirYaz(Satir& satir, const LeaderboardRow& row) {
  if (!satir.kok) return;
  satir.kok->SetActive(true);
  Renk(satir.kok, row.own ? kKendiZemin : kSatirZemin);
  bool madalya = row.rank >= 1 && row.rank <= static_cast<int64_t>(kMadalyalar.size());
  // Rank 1 takes badge 0 and rank 3 badge 2; from rank 4 on the badge is made transparent, which
  // also clears a medal left by an earlier page.
  Renk(satir.imSira, madalya ? kMadalyalar[static_cast<size_t>(row.rank - 1)] : kSaydam);
  Yaz(satir.txSira, std::to_string(row.rank));
  Yaz(satir.txAd, row.name);
  Yaz(satir.txSkor, std::to_string(row.score));
  for (Node* n : {satir.txSira, satir.txAd, satir.txSkor})
    if (n && n->text) {
      // Rank and score are bold on every row, the name only on the player's own. The colour is set
      // again because BoslukYaz may have tinted this slot's rank text.
      n->text->bold = row.own || n != satir.txAd;
      n->text->color = kYazi;
    }
}

void RekorEkrani::BoslukYaz(Satir& satir) {
  if (!satir.kok) return;
  satir.kok->SetActive(true);
  Renk(satir.kok, kSaydam);
  Renk(satir.imSira, kSaydam);
  Yaz(satir.txSira, kBosluk);
  if (satir.txSira && satir.txSira->text) satir.txSira->text->color = kSekmeYaziBos;
  // The slot may still hold a name and score from an earlier page, since hiding a row doesn't
  // clear its texts.
  Yaz(satir.txAd, "");
  Yaz(satir.txSkor, "");
}

void RekorEkrani::SatirlariGizle() {
  for (Satir& satir : satirlar_)
    if (satir.kok) satir.kok->SetActive(false);
}

void RekorEkrani::SekmeleriBoya() {
  for (size_t i = 0; i < sekmeler_.size(); ++i) {
    bool secili = static_cast<int>(i) == iSekme;
    Renk(sekmeler_[i], secili ? kSekmeSecili : kSekmeBos);
    // Renk accepts a null tab, but walking its children doesn't.
    if (!sekmeler_[i]) continue;
    for (auto& c : sekmeler_[i]->Children())
      if (c->text) c->text->color = secili ? kBeyaz : kSekmeYaziBos;
  }
  Yaz(txSkorBaslik, Dil(kSkorBasliklari[iSekme == 1 ? 1 : 0]));
}

void RekorEkrani::DurumYaz(const std::string& yazi) {
  if (!txDurum) return;
  // An empty text hides the line altogether, which is how Goster removes the loading message once
  // rows are there.
  txDurum->SetActive(!yazi.empty());
  Yaz(txDurum, yazi);
}

}  // namespace zelvuna
