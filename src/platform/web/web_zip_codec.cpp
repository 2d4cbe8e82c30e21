#include "web_zip_codec.h"

#include <emscripten.h>

#include <array>
#include <cstdlib>

namespace wellory::web {
namespace {

// clang-format off

// Inflates in, stopping as soon as more than limit bytes have come out (the
// rest of the stream is cancelled, never inflated). *out gets a malloc'd
// buffer of *out_size bytes (at most limit + 1). Returns 0 done, 1 too large,
// 2 corrupt.
EM_ASYNC_JS(int, PageInflateRaw, (const std::uint8_t* data, int size, int limit,
                                  std::uint8_t** out, int* out_size), {
  const input = HEAPU8.slice(data, data + size);
  const reader = new Blob([input]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
  const chunks = [];
  let total = 0;
  let status = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      total += value.length;
      if (total > limit) {
        status = 1;
        reader.cancel().catch(() => {});
        break;
      }
    }
  } catch (error) {
    status = 2;
  }
  const keep = Math.min(total, limit + 1);
  const ptr = _malloc(Math.max(keep, 1));
  let at = 0;
  for (const chunk of chunks) {
    if (at >= keep) break;
    const n = Math.min(chunk.length, keep - at);
    HEAPU8.set(chunk.subarray(0, n), ptr + at);
    at += n;
  }
  HEAPU32[out >> 2] = ptr;
  HEAP32[out_size >> 2] = keep;
  return status;
});

EM_ASYNC_JS(void, PageDeflateRaw, (const std::uint8_t* data, int size, std::uint8_t** out,
                                   int* out_size), {
  const input = HEAPU8.slice(data, data + size);
  const packed = new Uint8Array(await new Response(
      new Blob([input]).stream().pipeThrough(new CompressionStream('deflate-raw'))).arrayBuffer());
  const ptr = _malloc(Math.max(packed.length, 1));
  HEAPU8.set(packed, ptr);
  HEAPU32[out >> 2] = ptr;
  HEAP32[out_size >> 2] = packed.length;
});

// clang-format on

std::vector<std::uint8_t> TakeBuffer(std::uint8_t* data, int size) {
  std::vector<std::uint8_t> out(data, data + size);
  std::free(data);
  return out;
}

InflateStatus Inflate(std::span<const std::uint8_t> in, std::size_t limit,
                      std::vector<std::uint8_t>& out) {
  std::uint8_t* data = nullptr;
  int size = 0;
  // Members are at most 1 MiB and archives far below 2 GiB, so both fit an int.
  const int status =
      PageInflateRaw(in.data(), static_cast<int>(in.size()), static_cast<int>(limit), &data, &size);
  out = TakeBuffer(data, size);
  if (status == 1) return InflateStatus::TooLarge;
  return status == 0 ? InflateStatus::Done : InflateStatus::Corrupt;
}

std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> in) {
  std::uint8_t* data = nullptr;
  int size = 0;
  PageDeflateRaw(in.data(), static_cast<int>(in.size()), &data, &size);
  return TakeBuffer(data, size);
}

// CRC-32 as zip uses it (reflected, polynomial 0xEDB88320).
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

std::uint32_t Crc32(std::span<const std::uint8_t> in) {
  static constexpr auto kTable = MakeCrcTable();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint8_t b : in) c = kTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

constexpr ZipCodec kBrowserCodec{Inflate, Deflate, Crc32};

}  // namespace

const ZipCodec& BrowserZipCodec() {
  return kBrowserCodec;
}

}  // namespace wellory::web
