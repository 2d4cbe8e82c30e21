#include "json_text_check.h"

#include <set>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/display_text.h"

namespace wellory::tool {
namespace {

using Json = nlohmann::json;

// Line and column (in characters, from 1) of a byte offset.
std::string Position(std::span<const std::uint8_t> text, std::size_t offset) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((text[i] & 0xC0) != 0x80) {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// What the parser's message says was wrong ("unexpected end of input;
// expected ']'"), without its position or the text it last read.
std::string Description(std::string what) {
  const std::size_t dash = what.find(" - ");
  if (dash != std::string::npos) what = what.substr(dash + 3);
  const std::size_t last = what.find("; last read: '");
  if (last != std::string::npos) {
    const std::size_t expected = what.find("'; expected", last);
    what = what.substr(0, last) + (expected == std::string::npos ? "" : what.substr(expected + 1));
  }
  return what;
}

// Counts values and checks keys, building nothing.
class Checker : public nlohmann::json_sax<Json> {
 public:
  explicit Checker(std::span<const std::uint8_t> text) : text_(text) {}
  std::string error;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override {
    if (!Value()) return false;
    open_.push_back(Open{false, 0, {}, {}});
    return true;
  }
  bool key(string_t& name) override {
    Open& o = open_.back();
    if (!o.keys.insert(name).second) {
      error = "duplicate key \"" + DisplayText(name) + "\"" + Where();
      return false;
    }
    o.key = name;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override {
    if (!Value()) return false;
    open_.push_back(Open{true, 0, {}, {}});
    return true;
  }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    // position counts the bytes read: the last one read is where the text
    // went wrong, or the text ended first.
    const std::string where = position > text_.size()
                                  ? "at the end of the text"
                                  : "at " + Position(text_, position > 0 ? position - 1 : 0);
    error = "not valid JSON " + where + ": " + DisplayText(Description(ex.what()), 100);
    return false;
  }

 private:
  struct Open {
    bool array;
    std::size_t index;
    std::string key;
    std::set<std::string> keys;
  };

  bool Value() {
    if (++values_ > kMostJsonValues) {
      error = "more than " + std::to_string(kMostJsonValues) + " values";
      return false;
    }
    if (!open_.empty() && open_.back().array) ++open_.back().index;
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }
  // " in shapes[3]": where the open objects and arrays are.
  std::string Where() const {
    std::string path;
    for (std::size_t i = 0; i + 1 < open_.size(); ++i) {
      const Open& o = open_[i];
      if (o.array) {
        path += "[" + std::to_string(o.index - 1) + "]";
      } else {
        path += (path.empty() ? "" : ".") + DisplayText(o.key, 60);
      }
    }
    return path.empty() ? "" : " in " + path;
  }

  std::span<const std::uint8_t> text_;
  std::size_t values_ = 0;
  std::vector<Open> open_;
};

}  // namespace

bool CheckJsonText(std::span<const std::uint8_t> text, std::string& error) {
  // The parser takes a NUL byte for the end of its input, so text after
  // one would never be seen; no JSON text holds one.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == 0) {
      error = "not valid JSON at " + Position(text, i) + ": a NUL byte";
      return false;
    }
  }
  Checker checker(text);
  if (Json::sax_parse(text.begin(), text.end(), &checker, nlohmann::detail::input_format_t::json,
                      true))
    return true;
  error = checker.error.empty() ? "not valid JSON" : checker.error;
  return false;
}

}  // namespace wellory::tool
