// Writing a file so that a failure at any point leaves the previous file as
// it was: a temporary file beside the target, written and synced, then
// renamed over it, and the folder synced.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace wellory {

// The steps of a safe write in the order it takes them, named for
// WriteFaultHook: the temporary file is created, written, synced, renamed
// over the target, and the target's folder synced.
enum class WriteStep { Create, Write, SyncFile, Rename, SyncFolder };
inline constexpr int kWriteStepCount = 5;
// Asked before each step; returning false makes the step fail as the system
// would (a failing Write writes part of the bytes first; a failing folder
// sync is not reported, as the file is in place by then). For tests.
using WriteFaultHook = std::function<bool(WriteStep)>;

// Temporaries of a save that never finished are removed by
// RemoveStaleTemporaries once their process is gone, or once they are this
// old (a process of the same number may be running).
inline constexpr int kStaleTemporaryHours = 24;

// Why a safe write failed: text names the path and what failed, for a
// terminal ("cannot write NAME: REASON"); reason is that one short line
// alone, for a message box's second line or a status line.
struct WriteFailure {
  std::string text;
  std::string reason;
};

// The one wording of a file operation that failed, for every writer:
// "cannot ACTION NAME: REASON" (action "write", "replace", ...), the name
// made safe to print.
std::string CannotText(const std::string& action, const std::filesystem::path& path,
                       const std::string& reason);

// Writes bytes to path safely.
//
// A symbolic link is followed to the file it names, which is created if it
// does not exist, except a link in a shared sticky folder (world-writable,
// like /tmp) owned by neither this user nor the folder's owner: that is
// refused, as the kernel refuses to open such a link.
//
// A file that exists keeps its permission bits and, where this user may
// set them (root), its owner and group; a new file gets 0666 less the umask.
// The new file is a new inode: another hard link to the old file keeps the
// old bytes.
//
// Refused: a folder, a device or pipe, and a file with no write permission
// for anyone (whoever runs the save) or not writable by this user. The
// temporary file's name carries this process's id and stays within the
// folder's name limit; where the system allows, it has no name at all until
// its bytes are on disk, so a killed save leaves nothing behind. On failure
// the temporary file is removed.
bool SafeWriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                   WriteFailure& failure, const WriteFaultHook& fault_hook = {});
// The same, with failure.text in error_text.
bool SafeWriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                   std::string& error_text, const WriteFaultHook& fault_hook = {});

// Whether a file name is one that SafeWriteFile gives its temporary files.
bool IsSafeWriteTemporaryName(const std::string& name);

// Removes this user's temporaries of saves into folder whose process no
// longer runs, or that are older than kStaleTemporaryHours. It reads the
// whole folder, so a save does not call it: the editor calls it once per
// folder it saves into. Errors are ignored.
void RemoveStaleTemporaries(const std::filesystem::path& folder);

}  // namespace wellory
