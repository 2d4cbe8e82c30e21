/*
 * Pins down the two directions between numbers and text: FormatNumber writes six significant
 * digits, and ParseNumber reads a number at the start of a text and ignores what follows. Parsing
 * reports a status beside the value, so blank text, text without a number and a real 0 stay
 * distinct. Neither direction may depend on the locale of the process.
 */
#include "edit/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace wellory {
namespace {

TEST(NumberText, FormatsWithSixSignificantDigits) {
  struct Case {
    double value;
    const char* text;
  };
  // The exponent form starts at 1e6 and is also used for 1e-5; 100000 still fits in six digits and
  // stays plain.
  const Case cases[] = {{15.0, "15"},
                        {0.1234567, "0.123457"},
                        {7.5, "7.5"},
                        {-15.0, "-15"},
                        {0.0, "0"},
                        {1e-5, "1e-05"},
                        {123456789.0, "1.23457e+08"},
                        {100000.0, "100000"},
                        {1e6, "1e+06"},
                        {255.0, "255"}};
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;
}

TEST(NumberText, ParsesTheNumberAtTheStart) {
  struct Case {
    const char* text;
    ParseStatus status;
    double value;
  };
  // An unfinished exponent or hex prefix is left unread: "1e" gives 1 and "0xg" gives 0. Underflow
  // is accepted as 0, overflow is refused.
  const Case cases[] = {
      {"7.5", ParseStatus::Number, 7.5},
      {"12abc", ParseStatus::Number, 12},
      {"  \t-15", ParseStatus::Number, -15},
      {"+3", ParseStatus::Number, 3},
      {".5x", ParseStatus::Number, 0.5},
      {"1e3", ParseStatus::Number, 1000},
      {"1e", ParseStatus::Number, 1},
      {"2.5E-1z", ParseStatus::Number, 0.25},
      {"0x1A", ParseStatus::Number, 26},
      {"-0x1.8p1", ParseStatus::Number, -3},
      {"0xg", ParseStatus::Number, 0},
      {"1e-400", ParseStatus::Number, 0},
      {"", ParseStatus::Blank, 0},
      {"   ", ParseStatus::Blank, 0},
      {"abc", ParseStatus::NotANumber, 0},
      {"-", ParseStatus::NotANumber, 0},
      {"+-5", ParseStatus::NotANumber, 0},
      {"--5", ParseStatus::NotANumber, 0},
      {".", ParseStatus::NotANumber, 0},
      {" x12", ParseStatus::NotANumber, 0},
      // A value that is no finite number is refused like text.
      {"nan", ParseStatus::NotANumber, 0},
      {"-inf", ParseStatus::NotANumber, 0},
      {"Infinity", ParseStatus::NotANumber, 0},
      {"1e400", ParseStatus::NotANumber, 0},
      {"0x1p99999", ParseStatus::NotANumber, 0},
  };
  for (const Case& c : cases) {
    const ParsedNumber parsed = ParseNumber(c.text);
    EXPECT_EQ(parsed.status, c.status) << '"' << c.text << '"';
    if (c.status == ParseStatus::Number) {
      EXPECT_EQ(parsed.value, c.value) << '"' << c.text << '"';
    }
  }
}

TEST(NumberText, ReadsAtMost31Characters) {
  // 30 blanks, then "5": the digit is the 31st character.
  EXPECT_EQ(ParseNumber(std::string(30, ' ') + "5").value, 5);
  // Here the digit is the 32nd character, so what is read is blank.
  EXPECT_EQ(ParseNumber(std::string(31, ' ') + "5").status, ParseStatus::Blank);
  const double ones = ParseNumber(std::string(31, '1')).value;
  EXPECT_EQ(ParseNumber(std::string(31, '1') + "99").value, ones);
  EXPECT_GT(ones, 1e30);
}

TEST(NumberText, IgnoresTheProcessLocale) {
  const char* names[] = {"de_DE.UTF-8", "de_DE", "fr_FR.UTF-8", "C.UTF-8"};
  // Copied into a string because later setlocale calls may overwrite the returned buffer.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  for (const char* name : names) {
    // A locale that is not installed is skipped.
    if (!std::setlocale(LC_ALL, name)) continue;
    EXPECT_EQ(FormatNumber(7.5), "7.5") << name;
    EXPECT_EQ(ParseNumber("7.5").value, 7.5) << name;
    // The comma ends the number even where the locale uses it as the decimal point.
    EXPECT_EQ(ParseNumber("7,5").value, 7.0) << name;
  }
  std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace wellory
