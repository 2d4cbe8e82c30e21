// Runs the built wellory-tool and captures its exit code and output.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace wellory::testing {

struct ToolRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string SlurpText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the tool with args in the scratch directory dir.
inline ToolRun RunTool(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  std::string cmd = "cd " + ShellQuote(dir.string()) + " && " + ShellQuote(WELLORY_TOOL_PATH);
  for (const std::string& a : args) cmd += " " + ShellQuote(a);
  const auto out = dir / ".tool-stdout";
  const auto err = dir / ".tool-stderr";
  cmd += " >" + ShellQuote(out.string()) + " 2>" + ShellQuote(err.string());
  const int status = std::system(cmd.c_str());
  ToolRun run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = SlurpText(out);
  run.err = SlurpText(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return run;
}

// Runs the tool in dir with its standard output sent to out_path (a file,
// or a device such as /dev/full), optionally under a limit on the size of
// any file it writes (SIGXFSZ ignored, so writes past it fail with EFBIG).
// err is what it wrote to standard error; out stays empty.
inline ToolRun RunToolTo(const std::filesystem::path& dir, const std::vector<std::string>& args,
                         const std::filesystem::path& out_path,
                         std::optional<rlim_t> file_size_limit = std::nullopt) {
  std::vector<std::string> words = {WELLORY_TOOL_PATH};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int err_pipe[2];
  if (::pipe(err_pipe) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(err_pipe[0]);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || ::chdir(dir.c_str()) != 0) ::_exit(127);
    ::dup2(out, 1);
    ::dup2(err_pipe[1], 2);
    ::setenv("HOME", dir.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    if (file_size_limit) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit r{*file_size_limit, *file_size_limit};
      ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(err_pipe[1]);
  ToolRun run;
  char buf[4096];
  for (ssize_t n; (n = ::read(err_pipe[0], buf, sizeof buf)) > 0;)
    run.err.append(buf, static_cast<std::size_t>(n));
  ::close(err_pipe[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

inline int LineCount(const std::string& s) {
  int n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

}  // namespace wellory::testing
