// The backup panel's accounts: registration, sign-in, recovery and the server's errors, played
// through the panel's buttons against a stand-in server.

#include <regex>

#include "CloudFixture.hpp"
#include "services/BulutSifre.hpp"

namespace zelvuna::test {
namespace {

TEST_F(Cloud, RegistrationStoresWhatWasSentAndUploadsTheDevice) {
  Launch();
  // A known amount set before registering, so the upload that follows can be recognised by it.
  G().VeriSet("jeton", 730, false);
  G().veri.dakika = 5;
  Register(kEmail);
  // The player edits the field and presses again while the answer is on its way.
  Type("inEMailKaydet", "other@example.com");
  Tap("EMailKaydetButon");
  // Enough frames for the whole chain of registration, sign-in and upload, each of which waits for
  // the answer before it.
  D().Frames(12);

  // The second press must not send a second request, and the address stored below must be the one
  // sent, not the one now in the field.
  ASSERT_EQ(cloud.registrations.size(), 1u);
  std::string sent = cloud.registrations[0]["password"];
  // Ten characters without 0, 1, I, L and O, which are easily misread when copied by hand.
  EXPECT_TRUE(std::regex_match(sent, std::regex("[2-9A-HJKMNP-Z]{10}"))) << sent;
  EXPECT_EQ(cloud.registrations[0]["title"], "5A3C1");
  // Shown in groups of 4, 4 and 2, so K7QM4RTX9P reads K7QM-4RTX-9P. The dashes are for display
  // only; what is sent and stored has none.
  EXPECT_EQ(Shown("txSifre"), sent.substr(0, 4) + "-" + sent.substr(4, 4) + "-" + sent.substr(8));
  EXPECT_EQ(P().GetString("kaEMail"), kEmail);
  // The credential store is the only place the password may rest: the two checks after this keep
  // it out of the preferences and the log.
  EXPECT_EQ(world.credentials.Get("kaPass"), sent);
  EXPECT_FALSE(P().HasKey("kaPass"));
  EXPECT_FALSE(game->GetLog().Has(sent));
  EXPECT_TRUE(Visible("goEMailSifre"));
  EXPECT_EQ(Shown("txEMail"), kEmail);

  // Signed in with the same pair, and the device's record went up at once.
  ASSERT_EQ(cloud.signIns.size(), 1u);
  EXPECT_EQ(cloud.signIns[0]["password"], sent);
  auto uploads = cloud.FullUploads();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].stats["Jeton"], 730);
  // A full upload leaves the gift out, because that value belongs to the server until the device
  // acknowledges it.
  EXPECT_FALSE(uploads[0].stats.contains("HediyeJeton"));
  EXPECT_EQ(uploads[0].stats["Android"], 34);
}

TEST_F(Cloud, ARegistrationRetriedAfterATimeoutKeepsItsPassword) {
  Launch();
  cloud.failing["/v1/register"] = 0;
  Register(kEmail);
  D().Frames(3);
  EXPECT_EQ(Shown("txKaydetHata"), "Bağlantı hatası");
  EXPECT_FALSE(Visible("goBekle"));
  // The server records the request before it fails it, so registrations has an entry although no
  // account was made.
  EXPECT_TRUE(cloud.accounts.empty());

  cloud.failing.clear();
  Tap("EMailKaydetButon");
  D().Frames(12);
  ASSERT_EQ(cloud.registrations.size(), 2u);
  // If the first request had reached the server and only its answer was lost, a retry with a new
  // password would be refused as an address already taken. Repeating the same one succeeds in both
  // cases.
  EXPECT_EQ(cloud.registrations[1]["password"], cloud.registrations[0]["password"]);
  EXPECT_EQ(world.credentials.Get("kaPass"), cloud.registrations[0]["password"].get<std::string>());
}

TEST_F(Cloud, ANewEmailGetsANewPassword) {
  Launch();
  cloud.failing["/v1/register"] = 0;
  Register(kEmail);
  D().Frames(3);
  // The failed first try must not lend its password to another address; only a retry for the same
  // one keeps it.
  Type("inEMailKaydet", "second@example.com");
  Tap("EMailKaydetButon");
  D().Frames(3);
  ASSERT_EQ(cloud.registrations.size(), 2u);
  EXPECT_NE(cloud.registrations[1]["password"], cloud.registrations[0]["password"]);
}

