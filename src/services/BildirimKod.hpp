#pragma once
// The daily reminders: a fixed series of local notifications that invite a player who stopped
// playing back after 1, 2, 4, 7, 10, 15 and 20 days, then twice a day. The series is rebuilt from
// the current time on the first start of each day, so a player who plays daily is never reminded.

#include <array>
#include <cstdint>
#include <string>

#include "platform/engine/Behaviour.hpp"
#include "platform/engine/Notifications.hpp"
#include "platform/engine/Routine.hpp"

namespace zelvuna {

class Genel;

class BildirimKod : public Behaviour {
 public:
  // One entry of the series: its delay after scheduling and, for the last one, its repeat interval.
  struct SeriGirdisi {
    int64_t saniye;
    int64_t tekrarSaniye;
  };
  static constexpr int64_t kSaat = 3600;
  static constexpr std::array<SeriGirdisi, 8> kSeri{{{24 * kSaat, 0},
                                                     {48 * kSaat, 0},
                                                     {96 * kSaat, 0},
                                                     {168 * kSaat, 0},
                                                     {240 * kSaat, 0},
                                                     {360 * kSaat, 0},
                                                     {480 * kSaat, 0},
                                                     {600 * kSaat, 12 * kSaat}}};
  static constexpr const char* kOzelVeri = "Opened Notification";
  static constexpr const char* kBosGun = "boş";

  // `zamanlayici` may be null (a platform without local notifications): the setting still switches.
  explicit BildirimKod(NotificationScheduler* zamanlayici);

  void Start() override;

  // Rebuilds the series once a day while reminders are on.
  void BildirimYukle();
  // The settings' reminders toggle.
  void BildirimButon();

  // Today's day key, as the device's date "dd / MM / yyyy".
  std::string BugununAnahtari() const;
  // The title and text of the reminders for a language number (0 Turkish, any other English).
  static Notification Hatirlatma(int dilNo, const SeriGirdisi& girdi);

  Genel* genelKod = nullptr;

 private:
  // At a first launch the series waits for the player's language.
  Routine DilSecilinceYukle();
  void GonderemezGoster();

  NotificationScheduler* zamanlayici_;
};

}  // namespace zelvuna
