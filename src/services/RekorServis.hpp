#pragma once
// The leaderboards component: reports the player's cards and coins to the game services' boards and
// opens their leaderboard screen. Sign-in is asked for only when the player presses the leaderboard
// button; scores go out whenever the services say the player is signed in.

#include <cstdint>
#include <string>

#include "platform/engine/Behaviour.hpp"
#include "platform/engine/GameServices.hpp"

namespace zelvuna {

class Genel;

// The services' identifiers of the two boards.
struct RekorTablolari {
  std::string kart;   // cards board: the counter "kart"
  std::string jeton;  // coins board: the counter "jeton"
};

class RekorServis : public Behaviour {
 public:
  // `servisler` may be null (a build without game services): nothing is reported then.
  RekorServis(GameServices* servisler, RekorTablolari tablolar);

  void Start() override;

  // Reports `deger` to the board named "kart" or "jeton"; any other name reports to no board.
  void RekorYolla(const std::string& tabloID, int64_t deger);
  void TumRekorlariYolla();
  // The leaderboard button: reports both boards, then opens the screen or starts a sign-in.
  void RekorGoster();
  // The services' answer to a sign-in.
  void ProcessAuthentication(SignInStatus status);

  Genel* genelKod = nullptr;
  bool baglandiMi = false;

 private:
  // The services' identifier of a board name ("" for an unknown name).
  std::string Tablo(const std::string& tabloID) const;

  GameServices* servisler_;
  RekorTablolari tablolar_;
};

}  // namespace zelvuna
