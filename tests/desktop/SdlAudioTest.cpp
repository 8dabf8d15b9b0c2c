/*
 * Runs one scenario twice against a temporary folder that lacks the music file: play, optionally
 * stop, then let the fake HTTP answer come in through LazyFiles while LoadArrived is called
 * repeatedly.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/engine/Log.hpp"
#include "platform/headless/FakeHttp.hpp"
#include "platform/sdl/SdlAudio.hpp"
#include "platform/storage/DiskFileSystem.hpp"
#include "platform/storage/LazyFiles.hpp"
#include "storage/TempDir.hpp"

namespace zelvuna {
namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Music asked for before its file has arrived starts when it arrives, unless it was stopped first.
TEST(SdlAudio, FetchedMusicStartsWhenItArrivesIfStillWanted) {
  // Set before SdlAudio is built, so SDL picks its dummy driver and the test needs no sound
  // device.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string assets = std::string(ZELVUNA_SOURCE_DIR) + "/assets/sounds";
  for (bool stoppedFirst : {false, true}) {
    SCOPED_TRACE(stoppedFirst ? "stopped before it came" : "still wanted");
    TempDir site;
    // Only sounds.json is copied, so fon.ogg has to come through the fake client.
    std::filesystem::copy_file(assets + "/sounds.json", site.File("sounds.json"));
    auto http = std::make_unique<FakeHttp>();
    // Taken before the move below empties http; the object itself stays put, owned by lazy.
    FakeHttp& fake = *http;
    Log log;
    DiskFileSystem disk;
    LazyFiles lazy(disk, std::move(http), log,
                   {site.Path(), {""}, [](const std::string& p) { return p; }, [] { return 0.0; }});
    fake.Serve("fon.ogg", HttpResult{true, 200, Bytes(assets + "/fon.ogg"), ""}, 3);
    // Declared after lazy, whose address it is given, so it is destroyed first.
    SdlAudio audio(site.Path(), log, &lazy);
    audio.Play("Fon", true, 1);
    EXPECT_FALSE(audio.IsPlaying("Fon"));
    if (stoppedFirst) audio.Stop("Fon");
    // Both cases get the same four calls, so a stopped track has as much chance to start as a
    // wanted one.
    for (int frame = 0; frame < 4; ++frame) audio.LoadArrived();
    EXPECT_EQ(audio.IsPlaying("Fon"), !stoppedFirst);
    audio.Stop("Fon");
  }
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace zelvuna
