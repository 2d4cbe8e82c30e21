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
  std::string out;
};

int RunExport(const ExportOptions& opt) {
  LevelData data;
  FileKind kind{};
  if (!LoadLevelFileOrReport(opt.file, data, kind)) return kExitBad;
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
  if (out_kind == FileKind::Rom) {
    if (opt.base.empty()) {
      ToolError(
          "writing a ROM 118 image needs --base ROM (the image whose bytes outside the "
          "shape tables to keep)");
      return kExitBad;
    }
    if (!LoadBaseRomOrReport(opt.base, data)) return kExitBad;
  } else if (!opt.base.empty()) {
    ToolError("--base is only used when writing a ROM 118 image");
    return kExitBad;
  }
  if (!LevelsFromJson(j, data, error)) {
    ToolError(opt.in + ": " + error);
    return kExitBad;
  }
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
  sub->add_option("FILE", opt->file, "ROM 118 image or TLD file")->required();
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
  sub->add_option("--base", opt->base, "ROM 118 image giving the bytes outside the shape tables");
  sub->add_option("--to", opt->to, "kind of OUT: rom or tld")->check(CLI::IsMember({"rom", "tld"}));
  sub->callback([opt, &exit_code] { exit_code = RunImport(*opt); });
}

}  // namespace wellory::tool
