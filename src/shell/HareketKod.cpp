/*
 * Moves one scene object in a loop by rewriting its local scale, position or rotation on every
 * fixed tick. Start looks up the shared settings object and records the rest pose through
 * Guncelle, and from then on each tick either applies the movement or puts the object back at
 * rest. Scale and position are worked out afresh from that rest pose, so they do not drift, while
 * turning adds to the current angle.
 */
#include "shell/HareketKod.hpp"

#include "data/Genel.hpp"

#include "platform/engine/Engine.hpp"
#include "platform/engine/Math.hpp"
#include "platform/engine/Node.hpp"

namespace zelvuna {

namespace {
constexpr float kDalgaHizi = 15;  // wave units per second at speed factor 1
constexpr float kDonusBuyume = 0.15f;
constexpr float kNabizBuyume = 0.1f;
constexpr float kSalinim = 20;  // canvas units to either side of the rest position
}  // namespace

HareketKod::Stil HareketKod::StilBul(const std::string& ad) {
  if (ad == "Dönüş") return Stil::Donus;
  if (ad == "Dönüş+") return Stil::DonusArti;
  if (ad == "Büyük Küçük") return Stil::BuyukKucuk;
  if (ad == "Sağa Sola") return Stil::SagaSola;
  if (ad == "Yukarı Aşağı") return Stil::YukariAsagi;
  if (ad == "Aşağı Yukarı") return Stil::AsagiYukari;
  return Stil::Yok;
}

void HareketKod::Start() {
  genel_ = engine().GetScene().FindFirst<Genel>();
  Guncelle();
}

void HareketKod::FixedUpdate() {
  // Read again on each tick, so a changed setting takes effect at the next one. With no Genel in
  // the scene the movement runs.
  if (genel_ && genel_->azHareketMi)
    Dinlen();
  else
    Uygula(static_cast<float>(engine().Time()));
}

// Reduced motion: the object stands at its rest scale and place, and does not turn.
void HareketKod::Dinlen() {
  Node& n = node();
  switch (StilBul(sHareket)) {
    case Stil::DonusArti:
    case Stil::BuyukKucuk:
      n.SetLocalScale({ilkX, ilkY, 1});
      break;
    case Stil::SagaSola:
    case Stil::YukariAsagi:
    case Stil::AsagiYukari:
      n.SetLocalPosition({ilkXmevki, ilkYmevki, 1});
      break;
    // Turning alone changes neither scale nor place, so the object just stops at the angle it had
    // reached.
    case Stil::Donus:
    case Stil::Yok:
      break;
  }
}

void HareketKod::Uygula(float t) {
  Node& n = node();
  float v = kDalgaHizi * fHiz * t;
  auto olcekle = [&](float buyume, float tepe) {
    float p = TriangleWave(v, tepe);
    n.SetLocalScale({ilkX * (1 + buyume * p), ilkY * (1 + buyume * p), 1});
  };
  float q = TriangleWave(v, 2 * kSalinim);
  switch (StilBul(sHareket)) {
    case Stil::Donus:
      n.SetLocalRotationZ(n.LocalRotation().z + fHiz);
      break;
    case Stil::DonusArti:
      n.SetLocalRotationZ(n.LocalRotation().z + fHiz);
      // The wave peaks at 2 here, so the scale grows to 1 + 0.15 * 2 = 1.3 times rest; the plain
      // pulse peaks at 1 + 0.1 * 1 = 1.1.
      olcekle(kDonusBuyume, 2);
      break;
    case Stil::BuyukKucuk:
      olcekle(kNabizBuyume, 1);
      break;
    case Stil::SagaSola:
      // q runs from 0 to 40, so x goes from 20 below rest to 20 above it.
      n.SetLocalPosition({ilkXmevki - kSalinim + q, ilkYmevki, 1});
      break;
    case Stil::YukariAsagi:
      n.SetLocalPosition({ilkXmevki, ilkYmevki - kSalinim + q, 1});
      break;
    case Stil::AsagiYukari:
      n.SetLocalPosition({ilkXmevki, ilkYmevki + kSalinim - q, 1});
      break;
    case Stil::Yok:
      break;
  }
}

void HareketKod::Guncelle() {
  ilkX = node().LocalScale().x;
  ilkY = node().LocalScale().y;
  ilkXmevki = node().LocalPosition().x;
  ilkYmevki = node().LocalPosition().y;
}

}  // namespace zelvuna
