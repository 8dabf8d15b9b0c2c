/*
 * Turns picture names into textures and, for the software renderer, into ready-made copies. Get
 * answers from the two stores or calls Load, which tries decoding into a texture, then into a
 * surface, then SDL_image. Prepared and Made take what Get returned and look for pixels that can
 * be copied as they are; on a smooth renderer `own` stays empty, so both give nullptr. Decoding,
 * locking and copying all rely on format_, so a change of format empties every store, and pointers
 * handed out earlier end with it.
 */
#include "platform/sdl/PictureCache.hpp"

#include <SDL_image.h>

#include <cstring>
#include <fstream>
#include <utility>

#include "platform/engine/Log.hpp"
#include "platform/sdl/MemoryTrim.hpp"
#include "platform/sdl/PngDecoder.hpp"
#include "platform/storage/LazyFiles.hpp"

namespace zelvuna {

namespace {

bool IsCard(const std::string& name) { return name.starts_with("cards/"); }

// `own.texture` is the same texture as `texture`, so it is destroyed once and both pointers are
// cleared.
void Destroy(PictureCache::Picture& p) {
  if (p.texture) SDL_DestroyTexture(p.texture);
  NoteFreedPixels(static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4);
  p.texture = nullptr;
  p.own.texture = nullptr;
}

// A renderer that cannot be queried counts as the software one.
bool ScalesSmoothly(SDL_Renderer* r) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}

// The 32-bit format with alpha whose colours lie where the target's do: SDL copies between the two
// row by row and blends without converting. ARGB when the target is of another kind.
Uint32 PictureFormatFor(Uint32 target) {
  int bpp = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  if (SDL_BYTESPERPIXEL(target) != 4 || !SDL_PixelFormatEnumToMasks(target, &bpp, &r, &g, &b, &a))
    return SDL_PIXELFORMAT_ARGB8888;
  // Only the colour masks are compared, so a target without alpha still finds its partner:
  // XRGB8888 has the colour masks of ARGB8888 and gives that.
  for (Uint32 f : {Uint32{SDL_PIXELFORMAT_ARGB8888}, Uint32{SDL_PIXELFORMAT_ABGR8888}, Uint32{SDL_PIXELFORMAT_RGBA8888},
                   Uint32{SDL_PIXELFORMAT_BGRA8888}}) {
    int fb = 0;
    Uint32 fr = 0, fg = 0, fbl = 0, fa = 0;
    if (SDL_PixelFormatEnumToMasks(f, &fb, &fr, &fg, &fbl, &fa) && fr == r && fg == g && fbl == b) return f;
  }
  return SDL_PIXELFORMAT_ARGB8888;
}

// A renderer without a window, such as one drawing to a surface, starts with ARGB; SetTargetFormat
// can put that right later.
Uint32 TargetFormatOf(SDL_Renderer* r) {
  SDL_Window* w = SDL_RenderGetWindow(r);
  return w ? SDL_GetWindowPixelFormat(w) : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
}

// Multiplies every colour by `tint` and alpha by `alpha` as SDL's colour and alpha modulation do.
void Tint(SDL_Surface* s, Uint32 tint, Uint8 alpha) {
  const SDL_PixelFormat& f = *s->format;
  const Uint32 mul[4] = {(tint >> 16) & 0xFF, (tint >> 8) & 0xFF, tint & 0xFF, alpha};
  const Uint8 shift[4] = {f.Rshift, f.Gshift, f.Bshift, f.Ashift};
  // One table a channel replaces a multiplication and division for each pixel. With tint 0xFF8000
  // the green factor is 128, so a green of 200 becomes 200 * 128 / 255 = 100.
  Uint8 times[4][256];
  for (int c = 0; c < 4; ++c)
    for (Uint32 v = 0; v < 256; ++v) times[c][v] = static_cast<Uint8>(v * mul[c] / 255);
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      Uint32 p = row[x], out = 0;
      for (int c = 0; c < 4; ++c) out |= Uint32{times[c][(p >> shift[c]) & 0xFF]} << shift[c];
      row[x] = out;
    }
  }
}

}  // namespace

// A texture the software renderer keeps as these very pixels, which can be read back (locked).
SDL_Texture* PictureCache::Upload(const SDL_Surface* s) const {
  SDL_Texture* t = SDL_CreateTexture(sdl_, s->format->format, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
  if (t && SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch) != 0) {
    SDL_DestroyTexture(t);
    t = nullptr;
  }
  return t;
}

