// Deflate for the page's module, which has no zlib: the browser's own
// DecompressionStream and CompressionStream ("deflate-raw"), waited for
// through Asyncify as the page's dialogs are.
#pragma once

#include "data/zip_codec.h"

namespace wellory::web {

const ZipCodec& BrowserZipCodec();

}  // namespace wellory::web
