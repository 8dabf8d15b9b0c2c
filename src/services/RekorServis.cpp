/*
 * Sends the player's two counters to their boards and opens the services' leaderboard screen.
 * Start looks up Genel, without which TumRekorlariYolla has no counters to send. RekorGoster opens
 * the screen only if an earlier sign-in set baglandiMi; otherwise it starts one whose answer just
 * sets that flag, so the screen opens on a later press.
 */
#include "services/RekorServis.hpp"

#include <utility>

#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"

namespace zelvuna {

RekorServis::RekorServis(GameServices* servisler, RekorTablolari tablolar)
    : servisler_(servisler), tablolar_(std::move(tablolar)) {}

void RekorServis::Start() {
  if (servisler_) servisler_->Activate();
  genelKod = engine().GetScene().FindFirst<Genel>();
}

std::string RekorServis::Tablo(const std::string& tabloID) const {
  if (tabloID == "kart") return tablolar_.kart;
  if (tabloID == "jeton") return tablolar_.jeton;
  return {};
}

void RekorServis::RekorYolla(const std::string& tabloID, int64_t deger) {
  std::string tablo = Tablo(tabloID);
  // The services' own sign-in state decides here, not baglandiMi, so scores can go out before the
  // button is pressed.
  if (!servisler_ || !servisler_->IsSignedIn()) return;
  // The answer changes nothing.
  servisler_->ReportScore(deger, tablo, nullptr);
}

void RekorServis::TumRekorlariYolla() {
  if (!genelKod) return;
  RekorYolla("kart", genelKod->VeriGet("kart"));
  RekorYolla("jeton", genelKod->VeriGet("jeton"));
}

void RekorServis::RekorGoster() {
  TumRekorlariYolla();
  if (!servisler_) return;
  if (baglandiMi) {
    servisler_->ShowLeaderboard(tablolar_.kart);
    if (genelKod) genelKod->SesCal("Düğme");
    return;
  }
  servisler_->SignIn([this](SignInStatus status) { ProcessAuthentication(status); });
}

void RekorServis::ProcessAuthentication(SignInStatus status) {
  if (status == SignInStatus::Success) {
    baglandiMi = true;
    return;
  }
  // The first sign-in did not succeed, so the manual one is tried; its answer alone sets the flag.
  if (!servisler_) return;
  servisler_->ManualSignIn([this](SignInStatus manuel) { baglandiMi = manuel == SignInStatus::Success; });
}

}  // namespace zelvuna
