// Runs the built wellory-tool and captures its exit code and output.
#pragma once

#include <sys/wait.h>

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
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

inline int LineCount(const std::string& s) {
  int n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

}  // namespace wellory::testing

#include <unistd.h>

namespace wellory::testing {}  // namespace wellory::testing
