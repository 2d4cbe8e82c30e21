/*
 * Pins how DisplayText turns arbitrary bytes into text fit to show: control characters and bytes
 * that are not valid UTF-8 become visible escapes, while valid text passes through. The length
 * limit counts shown characters, not bytes, and includes the ellipsis.
 */
#include <string>

#include <gtest/gtest.h>

#include "data/display_text.h"

namespace wellory {
namespace {

TEST(DisplayText, EscapesControlCharactersAndBadBytes) {
  struct Case {
    std::string text;
    std::string shown;
  };
  // Newline, tab, carriage return and ESC have short escapes; other bytes take the form \x07.
  // Backslashes are not doubled, so the result cannot be turned back into the input with
  // certainty.
  const Case cases[] = {
      {"level.118", "level.118"},
      {"a\nb\x1b[31mc\rd", "a\\nb\\e[31mc\\rd"},
      {"\x1b]0;TITLE\a\x1b[2J", "\\e]0;TITLE\\x07\\e[2J"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\there\x7f", "tab\\there\\x7f"},
      {"C:\\Levels\\x.118", "C:\\Levels\\x.118"},
      {"\xC3\xA9t\xC3\xA9 \xE6\xB0\xB4 \xF0\x9F\x8C\x80",
       "\xC3\xA9t\xC3\xA9 \xE6\xB0\xB4 \xF0\x9F\x8C\x80"},
      {"\xC2\x9B"
       "2J",
       "\\xc2\\x9b2J"},                              // C1 CSI
      {"\xFF\xC3", "\\xff\\xc3"},                    // stray and cut-off bytes
      {"\xC0\xAF", "\\xc0\\xaf"},                    // overlong '/'
      {"\xED\xA0\x80", "\\xed\\xa0\\x80"},           // surrogate
      {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // above U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayText(c.text), c.shown) << c.shown;
}

TEST(DisplayText, CutsToTheStatedLengthWithAnEllipsis) {
  struct Case {
    std::string text;
    std::size_t max_chars;
    std::string shown;
  };
  // E2 80 A6 is the ellipsis and uses up one of max_chars. With limit 4, three places are left:
  // "ab" takes two and the newline's escape needs two more, so it is dropped whole; limit 5 has
  // room for it.
  const Case cases[] = {
      {"abcdef", 6, "abcdef"},
      {"abcdefg", 6, "abcde\xE2\x80\xA6"},
      {"abcdefg", 1, "\xE2\x80\xA6"},
      {"abcdefg", 0, ""},
      {"", 0, ""},
      {"ab\ncd", 4, "ab\xE2\x80\xA6"},  // the escape is never split
      {"ab\ncd", 5, "ab\\n\xE2\x80\xA6"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xE2\x80\xA6"},  // nor a character
      {"\xC3\xA9\xC3\xA9\xC3\xA9", 3, "\xC3\xA9\xC3\xA9\xC3\xA9"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DisplayText(c.text, c.max_chars), c.shown) << c.text << " " << c.max_chars;
}

TEST(DisplayText, BoundsAHugeWordByDefault) {
  const std::string shown = DisplayText(std::string(16 << 20, 'w'));
  EXPECT_EQ(shown, std::string(kDisplayTextMaxChars - 1, 'w') + "\xE2\x80\xA6");
}

}  // namespace
}  // namespace wellory