// SIZE_MAX as the cost limit leaves cards_, asked_ and alphas_ bounded by their number of entries
// alone; copies_ is bounded by number and by bytes. The copies are held as raw pointers, so their
// disposer frees both texture and object.
PictureCache::PictureCache(SDL_Renderer* renderer, std::string assetDir, Log& log)
    : sdl_(renderer),
      assetDir_(std::move(assetDir)),
      log_(log),
      smooth_(ScalesSmoothly(renderer)),
      format_(PictureFormatFor(TargetFormatOf(renderer))),
      cards_(kMaxCards, SIZE_MAX, Destroy),
      asked_(kMaxAsked, SIZE_MAX, [](bool&) {}),
      alphas_(kMaxAsked, SIZE_MAX, [](Uint8&) {}),
      copies_(kMaxCopies, kMaxCopyBytes, [](Copy*& c) {
        if (c && c->texture) SDL_DestroyTexture(c->texture);
        if (c) NoteFreedPixels(static_cast<size_t>(c->width) * static_cast<size_t>(c->height) * 4);
        delete c;
        c = nullptr;
      }) {}

PictureCache::~PictureCache() { Clear(); }

// Must run while the renderer still exists, since SDL destroys a renderer's textures along with
// it. Forgetting missing_ too means that failed names are tried again.
void PictureCache::Clear() {
  copies_.Clear();
  asked_.Clear();
  alphas_.Clear();
  for (auto& [name, p] : kept_) Destroy(p);
  kept_.clear();
  cards_.Clear();
  missing_.clear();
}

void PictureCache::SetTargetFormat(Uint32 format) {
  // Compared after mapping, so going from ARGB8888 to XRGB8888 drops nothing.
  Uint32 f = PictureFormatFor(format);
  if (f == format_) return;
  // Old textures must go before format_ changes: Lock would describe their pixels with the new
  // format and swap their channels.
  Clear();
  format_ = f;
}

namespace {

// The whole file, read at once (empty when it cannot be read).
std::vector<uint8_t> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff size = in.tellg();
  // tellg gives -1 on failure, which ends here together with an empty file.
  if (size <= 0) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
  return bytes;
}

}  // namespace

// A picture our own reader takes, in the byte order of the pictures' format where it can; nothing
// for one it leaves to SDL_image.
SDL_Surface* PictureCache::DecodeOwn(const std::vector<uint8_t>& file) const {
  // On a little-endian machine ARGB8888 is BGRA32 and ABGR8888 is RGBA32, so those two need no
  // conversion. For RGBA8888 the surface comes out as RGBA32 and Load converts it.
  const bool bgra = format_ == SDL_PIXELFORMAT_BGRA32;
  SDL_Surface* s = nullptr;
  // Written straight into the surface: its rows of 32-bit pixels lie back to back.
  const bool read = DecodePng(file, bgra ? PngLayout::Bgra : PngLayout::Rgba, [&](int w, int h) -> uint8_t* {
    s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, bgra ? SDL_PIXELFORMAT_BGRA32 : SDL_PIXELFORMAT_RGBA32);
    // The decoder writes rows exactly w * 4 bytes apart, so a padded surface is refused and freed
    // below.
    return s && s->pitch == w * 4 ? static_cast<uint8_t*>(s->pixels) : nullptr;
  });
  if (!read && s) SDL_FreeSurface(std::exchange(s, nullptr));
  return s;
}

