// IPS patches on any bytes: a refused patch leaves the image untouched and
// says why; a taken one keeps the image's length. A patch made from two
// images turns the first into the second.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_files.h"
#include "ips.h"

using namespace wellory;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::uint8_t> original = fuzz::DemoRomBytes();
  std::vector<std::uint8_t> image = original;
  std::string error;
  if (!tool::ApplyIps(std::span<const std::uint8_t>(data, size), image, error)) {
    FUZZ_CHECK(!error.empty(), "a refusal without words");
    FUZZ_CHECK(image == original, "a refused patch changed the image");
    return 0;
  }
  FUZZ_CHECK(image.size() == original.size(), "a patch changed the image's length");
  // The patch between the two images does the same.
  const std::vector<std::uint8_t> patch = tool::MakeIps(original, image);
  std::vector<std::uint8_t> again = original;
  FUZZ_CHECK(tool::ApplyIps(patch, again, error), "a patch made by MakeIps is refused");
  FUZZ_CHECK(again == image, "a patch made by MakeIps does not give the modified image");
  return 0;
}
