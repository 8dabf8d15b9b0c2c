/*
 * Settles on a root folder, hands its content/ and assets/ subfolders to the word and asset
 * checks, runs the card check between them, and joins the three results. The return value is the
 * exit status: 0 when all is fine or help was asked for, 1 for violations, 2 for a wrong call or
 * folder.
 */
#include "ContentCheck.hpp"

#include <filesystem>

#include "AssetRoot.hpp"
#include "ContentCheckAssets.hpp"
#include "ContentCheckCards.hpp"
#include "ContentCheckWords.hpp"

namespace zelvuna {

namespace {
constexpr const char* kUsage = "usage: zelvuna content check [--root DIR]\n";
}

int RunContentCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string root = FindAssetRoot();
  if (root.empty()) root = AssetRootCandidates().back();  // the checks then say what is missing
  if (!args.empty() && (args.back() == "--help" || args.back() == "-h")) {
    out << kUsage << "Checks word lists, questions, meanings, the card catalogue, pictures and sounds under DIR\n"
        << "(default: the program's own assets). Exit status 0 when all is fine.\n";
    return 0;
  }
  if (args.empty() || args[0] != "check") {
    err << kUsage;
    return 2;
  }
  for (size_t i = 1; i < args.size(); ++i) {
    // A --root without a value after it falls through to the unknown-option error.
    if (args[i] == "--root" && i + 1 < args.size()) {
      root = args[++i];
    } else {
      err << "zelvuna content check: unknown option " << args[i] << "\n";
      return 2;
    }
  }
  // A wrong folder is one mistake, said once, not a violation for every file that is not there.
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) {
    err << "zelvuna content check: " << root << ": no such folder\n";
    return 2;
  }
  // Kept in separate variables so that a failure in one check does not stop the later ones from
  // running and reporting.
  bool words = CheckWordContent(root + "/content", out);
  bool cards = CheckCardContent(out);
  bool assets = CheckAssetContent(root + "/assets", out);
  bool ok = words && cards && assets;
  out << (ok ? "content check: all fine\n" : "content check: FAILED\n");
  return ok ? 0 : 1;
}

}  // namespace zelvuna
