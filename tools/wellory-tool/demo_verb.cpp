// demo OUT.118: writes the built-in demo ROM 118 image.
#include <string>

#include "data/demo_levels.h"
#include "data/level_files.h"
#include "tool_common.h"
#include "verb_setup.h"
#include "verbs.h"

namespace wellory::tool {
namespace {

// Serializes the image part of the built-in demo levels and writes those bytes to OUT, with the
// outcome of the write turned into the exit status.
struct DemoOptions {
  std::string out;
};

int RunDemo(const DemoOptions& opt) {
  return ExitStatus(WriteFileOrReport(opt.out, SerializeRomImage(MakeDemoLevels().image)));
}

}  // namespace

void AddDemoVerb(CLI::App& app, int& exit_code) {
  auto [verb, opt] = AddVerb<DemoOptions>(
      app, exit_code, "demo",
      "Write a demo ROM 118 image with sixteen shapes of Wellory's own design (everything "
      "outside the shape tables is zero but the signature)",
      RunDemo);
  verb->footer(kSaveHelp);
  // CLI11 fills opt.out during parsing, so it must refer to storage that outlives this function.
  verb->add_option("OUT", opt.out, "the ROM 118 file to write")->required();
}

}  // namespace wellory::tool
