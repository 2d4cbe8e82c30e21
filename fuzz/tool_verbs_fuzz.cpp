// wellory-tool end to end, in-process: the input picks a verb and its
// options, and its remaining bytes are the verb's input file. Checked: the
// exit status is 0, 1 or 2; exit 2 comes with exactly one line on stderr and
// leaves no output file; a file written with exit 0 is one the tool reads
// back; standard output that cannot be written (/dev/full) is reported.
//
// Everything happens in a scratch folder made at start-up; the verbs only
// see names inside it and its folder sub/ (a replay script naming any other
// place is skipped).
// Each input starts from a fresh folder.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/level_files.h"
#include "fuzz_check.h"
#include "fuzz_files.h"
#include "level_json.h"
#include "platform/headless/replay_script.h"
#include "run_tool.h"

namespace fs = std::filesystem;
using namespace wellory;

namespace {

using Bytes = std::vector<std::uint8_t>;

fs::path g_dir;

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void RemoveScratch() {
  std::error_code ignored;
  if (!g_dir.empty()) fs::remove_all(g_dir, ignored);
}

// A verb and how it is called. IN is the input file, OUT the output file.
struct VerbForm {
  std::vector<std::string> args;
  const char* in_name;   // the input file's name, which tells its kind
  const char* out_name;  // the file written on success, or nullptr
};

const VerbForm kForms[] = {
    {{"info", "IN"}, "in.118", nullptr},
    {{"info", "IN", "--json"}, "in.TLD", nullptr},
    {{"export", "IN"}, "in.118", nullptr},
    {{"export", "IN", "--out", "OUT"}, "in.TLD", "out.json"},
    {{"import", "IN", "--out", "OUT"}, "in.json", "out.TLD"},
    {{"import", "IN", "--out", "OUT", "--base", "demo.118"}, "in.json", "out.118"},
    {{"import", "IN", "--to", "rom", "--out", "OUT", "--base", "demo.118"}, "in.json", "out.bin"},
    {{"convert", "IN", "OUT"}, "in.118", "out.TLD"},
    {{"convert", "IN", "OUT", "--base", "demo.118"}, "in.TLD", "out.118"},
    {{"diff", "IN", "demo.118"}, "in.118", nullptr},
    {{"check", "IN"}, "in.TLD", nullptr},
    {{"fix", "IN", "--out", "OUT"}, "in.118", "out.118"},
    {{"patch", "demo.118", "IN", "--out", "OUT"}, "in.118", "out.ips"},
    {{"apply", "demo.118", "IN", "--out", "OUT"}, "in.ips", "out.118"},
    {{"render", "IN", "--out", "OUT", "--grid"}, "in.118", "out.pgm"},
    {{"replay", "IN"}, "in.txt", nullptr},
    {{"replay", "IN", "--log", "OUT"}, "in.txt", "out.log"},
    {{"convert", "IN", "OUT"}, "in.118", "sub/out.TLD"},
    {{"export", "IN", "--out", "OUT"}, "in.118", "sub/deeper/out.json"},
    {{"export", "IN", "--out", "OUT"}, "in.118", "in.118"},  // over its input: refused
    {{"render", "IN", "--all", "OUT"}, "in.118", "sub/pics"},
};

// Extra words an input may add, to reach the option parser's refusals.
const char* const kExtras[] = {"--json", "--level", "17",    "--to",   "xyz",         "-",
                               "--help", "",        "--out", "--base", "missing.118", "in.118"};

std::string ReadFd(int fd) {
  std::string text;
  ::lseek(fd, 0, SEEK_SET);
  char buf[65536];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, buf + n);
  return text;
}

bool Contains(const std::string& text, const std::string& word) {
  return text.find(word) != std::string::npos;
}

