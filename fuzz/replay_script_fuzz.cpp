// The replay script reader on any text: it reads or refuses with a message
// naming the line (its script text escaped), what it read is in line order,
// and what it read stays within the frame limit of a run.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/headless/replay_script.h"

using namespace wellory;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ReplayScript script;
  std::string error;
  const bool ok = ReadReplayScript(text, script, error);
  if (!ok) {
    FUZZ_CHECK(error.rfind("line ", 0) == 0, "a refusal that names no line");
  } else {
    FUZZ_CHECK(error.empty(), "an error text on a script that was read");
  }
  // The frames of a script that was read stay within the limit of a run;
  // the limit is the only reason to refuse a script whose lines all read.
  std::int64_t frames = 0;
  for (const ReplayLine& line : script.lines)
    if (line.kind == ReplayLine::Kind::Frame) frames += line.frames;
  if (ok) FUZZ_CHECK(frames <= kReplayMaxFrames, "a script over the frame limit was read");
  if (error.find("add up to more than") != std::string::npos)
    FUZZ_CHECK(frames <= kReplayMaxFrames, "the frames counted before the refusal pass the limit");
  // No message quotes a control character of the script.
  for (char c : error)
    FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F,
               "a control character in an error");
  int previous = 0;
  for (const ReplayLine& line : script.lines) {
    FUZZ_CHECK(line.line_number > previous, "script lines out of order");
    previous = line.line_number;
    if (line.kind == ReplayLine::Kind::DumpFrame || line.kind == ReplayLine::Kind::DumpState)
      FUZZ_CHECK(line.path.has_value(), "a dump line without a path");
  }
  for (char c : text.substr(0, 64)) (void)VirtualKeyByName(std::string_view(&c, 1));
  return 0;
}
