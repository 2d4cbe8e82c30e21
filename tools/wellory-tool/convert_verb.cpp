// convert IN OUT [--base ROM] [--to rom|tld]: ROM 118 image to TLD file and
// back, saved as the editor saves (derived tables recomputed first).
#include <string>
#include <utility>

#include "data/derived_tables.h"
#include "tool_common.h"
#include "verb_setup.h"
#include "verbs.h"

namespace wellory::tool {
namespace {

struct ConvertOptions {
  LevelFileArg in;
  std::string out;
  std::string base;
  std::string to;
};

int RunConvert(const ConvertOptions& opt) {
  FileKind out_kind{};
  if (!OutputKindOrReport(opt.to, opt.out, out_kind)) return kExitBad;
  LoadedFile in;
  if (!LoadLevelFileOrReport(opt.in, in)) return kExitBad;

  LoadedFile result;
  if (in.kind == FileKind::Tld && out_kind == FileKind::Rom) {
    // A TLD file holds no part of the image outside the shape tables: those
    // bytes come from the base image, as after Load ROM then Load TLD.
    if (opt.base.empty())
      return ErrorExit(
          "writing a ROM 118 image from a TLD file needs --base ROM (the image whose bytes "
          "outside the shape tables to keep)");
    if (!LoadBaseRomOrReport({opt.base, ""}, result)) return kExitBad;
    result.data.image.tables = in.data.image.tables;
    result.data.coords = in.data.coords;
  } else {
    if (!opt.base.empty())
      return ErrorExit("--base is only used to write a ROM 118 image from a TLD file");
    result = std::move(in);
  }
  UpdateDerivedTables(result.data.image.tables);
  return ExitStatus(WriteLevelFileOrReport(opt.out, result.data, out_kind, result.source,
                                           {opt.in.path, opt.base}));
}

}  // namespace

void AddConvertVerb(CLI::App& app, int& exit_code) {
  auto [verb, opt] = AddVerb<ConvertOptions>(
      app, exit_code, "convert",
      "Convert a ROM 118 image to a TLD file (working coordinates from the bytes) or a TLD file "
      "to a ROM 118 image (the rest of the image from --base); a ROM 118 in a 4 KB chip or a "
      "zipped ROM set is taken out as a bare image by naming OUT .118. Derived tables are "
      "recomputed as a save does",
      RunConvert);
  verb->footer(kSaveHelp);
  verb->add_option("IN", opt.in.path, kLevelFileHelp)->required();
  verb->add_option("OUT", opt.out,
                   "file to write; its kind follows .118 (bare image) / .zip (the archive IN came "
                   "from) / .TLD or --to")
      ->required();
  verb->add_option("--base", opt.base, "ROM 118 giving the bytes outside the shape tables");
  AddMemberOption(verb, opt.in.member);
  verb->add_option("--to", opt.to, "kind of OUT: rom or tld")->check(CLI::IsMember({"rom", "tld"}));
}

}  // namespace wellory::tool
