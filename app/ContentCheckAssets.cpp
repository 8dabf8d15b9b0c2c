/*
 * Checks the game's pictures and sounds by opening them through the platform's AssetOpener and
 * comparing what it reports with fixed sizes, formats and lengths. CheckAssetContent makes the
 * opener and runs one AssetChecker over the pictures, then over the sound table and the files it
 * names. Problems go through Violation, which prints and counts them, so checking goes on after a
 * bad file; the verdict rests on that count alone.
 */
#include "ContentCheckAssets.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "PlatformRun.hpp"
#include "platform/storage/DiskFileSystem.hpp"
#include "shell/SesKaynaklari.hpp"

namespace zelvuna {
namespace {

using Json = nlohmann::json;

constexpr int kCardPictures = 312;  // cards 0..311: every card the catalogue can point at
constexpr int kCardWidth = 1080;
constexpr int kCardHeight = 600;
constexpr int kBrickSize = 120;
constexpr int kFirstRequiredBrick = 1;  // the curtain draws bricks 1..4; brick 0 is a spare
constexpr int kLastBrick = 4;
constexpr int kSoundRate = 44100;
constexpr double kMaxEffectSeconds = 3.0;
constexpr double kMinMusicSeconds = 60.0;
// Upper limit on how much of sounds.json is read: 64 KiB.
constexpr size_t kMaxTableBytes = 64u << 10;

// The audio sources in source order (the game's own table); source 10 also answers to "Extra Harf".
constexpr const auto& kSoundNames = kSesKaynaklari;
constexpr int kSharedSource = kSesTakmaAdlari[0].kaynak;
constexpr std::string_view kSharedName = kSesTakmaAdlari[0].ad;

// Holds the opener and the output stream by reference, so both must outlive it. The violation
// count and the seconds add up over its whole life, so one object serves one run.
class AssetChecker {
 public:
  AssetChecker(std::string assetsDir, AssetOpener& probe, std::ostream& out)
      : dir_(std::move(assetsDir)), out_(out), probe_(probe) {}

  void Pictures();
  void Sounds();
  size_t Violations() const { return violations_; }

 private:
  void Violation(const std::string& where, const std::string& what) {
    out_ << "  VIOLATION " << where << ": " << what << "\n";
    ++violations_;
  }
  std::string Path(const std::string& relative) const { return FileSystem::Join(dir_, relative); }
  // True only when the picture loads and meets every requirement; the caller adds the result to
  // its tally.
  bool Picture(const std::string& relative, int width, int height, bool needsAlpha);
  std::optional<Json> ReadTable();
  void SoundEntry(size_t index, const Json& entry);
  // True when the file passes; only then does its length enter the totals in the summary.
  bool SoundFile(const std::string& where, const std::string& file, bool music);

