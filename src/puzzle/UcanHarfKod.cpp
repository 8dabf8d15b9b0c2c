/*
 * Glides a letter by a fixed share of what is left each tick, so it starts fast and slows down.
 * OnEnable arms the wait; FixedUpdate counts it down, then moves and shrinks the letter until it
 * is near enough to be hidden.
 */
#include "puzzle/UcanHarfKod.hpp"

#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Node.hpp"

namespace zelvuna {

namespace {
constexpr float kBekleme = 0.3f;
constexpr float kHedefX = 630;  // left when dropping, right otherwise
constexpr float kHedefY = 630;
constexpr float kVarisMesafe = 20;
constexpr float kYaklasma = 0.1f;
constexpr float kHedefOlcek = 0.1f;
constexpr float kSonOlcek = 0.00208f;
}  // namespace

void UcanHarfKod::OnEnable() { fSyc = kBekleme; }

void UcanHarfKod::Start() { genelKod = engine().GetScene().FindFirst<Genel>(); }

void UcanHarfKod::FixedUpdate() {
  vHedefMevki = {damlayaMi ? -kHedefX : kHedefX, kHedefY, 0};
  if (fSyc > 0) {
    fSyc -= static_cast<float>(engine().FixedDeltaTime());
    return;
  }
  Node& n = node();
  Vec3 fark = vHedefMevki - n.LocalPosition();
  // Reduced motion: the letter is at once where it goes.
  if (fark.Length() >= kVarisMesafe && !(genelKod && genelKod->azHareketMi)) {
    // A tenth of the remaining way: from the parent's origin the distance falls from about 891 to
    // below 20 after 37 moves.
    n.SetLocalPosition(n.LocalPosition() + fark * kYaklasma);
    n.SetLocalScale(n.LocalScale() + (Vec3{kHedefOlcek, kHedefOlcek, kHedefOlcek} - n.LocalScale()) * kYaklasma);
  } else {
    n.SetLocalScale({kSonOlcek, kSonOlcek, 1});
    n.SetActive(false);
    fSyc = kBekleme;
  }
}

}  // namespace zelvuna
