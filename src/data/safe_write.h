// Writing a file so that a failure at any point leaves the previous file as
// it was: a temporary file beside the target, written, flushed and synced,
// then renamed over it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace wellory {

// The steps of a safe write, named for WriteFaultHook.
enum class WriteStep { Create, Write, Flush, Rename };
// Asked before each step; returning false makes the step fail as the system
// would (a failing Write writes part of the bytes first). For tests.
using WriteFaultHook = std::function<bool(WriteStep)>;

// Temporaries of a save that never finished (the process was killed) are
// removed by a later save into the same folder once they are this old.
inline constexpr int kStaleTemporaryHours = 24;

// Writes bytes to path safely. A symbolic link is followed to the file it
// names, which is created if it does not exist. Refused: a directory, a
// device or pipe, and a file with no write permission for anyone (whoever
// runs the save) or not writable by this user. The temporary file's name
// stays within the folder's name limit. On failure the temporary file is
// removed and error_text says what failed, naming path.
bool SafeWriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                   std::string& error_text, const WriteFaultHook& fault_hook = {});

// Whether a file name is one that SafeWriteFile gives its temporary files.
bool IsSafeWriteTemporaryName(const std::string& name);

}  // namespace wellory
