// Running the editor from a replay script on the headless platform: it
// starts as the editor starts, then carries out the script line by line. No
// frame runs between lines by itself.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/editor.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/replay_script.h"

namespace wellory {

// Exit codes of a replay.
inline constexpr int kReplayOk = 0;         // ran to the end, or the window was closed
inline constexpr int kReplayFailed = 1;     // something the script left unanswered, a failed dump
inline constexpr int kReplayBadScript = 2;  // an unknown line or a bad argument

struct ReplayOutcome {
  int exit_code = kReplayOk;
  std::string error;  // "line N: ..." when exit_code is not 0
};

// One log line per thing a user would see appear.
using ReplayLogSink = std::function<void(const std::string&)>;

// Carries out a script that has been read. The editor and platform are the
// caller's (fresh ones), so tests can look at them afterwards.
// own_files (the script, the log) are refused as the path of a dump or a
// save answer, whatever name reaches them.
ReplayOutcome RunReplay(const ReplayScript& script, HeadlessPlatform& platform, Editor& editor,
                        const ReplayLogSink& log,
                        const std::vector<std::filesystem::path>& own_files = {});

// Checks the whole script text, then runs it line by line, never holding
// more than one line's record (memory stays that of the text).
ReplayOutcome RunReplayText(std::string_view text, HeadlessPlatform& platform, Editor& editor,
                            const ReplayLogSink& log,
                            const std::vector<std::filesystem::path>& own_files = {});

// Reads and runs script text with a fresh platform and editor.
ReplayOutcome RunReplayText(std::string_view text, const ReplayLogSink& log);

// The editor state as the "dump state" line writes it: a JSON object. title
// is the window title as the platform shows it; status is the status line at
// the editor's clock.
std::string EditorStateJson(const Editor& editor, const std::string& title);

}  // namespace wellory
