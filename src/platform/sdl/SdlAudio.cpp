/*
 * Opens an audio device through SDL2_mixer, reads the sound table and plays sounds by name. The
 * constructor runs OpenDevice and then LoadTable, which loads each file at once or puts it in
 * toCome_ if it has yet to be fetched. LoadArrived moves those into effects_ or music_ later, so
 * it has to be called repeatedly. Play looks in music_ first, then in effects_, and otherwise
 * remembers looping music in wanted_. One piece of music plays at a time, named by playingMusic_.
 */
#include "platform/sdl/SdlAudio.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/engine/Log.hpp"
#include "platform/storage/LazyFiles.hpp"

namespace zelvuna {

namespace {
// Gives an empty string when the file is missing, empty, 1 MiB or larger, or read short; LoadTable
// then reports that there is no table.
std::string ReadText(const std::string& path) {
  std::string out;
  SDL_RWops* f = SDL_RWFromFile(path.c_str(), "rb");
  if (!f) return out;
  Sint64 size = SDL_RWsize(f);
  if (size > 0 && size < (1 << 20)) {
    out.resize(static_cast<size_t>(size));
    if (SDL_RWread(f, out.data(), 1, out.size()) != out.size()) out.clear();
  }
  SDL_RWclose(f);
  return out;
}

// Whether ALSA has a sound card to open. Without one, opening ALSA (also under sndio) fills the
// terminal with the library's own complaints before it fails.
bool AlsaHasCard() {
  std::ifstream cards("/proc/asound/cards");
  std::string first;
  return cards && std::getline(cards, first) && first.find("no soundcards") == std::string::npos && !first.empty();
}

// Drivers that make no sound, tried only when nothing else opens.
bool Silent(const std::string& driver) { return driver == "dummy" || driver == "disk"; }

// Null leaves the choice of driver to SDL. When the mixer cannot open, the subsystem is shut down
// again, so that the next driver starts from a fresh initialisation.
bool TryDriver(const char* driver) {
  if (driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  return false;
}

}  // namespace

SdlAudio::SdlAudio(const std::string& soundDir, Log& log, LazyFiles* lazy) : log_(log), lazy_(lazy) {
  if (!OpenDevice()) {
    log_.Error(std::string("audio: none at all: ") + Mix_GetError());
    return;
  }
  open_ = true;
  Mix_AllocateChannels(16);
  LoadTable(soundDir);
}

bool SdlAudio::OpenDevice() {
  // A driver the user named is theirs to choose.
  if (const char* asked = std::getenv("SDL_AUDIODRIVER"); asked && *asked) return TryDriver(nullptr);
  bool alsaCard = AlsaHasCard();
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    std::string driver = SDL_GetAudioDriver(i);
    if (Silent(driver) || ((driver == "alsa" || driver == "sndio") && !alsaCard)) continue;
    if (TryDriver(driver.c_str())) return true;
  }
  // Silence, with the mixer still running: sounds play (and end) as they would on a device.
  log_.Info("audio: no sound device, playing in silence");
  return TryDriver("dummy");
}

SdlAudio::~SdlAudio() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  // Playback was halted above, so nothing still uses these chunks and music when they are freed.
  for (auto& [name, chunk] : effects_) Mix_FreeChunk(chunk);
  for (auto& [name, m] : music_) Mix_FreeMusic(m);
  Mix_CloseAudio();
}

void SdlAudio::LoadTable(const std::string& soundDir) {
  // With exceptions off, unreadable text parses to a discarded value, which fails the array test
  // below.
  auto table = nlohmann::json::parse(ReadText(soundDir + "/sounds.json"), nullptr, false);
  if (!table.is_array()) {
    log_.Error("audio: no sound table in " + soundDir);
    return;
  }
  for (const auto& entry : table) {
    if (!entry.is_object() || !entry.contains("name") || !entry.contains("file")) continue;
    Sound sound{soundDir + "/" + entry["file"].get<std::string>(),
                entry.value("loop", false),
                {entry["name"].get<std::string>()}};
    if (entry.contains("aliases") && entry["aliases"].is_array())
      for (const auto& a : entry["aliases"]) sound.names.push_back(a.get<std::string>());
    if (lazy_ && lazy_->Fetches(sound.file))
      toCome_.push_back(std::move(sound));
    else
      Load(sound);
  }
}

// Every name, aliases included, gets a handle of its own from the same file. The destructor frees
// each map entry, so a handle shared between two names would be freed twice.
void SdlAudio::Load(const Sound& sound) {
  for (const std::string& name : sound.names) {
    if (sound.loop) {
      if (Mix_Music* m = Mix_LoadMUS(sound.file.c_str())) music_[name] = m;
    } else if (Mix_Chunk* c = Mix_LoadWAV(sound.file.c_str())) {
      effects_[name] = c;
    }
  }
}

void SdlAudio::LoadArrived() {
  if (toCome_.empty()) return;
  std::erase_if(toCome_, [this](const Sound& sound) {
    if (!lazy_->Ready(sound.file)) return false;
    Load(sound);
    return true;
  });
  // Music asked for early starts here once its file has loaded. wanted_ is emptied before Play, so
  // it starts only once.
  if (!wanted_.clip.empty() && music_.contains(wanted_.clip)) {
    const Music music = std::exchange(wanted_, {});
    Play(music.clip, music.loop, music.volume);
  }
}

void SdlAudio::Play(const std::string& clip, bool loop, float volume) {
  if (!open_) return;
  // Volume 1 is the mixer's full 128, so 0.5 gives 64.
  int v = static_cast<int>(volume * MIX_MAX_VOLUME);
  if (auto m = music_.find(clip); m != music_.end()) {
    Mix_VolumeMusic(v);
    // Mix_PlayMusic counts plays while Mix_PlayChannel below counts repeats, so 1 here and 0 there
    // both mean once; -1 repeats without end in both.
    Mix_PlayMusic(m->second, loop ? -1 : 1);
    playingMusic_ = clip;
    return;
  }
  if (auto e = effects_.find(clip); e != effects_.end()) {
    int channel = Mix_PlayChannel(-1, e->second, loop ? -1 : 0);
    if (channel >= 0) Mix_Volume(channel, v);
    return;
  }
  for (const Sound& sound : toCome_)
    if (sound.loop && std::find(sound.names.begin(), sound.names.end(), clip) != sound.names.end())
      wanted_ = {clip, loop, volume};
}

void SdlAudio::Stop(const std::string& clip) {
  // Forgets music still waiting for its file, which would otherwise start after it was stopped.
  if (clip == wanted_.clip) wanted_ = {};
  if (open_ && clip == playingMusic_) {
    Mix_HaltMusic();
    playingMusic_.clear();
  }
}

bool SdlAudio::IsPlaying(const std::string& clip) const { return open_ && clip == playingMusic_ && Mix_PlayingMusic(); }

}  // namespace zelvuna
