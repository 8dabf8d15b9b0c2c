/*
 * Assembles the game on top of a platform: picks its services, loads the layout, attaches a
 * component to each node that names one and connects buttons to their handlers. The constructor
 * settles which game services, store, share sheet and advert service are used, Boot turns the
 * layout into live components and buttons, and Shutdown writes the player's data. While the scene
 * loads, AttachComponents stores pointers to the components that others need, genel_ above all;
 * BindButtons and the service callbacks then work through those pointers. Boot therefore has to
 * follow the constructor, and button binding has to follow loading.
 */
#include "Game.hpp"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>

#include "data/DilKod.hpp"
#include "platform/engine/SceneLoader.hpp"
#include "puzzle/Oyun.hpp"
#include "puzzle/UcanHarfKod.hpp"
#include "services/BildirimKod.hpp"
#include "services/BulutKod.hpp"
#include "services/ChooserShareSheet.hpp"
#include "services/ParaIAP.hpp"
#include "services/Paylas.hpp"
#include "services/ReklamEkrani.hpp"
#include "services/ReklamKod.hpp"
#include "services/RekorEkrani.hpp"
#include "services/RekorServis.hpp"
#include "services/SandboxKasa.hpp"
#include "services/ServerAdService.hpp"
#include "services/ServerGameServices.hpp"
#include "services/ServerStore.hpp"
#include "shell/HareketKod.hpp"
#include "shell/HavaiFisekKod.hpp"
#include "shell/MaskKod.hpp"
#include "shell/OdulPanel.hpp"
#include "shell/TemaEditorKod.hpp"

