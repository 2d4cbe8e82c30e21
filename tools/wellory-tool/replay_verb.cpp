// wellory-tool replay SCRIPT [--log PATH]: runs the editor from a script on
// the headless platform and writes what a user would have seen, one line each.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "data/display_text.h"
#include "fd_output.h"
#include "platform/headless/replay.h"
#include "tool_common.h"
#include "verb_setup.h"
#include "verbs.h"

namespace wellory::tool {

namespace {

struct ReplayArgs {
  std::string script;
  std::string log;
};

// The error number is passed in, so that the caller can keep an earlier one while later calls
// change errno.
void CannotWriteLog(const std::string& log, int err) {
  ToolError("replay: cannot write the log " + log + ": " + std::generic_category().message(err));
}

// Whether two names reach the same file (through links as well).
bool SameFile(const std::string& a, const std::string& b) {
  // A name that does not exist gives an error and so counts as different, which is the usual case
  // for a new log.
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

// The --log file, opened only once the script has been found good.
struct LogFile {
  // -1 means no file is open. The buffer is optional because it can be built only once there is a
  // descriptor.
  int fd = -1;
  std::optional<FdOutputBuffer> buffer;
  ~LogFile() {
    if (fd >= 0) ::close(fd);
  }
};

// Reads the script twice: once only to check it, then to run it. The log is opened between the
// two, so a bad script does not empty an existing log.
int RunReplayVerb(const ReplayArgs& args) {
  // Has to come before the open below, whose O_TRUNC would empty the script.
  if (!args.log.empty() && SameFile(args.log, args.script)) {
    ToolError("replay: --log " + args.log + " names the script itself");
    return kExitBad;
  }
  std::vector<std::uint8_t> bytes;
  if (!ReadInputOrReport(args.script, kLargestScript, bytes, "replay: ")) return kExitBad;
  // Only a view: bytes must stay unchanged until RunReplayText has returned.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string error;
  // The callback accepts each line and does nothing with it, so this pass only finds errors.
  if (!ForEachReplayLine(
          text, [](ReplayLine&) { return true; }, error)) {
    ToolError("replay: " + DisplayText(args.script) + ": " + error);
    return kReplayBadScript;
  }

  LogFile log;
  if (!args.log.empty()) {
    log.fd = ::open(args.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (log.fd < 0) {
      CannotWriteLog(args.log, errno);
      return kReplayFailed;
    }
    log.buffer.emplace(log.fd);
  }
  // Without --log the lines go through the buffer std::cout has at this moment, which under
  // RunWelloryTool is the one writing to out_fd.
  std::ostream out(log.buffer ? static_cast<std::streambuf*>(&*log.buffer) : std::cout.rdbuf());

  HeadlessPlatform platform;
  Editor editor(platform);
  // Handed to the run so that dumps and save answers do not write over the script or the log.
  std::vector<std::filesystem::path> own_files = {args.script};
  if (!args.log.empty()) own_files.push_back(args.log);
  const ReplayOutcome outcome = RunReplayText(
      text, platform, editor, [&out](const std::string& line) { out << line << '\n'; }, own_files);
  // Pushes the last lines out before the buffer is asked for its error; otherwise a failure in
  // them would be missed.
  out.flush();
  int exit_code = outcome.exit_code;
  if (outcome.exit_code != kReplayOk)
    ToolError("replay: " + DisplayText(args.script) + ": " + outcome.error);
  if (log.buffer) {
    // The first error is kept: a failing close counts only when the writes went well.
    int err = log.buffer->error();
    if (::close(log.fd) != 0 && err == 0) err = errno;
    // Keeps the destructor from closing the same descriptor again.
    log.fd = -1;
    if (err != 0) {
      CannotWriteLog(args.log, err);
      // An incomplete log replaces whatever status the script itself reached.
      exit_code = kReplayFailed;
    }
  }
  // A failure to write standard output is reported by the caller.
  return exit_code;
}

}  // namespace

// The frame limit is put into the help from kReplayMaxFrames, so the text follows the constant.
void AddReplayVerb(CLI::App& app, int& exit_code) {
  auto [verb, args] = AddVerb<ReplayArgs>(
      app, exit_code, "replay",
      "Run the editor from a script (frames, keys, mouse, commands, answers to dialogs, dumps) "
      "and log every message box, file dialog, dialog, context menu and title it shows. Exit "
      "0 at the end of the script or when the window closes, 1 when the script left something "
      "unanswered, left an answer nothing asked for, a dump failed or the log could not be "
      "written, 2 for a bad script line (nothing runs then). All frame lines of a script "
      "together run at most " +
          std::to_string(kReplayMaxFrames) +
          " frames; a script asking for more is refused before it "
          "runs, naming the line where the total passes the limit. A dump or a save answer never "
          "writes over the script or the log.",
      RunReplayVerb);
  verb->add_option("SCRIPT", args.script, "the replay script (at most 16 MiB)")->required();
  verb->add_option("--log", args.log,
                   "write the log here instead of to stdout (opened once the whole script has "
                   "been read and found good; never the script itself)");
}

}  // namespace wellory::tool