// On the software renderer a picture our reader takes is decoded into its texture's own pixels:
// no surface is filled and then copied, which for a screen-sized picture is a third of its cost.
// False (and `p` untouched) for what it leaves to the surface path.
bool PictureCache::DecodeIntoTexture(const std::vector<uint8_t>& file, Picture& p) const {
  if (smooth_ || (format_ != SDL_PIXELFORMAT_RGBA32 && format_ != SDL_PIXELFORMAT_BGRA32)) return false;
  SDL_Texture* t = nullptr;
  void* pixels = nullptr;
  int pitch = 0, w = 0, h = 0;
  const bool read = DecodePng(file, format_ == SDL_PIXELFORMAT_BGRA32 ? PngLayout::Bgra : PngLayout::Rgba,
                              [&](int width, int height) -> uint8_t* {
                                w = width, h = height;
                                t = SDL_CreateTexture(sdl_, format_, SDL_TEXTUREACCESS_STREAMING, w, h);
                                if (t && SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) pixels = nullptr;
                                return pixels && pitch == w * 4 ? static_cast<uint8_t*>(pixels) : nullptr;
                              });
  // The target may have been made and locked before it was refused, for instance for its pitch, so
  // both steps are undone.
  if (!read) {
    if (pixels) SDL_UnlockTexture(t);
    if (t) SDL_DestroyTexture(t);
    return false;
  }
  int bpp = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  SDL_PixelFormatEnumToMasks(format_, &bpp, &r, &g, &b, &a);
  // The spans are read while the texture is locked, as the pixel pointer is not valid after the
  // unlock.
  PictureSpans spans = FindSpans(pixels, pitch, w, h, a);
  SDL_UnlockTexture(t);
  p.texture = t;
  p.width = w;
  p.height = h;
  p.alpha = !spans.solid;
  p.own = {t, w, h, std::move(spans)};
  NoteFreedPixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);  // the inflated rows
  return true;
}

