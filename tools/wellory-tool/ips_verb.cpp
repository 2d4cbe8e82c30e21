// patch ORIGINAL MODIFIED --out CHANGES.ips and apply ORIGINAL CHANGES.ips
// --out MODIFIED: ROM changes shared without the ROM itself.
#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <vector>

#include "ips.h"
#include "tool_common.h"
#include "verbs.h"

namespace wellory::tool {
namespace {

// A valid ROM 118 image's 2048 bytes.
bool LoadRomBytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
  LevelData data;
  if (!LoadBaseRomOrReport(path, data)) return false;
  bytes = SerializeRomImage(data.image);
  return true;
}

struct PatchOptions {
  std::string original;
  std::string modified;
  std::string out;
};

int RunPatch(const PatchOptions& opt) {
  std::vector<std::uint8_t> original, modified;
  if (!LoadRomBytes(opt.original, original) || !LoadRomBytes(opt.modified, modified))
    return kExitBad;
  return WriteFileOrReport(opt.out, MakeIps(original, modified), {opt.original, opt.modified})
             ? kExitOk
             : kExitBad;
}

struct ApplyOptions {
  std::string original;
  std::string patch;
  std::string out;
};

int RunApply(const ApplyOptions& opt) {
  std::vector<std::uint8_t> image;
  if (!LoadRomBytes(opt.original, image)) return kExitBad;
  std::vector<std::uint8_t> patch;
  if (!ReadInputOrReport(opt.patch, kLargestPatch, patch)) return kExitBad;
  std::string error;
  if (!ApplyIps(patch, image, error)) {
    ToolError(opt.patch + ": " + error);
    return kExitBad;
  }
  // The result must itself be an image the editor would load.
  LevelImage checked{};
  const ReadResult r = ParseRomImage(image, checked);
  if (!r.ok()) {
    ToolError("the patched image is not a valid ROM 118 image: " + DescribeReadError(r));
    return kExitBad;
  }
  return WriteFileOrReport(opt.out, image, {opt.original, opt.patch}) ? kExitOk : kExitBad;
}

}  // namespace

void AddPatchVerb(CLI::App& app, int& exit_code) {
  auto opt = std::make_shared<PatchOptions>();
  CLI::App* sub =
      app.add_subcommand("patch", "Write the IPS patch that turns one ROM 118 image into another");
  sub->footer(kSaveHelp);
  sub->add_option("ORIGINAL", opt->original, "the ROM 118 image before")->required();
  sub->add_option("MODIFIED", opt->modified, "the ROM 118 image after")->required();
  sub->add_option("--out", opt->out, "the IPS patch to write")->required();
  sub->callback([opt, &exit_code] { exit_code = RunPatch(*opt); });
}

void AddApplyVerb(CLI::App& app, int& exit_code) {
  auto opt = std::make_shared<ApplyOptions>();
  CLI::App* sub = app.add_subcommand(
      "apply",
      "Apply an IPS patch to a ROM 118 image; a malformed patch, or one that reaches "
      "outside the image, is refused");
  sub->footer(kSaveHelp);
  sub->add_option("ORIGINAL", opt->original, "the ROM 118 image to patch")->required();
  sub->add_option("PATCH", opt->patch, "the IPS patch (at most 16 MiB)")->required();
  sub->add_option("--out", opt->out, "the patched ROM 118 image to write")->required();
  sub->callback([opt, &exit_code] { exit_code = RunApply(*opt); });
}

}  // namespace wellory::tool
