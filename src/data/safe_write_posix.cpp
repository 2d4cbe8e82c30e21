// The safe write on POSIX systems. Every step works relative to the
// target's folder, opened once, so the folder checked is the folder written.
#ifndef _WIN32

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "data/file_names.h"
#include "data/safe_write.h"
#include "data/safe_write_parts.h"

namespace wellory {
namespace {

namespace fs = std::filesystem;
using safe_write::Fail;
using safe_write::ReasonForError;

// A descriptor closed when it goes out of scope.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd, other.fd);
    return *this;
  }
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

fs::path FolderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// Where the save goes once links are followed: its folder, open, and the
// name in it, with what is there now.
struct Target {
  Fd folder;
  fs::path folder_path;
  std::string name;
  bool exists = false;
  struct stat st {};
};

// Whether the kernel would follow this link for this user: not when it sits
// in a sticky world-writable folder and belongs to neither the user nor the
// folder's owner (fs.protected_symlinks).
bool MayFollowLink(const struct stat& link, const struct stat& folder) {
  const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
  return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

std::string FolderReason(int err) {
  return err == ENOENT ? "the folder does not exist" : ReasonForError(err);
}

bool FindTarget(const fs::path& path, Target& target, WriteFailure& failure) {
  fs::path at = path;
  for (int hops = 0;; ++hops) {
    if (hops > 40) return Fail(failure, "write", path, ReasonForError(ELOOP));
    target.folder_path = FolderOf(at);
    target.name = at.filename().string();
    if (target.name.empty() || target.name == "." || target.name == "..")
      return Fail(failure, "write", path, "it is a folder");
    target.folder = Fd(::open(target.folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (target.folder.fd < 0) return Fail(failure, "write", path, FolderReason(errno));
    if (::fstatat(target.folder.fd, target.name.c_str(), &target.st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return Fail(failure, "write", path, ReasonForError(errno));
      target.exists = false;
      return true;
    }
    if (!S_ISLNK(target.st.st_mode)) {
      target.exists = true;
      return true;
    }
    struct stat folder_st {};
    if (::fstat(target.folder.fd, &folder_st) != 0 || !MayFollowLink(target.st, folder_st))
      return Fail(failure, "write", path,
                  "it is a symbolic link of another user in a shared folder");
    std::vector<char> buf(
        static_cast<std::size_t>(target.st.st_size > 0 ? target.st.st_size : 255) + 2);
    const ssize_t n = ::readlinkat(target.folder.fd, target.name.c_str(), buf.data(), buf.size());
    if (n < 0) return Fail(failure, "write", path, ReasonForError(errno));
    const fs::path next(std::string(buf.data(), static_cast<std::size_t>(n)));
    at = next.is_absolute() ? next : target.folder_path / next;
  }
}

// Whether an existing target may be replaced: someone must have a write bit
// (root passes every access test, so the bits are checked as well) and the
// user must be allowed to write it.
bool CheckExisting(const fs::path& path, const Target& target, WriteFailure& failure) {
  if (S_ISDIR(target.st.st_mode)) return Fail(failure, "write", path, "it is a folder");
  // Renaming over the target would replace a device or pipe with a plain
  // file, and would defeat a file the user made read-only.
  if (!S_ISREG(target.st.st_mode)) return Fail(failure, "write", path, "not a regular file");
  if ((target.st.st_mode & 0222) == 0) return Fail(failure, "write", path, "the file is read-only");
  if (::faccessat(target.folder.fd, target.name.c_str(), W_OK, AT_EACCESS) != 0) {
    const int err = errno;
    if (err == EPERM)
      return Fail(failure, "write", path, "the file is marked immutable or append-only");
    if (err == EACCES) return Fail(failure, "write", path, "the file is not writable by this user");
    return Fail(failure, "write", path, ReasonForError(err));
  }
  return true;
}

// The temporary file: unnamed until its bytes are on disk where the file
// system allows (a killed save leaves nothing), else named with the
// process id. Removed unless it was renamed.
struct Temporary {
  int folder = -1;
  Fd file;
  std::string name;  // empty while unnamed
  bool keep = false;
  ~Temporary() {
    if (!name.empty() && !keep) ::unlinkat(folder, name.c_str(), 0);
  }
};

std::size_t NameLimit(int folder) {
  const long limit = ::fpathconf(folder, _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

std::string NewTemporaryName(const Target& target) {
  return safe_write::TemporaryName(target.name, NameLimit(target.folder.fd),
                                   static_cast<unsigned long>(::getpid()),
                                   safe_write::RandomTail());
}

// Creates a named temporary; false with errno set.
bool CreateNamed(const Target& target, Temporary& temp) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string name = NewTemporaryName(target);
    const int fd = ::openat(target.folder.fd, name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temp.file = Fd(fd);
      temp.name = std::move(name);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool CreateTemporary(const fs::path& path, const Target& target, Temporary& temp,
                     WriteFailure& failure) {
  temp.folder = target.folder.fd;
  bool made = false;
#ifdef O_TMPFILE
  // Mode 0666 less the umask, as for any new file. The file is named later
  // through /proc, so only where /proc is there.
  const int fd = ::access("/proc/self/fd", X_OK) != 0
                     ? -1
                     : ::openat(target.folder.fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd >= 0) {
    temp.file = Fd(fd);
    made = true;
  }
#endif
  if (!made && !CreateNamed(target, temp)) {
    const int err = errno;
    // A folder that exists but takes no new files, such as /proc.
    const std::string reason = err == ENOENT   ? "this folder does not take new files"
                               : err == EACCES ? "the folder is not writable by this user"
                                               : ReasonForError(err);
    return Fail(failure, "create a temporary file beside", path, reason);
  }
  if (target.exists) {
    // Keep the file's owner and group where this user may (chown clears
    // the set-id bits, so the mode comes after). Where it may not, the file
    // becomes this user's, as any new file would: no failure.
    if (target.st.st_uid != ::geteuid() || target.st.st_gid != ::getegid()) {
      if (::fchown(temp.file.fd, target.st.st_uid, target.st.st_gid) != 0) {
      }
    }
    if (::fchmod(temp.file.fd, target.st.st_mode & 07777) != 0)
      return Fail(failure, "write", path, ReasonForError(errno));
  }
  return true;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Gives an unnamed temporary a name, so that it can be renamed over the
// target.
bool NameTemporary(const Target& target, Temporary& temp) {
  if (!temp.name.empty()) return true;
  const std::string proc = "/proc/self/fd/" + std::to_string(temp.file.fd);
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string name = NewTemporaryName(target);
    if (::linkat(AT_FDCWD, proc.c_str(), target.folder.fd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temp.name = std::move(name);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace

bool SafeWriteFile(const fs::path& path, std::span<const std::uint8_t> bytes, WriteFailure& failure,
                   const WriteFaultHook& fault_hook) {
  const auto allowed = [&](WriteStep step) { return !fault_hook || fault_hook(step); };
  Target target;
  if (!FindTarget(path, target, failure)) return false;
  if (target.exists && !CheckExisting(path, target, failure)) return false;

  Temporary temp;
  if (!allowed(WriteStep::Create))
    return Fail(failure, "create a temporary file beside", path, "injected failure");
  if (!CreateTemporary(path, target, temp, failure)) return false;

  if (!allowed(WriteStep::Write)) {
    // A write that stops part way: half the bytes reach the temporary file.
    (void)WriteAll(temp.file.fd, bytes.first(bytes.size() / 2));
    return Fail(failure, "write", path, "injected failure");
  }
  if (!WriteAll(temp.file.fd, bytes)) return Fail(failure, "write", path, ReasonForError(errno));
  if (!allowed(WriteStep::SyncFile)) return Fail(failure, "flush", path, "injected failure");
  if (::fsync(temp.file.fd) != 0) return Fail(failure, "flush", path, ReasonForError(errno));

  if (!allowed(WriteStep::Rename)) return Fail(failure, "replace", path, "injected failure");
  if (!NameTemporary(target, temp))
    return Fail(failure, "create a temporary file beside", path, ReasonForError(errno));
  // A close reports late write errors of some file systems (NFS).
  const int fd = temp.file.fd;
  temp.file.fd = -1;
  if (::close(fd) != 0 && errno != EINTR)
    return Fail(failure, "write", path, ReasonForError(errno));
  if (::renameat(target.folder.fd, temp.name.c_str(), target.folder.fd, target.name.c_str()) != 0) {
    const int err = errno;
    // In a sticky folder only a file's owner may replace it.
    return Fail(
        failure, "replace", path,
        err == EPERM ? "the file belongs to another user in a shared folder" : ReasonForError(err));
  }
  temp.keep = true;

  // Make the rename itself durable. Some file systems cannot sync a folder;
  // the file is in place either way.
  if (allowed(WriteStep::SyncFolder)) (void)::fsync(target.folder.fd);
  return true;
}

void RemoveStaleTemporaries(const fs::path& folder) {
  std::error_code ec;
  const auto now = std::chrono::system_clock::now();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsSafeWriteTemporaryName(name)) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
      continue;
    const unsigned long pid = safe_write::TemporaryPid(name);
    const bool process_gone =
        pid != 0 && pid <= 0x7FFFFFFF && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    const bool old = now - std::chrono::system_clock::from_time_t(st.st_mtime) >=
                     std::chrono::hours(kStaleTemporaryHours);
    if (!process_gone && !old) continue;
    std::error_code ignored;
    fs::remove(it->path(), ignored);
  }
}

}  // namespace wellory

#endif
