#include "shell/MaskKod.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/Node.hpp"

namespace zelvuna {

void MaskKod::OnEnable() { Malzeme(); }

const MaskMalzeme* MaskKod::Malzeme() {
  Node& n = node();
  if (!n.image) return nullptr;
  if (!kopya_) {
    kopya_ = MaskMalzeme{*n.image, MaskMalzeme::kStencilCop};
    ++kopyaSay;
    Node* ust = n.Parent();
    if (ust && ust->image && ust->image->cornerRadius > 0) {
      // The parent's corners in this element's own units (its scale relative to the parent's).
      float olcek = std::fabs(n.LocalScale().x) > 0 ? std::fabs(n.LocalScale().x) : 1.0f;
      kopya_->gorunum.cornerRadius = std::max(kopya_->gorunum.cornerRadius, ust->image->cornerRadius / olcek);
    }
  }
  // The element draws with the copy (its colour stays its own: animations may change it).
  n.image->cornerRadius = kopya_->gorunum.cornerRadius;
  return &*kopya_;
}

}  // namespace zelvuna
