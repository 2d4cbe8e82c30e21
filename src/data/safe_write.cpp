#include "data/safe_write.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "data/file_names.h"

namespace wellory {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int err) {
  return std::generic_category().message(err);
}

fs::path FolderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// Temporary names: "." + the target's name (cut short when the whole would
// pass the folder's name limit) + kTempMark + a unique tail.
constexpr const char* kTempMark = ".wellory-";
constexpr std::size_t kTailLength = 6;  // letters and digits, as mkstemp's XXXXXX

bool IsTailChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The longest file name the folder takes, in bytes.
std::size_t NameLimit(const fs::path& dir) {
#ifdef _WIN32
  (void)dir;
  return 255;
#else
  const long limit = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : 255;
#endif
}

std::string TempPrefix(const fs::path& target, std::size_t name_limit) {
  const std::string mark = kTempMark;
  std::string name = Utf8FromPath(target.filename());
  const std::size_t fixed = 1 + mark.size() + kTailLength;
  const std::size_t room = name_limit > fixed ? name_limit - fixed : 0;
  if (name.size() > room) {
    std::size_t cut = room;
    // Never split a UTF-8 sequence: back up over its continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return "." + name + mark;
}

// Follows a chain of symbolic links to the file it names, which need not
// exist yet (a save creates it, as opening the link for writing would).
bool ResolveLinks(const fs::path& path, fs::path& target, std::string& error_text) {
  target = path;
  for (int hops = 0;; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(target, ec))) return true;
    if (hops == 40) {
      error_text = "cannot write " + Utf8FromPath(path) + ": too many levels of symbolic links";
      return false;
    }
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) {
      error_text = "cannot write " + Utf8FromPath(path) + ": " + ec.message();
      return false;
    }
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
}

// Whether an existing target may be replaced: someone must have a write bit
// (root passes every access() test, so the bits are checked as well) and the
// user must be allowed to write it.
bool TargetWritable(const fs::path& target, const fs::file_status& status) {
  const fs::perms write_bits =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  if ((status.permissions() & write_bits) == fs::perms::none) return false;
#ifdef _WIN32
  (void)target;
  return true;
#else
  return ::access(target.c_str(), W_OK) == 0;
#endif
}

#ifndef _WIN32
// Removes temporaries of earlier saves into dir that never finished: our
// name pattern exactly, a plain file of this user, older than a day. Errors
// are ignored; the save does not depend on this.
void RemoveStaleTemporaries(const fs::path& dir) {
  std::error_code ec;
  const auto now = std::chrono::system_clock::now();
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = Utf8FromPath(it->path().filename());
    if (!IsSafeWriteTemporaryName(name)) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
      continue;
    const auto modified = std::chrono::system_clock::from_time_t(st.st_mtime);
    if (now - modified < std::chrono::hours(kStaleTemporaryHours)) continue;
    std::error_code ignored;
    fs::remove(it->path(), ignored);
  }
}
#endif

// The temporary file of a safe write, removed unless it was renamed.
struct TempFile {
  fs::path path;
  std::FILE* file = nullptr;
  bool keep = false;
  ~TempFile() {
    if (file) std::fclose(file);
    if (!path.empty() && !keep) {
      std::error_code ec;
      fs::remove(path, ec);
    }
  }
};

bool CreateTemp(const fs::path& target, TempFile& temp, std::string& error_text) {
  const fs::path dir = FolderOf(target);
  const std::string prefix = TempPrefix(target, NameLimit(dir));
#ifdef _WIN32
  static const char kTailChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device rd;
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string tail;
    for (std::size_t i = 0; i < kTailLength; ++i) tail += kTailChars[rd() % 62];
    const fs::path name = dir / PathFromUtf8(prefix + tail);
    std::error_code ec;
    if (fs::exists(name, ec)) continue;
    temp.file = _wfopen(name.c_str(), L"wb");
    if (temp.file) {
      temp.path = name;
      return true;
    }
  }
  error_text = "cannot create a temporary file in " + Utf8FromPath(dir) + ": " + ErrnoText(errno);
  return false;
