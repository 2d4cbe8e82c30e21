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

// A valid ROM 118's 2048 bytes, from whichever container holds it: patches
// are always relative to the bare image.
bool LoadRomBytes(const std::string& path, const std::string& member,
                  std::vector<std::uint8_t>& bytes, RomSource* source = nullptr) {
  LevelData data;
  if (!LoadBaseRomOrReport(path, data, member, source)) return false;
  bytes = SerializeRomImage(data.image);
  return true;
}

struct PatchOptions {
  std::string original;
  std::string modified;
  std::string member;
  std::string member_modified;
  std::string out;
};

int RunPatch(const PatchOptions& opt) {
  std::vector<std::uint8_t> original, modified;
  if (!LoadRomBytes(opt.original, opt.member, original) ||
      !LoadRomBytes(opt.modified, opt.member_modified, modified))
    return kExitBad;
  return WriteFileOrReport(opt.out, MakeIps(original, modified), {opt.original, opt.modified})
             ? kExitOk
             : kExitBad;
}

struct ApplyOptions {
  std::string original;
  std::string patch;
  std::string member;
  std::string out;
};

int RunApply(const ApplyOptions& opt) {
  std::vector<std::uint8_t> image;
  RomSource source;
  if (!LoadRomBytes(opt.original, opt.member, image, &source)) return kExitBad;
  std::vector<std::uint8_t> patch;
  if (!ReadInputOrReport(opt.patch, kLargestPatch, patch)) return kExitBad;
  std::string error;
  if (!ApplyIps(patch, image, error)) {
    ToolError(opt.patch + ": " + error);
    return kExitBad;
  }
  // The result must itself be an image the editor would load.
  LevelData checked{};
  const ReadResult r = ParseRomImage(image, checked.image);
  if (!r.ok()) {
    ToolError("the patched image is not a valid ROM 118 image: " + DescribeReadError(r));
    return kExitBad;
  }
  return WriteRomOrReport(opt.out, checked, source, {opt.original, opt.patch}) ? kExitOk : kExitBad;
}

}  // namespace

void AddPatchVerb(CLI::App& app, int& exit_code) {
  auto opt = std::make_shared<PatchOptions>();
  CLI::App* sub =
      app.add_subcommand("patch",
                         "Write the IPS patch that turns one ROM 118 into another; the patch is "
                         "always relative to the 2048-byte ROM 118 image, also when the ROMs "
                         "come from 4 KB chips or zipped ROM sets");
  sub->footer(kSaveHelp);
  sub->add_option("ORIGINAL", opt->original, "the ROM 118 before (image, 4 KB chip or zip set)")
      ->required();
  sub->add_option("MODIFIED", opt->modified, "the ROM 118 after (image, 4 KB chip or zip set)")
      ->required();
  sub->add_option("--member", opt->member, "the member of archive ORIGINAL to take ROM 118 from");
  sub->add_option("--member-modified", opt->member_modified,
                  "the member of archive MODIFIED to take ROM 118 from");
  sub->add_option("--out", opt->out, "the IPS patch to write")->required();
  sub->callback([opt, &exit_code] { exit_code = RunPatch(*opt); });
}

void AddApplyVerb(CLI::App& app, int& exit_code) {
  auto opt = std::make_shared<ApplyOptions>();
  CLI::App* sub = app.add_subcommand(
      "apply",
      "Apply an IPS patch to a ROM 118 image; a malformed patch, or one that reaches "
      "outside the image, is refused. The patch is relative to the 2048-byte ROM 118 image; "
      "from a 4 KB chip or a zipped ROM set, --out of the same kind gets the patched ROM "
      "written back into it (.118: the bare image)");
  sub->footer(kSaveHelp);
  sub->add_option("ORIGINAL", opt->original, "the ROM 118 to patch (image, 4 KB chip or zip set)")
      ->required();
  AddMemberOption(sub, opt->member);
  sub->add_option("PATCH", opt->patch, "the IPS patch (at most 16 MiB)")->required();
  sub->add_option("--out", opt->out, "the patched ROM 118 image to write")->required();
  sub->callback([opt, &exit_code] { exit_code = RunApply(*opt); });
}

}  // namespace wellory::tool
