// convert IN OUT [--base ROM] [--to rom|tld]: ROM 118 image to TLD file and
// back, saved as the editor saves (derived tables recomputed first).
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "data/derived_tables.h"
#include "tool_common.h"
#include "verbs.h"

namespace wellory::tool {
namespace {

struct ConvertOptions {
  std::string in;
  std::string out;
  std::string base;
  std::string member;
  std::string to;
};

int RunConvert(const ConvertOptions& opt) {
  FileKind out_kind{};
  if (!OutputKindOrReport(opt.to, opt.out, out_kind)) return kExitBad;
  LevelData in;
  FileKind in_kind{};
  RomSource source;
  if (!LoadLevelFileOrReport(opt.in, in, in_kind, opt.member, &source)) return kExitBad;

  LevelData result;
  if (in_kind == FileKind::Tld && out_kind == FileKind::Rom) {
    // A TLD file holds no part of the image outside the shape tables: those
    // bytes come from the base image, as after Load ROM then Load TLD.
    if (opt.base.empty()) {
      ToolError(
          "writing a ROM 118 image from a TLD file needs --base ROM (the image whose bytes "
          "outside the shape tables to keep)");
      return kExitBad;
    }
    if (!LoadBaseRomOrReport(opt.base, result, "", &source)) return kExitBad;
    result.image.tables = in.image.tables;
    result.coords = in.coords;
  } else {
    if (!opt.base.empty()) {
      ToolError("--base is only used to write a ROM 118 image from a TLD file");
      return kExitBad;
    }
    result = in;
  }
  UpdateDerivedTables(result.image.tables);
  if (out_kind == FileKind::Rom)
    return WriteRomOrReport(opt.out, result, source, {opt.in, opt.base}) ? kExitOk : kExitBad;
  return WriteFileOrReport(opt.out, FileBytes(result, out_kind), {opt.in, opt.base}) ? kExitOk
                                                                                     : kExitBad;
}

}  // namespace

void AddConvertVerb(CLI::App& app, int& exit_code) {
  auto opt = std::make_shared<ConvertOptions>();
  CLI::App* sub = app.add_subcommand(
      "convert",
      "Convert a ROM 118 image to a TLD file (working coordinates from the bytes) or a TLD file "
      "to a ROM 118 image (the rest of the image from --base); a ROM 118 in a 4 KB chip or a "
      "zipped ROM set is taken out as a bare image by naming OUT .118. Derived tables are "
      "recomputed as a save does");
  sub->footer(kSaveHelp);
  sub->add_option("IN", opt->in, kLevelFileHelp)->required();
  sub->add_option("OUT", opt->out,
                  "file to write; its kind follows .118 (bare image) / .zip (the archive IN came "
                  "from) / .TLD or --to")
      ->required();
  sub->add_option("--base", opt->base, "ROM 118 giving the bytes outside the shape tables");
  AddMemberOption(sub, opt->member);
  sub->add_option("--to", opt->to, "kind of OUT: rom or tld")->check(CLI::IsMember({"rom", "tld"}));
  sub->callback([opt, &exit_code] { exit_code = RunConvert(*opt); });
}

}  // namespace wellory::tool
