// Meanings of the words the player finds: each entry of the extra-word list shows its word's
// meaning under the list when tapped, and the meaning of the answer solved last is one tap away on
// the question panel until the next answer.

#include "puzzle/Oyun.hpp"

#include "data/Anlam.hpp"
#include "data/Diller.hpp"
#include "data/Genel.hpp"
#include "platform/engine/Node.hpp"

namespace zelvuna {

namespace {
constexpr IkiDil kAnlamYok{"anlamı bilinmiyor", "no meaning known"};
constexpr const char* kGirisAdi = "btnExtraKelime";
constexpr const char* kGirisYaziAdi = "txExtraKelime";
// An entry's backing: none, and the tapped entry's.
constexpr Renk32 kGirisZemini{0, 0, 0, 0};
constexpr Renk32 kSeciliGirisZemini{245, 166, 35, 90};

// The words of the found-words record ("*RAK**ARK*"), newest first.
std::vector<std::string> KayittakiKelimeler(const std::string& kayit) {
  std::vector<std::string> kelimeler;
  size_t i = 0;
  while (i < kayit.size()) {
    size_t bas = kayit.find_first_not_of('*', i);
    if (bas == std::string::npos) break;
    size_t son = kayit.find('*', bas);
    if (son == std::string::npos) son = kayit.size();
    kelimeler.push_back(kayit.substr(bas, son - bas));
    i = son;
  }
  return kelimeler;
}
}  // namespace

void Oyun::AnlamDugumleriniBul() {
  for (size_t i = 0; i < btnExtraKelimeGirisleri.size(); ++i) {
    btnExtraKelimeGirisleri[i] = Bul(kGirisAdi + std::to_string(i));
    txExtraKelimeGirisleri[i] = Bul(kGirisYaziAdi + std::to_string(i));
    if (!btnExtraKelimeGirisleri[i]->image) btnExtraKelimeGirisleri[i]->image.emplace();
    if (!txExtraKelimeGirisleri[i]->text) txExtraKelimeGirisleri[i]->text.emplace();
  }
  txExtraKelimeAnlam = Bul("txExtraKelimeAnlam");
  btnCevapAnlam = Bul("btnCevapAnlam");
  txCevapAnlamDugme = Bul("txCevapAnlamDugme");
  goCevapAnlam = Bul("goCevapAnlam");
  txCevapAnlam = Bul("txCevapAnlam");
  for (Node* n : {txExtraKelimeAnlam, txCevapAnlamDugme, txCevapAnlam})
    if (!n->text) n->text.emplace();
}

std::string Oyun::AnlamYazisi(const std::string& kelime) {
  const int d = genelKod->veri.dilNo;
  const auto anlam = genelKod->KelimeAnlamiBul(kelime);
  if (!anlam) return kelime + ": " + kAnlamYok.Sec(d);
  if (anlam->kok.empty()) return kelime + ": " + anlam->anlam;
  return kelime + " → " + KucukYaz(anlam->kok, d) + ": " + anlam->anlam;
}

// ---- The extra-word list ----

void Oyun::ExtraKelimeGirisleriniGuncelle(const std::string& kayit) {
  const auto kelimeler = KayittakiKelimeler(kayit);
  for (size_t i = 0; i < btnExtraKelimeGirisleri.size(); ++i) {
    const bool var = i < kelimeler.size();
    btnExtraKelimeGirisleri[i]->SetActive(var);
    btnExtraKelimeGirisleri[i]->image->color = kGirisZemini.ToColor();
    txExtraKelimeGirisleri[i]->text->text = var ? kelimeler[i] : "";
  }
  // The plain list text stays for the empty list's notice.
  txExtraKelimeler->SetActive(kelimeler.empty());
  txExtraKelimeAnlam->text->text = "";
}

void Oyun::ExtraKelimeAnlamButon(int sira) {
  if (!panelExtraKelimeListesi->ActiveSelf() || sira < 0 || static_cast<size_t>(sira) >= btnExtraKelimeGirisleri.size())
    return;
  const size_t s = static_cast<size_t>(sira);
  if (!btnExtraKelimeGirisleri[s]->ActiveSelf()) return;
  genelKod->SesCal("Düğme");
  for (size_t i = 0; i < btnExtraKelimeGirisleri.size(); ++i)
    btnExtraKelimeGirisleri[i]->image->color = (i == s ? kSeciliGirisZemini : kGirisZemini).ToColor();
  txExtraKelimeAnlam->text->text = AnlamYazisi(txExtraKelimeGirisleri[s]->text->text);
}

// ---- The solved answer on the question panel ----

void Oyun::CevapAnlaminiHazirla(const std::string& cevap) {
  sonCevap_ = cevap;
  sonCevapDilNo_ = genelKod->veri.dilNo;
  goCevapAnlam->SetActive(false);
  txCevapAnlamDugme->text->text = "? " + cevap;
  btnCevapAnlam->SetActive(true);
}

void Oyun::CevapAnlamButon() {
  if (sonCevap_.empty() || genelKod->PopupDurumu()) return;
  genelKod->SesCal("Düğme");
  // An answer of the language the player has left has no place on this panel.
  if (sonCevapDilNo_ != genelKod->veri.dilNo) {
    sonCevap_.clear();
    btnCevapAnlam->SetActive(false);
    goCevapAnlam->SetActive(false);
    return;
  }
  const bool acilsinMi = !goCevapAnlam->ActiveSelf();
  if (acilsinMi) txCevapAnlam->text->text = AnlamYazisi(sonCevap_);
  goCevapAnlam->SetActive(acilsinMi);
}

}  // namespace zelvuna
