#pragma once
// The sandbox store's checkout dialog (panelKasa): the product, its price and a plain statement that
// this is a sandbox purchase that takes no payment, with a button to confirm and one to cancel.

#include <functional>
#include <string>

#include "platform/engine/Behaviour.hpp"
#include "platform/engine/Store.hpp"

namespace zelvuna {

class Genel;
class Node;

class SandboxKasa : public Behaviour {
 public:
  using Answer = std::function<void(bool)>;

  // Opens the dialog for `product`; `answer` gets whether the player confirmed. A dialog still open
  // is answered as cancelled first.
  void Ac(const StoreProduct& product, Answer answer);
  void ConfirmSandboxPurchase() { Kapat(true); }
  void CancelSandboxPurchase() { Kapat(false); }
  bool AcikMi() const;

 private:
  void Kapat(bool onay);
  std::string UrunYazisi(const std::string& urun) const;

  Genel* genel_ = nullptr;
  Answer answer_;
};

}  // namespace zelvuna