TEST_F(Cloud, TooShortInputIsRefusedWithoutARequest) {
  Launch();
  // Four characters with an @ are still too short. The same check holds for the recovery button
  // below, with three.
  Register("a@bc");
  EXPECT_EQ(Shown("txKaydetHata"), "Geçersiz e-mail adresi");
  Tap("EMailKayitKapatButon");
  Tap("KayitliOyunuAcButon");
  Type("inEMailAc", kEmail);
  Type("inSifre", "K7QM");
  Tap("EMailKayitAcButon");
  EXPECT_EQ(Shown("txAcHata"), "Geçersiz e-mail ya da şifre");
  EXPECT_FALSE(Visible("goBekle"));
  Type("inEMailAc", "a@b");
  Tap("EMailKayitSifreYenileButon");
  EXPECT_EQ(Shown("txAcHata"), "Geçersiz e-mail adresi");
  // Gives a request sent in spite of the message time to arrive before the lists are checked.
  D().Frames(3);
  EXPECT_TRUE(cloud.registrations.empty());
  EXPECT_TRUE(cloud.signIns.empty());
  EXPECT_TRUE(cloud.recoveries.empty());
}

// Dashes and spaces are dropped only where the rest looks like a generated password or an older
// six-digit one. Any other text is sent untouched, since a dash or space may be part of it.
TEST_F(Cloud, SignInReadsTypedPasswordsAsTheyWereShown) {
  struct Case {
    const char* stored;
    const char* typed;
  };
  const Case cases[] = {
      {"K7QM4RTX9P", "K7QM-4RTX-9P"},  // copied as shown
      {"K7QM4RTX9P", " K7QM 4RTX 9P "},
      {"482913", "482913"},  // an older six-digit password
      {"482913", "482-913"},
      {"my pass-word", "my pass-word"},  // one the player chose on the reset page stays as typed
  };
  for (const Case& c : cases) {
    cloud.accounts.clear();
    cloud.signIns.clear();
    // Without a stored password the launch makes no sign-in of its own, so the single one counted
    // below is the typed one.
    world.credentials.Remove("kaPass");
    Account(c.stored, {{"Dakika", 0}}, false);
    Launch();
    OpenSavedGame(kEmail, c.typed);
    ASSERT_EQ(cloud.signIns.size(), 1u) << c.typed;
    EXPECT_EQ(cloud.signIns[0]["password"], c.stored) << c.typed;
    EXPECT_EQ(world.credentials.Get("kaPass"), std::string(c.stored)) << c.typed;
    EXPECT_TRUE(Visible("goEMailSifre")) << c.typed;
    EXPECT_EQ(Shown("txSifre"), BulutSifre::Gruplu(c.stored));
  }
}

TEST_F(Cloud, TheServersWordingPicksTheErrorText) {
  struct Case {
    bool registering;
    const char* password;
    const char* turkish;
  };
  // Exists under another password, so registering it is answered with 409 and signing in with 401.
  // An address not in the map gets 404, which makes the three wordings tested.
  cloud.accounts["taken@example.com"] = {"OTHERPASS2", {}, 0, 0};
  const Case cases[] = {
      {true, "", "Bu e-mail ile daha önce başka bir kayıt yapılmış"},
      {false, "WRONGPASS2", "Bu e-mail ile herhangi bir kayıt yok"},
      {false, "WRONGPASS3", "Geçersiz e-mail ya da şifre !"},
  };
  Launch();
  Register("taken@example.com");
  D().Frames(3);
  EXPECT_EQ(Shown("txKaydetHata"), cases[0].turkish);
  // The message is set on the sign-in sub-panel's line too, although registering started it.
  EXPECT_EQ(Shown("txAcHata"), cases[0].turkish);
  Tap("EMailKayitKapatButon");
  Tap("KayitliOyunuAcButon");
  Type("inEMailAc", "nobody@example.com");
  Type("inSifre", cases[1].password);
  Tap("EMailKayitAcButon");
  D().Frames(3);
  EXPECT_EQ(Shown("txAcHata"), cases[1].turkish);
  Type("inEMailAc", "taken@example.com");
  Type("inSifre", cases[2].password);
  Tap("EMailKayitAcButon");
  D().Frames(3);
  EXPECT_EQ(Shown("txAcHata"), cases[2].turkish);
  // No refused attempt may leave an address behind, or a later launch would take it for an
  // account.
  EXPECT_FALSE(P().HasKey("kaEMail"));
  EXPECT_TRUE(game->GetLog().Has("E-Mail ile Oyun Kaydı Hata: 2 - Invalid input: wrong password"));
}

