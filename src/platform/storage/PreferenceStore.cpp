#include "platform/storage/PreferenceStore.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace zelvuna {

namespace {

// JSON whose floating-point numbers are floats: written in the shortest form that reads back to
// the same float, and read with float rounding, so a stored float survives exactly.
using FloatJson = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

constexpr const char* kFormat = "zelvuna-preferences";
constexpr int kVersion = 1;
constexpr size_t kMaxFileBytes = 8u << 20;
constexpr int kMaxKeptAside = 1000;

// Floats JSON cannot hold as numbers are written as these strings.
constexpr const char* kNaN = "NaN";
constexpr const char* kInfinity = "Infinity";
constexpr const char* kMinusInfinity = "-Infinity";

FloatJson FloatToJson(float f) {
  if (std::isnan(f)) return kNaN;
  if (std::isinf(f)) return f > 0 ? kInfinity : kMinusInfinity;
  return f;
}

std::optional<float> FloatFromJson(const FloatJson& j) {
  if (j.is_number()) {
    const float f = j.get<float>();
    if (!std::isfinite(f)) return std::nullopt;  // a number too large for a float
    return f;
  }
  if (j == kNaN) return std::numeric_limits<float>::quiet_NaN();
  if (j == kInfinity) return std::numeric_limits<float>::infinity();
  if (j == kMinusInfinity) return -std::numeric_limits<float>::infinity();
  return std::nullopt;
}

std::optional<int> IntFromJson(const FloatJson& j) {
  if (j.is_number_integer()) {
    const auto v = j.get<int64_t>();
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return static_cast<int>(v);
  } else if (j.is_number_unsigned()) {
    const auto v = j.get<uint64_t>();
    if (v <= static_cast<uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(v);
  }
  return std::nullopt;
}

// A key from the file, fit for one log line: quoted, control characters escaped, long keys cut
// (at a character boundary).
std::string Printable(std::string_view key) {
  constexpr size_t kMax = 64;
  size_t end = std::min(key.size(), kMax);
  while (end < key.size() && end > 0 && (static_cast<unsigned char>(key[end]) & 0xC0) == 0x80) --end;
  return FloatJson(std::string(key.substr(0, end))).dump() + (end < key.size() ? "..." : "");
}

using EntryMap = std::map<std::string, PreferenceStore::Value, std::less<>>;

// Reads one section ("int", "float" or "string") into `out`; false with `error` set on anything
// that our writer would not have written.
template <typename Convert>
bool ReadSection(const FloatJson& root, const char* name, EntryMap& out, std::string& error, Convert&& convert) {
  auto it = root.find(name);
  if (it == root.end()) return true;
  if (!it->is_object()) {
    error = std::string("section ") + name + " is not an object";
    return false;
  }
  for (const auto& [key, value] : it->items()) {
    std::optional<PreferenceStore::Value> v = convert(value);
    if (!v) {
      error = "key " + Printable(key) + " holds a bad " + name + " value";
      return false;
    }
    if (!out.emplace(key, std::move(*v)).second) {
      error = "key " + Printable(key) + " appears twice";
      return false;
    }
  }
  return true;
}

std::optional<EntryMap> Parse(std::span<const uint8_t> bytes, std::string& error) {
  const FloatJson root = FloatJson::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (root.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  auto format = root.is_object() ? root.find("format") : root.end();
  if (format == root.end() || *format != kFormat) {
    error = "not a preferences file";
    return std::nullopt;
  }
  auto version = root.find("version");
  if (version == root.end() || *version != kVersion) {
    error = "unknown version";
    return std::nullopt;
  }
  EntryMap entries;
  const bool ok =
      ReadSection(root, "int", entries, error,
                  [](const FloatJson& j) -> std::optional<PreferenceStore::Value> {
                    if (auto v = IntFromJson(j)) return *v;
                    return std::nullopt;
                  }) &&
      ReadSection(root, "float", entries, error,
                  [](const FloatJson& j) -> std::optional<PreferenceStore::Value> {
                    if (auto v = FloatFromJson(j)) return *v;
                    return std::nullopt;
                  }) &&
      ReadSection(root, "string", entries, error, [](const FloatJson& j) -> std::optional<PreferenceStore::Value> {
        if (j.is_string()) return j.get<std::string>();
        return std::nullopt;
      });
  if (!ok) return std::nullopt;
  return entries;
}

// Dumps with the given indent, every line after the first indented once more (for a section
// inside the root object).
std::string Dump(const FloatJson& j) {
  std::string text = j.dump(2, ' ', false, FloatJson::error_handler_t::replace);
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '\n') out += "  ";
  }
  return out;
}

// The root is laid out by hand so that the format and version come first.
std::string Serialize(const EntryMap& entries) {
  FloatJson ints = FloatJson::object(), floats = FloatJson::object(), strings = FloatJson::object();
  for (const auto& [key, value] : entries) {
    if (const int* i = std::get_if<int>(&value)) {
      ints[key] = *i;
    } else if (const float* f = std::get_if<float>(&value)) {
      floats[key] = FloatToJson(*f);
    } else {
      strings[key] = std::get<std::string>(value);
    }
  }
  // Keys and texts are UTF-8 by contract; a stray invalid byte becomes U+FFFD rather than a failure.
  return std::string("{\n  \"format\": \"") + kFormat + "\",\n  \"version\": " + std::to_string(kVersion) +
         ",\n  \"int\": " + Dump(ints) + ",\n  \"float\": " + Dump(floats) + ",\n  \"string\": " + Dump(strings) +
         "\n}\n";
}

}  // namespace

