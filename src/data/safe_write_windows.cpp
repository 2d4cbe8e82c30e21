// The safe write on Windows, through the C runtime: its exclusive create
// (_O_CREAT | _O_EXCL) is CreateFile's CREATE_NEW, and std::filesystem's
// rename replaces the target (MoveFileEx with MOVEFILE_REPLACE_EXISTING).
#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <system_error>

#include "data/file_names.h"
#include "data/safe_write.h"
#include "data/safe_write_parts.h"

namespace wellory {
namespace {

namespace fs = std::filesystem;
using safe_write::Fail;
using safe_write::ReasonForError;

fs::path FolderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// Follows a chain of symbolic links to the file it names, which need not
// exist yet (a save creates it, as opening the link for writing would).
bool ResolveLinks(const fs::path& path, fs::path& target, WriteFailure& failure) {
  target = path;
  for (int hops = 0;; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(target, ec))) return true;
    if (hops == 40) return Fail(failure, "write", path, ReasonForError(ELOOP));
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) return Fail(failure, "write", path, ec.message());
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
}

// The temporary file, removed unless it was renamed.
struct Temporary {
  fs::path path;
  int fd = -1;
  bool keep = false;
  ~Temporary() {
    if (fd >= 0) _close(fd);
    if (!path.empty() && !keep) {
      std::error_code ec;
      fs::remove(path, ec);
    }
  }
};

// The C runtime reports a write-protected medium (a read-only file system)
// as EACCES, like a folder without permission; the system's own error code,
// which it keeps in _doserrno, tells them apart.
constexpr unsigned long kErrorWriteProtect = 19;  // ERROR_WRITE_PROTECT

std::string CreateReason(int err) {
  if (err == EACCES && _doserrno == kErrorWriteProtect) return ReasonForError(EROFS);
  return ReasonForError(err);
}

// A failure of the standard library's file operations, worded as the
// others are where it carries an errno value.
std::string ReasonForCode(const std::error_code& ec) {
  return ec.category() == std::generic_category() ? ReasonForError(ec.value()) : ec.message();
}

bool CreateTemporary(const fs::path& path, const fs::path& target, Temporary& temp,
                     WriteFailure& failure) {
  const fs::path dir = FolderOf(target);
  std::error_code ec;
  if (!fs::is_directory(dir, ec))
    return Fail(failure, "create a temporary file beside", path, "the folder does not exist");
  int err = EEXIST;
  for (int attempt = 0; attempt < 16 && err == EEXIST; ++attempt) {
    const fs::path name =
        dir / PathFromUtf8(safe_write::TemporaryName(Utf8FromPath(target.filename()), 255,
                                                     static_cast<unsigned long>(_getpid()),
                                                     safe_write::RandomTail()));
    err = _wsopen_s(&temp.fd, name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYRW,
                    _S_IREAD | _S_IWRITE);
    if (err == 0) {
      temp.path = name;
      return true;
    }
    temp.fd = -1;
  }
  return Fail(failure, "create a temporary file beside", path, CreateReason(err));
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1u << 30);
    const int n = _write(fd, bytes.data() + done, static_cast<unsigned>(chunk));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool SafeWriteFile(const fs::path& path, std::span<const std::uint8_t> bytes, WriteFailure& failure,
                   const WriteFaultHook& fault_hook) {
  const auto allowed = [&](WriteStep step) { return !fault_hook || fault_hook(step); };
  // Replace what a symbolic link names, not the link itself.
  fs::path target;
  if (!ResolveLinks(path, target, failure)) return false;
  std::error_code ec;
  const auto status = fs::status(target, ec);
  if (fs::is_directory(status)) return Fail(failure, "write", path, "it is a folder");
  if (fs::exists(status)) {
    if (!fs::is_regular_file(status)) return Fail(failure, "write", path, "not a regular file");
    const fs::perms write_bits =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((status.permissions() & write_bits) == fs::perms::none)
      return Fail(failure, "write", path, "the file is read-only");
  }

  Temporary temp;
  if (!allowed(WriteStep::Create))
    return Fail(failure, "create a temporary file beside", path, "injected failure");
  if (!CreateTemporary(path, target, temp, failure)) return false;
  if (!allowed(WriteStep::Write)) {
    (void)WriteAll(temp.fd, bytes.first(bytes.size() / 2));
    return Fail(failure, "write", path, "injected failure");
  }
  if (!WriteAll(temp.fd, bytes)) return Fail(failure, "write", path, ReasonForError(errno));
  if (!allowed(WriteStep::SyncFile)) return Fail(failure, "flush", path, "injected failure");
  if (_commit(temp.fd) != 0) return Fail(failure, "flush", path, ReasonForError(errno));
  const int fd = temp.fd;
  temp.fd = -1;
  if (_close(fd) != 0) return Fail(failure, "write", path, ReasonForError(errno));
  if (!allowed(WriteStep::Rename)) return Fail(failure, "replace", path, "injected failure");
  fs::rename(temp.path, target, ec);
  if (ec) return Fail(failure, "replace", path, ReasonForCode(ec));
  temp.keep = true;
  // Windows has no folder sync; the rename is written through by the file
  // system's own log.
  (void)allowed(WriteStep::SyncFolder);
  return true;
}

void RemoveStaleTemporaries(const fs::path& folder) {
  // Without a cheap test of whether a process runs, only by age.
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!IsSafeWriteTemporaryName(Utf8FromPath(it->path().filename()))) continue;
    std::error_code e;
    if (!it->is_regular_file(e)) continue;
    const auto modified = it->last_write_time(e);
    if (e || now - modified < std::chrono::hours(kStaleTemporaryHours)) continue;
    fs::remove(it->path(), e);
  }
}

}  // namespace wellory

#endif
