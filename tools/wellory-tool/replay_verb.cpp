// wellory-tool replay SCRIPT [--log PATH]: runs the editor from a script on
// the headless platform and writes what a user would have seen, one line each.
#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "data/level_files.h"
#include "platform/headless/replay.h"
#include "tool_common.h"
#include "verbs.h"

namespace wellory::tool {

namespace {

struct ReplayArgs {
  std::string script;
  std::string log;
};

int RunReplayVerb(const ReplayArgs& args) {
  std::vector<std::uint8_t> bytes;
  std::string error_text;
  constexpr std::size_t kLargestScript = std::size_t{16} << 20;
  // One byte more than allowed is read, so that a larger script is refused
  // rather than cut short.
  if (!ReadFileBytes(args.script, bytes, error_text, kLargestScript + 1)) {
    ToolError("replay: " + error_text);
    return kExitBad;
  }
  if (bytes.size() > kLargestScript) {
    ToolError("replay: " + args.script + ": larger than 16 MiB");
    return kExitBad;
  }
  std::ofstream log_file;
  if (!args.log.empty()) {
    log_file.open(args.log, std::ios::binary | std::ios::trunc);
    if (!log_file) {
      ToolError("replay: cannot write the log " + args.log);
      return kExitBad;
    }
  }
  std::ostream& out = args.log.empty() ? std::cout : log_file;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const ReplayOutcome outcome =
      RunReplayText(text, [&out](const std::string& line) { out << line << '\n'; });
  out.flush();
  if (!out) {
    ToolError("replay: cannot write the log");
    return kExitBad;
  }
  if (outcome.exit_code != kReplayOk) ToolError("replay: " + args.script + ": " + outcome.error);
  return outcome.exit_code;
}

}  // namespace

void AddReplayVerb(CLI::App& app, int& exit_code) {
  auto args = std::make_shared<ReplayArgs>();
  CLI::App* sub = app.add_subcommand(
      "replay",
      "Run the editor from a script (frames, keys, mouse, commands, answers to dialogs, dumps) "
      "and log every message box, file dialog, dialog, context menu and title it shows. Exit "
      "0 at the end of the script or when the window closes, 1 when the script left something "
      "unanswered or a dump failed, 2 for a bad script line.");
  sub->add_option("SCRIPT", args->script, "the replay script")->required();
  sub->add_option("--log", args->log, "write the log here instead of to stdout");
  sub->callback([args, &exit_code] { exit_code = RunReplayVerb(*args); });
}

}  // namespace wellory::tool
