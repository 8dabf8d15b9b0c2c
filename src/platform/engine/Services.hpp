#pragma once
// The outside services a game component may use, handed to it by the composition root.

#include <string>

#include "platform/engine/CredentialStore.hpp"
#include "platform/engine/Device.hpp"
#include "platform/engine/Http.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Random.hpp"
#include "platform/storage/FileSystem.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "platform/storage/Resources.hpp"

namespace zelvuna {

// Values that belong to the game's service accounts and build, supplied by configuration.
struct Settings {
  // Name of the script library in the save file's library record.
  std::string saveLibraryName = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  // Message-board location prefix; the language number is appended.
  std::string messageBoardPrefix = "https://zelvuna.example/2024/zlv_android_";
  // Store pages of this game and of the maker's other games, per platform, and the privacy page.
  struct StorePage {
    std::string android;
    std::string ios;
  };
  StorePage zelvunaStore{"https://zelvuna.example/store/android/zelvuna", "https://zelvuna.example/store/ios/zelvuna"};
  StorePage brovantaStore{"https://zelvuna.example/store/android/brovanta",
                          "https://zelvuna.example/store/ios/brovanta"};
  StorePage kestrumiStore{"https://zelvuna.example/store/android/kestrumi",
                          "https://zelvuna.example/store/ios/kestrumi"};
  std::string palvorenAndroidStore = "https://zelvuna.example/store/android/palvoren";
  std::string privacyPage = "https://zelvuna.example/privacy";
  // The game's own server (cloud backup, leaderboards, message board), as "http://HOST:PORT" with
  // no path; empty when the game runs without one.
  std::string serverUrl;
  // Names the game's title on the server: five hexadecimal digits.
  std::string cloudTitleId = "5A3C1";
  // The game services' identifiers of the cards board and the coins board (the names the game's own
  // server gives them).
  std::string cardsLeaderboard = "kart";
  std::string coinsLeaderboard = "jeton";
  // The advertising account's units of the banner, the interstitial and the rewarded advert.
  std::string adBannerUnit = "3f9c2a7e51d84b06";
  std::string adInterstitialUnit = "a61e0d9b47c23f58";
  std::string adRewardedUnit = "d25b8f30e9a7416c";
  // The public key (hex) of the store's receipts the game trusts; empty: the store grants nothing.
  std::string storePublicKey;
};

struct Services {
  Log& log;
  PreferenceStore& prefs;
  FileSystem& files;           // the data directory's file system
  const Resources& resources;  // packaged content
  Device& device;
  Random& random;
  CredentialStore& credentials;
  Http& http;
  std::string dataDir;
  Settings settings;
};

}  // namespace zelvuna
