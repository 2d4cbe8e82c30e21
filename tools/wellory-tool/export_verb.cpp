// export FILE [--out OUT.json] and import IN.json --out OUT [--base ROM]: the
// readable JSON form of the levels and shapes.
#include <nlohmann/json.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "level_json.h"
#include "tool_common.h"
#include "verb_setup.h"
#include "verbs.h"

namespace wellory::tool {
namespace {

// Turns level files into readable JSON and builds level files from it again. RunExport loads a
// file of either kind and sends the text to stdout or to --out. RunImport settles the output kind
// first, then parses the JSON, loads a base image if a ROM is wanted, lays the JSON's levels over
// it and writes the result. Each step returns kExitBad or an error exit on failure, so the write
// is reached only after all the others have succeeded.
int RunExport(const LevelFileAndOut& opt) {
  LoadedFile file;
  if (!LoadLevelFileOrReport(opt.file, file)) return kExitBad;
  const std::string text = DumpReadableJson(LevelsToJson(file.data, file.kind));
  if (opt.out.empty()) {
    std::cout << text;
    return kExitOk;
  }
  return ExitStatus(WriteTextOrReport(opt.out, text, {opt.file.path}));
}

struct ImportOptions {
  std::string in;
  std::string out;
  LevelFileArg base;
  std::string to;
};

int RunImport(const ImportOptions& opt) {
  FileKind out_kind{};
  // Decided before any input is read, because the kind determines whether --base is required or
  // refused.
  if (!OutputKindOrReport(opt.to, opt.out, out_kind)) return kExitBad;
  std::vector<std::uint8_t> bytes;
  if (!ReadInputOrReport(opt.in, kLargestJson, bytes)) return kExitBad;
  nlohmann::json j;
  std::string error;
  if (!ParseLevelJson(bytes, j, error)) return ErrorExit(opt.in + ": " + error);
  LoadedFile result;
  if (out_kind == FileKind::Rom) {
    if (opt.base.path.empty())
      return ErrorExit(
          "writing a ROM 118 image needs --base ROM (the image whose bytes outside the "
          "shape tables to keep)");
    // Has to come before LevelsFromJson: the base fills the whole result, and the JSON's values
    // then replace its levels and shapes. In the other order the base would overwrite the import.
    // It also sets result.source, which the writer receives.
    if (!LoadBaseRomOrReport(opt.base, result)) return kExitBad;
  } else if (!opt.base.path.empty()) {
    // A base given for a TLD file is refused rather than silently ignored.
    return ErrorExit("--base is only used when writing a ROM 118 image");
  }
  // For a TLD file, result is still as constructed here, so its levels and shapes come from the
  // JSON alone.
  if (!LevelsFromJson(j, result.data, error)) return ErrorExit(opt.in + ": " + error);
  return ExitStatus(WriteLevelFileOrReport(opt.out, result.data, out_kind, result.source,
                                           {opt.in, opt.base.path}));
}

}  // namespace

void AddExportVerb(CLI::App& app, int& exit_code) {
  auto [verb, opt] = AddVerb<LevelFileAndOut>(
      app, exit_code, "export",
      "Write the levels and shapes of a ROM 118 image or TLD file as readable JSON "
      "(to stdout, or --out)",
      RunExport);
  verb->footer(kSaveHelp);
  AddLevelFileArg(verb, "FILE", opt.file);
  verb->add_option("--out", opt.out, "JSON file to write instead of stdout");
}

void AddImportVerb(CLI::App& app, int& exit_code) {
  auto [verb, opt] = AddVerb<ImportOptions>(
      app, exit_code, "import",
      "Build a ROM 118 image (needs --base) or TLD file from the JSON form that export "
      "writes; every field is checked",
      RunImport);
  verb->footer(kSaveHelp);
  verb->add_option("IN", opt.in, "JSON file as written by export (at most 64 MiB)")->required();
  verb->add_option("--out", opt.out, "file to write; its kind follows .118 / .TLD or --to")
      ->required();
  verb->add_option("--base", opt.base.path,
                   "ROM 118 giving the bytes outside the shape tables (an image, a 4 KB chip or "
                   "a zipped ROM set, written back as the same container)");
  AddMemberOption(verb, opt.base.member);
  // IsMember matches case exactly, so "ROM" is rejected during parsing. Without the option the
  // string stays empty and the kind follows from the name of OUT.
  verb->add_option("--to", opt.to, "kind of OUT: rom or tld")->check(CLI::IsMember({"rom", "tld"}));
}

}  // namespace wellory::tool
