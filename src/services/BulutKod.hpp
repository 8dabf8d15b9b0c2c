#pragma once
// The cloud backup component. For now only what start-up needs of it; its own issue builds the rest.

#include "platform/engine/Behaviour.hpp"

namespace zelvuna {

class BulutKod : public Behaviour {
 public:
  // Signs in to the cloud account with the stored credentials.
  void BaglantiYap();
  // Pushes the player statistics to the cloud (a stand-in until the cloud backup is built).
  void SetStats(bool zorlaMi);
  int istatistikGonderimleri = 0;
  int baglantiDenemeleri = 0;
};

}  // namespace zelvuna
