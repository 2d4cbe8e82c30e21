// demo OUT.118: writes the built-in demo ROM 118 image.
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "data/demo_levels.h"
#include "data/level_files.h"
#include "tool_common.h"
#include "verbs.h"

namespace wellory::tool {

void AddDemoVerb(CLI::App& app, int& exit_code) {
  auto out = std::make_shared<std::string>();
  CLI::App* sub = app.add_subcommand(
      "demo",
      "Write a demo ROM 118 image with sixteen shapes of Wellory's own design (everything "
      "outside the shape tables is zero but the signature)");
  sub->footer(kSaveHelp);
  sub->add_option("OUT", *out, "the ROM 118 file to write")->required();
  sub->callback([out, &exit_code] {
    const LevelData data = MakeDemoLevels();
    exit_code = WriteFileOrReport(*out, SerializeRomImage(data.image)) ? kExitOk : kExitBad;
  });
}

}  // namespace wellory::tool
