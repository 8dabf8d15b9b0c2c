#pragma once
// The web game's files, served from one folder at the root of the API's own origin: the type by
// extension, a precompressed sibling (.br, .gz) when the client takes it, long cache lifetimes for
// content-hashed names, and a strict Content-Security-Policy. No path leaves the folder: dot
// segments, encoded slashes, hidden names and symbolic links that point out are refused.

#include <httplib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zelvuna::server {

class StaticSite {
 public:
  static constexpr const char* kPolicy =
      "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data: blob:; "
      "media-src 'self' blob:; connect-src 'self'; worker-src 'self'; manifest-src 'self'; object-src 'none'; "
      "base-uri 'none'; form-action 'self'; frame-ancestors 'none'";
  static constexpr const char* kImmutable = "public, max-age=31536000, immutable";

  // nullopt, with the reason in `error`, when `root` is not a readable folder.
  static std::optional<StaticSite> Open(const std::string& root, std::string& error);
  // GET and HEAD of a file under the root ("/" is index.html); 404 for anything outside it.
  void Serve(const httplib::Request& req, httplib::Response& res) const;

  static std::string TypeOf(std::string_view name);
  // True for "name.<8 or more hex digits>.ext".
  static bool ContentHashed(std::string_view name);

 private:
  explicit StaticSite(std::filesystem::path root) : root_(std::move(root)) {}
  // The file a request's raw target names, within the root; nullopt when there is none.
  std::optional<std::filesystem::path> Resolve(std::string_view target) const;
  std::optional<std::filesystem::path> Within(const std::filesystem::path& candidate) const;

  std::filesystem::path root_;  // canonical
};

}  // namespace zelvuna::server