// Output files of verbs that write level files must load as such.
void CheckWrittenFile(const fs::path& out) {
  Bytes bytes;
  std::string error;
  FUZZ_CHECK(ReadFileBytes(out, bytes, error, std::size_t{64} << 20), "the output is unreadable");
  const std::string ext = out.extension().string();
  if (ext == ".118" || ext == ".TLD" || ext == ".bin") {
    LevelData data;
    FileKind kind{};
    FUZZ_CHECK(ParseLevelFile(bytes, data, kind).ok(), "a written level file does not load");
  } else if (ext == ".json") {
    nlohmann::json j;
    LevelData data = fuzz::DemoData();
    FUZZ_CHECK(tool::ParseLevelJson(bytes, j, error) && tool::LevelsFromJson(j, data, error),
               "an exported file does not import");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  if (const char* dir = std::getenv("WELLORY_FUZZ_DIR")) base = dir;
  g_dir = base / ("wellory-tool-fuzz-" + std::to_string(::getpid()));
  fs::create_directories(g_dir);
  std::atexit(RemoveScratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const VerbForm& form = kForms[data[0] % std::size(kForms)];
  const std::uint8_t options = data[1];
  const Bytes input(data + 2, data + size);
  const bool replay = form.args[0] == "replay";
  // A script names files; only names inside the scratch folder are allowed
  // (folders below it too: no absolute names, no "..").
  // Scripts the reader takes run only while their frames fit the time of
  // one input; longer ones are checked against the limit of a run instead.
  // Scripts past that limit run: the tool must refuse them before any frame.
  if (replay) {
    const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    if (text.find("..") != std::string_view::npos) return 0;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] == '/' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t' ||
                             text[i - 1] == '"' || text[i - 1] == '\n' || text[i - 1] == '\r' ||
                             text[i - 1] == '\f' || text[i - 1] == '\v'))
        return 0;
    ReplayScript script;
    std::string error;
    if (ReadReplayScript(text, script, error)) {
      std::int64_t frames = 0;
      for (const ReplayLine& line : script.lines)
        if (line.kind == ReplayLine::Kind::Frame) frames += line.frames;
      FUZZ_CHECK(frames <= kReplayMaxFrames, "a script over the frame limit was read");
      if (frames > 1000) return 0;
    }
  }

  // A fresh folder holding the demo image and the input.
  for (const auto& entry : fs::directory_iterator(g_dir)) fs::remove_all(entry.path());
  static const Bytes demo = fuzz::DemoRomBytes();
  WriteBytes(g_dir / "demo.118", demo);
  fs::create_directory(g_dir / "sub");
  WriteBytes(g_dir / "sub" / "demo.118", demo);
  WriteBytes(g_dir / form.in_name, input);

  std::vector<std::string> words = {"wellory-tool"};
  for (const std::string& a : form.args)
    words.push_back(a == "IN" ? form.in_name : a == "OUT" ? form.out_name : a);
  if (options & 0x80) words.push_back(kExtras[(options >> 3) % std::size(kExtras)]);
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());

  const bool full_stdout = (options & 0x07) == 0;
  const int out_fd = full_stdout ? ::open("/dev/full", O_WRONLY | O_CLOEXEC)
                                 : ::memfd_create("wellory-tool-stdout", MFD_CLOEXEC);
  FUZZ_CHECK(out_fd >= 0, "no file for standard output");
  // The verbs run inside the scratch folder; libFuzzer's own paths are
  // relative to where it started.
  const fs::path started = fs::current_path();
  fs::current_path(g_dir);
  std::ostringstream err;
  std::streambuf* const previous_err = std::cerr.rdbuf(err.rdbuf());
  const int code = tool::RunWelloryTool(static_cast<int>(argv.size()), argv.data(), out_fd);
  std::cerr.rdbuf(previous_err);
  fs::current_path(started);
  const std::string out = full_stdout ? std::string() : ReadFd(out_fd);
  ::close(out_fd);
  const std::string err_text = err.str();

  FUZZ_CHECK(code == 0 || code == 1 || code == 2, "an exit status other than 0, 1 or 2");
  if (form.out_name && std::string_view(form.out_name) == form.in_name) {
    // (An extra word may ask for the help text, which exits 0.)
    if (!(options & 0x80)) FUZZ_CHECK(code == 2, "writing over the input was not refused");
    std::string error;
    Bytes after;
    FUZZ_CHECK(ReadFileBytes(g_dir / form.in_name, after, error) && after == input,
               "the input was changed");
    return 0;
  }
  for (const auto& entry : fs::directory_iterator(g_dir))
    FUZZ_CHECK(!IsSafeWriteTemporaryName(entry.path().filename().string()),
               "a temporary file left behind");
  const bool stdout_failed = Contains(err_text, "cannot write standard output");
  FUZZ_CHECK(!stdout_failed || full_stdout, "standard output reported unwritable");
  if (stdout_failed) FUZZ_CHECK(code >= (replay ? 1 : 2), "a failed standard output exited 0");
  if (code == 2 && !stdout_failed) {
    FUZZ_CHECK(!err_text.empty() && err_text.find('\n') == err_text.size() - 1,
               "exit 2 without exactly one line on stderr");
    FUZZ_CHECK(err_text.rfind("wellory-tool: ", 0) == 0, "an error line without the tool's name");
    if (form.out_name) FUZZ_CHECK(!fs::exists(g_dir / form.out_name), "exit 2 left an output file");
    if (form.args.size() > 2 && form.args[2] == "--all") {
      std::size_t entries = 0;
      for ([[maybe_unused]] const auto& entry : fs::directory_iterator(g_dir / "sub")) ++entries;
      FUZZ_CHECK(entries == 1, "a failed render --all left something beside sub/demo.118");
    }
  }
  if (code == 0 && form.out_name && !replay && !(options & 0x80) &&
      !fs::is_directory(g_dir / form.out_name))
    CheckWrittenFile(g_dir / form.out_name);
  // (An extra word may have asked for the help text instead.)
  if (code == 0 && !full_stdout && form.args[0] == "export" && !form.out_name &&
      !(options & 0x80)) {
    nlohmann::json j;
    std::string error;
    LevelData levels = fuzz::DemoData();
    const Bytes bytes(out.begin(), out.end());
    FUZZ_CHECK(tool::ParseLevelJson(bytes, j, error) && tool::LevelsFromJson(j, levels, error),
               "exported standard output does not import");
  }
  return 0;
}
