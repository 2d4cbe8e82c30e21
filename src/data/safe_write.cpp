/*
 * Holds the platform-independent half of a safe write: building and recognising the names of
 * temporary files, and wording failures. A name is made from the target's name, a process id and a
 * random tail; the two readers take it apart again from the right, since the target's name may
 * itself contain dots, dashes or digits. Makers and readers share the same mark and tail length,
 * so the layout has to change in all of them together.
 */
#include "data/safe_write.h"

#include <cerrno>
#include <random>
#include <system_error>

#include "data/display_text.h"
#include "data/file_names.h"
#include "data/safe_write_parts.h"

namespace wellory {
namespace safe_write {
namespace {

constexpr const char* kTempMark = ".wellory-";
// The readers count back this many characters from the end of a name, so the tail must have a
// fixed length.
constexpr std::size_t kTailLength = 6;  // letters and digits, as mkstemp's XXXXXX

bool IsTailChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string TemporaryName(const std::string& target_name, std::size_t name_limit, unsigned long pid,
                          const std::string& tail) {
  const std::string mark = kTempMark + std::to_string(pid) + "-";
  std::string name = target_name;
  // The leading dot, mark and tail are never shortened; only the target's name gives way. With pid
  // 1234 they take 1 + 14 + 6 = 21 bytes, so a limit of 255 leaves 234 for the name.
  const std::size_t fixed = 1 + mark.size() + tail.size();
  const std::size_t room = name_limit > fixed ? name_limit - fixed : 0;
  if (name.size() > room) {
    // name[cut] is the first byte dropped. If a two-byte character sits at 4 and 5 and room is 5,
    // name[5] is a continuation byte, so cut moves to 4 and the whole character goes.
    std::size_t cut = room;
    // Never split a UTF-8 sequence: back up over its continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return "." + name + mark + tail;
}

std::string RandomTail() {
  static constexpr char kTailChars[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device rd;
  std::string tail;
  // 62 leaves out the array's closing NUL.
  for (std::size_t i = 0; i < kTailLength; ++i) tail += kTailChars[rd() % 62];
  return tail;
}

unsigned long TemporaryPid(const std::string& name) {
  // ".NAME.wellory-PID-TAIL": the digits between the last mark and the tail.
  if (!IsSafeWriteTemporaryName(name)) return 0;
  const std::size_t tail = name.size() - kTailLength;
  if (tail < 2 || name[tail - 1] != '-') return 0;
  // In ".a.wellory-1234-Ab3xYz" tail is 16 and the dash is at 15; start walks back to 11, the mark
  // fills 2 to 10, and the digits give 1234.
  std::size_t start = tail - 1;
  while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
  const std::string mark = kTempMark;
  // No digits at all means the older form without an id. RemoveStaleTemporaries takes 0 as unknown
  // and goes by the file's age alone.
  if (start == tail - 1 || start < mark.size() ||
      name.compare(start - mark.size(), mark.size(), mark) != 0 || tail - 1 - start > 10)
    return 0;
  return std::stoul(name.substr(start, tail - 1 - start));
}

std::string ReasonForError(int err) {
  switch (err) {
    case EROFS:
      return "the file system is read-only";
    case EACCES:
      return "permission denied";
    case EPERM:
      return "the operation is not permitted";
    case ENOSPC:
      return "the disk is full";
#ifdef EDQUOT
    case EDQUOT:
      return "the disk quota is used up";
#endif
    case EFBIG:
      return "the file would be larger than this system allows";
    case ENOENT:
      return "the folder does not exist";
    case ENOTDIR:
      return "a part of the path is not a folder";
    case EISDIR:
      return "it is a folder";
    case ENAMETOOLONG:
      return "the name is too long";
    case ELOOP:
      return "too many levels of symbolic links";
    case EIO:
      return "input/output error (the disk may be failing or gone)";
    default:
      return std::generic_category().message(err);
  }
}

// Returns false every time, so that a caller can report and leave in one statement.
bool Fail(WriteFailure& failure, const std::string& action, const std::filesystem::path& path,
          const std::string& reason) {
  failure.reason = reason;
  failure.text = CannotText(action, path, reason);
  return false;
}

}  // namespace safe_write

std::string CannotText(const std::string& action, const std::filesystem::path& path,
                       const std::string& reason) {
  return "cannot " + action + " " + DisplayText(Utf8FromPath(path)) + ": " + reason;
}

// RemoveStaleTemporaries deletes files on the strength of this answer, so a looser test would put
// a user's own files at risk.
bool IsSafeWriteTemporaryName(const std::string& name) {
  const std::string mark = safe_write::kTempMark;
  const std::size_t tail_length = safe_write::kTailLength;
  // This minimum also keeps tail - mark.size() at 1 or more, so the unsigned subtraction below
  // cannot wrap.
  if (name.size() < 1 + mark.size() + tail_length || name[0] != '.') return false;
  const std::size_t tail = name.size() - tail_length;
  for (std::size_t i = tail; i < name.size(); ++i)
    if (!safe_write::IsTailChar(name[i])) return false;
  // Older versions wrote no process id: ".NAME.wellory-TAIL".
  if (name.compare(tail - mark.size(), mark.size(), mark) == 0) return true;
  if (name[tail - 1] != '-') return false;
  std::size_t start = tail - 1;
  while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
  // Needs at least one digit, and room before them for the mark and the leading dot.
  return start < tail - 1 && start >= mark.size() + 1 &&
         name.compare(start - mark.size(), mark.size(), mark) == 0;
}

bool SafeWriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                   std::string& error_text, const WriteFaultHook& fault_hook) {
  WriteFailure failure;
  if (SafeWriteFile(path, bytes, failure, fault_hook)) return true;
  error_text = failure.text;
  return false;
}

}  // namespace wellory