// A locked sign-in says how long to wait, in whole minutes of the answer's untrusted seconds,
// rather than "Connection error".
TEST_F(Cloud, ALockedSignInSaysHowManyMinutesToWait) {
  const std::string locked = "Too many failed sign-ins; try again later";
  // Seconds are rounded up to minutes, so 61 gives 2. A missing or non-numeric wait falls back to
  // 10, a negative one is raised to 1, and a huge one is cut to 1440, a whole day. The last row
  // has the same status 429 but another wording, so it stays a connection error.
  const std::pair<nlohmann::json, const char*> cases[] = {
      {{{"error", locked}, {"retryAfter", 61}}, "Too many failed sign-ins: try again in 2 minutes"},
      {{{"error", locked}, {"retryAfter", 600}}, "Too many failed sign-ins: try again in 10 minutes"},
      {{{"error", locked}}, "Too many failed sign-ins: try again in 10 minutes"},
      {{{"error", locked}, {"retryAfter", "soon"}}, "Too many failed sign-ins: try again in 10 minutes"},
      {{{"error", locked}, {"retryAfter", -5}}, "Too many failed sign-ins: try again in 1 minute"},
      {{{"error", locked}, {"retryAfter", uint64_t{1} << 63}}, "Too many failed sign-ins: try again in 1440 minutes"},
      {{{"error", "Too many requests"}}, "Connection error"},
  };
  Launch();
  // Switches to the English texts that the table expects.
  G().veri.dilNo = 1;
  Tap("AyarlarButon");
  Tap("EMailOyunKayitButon");
  Tap("KayitliOyunuAcButon");
  Type("inEMailAc", kEmail);
  Type("inSifre", "K7QM4RTX9P");
  for (const auto& [body, shown] : cases) {
    // Replaces the refusal for each row while the sub-panel stays open, so one launch serves them
    // all.
    cloud.refusals["/v1/signin"] = {429, body};
    Tap("EMailKayitAcButon");
    D().Frames(3);
    EXPECT_EQ(Shown("txAcHata"), shown) << body;
  }
}

TEST_F(Cloud, RecoverySendsTheMailOrSaysTheAddressIsUnknown) {
  Account("K7QM4RTX9P", {}, false);
  Launch();
  Tap("AyarlarButon");
  Tap("EMailOyunKayitButon");
  Tap("KayitliOyunuAcButon");
  Type("inEMailAc", kEmail);
  Tap("EMailKayitSifreYenileButon");
  EXPECT_TRUE(Visible("goBekle"));
  D().Frames(3);
  ASSERT_EQ(cloud.recoveries.size(), 1u);
  EXPECT_EQ(cloud.recoveries[0]["title"], "5A3C1");
  EXPECT_EQ(Shown("txAcHata"), "E-Mail adresinize gönderdiğimiz bağlantı ile yeni şifre oluşturun");

  Type("inEMailAc", "nobody@example.com");
  // A half-typed password must be cleared when recovery is asked for, as the last check shows.
  Type("inSifre", "half typed");
  Tap("EMailKayitSifreYenileButon");
  D().Frames(3);
  EXPECT_EQ(Shown("txAcHata"), "Geçersiz ya da kayıtlı olmayan e-mail adresi !");
  EXPECT_EQ(B().inSifre->inputField->text, "");
}

TEST_F(Cloud, ARefusedAutomaticSignInOpensTheSignInPanel) {
  Account("K7QM4RTX9P", {}, true);
  // The device still holds the old password, so the sign-in made at launch is answered with 401.
  // The panel then opens straight on sign-in with the address filled in, leaving only the password
  // to type.
  cloud.accounts[kEmail].password = "CHANGED234";  // reset from another device
  Launch();
  D().Frames(3);
  EXPECT_TRUE(Visible("panelEMailKayit"));
  EXPECT_TRUE(Visible("goAc"));
  EXPECT_FALSE(Visible("goKaydetAc"));
  EXPECT_EQ(B().inEMailAc->inputField->text, kEmail);
  EXPECT_EQ(Shown("txAcHata"), "Geçersiz e-mail ya da şifre !");

  // The new password signs in and is stored.
  Type("inSifre", "CHAN-GED2-34");
  Tap("EMailKayitAcButon");
  D().Frames(12);
  EXPECT_EQ(world.credentials.Get("kaPass"), std::string("CHANGED234"));
  EXPECT_TRUE(Visible("goEMailSifre"));
}

