#pragma once
// The cloud backup's requests to the game's server: JSON over the web client, the session token
// kept in memory only, and every answer turned into one result. Without a server address every
// request fails as "no server", in a later frame, as a real failure would.

#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/engine/Http.hpp"

namespace zelvuna {

struct Services;

struct BulutCevap {
  bool ok = false;
  // The server answered with a refusal (4xx or 5xx), as opposed to no answer at all.
  bool sunucuReddetti = false;
  int status = 0;
  // The server's reason ({"error": ...}), or why no answer came.
  std::string mesaj;
  nlohmann::json govde;  // the answer's object; empty when there was none
};

class BulutSunucu {
 public:
  using Sonuc = std::function<void(const BulutCevap&)>;
  // Runs a function in a later frame (the component's timed routines).
  using Ertele = std::function<void(std::function<void()>)>;

  BulutSunucu(Services& svc, Ertele ertele);
  // Requests still on their way are dropped: their results never arrive.
  ~BulutSunucu();
  BulutSunucu(const BulutSunucu&) = delete;
  BulutSunucu& operator=(const BulutSunucu&) = delete;

  // Sends `govde` (a POST; a GET when null) to `yol`; with the session token when `oturumlu`.
  void Gonder(const std::string& yol, const nlohmann::json* govde, bool oturumlu, Sonuc sonuc);
  void OturumKoy(std::string token) { token_ = std::move(token); }
  bool OturumVarMi() const { return !token_.empty(); }
  const std::string& Oturum() const { return token_; }
  size_t Bekleyen() const { return bekleyenler_.size(); }

 private:
  BulutCevap Coz(const HttpResult& r) const;

  Services& svc_;
  Ertele ertele_;
  std::string token_;
  std::set<HttpRequestId> bekleyenler_;
};

}  // namespace zelvuna