PreferenceStore::PreferenceStore(FileSystem& fs, std::string path, Log& log)
    : fs_(fs), path_(std::move(path)), log_(log) {
  for (const std::string& leftover : fs_.RemoveTemporaries(path_))
    log_.Info("Preferences file " + path_ + ": removed " + leftover + ", left by a write that was cut short");
  Load();
}

PreferenceStore::~PreferenceStore() { Flush(); }

void PreferenceStore::Load() {
  if (!fs_.Exists(path_)) return;
  std::optional<std::vector<uint8_t>> bytes = fs_.ReadAll(path_, kMaxFileBytes);
  std::string error;
  std::optional<EntryMap> entries;
  if (!bytes) {
    error = "cannot be read, or larger than " + std::to_string(kMaxFileBytes) + " bytes";
  } else {
    entries = Parse(*bytes, error);
  }
  if (entries) {
    values_ = std::move(*entries);
    return;
  }
  unreadable_ = true;
  const std::optional<std::string> aside = KeepAside();
  log_.Error("Preferences file " + path_ + " is unreadable (" + error + "); " +
             (aside ? "kept aside as " + *aside + ", starting empty"
                    : std::string("could not be kept aside, starting empty without overwriting it")));
}

// Moves the unreadable file to the first free "<path>.corrupt", "<path>.corrupt-1", ... so that
// neither it nor an earlier kept file is ever overwritten. Returns the name it got.
std::optional<std::string> PreferenceStore::KeepAside() {
  for (int n = 0; n < kMaxKeptAside; ++n) {
    std::string aside = path_ + ".corrupt" + (n == 0 ? "" : "-" + std::to_string(n));
    if (fs_.Exists(aside)) continue;
    if (!fs_.Rename(path_, aside)) break;
    unreadable_ = false;
    return aside;
  }
  return std::nullopt;
}

int PreferenceStore::GetInt(std::string_view key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : def;
}

float PreferenceStore::GetFloat(std::string_view key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  }
  return std::string(def);
}

void PreferenceStore::Set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
    dirty_ = true;
    return;
  }
  // Compared by bits for floats, so storing NaN over NaN is no change and 0 over -0 is one.
  const bool same = it->second.index() == value.index() &&
                    (std::holds_alternative<float>(value) ? std::bit_cast<uint32_t>(std::get<float>(value)) ==
                                                                std::bit_cast<uint32_t>(std::get<float>(it->second))
                                                          : it->second == value);
  if (same) return;
  it->second = std::move(value);
  dirty_ = true;
}

void PreferenceStore::SetInt(std::string_view key, int value) { Set(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void PreferenceStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void PreferenceStore::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

bool PreferenceStore::Flush() {
  if (!dirty_) return true;
  if (unreadable_) {
    // The unreadable file is still in place: move it now or write nothing over it.
    const std::optional<std::string> aside = KeepAside();
    if (!aside) {
      log_.Error("Preferences file " + path_ + " could not be kept aside; not written");
      return false;
    }
    log_.Error("Preferences file " + path_ + " kept aside as " + *aside);
  }
  const std::string text = Serialize(values_);
  if (!fs_.WriteAtomic(path_, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()))) {
    log_.Error("Preferences file " + path_ + " could not be written");
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace zelvuna
