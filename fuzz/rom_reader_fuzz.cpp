// The ROM 118 reader on any bytes: a refused file leaves the image as it
// was; a taken one is its first 2048 bytes, and the editor's load steps
// after it (working coordinates, derived tables, the view) stay defined.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "data/derived_tables.h"
#include "data/level_files.h"
#include "fuzz_check.h"

using namespace wellory;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  LevelData level{};
  auto image_bytes = ImageBytes(level.image);
  for (std::size_t i = 0; i < image_bytes.size(); ++i)
    image_bytes[i] = static_cast<std::uint8_t>(i * 13 + 1);
  const LevelImage before = level.image;

  const ReadResult result = ParseRomImage(bytes, level.image);
  if (!result.ok()) {
    FUZZ_CHECK(std::memcmp(&before, &level.image, sizeof before) == 0,
               "a refused ROM changed the image");
    FUZZ_CHECK(!DescribeReadError(result).empty(), "a refusal without words");
    return 0;
  }
  FUZZ_CHECK(size >= kImageSize, "a ROM shorter than 2048 bytes was taken");
  FUZZ_CHECK(std::memcmp(ImageBytes(level.image).data(), data, kImageSize) == 0,
             "the image is not the file's first 2048 bytes");
  for (int l = 0; l < kLevelCount; ++l)
    FUZZ_CHECK(level.image.tables.level_shape[l] < kShapeCount, "level_shape above 15 taken");
  FUZZ_CHECK(SerializeRomImage(level.image) == std::vector<std::uint8_t>(data, data + kImageSize),
             "a taken ROM does not write back the same bytes");

  LoadShapeCoords(level);
  UpdateDerivedTables(level.image.tables);
  // The same through the reader of either kind.
  LevelData again{};
  FileKind kind = FileKind::Tld;
  FUZZ_CHECK(ParseLevelFile(bytes, again, kind).ok() && kind == FileKind::Rom,
             "the reader of either kind refuses a ROM the ROM reader took");
  return 0;
}
