// The replay script language: one action per line, read from text into
// records that the runner carries out. Reading does no I/O, so it can be fed
// any bytes.
//
// Lines are blank-separated words; "#" outside quotes starts a comment; text
// in double quotes is one word, with \" and \\ standing for " and \.
//
//   frame [N]                      N turns of the main loop (default 1); all
//                                  frame lines of a script together at most
//                                  kReplayMaxFrames
//   key down|up|tap K              K: LEFT, SPACE, F1, A..Z, ... or a number
//   mouse MSG X Y [WPARAM]         MSG: move ldown rdown mdown lup rup mup
//   command NAME|N                 a posted WM_COMMAND: LoadRom, Rotate90, ... or 40001
//   size W                         WM_SIZE with client width W
//   close                          WM_CLOSE
//   screen W H                     screen size; only before every other line
//   foreground on|off
//   clock MS
//   answer open|save PATH|cancel
//   answer box yes|no|ok|cancel
//   answer dialog ACTION...        set ID "TEXT" | click ID | enter | escape
//   answer menu NAME|N|none
//   dump frame PATH                .pgm (colour indices) or .png (colours)
//   dump state PATH                JSON of the editor state and the menus (with names)
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform.h"
#include "platform/headless/headless_platform.h"

namespace wellory {

struct ReplayLine {
  enum class Kind {
    Frame,
    KeyDown,
    KeyUp,
    KeyTap,
    Mouse,
    Command,
    Size,
    Close,
    Screen,
    Foreground,
    Clock,
    AnswerOpen,
    AnswerSave,
    AnswerBox,
    AnswerDialog,
    AnswerMenu,
    AnswerChoice,
    DumpFrame,
    DumpState,
  };
  enum class MouseKind { Move, LDown, RDown, MDown, LUp, RUp, MUp };

  Kind kind = Kind::Frame;
  int line_number = 0;                  // 1-based line of the script
  std::int64_t frames = 1;              // frame: turns of the main loop
  int key = 0;                          // key: the virtual-key code
  MouseKind mouse = MouseKind::Move;    // mouse: the message
  int x = 0;                            // mouse: client position
  int y = 0;                            //
  std::optional<std::uint32_t> wparam;  // mouse: explicit MK_ flags
  std::uint32_t command = 0;            // command: the WM_COMMAND number
  int width = 0;                        // size: client width; screen: its size
  int height = 0;                       // screen
  bool foreground = false;              // foreground on
  std::uint32_t clock_ms = 0;           // clock
  std::optional<std::string> path;      // file answers (nullopt: cancel), dump paths
  std::optional<int> menu_command;      // answer menu (nullopt: none)
  std::optional<std::string> choice;    // answer choose: the item's text (nullopt: cancel)
  BoxAnswer box = BoxAnswer::Ok;        // answer box
  std::vector<DialogAction> actions;    // answer dialog
};

struct ReplayScript {
  std::vector<ReplayLine> lines;
};

// The most frames one script may run, all its frame lines together: about
// three minutes of work. A script asking for more is refused before it runs.
inline constexpr std::int64_t kReplayMaxFrames = 10'000'000;

// Reads a script line by line, handing each record to take (which may stop
// the reading by returning false). On a bad line returns false with error
// naming it ("line 3: ..."), after the lines before it were taken. Only one
// record is held at a time, so memory stays that of the text.
bool ForEachReplayLine(std::string_view text, const std::function<bool(ReplayLine&)>& take,
                       std::string& error);

// Reads a whole script into records. On a bad line returns false with error
// naming it; script then holds the lines read before it.
bool ReadReplayScript(std::string_view text, ReplayScript& script, std::string& error);

// The virtual-key code of a key name (without VK_) or number; nullopt if
// neither.
std::optional<int> VirtualKeyByName(std::string_view name);

}  // namespace wellory