namespace zelvuna {

// Builds the services in dependency order: the data directory before the preference file inside
// it, and preferences and resources before the Services bundle that refers to them. The engine
// comes last, once the objects its frame hooks poll exist.
Game::Game(GamePlatform& platform) : platform_(platform), random_(platform.seed) {
  platform_.dataFiles.MakeDirectories(platform_.dataDir);
  prefs_ = std::make_unique<PreferenceStore>(platform_.dataFiles, FileSystem::Join(platform_.dataDir, kPreferenceFile),
                                             log_);
  resources_ = std::make_unique<Resources>(platform_.assetFiles, platform_.assetRoot);
  services_.reset(new Services{log_, *prefs_, platform_.dataFiles, *resources_, platform_.device, random_,
                               platform_.credentials, platform_.http, platform_.dataDir, platform_.settings});
  gameServices_ = platform_.gameServices;
  // A service supplied by the platform wins; otherwise a server-backed one is created and owned
  // here. gameServices_ is a plain pointer to whichever was chosen, so later code need not know
  // which. The store, share sheet and adverts follow the same pattern.
  if (!gameServices_) {
    serverGames_ = std::make_unique<ServerGameServices>(platform_.http, platform_.credentials, platform_.device, log_,
                                                        platform_.settings.serverUrl);
    // genel_ is looked up on every call, not captured, because it is still unset here and is
    // filled in only when Boot loads the scene. Until then the player id is an empty string.
    serverGames_->playerId = [this] { return genel_ ? genel_->veri.oyuncuID : std::string(); };
    gameServices_ = serverGames_.get();
  }
  store_ = platform_.store;
  if (!store_) {
    serverStore_ = std::make_unique<ServerStore>(platform_.http, platform_.credentials, platform_.device, log_,
                                                 platform_.settings.serverUrl, platform_.settings.storePublicKey);
    serverStore_->language = [this] { return genel_ ? genel_->veri.dilNo : 1; };
    // Needs both genel_ and its bulutKod; while either is missing the token is empty.
    serverStore_->accountToken = [this] {
      return genel_ && genel_->bulutKod ? genel_->bulutKod->OturumToken() : std::string();
    };
    store_ = serverStore_.get();
  }
  shareSheet_ = platform_.shareSheet;
  if (!shareSheet_) {
    chooser_ = std::make_unique<ChooserShareSheet>(platform_.device, platform_.clipboard, log_);
    shareSheet_ = chooser_.get();
  }
  adService_ = platform_.adService;
  if (!adService_) {
    serverAds_ =
        std::make_unique<ServerAdService>(platform_.http, platform_.device, log_, platform_.settings.serverUrl);
    serverAds_->language = [this] { return genel_ ? genel_->veri.dilNo : 1; };
    adService_ = serverAds_.get();
  }
  engine_ = std::make_unique<Engine>(log_, platform_.renderer, platform_.audio);
  // HTTP is driven from the frame loop through this hook. It holds a reference to the platform's
  // client, so that client must outlive the engine.
  engine_->AddFrameHook([&http = platform_.http] { http.Poll(); });
  // This hook holds a raw pointer to serverAds_, which is why the destructor drops the engine
  // before the advert service.
  if (serverAds_) engine_->AddFrameHook([ads = serverAds_.get()] { ads->Poll(); });
  engine_->GetInput().SetScreen(platform_.screen);
}

Game::~Game() {
  // Components go before the services they use.
  engine_.reset();
  // Has to stay after the engine reset: the frame hook and the ReklamKod component were both given
  // this object's address.
  serverAds_.reset();
}

// Returns false, with the reason logged, when the layout fails to load or contains no Genel
// component. Everything that needs component pointers comes after those two checks.
bool Game::Boot() {
  SceneLoader loader([this](const std::string& name) { return resources_->Text("assets/scene/" + name); },
                     [this](Node& node, const nlohmann::json& game) { AttachComponents(node, game); });
  // Loading calls AttachComponents for nodes with game data, and that is where genel_, kasa_,
  // rekorEkrani_ and the other component pointers are set.
  std::string error = loader.Load("main.json", engine_->GetScene().Root());
  if (!error.empty()) {
    log_.Error("scene: " + error);
    return false;
  }
  // Button handlers dereference genel_ without testing it, so a layout without that component must
  // stop here, before any button is bound.
  if (!genel_) {
    log_.Error("scene: no Genel component");
    return false;
  }
  if (chooser_) chooser_->Attach(engine_->GetScene().Find("panelGenel/panelPaylas"));
  // A separate pass after loading, because handlers capture component pointers by value. Binding
  // during the load would leave out a button whose component sits later in the layout.
  BindButtons(engine_->GetScene().Root());
  if (serverAds_) serverAds_->Attach(reklamEkrani_);
  // Connected only when both sides exist: with a platform service there is no serverGames_, and a
  // layout may have no leaderboard screen. The checkout callback below follows the same rule.
  if (serverGames_ && rekorEkrani_)
    serverGames_->showScreen = [ekran = rekorEkrani_](const std::string& tablo) { ekran->Ac(tablo); };
  if (serverStore_ && kasa_)
    serverStore_->checkout = [kasa = kasa_](const StoreProduct& product, std::function<void(bool)> answer) {
      kasa->Ac(product, std::move(answer));
    };
  // Runs last, so that whatever the engine starts finds buttons and callbacks already connected.
  engine_->Boot();
  return true;
}

void Game::Shutdown() {
  // Without a Genel component, for example after a failed Boot, there is no data to write.
  if (!genel_) return;
  if (genel_->oyunKod) genel_->oyunKod->UcanlariIndir();
  genel_->BekleyenOduluOde();
  genel_->JetonlariIndir();
  // Writing comes last so that changes made by the three calls above are part of what is stored.
  genel_->VeriYaz();
}

namespace {

// Accepts an array of exactly two strings, otherwise returns the whole fallback. ["a", 5] or a
// three-element array gives the fallback, never a mix of both.
std::array<std::string, 2> Pair(const nlohmann::json& j, std::array<std::string, 2> fallback) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_string() || !j[1].is_string()) return fallback;
  return {j[0].get<std::string>(), j[1].get<std::string>()};
}

