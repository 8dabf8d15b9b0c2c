/*
 * Sends JSON requests to the game's server and hands the outcome to the caller's callback as one
 * BulutCevap. Gonder records each request's id until its answer arrives, and Coz turns the raw
 * result into the reply or a reason for failure.
 */
#include "services/BulutSunucu.hpp"

#include <memory>
#include <utility>

#include "platform/engine/Services.hpp"

namespace zelvuna {

namespace {
constexpr const char* kSunucuYok = "no server";
}  // namespace

BulutSunucu::BulutSunucu(Services& svc, Ertele ertele) : svc_(svc), ertele_(std::move(ertele)) {}

BulutSunucu::~BulutSunucu() {
  // The pending callbacks hold this, so they must not run once the object is gone.
  for (HttpRequestId id : bekleyenler_) svc_.http.Cancel(id);
}

void BulutSunucu::Gonder(const std::string& yol, const nlohmann::json* govde, bool oturumlu, Sonuc sonuc) {
  const std::string& adres = svc_.settings.serverUrl;
  if (adres.empty()) {
    // Deferred rather than called at once, so callers can finish their setup after Gonder returns.
    ertele_([sonuc = std::move(sonuc)] {
      BulutCevap c;
      c.mesaj = kSunucuYok;
      sonuc(c);
    });
    return;
  }
  HttpRequest istek;
  istek.url = adres + yol;
  if (govde) {
    istek.method = HttpMethod::Post;
    // Invalid UTF-8 in typed text is replaced; the default handler would make dump throw.
    istek.body = govde->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  if (oturumlu && !token_.empty()) istek.headers.emplace_back("Authorization", "Bearer " + token_);
  // The id is known only once Send returns; the answer comes in a later frame.
  auto kimlik = std::make_shared<HttpRequestId>(0);
  *kimlik = svc_.http.Send(istek, [this, kimlik, sonuc = std::move(sonuc)](const HttpResult& r) {
    bekleyenler_.erase(*kimlik);
    try {
      sonuc(Coz(r));
    } catch (const std::exception& e) {
      svc_.log.Error(std::string("Bulut: an answer could not be handled: ") + e.what());
    }
  });
  bekleyenler_.insert(*kimlik);
}

BulutCevap BulutSunucu::Coz(const HttpResult& r) const {
  BulutCevap c;
  c.ok = r.ok;
  c.status = r.status;
  // With exceptions off, a malformed body yields a discarded value, and govde then stays null.
  nlohmann::json j = nlohmann::json::parse(r.body, nullptr, false);
  if (!j.is_discarded() && j.is_object()) c.govde = std::move(j);
  if (r.ok) return c;
  c.sunucuReddetti = r.status >= 400;
  // The server's own reason comes first, then the transport error, then the bare status, such as
  // "HTTP 503".
  if (c.govde.contains("error") && c.govde["error"].is_string())
    c.mesaj = c.govde["error"].get<std::string>();
  else if (!r.error.empty())
    c.mesaj = r.error;
  else
    c.mesaj = "HTTP " + std::to_string(r.status);
  return c;
}

}  // namespace zelvuna