TEST_F(Cloud, AnAutomaticSignInThatCannotConnectStaysSilent) {
  Account("K7QM4RTX9P", {}, true);
  // No answer at all, unlike a refusal, says nothing about the password. The error text is set,
  // but the panel stays closed so that play is not interrupted.
  cloud.failing["/v1/signin"] = 0;
  Launch();
  D().Frames(3);
  EXPECT_EQ(cloud.signIns.size(), 1u);
  EXPECT_FALSE(Visible("panelEMailKayit"));
  EXPECT_EQ(Shown("txAcHata"), "Bağlantı hatası");
}

TEST_F(Cloud, APasswordKeptInThePreferencesMovesToTheSecureStore) {
  Account("482913", {}, false);
  // Puts the password where the preferences would hold it. The launch must move it to the
  // credential store, delete it here and still sign in with it.
  WithStoredPrefs([](PreferenceStore& p) {
    p.SetString("kaEMail", kEmail);
    p.SetString("kaPass", "482913");
  });
  Launch();
  D().Frames(3);
  EXPECT_FALSE(P().HasKey("kaPass"));
  EXPECT_EQ(world.credentials.Get("kaPass"), std::string("482913"));
  ASSERT_EQ(cloud.signIns.size(), 1u);
  EXPECT_EQ(cloud.signIns[0]["password"], "482913");
}

TEST_F(Cloud, WithoutAServerTheGameGoesOnOffline) {
  options.settings.serverUrl.clear();
  Launch();
  Register(kEmail);
  D().Frames(3);
  EXPECT_EQ(Shown("txKaydetHata"), "Bağlantı hatası");
  // Other parts of the game may send requests of their own, so only those to the cloud address are
  // ruled out.
  for (const HttpRequest& r : world.http.sent) EXPECT_EQ(r.url.find(kCloudUrl), std::string::npos) << r.url;
  EXPECT_FALSE(Visible("goBekle"));
}

TEST_F(Cloud, TheSavePromptOpensTheSaveSubPanel) {
  // The number is stored in the form SayiDonustur produces, as the game expects to read it.
  WithStoredPrefs([](PreferenceStore& p) { p.SetInt("zlvkrt", Genel::SayiDonustur(40, true)); });
  Launch();
  ASSERT_TRUE(Visible("panelPopup"));
  Tap("PopupButon");
  EXPECT_TRUE(Visible("panelEMailKayit"));
  // The prompt goes directly to the save sub-panel and skips the choice between saving and
  // opening.
  EXPECT_TRUE(Visible("goKaydet"));
  EXPECT_FALSE(Visible("goKaydetAc"));
}

TEST_F(Cloud, TheCloseButtonStepsBackThenCloses) {
  cloud.failing["/v1/register"] = 0;
  Launch();
  Register(kEmail);
  D().Frames(3);
  // The first press returns from the save sub-panel to the choice, the second closes the panel and
  // leaves the settings open beneath it.
  Tap("EMailKayitKapatButon");
  EXPECT_TRUE(Visible("goKaydetAc"));
  Tap("EMailKayitKapatButon");
  EXPECT_FALSE(Visible("panelEMailKayit"));
  EXPECT_TRUE(Visible("panelAyarlar"));
}

TEST_F(Cloud, TheErrorLinesShakeBetweenTheThirdAndFourthSecondAndTheRingTurns) {
  Launch();
  Tap("AyarlarButon");
  Tap("EMailOyunKayitButon");
  Tap("KayitliOyunuAcButon");
  D().Seconds(2.5);
  EXPECT_EQ(B().txAcHata->LocalPosition().x, 0);
  float halka = B().goBekleHalka->LocalRotation().z;
  // At 4 degrees a tick, −300 is passed after 75 ticks. The angle is read unwrapped, so it keeps
  // falling.
  EXPECT_LT(halka, -300);  // 4 degrees a tick, clockwise
  bool sallandi = false;
  // The line may be at zero in a single frame, before the shake begins or as it crosses the
  // middle. The flag therefore gathers over 30 frames, while the limit of 12 is checked in each.
  for (int i = 0; i < 30; ++i) {
    D().Frames(1);
    float x = B().txAcHata->LocalPosition().x;
    EXPECT_LE(std::abs(x), 12);
    sallandi = sallandi || x != 0;
  }
  EXPECT_TRUE(sallandi);
  // Carries the clock past the fourth second, after which the line must rest exactly at zero
  // again.
  D().Seconds(1.5);
  EXPECT_EQ(B().txAcHata->LocalPosition().x, 0);
}

}  // namespace
}  // namespace zelvuna::test
