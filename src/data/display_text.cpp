#include "data/display_text.h"

#include <cstdint>

namespace wellory {
namespace {

// The length of the valid UTF-8 sequence at text[at], or 0 when it is not one
// (overlong forms, surrogates and code points above U+10FFFF are not).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at, char32_t& code_point) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  std::size_t length = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, min = 0x80, code_point = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, min = 0x800, code_point = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, min = 0x10000, code_point = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    code_point = (code_point << 6) | (next & 0x3F);
  }
  if (code_point < min || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF))
    return 0;
  return length;
}

void AppendHexByte(std::string& out, std::uint8_t byte) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

// What one character or stray byte at text[at] shows as; returns the bytes
// it took.
std::size_t ShownPiece(std::string_view text, std::size_t at, std::string& piece) {
  piece.clear();
  char32_t code_point = 0;
  const std::size_t length = Utf8SequenceLength(text, at, code_point);
  if (length == 0) {
    AppendHexByte(piece, static_cast<std::uint8_t>(text[at]));
    return 1;
  }
  switch (code_point) {
    case U'\n':
      piece = "\\n";
      return 1;
    case U'\r':
      piece = "\\r";
      return 1;
    case U'\t':
      piece = "\\t";
      return 1;
    case 0x1B:
      piece = "\\e";
      return 1;
    default:
      break;
  }
  const bool control = code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F);
  for (std::size_t i = 0; i < length; ++i) {
    if (control) {
      AppendHexByte(piece, static_cast<std::uint8_t>(text[at + i]));
    } else {
      piece += text[at + i];
    }
  }
  return length;
}

}  // namespace

std::string DisplayText(std::string_view text, std::size_t max_chars) {
  static constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026
  std::string out;
  std::string piece;
  std::size_t chars = 0;
  // Where the text is cut if more follows: the end of the last piece that
  // still leaves room for the ellipsis.
  std::size_t cut_bytes = 0;
  for (std::size_t at = 0; at < text.size();) {
    at += ShownPiece(text, at, piece);
    // An escape counts as its characters, a UTF-8 character as one.
    const std::size_t piece_chars =
        piece.size() == 0 || static_cast<std::uint8_t>(piece[0]) < 0x80 ? piece.size() : 1;
    if (chars + piece_chars > max_chars) {
      out.resize(cut_bytes);
      if (max_chars > 0) out += kEllipsis;
      return out;
    }
    out += piece;
    chars += piece_chars;
    if (chars + 1 <= max_chars) cut_bytes = out.size();
  }
  return out;
}

}  // namespace wellory
