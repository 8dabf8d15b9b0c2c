// Scripted sessions played through the program's own entry point, on real data folders.

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ContentCheck.hpp"
#include "HeadlessGame.hpp"
#include "PlayCommand.hpp"
#include "SaveTool.hpp"
#include "ScriptRun.hpp"
#include "platform/headless/MemoryFileSystem.hpp"
#include "storage/TempDir.hpp"

namespace zelvuna {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

using test::Contains;
using test::Outcome;
using test::Play;
using test::Session;

// Each test gets a fixture object of its own, so its data folder starts without another test's
// save. Sessions that one test runs through Dir() share that folder and follow each other as
// launches of the same installation; a test that needs unrelated players makes further TempDirs
// itself.
class ScriptTest : public ::testing::Test {
 protected:
  TempDir data;
  const std::string& Dir() { return data.Path(); }
};

// The script mixes a whole-line comment, blank and space-only lines, a trailing comment and a
// carriage return, and none of them may count as a step. The "#dump" line must stay silent, which
// is why exactly one JSON line is expected.
TEST_F(ScriptTest, CommentsBlankLinesAndTimeSteps) {
  Outcome r = Session(Dir(), "# start-up\n\n   \nwait 1   # one second\r\nframes 3\n#dump\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 1u);
  // 40 frames a second: one second is 40 frames, then 3 more.
  EXPECT_EQ(r.lines[0]["frame"], 43);
  // 43 frames / 40 per second = 1.075 s. The tolerance leaves room for rounding in the
  // floating-point clock.
  EXPECT_NEAR(r.lines[0]["time"].get<double>(), 1.075, 1e-9);
}

// A bad step has three effects, checked for each case: status 2, an error that begins with the
// step's line number, and no further steps run.
TEST_F(ScriptTest, BadStepsStopWithTheirLineAndStatus2) {
  struct Case {
    const char* script;
    const char* err;  // the start of the error output
  };
  const Case cases[] = {
      {"jump 3\n", "line 1: unknown step \"jump\""},
      {"wait 1\n\nwait soon\ndump\n", "line 3: wait needs a number of seconds"},
      {"wait 1e6\n", "line 1: wait needs a number of seconds from 0 to 86400"},
      {"wait nan\n", "line 1: wait needs"},
      {"frames -1\n", "line 1: frames needs a whole number"},
      {"frames 2.5\n", "line 1: frames needs a whole number"},
      {"wait\n", "line 1: usage: wait SECONDS"},
      {"release now\n", "line 1: usage: release"},
      {"net maybe\n", "line 1: usage: net on|off"},
      {"key F1\n", "line 1: usage: key Backspace|Return|Escape"},
      {"wait 1\nclick noSuchNodeAnywhere\n", "line 2: no node named noSuchNodeAnywhere"},
      {"click panelGenel/nowhere\n", "line 1: no node panelGenel/nowhere"},
      {"click panelGenel/panelOyun\n", "line 1: panelGenel/panelOyun is not shown"},
      {"click @PopupKapat\n", "line 1: no shown button runs PopupKapat"},
      {"click @DilSecButon:7\n", "line 1: no shown button runs DilSecButon:7"},
      {"input btnEnglish hello\n", "line 1: panelGenel/panelDilSec/goKutu/btnEnglish is not an input field"},
      {"resize 1080\n", "line 1: usage: resize W H"},
      {"resize 15 2000\n", "line 1: resize needs a width and a height in pixels from 16 to 8192"},
      {"resize 1080 9000\n", "line 1: resize needs a width and a height"},
  };
  for (const Case& c : cases) {
    // A folder per case makes every script a first launch, so no case depends on what the one
    // before it saved.
    TempDir dir;
    Outcome r = Session(dir.Path(), c.script);
    EXPECT_EQ(r.status, 2) << c.script;
    // Only the start is compared, because the table holds shortened messages: the key and resize
    // errors go on after the quoted part.
    EXPECT_TRUE(r.err.starts_with(c.err)) << c.script << " gave: " << r.err;
    // The "wait soon" script has a dump after its bad step, which would show up here as a line if
    // the session carried on.
    EXPECT_TRUE(r.lines.empty()) << c.script << ": a step after the bad one ran";
  }
}

// A wide window: the game keeps to its area, centred; a screenshot is the whole window with the
// theme's margins; a resize lays the game out for the new shape.
TEST_F(ScriptTest, AScreenshotHoldsTheMarginsAndAResizeLaysTheGameOutAgain) {
  std::string wide = Dir() + "/wide.png", tall = Dir() + "/tall.png";
  Outcome r = Session(
      Dir(),
      "wait 1\nscreenshot " + wide + "\ndump\nresize 1080 2220\nscreenshot " + tall + "\nclick btnEnglish\ndump\n",
      {"--screen", "2000", "1000"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 2u);
  // The log holds the number with six significant digits: 1000 / 563 = 1.776199, which rounds to
  // 1.77620 and loses its last zero.
  EXPECT_TRUE(Contains(r.lines[0]["log"], "fEkranOran = 1.7762")) << r.lines[0]["log"];  // 1000 / 563
  // The area leaves 2000 - 563 = 1437 columns. The odd one goes to the right: 718 columns on the
  // left (0 to 717) and 719 on the right (1281 to 1999).
  EXPECT_EQ(
      r.lines[0]["screen"],
      json::parse(R"({"width": 2000, "height": 1000, "area": {"x": 718, "y": 0, "width": 563, "height": 1000}})"));
  // 2220 / 1080 = 2.0555..., again rounded to six digits. The area now fills the window, so there
  // are no margins.
  EXPECT_TRUE(Contains(r.lines[1]["log"], "fEkranOran = 2.05556")) << r.lines[1]["log"];
  EXPECT_EQ(r.lines[1]["screen"],
            json::parse(R"({"width": 1080, "height": 2220, "area": {"x": 0, "y": 0, "width": 1080, "height": 2220}})"));
  SDL_Surface* shot = IMG_Load(wide.c_str());
  ASSERT_NE(shot, nullptr) << IMG_GetError();
  // The loaded image may have any pixel layout. RGBA32 fixes the byte order in memory to red,
  // green, blue, alpha on every platform, which the lambda below relies on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 2000);
  EXPECT_EQ(rgba->h, 1000);
  // Packs a pixel as 0xRRGGBB and drops the alpha. Rows are stepped by pitch, since a surface may
  // pad them. The expected margin colour follows from the dim: alpha 0xb0 is 176, which leaves
  // 79/255 of the colour beneath, so 0x2a (42) becomes 13, or 0x0d, and likewise 0x73 becomes 0x24
  // and 0x91 becomes 0x2d.
  auto pixel = [&](int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return (p[0] << 16) | (p[1] << 8) | p[2];
  };
  // Both margins in the first theme's background colour (#2a7391) under the chooser's dim
  // (#000000b0), as the area is; the area draws the game (the chooser's dimmed backdrop over the
  // menu) from its first column to its last.
  for (int x : {0, 717, 718 + 563, 1999}) EXPECT_EQ(pixel(x, 500), 0x0d242d) << x;
  // Columns 718 and 1280 are the first and last of the area, each right beside a margin column
  // tested above, so an area shifted or narrowed by one pixel fails.
  for (int x : {718, 718 + 562}) EXPECT_NE(pixel(x, 500), 0x0d242d) << x;
  // The conversion returned a second surface, so both need freeing, and only after the last use of
  // pixel, which reads from rgba.
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(shot);
  SDL_Surface* resized = IMG_Load(tall.c_str());
  ASSERT_NE(resized, nullptr);
  // The script takes this screenshot straight after the resize with no wait between them, so the
  // new size has to be in force by the very next step.
  EXPECT_EQ(resized->w, 1080);
  EXPECT_EQ(resized->h, 2220);
  SDL_FreeSurface(resized);
}

// A dump mixes two kinds of entries: the current state, which every dump repeats, and the sounds
// and log lines, which are collected until a dump prints them and then start again from nothing.
TEST_F(ScriptTest, DumpHoldsTheWholeStateAndWhatHappenedSinceTheLastDump) {
  Outcome r = Session(Dir(), "wait 1\ndump\nwait 0.1\ndump\n", {"--now", "2027-03-05T09:30:00"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 2u);
  const json& d = r.lines[0];
  for (const char* key : {"frame", "time", "now", "counters", "record", "prefs", "question", "curtain", "flags",
                          "popup", "active", "sounds", "log"})
    EXPECT_TRUE(d.contains(key)) << key;
  // The clock was started at 09:30:00 and one virtual second has run, however long the test really
  // took.
  EXPECT_EQ(d["now"], "2027-03-05T09:30:01");
  EXPECT_EQ(d["counters"]["jeton"], 500);
  EXPECT_EQ(d["counters"]["sandık1"], 0);
  EXPECT_EQ(d["record"].size(), 14u);
  // The counters above show the plain 500, while the record and the preferences both hold the
  // encoded form. The two stored copies have to agree, for the coins here and for the player's ID
  // below.
  EXPECT_EQ(d["record"]["jeton"], -1001) << "the record shows counters encoded";
  EXPECT_EQ(d["prefs"]["zlvjtn"], -1001);
  EXPECT_EQ(d["record"]["oyuncuID"], d["prefs"]["zlvoynn"]);
  EXPECT_EQ(d["curtain"]["left"].size(), 46u);
  for (const char* flag : {"secimMi", "kelimeBulunduEfektMi", "popupVarMi"}) EXPECT_TRUE(d["flags"][flag].is_boolean());
  EXPECT_TRUE(d["popup"].is_null());
  // Comparing whole arrays checks the order too and fails on any extra panel. On a first launch
  // the language picker is shown together with the menu.
  EXPECT_EQ(d["active"], json::array({"panelMenu", "panelDilSec"}));
  EXPECT_NE(std::find(d["log"].begin(), d["log"].end(), "VERİ OKU"), d["log"].end()) << d["log"];
  EXPECT_EQ(d["sounds"], json::array({"Fon"}));
  // The second dump only has what came after the first.
  EXPECT_EQ(r.lines[1]["sounds"], json::array());
  EXPECT_EQ(std::find(r.lines[1]["log"].begin(), r.lines[1]["log"].end(), "VERİ OKU"), r.lines[1]["log"].end());
}

// The node step differs from click in that it also accepts hidden nodes, so panelOyun can be
// inspected here while the same path is refused as "not shown" when clicked.
TEST_F(ScriptTest, NodeByNameByPathAndHidden) {
  Outcome r = Session(Dir(), "wait 0.1\nnode btnEnglish\nnode panelGenel/panelOyun\nnode panelOyun\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 3u);
  const json& n = r.lines[0];
  EXPECT_EQ(n["name"], "btnEnglish");
  EXPECT_EQ(n["path"], "panelGenel/panelDilSec/goKutu/btnEnglish");
  EXPECT_EQ(n["active"], true);
  for (const char* key :
       {"text", "x", "y", "wx", "wy", "width", "height", "scale", "rotation", "alpha", "color", "picture", "fill"})
    EXPECT_TRUE(n.contains(key)) << key;
  EXPECT_TRUE(n["color"].get<std::string>().starts_with("#"));
  // Nine characters are the # and two hex digits for each of four channels, so the alpha is
  // written as well.
  EXPECT_EQ(n["color"].get<std::string>().size(), 9u);
  // A hidden node can be looked at, by path or by its unique name.
  EXPECT_EQ(r.lines[1]["active"], false);
  EXPECT_EQ(r.lines[2]["path"], "panelGenel/panelOyun");
}

// A step can name a button by its handler, "@Handler" or "@Handler:argument". The argument tells
// apart buttons that share a handler: here 0 is Turkish and 1 is English, and the clicked argument
// ends up in the record as dilNo.
TEST_F(ScriptTest, HandlerNamesPickTheButtonThatRunsThem) {
  // Without an argument, the topmost of the two language buttons: the one drawn last.
  Outcome r =
      Session(Dir(), "wait 0.5\nnode @DilSecButon\nnode @DilSecButon:0\nclick @DilSecButon:1\nwait 0.5\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_EQ(r.lines[0]["name"], "btnEnglish");
  EXPECT_EQ(r.lines[1]["name"], "btnTurkce");
  EXPECT_EQ(r.lines[2]["record"]["dilNo"], 1);
  EXPECT_EQ(r.lines[2]["active"], json::array({"panelMenu"}));
}

// The first session also shows that quit is a normal end: the status is 0, although the dump after
// it never runs.
TEST_F(ScriptTest, TheNextSessionOnTheSameFolderIsTheNextLaunch) {
  Outcome first = Session(Dir(), "wait 0.5\nclick @DilSecButon:1\nwait 0.5\ndump\nquit\ndump\n");
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(first.lines.size(), 1u) << "nothing runs after quit";
  Outcome second = Session(Dir(), "wait 0.5\ndump\n");
  ASSERT_EQ(second.status, 0) << second.err;
  ASSERT_EQ(second.lines.size(), 1u);
  const json& d = second.lines[0];
  EXPECT_EQ(d["record"]["dilNo"], 1);
  EXPECT_EQ(d["record"]["oyuncuID"], first.lines[0]["record"]["oyuncuID"]);
  EXPECT_EQ(d["active"], json::array({"panelMenu"})) << "the language is not asked for again";
}

// The question on the screen, from a launch that opens the game screen and quits.
std::string AnswerOnScreen(const std::string& dir) {
  // The answer has to be known before a script that spells it can be written, so it is read in a
  // launch of its own. Nothing is solved here, so the next launch on the folder meets the same
  // question. Callers choose the language in an earlier session.
  Outcome r = Session(dir, "wait 0.5\nclick @PlayButon\nwait 3\ndump\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // Assertions that return early cannot be used in a function with a return value, so a missing
  // dump gives an empty string and the callers stop on that.
  return r.lines.empty() ? std::string() : r.lines[0]["question"]["answer"].get<std::string>();
}

// Both ways of entering a word run on the same folder. The first round solves its question and
// moves the player on, so the answer is read again for the second.
TEST_F(ScriptTest, SpellingAndTypingTheAnswerSolveTheQuestion) {
  ASSERT_EQ(Session(Dir(), "wait 0.5\nclick @DilSecButon:1\nwait 0.5\n").status, 0);
  for (const char* step : {"spell", "type"}) {
    const std::string answer = AnswerOnScreen(Dir());
    ASSERT_FALSE(answer.empty());
    // The dump before the word gives the question counter to compare with. One frame after it is
    // enough for the word to be accepted, and short enough that the found-word effect is still
    // running.
    Outcome r = Session(
        Dir(), "wait 0.5\nclick @PlayButon\nwait 3\ndump\n" + std::string(step) + " " + answer + "\nframes 1\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[1]["question"]["spelled"], answer) << step;
    EXPECT_EQ(r.lines[1]["counters"]["soru"], r.lines[0]["counters"]["soru"].get<int>() + 1) << step;
    EXPECT_TRUE(r.lines[1]["flags"]["kelimeBulunduEfektMi"]) << step;
  }
}

TEST_F(ScriptTest, AWordTheWheelCannotSpellIsABadStep) {
  ASSERT_EQ(Session(Dir(), "wait 0.5\nclick @DilSecButon:1\nwait 0.5\n").status, 0);
  const std::string answer = AnswerOnScreen(Dir());
  ASSERT_FALSE(answer.empty());
  // Every button is used once: three times the answer is more letters than the wheel has.
  for (const char* step : {"spell", "type"}) {
    Outcome r =
        Session(Dir(), "click @PlayButon\nwait 3\n" + std::string(step) + " " + answer + answer + answer + "\n");
    EXPECT_EQ(r.status, 2) << step;
    EXPECT_TRUE(r.err.starts_with("line 3: the wheel \"")) << r.err;
  }
}

TEST_F(ScriptTest, TheDeviceClockStartsAtNowAndRunsWithTheVirtualClock) {
  // Waits run whole frames: 29.99 s are 1200 frames of 0.025 s, 30 s.
  Outcome r = Session(Dir(), "dump\nwait 29\ndump\nwait 29.99\nwait 16\ndump\n", {"--now", "2027-12-31T23:59:30"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_EQ(r.lines[0]["now"], "2027-12-31T23:59:30");
  EXPECT_EQ(r.lines[1]["now"], "2027-12-31T23:59:59");
  // 29 + 30 + 16 = 75 seconds after 23:59:30, which crosses midnight and the end of the year.
  EXPECT_EQ(r.lines[2]["now"], "2028-01-01T00:00:45");
}

TEST_F(ScriptTest, SeedRepeatsASessionAndEveryLaunchWithoutOneDrawsItsOwn) {
  // Calls Play directly because Session always passes a seed of its own. The new folder in each
  // call means the player ID is drawn in that run and not read back from an earlier save.
  auto playerOf = [](const std::vector<std::string>& seed) {
    TempDir dir;
    std::vector<std::string> args = {"--headless", "--data-dir", dir.Path()};
    args.insert(args.end(), seed.begin(), seed.end());
    args.insert(args.end(), {"--script", "-"});
    Outcome r = Play(args, "dump\n");
    EXPECT_EQ(r.status, 0) << r.err;
    return r.lines.empty() ? std::string() : r.lines[0]["record"]["oyuncuID"].get<std::string>();
  };
  // The start time is fixed along with the seed, so the wall clock cannot make the two runs
  // differ.
  const std::vector<std::string> same = {"--seed", "42", "--now", "2027-03-05T09:30:00"};
  EXPECT_EQ(playerOf(same), playerOf(same));
  EXPECT_NE(playerOf({}), playerOf({}));
}

// EXPECT_EXIT runs the session in a child process, so the crash step ends that child and the test
// program goes on.
TEST_F(ScriptTest, CrashEndsTheProcessAtOnce) {
  // A step after the crash would fail with status 2; the crash ends the process with 0 first.
  EXPECT_EXIT(Session(Dir(), "wait 0.1\ncrash\njump\n"), ::testing::ExitedWithCode(0), "");
}

TEST_F(ScriptTest, ScriptFromAFile) {
  const std::string file = data.File("steps.txt");
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before Play opens it.
  std::ofstream(file) << "wait 0.1\ndump\n";
  Outcome r = Play({"--headless", "--data-dir", data.File("d"), "--script", file});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.lines.size(), 1u);
  Outcome missing = Play({"--headless", "--data-dir", data.File("d"), "--script", data.File("none.txt")});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("no such file"), std::string::npos);
}

TEST(PlayOptions, BadNumbersAndOptionsAreRefusedWithStatus2) {
  TempDir dir;
  const std::vector<std::vector<std::string>> cases = {
      {"--seconds", "1e8"},
      {"--seconds", "-1"},
      {"--seconds", "inf"},
      {"--seed", "-1"},
      {"--seed", "18446744073709551616"},
      {"--seed", "x"},
      {"--screen", "0", "2220"},
      {"--screen", "1080", "100000"},
      {"--screen", "1080"},
      {"--now", "2027-02-30T10:00:00"},
      {"--now", "2027-03-05 10:00:00"},
      {"--now", "2027-03-05T24:00:00"},
      {"--assets", dir.File("nothing-here")},
      {"--script", "-", "--seconds", "1"},
      {"--bogus"},
      // Passwords would go in the clear to another machine.
      {"--server", "http://games.example.com:8480"},
      {"--server", "HTTP://10.0.0.5"},
      {"--server", "http://127.0.0.1@evil.example.com"},
      {"--server", "http://localhost.example.com"},
  };
  for (const auto& extra : cases) {
    std::vector<std::string> args = {"--headless", "--data-dir", dir.Path()};
    args.insert(args.end(), extra.begin(), extra.end());
    Outcome r = Play(args);
    // "--bogus" stands alone, so the message looks at the size before it prints a value.
    EXPECT_EQ(r.status, 2) << extra.front() << " " << (extra.size() > 1 ? extra[1] : "");
    EXPECT_TRUE(r.err.starts_with("zelvuna play: ")) << r.err;
  }
}

// Plain http:// is for this machine only, unless --insecure-server says otherwise; https always.
TEST(PlayOptions, APlainHttpServerIsTakenOnlyOnTheLoopbackOrWhenAllowed) {
  TempDir dir;
  const std::vector<std::vector<std::string>> cases = {
      {"--server", "http://127.0.0.1:8480"},
      {"--server", "http://127.3.4.5"},
      {"--server", "http://localhost:8480/"},
      {"--server", "http://[::1]:8480"},
      {"--server", "https://games.example.com"},
      {"--server", "http://games.example.com", "--insecure-server"},
      {"--insecure-server", "--server", "http://10.0.0.5:8480"},
  };
  for (const auto& extra : cases) {
    // With --seconds 0 the run has no playing time, so the status reflects whether the options
    // were accepted.
    std::vector<std::string> args = {"--headless", "--offline", "--data-dir", dir.Path(), "--seconds", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    Outcome r = Play(args);
    EXPECT_EQ(r.status, 0) << extra[1] << " " << r.err;
  }
}

TEST(PlayOptions, EveryCommandHasHelp) {
  for (const char* flag : {"--help", "-h"}) {
    Outcome play = Play({flag});
    EXPECT_EQ(play.status, 0);
    EXPECT_NE(play.out.find("--script FILE"), std::string::npos);
    EXPECT_EQ(play.err, "");

    // The three commands below write to the same err, so one check at the end covers them all. The
    // save tool gets an in-memory file system and needs no files on disk.
    std::istringstream in;
    std::ostringstream out, err;
    MemoryFileSystem files;
    EXPECT_EQ(RunSaveTool({flag}, in, out, err, files), 0);
    EXPECT_EQ(RunContentCommand({flag}, out, err), 0);
    EXPECT_EQ(RunContentCommand({"check", flag}, out, err), 0);
    EXPECT_EQ(err.str(), "");
  }
}

// An environment variable set (or unset, for nullptr) for one test.
struct Env {
  std::string name;
  // Empty means the variable was not set before, which differs from set to an empty text; the
  // destructor needs that difference to put things back exactly.
  std::optional<std::string> old;
  // The old value is copied before the change, because the pointer from getenv may no longer be
  // valid after setenv or unsetenv.
  Env(const char* n, const char* value) : name(n) {
    if (const char* v = std::getenv(n)) old = v;
    if (value)
      setenv(n, value, 1);
    else
      unsetenv(n);
  }
  // The environment belongs to the whole process, so it is restored here, also when a failed
  // ASSERT leaves the test early; otherwise later tests would inherit the change.
  ~Env() {
    if (old)
      setenv(name.c_str(), old->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
};

// DISPLAY names a display where no server is expected to answer, and the Wayland and driver
// variables are cleared so that SDL is not steered to another one. The run must then report the
// fallback on the error output and still play to its end with status 0.
TEST(PlayOptions, ADisplayWithNoServerFallsBackToHeadless) {
  Env display("DISPLAY", ":97");
  Env wayland("WAYLAND_DISPLAY", nullptr);
  Env driver("SDL_VIDEODRIVER", nullptr);
  TempDir dir;
  Outcome r = Play({"--data-dir", dir.Path(), "--seed", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("running headless instead"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("After 3 s"), std::string::npos) << r.out;
}

TEST(PlayOptions, WithoutADisplayTheRunPlaysOnAThrowawayFolderAndLeavesThePlayersAlone) {
  Env display("DISPLAY", nullptr);
  Env wayland("WAYLAND_DISPLAY", nullptr);
  Env driver("SDL_VIDEODRIVER", nullptr);
  TempDir home;
  // Points the player's usual data location at a temporary folder, so the check that it stays
  // untouched never looks at the real one.
  Env data("XDG_DATA_HOME", home.Path().c_str());
  Outcome r = Play({"--seed", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string said = "headless on a throwaway data folder, ";
  size_t at = r.err.find(said);
  ASSERT_NE(at, std::string::npos) << r.err;
  // The folder's name is cut out of the message, from the end of the known phrase to the next
  // space, so this works only while the path itself has no space.
  std::string folder = r.err.substr(at + said.size());
  folder = folder.substr(0, folder.find(' '));
  EXPECT_TRUE(fs::exists(fs::path(folder) / Genel::kVeriDosyaAdi)) << folder;
  EXPECT_FALSE(fs::exists(fs::path(home.Path()) / "zelvuna")) << "the player's own folder stays untouched";
  // The throwaway folder is still there after the run, as the check above needs, so the test
  // removes it itself.
  fs::remove_all(folder);

  // Asked for headless, or given a folder, the run keeps to what it was given.
  TempDir given;
  r = Play({"--data-dir", given.Path(), "--seed", "1"});
  EXPECT_EQ(r.err.find(said), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(fs::path(given.Path()) / Genel::kVeriDosyaAdi));
}

// A copy of the packaged tree whose scene has a few extra nodes; everything else is linked.
class OtherAssets : public ::testing::Test {
 protected:
  // Builds an asset root that differs from the packaged one only in main.json. The scene folder is
  // copied, not linked, because writing through a link would change the source tree.
  void SetUp() override {
    const fs::path source = SourceAssetRoot();
    root = fs::path(tree.Path()) / "root";
    fs::create_directories(root / "assets" / "scene");
    fs::create_directory_symlink(source / "content", root / "content");
    for (const auto& entry : fs::directory_iterator(source / "assets"))
      if (entry.path().filename() != "scene")
        fs::create_directory_symlink(entry.path(), root / "assets" / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(source / "assets" / "scene"))
      fs::copy_file(entry.path(), root / "assets" / "scene" / entry.path().filename());
    std::ifstream in(root / "assets" / "scene" / "main.json");
    json scene = json::parse(in);
    in.close();
    // Adds three children to panelGenel: two nodes that share the name "ikiz", for the ambiguity
    // test, and a share button whose argument is "whatsapp", for the lookup by handler.
    for (json& node : scene)
      if (node["name"] == "panelGenel")
        for (const char* extra : {R"({"name": "ikiz", "pos": [0, 900]})", R"({"name": "ikiz", "pos": [0, 950]})",
                                  R"({"name": "btnPaylas", "button": {"action": "PaylasButon", "arg": "whatsapp"}})"})
          node["children"].push_back(json::parse(extra));
    std::ofstream(root / "assets" / "scene" / "main.json") << scene.dump(1);
  }

  TempDir tree;
  fs::path root;
};

TEST_F(OtherAssets, ASessionRunsOnOtherContent) {
  TempDir dir;
  Outcome r =
      Session(dir.Path(), "wait 0.1\nnode @PaylasButon:whatsapp\nnode @PaylasButon\n", {"--assets", root.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0]["path"], "panelGenel/btnPaylas");
  EXPECT_EQ(r.lines[1]["path"], "panelGenel/btnPaylas");

  // The handler exists but no shown button carries this argument, so the lookup fails and does not
  // fall back to the button with another one.
  Outcome other = Session(dir.Path(), "node @PaylasButon:telegram\n", {"--assets", root.string()});
  EXPECT_EQ(other.status, 2);
  EXPECT_TRUE(other.err.starts_with("line 1: no shown button runs PaylasButon:telegram")) << other.err;
}

// The two nodes have the same parent as well as the same name. The bare name is refused with a
// count and the paths of the candidates, while a path is resolved to a single node.
TEST_F(OtherAssets, ANameThatTwoShownNodesCarryIsAmbiguous) {
  TempDir dir;
  Outcome r = Session(dir.Path(), "wait 0.1\nnode ikiz\n", {"--assets", root.string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.err.starts_with("line 2: ikiz is ambiguous: 2 shown nodes have that name (panelGenel/ikiz, ")) << r.err;
  // A path still names one of them.
  Outcome byPath = Session(dir.Path(), "node panelGenel/ikiz\n", {"--assets", root.string()});
  EXPECT_EQ(byPath.status, 0) << byPath.err;
}

}  // namespace
}  // namespace zelvuna
