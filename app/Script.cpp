/*
 * Plays a text script against a headless game session, one step per line. Run splits a line into
 * words, RunLine finds the first word in the step table and checks the argument count, and the
 * step's method then acts through the session's driver, device or scene. Its Next result tells Run
 * to go on, stop or report a failure. Name and word lookups leave their reason in error_ and
 * return null or an empty list, and the step hands that reason to Fail, which also sets the exit
 * status. Once the loop ends, for whatever reason, Run shuts the game down.
 */
#include "Script.hpp"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <sstream>

#include "HeadlessSession.hpp"
#include "PlatformRun.hpp"
#include "ReminderDump.hpp"
#include "SessionDump.hpp"
#include "platform/engine/FloatChars.hpp"
#include "puzzle/HarfSecKod.hpp"
#include "puzzle/Harfler.hpp"
#include "puzzle/Oyun.hpp"

namespace zelvuna {

namespace {

// Keeps an ambiguity message to one readable line: five nodes of the same name show as three paths
// and ", ...".
constexpr size_t kMostPathsNamed = 3;

// The carriage return counts as a space because getline leaves it on lines that end in CR LF;
// otherwise it would stick to the last word and "dump" would not be found.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A '#' at the start of a word begins a comment, so a text may still hold one ("input x a#b").
std::string_view WithoutComment(std::string_view text) {
  // In "input x a#b" the '#' follows a letter and stays; "wait 1 # pause" is cut to "wait 1 ", and
  // the space before the '#' remains.
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '#' && (i == 0 || IsSpace(text[i - 1]))) return text.substr(0, i);
  return text;
}

// Every node under `n` (itself included), in draw order: depth first, later siblings over earlier ones.
void Collect(Node& n, std::vector<Node*>& out) {
  // The parent must go in before its children: ResolveHandler takes the last match in this list as
  // the topmost one. The pointers are borrowed from the scene, so the list is for use at once, not
  // for keeping across steps.
  out.push_back(&n);
  for (const auto& child : n.Children()) Collect(*child, out);
}

std::string Paths(const std::vector<Node*>& nodes) {
  std::string out;
  for (size_t i = 0; i < nodes.size() && i < kMostPathsNamed; ++i) out += (i ? ", " : "") + nodes[i]->Path();
  if (nodes.size() > kMostPathsNamed) out += ", ...";
  return out;
}

// "@Handler" matches any argument; "@Handler:ARG" a button whose argument reads the same.
bool ArgMatches(const ButtonPart& b, const std::optional<std::string>& arg) {
  if (!arg) return true;
  // A text argument wins over the number: when the button has one, its numeric argument is not
  // looked at. Otherwise the script's argument is read as a whole number, so both "5" and "+5"
  // match a button with 5, and a word that is no number matches nothing.
  if (!b.argText.empty()) return b.argText == *arg;
  auto number = ParseWhole(*arg, INT32_MIN, INT32_MAX);
  return number && *number == b.arg;
}

struct KeyName {
  std::string_view name;
  KeyKind kind;
  std::string_view text;  // what a key that types sends
};
// Shown both for a wrong argument count and for an unknown key name. It is written by hand, so a
// key added to kKeys has to be added here too.
constexpr std::string_view kKeyUsage = "key Backspace|Return|Escape|Tab|Shift+Tab|Up|Down|Left|Right|Space|0-9";
// A space and the digits arrive as typed text, as the platforms report them.
constexpr KeyName kKeys[] = {{"Backspace", KeyKind::Backspace, ""},
                             {"Return", KeyKind::Return, ""},
                             {"Escape", KeyKind::Escape, ""},
                             {"Tab", KeyKind::Tab, ""},
                             {"Shift+Tab", KeyKind::BackTab, ""},
                             {"Up", KeyKind::Up, ""},
                             {"Down", KeyKind::Down, ""},
                             {"Left", KeyKind::Left, ""},
                             {"Right", KeyKind::Right, ""},
                             {"Space", KeyKind::Text, " "},
                             {"0", KeyKind::Text, "0"},
                             {"1", KeyKind::Text, "1"},
                             {"2", KeyKind::Text, "2"},
                             {"3", KeyKind::Text, "3"},
                             {"4", KeyKind::Text, "4"},
                             {"5", KeyKind::Text, "5"},
                             {"6", KeyKind::Text, "6"},
                             {"7", KeyKind::Text, "7"},
                             {"8", KeyKind::Text, "8"},
                             {"9", KeyKind::Text, "9"}};

}  // namespace

