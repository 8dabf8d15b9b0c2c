/*
 * Builds the recommendation text and hands it to the share sheet from a routine that first waits
 * for the end of the frame. The method number carries two choices: its parity decides whether the
 * fun fact is added, and its size whether the player picks the app. The busy flag spans only the
 * preparation, and the outcome comes back later through a callback that may warn the player.
 */
#include "services/Paylas.hpp"

#include "data/Diller.hpp"
#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Node.hpp"
#include "services/ShareLinks.hpp"

namespace zelvuna {

namespace {
constexpr size_t kYazTavsiye = 8;
constexpr size_t kYazBaslik = 9;
constexpr size_t kYazIlgincBilgi = 24;
constexpr IkiDil kPaylasilamadi{"PAYLAŞILAMADI\nSeçtiğin uygulama bu cihazda açılamadı.",
                                "COULD NOT SHARE\nThe app you chose could not be opened on this device."};
}  // namespace

Paylas::Paylas(ShareSheet* paylasim) : paylasim_(paylasim) {}

void Paylas::Start() {
  genelKod = engine().GetScene().FindFirst<Genel>();
  txIlgincBilgi = engine().GetScene().Find(kIlgincBilgiYolu);
}

// For example, 0 opens the sheet with the plain text, 1 the sheet with the fun fact, 2 the
// messaging app with the plain text and 3 the messaging app with the fun fact.
void Paylas::PaylasButon(int iYontem) {
  if (paylasiliyorMu) return;
  if (genelKod) genelKod->SesCal("Düğme");
  StartRoutine(PaylasIslem(iYontem));
}

Routine Paylas::PaylasIslem(int iYontem) {
  paylasiliyorMu = true;
  co_await EndOfFrame();
  ShareRequest istek{kKonu, PaylasMetni(iYontem % 2 != 0), ""};
  const bool sonucGunlugeMi = iYontem < 2;  // a share straight to the messaging app logs no result
  if (!sonucGunlugeMi) istek.target = kMessagingApp;
  // The callback holds this pointer instead of the component, so a late result doesn't reach back
  // into it.
  Genel* g = genelKod;
  ShareSheet::ResultCallback sonuc = [g, sonucGunlugeMi](const std::string& result, const std::string& app) {
    if (!g) return;
    if (sonucGunlugeMi) g->services().log.Info("Share result: " + result + ", selected app: " + app);
    if (result == ShareSheet::kResultFailed) g->IkazBalonGoster(kPaylasilamadi.Sec(g->veri.dilNo));
  };
  if (paylasim_) paylasim_->Share(istek, std::move(sonuc));
  // Cleared once the request is handed over, without waiting for its result.
  paylasiliyorMu = false;
}

std::string Paylas::PaylasMetni(bool ilgincBilgiMi) const {
  if (!genelKod) return "";
  std::string metin;
  if (ilgincBilgiMi) {
    // A missing node or text component gives an empty fact; its heading is still written.
    std::string bilgi = txIlgincBilgi && txIlgincBilgi->text ? txIlgincBilgi->text->text : "";
    metin += genelKod->Yaz(kYazIlgincBilgi) + "\n" + bilgi + "\n\n";
  }
  const Settings& ayar = genelKod->services().settings;
  metin += genelKod->Yaz(kYazBaslik);
  metin += "\n\nAndroid:\n " + ayar.zelvunaStore.android + "\n\nios - iPhone:\n " + ayar.zelvunaStore.ios + "\n\n";
  metin += genelKod->Yaz(kYazTavsiye);
  return metin;
}

}  // namespace zelvuna