PictureCache::Picture PictureCache::Load(const std::string& name) {
  Picture p;
  std::string path = PathOf(name);
  const std::vector<uint8_t> file = ReadWhole(path);
  if (DecodeIntoTexture(file, p)) {
    SDL_SetTextureBlendMode(p.texture, p.alpha ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    return p;
  }
  SDL_Surface* decoded = file.empty() ? nullptr : DecodeOwn(file);
  // Also reached when the file could not be read, so that SDL_image sets the error logged below.
  if (!decoded) decoded = IMG_Load(path.c_str());
  const bool wasDecoded = decoded != nullptr;
  // A surface already in the right format changes hands and leaves `decoded` null, so the free
  // below only meets one that was converted or failed to convert.
  SDL_Surface* conv = decoded && decoded->format->format == format_ ? std::exchange(decoded, nullptr)
                      : decoded                                     ? SDL_ConvertSurfaceFormat(decoded, format_, 0)
                                                                    : nullptr;
  if (decoded) SDL_FreeSurface(decoded);
  if (conv) p.texture = smooth_ ? SDL_CreateTextureFromSurface(sdl_, conv) : Upload(conv);
  if (!p.texture) {
    log_.Error("picture missing: " + name + " (" + (wasDecoded ? SDL_GetError() : IMG_GetError()) + ")");
    if (conv) SDL_FreeSurface(conv);
    return p;
  }
  p.width = conv->w;
  p.height = conv->h;
  PictureSpans spans = FindSpans(conv->pixels, conv->pitch, conv->w, conv->h, conv->format->Amask);
  p.alpha = !spans.solid;
  NoteFreedPixels(static_cast<size_t>(conv->w) * static_cast<size_t>(conv->h) * 8);  // decoded and converted
  SDL_FreeSurface(conv);
  SDL_SetTextureBlendMode(p.texture, p.alpha ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  if (smooth_) {
    SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
  } else {
    p.own = {p.texture, p.width, p.height, std::move(spans)};
  }
  return p;
}

// A surface over a software texture's own pixels, while it is locked.
SDL_Surface* PictureCache::Lock(SDL_Texture* t, int w, int h) const {
  // On success the texture stays locked until Unlock; the surface borrows the pixels and does not
  // own them.
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, format_);
  if (!s) SDL_UnlockTexture(t);
  return s;
}

void PictureCache::Unlock(SDL_Texture* t, SDL_Surface* s) const {
  // The surface goes first, as it points into the locked pixels.
  SDL_FreeSurface(s);
  SDL_UnlockTexture(t);
}

// Scaled and tinted straight into the copy's texture.
PictureCache::Copy* PictureCache::MakeCopy(const Picture& picture, int w, int h, Uint32 tint, Uint8 alpha) {
  SDL_Texture* t = SDL_CreateTexture(sdl_, format_, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!t) return nullptr;
  SDL_Surface* to = Lock(t, w, h);
  SDL_Surface* from = to ? Lock(picture.texture, picture.width, picture.height) : nullptr;
  bool ok = from != nullptr;
  if (ok && w == picture.width && h == picture.height) {
    // Row by row, because the two textures may have different pitches.
    for (int y = 0; y < h; ++y)
      std::memcpy(static_cast<Uint8*>(to->pixels) + static_cast<ptrdiff_t>(y) * to->pitch,
                  static_cast<const Uint8*>(from->pixels) + static_cast<ptrdiff_t>(y) * from->pitch,
                  static_cast<size_t>(w) * 4);
  } else if (ok) {
    ok = SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
  }
  if (from) Unlock(picture.texture, from);
  Copy* c = nullptr;
  if (ok) {
    // Tinting comes before the spans are found, because alpha changes them: an opaque picture at
    // alpha 128 has no solid part left and must be blended.
    if (tint != kWhite || alpha != 255) Tint(to, tint, alpha);
    c = new Copy{t, w, h, FindSpans(to->pixels, to->pitch, w, h, to->format->Amask), alpha};
    SDL_SetTextureBlendMode(t, c->spans.solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  }
  if (to) Unlock(t, to);
  if (!c) SDL_DestroyTexture(t);
  return c;
}

bool PictureCache::Fading(const CopyKey& key) {
  // Alpha 0 in the key makes all alphas of one name, size and tint share an entry. Asked for 200,
  // 190 and 190 in turn, this answers false, true, false.
  CopyKey any{key.name, key.w, key.h, key.tint, 0};
  Uint8* last = alphas_.Find(any);
  bool fading = last && *last != key.alpha;
  alphas_.Put(any, key.alpha, 0);
  return fading;
}

const PictureCache::Copy* PictureCache::Made(const std::string& name, const Picture& picture, int w, int h, Uint32 tint,
                                             Uint8 alpha) {
  if (!picture.own.texture) return nullptr;
  // At its own size, untinted and opaque, the picture serves as its own copy and takes no room in
  // copies_.
  if (w == picture.width && h == picture.height && tint == kWhite && alpha == 255) return &picture.own;
  Copy** c = copies_.Find(CopyKey{name, w, h, tint, alpha});
  return c ? *c : nullptr;
}

const PictureCache::Copy* PictureCache::Prepared(const std::string& name, const Picture& picture, int w, int h,
                                                 Uint32 tint, Uint8 alpha) {
  if (!picture.own.texture || w <= 0 || h <= 0) return nullptr;
  if (const Copy* c = Made(name, picture, w, h, tint, alpha)) return c;
  CopyKey key{name, w, h, tint, alpha};
  // A large picture drawn scaled costs more than making its copy: it gets one at once, unless it is
  // fading (asked for another alpha than last time: it draws from its unfaded copy meanwhile).
  bool large = static_cast<int64_t>(w) * h >= kEagerPixels && (alpha == 255 || !Fading(key));
  // The limit is 65536 pixels: 256 × 256 is large, 300 × 200 is not. A small or fading one is
  // noted the first time and copied when the very same key comes again, so a fade that changes
  // alpha each frame makes no copies.
  if (!large && !asked_.Find(key)) {
    asked_.Put(key, true, 0);
    return nullptr;
  }
  Copy* made = MakeCopy(picture, w, h, tint, alpha);
  if (!made) return nullptr;
  // copies_ owns the copy from here and may drop it when later ones come in. At four bytes a
  // pixel, a 512 × 512 copy takes 1 MiB of the 24 MiB allowed.
  return copies_.Put(key, made, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
}

bool PictureCache::Warm(const std::string& name) {
  if (name.empty() || IsCard(name) || missing_.contains(name) || kept_.contains(name)) return false;
  // Checked before Get so that a file still on its way is not decoded or marked missing.
  if (lazy_ && !lazy_->Ready(PathOf(name))) return false;
  return Get(name) != nullptr;
}

const PictureCache::Picture* PictureCache::Get(const std::string& name) {
  if (name.empty() || missing_.contains(name)) return nullptr;
  if (IsCard(name)) {
    if (Picture* p = cards_.Find(name)) return p;
  } else if (auto it = kept_.find(name); it != kept_.end()) {
    return &it->second;
  }
  // Not entered in missing_, so the next call asks again.
  if (lazy_ && !lazy_->Ready(PathOf(name))) return nullptr;
  Picture p = Load(name);
  if (!p.texture) {
    // Remembering the failure spares a decode and a log line on every later draw.
    missing_.insert(name);
    return nullptr;
  }
  if (IsCard(name)) return &cards_.Put(name, std::move(p), 1);
  // Map nodes do not move, so this pointer holds until Clear; a card's lasts only until other
  // cards push it out.
  return &kept_.emplace(name, std::move(p)).first->second;
}

}  // namespace zelvuna
