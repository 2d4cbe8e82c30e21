/*
 * Binds level-file arguments to strings the caller owns; CLI11 fills them by reference while
 * parsing, so they must outlive the parse.
 */
#include "verb_setup.h"

namespace wellory::tool {

void AddMemberOption(CLI::App* verb, std::string& member) {
  verb->add_option("--member", member,
                   "the member of a zip archive to take ROM 118 from (needed when several hold "
                   "it)");
}

void AddLevelFileArg(CLI::App* verb, const std::string& name, LevelFileArg& file,
                     const std::string& help, const std::string& member_option) {
  verb->add_option(name, file.path, help)->required();
  // With two level files, at most one may leave this empty: CLI11 throws if --member is added
  // twice.
  if (member_option.empty()) {
    AddMemberOption(verb, file.member);
  } else {
    verb->add_option(member_option, file.member,
                     "the member of archive " + name + " to take ROM 118 from");
  }
}

}  // namespace wellory::tool