// Starts from the defaults in GenelSahneDegerleri and replaces a value only when the layout
// supplies a usable one. Keys are tested with contains first, because operator[] on a const JSON
// object must not be given a missing key.
GenelSahneDegerleri ReadGenelValues(const nlohmann::json& game) {
  GenelSahneDegerleri v;
  if (game.contains("dosyaSozlukler")) v.dosyaSozlukler = Pair(game["dosyaSozlukler"], v.dosyaSozlukler);
  if (game.contains("dosyaSorular")) v.dosyaSorular = Pair(game["dosyaSorular"], v.dosyaSorular);
  if (game.contains("dosyaAnlamlar")) v.dosyaAnlamlar = Pair(game["dosyaAnlamlar"], v.dosyaAnlamlar);
  // Only a JSON integer counts: 12 is taken, while 12.0 and "12" leave the default in place.
  if (game.contains("iToplamKartSay") && game["iToplamKartSay"].is_number_integer())
    v.iToplamKartSay = game["iToplamKartSay"].get<int>();
  return v;
}

}  // namespace

RekorTablolari Game::Tablolar() const {
  return {platform_.settings.cardsLeaderboard, platform_.settings.coinsLeaderboard};
}

// Layout nodes name their components under "game": {"component": "Genel", ...} or {"dil": [tr, en]}.
void Game::AttachComponents(Node& node, const nlohmann::json& game) {
  if (!game.is_object()) return;
  if (game.contains("dil")) {
    // A malformed "dil" still adds the component, with "0" for both texts. There is no return
    // afterwards, so one node can carry both texts and a component.
    auto texts = Pair(game["dil"], {"0", "0"});
    node.AddBehaviour<DilKod>(texts[0], texts[1]);
  }
  if (!game.contains("component") || !game["component"].is_string()) return;
  std::string component = game["component"].get<std::string>();
  // Components that need no constructor arguments. The table is built once and its lambdas capture
  // nothing, so it holds no state of a particular Game.
  static const std::map<std::string, std::function<void(Node&)>> plain = {
      {"Oyun", [](Node& n) { n.AddBehaviour<Oyun>(); }},
      {"BulutKod", [](Node& n) { n.AddBehaviour<BulutKod>(); }},
      {"OdulPanel", [](Node& n) { n.AddBehaviour<OdulPanel>(); }},
      {"HavaiFisekKod", [](Node& n) { n.AddBehaviour<HavaiFisekKod>(); }},
      {"MaskKod", [](Node& n) { n.AddBehaviour<MaskKod>(); }},
  };
  if (component == "UcanHarfKod") {
    // Only the JSON value true switches this on; a missing key, 1 or "true" counts as false.
    bool damla = game.contains("damlayaMi") && game["damlayaMi"].is_boolean() && game["damlayaMi"].get<bool>();
    node.AddBehaviour<UcanHarfKod>(damla);
  } else if (component == "HareketKod") {
    std::string hareket =
        game.contains("sHareket") && game["sHareket"].is_string() ? game["sHareket"].get<std::string>() : "";
    float hiz = game.contains("fHiz") && game["fHiz"].is_number() ? game["fHiz"].get<float>() : 1.0f;
    node.AddBehaviour<HareketKod>(hareket, hiz);
  } else if (component == "TemaEditorKod") {
    node.AddBehaviour<TemaEditorKod>(TemaAyarlari::Oku(game));
  } else if (component == "RekorServis") {
    node.AddBehaviour<RekorServis>(gameServices_, Tablolar());
  } else if (component == "ReklamKod") {
    const Settings& s = platform_.settings;
    node.AddBehaviour<ReklamKod>(adService_, ReklamBirimleri{s.adBannerUnit, s.adInterstitialUnit, s.adRewardedUnit});
  } else if (component == "ReklamEkrani") {
    // The address is kept for Boot and BindButtons. If the layout named this component twice, the
    // later node would replace the earlier one here; the same goes for the other stored pointers.
    reklamEkrani_ = &node.AddBehaviour<ReklamEkrani>();
  } else if (component == "RekorEkrani") {
    rekorEkrani_ = &node.AddBehaviour<RekorEkrani>(gameServices_, Tablolar());
  } else if (component == "Paylas") {
    node.AddBehaviour<Paylas>(shareSheet_);
  } else if (component == "ParaIAP") {
    node.AddBehaviour<ParaIAP>(store_);
  } else if (component == "BildirimKod") {
    bildirimKod_ = &node.AddBehaviour<BildirimKod>(platform_.notifications);
  } else if (component == "SandboxKasa") {
    kasa_ = &node.AddBehaviour<SandboxKasa>();
  } else if (component == "Genel") {
    genel_ = &node.AddBehaviour<Genel>(*services_, ReadGenelValues(game));
  } else if (auto it = plain.find(component); it != plain.end()) {
    it->second(node);
  } else {
    // An unknown name is logged with the node's path and loading goes on, so the node merely lacks
    // that component.
    log_.Error("scene: unknown component " + component + " on " + node.Path());
  }
}

