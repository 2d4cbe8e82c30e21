/*
 * Runs one command line from start to end and turns the result into an exit status. Standard
 * output is redirected to the caller's descriptor for as long as the verb runs, then flushed and
 * put back, and only then are write errors looked at. In between, the verbs are registered with
 * the parser, the first argument is checked by hand for a clearer message, and parsing runs the
 * chosen verb, which leaves its status in a shared result.
 */
#include "run_tool.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

#include "fd_output.h"
#include "tool_common.h"
#include "verbs.h"

namespace wellory::tool {
namespace {

bool HasVerb(CLI::App& app, const std::string& name) {
  // With a filter CLI11 goes through all registered subcommands; without one it would give only
  // those already parsed, and nothing is parsed yet.
  for (const CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; }))
    if (sub->check_name(name)) return true;
  return false;
}

struct VerbResult {
  int exit_code = kExitOk;
  std::string verb;  // the verb that ran, empty when none did
};

VerbResult RunVerbs(int argc, const char* const* argv) {
  CLI::App app{
      "Wellory's command-line companion: inspect, render, convert and check Tempest "
      "ROM 118 images and TLD work files.",
      "wellory-tool"};
  app.require_subcommand(1, 1);
  app.fallthrough(false);
  app.set_version_flag("--version", std::string("wellory-tool ") + WELLORY_VERSION,
                       "Print the version and exit");

  VerbResult result;
  // Each verb keeps a reference to result.exit_code, so result must outlive the parse.
  for (AddVerbFunction* add : kVerbs) add(app, result.exit_code);

  if (argc > 1 && argv[1][0] != '-') {
    if (!HasVerb(app, argv[1])) {
      ToolError(std::string("unknown verb '") + argv[1] + "' (see 'wellory-tool --help')");
      return {kExitBad, ""};
    }
    // Noted before parsing, so that the caller knows the verb even when the parse throws.
    result.verb = argv[1];
  } else if (argc > 1 && std::string_view(argv[1]) != "--help" &&
             std::string_view(argv[1]) != "-h" && std::string_view(argv[1]) != "--version") {
    // An option before any verb: name it rather than only asking for a verb.
    ToolError(std::string("unknown option '") + argv[1] +
              "' before the verb (see 'wellory-tool --help')");
    return {kExitBad, ""};
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return {app.exit(e), result.verb};
  } catch (const CLI::CallForAllHelp& e) {
    return {app.exit(e), result.verb};
  } catch (const CLI::CallForVersion& e) {
    return {app.exit(e), result.verb};
  } catch (const CLI::ParseError& e) {
    std::string hint = "wellory-tool --help";
    // Here only parsed subcommands are listed, so a mistake after "render" points to the help of
    // render.
    for (const CLI::App* sub : app.get_subcommands())
      hint = "wellory-tool " + sub->get_name() + " --help";
    ToolError(std::string(e.what()) + " (see '" + hint + "')");
    return {kExitBad, result.verb};
  }
  return result;
}

}  // namespace

int RunWelloryTool(int argc, const char* const* argv, int out_fd) {
  FdOutputBuffer out(out_fd);
  std::streambuf* const previous = std::cout.rdbuf(&out);
  const VerbResult result = RunVerbs(argc, argv);
  std::cout.flush();
  std::cout.rdbuf(previous);
  std::cout.clear();
  if (out.error() == 0) return result.exit_code;
  ToolError("cannot write standard output: " + std::generic_category().message(out.error()));
  // Keeps the worse status: a render that gave 0 becomes 2, a replay that gave 0 becomes 1, and a
  // replay that gave 2 stays at 2.
  return std::max(result.exit_code, result.verb == "replay" ? kExitNo : kExitBad);
}

}  // namespace wellory::tool
