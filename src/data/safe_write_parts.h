// What the POSIX and Windows safe writes share: the temporaries' names and
// the reasons given for a failure.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "data/safe_write.h"

namespace wellory::safe_write {

// "." + the target's name (cut short so that the whole stays within
// name_limit bytes) + ".wellory-" + pid + "-" + a unique tail.
std::string TemporaryName(const std::string& target_name, std::size_t name_limit, unsigned long pid,
                          const std::string& tail);
// Six letters and digits, new on each call.
std::string RandomTail();
// The process id in a temporary's name, or 0 when it carries none (made by
// an older version).
unsigned long TemporaryPid(const std::string& name);

// The one short line saying why a file system call failed, for an error
// number of the C library.
std::string ReasonForError(int err);

// Fills failure: "cannot ACTION NAME: REASON", NAME made safe to show.
bool Fail(WriteFailure& failure, const std::string& action, const std::filesystem::path& path,
          const std::string& reason);

}  // namespace wellory::safe_write
