/*
 * Runs the content check command on roots that cannot be used and expects status 2, empty output
 * and exactly one error line.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "ContentCheck.hpp"

namespace zelvuna {
namespace {

TEST(ContentCheck, ARootThatIsNoFolderIsSaidOnce) {
  // This path names a file.
  const std::string notAFolder = std::string(ZELVUNA_TEST_DATA_DIR) + "/save/mono-yeni.json";
  for (const std::string& root : {std::string("/nonexistent/zelvuna"), notAFolder}) {
    SCOPED_TRACE(root);
    std::ostringstream out, err;
    EXPECT_EQ(RunContentCommand({"check", "--root", root}, out, err), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "zelvuna content check: " + root + ": no such folder\n");
  }
}

}  // namespace
}  // namespace zelvuna