// Accepts the text only if the number uses up all of it, so "1.5s" is refused. The isfinite check
// is needed besides the range check, because NaN compares false with both limits and would pass
// them.
std::optional<double> ParseSeconds(std::string_view text) {
  double v = 0;
  auto [end, ec] = FloatFromChars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
  if (v < 0 || v > kMaxWaitSeconds) return std::nullopt;
  return v;
}

// from_chars does not take a leading '+', so it is dropped first. Text left over ("12x"), no
// digits at all, a value too large for long long and one outside lo..hi all give nullopt; both
// limits are themselves allowed.
std::optional<long long> ParseWhole(std::string_view text, long long lo, long long hi) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 10);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

// One line of a script, split into words; `Rest` keeps the spaces of a text argument.
struct Script::Line {
  int number = 0;
  std::string text;
  std::vector<std::string> words;
  // Runs parallel to `words`; Rest needs it to get from a word back to its place in the line.
  std::vector<size_t> ends;  // where each word ends in `text`

  // For "input NAME hi there" the words end at 5, 10, 13 and 19. A blank line or one with just a
  // comment leaves `words` empty, and such a Line must not be asked for its Verb, arguments or
  // ArgCount.
  explicit Line(int n, std::string_view raw) : number(n), text(WithoutComment(raw)) {
    size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && IsSpace(text[i])) ++i;
      size_t start = i;
      while (i < text.size() && !IsSpace(text[i])) ++i;
      if (i > start) {
        words.push_back(text.substr(start, i - start));
        ends.push_back(i);
      }
    }
  }
  const std::string& Verb() const { return words.front(); }
  // Counts from the word after the verb and checks no bounds; steps rely on RunLine having
  // compared the argument count with their table row.
  const std::string& Arg(size_t k) const { return words[k + 1]; }
  size_t ArgCount() const { return words.size() - 1; }
  // The text after argument k, without the one run of spaces before it and the line's end.
  std::string Rest(size_t k) const {
    size_t i = ends[k + 1];
    // Skips a single separator, so further spaces belong to the text. With "input NAME hi there",
    // Rest(0) starts from 10, moves to 11 and returns "hi there".
    if (i < text.size() && IsSpace(text[i])) ++i;
    size_t end = text.size();
    while (end > i && (text[end - 1] == '\r' || text[end - 1] == '\n')) --end;
    return text.substr(i, end - i);
  }
};

// One row of the step table. The argument limits are what let the method behind `run` read its
// arguments without checking that they exist.
struct Script::StepKind {
  std::string_view verb;
  size_t minArgs;
  size_t maxArgs;  // kRestOfLine: the last argument is the rest of the line
  Next (Script::*run)(const Line&);
  std::string_view usage;
};

namespace {
constexpr size_t kRestOfLine = SIZE_MAX;
}

// The verb must match exactly, case included; an unknown one gives nullptr. The table is static,
// so the returned row stays valid after the call. A new step needs a row here to be reachable.
const Script::StepKind* Script::FindStep(std::string_view verb) {
  static const StepKind kSteps[] = {
      {"wait", 1, 1, &Script::Wait, "wait SECONDS"},
      {"frames", 1, 1, &Script::Frames, "frames N"},
      {"click", 1, 1, &Script::Click, "click NAME"},
      {"press", 1, 1, &Script::Press, "press NAME"},
      {"enter", 1, 1, &Script::Enter, "enter NAME"},
      {"release", 0, 0, &Script::Release, "release"},
      {"leave", 0, 0, &Script::Leave, "leave"},
      {"key", 1, 1, &Script::Key, kKeyUsage},
      {"net", 1, 1, &Script::Net, "net on|off"},
      {"resize", 2, 2, &Script::Resize, "resize W H"},
      {"input", 1, kRestOfLine, &Script::Input, "input NAME TEXT"},
      {"spell", 1, 1, &Script::Spell, "spell WORD"},
      {"type", 1, 1, &Script::Type, "type WORD"},
      {"dump", 0, 0, &Script::Dump, "dump"},
      {"node", 1, 1, &Script::NodeStep, "node NAME"},
      {"screenshot", 1, 1, &Script::Screenshot, "screenshot FILE"},
      {"quit", 0, 0, &Script::Quit, "quit"},
      {"crash", 0, 0, &Script::Crash, "crash"},
  };
  for (const StepKind& s : kSteps)
    if (s.verb == verb) return &s;
  return nullptr;
}

