#include "ContentCheck.hpp"

#include "ContentCheckAssets.hpp"
#include "ContentCheckCards.hpp"
#include "ContentCheckWords.hpp"
#include "HeadlessGame.hpp"

namespace zelvuna {

int RunContentCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string root = SourceAssetRoot();
  if (args.empty() || args[0] != "check") {
    err << "usage: zelvuna content check [--root DIR]\n";
    return 2;
  }
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--root" && i + 1 < args.size()) {
      root = args[++i];
    } else {
      err << "zelvuna content check: unknown option " << args[i] << "\n";
      return 2;
    }
  }
  bool words = CheckWordContent(root + "/content", out);
  bool cards = CheckCardContent(out);
  bool assets = CheckAssetContent(root + "/assets", out);
  bool ok = words && cards && assets;
  out << (ok ? "content check: all fine\n" : "content check: FAILED\n");
  return ok ? 0 : 1;
}

}  // namespace zelvuna
