// Adding a verb to wellory-tool's command line: the verb with its options
// record and run function, and the arguments and help texts verbs share.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <type_traits>

#include "tool_common.h"

namespace wellory::tool {

// What a verb's level-file argument may be.
inline constexpr const char* kLevelFileHelp =
    "ROM 118 (an image, a 4 KB chip holding it, or a zipped ROM set) or TLD file";

// The --help footer of every verb that writes files: what a save does with
// links, hard links, owners and modes.
inline constexpr const char* kSaveHelp =
    "Files are written safely: a new file beside the old one, synced, then renamed over it. "
    "A symbolic link is followed (not another user's link in a shared sticky folder such as "
    "/tmp); the file keeps its mode and, for root, its owner; a new file follows the umask. "
    "Another hard link to the old file keeps the old bytes. Writing over an input is refused "
    "(except by fix, whose job it is).";

// A verb just added, and the record its arguments are parsed into.
template <typename Options>
struct Verb {
  CLI::App* app;
  Options& options;
};

// Adds the verb name to app with a fresh Options record. When the verb is
// called, run(options), or run(options, verb) for a verb that asks which
// options were given, sets exit_code.
template <typename Options, typename Run>
Verb<Options> AddVerb(CLI::App& app, int& exit_code, const std::string& name,
                      const std::string& description, Run run) {
  auto options = std::make_shared<Options>();
  CLI::App* verb = app.add_subcommand(name, description);
  verb->callback([options, verb, run, &exit_code] {
    if constexpr (std::is_invocable_v<Run, const Options&, const CLI::App&>) {
      exit_code = run(*options, *verb);
    } else {
      static_cast<void>(verb);  // captured for the other branch
      exit_code = run(*options);
    }
  });
  return {verb, *options};
}

// The options of a verb that reads one level file and writes to --out
// instead of where it would by default.
struct LevelFileAndOut {
  LevelFileArg file;
  std::string out;
};

// The option --member NAME of a verb that reads a ROM.
void AddMemberOption(CLI::App* verb, std::string& member);

// The required argument name giving a level file, and the option choosing
// its zip member: --member, or for one of a verb's two files member_option,
// whose help names the argument ("the member of archive B ...").
void AddLevelFileArg(CLI::App* verb, const std::string& name, LevelFileArg& file,
                     const std::string& help = kLevelFileHelp,
                     const std::string& member_option = "");

}  // namespace wellory::tool
