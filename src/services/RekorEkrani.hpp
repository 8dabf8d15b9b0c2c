#pragma once
// The game's own leaderboard screen (panelRekor), for platforms whose game services have none: a
// dimmed panel over the game with a tab per board, the top of the board and, when the player is not
// among it, a gap and the rows around the player's place; the player's own row is highlighted.
// While the board is read it says so, and a read that fails shows the connection error line.

#include <array>
#include <cstdint>
#include <string>

#include "platform/engine/Behaviour.hpp"
#include "platform/engine/GameServices.hpp"
#include "services/RekorServis.hpp"

namespace zelvuna {

class Genel;
class Node;
struct IkiDil;

class RekorEkrani : public Behaviour {
 public:
  // Rows of the layout: the top ten, a gap and five around the player.
  static constexpr size_t kSatirSay = 16;
  enum class Durum { Kapali, Yukleniyor, Hazir, Hata };

  RekorEkrani(GameServices* servisler, RekorTablolari tablolar);

  // Opens the screen on a board (the services' identifier; an unknown one opens the cards board).
  void Ac(const std::string& tablo);
  // A tab: 0 cards, 1 coins.
  void SekmeButon(int iSekme);
  void CloseLeaderboard();

  Durum durum = Durum::Kapali;
  int iSekme = 0;

 private:
  struct Satir {
    Node* kok = nullptr;
    Node* imSira = nullptr;
    Node* txSira = nullptr;
    Node* txAd = nullptr;
    Node* txSkor = nullptr;
  };
  void Bagla();
  void Yukle();
  void Goster(const LeaderboardPage& sayfa);
  void SekmeleriBoya();
  void SatirlariGizle();
  void SatirYaz(Satir& satir, const LeaderboardRow& row);
  void BoslukYaz(Satir& satir);
  void DurumYaz(const std::string& yazi);
  // The text in the record's language.
  std::string Dil(const IkiDil& yazi) const;

  GameServices* servisler_;
  RekorTablolari tablolar_;
  Genel* genel_ = nullptr;
  bool bagliMi_ = false;
  uint64_t istekNo_ = 0;  // an answer for an older request (another tab, a closed screen) is dropped
  std::array<Satir, kSatirSay> satirlar_{};
  std::array<Node*, 2> sekmeler_{};
  Node* txDurum = nullptr;
  Node* txSkorBaslik = nullptr;
};

}  // namespace zelvuna
