#pragma once
// The cloud backup: registers an account (an e-mail and a generated password), signs in to it,
// asks for a password reset mail, and keeps the player's progress on the game's server as named
// statistics, brought back on this device or another one. The same statistics carry the
// operator's gift coins ("HediyeJeton") and change orders ("Degisim").
//
// Sources: BulutKod.cpp (the panel, registration, sign-in, recovery, errors, the tick),
// BulutKod.Kayit.cpp (fetching, applying and uploading the statistics).

#include <array>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "platform/engine/Behaviour.hpp"
#include "services/BulutSunucu.hpp"

namespace zelvuna {

class Genel;
class Node;
struct IkiDil;
struct Services;

class BulutKod : public Behaviour {
 public:
  // What a sign-in was started by (iKayitAcilisModu).
  static constexpr int kAcOyuncu = 1;
  static constexpr int kAcOtomatik = 2;
  static constexpr int kAcKayittan = 3;
  // Which request a server error belongs to (iHangiHata).
  static constexpr int kHataKayit = 1;
  static constexpr int kHataGiris = 2;
  static constexpr int kHataKurtarma = 3;
  // Preference holding gift coins paid out but not yet acknowledged to the server.
  static constexpr const char* kOdenenHediyeAnahtari = "kaHediye";

  ~BulutKod() override;
  void Awake() override;
  void OnEnable() override;
  void FixedUpdate() override;

  // The one live instance.
  static BulutKod* Ornek() { return tekOrnek_; }

  // Start-up: a password a previous version kept in the preferences moves to the secure store.
  void SifreyiGuvenliDepoyaTasi();

  // Operations.
  void BaglantiYap();
  void EMailOyunKayitButon();
  void OyunuKaydetButon();
  void KayitliOyunuAcButon();
  void EMailKayitKapatButon();
  void EMailKaydetButon();
  void EMailKayitAcButon(int iMod);
  void EMailKayitSifreYenileButon();
  void DilDegisimiYeniKaynagaKayitYap();
  void GetStats();
  void KaydiUygula();
  void SetStats(bool duzeltmeMi);

  // A registration, sign-in or recovery request is on its way: the panel's buttons wait for it.
  bool IstekBekliyorMu() const { return istekBekliyor_; }
  // A fetched statistic arrived in this session (absent ones leave their fields unknown).
  bool Cekildi(const std::string& ad) const { return cekilenler_.count(ad) > 0; }
  // Statistics writes queued or on their way.
  bool YazmaBekliyorMu() const { return yazmaYolda_ || !onaylar_.empty() || tamYukleme_.has_value(); }

  // Scene references (found by name when the component is created).
  Node* inEMailKaydet = nullptr;
  Node* inEMailAc = nullptr;
  Node* inSifre = nullptr;
  Genel* genelKod = nullptr;
  // Fetched statistics.
  std::array<int, 5> iiiSoru{-1, -1, -1, -1, -1};
  std::array<int, 5> iiiSandik{-1, -1, -1, -1, -1};
  int iKayitAcilisModu = 0;
  int iHangiHata = 0;
  int iBaglantiMod = 0;
  int iiiDilNo = 0;
  int iiiHediyeJeton = 0;
  int iiiKart = 0;
  int iiiJeton = 0;
  int iiiFotoPerde = 0;
  int iiiDegisim = 0;
  int iiiSatis = 0;
  int iiiReklamsiz = 0;
  int iiiDakika = 0;
  Node* panelEMailKayit = nullptr;
  Node* goKaydetAc = nullptr;
  Node* goKaydet = nullptr;
  Node* goAc = nullptr;
  Node* goEMailSifre = nullptr;
  Node* goBekle = nullptr;
  Node* goBekleHalka = nullptr;
  Node* txEMail = nullptr;
  Node* txSifre = nullptr;
  Node* txKaydetHata = nullptr;
  Node* txAcHata = nullptr;
  float fSaykil = 0;
  int baglantiDenemeleri = 0;  // automatic sign-ins started

  // The signed-in account's session token ("" when none): the store restores its entitlements too.
  std::string OturumToken() const { return sunucu_ ? sunucu_->Oturum() : std::string(); }

 private:
  Services& Svc() const;
  BulutSunucu& Sunucu();
  // The text in the record's language.
  const char* Dilde(const IkiDil& yazi) const;
  void AltPanelAc(Node* altPanel, Node* hataSatiri);
  std::string KayitliEMail() const;
  std::string KayitliSifre() const;
  void HesabiSakla(const std::string& eposta, const std::string& sifre);
  void BekleGoster(bool goster);
  void Ses(const char* ad);
  // An e-mail long enough to send; otherwise the error sound and the invalid-address line on `hata`.
  bool EPostaYeterli(const std::string& eposta, Node* hata);
  nlohmann::json Govde(nlohmann::json j) const;  // adds the title

  // Requests and their answers.
  void KayitGonder(const std::string& eposta, const std::string& sifre);
  void GirisGonder(int iMod, const std::string& eposta, const std::string& sifre);
  void OnEMailKaydetBasarili(const std::string& eposta, const std::string& sifre);
  void OnEMailKayitAcBasarili(int iMod, const std::string& eposta, const std::string& sifre);
  void OnEMailKayitSifreYenile();
  void OnEMailKayitHata(const BulutCevap& hata);
  void OnGetStatistics(const BulutCevap& cevap);

  // Applying a fetched record (BulutKod.Kayit.cpp).
  void DegisimUygula();
  void KayitGeriYukle();
  void HediyeOde();
  void SoruVeSandigiAl(int dil);
  void SoruyuAyarla(int dil, int yeni);
  Routine DegisimYapildi();
  Routine Sonra(std::function<void()> is);

  // Statistics writes: one at a time, acknowledgements first, the newest full upload last.
  nlohmann::json TamYukleme() const;
  void Yaz(nlohmann::json istatistikler, bool tamMi);
  void SiradakiniYaz();

  static BulutKod* tekOrnek_;
  std::unique_ptr<BulutSunucu> sunucu_;
  std::set<std::string> cekilenler_;
  bool istekBekliyor_ = false;
  // The password drawn for a registration that has not succeeded yet, and its e-mail: a retry of
  // the same e-mail sends the same password.
  std::string kayitEMail_;
  std::string kayitSifre_;
  // A full upload may overwrite the cloud record only once this session has read it (or made it).
  bool yuklemeIzni_ = false;
  bool yazmaYolda_ = false;
  std::deque<nlohmann::json> onaylar_;
  std::optional<nlohmann::json> tamYukleme_;
  bool hediyeOnayiSirada_ = false;
  bool degisimOnayiSirada_ = false;
};

}  // namespace zelvuna