// The default crash handler leaves with _exit, which runs no destructors or exit handlers and
// flushes no streams, so the process ends without the shutdown in Run.
Script::Script(HeadlessSession& session, std::ostream& out, std::ostream& err)
    : crash([] { _exit(0); }), session_(session), out_(out), err_(err) {}

int Script::Run(std::istream& in) {
  std::string raw;
  int number = 0;
  // Blank and comment lines are counted too, so the number in an error message is the one an
  // editor shows.
  while (std::getline(in, raw)) {
    Line line(++number, raw);
    if (line.words.empty()) continue;
    Next next = RunLine(line);
    if (next == Next::Fail) {
      err_ << "line " << number << ": " << error_ << "\n";
      break;
    }
    // The game itself may ask to quit during a step; the rest of the script is then not run, just
    // as after "quit".
    if (next == Next::Stop || session_.GetDevice().quitRequested) break;
  }
  // Reached after a failed step, a quit or the end of the input alike, so a script need not end
  // with "quit" for the game to be shut down.
  session_.GetGame().Shutdown();
  out_.flush();
  return status_;
}

Script::Next Script::RunLine(const Line& line) {
  const StepKind* step = FindStep(line.Verb());
  if (!step) return Fail("unknown step \"" + line.Verb() + "\"");
  // "resize 800" has one argument where two are needed, so it ends here with the usage text and
  // Resize is not called.
  size_t n = line.ArgCount();
  if (n < step->minArgs || (step->maxArgs != kRestOfLine && n > step->maxArgs))
    return Fail("usage: " + std::string(step->usage));
  return (this->*step->run)(line);
}

// The message is taken by value so that a step may pass error_ itself: the copy is made before
// error_ is overwritten.
Script::Next Script::Fail(std::string message, int status) {
  error_ = std::move(message);
  status_ = status;
  return Next::Fail;
}

// ---- Time and the device ----

Script::Next Script::Wait(const Line& line) {
  auto seconds = ParseSeconds(line.Arg(0));
  if (!seconds)
    return Fail("wait needs a number of seconds from 0 to " + std::to_string(static_cast<int>(kMaxWaitSeconds)) +
                ", not \"" + line.Arg(0) + "\"");
  session_.Driver().Seconds(*seconds);
  return Next::Go;
}

Script::Next Script::Frames(const Line& line) {
  auto n = ParseWhole(line.Arg(0), 0, kMaxFrames);
  if (!n)
    return Fail("frames needs a whole number from 0 to " + std::to_string(kMaxFrames) + ", not \"" + line.Arg(0) +
                "\"");
  session_.Driver().Frames(static_cast<int>(*n));
  return Next::Go;
}

Script::Next Script::Net(const Line& line) {
  const std::string& v = line.Arg(0);
  // The step table checks just the number of words, so the word itself is checked here; "On" is
  // refused.
  if (v != "on" && v != "off") return Fail("usage: net on|off");
  session_.GetDevice().online = v == "on";
  return Next::Go;
}

Script::Next Script::Resize(const Line& line) {
  // Both sizes are read before either is judged, so one message can name the whole range and both
  // words. Fractions such as "800.5" are refused.
  auto w = ParseWhole(line.Arg(0), kLeastScreen, kMostScreen), h = ParseWhole(line.Arg(1), kLeastScreen, kMostScreen);
  if (!w || !h)
    return Fail("resize needs a width and a height in pixels from " + std::to_string(kLeastScreen) + " to " +
                std::to_string(kMostScreen) + ", not \"" + line.Arg(0) + " " + line.Arg(1) + "\"");
  session_.Driver().Resize({static_cast<float>(*w), static_cast<float>(*h)});
  return Next::Go;
}

