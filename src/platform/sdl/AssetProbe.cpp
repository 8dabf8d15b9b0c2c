/*
 * Each probe loads one asset, copies out what the decoder reports and frees it; on failure `ok`
 * stays false and the library's message is returned. Sound chooses by suffix between Wave, which
 * needs no mixer, and Music, which goes through OpenMixer first. A mixer opened here stays open
 * for later music, and two flags record what this object started, so the destructor undoes only
 * that.
 */
#include "platform/sdl/AssetProbe.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <optional>

namespace zelvuna {
namespace {

constexpr int kProbeRate = 44100;

// The size test comes first because the subtraction would wrap on a shorter string. Case matters:
// "a.WAV" does not match ".wav".
bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Sets an SDL hint for the lifetime of the object and puts the previous value back after.
class ScopedHint {
 public:
  ScopedHint(const char* name, const char* value) : name_(name) {
    // Copied, since SDL may free the old string when the hint is set.
    if (const char* old = SDL_GetHint(name)) old_ = old;
    SDL_SetHintWithPriority(name, value, SDL_HINT_OVERRIDE);
  }
  ~ScopedHint() { SDL_SetHintWithPriority(name_, old_ ? old_->c_str() : nullptr, SDL_HINT_OVERRIDE); }
  ScopedHint(const ScopedHint&) = delete;
  ScopedHint& operator=(const ScopedHint&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

AssetProbe::~AssetProbe() {
  // The mixer closes before the audio subsystem it plays through.
  if (mixerOpen_) Mix_CloseAudio();
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

PictureProbe AssetProbe::Picture(const std::string& path) {
  PictureProbe probe;
  SDL_Surface* surface = IMG_Load(path.c_str());
  if (surface == nullptr) {
    probe.error = IMG_GetError();
    return probe;
  }
  probe.ok = true;
  probe.width = surface->w;
  probe.height = surface->h;
  probe.alpha = surface->format->Amask != 0 || SDL_ISPIXELFORMAT_ALPHA(surface->format->format);
  SDL_FreeSurface(surface);
  return probe;
}

SoundProbe AssetProbe::Sound(const std::string& path) { return EndsWith(path, ".wav") ? Wave(path) : Music(path); }

SoundProbe AssetProbe::Wave(const std::string& path) {
  SoundProbe probe;
  SDL_AudioSpec format{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV(path.c_str(), &format, &buffer, &length) == nullptr) {
    probe.error = SDL_GetError();
    return probe;
  }
  probe.ok = true;
  probe.rate = format.freq;
  probe.channels = format.channels;
  probe.bitsPerSample = SDL_AUDIO_BITSIZE(format.format);
  // 44100 Hz, 2 channels and 16 bits make 176400 bytes a second, so 352800 bytes last 2.0 seconds.
  const double bytesPerSecond = static_cast<double>(format.freq) * format.channels * (probe.bitsPerSample / 8);
  probe.seconds = bytesPerSecond > 0 ? length / bytesPerSecond : 0.0;
  SDL_FreeWAV(buffer);
  return probe;
}

// Music can only be opened once SDL2_mixer has an output format. The probe borrows the game's
// mixer when one is open, and otherwise opens one on the dummy driver, which plays into nothing.
bool AssetProbe::OpenMixer(std::string& error) {
  if (mixerOpen_ || Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) return true;
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    // SDL picks its driver during the init below, so the hint need not outlive this block.
    ScopedHint dummy(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = std::string("no audio driver: ") + SDL_GetError();
      return false;
    }
    // Set before the mixer opens, so the subsystem is still shut down if that fails.
    audioStarted_ = true;
  }
  if (Mix_OpenAudio(kProbeRate, AUDIO_S16SYS, 2, 1024) != 0) {
    error = std::string("cannot open the mixer: ") + Mix_GetError();
    return false;
  }
  mixerOpen_ = true;
  return true;
}

SoundProbe AssetProbe::Music(const std::string& path) {
  SoundProbe probe;
  if (!OpenMixer(probe.error)) return probe;
  Mix_Music* music = Mix_LoadMUS(path.c_str());
  if (music == nullptr) {
    probe.error = Mix_GetError();
    return probe;
  }
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  // A borrowed mixer may run at another format than the one requested in OpenMixer, so the actual
  // one is asked for.
  Mix_QuerySpec(&rate, &format, &channels);
  probe.ok = true;
  probe.rate = rate;
  probe.channels = channels;
  probe.seconds = Mix_MusicDuration(music);
  Mix_FreeMusic(music);
  return probe;
}

}  // namespace zelvuna
