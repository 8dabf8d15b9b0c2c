#include "HeadlessGame.hpp"

#include "platform/storage/DiskFileSystem.hpp"

namespace zelvuna {

std::string SourceAssetRoot() { return ZELVUNA_SOURCE_DIR; }

// The packaged files read from disk, with test files laid over them.
class HeadlessGame::AssetFiles : public FileSystem {
 public:
  AssetFiles(std::string root, const HeadlessOptions& o) {
    for (auto& [name, text] : o.overlay) overlay_.Put(Join(root, name), text);
    for (auto& name : o.missing) missing_.insert(Join(root, name));
  }
  bool Exists(const std::string& path) const override {
    // A name listed as missing wins over both sources, so a file that is in the overlay and in the
    // missing set is absent here as in ReadAll and Map.
    return !missing_.count(path) && (overlay_.Exists(path) || disk_.Exists(path));
  }
  std::optional<std::vector<uint8_t>> ReadAll(const std::string& path, size_t maxBytes) const override {
    if (missing_.count(path)) return std::nullopt;
    if (overlay_.Exists(path)) return overlay_.ReadAll(path, maxBytes);
    return disk_.ReadAll(path, maxBytes);
  }
  std::optional<FileBytes> Map(const std::string& path, size_t maxBytes) const override {
    if (missing_.count(path)) return std::nullopt;
    if (overlay_.Exists(path)) return overlay_.Map(path, maxBytes);
    return disk_.Map(path, maxBytes);
  }
  // The packaged files are read-only.
  bool WriteAtomic(const std::string&, std::span<const uint8_t>) override { return false; }
  bool Rename(const std::string&, const std::string&) override { return false; }
  bool Remove(const std::string&) override { return false; }
  bool MakeDirectories(const std::string&) override { return false; }

 private:
  MemoryFileSystem overlay_;
  std::set<std::string> missing_;
  DiskFileSystem disk_;
};

HeadlessGame::HeadlessGame(HeadlessWorld& world, HeadlessOptions options) {
  std::string root = options.assetRoot.empty() ? SourceAssetRoot() : options.assetRoot;
  assets_ = std::make_unique<AssetFiles>(root, options);
  // The values are matched to GamePlatform's fields by position, so a new field among the leading
  // ones must be added here too.
  platform_.reset(new GamePlatform{world.data, *assets_, root, world.dataDir, world.device, world.credentials,
                                   options.http ? *options.http : world.http,
                                   options.renderer ? *options.renderer : renderer_, audio_, options.screen,
                                   options.seed, options.settings, options.gameServices});
  platform_->shareSheet = options.shareSheet;
  platform_->adService = options.adService;
  platform_->store = options.store;
  platform_->clipboard = &world.clipboard;
  platform_->notifications = &world.reminders;
  game_ = std::make_unique<Game>(*platform_);
  driver_ = std::make_unique<HeadlessDriver>(game_->GetEngine(), audio_, renderer_);
}

HeadlessGame::~HeadlessGame() {
  // The driver was given the game's engine, so it goes before the game.
  driver_.reset();
  game_.reset();
}

}  // namespace zelvuna
