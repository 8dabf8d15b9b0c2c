/*
 * Checks that a log keeps its lines, so an echo attached late with SetEcho is first given the
 * earlier ones in order, while SetEchoFromNow passes on just what is logged after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Log.hpp"

namespace zelvuna {
namespace {

// Errors gain a leading "! ", so one comparison covers both text and level.
std::vector<std::string> Texts(const std::vector<LogLine>& lines) {
  std::vector<std::string> out;
  for (const LogLine& l : lines) out.push_back((l.level == LogLevel::Error ? "! " : "") + l.text);
  return out;
}

TEST(Log, AnEchoSetLateStillGetsTheWholeStartUpInOrder) {
  Log log;
  log.Info("VERİ OKU");
  log.Error("preferences: kept aside");
  std::vector<LogLine> echoed;
  log.SetEcho([&](const LogLine& l) { echoed.push_back(l); });
  log.Info("after");
  EXPECT_EQ(Texts(echoed), (std::vector<std::string>{"VERİ OKU", "! preferences: kept aside", "after"}));

  std::vector<LogLine> fromNow;
  log.SetEchoFromNow([&](const LogLine& l) { fromNow.push_back(l); });
  log.Info("last");
  EXPECT_EQ(Texts(fromNow), (std::vector<std::string>{"last"}));
}

}  // namespace
}  // namespace zelvuna
