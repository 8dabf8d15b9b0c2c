#pragma once
// The sharing component: recommends the game through the platform's share sheet, or straight
// through the messaging app. The text carries the title line, the store links and the
// recommendation, and for odd methods first the fun fact of the card on screen.

#include <string>

#include "platform/engine/Behaviour.hpp"
#include "platform/engine/ShareSheet.hpp"

namespace zelvuna {

class Genel;
class Node;

class Paylas : public Behaviour {
 public:
  // Where the card view shows its fun fact.
  static constexpr const char* kIlgincBilgiYolu = "panelGenel/panelKartPopup/goKartPopupIcerik/txKartPopupAciklama";
  static constexpr const char* kKonu = "Zelvuna";

  // `paylasim` may be null (a build without a share sheet): nothing is shared then. Not owned.
  explicit Paylas(ShareSheet* paylasim);

  void Start() override;

  // Share method `iYontem`: below 2 the share sheet, from 2 on the messaging app; odd values add
  // the fun fact. A press while a share is being prepared is ignored.
  void PaylasButon(int iYontem);
  Routine PaylasIslem(int iYontem);
  // The share text in the current language.
  std::string PaylasMetni(bool ilgincBilgiMi) const;

  bool paylasiliyorMu = false;
  Genel* genelKod = nullptr;
  Node* txIlgincBilgi = nullptr;

 private:
  ShareSheet* paylasim_;
};

}  // namespace zelvuna
