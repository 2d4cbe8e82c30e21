/*
 * Feeds short texts to the replay reader and checks the parsed lines, or the exact error message
 * when a text is refused. Most accepted forms go through ReadOne, which expects a text to give a
 * single line, while the later tests call the reader directly to look at line numbers, errors and
 * the order of lines. The error texts are compared whole, so a change of wording or of a stated
 * range in the reader has to be made here as well.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/headless/replay_script.h"

namespace wellory {
namespace {

using Kind = ReplayLine::Kind;

// Uses EXPECT because gtest's ASSERT macros return without a value and so cannot be used here. An
// empty result gives a default line instead of an index past the end, and the caller's own checks
// go on.
ReplayLine ReadOne(const std::string& text) {
  ReplayScript script;
  std::string error;
  EXPECT_TRUE(ReadReplayScript(text, script, error)) << text << ": " << error;
  EXPECT_EQ(script.lines.size(), 1u) << text;
  return script.lines.empty() ? ReplayLine{} : script.lines[0];
}

TEST(ReplayScript, ReadsEveryKindOfLine) {
  // A missing count means one frame.
  EXPECT_EQ(ReadOne("frame").frames, 1);
  EXPECT_EQ(ReadOne("frame 25").frames, 25);
  EXPECT_EQ(ReadOne("  key down F1  # comment").key, 0x70);
  EXPECT_EQ(ReadOne("key tap Z").kind, Kind::KeyTap);
  // A key can be given by name or by number, and the number may be hexadecimal.
  EXPECT_EQ(ReadOne("key up 0x25").key, 0x25);
  EXPECT_EQ(ReadOne("key down NUMPAD6").key, 0x66);
  EXPECT_EQ(ReadOne("key down APPS").key, 0x5D);
  const ReplayLine m = ReadOne("mouse rdown 10 20");
  EXPECT_EQ(m.mouse, ReplayLine::MouseKind::RDown);
  EXPECT_EQ(m.x, 10);
  EXPECT_EQ(m.y, 20);
  // An absent WPARAM stays absent and does not become 0, so the two can be told apart.
  EXPECT_FALSE(m.wparam.has_value());
  EXPECT_EQ(*ReadOne("mouse move 1 2 3").wparam, 3u);
  EXPECT_EQ(ReadOne("command 40001").command, 40001u);
  EXPECT_EQ(ReadOne("command LoadRom").command, 40001u);
  EXPECT_EQ(ReadOne("command About").command, 40059u);
  EXPECT_EQ(ReadOne("size 268").width, 268);
  EXPECT_EQ(ReadOne("close").kind, Kind::Close);
  EXPECT_TRUE(ReadOne("foreground on").foreground);
  EXPECT_FALSE(ReadOne("foreground off").foreground);
  EXPECT_EQ(ReadOne("clock 4294967295").clock_ms, 4294967295u);
  // The bare word cancel gives no path, as a cancelled file dialog would.
  EXPECT_FALSE(ReadOne("answer open cancel").path.has_value());
  EXPECT_EQ(*ReadOne("answer save \"cancel\"").path, "cancel");  // quoted: a file name
  // Two layers of escapes are at work. After the C++ ones the script holds "a b\\c \"d\".118", and
  // the reader turns each backslash pair into one backslash and each \" into a quote.
  EXPECT_EQ(*ReadOne("answer open \"a b\\\\c \\\"d\\\".118\"").path, "a b\\c \"d\".118");
  EXPECT_EQ(ReadOne("answer box no").box, BoxAnswer::No);
  EXPECT_EQ(*ReadOne("answer menu 40049").menu_command, 40049);
  EXPECT_EQ(*ReadOne("answer menu Copy").menu_command, 40049);
  EXPECT_FALSE(ReadOne("answer menu none").menu_command.has_value());
  EXPECT_EQ(*ReadOne("dump frame out.png").path, "out.png");
  EXPECT_EQ(ReadOne("dump state s.json").kind, Kind::DumpState);
  EXPECT_EQ(ReadOne("screen 800 600").height, 600);

  // One line can hold several dialog actions of different lengths: set takes an id and a text,
  // click an id, enter and escape nothing. They must come out in the order written.
  const ReplayLine d = ReadOne("answer dialog set 1000 \"12.5\" click 1007 enter escape");
  ASSERT_EQ(d.actions.size(), 4u);
  EXPECT_EQ(d.actions[0].kind, DialogAction::Kind::Set);
  EXPECT_EQ(d.actions[0].id, 1000);
  EXPECT_EQ(d.actions[0].text, "12.5");
  EXPECT_EQ(d.actions[1].kind, DialogAction::Kind::Click);
  EXPECT_EQ(d.actions[1].id, 1007);
  EXPECT_EQ(d.actions[2].kind, DialogAction::Kind::Enter);
  EXPECT_EQ(d.actions[3].kind, DialogAction::Kind::Escape);
  // An empty text is a valid value for a field, unlike an empty path, which is refused below.
  EXPECT_EQ(ReadOne("answer dialog set 1000 \"\"").actions[0].text, "");
}

TEST(ReplayScript, KeepsLineNumbersAcrossBlanksAndComments) {
  ReplayScript script;
  std::string error;
  ASSERT_TRUE(ReadReplayScript("# start\n\nframe\r\n   \n# x\ncommand 40001", script, error));
  ASSERT_EQ(script.lines.size(), 2u);
  EXPECT_EQ(script.lines[0].line_number, 3);
  EXPECT_EQ(script.lines[1].line_number, 6);
  EXPECT_TRUE(ReadReplayScript("", script, error));
}

TEST(ReplayScript, RefusesBadLinesNamingThem) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The quoted cases show that quotes are dropped from the message but still matter: "A" is no key
  // and "LoadRom" no command when quoted. The command limit depends on the place, 4294967295 for a
  // command line and 65535 for a menu answer.
  const Case cases[] = {
      {"frob", "line 1: unknown line 'frob'"},
      {"frame\nframe x", "line 2: bad frame count 'x' (0..100000000)"},
      {"frame -1", "line 1: bad frame count '-1' (0..100000000)"},
      {"frame 1 2", "line 1: expected: frame [N]"},
      {"key press A", "line 1: expected down, up or tap, not 'press'"},
      {"key down a", "line 1: unknown key 'a'"},
      {"key down 256", "line 1: unknown key '256'"},
      {"key down \"A\"", "line 1: unknown key 'A'"},
      {"mouse click 1 2", "line 1: unknown mouse message 'click'"},
      {"mouse move 1", "line 1: expected: mouse move|ldown|rdown|mdown|lup|rup|mup X Y [WPARAM]"},
      {"mouse move 70000 2", "line 1: bad X '70000' (0..65535)"},
      {"command", "line 1: expected: command NAME|N"},
      {"command 99999999999",
       "line 1: bad command '99999999999' (a name such as LoadRom, or 0..4294967295)"},
      {"command loadrom",
       "line 1: bad command 'loadrom' (a name such as LoadRom, or 0..4294967295)"},
      {"command \"LoadRom\"",
       "line 1: bad command 'LoadRom' (a name such as LoadRom, or 0..4294967295)"},
      {"size 1e3", "line 1: bad width '1e3' (0..65535)"},
      {"foreground yes", "line 1: expected on or off, not 'yes'"},
      {"answer box maybe", "line 1: expected yes, no, ok or cancel, not 'maybe'"},
      {"answer open", "line 1: expected: answer open|save PATH|cancel"},
      {"answer open \"\"", "line 1: empty path"},
      {"answer dialog click", "line 1: click needs a control id"},
      {"answer dialog set 1000", "line 1: set needs a control id and a text"},
      {"answer dialog push 1", "line 1: unknown dialog action 'push'"},
      {"answer phone 1", "line 1: unknown answer 'phone'"},
      {"answer menu x", "line 1: bad command 'x' (a name such as LoadRom, or 0..65535)"},
      {"dump sound a.wav", "line 1: expected frame or state, not 'sound'"},
      {"answer open \"abc", "line 1: the quoted text is not closed"},
      {"answer open \"a\\b\"", "line 1: a backslash inside quotes must come before \" or \\"},
      {"answer open a\"b\"", "line 1: a quote inside a word"},
      {"answer open \"a\"b", "line 1: a quoted text must be followed by a blank"},
      {"\"frame\"", "line 1: a line must start with a word, not quoted text"},
      {"frame\nscreen 800 600", "line 2: screen must come before every other line"},
  };
  for (const Case& c : cases) {
    ReplayScript script;
    std::string error;
    EXPECT_FALSE(ReadReplayScript(c.text, script, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// Several screen lines may come first, and a comment before them does not count as another line.
// Both are kept, so the result has three lines. The last case above shows the refusal once a frame
// has come first.
TEST(ReplayScript, ScreenLinesMayLeadTheScript) {
  ReplayScript script;
  std::string error;
  ASSERT_TRUE(ReadReplayScript("# size\nscreen 800 600\nscreen 1024 768\nframe", script, error))
      << error;
  EXPECT_EQ(script.lines.size(), 3u);
}

}  // namespace
}  // namespace wellory
