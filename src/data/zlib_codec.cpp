#include <zlib.h>

#include <climits>

#include "data/zip_codec.h"

namespace wellory {
namespace {

// zlib counts in uInt; the inputs here are far below 4 GiB, but each call
// is given at most UINT_MAX bytes so nothing is cut silently.
uInt ChunkOf(std::size_t n) {
  return static_cast<uInt>(n < UINT_MAX ? n : UINT_MAX);
}

InflateStatus InflateRaw(std::span<const std::uint8_t> in, std::size_t limit,
                         std::vector<std::uint8_t>& out) {
  out.assign(limit + 1, 0);
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return InflateStatus::Corrupt;
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = ChunkOf(in.size());
  z.next_out = out.data();
  z.avail_out = ChunkOf(out.size());
  int rc = Z_OK;
  while (rc == Z_OK && z.avail_out > 0) rc = inflate(&z, Z_NO_FLUSH);
  const std::size_t produced = out.size() - z.avail_out;
  inflateEnd(&z);
  out.resize(produced);
  if (produced > limit) return InflateStatus::TooLarge;
  return rc == Z_STREAM_END ? InflateStatus::Done : InflateStatus::Corrupt;
}

std::vector<std::uint8_t> DeflateRaw(std::span<const std::uint8_t> in) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(in.size())));
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = ChunkOf(in.size());
  z.next_out = out.data();
  z.avail_out = ChunkOf(out.size());
  deflate(&z, Z_FINISH);  // the buffer holds deflateBound bytes, so one call finishes
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return out;
}

std::uint32_t Crc32(std::span<const std::uint8_t> in) {
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, in.data(), ChunkOf(in.size()));
  return static_cast<std::uint32_t>(crc);
}

constexpr ZipCodec kZlibCodec{InflateRaw, DeflateRaw, Crc32};

}  // namespace

const ZipCodec* BuiltInZipCodec() {
  return &kZlibCodec;
}

}  // namespace wellory