// ---- Pointer and keyboard ----

Script::Next Script::Click(const Line& line) {
  Node* n = Resolve(line.Arg(0), true);
  if (!n) return Fail(error_);
  session_.Driver().Click(*n);
  return Next::Go;
}

Script::Next Script::Press(const Line& line) {
  Node* n = Resolve(line.Arg(0), true);
  if (!n) return Fail(error_);
  session_.Driver().Press(*n);
  return Next::Go;
}

Script::Next Script::Enter(const Line& line) {
  Node* n = Resolve(line.Arg(0), true);
  if (!n) return Fail(error_);
  // Takes the drag to one node, so a script can build a gesture piece by piece, where Spell hands
  // its whole list of nodes to DragThrough.
  session_.Driver().DragTo(*n);
  return Next::Go;
}

Script::Next Script::Release(const Line&) {
  session_.Driver().Release();
  return Next::Go;
}

Script::Next Script::Leave(const Line&) {
  session_.Driver().Leave();
  return Next::Go;
}

Script::Next Script::Key(const Line& line) {
  for (const KeyName& k : kKeys)
    if (k.name == line.Arg(0)) {
      session_.Driver().Key({k.kind, std::string(k.text)});
      return Next::Go;
    }
  return Fail("usage: " + std::string(kKeyUsage));
}

Script::Next Script::Input(const Line& line) {
  Node* n = Resolve(line.Arg(0), true);
  if (!n) return Fail(error_);
  if (!n->inputField) return Fail(n->Path() + " is not an input field");
  // Sets the text directly, without key events, and replaces what was there. "input NAME" with
  // nothing after it is allowed and empties the field.
  n->inputField->text = line.Rest(0);
  return Next::Go;
}

Script::Next Script::Spell(const Line& line) {
  std::vector<int> buttons = PlanWord(line.Arg(0));
  if (buttons.empty()) return Fail(error_);
  // Safe to dereference because PlanWord has already failed when there is no wheel; keep this
  // after that check.
  const Oyun& o = *session_.GetGame().GetGenel().oyunKod;
  std::vector<const Node*> nodes;
  for (int b : buttons) nodes.push_back(o.goHarfSec[static_cast<size_t>(b)]);
  HeadlessDriver& driver = session_.Driver();
  driver.DragThrough(nodes);
  driver.Release();
  return Next::Go;
}

Script::Next Script::Type(const Line& line) {
  // The plan serves as a check alone: a word the wheel cannot spell fails before any key is sent.
  // The buttons are dropped, since the letters go in as typed text.
  if (PlanWord(line.Arg(0)).empty()) return Fail(error_);
  HeadlessDriver& driver = session_.Driver();
  for (const std::string& letter : HarfleriAyir(line.Arg(0))) driver.Key({KeyKind::Text, letter});
  // Return comes after the last letter to finish the word, as Release finishes the drag in Spell.
  driver.Key({KeyKind::Return, {}});
  return Next::Go;
}

// ---- Output ----

Script::Next Script::Dump(const Line&) {
  SessionEvents events{session_.TakeSounds(), session_.TakeLog(), session_.TakeOpened(), session_.TakeCopied()};
  events.reminders = ReminderDump(session_.TakeReminders());
  out_ << JsonLine(SessionDump(session_.GetGame(), session_.GetDevice().Now(), events)) << "\n";
  // Flushed after each dump, so a program reading the output through a pipe gets the line while
  // the script is still running.
  out_.flush();
  return Next::Go;
}

Script::Next Script::NodeStep(const Line& line) {
  // Passing false lets a hidden node be looked at by path or by a unique name. An "@" name still
  // finds shown buttons only, as ResolveHandler takes no such choice.
  Node* n = Resolve(line.Arg(0), false);
  if (!n) return Fail(error_);
  out_ << JsonLine(NodeDump(*n)) << "\n";
  out_.flush();
  return Next::Go;
}

