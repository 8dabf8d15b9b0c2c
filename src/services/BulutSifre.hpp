#pragma once
// The cloud account's password as the game makes, shows and reads it. A new password is ten
// characters from an alphabet without look-alikes (no 0/O, no 1/I/L), drawn from the system's secure
// random source; it is shown in groups for copying ("K7QM-4RTX-9P"), and the separators are never
// part of it. Accounts made before keep their six-digit passwords.

#include <string>
#include <string_view>

namespace zelvuna {

class BulutSifre {
 public:
  static constexpr std::string_view kAlfabe = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
  static constexpr size_t kUzunluk = 10;
  static constexpr size_t kGrup = 4;
  static constexpr char kAyrac = '-';

  // A new password: kUzunluk characters of kAlfabe.
  static std::string Uret();
  // A password as it is shown: a generated one in groups, any other as it is.
  static std::string Gruplu(const std::string& sifre);
  // The password that a typed text stands for: a generated or six-digit password typed with
  // separators or spaces loses them; any other text (a password the player chose) stays as typed.
  static std::string Yazilandan(const std::string& yazilan);
  // Has the shape of a generated password.
  static bool UretilmisMi(std::string_view sifre);
};

}  // namespace zelvuna
