#include "data/zip_codec.h"

namespace wellory {

// This build has no compression library of its own; its front end gives one.
const ZipCodec* BuiltInZipCodec() {
  return nullptr;
}

}  // namespace wellory
