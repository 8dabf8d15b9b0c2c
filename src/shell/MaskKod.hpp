#pragma once
// An image with a mask setting of its own. The engine draws plain images with optional rounded
// corners and has no stencil: the nearest meaning here is that the image is cut to its parent's
// rounded rectangle, so a band laid over the edge of a rounded panel follows the panel's corners.
// The image's look is copied once per element, with the mask setting on the copy, and that copy is
// what the element draws with from then on.

#include <optional>

#include "platform/engine/Behaviour.hpp"
#include "platform/engine/Parts.hpp"

namespace zelvuna {

// The look an element draws with, and its mask comparison.
struct MaskMalzeme {
  static constexpr int kStencilCop = 6;  // drawn where the mask does not cover
  ImagePart gorunum;
  int stencilCop = 0;
};

class MaskKod : public Behaviour {
 public:
  void OnEnable() override;
  // The look to draw the element with: its own, copied once, with the mask setting and the
  // parent's corners; nullptr when the element has no image.
  const MaskMalzeme* Malzeme();
  int kopyaSay = 0;  // copies made (one per element)

 private:
  std::optional<MaskMalzeme> kopya_;
};

}  // namespace zelvuna
