/*
 * Turns a frame buffer into picture bytes in memory and then stores them under a path whose
 * extension picks the format. The PGM bytes are a header followed by the raw pixels; the PNG bytes
 * come from libpng, which hands them to a write callback that appends to a vector. Errors inside
 * libpng travel through PngSink: the callback stores the text and jumps back into EncodePngInto,
 * and EncodePng turns it into error_text.
 */
#include "platform/headless/frame_file.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <span>
#include <string>

#include "data/file_names.h"
#include "data/level_files.h"

namespace wellory {

bool FrameFormatForPath(const std::filesystem::path& path, FrameFormat& format) {
  const std::string ext = LowerExtension(Utf8FromPath(path));
  if (ext == ".pgm") {
    format = FrameFormat::Pgm;
    return true;
  }
  if (ext == ".png") {
    format = FrameFormat::Png;
    return true;
  }
  return false;
}

std::vector<std::uint8_t> EncodePgm(const FrameBuffer& frame) {
  const std::string header =
      "P5\n" + std::to_string(kFrameWidth) + " " + std::to_string(kFrameHeight) + "\n255\n";
  std::vector<std::uint8_t> out(header.begin(), header.end());
  out.insert(out.end(), frame.pixels.begin(), frame.pixels.end());
  return out;
}

namespace {

// Everything the libpng callbacks reach. libpng reports errors by longjmp, so
// the function that calls setjmp keeps only trivially destructible locals.
struct PngSink {
  std::vector<std::uint8_t>* out = nullptr;
  bool out_of_memory = false;
  // Stays empty unless PngError runs, which is how EncodePng tells a reported error from a failed
  // start.
  char message[200] = {};
  std::jmp_buf jump;
};

void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  try {
    // A C++ exception must not unwind through libpng's C frames, so a failed insert becomes a
    // libpng error.
    sink->out->insert(sink->out->end(), data, data + length);
  } catch (...) {
    sink->out_of_memory = true;
    png_error(png, "out of memory");
  }
}

// The bytes are already in the vector. A null callback would instead select libpng's default
// flush, which expects a FILE.
void PngFlush(png_structp) {}

[[noreturn]] void PngError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  std::size_t i = 0;
  // Copies at most 199 characters, which leaves room for the terminator; a null message gives an
  // empty text.
  for (; message && message[i] && i + 1 < sizeof sink->message; ++i) sink->message[i] = message[i];
  sink->message[i] = '\0';
  // libpng does not allow an error handler to return.
  std::longjmp(sink->jump, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// The caller owns the palette and row arrays and passes plain pointers, because a longjmp back
// into this function would skip the destructors of vectors declared here.
bool EncodePngInto(const FrameBuffer& frame, PngSink& sink, png_color* palette, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, PngError, PngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Zero on the direct call; a later PngError comes back here with 1, and both structs are freed.
  if (setjmp(sink.jump)) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, PngWrite, PngFlush);
  // Frames are long runs of one index with few lines across them: run-length
  // matching finds nearly all there is to find at a fraction of the default
  // search's time.
  png_set_compression_strategy(png, Z_RLE);
  // At 8 bits an index fills one byte, so the rows can point straight into the frame's pixels
  // without packing.
  png_set_IHDR(png, info, kFrameWidth, kFrameHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  for (int i = 0; i < 256; ++i) {
    const PaletteEntry& e = frame.palette[static_cast<std::size_t>(i)];
    palette[i] = png_color{e.red, e.green, e.blue};
  }
  png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool EncodePng(const FrameBuffer& frame, std::vector<std::uint8_t>& out, std::string& error_text) {
  PngSink sink;
  // Collected apart from out, which keeps its old content when encoding fails.
  std::vector<std::uint8_t> bytes;
  sink.out = &bytes;
  std::vector<png_color> palette(256);
  std::vector<png_bytep> rows(kFrameHeight);
  for (int y = 0; y < kFrameHeight; ++y) {
    // libpng takes non-const row pointers but only reads them when writing.
    rows[static_cast<std::size_t>(y)] =
        const_cast<png_bytep>(frame.pixels.data() + static_cast<std::size_t>(y) * kFrameWidth);
  }
  if (!EncodePngInto(frame, sink, palette.data(), rows.data())) {
    error_text = std::string("cannot encode PNG: ") +
                 (sink.message[0] ? sink.message : "libpng failed to start");
    return false;
  }
  out = std::move(bytes);
  return true;
}

bool WriteFrameFile(const FrameBuffer& frame, const std::filesystem::path& path,
                    std::string& error_text) {
  FrameFormat format{};
  if (!FrameFormatForPath(path, format)) {
    error_text = "cannot tell the picture format of " + path.string() + " (use .pgm or .png)";
    return false;
  }
  // Encoding is complete before SafeWriteFile is called, so a failed encode never reaches the
  // path.
  std::vector<std::uint8_t> bytes;
  if (format == FrameFormat::Pgm) {
    bytes = EncodePgm(frame);
  } else if (!EncodePng(frame, bytes, error_text)) {
    return false;
  }
  return SafeWriteFile(path, bytes, error_text);
}

}  // namespace wellory
