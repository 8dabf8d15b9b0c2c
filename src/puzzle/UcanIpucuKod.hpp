#pragma once
// The flying hint: it glides from its resting place to the answer box it opens.

#include "platform/engine/Behaviour.hpp"

namespace zelvuna {

class Genel;
class Node;
class Oyun;

class UcanIpucuKod : public Behaviour {
 public:
  void Start() override;
  void FixedUpdate() override;
  // Hidden and back at its parent's origin.
  void Yokol();

  Genel* genelKod = nullptr;
  int iHedefNo = 0;
  Oyun* oyunKod = nullptr;

 private:
  void Vardi(Node& hedef);
};

}  // namespace zelvuna
