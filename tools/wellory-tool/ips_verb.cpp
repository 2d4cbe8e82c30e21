// patch ORIGINAL MODIFIED --out CHANGES.ips and apply ORIGINAL CHANGES.ips
// --out MODIFIED: ROM changes shared without the ROM itself.
#include <string>
#include <utility>
#include <vector>

#include "ips.h"
#include "tool_common.h"
#include "verb_setup.h"
#include "verbs.h"

namespace wellory::tool {
namespace {

// A valid ROM 118's 2048 bytes, from whichever container holds it: patches
// are always relative to the bare image.
bool LoadRomImageOrReport(const LevelFileArg& file, std::vector<std::uint8_t>& image,
                          RomSource* source = nullptr) {
  LoadedFile loaded;
  if (!LoadBaseRomOrReport(file, loaded)) return false;
  // The bytes are serialized anew from the parsed image, so a bare image, a chip and a zip member
  // holding the same ROM give the same offsets in a patch.
  image = SerializeRomImage(loaded.data.image);
  // Runs last because it empties part of loaded, which is dropped on return anyway. Callers that
  // don't need the container leave source null.
  if (source) *source = std::move(loaded.source);
  return true;
}

struct PatchOptions {
  LevelFileArg original;
  LevelFileArg modified;
  std::string out;
};

int RunPatch(const PatchOptions& opt) {
  std::vector<std::uint8_t> original, modified;
  // Stops at the first file that fails, before any output is written. MakeIps needs inputs of
  // equal length, which holds because both come from the same serializer.
  if (!LoadRomImageOrReport(opt.original, original) ||
      !LoadRomImageOrReport(opt.modified, modified))
    return kExitBad;
  return ExitStatus(WriteFileOrReport(opt.out, MakeIps(original, modified),
                                      {opt.original.path, opt.modified.path}));
}

struct ApplyOptions {
  LevelFileArg original;
  std::string patch;
  std::string out;
};

int RunApply(const ApplyOptions& opt) {
  std::vector<std::uint8_t> image;
  RomSource source;
  // source is kept because the output may be the same kind of container as the original, with the
  // patched ROM put back into it.
  if (!LoadRomImageOrReport(opt.original, image, &source)) return kExitBad;
  std::vector<std::uint8_t> patch;
  // kLargestPatch limits how much is read, before the patch is looked at.
  if (!ReadInputOrReport(opt.patch, kLargestPatch, patch)) return kExitBad;
  std::string error;
  // Patches the copy in memory; the original file is not touched, and a refused patch ends the run
  // before the output is written.
  if (!ApplyIps(patch, image, error)) return ErrorExit(opt.patch + ": " + error);
  // The result must itself be an image the editor would load.
  LevelData checked{};
  // A well-formed patch can still change bytes the image format depends on, so the result is
  // parsed again. Only the image part of checked is filled, which is why it is written as a ROM
  // and not as a work file.
  const ReadResult r = ParseRomImage(image, checked.image);
  if (!r.ok())
    return ErrorExit("the patched image is not a valid ROM 118 image: " + DescribeReadError(r));
  return ExitStatus(WriteLevelFileOrReport(opt.out, checked, FileKind::Rom, source,
                                           {opt.original.path, opt.patch}));
}

}  // namespace

void AddPatchVerb(CLI::App& app, int& exit_code) {
  auto [verb, opt] = AddVerb<PatchOptions>(
      app, exit_code, "patch",
      "Write the IPS patch that turns one ROM 118 into another; the patch is always relative "
      "to the 2048-byte ROM 118 image, also when the ROMs come from 4 KB chips or zipped ROM "
      "sets",
      RunPatch);
  verb->footer(kSaveHelp);
  // Each of the two ROMs may be a zip set, so each needs its own option to pick a member. The
  // names must differ, because CLI11 refuses a second option of the same name within a verb.
  AddLevelFileArg(verb, "ORIGINAL", opt.original,
                  "the ROM 118 before (image, 4 KB chip or zip set)", "--member");
  AddLevelFileArg(verb, "MODIFIED", opt.modified, "the ROM 118 after (image, 4 KB chip or zip set)",
                  "--member-modified");
  verb->add_option("--out", opt.out, "the IPS patch to write")->required();
}

void AddApplyVerb(CLI::App& app, int& exit_code) {
  auto [verb, opt] = AddVerb<ApplyOptions>(
      app, exit_code, "apply",
      "Apply an IPS patch to a ROM 118 image; a malformed patch, or one that reaches "
      "outside the image, is refused. The patch is relative to the 2048-byte ROM 118 image; "
      "from a 4 KB chip or a zipped ROM set, --out of the same kind gets the patched ROM "
      "written back into it (.118: the bare image)",
      RunApply);
  verb->footer(kSaveHelp);
  // CLI11 fills positional arguments in the order they were added, so ORIGINAL has to be added
  // before PATCH to match the usage.
  AddLevelFileArg(verb, "ORIGINAL", opt.original,
                  "the ROM 118 to patch (image, 4 KB chip or zip set)");
  verb->add_option("PATCH", opt.patch, "the IPS patch (at most 16 MiB)")->required();
  verb->add_option("--out", opt.out, "the patched ROM 118 image to write")->required();
}

}  // namespace wellory::tool