namespace {
using Handler = std::function<void(Genel&, int)>;

// A handler of the puzzle screen.
Handler Oyuna(void (*islem)(Oyun&, int)) {
  // Wraps a puzzle action as a general Handler. oyunKod is tested at click time, so a click is
  // dropped while there is no puzzle component.
  return [islem](Genel& g, int arg) {
    if (g.oyunKod) islem(*g.oyunKod, arg);
  };
}
// A handler of the cloud backup.
Handler Buluta(void (*islem)(BulutKod&, int)) {
  return [islem](Genel& g, int arg) {
    if (g.bulutKod) islem(*g.bulutKod, arg);
  };
}
}  // namespace

// Buttons name their handler in the layout ("button": {"action": "DilSecButon", "arg": 1}).
void Game::BindButtons(Node& node) {
  // The general table, consulted last. Handlers receive the layout's integer argument; some ignore
  // it and others read it as a flag, so HileButon gets false for 0 and true for 1.
  static const std::map<std::string, Handler> handlers = {
      {"DilSecButon", [](Genel& g, int arg) { g.DilSecButon(arg); }},
      {"HileButon", [](Genel& g, int arg) { g.HileButon(arg != 0); }},
      {"PopupButon", [](Genel& g, int) { g.PopupButon(); }},
      {"PopupKapat", [](Genel& g, int) { g.PopupKapat(true); }},
      {"PopupZeminTiklama", [](Genel& g, int) { g.PopupZeminTiklama(); }},
      {"ToggleButon", [](Genel& g, int arg) { g.ToggleButon(arg); }},
      {"ErisimButon", [](Genel& g, int arg) { g.ErisimButon(arg); }},
      {"PlayButon", [](Genel& g, int) { g.PlayButon(); }},
      {"MenuButon", [](Genel& g, int) { g.MenuButon(); }},
      {"KartOdulToplaButon", Oyuna([](Oyun& o, int arg) { o.KartOdulToplaButon(arg != 0); })},
      {"KartOdulReklamButon", Oyuna([](Oyun& o, int) { o.KartOdulReklamButon(); })},
      {"IpucuButon", Oyuna([](Oyun& o, int) { o.IpucuButon(); })},
      {"CekicButon", Oyuna([](Oyun& o, int) { o.CekicButon(); })},
      {"KaristirButon", Oyuna([](Oyun& o, int) { o.KaristirButon(); })},
      {"RoketButon", Oyuna([](Oyun& o, int) { o.RoketButon(); })},
      {"ExtraKelimeListesiButon", Oyuna([](Oyun& o, int) { o.ExtraKelimeListesiButon(); })},
      {"CevapAnlamButon", Oyuna([](Oyun& o, int) { o.CevapAnlamButon(); })},
      {"SandikOduluAlButon", Oyuna([](Oyun& o, int) { o.SandikOduluAlButon(); })},
      {"SandikReklamButon", Oyuna([](Oyun& o, int) { o.SandikReklamButon(); })},
      {"AyarlarButon", [](Genel& g, int) { g.AyarlarButon(); }},
      {"KapatButon", [](Genel& g, int) { g.KapatButon(); }},
      {"KartCevirButon", [](Genel& g, int arg) { g.KartCevirButon(arg != 0); }},
      {"KartPopupButon", [](Genel& g, int arg) { g.KartPopupButon(arg); }},
      {"KartPopupKapat", [](Genel& g, int) { g.KartPopupKapat(); }},
      {"MarketButon", [](Genel& g, int arg) { g.MarketButon(arg != 0); }},
      {"ReklamButon", [](Genel& g, int arg) { g.ReklamButon(arg != 0); }},
      {"MarketPaketButon", [](Genel& g, int arg) { g.MarketPaketButon(arg); }},
      {"MesajVarButon", [](Genel& g, int arg) { g.MesajVarButon(arg != 0); }},
      {"MesajLinkButon", [](Genel& g, int) { g.MesajLinkButon(); }},
      {"DestekYorumButon", [](Genel& g, int arg) { g.DestekYorumButon(arg != 0); }},
      {"EMailOyunKayitButon", Buluta([](BulutKod& b, int) { b.EMailOyunKayitButon(); })},
      {"OyunuKaydetButon", Buluta([](BulutKod& b, int) { b.OyunuKaydetButon(); })},
      {"KayitliOyunuAcButon", Buluta([](BulutKod& b, int) { b.KayitliOyunuAcButon(); })},
      {"EMailKayitKapatButon", Buluta([](BulutKod& b, int) { b.EMailKayitKapatButon(); })},
      {"EMailKaydetButon", Buluta([](BulutKod& b, int) { b.EMailKaydetButon(); })},
      {"EMailKayitAcButon", Buluta([](BulutKod& b, int arg) { b.EMailKayitAcButon(arg); })},
      {"EMailKayitSifreYenileButon", Buluta([](BulutKod& b, int) { b.EMailKayitSifreYenileButon(); })},
      {"DilDegisimiYeniKaynagaKayitYap", Buluta([](BulutKod& b, int) { b.DilDegisimiYeniKaynagaKayitYap(); })},
      {"PaylasButon",
       [](Genel& g, int arg) {
         if (g.paylasKod) g.paylasKod->PaylasButon(arg);
       }},
      {"RekorGoster",
       [](Genel& g, int) {
         if (g.rekorKod) g.rekorKod->RekorGoster();
       }},
  };
  // The leaderboard screen's own buttons.
  static const std::map<std::string, std::function<void(RekorEkrani&, int)>> ekranHandlers = {
      {"CloseLeaderboard", [](RekorEkrani& e, int) { e.CloseLeaderboard(); }},
      {"RekorSekmeButon", [](RekorEkrani& e, int arg) { e.SekmeButon(arg); }},
  };
  // The special cases come before the general lookup and, like it, skip a button that already has
  // a click handler, so the first match wins. If the component is missing, the button falls
  // through to the general table, which does not know these actions and logs an error.
  if (node.button && rekorEkrani_ && !node.button->onClick) {
    if (auto it = ekranHandlers.find(node.button->action); it != ekranHandlers.end()) {
      // The handler runs long after this function returns, so it takes copies of the pointer,
      // argument and function instead of referring to locals or to the table.
      RekorEkrani* e = rekorEkrani_;
      int arg = node.button->arg;
      auto h = it->second;
      node.button->onClick = [e, arg, h] { h(*e, arg); };
    }
  }
  // The share chooser's buttons (they do nothing where the platform brings its own share sheet).
  static const std::map<std::string, void (ChooserShareSheet::*)()> chooserHandlers = {
      {"ShareCopy", &ChooserShareSheet::ShareCopy},
      {"ShareEmail", &ChooserShareSheet::ShareEmail},
      {"ShareMessaging", &ChooserShareSheet::ShareMessaging},
      {"CloseShare", &ChooserShareSheet::CloseShare},
  };
  if (node.button && !node.button->onClick) {
    if (auto it = chooserHandlers.find(node.button->action); it != chooserHandlers.end()) {
      ChooserShareSheet* c = chooser_.get();
      Genel* g = genel_;
      auto h = it->second;
      // Bound even when there is no chooser, which keeps these buttons from being reported as
      // unhandled. The click then does nothing, as it also does while the chooser is closed.
      node.button->onClick = [c, g, h] {
        if (!c || !c->IsOpen()) return;
        g->SesCal("Düğme");
        (c->*h)();
      };
    }
  }
  // The settings' reminders toggle: the toggle's click and icons, then the switch itself.
  if (node.button && bildirimKod_ && !node.button->onClick && node.button->action == "BildirimButon") {
    Genel* g = genel_;
    BildirimKod* b = bildirimKod_;
    node.button->onClick = [g, b] {
      g->ToggleButon(2);
      b->BildirimButon();
    };
  }
  // The advert screen's close control.
  if (node.button && reklamEkrani_ && !node.button->onClick && node.button->action == "CloseAdvert") {
    ReklamEkrani* r = reklamEkrani_;
    node.button->onClick = [r] { r->CloseAdvert(); };
  }
  // The sandbox checkout's buttons.
  if (node.button && kasa_ && !node.button->onClick) {
    SandboxKasa* k = kasa_;
    // An action that is neither of these two leaves onClick empty, so the blocks below can still
    // bind the button.
    if (node.button->action == "ConfirmSandboxPurchase") node.button->onClick = [k] { k->ConfirmSandboxPurchase(); };
    if (node.button->action == "CancelSandboxPurchase") node.button->onClick = [k] { k->CancelSandboxPurchase(); };
  }
  // The extra-word list's entries are copies of one layout node: each carries its place as text
  // ("arg": "{i}").
  if (node.button && node.button->action == "ExtraKelimeAnlamButon" && !node.button->onClick) {
    Genel* g = genel_;
    // from_chars leaves the value untouched when the text does not start with a number or the
    // number does not fit an int. "3" gives 3, while a literal "{i}" or an empty text stays -1.
    int sira = -1;
    const std::string& yazi = node.button->argText;
    std::from_chars(yazi.data(), yazi.data() + yazi.size(), sira);
    node.button->onClick = [g, sira] {
      if (g->oyunKod) g->oyunKod->ExtraKelimeAnlamButon(sira);
    };
  }
  // Link buttons name a link key or an address as text ("button": {"action": "UrlAc", "arg": "Politika"}).
  if (node.button && node.button->action == "UrlAc" && !node.button->onClick) {
    Genel* g = genel_;
    // Copied into the handler, so the click uses the text as it was at binding time.
    std::string link = node.button->argText;
    node.button->onClick = [g, link] { g->UrlAc(link); };
  }
  // Buttons with an empty action are left alone without an error.
  if (node.button && !node.button->action.empty() && !node.button->onClick) {
    auto it = handlers.find(node.button->action);
    if (it == handlers.end()) {
      // A mistyped action in the layout shows up here at start-up; the button stays without a
      // handler and binding continues.
      log_.Error("scene: no handler for " + node.button->action + " on " + node.Path());
    } else {
      Genel* g = genel_;
      int arg = node.button->arg;
      Handler h = it->second;
      node.button->onClick = [g, arg, h] { h(*g, arg); };
    }
  }
  // Children are visited whether or not this node is a button, so one call on the root covers the
  // whole tree.
  for (auto& c : node.Children()) BindButtons(*c);
}

}  // namespace zelvuna