  std::string dir_;
  std::ostream& out_;
  AssetOpener& probe_;
  DiskFileSystem files_;
  size_t violations_ = 0;
  double effectSeconds_ = 0.0;
  double musicSeconds_ = 0.0;
};

// Pads the number to three digits: card 7 gives cards/kart007.png, card 311 gives
// cards/kart311.png.
std::string CardPictureName(int card) {
  char name[32];
  std::snprintf(name, sizeof name, "cards/kart%03d.png", card);
  return name;
}

std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

bool AssetChecker::Picture(const std::string& relative, int width, int height, bool needsAlpha) {
  const PictureProbe picture = probe_.Picture(Path(relative));
  if (!picture.ok) {
    Violation(relative, "cannot be loaded (" + picture.error + ")");
    return false;
  }
  // Size and alpha are judged separately, so one picture can yield two violations but still counts
  // once as not fine.
  bool fine = true;
  if (picture.width != width || picture.height != height) {
    Violation(relative, "is " + SizeText(picture.width, picture.height) + ", not " + SizeText(width, height));
    fine = false;
  }
  if (needsAlpha && !picture.alpha) {
    Violation(relative, "has no alpha channel");
    fine = false;
  }
  return fine;
}

void AssetChecker::Pictures() {
  int cards = 0;
  for (int card = 0; card < kCardPictures; ++card)
    cards += Picture(CardPictureName(card), kCardWidth, kCardHeight, false);
  int bricks = 0;
  for (int brick = 0; brick <= kLastBrick; ++brick) {
    const std::string name = "bricks/perde" + std::to_string(brick) + ".png";
    // The spare brick may be absent, but when it is there it must meet the same rules as the
    // others.
    if (brick < kFirstRequiredBrick && !files_.Exists(Path(name))) continue;
    bricks += Picture(name, kBrickSize, kBrickSize, true);
  }
  const bool back = Picture("sprites/kart_kapali.png", kCardWidth, kCardHeight, false);
  out_ << "assets: " << cards << " of " << kCardPictures << " card pictures, " << bricks << " brick pictures, "
       << (back ? "the" : "no") << " locked-card back\n";
}

std::optional<Json> AssetChecker::ReadTable() {
  const auto bytes = files_.ReadAll(Path("sounds/sounds.json"), kMaxTableBytes);
  if (!bytes) {
    Violation("sounds/sounds.json", "cannot be read");
    return std::nullopt;
  }
  // The last argument turns exceptions off: broken JSON gives a discarded value, which is not an
  // array and so ends in the violation below.
  Json table = Json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (!table.is_array()) {
    Violation("sounds/sounds.json", "is not a JSON array");
    return std::nullopt;
  }
  return table;
}

// A file name from the table must stay inside the sounds folder.
bool IsPlainFileName(const std::string& file) {
  // With separators and the two dot names refused, "sounds/" + file names an entry directly in
  // that folder: "a.wav" passes, "../a.wav" does not.
  return !file.empty() && file.find('/') == std::string::npos && file.find('\\') == std::string::npos && file != "." &&
         file != "..";
}

bool AssetChecker::SoundFile(const std::string& where, const std::string& file, bool music) {
  const std::string relative = "sounds/" + file;
  const SoundProbe sound = probe_.Sound(Path(relative));
  if (!sound.ok) {
    Violation(where, relative + " cannot be loaded (" + sound.error + ")");
    return false;
  }
  // Music is held only to a minimum length, and exactly 60 s passes. Its rate, channels and sample
  // size are not looked at, unlike those of an effect.
  if (music) {
    if (sound.seconds < kMinMusicSeconds) {
      Violation(where, "the music lasts " + std::to_string(sound.seconds) + " s, less than a minute");
      return false;
    }
    musicSeconds_ = sound.seconds;
    return true;
  }
  if (sound.rate != kSoundRate || sound.channels != 1 || sound.bitsPerSample != 16) {
    Violation(where, relative + " is not 16-bit mono at 44.1 kHz");
    return false;
  }
  // An effect must have some length, and exactly 3.0 s is still accepted.
  if (sound.seconds <= 0.0 || sound.seconds > kMaxEffectSeconds) {
    Violation(where, relative + " lasts " + std::to_string(sound.seconds) + " s");
    return false;
  }
  effectSeconds_ += sound.seconds;
  return true;
}

// Checks one table entry against the game's own source at the same index. A wrong number, name,
// loop flag or alias is reported and the check goes on, so one entry can yield several violations;
// a malformed entry or file name ends it, since there is then no file to open.
void AssetChecker::SoundEntry(size_t index, const Json& entry) {
  const std::string where = "sounds/sounds.json source " + std::to_string(index);
  // The order matters: contains() must come before operator[], which on a const object needs the
  // key to exist, and the type tests before the get() calls below, which throw on a wrong type.
  if (!entry.is_object() || !entry.contains("source") || !entry["source"].is_number_integer() ||
      !entry.contains("name") || !entry["name"].is_string() || !entry.contains("file") || !entry["file"].is_string()) {
    Violation(where, "needs a whole-number \"source\" and string \"name\" and \"file\"");
    return;
  }
  if (entry["source"].get<long long>() != static_cast<long long>(index)) {
    Violation(where, "is listed out of order (source " + entry["source"].dump() + ")");
  }
  const std::string name = entry["name"].get<std::string>();
  if (name != kSoundNames[index])
    Violation(where, "is named \"" + name + "\", not \"" + std::string(kSoundNames[index]) + "\"");
  // Source 0 is the music and the rest are effects; this decides both the loop flag wanted here
  // and the rules SoundFile applies.
  const bool music = index == 0;
  if (entry.value("loop", false) != music) Violation(where, music ? "the music must loop" : "an effect must not loop");
  if (index == kSharedSource) {
    const Json aliases = entry.value("aliases", Json::array());
    if (!aliases.is_array() ||
        std::find(aliases.begin(), aliases.end(), Json(std::string(kSharedName))) == aliases.end()) {
      Violation(where, "must also answer to \"" + std::string(kSharedName) + "\"");
    }
  }
  const std::string file = entry["file"].get<std::string>();
  if (!IsPlainFileName(file)) {
    Violation(where, "file \"" + file + "\" is not a plain file name");
    return;
  }
  // The result is not needed here, as SoundFile has already reported and counted what it found.
  SoundFile(where, file, music);
}

void AssetChecker::Sounds() {
  const std::optional<Json> table = ReadTable();
  if (!table) return;
  // A wrong number of entries is one violation; the entries both tables have are still checked.
  if (table->size() != kSoundNames.size()) {
    Violation("sounds/sounds.json",
              "lists " + std::to_string(table->size()) + " sources, not " + std::to_string(kSoundNames.size()));
  }
  // The smaller size keeps the index valid in both the JSON and kSoundNames.
  const size_t count = std::min(table->size(), kSoundNames.size());
  for (size_t i = 0; i < count; ++i) SoundEntry(i, (*table)[i]);
  char summary[160];
  // One source is the music, so 33 sources give 32 effects; the test for zero keeps the unsigned
  // count from wrapping round on an empty table.
  std::snprintf(summary, sizeof summary,
                "assets: %zu sound sources: %zu effects, %.1f s in all; music %.1f s, looping\n", count,
                count > 0 ? count - 1 : 0, effectSeconds_, musicSeconds_);
  out_ << summary;
}

}  // namespace

bool CheckAssetContent(const std::string& assetsDir, std::ostream& out) {
  // The pictures and sounds are opened by the platform's own readers (on the desktop, its module).
  std::unique_ptr<AssetOpener> probe = MakeAssetOpener(out);
  // Without an opener nothing could be checked, and that counts as a failure, not as a pass.
  if (!probe) {
    out << "asset content: not checked, the pictures and sounds cannot be opened here\n";
    return false;
  }
  AssetChecker checker(assetsDir, *probe, out);
  checker.Pictures();
  checker.Sounds();
  const size_t violations = checker.Violations();
  out << (violations == 0 ? "asset content: OK\n" : "asset content: " + std::to_string(violations) + " violation(s)\n");
  return violations == 0;
}

}  // namespace zelvuna
