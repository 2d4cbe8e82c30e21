/*
 * Finds ROM 118 in a plain image, in the second half of a 4 KB chip or in a zip archive, and wraps
 * an edited image the same way again for saving. Reading extracts the candidate bytes first and
 * then hands them to ParseRomImage, which makes the final check. A successful ROM load also leaves
 * a RomSource, which for a chip or an archive keeps the original bytes around the image. Saving
 * starts from that source: the output name's extension may change the wrapping, then the new image
 * replaces the old one inside the kept bytes. An archive is read back before it is accepted.
 */
#include "data/rom_container.h"

#include <algorithm>

#include "data/zip_archive.h"

namespace wellory {
namespace {

// The size test comes first, so input too short for four bytes at this place gives false and is
// not read.
bool HasSignatureAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  return bytes.size() >= at + 4 && std::equal(std::begin(kRomSignature), std::end(kRomSignature),
                                              bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// A 4 KB chip holding ROM 118: the signature at 0x800 (and not at 0, where a
// longer plain image would have it).
bool IsChip118(std::span<const std::uint8_t> bytes) {
  return bytes.size() == kChipSize && !HasSignatureAt(bytes, 0) &&
         HasSignatureAt(bytes, kChipRomOffset);
}

// The size must match exactly here, while ParseRomImage also takes longer input and ignores the
// rest.
bool IsMemberImage(std::span<const std::uint8_t> bytes) {
  return bytes.size() == kImageSize && HasSignatureAt(bytes, 0);
}

// Goes by size alone, so content must already have passed IsMemberImage or IsChip118. A 4 KB chip
// gives its bytes from kChipRomOffset to the end; other content is copied whole.
std::vector<std::uint8_t> RomOf(std::span<const std::uint8_t> content) {
  const auto rom = content.size() == kChipSize ? content.subspan(kChipRomOffset) : content;
  return {rom.begin(), rom.end()};
}

ReadResult Refuse(ReadError error, std::string detail) {
  return {error, std::move(detail)};
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

bool EndsWithZip(std::string_view name) {
  return LowerExtension(name) == ".zip";
}

// Walks all members even after one is chosen, because the list of candidates must be complete to
// tell one ROM 118 from several. An unreadable member that has to be examined refuses the whole
// archive.
ReadResult FindInArchive(std::span<const std::uint8_t> bytes, const RomLookup& lookup,
                         FoundRom& found) {
  if (!lookup.codec)
    return Refuse(ReadError::BadArchive, "this build of Wellory cannot read zip archives");
  ZipArchive archive;
  std::string error;
  if (!ReadZipArchive(bytes, archive, error)) return Refuse(ReadError::BadArchive, error);

  std::vector<std::string> candidates;
  std::string nested_zip;
  const ZipMember* chosen = nullptr;
  std::vector<std::uint8_t> chosen_content;
  for (const ZipMember& m : archive.members) {
    std::vector<std::uint8_t> content;
    // Only the two sizes that ROM 118 can have here are examined as candidates. Members of other
    // sizes are opened just to notice a nested archive, and no longer once one has been found.
    if (m.size == kImageSize || m.size == kChipSize) {
      if (!ReadZipMember(bytes, m, *lookup.codec, content, error))
        return Refuse(ReadError::BadArchive, error);
      if (IsMemberImage(content) || IsChip118(content)) {
        candidates.push_back(m.name);
        // With no member named, the first candidate is taken provisionally; the count after the
        // loop refuses it if there are more. chosen points into archive.members, which must
        // therefore not change from here on.
        if (m.name == lookup.member || (lookup.member.empty() && !chosen)) {
          chosen = &m;
          chosen_content = std::move(content);
        }
        continue;
      }
    } else if (nested_zip.empty() && m.size >= 4) {
      if (!ReadZipMember(bytes, m, *lookup.codec, content, error, 4))
        return Refuse(ReadError::BadArchive, error);
      if (EndsWithZip(m.name) || LooksLikeZip(content)) nested_zip = m.name;
    }
    // Candidates have left by the continue above, so a name that matches here belongs to a member
    // that is not ROM 118. This returns before found.candidates is set.
    if (m.name == lookup.member) {
      const KnownRom* known = FindKnownRom(content, lookup.known);
      return Refuse(ReadError::NoSuchMember,
                    "member " + m.name + " is not ROM 118" +
                        (known ? ": " + NotRom118Text(*known) : std::string()));
    }
  }
  // Set before the refusals below, so that a caller told NeedMember or NoSuchMember can offer the
  // names to choose from.
  found.candidates = candidates;
  if (candidates.empty()) {
    if (!nested_zip.empty()) {
      return Refuse(ReadError::NoRomInArchive, "the archive holds another zip archive (" +
                                                   nested_zip +
                                                   ") and no ROM 118; unzip it and open that one");
    }
    return Refuse(ReadError::NoRomInArchive, "no ROM 118 in this zip archive: none of its " +
                                                 std::to_string(archive.members.size()) +
                                                 " members is ROM 118 or a 4 KB chip holding it");
  }
  if (!lookup.member.empty() && !chosen) {
    return Refuse(ReadError::NoSuchMember, "the archive has no member " + lookup.member +
                                               " (ROM 118 is in: " + JoinNames(candidates) + ")");
  }
  if (lookup.member.empty() && candidates.size() > 1) {
    return Refuse(ReadError::NeedMember,
                  "the archive holds ROM 118 in several members: " + JoinNames(candidates));
  }
  // The image must be copied out before chosen_content is moved into the source below. chosen is
  // not null here: with no member named the first candidate set it, and a named member that was
  // not found has been refused.
  found.rom = RomOf(chosen_content);
  found.source.container = RomContainer::Zip;
  found.source.file.assign(bytes.begin(), bytes.end());
  found.source.member = chosen->name;
  found.source.member_content = std::move(chosen_content);
  return {};
}

}  // namespace

// Ok means only that there are bytes worth parsing, not that they are a valid image; ParseRomImage
// must follow. found is cleared first, so nothing of an earlier search remains in it.
ReadResult FindRom118(std::span<const std::uint8_t> bytes, const RomLookup& lookup,
                      FoundRom& found) {
  found = FoundRom{};
  const bool zip = LooksLikeZip(bytes);
  if (!lookup.member.empty() && !zip) {
    return Refuse(ReadError::NoSuchMember,
                  "not a zip archive, so it has no member " + lookup.member);
  }
  // Tested before the chip size, so a 4096-byte file with the signature at its start counts as a
  // plain image with extra bytes after it.
  if (HasSignatureAt(bytes, 0) || bytes.size() < 4) {
    // ParseRomImage checks the rest (length, level shapes) and says why.
    found.rom.assign(bytes.begin(), bytes.end());
    found.source.container = RomContainer::Image;
    return {};
  }
  if (IsChip118(bytes)) {
    found.rom = RomOf(bytes);
    found.source.container = RomContainer::Chip;
    found.source.file.assign(bytes.begin(), bytes.end());
    return {};
  }
  if (zip) return FindInArchive(bytes, lookup, found);
  // Comes before the general message for 4 KB files, so that a recognised ROM gets its own refusal
  // text.
  if (const KnownRom* known = FindKnownRom(bytes, lookup.known))
    return Refuse(ReadError::BadSignature, NotRom118Text(*known));
  if (bytes.size() == kChipSize) {
    return Refuse(ReadError::BadSignature,
                  "a 4 KB file, but neither half starts as ROM 118 does (3B 01 CE 3C)");
  }
  found.rom.assign(bytes.begin(), bytes.end());
  return {};  // ParseRomImage says what the first bytes are
}

ReadResult ParseRomContainer(std::span<const std::uint8_t> bytes, const RomLookup& lookup,
                             LevelImage& image, RomSource& source,
                             std::vector<std::string>* candidates) {
  FoundRom found;
  ReadResult r = FindRom118(bytes, lookup, found);
  // Copied before the error check, since the caller needs the names most when the result is
  // NeedMember.
  if (candidates) *candidates = found.candidates;
  if (!r.ok()) return r;
  r = ParseRomImage(found.rom, image);
  if (!r.ok()) {
    if (!found.source.member.empty()) r.detail = found.source.member + ": " + r.detail;
    return r;
  }
  // source is replaced only after the image has parsed, so a refusal leaves the old image and its
  // old source together.
  source = std::move(found.source);
  return {};
}

ReadResult ParseAnyLevelFile(std::span<const std::uint8_t> bytes, const RomLookup& lookup,
                             LevelData& data, FileKind& kind, RomSource& source,
                             std::vector<std::string>* candidates) {
  FileKind sniffed{};
  const bool rom_container = LooksLikeZip(bytes) || IsChip118(bytes) ||
                             FindKnownRom(bytes, lookup.known) || bytes.size() == kChipSize;
  // A file that starts with "TLD" goes to ParseLevelFile even at exactly 4 KB, where it is refused
  // as a TLD file that is too short and not as a bad chip. candidates is not written on this path.
  if (!rom_container || (SniffFileKind(bytes, sniffed) && sniffed == FileKind::Tld)) {
    if (!lookup.member.empty()) {
      return Refuse(ReadError::NoSuchMember,
                    "not a zip archive, so it has no member " + lookup.member);
    }
    const ReadResult r = ParseLevelFile(bytes, data, kind);
    // A TLD file replaces only coordinates and tables, so the rest of the image, and with it the
    // source, stays that of the ROM loaded before.
    if (r.ok() && kind == FileKind::Rom) source = RomSource{};
    return r;
  }
  ReadResult r = ParseRomContainer(bytes, lookup, data.image, source, candidates);
  if (!r.ok()) return r;
  // ParseRomContainer fills only the image; the doubles must follow from its bytes, as
  // ParseLevelFile does for plain images.
  LoadShapeCoords(data);
  kind = FileKind::Rom;
  return {};
}

// Gives hints and no errors: without a codec or a readable archive the list is empty, and a member
// that cannot be read is passed over.
std::vector<std::string> MisnamedMembers(std::span<const std::uint8_t> bytes,
                                         const RomLookup& lookup) {
  std::vector<std::string> out;
  ZipArchive archive;
  std::string error;
  if (!lookup.codec || !LooksLikeZip(bytes) || !ReadZipArchive(bytes, archive, error)) return out;
  for (const ZipMember& m : archive.members) {
    // Looks for the digits anywhere in the member's name, so "rom118.bin" and "x1180.bin" are both
    // checked.
    if (m.name.find("118") == std::string::npos) continue;
    std::vector<std::uint8_t> content;
    if (!ReadZipMember(bytes, m, *lookup.codec, content, error)) continue;
    if (IsMemberImage(content) || IsChip118(content)) continue;
    const KnownRom* known = FindKnownRom(content, lookup.known);
    out.push_back(m.name + " is named as ROM 118 but " +
                  (known ? "is " + std::string(known->name) + " (" + std::string(known->what) + ")"
                         : std::string("does not hold it")));
  }
  return out;
}

// extension must be in lower case with its dot, as LowerExtension gives it. An archive saved as
// ".bin" becomes a chip if its member was 4 KB, otherwise a plain image; a chip saved as ".bin"
// stays a chip. On failure out is not changed.
bool RomSourceForOutput(const RomSource& loaded, std::string_view extension, RomSource& out,
                        std::string& error) {
  if (extension == ".118") {
    out = RomSource{};
    return true;
  }
  if (loaded.container == RomContainer::Zip && extension != ".zip") {
    out = RomSource{};
    if (loaded.member_content.size() == kChipSize) {
      out.container = RomContainer::Chip;
      out.file = loaded.member_content;
    }
    return true;
  }
  if (loaded.container != RomContainer::Zip && extension == ".zip") {
    error = "a ROM 118 that came from no zip archive cannot be saved as one; name it .118";
    return false;
  }
  out = loaded;
  return true;
}

bool SerializeRomContainer(const RomSource& source, const LevelImage& image, const ZipCodec* codec,
                           std::vector<std::uint8_t>& out, std::string& error, RomSource* written) {
  const auto rom = ImageBytes(image);
  switch (source.container) {
    case RomContainer::Image:
      out.assign(rom.begin(), rom.end());
      if (written) *written = RomSource{};
      return true;
    case RomContainer::Chip:
      // The first half of the chip is kept as it was loaded and the image follows: 2048 + 2048 =
      // 4096 bytes. source.file must hold at least that first half.
      out.assign(source.file.begin(), source.file.begin() + kChipRomOffset);
      out.insert(out.end(), rom.begin(), rom.end());
      if (written) *written = {RomContainer::Chip, out, {}, {}};
      return true;
    case RomContainer::Zip:
      break;
  }
  if (!codec) {
    error = "this build of Wellory cannot write zip archives";
    return false;
  }
  ZipArchive archive;
  // The source keeps only the archive's bytes, so its members are listed anew for each save.
  if (!ReadZipArchive(source.file, archive, error)) return false;
  const auto it = std::find_if(archive.members.begin(), archive.members.end(),
                               [&](const ZipMember& m) { return m.name == source.member; });
  if (it == archive.members.end() || source.member_content.size() < kImageSize) {
    error = "the archive has no member " + source.member;
    return false;
  }
  std::vector<std::uint8_t> content = source.member_content;
  // Counting back from the end serves both sizes: a 2048-byte member is replaced whole, a
  // 4096-byte chip from byte 2048 on. The size test above keeps this inside the buffer.
  std::copy(rom.begin(), rom.end(), content.end() - static_cast<std::ptrdiff_t>(kImageSize));
  std::vector<std::uint8_t> made;
  if (!ReplaceZipMember(source.file, archive,
                        static_cast<std::size_t>(it - archive.members.begin()), content, *codec,
                        made, error))
    return false;
  // Runs the new archive through the same search as a load and compares the member byte for byte,
  // before out is touched. known stays empty because it only improves the text of refusals, which
  // is not used here.
  RomLookup check;
  check.member = source.member;
  check.codec = codec;
  check.known = {};
  FoundRom found;
  if (!FindRom118(made, check, found).ok() || found.source.member_content != content) {
    error = "the rewritten archive did not read back as written; nothing was saved";
    return false;
  }
  out = std::move(made);
  // The source read back holds the new archive, so the next save can build on what was just made.
  if (written) *written = std::move(found.source);
  return true;
}

bool SerializeLevelFileTo(std::string_view path, const LevelData& data, FileKind kind,
                          const RomSource& loaded, const ZipCodec* codec,
                          std::vector<std::uint8_t>& out, std::string& error, RomSource* written) {
  if (kind == FileKind::Tld) {
    out = SerializeLevelFile(data, kind);
    // A TLD file has no container, so the ROM's source passes on unchanged for a later ROM save.
    if (written) *written = loaded;
    return true;
  }
  RomSource target;
  // path gives only the extension; no file is written here. A refused extension stops before
  // anything is serialized, with its reason in error.
  return RomSourceForOutput(loaded, LowerExtension(path), target, error) &&
         SerializeRomContainer(target, data.image, codec, out, error, written);
}

std::string DescribeRomContainer(const RomSource& source) {
  constexpr const char* kChip = "4 KB chip (ROM 118 in its second half)";
  switch (source.container) {
    case RomContainer::Image:
      return "ROM 118 image";
    case RomContainer::Chip:
      return kChip;
    case RomContainer::Zip:
      break;
  }
  // The size of the kept content tells whether the member is a whole chip or a bare image.
  return "zip archive, member " + source.member + " (" +
         (source.member_content.size() == kChipSize ? kChip : "ROM 118 image") + ")";
}

}  // namespace wellory
