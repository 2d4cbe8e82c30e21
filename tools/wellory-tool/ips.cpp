/*
 * Makes and applies IPS patches, which hold "PATCH", a row of records and "EOF". MakeIps compares
 * two images and writes a plain data record for each run of changes; ApplyIps also reads
 * run-length records. ApplyIps works on a copy and replaces the caller's image only after the
 * whole patch has been checked.
 */
#include "ips.h"

#include <algorithm>
#include <cstdio>

namespace wellory::tool {
namespace {

// The size field of a record has two bytes, so a longer run of changes must be split.
constexpr std::size_t kMaxRecord = 0xFFFF;
// A record costs 5 bytes of header, so equal gaps shorter than that are
// cheaper carried inside one record.
constexpr std::size_t kMergeGap = 5;

// Writes the lowest bytes of value, highest first: 0x1234 in 3 bytes becomes 00 12 34.
void Put(std::vector<std::uint8_t>& out, std::size_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::string Hex(std::size_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%zX", v);
  return buf;
}

}  // namespace

std::vector<std::uint8_t> MakeIps(std::span<const std::uint8_t> original,
                                  std::span<const std::uint8_t> modified) {
  std::vector<std::uint8_t> out = {'P', 'A', 'T', 'C', 'H'};
  const std::size_t n = std::min(original.size(), modified.size());
  std::size_t i = 0;
  while (i < n) {
    if (original[i] == modified[i]) {
      ++i;
      continue;
    }
    // A run of changes, taking in short equal gaps, at most kMaxRecord long.
    const std::size_t start = i;
    std::size_t end = i + 1;  // one past the last changed byte taken
    std::size_t j = end;
    // With changes at 10 and 13 only, the equal bytes 11 and 12 are passed over, end becomes 14
    // and one record carries bytes 10 to 13.
    while (j < n && j - start < kMaxRecord) {
      if (original[j] != modified[j]) {
        end = j + 1;
        ++j;
      } else if (j - end < kMergeGap) {
        ++j;
      } else {
        break;
      }
    }
    // The offset 0x454F46 reads as "EOF"; images here are far smaller.
    Put(out, start, 3);
    Put(out, end - start, 2);
    out.insert(out.end(), modified.begin() + static_cast<std::ptrdiff_t>(start),
               modified.begin() + static_cast<std::ptrdiff_t>(end));
    // Resumes after the last byte taken, not at j, so equal bytes scanned past the run are simply
    // looked at again.
    i = end;
  }
  out.insert(out.end(), {'E', 'O', 'F'});
  return out;
}

bool ApplyIps(std::span<const std::uint8_t> patch, std::vector<std::uint8_t>& image,
              std::string& error) {
  static const std::uint8_t kHeader[5] = {'P', 'A', 'T', 'C', 'H'};
  if (patch.size() < 5 || !std::equal(kHeader, kHeader + 5, patch.begin())) {
    error = "not an IPS patch: it does not start with \"PATCH\"";
    return false;
  }
  std::vector<std::uint8_t> result = image;
  std::size_t at = 5;
  int record = 0;
  for (;;) {
    // at never exceeds patch.size(), since each advance follows a length check; the unsigned
    // subtraction therefore cannot wrap.
    if (patch.size() - at < 3) {
      error = "the patch ends without its \"EOF\" marker";
      return false;
    }
    if (patch[at] == 'E' && patch[at + 1] == 'O' && patch[at + 2] == 'F') {
      at += 3;
      break;
    }
    ++record;
    const std::string name = "record " + std::to_string(record) + " (at byte " + Hex(at) + ")";
    if (patch.size() - at < 5) {
      error = name + " is cut off";
      return false;
    }
    // Offset and size are stored high byte first: 00 01 2C is offset 300.
    const std::size_t offset =
        (std::size_t{patch[at]} << 16) | (std::size_t{patch[at + 1]} << 8) | patch[at + 2];
    std::size_t size = (std::size_t{patch[at + 3]} << 8) | patch[at + 4];
    at += 5;
    bool run = false;
    std::uint8_t value = 0;
    // Size 0 marks a run: a two-byte count and one value follow, so 00 08 FF writes eight bytes of
    // FF.
    if (size == 0) {
      if (patch.size() - at < 3) {
        error = name + " is cut off";
        return false;
      }
      size = (std::size_t{patch[at]} << 8) | patch[at + 1];
      value = patch[at + 2];
      at += 3;
      run = true;
      if (size == 0) {
        error = name + " is a run of length 0";
        return false;
      }
    } else if (patch.size() - at < size) {
      error = name + " is cut off: it holds " + std::to_string(size) + " bytes, the patch only " +
              std::to_string(patch.size() - at) + " more";
      return false;
    }
    // A patch may not enlarge the image. Size is at least 1 here, so the last offset in the
    // message is valid.
    if (offset + size > result.size()) {
      error = name + " writes bytes " + Hex(offset) + ".." + Hex(offset + size - 1) +
              ", outside the " + std::to_string(result.size()) + "-byte image";
      return false;
    }
    if (run) {
      std::fill_n(result.begin() + static_cast<std::ptrdiff_t>(offset), size, value);
    } else {
      std::copy_n(patch.begin() + static_cast<std::ptrdiff_t>(at), size,
                  result.begin() + static_cast<std::ptrdiff_t>(offset));
      at += size;
    }
  }
  if (at != patch.size()) {
    error = std::to_string(patch.size() - at) + " bytes follow the \"EOF\" marker";
    return false;
  }
  image = std::move(result);
  return true;
}

}  // namespace wellory::tool