#else
  const std::string templ = (dir / (prefix + "XXXXXX")).string();
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  const int fd = ::mkstemp(buf.data());
  if (fd < 0) {
    error_text = "cannot create a temporary file in " + Utf8FromPath(dir) + ": " + ErrnoText(errno);
    return false;
  }
  temp.path = buf.data();
  // Keep the permissions of the file being replaced; a new file gets the
  // usual rw-r--r-- instead of mkstemp's owner-only mode.
  std::error_code ec;
  const auto old = fs::status(target, ec);
  const mode_t mode = (!ec && fs::exists(old))
                          ? static_cast<mode_t>(old.permissions() & fs::perms::mask)
                          : static_cast<mode_t>(0644);
  (void)::fchmod(fd, mode);
  temp.file = ::fdopen(fd, "wb");
  if (!temp.file) {
    const int err = errno;
    ::close(fd);
    error_text =
        "cannot open the temporary file " + Utf8FromPath(temp.path) + ": " + ErrnoText(err);
    return false;
  }
  return true;
#endif
}

bool SyncToDisk(std::FILE* file) {
#ifdef _WIN32
  return _commit(_fileno(file)) == 0;
#else
  return ::fsync(::fileno(file)) == 0;
#endif
}

}  // namespace

bool IsSafeWriteTemporaryName(const std::string& name) {
  const std::string mark = kTempMark;
  if (name.size() < 1 + mark.size() + kTailLength || name[0] != '.') return false;
  const std::size_t tail = name.size() - kTailLength;
  if (name.compare(tail - mark.size(), mark.size(), mark) != 0) return false;
  for (std::size_t i = tail; i < name.size(); ++i)
    if (!IsTailChar(name[i])) return false;
  return true;
}

bool SafeWriteFile(const fs::path& path, std::span<const std::uint8_t> bytes,
                   std::string& error_text, const WriteFaultHook& fault_hook) {
  const auto allowed = [&](WriteStep step) { return !fault_hook || fault_hook(step); };
  // Replace what a symbolic link names, not the link itself.
  fs::path target;
  if (!ResolveLinks(path, target, error_text)) return false;
  std::error_code ec;
  const auto status = fs::status(target, ec);
  if (fs::is_directory(status)) {
    error_text = "cannot write " + Utf8FromPath(path) + ": it is a directory";
    return false;
  }
  if (fs::exists(status)) {
    // Renaming over the target would replace a device or pipe with a plain
    // file, and would defeat a file the user made read-only.
    if (!fs::is_regular_file(status)) {
      error_text = "cannot write " + Utf8FromPath(path) + ": not a regular file";
      return false;
    }
    if (!TargetWritable(target, status)) {
      error_text = "cannot write " + Utf8FromPath(path) + ": the file is read-only";
      return false;
    }
  }
#ifndef _WIN32
  RemoveStaleTemporaries(FolderOf(target));
#endif

  TempFile temp;
  if (!allowed(WriteStep::Create)) {
    error_text =
        "cannot create a temporary file beside " + Utf8FromPath(path) + ": injected failure";
    return false;
  }
  if (!CreateTemp(target, temp, error_text)) return false;

  if (!allowed(WriteStep::Write)) {
    // A write that stops part way: half the bytes reach the temporary file.
    std::fwrite(bytes.data(), 1, bytes.size() / 2, temp.file);
    error_text = "cannot write " + Utf8FromPath(path) + ": injected failure";
    return false;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), temp.file) != bytes.size()) {
    error_text = "cannot write " + Utf8FromPath(path) + ": " + ErrnoText(errno);
    return false;
  }
  if (!allowed(WriteStep::Flush)) {
    error_text = "cannot flush " + Utf8FromPath(path) + ": injected failure";
    return false;
  }
  if (std::fflush(temp.file) != 0 || !SyncToDisk(temp.file)) {
    error_text = "cannot flush " + Utf8FromPath(path) + ": " + ErrnoText(errno);
    return false;
  }
  const int close_result = std::fclose(temp.file);
  temp.file = nullptr;
  if (close_result != 0) {
    error_text = "cannot close " + Utf8FromPath(path) + ": " + ErrnoText(errno);
    return false;
  }
  if (!allowed(WriteStep::Rename)) {
    error_text = "cannot replace " + Utf8FromPath(path) + ": injected failure";
    return false;
  }
  fs::rename(temp.path, target, ec);
  if (ec) {
    error_text = "cannot replace " + Utf8FromPath(path) + ": " + ec.message();
    return false;
  }
  temp.keep = true;
#ifndef _WIN32
  // Make the rename itself durable.
  const int dfd = ::open(FolderOf(target).c_str(), O_RDONLY);
  if (dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
#endif
  return true;
}

}  // namespace wellory
