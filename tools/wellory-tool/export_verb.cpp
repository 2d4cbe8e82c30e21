// export FILE [--out OUT.json] and import IN.json --out OUT [--base ROM]: the
// readable JSON form of the levels and shapes.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>
#include <string>

#include "level_json.h"
#include "tool_common.h"
#include "verbs.h"

namespace wellory::tool {
namespace {

struct ExportOptions {
  std::string file;
  std::string member;
  std::string out;
};

int RunExport(const ExportOptions& opt) {
  LevelData data;
  FileKind kind{};
  if (!LoadLevelFileOrReport(opt.file, data, kind, opt.member)) return kExitBad;
  const std::string text = DumpReadableJson(LevelsToJson(data, kind));
  if (opt.out.empty()) {
    std::cout << text;
    return kExitOk;
  }
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  return WriteFileOrReport(opt.out, bytes, {opt.file}) ? kExitOk : kExitBad;
}

struct ImportOptions {
  std::string in;
  std::string out;
  std::string base;
  std::string member;
  std::string to;
};

int RunImport(const ImportOptions& opt) {
  FileKind out_kind{};
  if (!OutputKindOrReport(opt.to, opt.out, out_kind)) return kExitBad;
  std::vector<std::uint8_t> bytes;
  if (!ReadInputOrReport(opt.in, kLargestJson, bytes)) return kExitBad;
  nlohmann::json j;
  std::string error;
  if (!ParseLevelJson(bytes, j, error)) {
    ToolError(opt.in + ": " + error);
    return kExitBad;
  }
  LevelData data;
  RomSource base_source;
  if (out_kind == FileKind::Rom) {
    if (opt.base.empty()) {
      ToolError(
          "writing a ROM 118 image needs --base ROM (the image whose bytes outside the "
          "shape tables to keep)");
      return kExitBad;
    }
    if (!LoadBaseRomOrReport(opt.base, data, opt.member, &base_source)) return kExitBad;
  } else if (!opt.base.empty()) {
    ToolError("--base is only used when writing a ROM 118 image");
    return kExitBad;
  }
  if (!LevelsFromJson(j, data, error)) {
    ToolError(opt.in + ": " + error);
    return kExitBad;
  }
  if (out_kind == FileKind::Rom)
    return WriteRomOrReport(opt.out, data, base_source, {opt.in, opt.base}) ? kExitOk : kExitBad;
  return WriteFileOrReport(opt.out, FileBytes(data, out_kind), {opt.in, opt.base}) ? kExitOk
                                                                                   : kExitBad;
}

}  // namespace

void AddExportVerb(CLI::App& app, int& exit_code) {
  auto opt = std::make_shared<ExportOptions>();
  CLI::App* sub = app.add_subcommand(
      "export",
      "Write the levels and shapes of a ROM 118 image or TLD file as readable JSON "
      "(to stdout, or --out)");
  sub->footer(kSaveHelp);
  sub->add_option("FILE", opt->file, kLevelFileHelp)->required();
  AddMemberOption(sub, opt->member);
  sub->add_option("--out", opt->out, "JSON file to write instead of stdout");
  sub->callback([opt, &exit_code] { exit_code = RunExport(*opt); });
}

void AddImportVerb(CLI::App& app, int& exit_code) {
  auto opt = std::make_shared<ImportOptions>();
  CLI::App* sub = app.add_subcommand(
      "import",
      "Build a ROM 118 image (needs --base) or TLD file from the JSON form that export "
      "writes; every field is checked");
  sub->footer(kSaveHelp);
  sub->add_option("IN", opt->in, "JSON file as written by export (at most 64 MiB)")->required();
  sub->add_option("--out", opt->out, "file to write; its kind follows .118 / .TLD or --to")
      ->required();
  sub->add_option("--base", opt->base,
                  "ROM 118 giving the bytes outside the shape tables (an image, a 4 KB chip or a "
                  "zipped ROM set, written back as the same container)");
  AddMemberOption(sub, opt->member);
  sub->add_option("--to", opt->to, "kind of OUT: rom or tld")->check(CLI::IsMember({"rom", "tld"}));
  sub->callback([opt, &exit_code] { exit_code = RunImport(*opt); });
}

}  // namespace wellory::tool
