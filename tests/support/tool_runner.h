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
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>
#include "run_tool.h"

namespace wellory::testing {

struct ToolRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// A word quoted for the shell, for tests that run a script or a command line
// as a user types it.
inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string SlurpText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tool's command line: its name, then args, as argc and argv.
class ToolArguments {
 public:
  explicit ToolArguments(const std::vector<std::string>& args) : words_(args) {
    words_.insert(words_.begin(), "wellory-tool");
    for (const std::string& w : words_) pointers_.push_back(w.c_str());
  }
  ToolArguments(const ToolArguments&) = delete;  // the pointers point into words_
  ToolArguments& operator=(const ToolArguments&) = delete;
  int size() const { return static_cast<int>(pointers_.size()); }
  const char* const* data() const { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<const char*> pointers_;
};

// Runs the tool with args in the scratch directory dir, in this process:
// the working folder and standard error are moved for the call and put back.
inline ToolRun RunTool(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  const ToolArguments argv(args);
  const auto out_path = dir / ".tool-stdout";
  const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::ostringstream err;
  std::streambuf* const previous_err = std::cerr.rdbuf(err.rdbuf());
  const std::filesystem::path previous_dir = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  ToolRun run;
  run.exit_code = tool::RunWelloryTool(argv.size(), argv.data(), out);
  std::filesystem::current_path(previous_dir);
  std::cerr.rdbuf(previous_err);
  ::close(out);
  run.out = SlurpText(out_path);
  run.err = err.str();
  std::filesystem::remove(out_path);
  return run;
}

// Runs the tool in dir with its standard output sent to out_path (a file,
// or a device such as /dev/full), optionally under a limit on the size of
// any file it writes (SIGXFSZ ignored, so writes past it fail with EFBIG).
// err is what it wrote to standard error; out stays empty. The call runs in
// a child process, so that the limit and the descriptors stay its own.
inline ToolRun RunToolTo(const std::filesystem::path& dir, const std::vector<std::string>& args,
                         const std::filesystem::path& out_path,
                         std::optional<rlim_t> file_size_limit = std::nullopt) {
  const ToolArguments argv(args);
  int err_pipe[2];
  if (::pipe(err_pipe) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(err_pipe[0]);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || ::chdir(dir.c_str()) != 0) ::_exit(127);
    ::dup2(err_pipe[1], 2);
    ::setenv("HOME", dir.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    if (file_size_limit) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit r{*file_size_limit, *file_size_limit};
      ::setrlimit(RLIMIT_FSIZE, &r);
    }
    const int status = tool::RunWelloryTool(argv.size(), argv.data(), out);
    std::cerr.flush();
    ::_exit(status);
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