Script::Next Script::Screenshot(const Line& line) {
  // Here the script line is well formed and the work itself failed, so kStepFailed is passed in
  // place of Fail's default status. The file name is a single word: one with a space in it is
  // stopped by the argument count.
  if (!session_.Screenshot(line.Arg(0)))
    return Fail("screenshot " + line.Arg(0) + " could not be made (see the log)", kStepFailed);
  return Next::Go;
}

Script::Next Script::Quit(const Line&) { return Next::Stop; }

Script::Next Script::Crash(const Line&) {
  // Both streams are flushed first because the default handler would lose what they still buffer.
  // Stop matters only for a handler that returns: Run then ends in the usual way.
  out_.flush();
  err_.flush();
  crash();
  return Next::Stop;
}

// ---- Names ----

Node* Script::Resolve(const std::string& name, bool mustBeShown) {
  // Tested before the slash, so a handler argument may contain '/' without the name being taken
  // for a path.
  if (name.starts_with("@")) return ResolveHandler(name);
  Scene& scene = session_.GetGame().GetEngine().GetScene();
  if (name.find('/') != std::string::npos) {
    Node* n = scene.Find(name);
    if (!n)
      error_ = "no node " + name;
    else if (mustBeShown && !n->ActiveInHierarchy())
      error_ = name + " is not shown";
    else
      return n;
    return nullptr;
  }
  std::vector<Node*> all, named, shown;
  Collect(scene.Root(), all);
  // `named` receives just the hidden matches. One shown node is therefore chosen even if several
  // hidden ones share its name, while two shown ones are an error and not a guess.
  for (Node* n : all)
    if (n->name == name) (n->ActiveInHierarchy() ? shown : named).push_back(n);
  if (shown.size() == 1) return shown.front();
  if (shown.size() > 1) {
    error_ =
        name + " is ambiguous: " + std::to_string(shown.size()) + " shown nodes have that name (" + Paths(shown) + ")";
    return nullptr;
  }
  // A node that is not shown can still be looked at, when its name is unique.
  if (!mustBeShown && named.size() == 1) return named.front();
  // No shown node matched if control gets here. When hidden nodes are allowed, a single match has
  // already been returned, so the last message is about two or more.
  if (named.empty())
    error_ = "no node named " + name;
  else if (mustBeShown)
    error_ = "no shown node named " + name + " (hidden: " + Paths(named) + ")";
  else
    error_ = name + " is ambiguous: " + std::to_string(named.size()) + " nodes have that name (" + Paths(named) + ")";
  return nullptr;
}

// The topmost shown button whose click runs the handler: the last match in draw order.
Node* Script::ResolveHandler(const std::string& name) {
  std::string_view handler = std::string_view(name).substr(1);
  std::optional<std::string> arg;
  // Splits at the first colon, so "@Open:a:b" means handler "Open" with argument "a:b". "@Open:"
  // has an empty argument, which is not the same as none and matches no button.
  if (size_t colon = handler.find(':'); colon != std::string_view::npos) {
    arg = std::string(handler.substr(colon + 1));
    handler = handler.substr(0, colon);
  }
  std::vector<Node*> all;
  Collect(session_.GetGame().GetEngine().GetScene().Root(), all);
  Node* match = nullptr;
  // Each match replaces the one before, so several matching buttons are no error here, unlike
  // several shown nodes with the same plain name.
  for (Node* n : all)
    if (n->button && n->button->action == handler && ArgMatches(*n->button, arg) && n->ActiveInHierarchy()) match = n;
  if (!match) error_ = "no shown button runs " + name.substr(1);
  return match;
}

// Returns indexes into the wheel's goHarfSec, in the order Spell drags through them. An empty list
// means failure, with the reason in error_, so callers must test for it before using the wheel.
std::vector<int> Script::PlanWord(const std::string& word) {
  const Oyun* o = session_.GetGame().GetGenel().oyunKod;
  if (!o) {
    error_ = "there is no letter wheel";
    return {};
  }
  std::string missing;
  std::vector<int> buttons = o->KelimeButonlari(word, &missing);
  if (buttons.empty())
    error_ =
        "the wheel \"" + o->sBitisikKelime + "\" cannot spell " + word + ": no free shown button carries " + missing;
  return buttons;
}

}  // namespace zelvuna
