#pragma once
// The platform's key-value preference store: integers, floats and strings by key.
//
// Values live in memory and reach the disk on Flush() (and when the store is destroyed): one file in
// the data directory, replaced atomically, so a crash leaves the old or the new contents. A file that
// cannot be parsed is kept aside under another name, logged, and the store starts empty.
// Keys and string values are arbitrary UTF-8. A key holds one type at a time: reading it as another
// type gives the default, as the engine's store does. The file's format: docs/preferences.md.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/engine/Log.hpp"
#include "platform/storage/FileSystem.hpp"

namespace zelvuna {

class PreferenceStore {
 public:
  using Value = std::variant<int, float, std::string>;

  // Loads `path` through `fs` at once. `fs` and `log` must outlive the store.
  PreferenceStore(FileSystem& fs, std::string path, Log& log);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view def = "") const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes the store to disk if anything changed since the last write. False when writing failed.
  bool Flush();

  const std::map<std::string, Value, std::less<>>& Entries() const { return values_; }
  const std::string& Path() const { return path_; }

 private:
  void Load();
  std::optional<std::string> KeepAside();
  void Set(std::string_view key, Value value);

  FileSystem& fs_;
  std::string path_;
  Log& log_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
  bool unreadable_ = false;  // the file at path_ could not be read and is still there
};

}  // namespace zelvuna
