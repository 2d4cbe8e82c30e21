// wellory-tool: the command-line companion of the Wellory level editor.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "tool_common.h"
#include "verbs.h"

namespace {

bool HasVerb(CLI::App& app, const std::string& name) {
  for (const CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; }))
    if (sub->check_name(name)) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace wellory::tool;
  CLI::App app{
      "Wellory's command-line companion: inspect, render, convert and check Tempest "
      "ROM 118 images and TLD work files.",
      "wellory-tool"};
  app.require_subcommand(1, 1);
  app.fallthrough(false);
  app.set_version_flag("--version", std::string("wellory-tool ") + WELLORY_VERSION,
                       "Print the version and exit");

  int exit_code = kExitOk;
  AddInfoVerb(app, exit_code);
  AddDemoVerb(app, exit_code);
  AddRenderVerb(app, exit_code);
  AddConvertVerb(app, exit_code);
  AddExportVerb(app, exit_code);
  AddImportVerb(app, exit_code);
  AddDiffVerb(app, exit_code);
  AddCheckVerb(app, exit_code);
  AddFixVerb(app, exit_code);
  AddPatchVerb(app, exit_code);
  AddApplyVerb(app, exit_code);
  AddReplayVerb(app, exit_code);

  if (argc > 1 && argv[1][0] != '-' && !HasVerb(app, argv[1])) {
    ToolError(std::string("unknown verb '") + argv[1] + "' (see 'wellory-tool --help')");
    return kExitBad;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::string hint = "wellory-tool --help";
    for (const CLI::App* sub : app.get_subcommands())
      hint = "wellory-tool " + sub->get_name() + " --help";
    ToolError(std::string(e.what()) + " (see '" + hint + "')");
    return kExitBad;
  }
  return exit_code;
}
