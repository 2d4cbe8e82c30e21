/*
 * Converts level data to a JSON document and back, and guards the way in. Incoming text passes a
 * nesting check, then CheckJsonText, and only then is a document built from it; LevelsFromJson
 * takes that document and checks each field through Reader. Reader's methods write the message
 * into the caller's error string and return false, so the first failure ends the read. The new
 * values collect in a copy of the level data, which replaces the caller's data as the last step.
 * Export and import must agree on keys and ranges, so a change to one side needs the same change
 * to the other.
 */
#include "level_json.h"

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "json_text_check.h"
#include "platform/headless/json_numbers.h"

namespace wellory::tool {
namespace {

// Whether arrays and objects in text nest deeper than limit, counted without
// parsing: brackets inside strings are skipped. Exact for valid JSON; other
// text is refused by the parser anyway.
bool NestsDeeperThan(std::span<const std::uint8_t> text, int limit) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (const std::uint8_t c : text) {
    if (in_string) {
      // The character after a backslash is skipped whatever it is, so in "a\"[" the inner quote
      // does not end the string and the bracket is not counted. Two backslashes cancel out, and a
      // quote after them does end it.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // Returns as soon as the limit is passed: with a limit of 64, the 65th bracket open at once
      // is refused and the rest of the text is not read.
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

}  // namespace

bool ParseLevelJson(std::span<const std::uint8_t> text, nlohmann::json& out, std::string& error) {
  // The cheap scan comes first, so that neither the checker nor the parser sees deeply nested
  // text. CheckJsonText must come before the parse, since it bounds the number of values and finds
  // duplicate keys, which the parser would silently merge.
  if (NestsDeeperThan(text, kDeepestJson)) {
    error = "nested deeper than " + std::to_string(kDeepestJson) + " levels";
    return false;
  }
  if (!CheckJsonText(text, error)) return false;
  // The last argument turns exceptions off, so a failure comes back as a discarded value. out is
  // assigned only after that test and keeps its old content on failure.
  nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (parsed.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  out = std::move(parsed);
  return true;
}

// ordered_json keeps keys in the order they are added, so the assignments below set the layout of
// the exported text. Moving one would show up in every diff against an earlier export.
nlohmann::ordered_json LevelsToJson(const LevelData& data, FileKind kind) {
  const ShapeTables& t = data.image.tables;
  nlohmann::ordered_json out;
  out["format"] = kLevelJsonFormat;
  out["version"] = kLevelJsonVersion;
  out["kind"] = kind == FileKind::Rom ? "rom" : "tld";
  nlohmann::ordered_json levels = nlohmann::ordered_json::array();
  for (int l = 0; l < kLevelCount; ++l) levels.push_back(t.level_shape[l]);
  out["level_shape"] = levels;
  nlohmann::ordered_json shapes = nlohmann::ordered_json::array();
  for (int s = 0; s < kShapeCount; ++s) {
    nlohmann::ordered_json j;
    j["shape"] = s;
    j["open"] = t.open_flag[s] != 0;
    // The raw byte is written only when "open" cannot express it. 0 and 0xFF follow from false and
    // true, but a flag of 1 exports as open true with open_flag 1, so that import restores the
    // exact byte.
    if (t.open_flag[s] != 0 && t.open_flag[s] != 0xFF) j["open_flag"] = t.open_flag[s];
    j["level_scale"] = t.level_scale[s];
    j["y_origin"] = t.y_origin[s];
    j["eye_height"] = EyeHeight(t, s);
    nlohmann::ordered_json points = nlohmann::ordered_json::array();
    for (int p = 0; p < kPointCount; ++p) {
      const double x = data.coords.shape_x[s][p];
      const double y = data.coords.shape_y[s][p];
      if (kind == FileKind::Rom) {
        // The doubles of a ROM image are its bytes.
        points.push_back({t.x_bytes[s][p], t.y_bytes[s][p]});
      } else {
        points.push_back(
            nlohmann::ordered_json::array({DoubleToJson(x, true), DoubleToJson(y, true)}));
      }
    }
    j["points"] = points;
    nlohmann::ordered_json dirs = nlohmann::ordered_json::array();
    for (int p = 0; p < kPointCount; ++p) dirs.push_back(t.directions[s][p]);
    j["directions"] = dirs;
    j["length_lo"] = t.length_lo[s];
    j["length_hi"] = t.length_hi[s];
    shapes.push_back(j);
  }
  out["shapes"] = shapes;
  return out;
}

namespace {

// Holds a reference to the caller's error string, which must outlive it. The where arguments are
// the path to the value being checked and begin the message.
class Reader {
 public:
  explicit Reader(std::string& error) : error_(error) {}

  bool Fail(const std::string& where, const std::string& what) {
    error_ = where + ": " + what;
    return false;
  }

  // Unknown keys are reported before missing ones, so a misspelt "y_orgin" is named itself instead
  // of showing up as a missing y_origin. After success the caller may index the required keys
  // directly; on a const document, indexing an absent key is undefined, so optional keys need
  // contains() first.
  bool Keys(const nlohmann::json& obj, const std::string& where,
            const std::set<std::string>& allowed, const std::set<std::string>& required) {
    if (!obj.is_object()) return Fail(where, "expected an object, got " + Describe(obj));
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      if (!allowed.count(it.key())) return Fail(Join(where, it.key()), "unknown key");
    }
    for (const std::string& key : required) {
      if (!obj.contains(key)) return Fail(Join(where, key), "missing");
    }
    return true;
  }

  // Accepts lo..hi inclusive and sets out only on success. 3.0 is refused, because the parser
  // stores it as a floating-point number. hi must not be negative, since the unsigned branch
  // converts it to an unsigned type.
  bool Int(const nlohmann::json& j, const std::string& where, long lo, long hi, long& out) {
    if (!j.is_number_integer()) return Fail(where, "expected a whole number, got " + Describe(j));
    bool in_range = false;
    long v = 0;
    // The parser stores non-negative integers as unsigned. Reading a huge one as signed would
    // wrap, 18446744073709551615 becoming -1, so it is compared with hi while still unsigned and
    // converted only once it fits.
    if (j.is_number_unsigned()) {
      const std::uint64_t u = j.get<std::uint64_t>();
      in_range = u <= static_cast<std::uint64_t>(hi) && static_cast<long>(u) >= lo;
      if (in_range) v = static_cast<long>(u);
    } else {
      const std::int64_t w = j.get<std::int64_t>();
      in_range = w >= lo && w <= hi;
      if (in_range) v = static_cast<long>(w);
    }
    if (!in_range)
      return Fail(where, j.dump() + " is not " + std::to_string(lo) + ".." + std::to_string(hi));
    out = v;
    return true;
  }

  // lo and hi must lie within 0..255, or the cast would cut off bits that the range check had let
  // through.
  bool Byte(const nlohmann::json& j, const std::string& where, long lo, long hi,
            std::uint8_t& out) {
    long v = 0;
    if (!Int(j, where, lo, hi, v)) return false;
    out = static_cast<std::uint8_t>(v);
    return true;
  }

  // The size must match exactly, so callers can index all n entries without further checks.
  bool Array(const nlohmann::json& j, const std::string& where, std::size_t n) {
    if (!j.is_array())
      return Fail(where, "expected an array of " + std::to_string(n) + ", got " + Describe(j));
    if (j.size() != n)
      return Fail(where,
                  "expected " + std::to_string(n) + " entries, got " + std::to_string(j.size()));
    return true;
  }

  // JSON has no number for NaN or infinity, so those three arrive as strings.
  bool Double(const nlohmann::json& j, const std::string& where, double& out) {
    if (DoubleFromJson(j, out)) return true;
    return Fail(where, "expected a number or \"nan\", \"inf\", \"-inf\", got " + Describe(j));
  }

  // Join and At build the paths in messages: At("shapes", 3) gives "shapes[3]", and joining
  // "level_scale" to it gives "shapes[3].level_scale".
  static std::string Join(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
  }
  static std::string At(const std::string& where, std::size_t i) {
    return where + "[" + std::to_string(i) + "]";
  }

 private:
  static std::string Describe(const nlohmann::json& j) {
    std::string text = j.dump();
    // Keeps messages short when the wrong value is a large array or object: 37 characters and
    // three dots make 40.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return std::string(j.type_name()) + " " + text;
  }

  std::string& error_;
};

}  // namespace

bool LevelsFromJson(const nlohmann::json& j, LevelData& data, std::string& error) {
  Reader r(error);
  if (!r.Keys(j, "(top level)", {"format", "version", "kind", "level_shape", "shapes"},
              {"format", "version", "level_shape", "shapes"})) {
    return false;
  }
  if (j["format"] != kLevelJsonFormat)
    return r.Fail("format", "expected \"" + std::string(kLevelJsonFormat) + "\"");
  long version = 0;
  // With the same number as both bounds, only this one version is accepted.
  if (!r.Int(j["version"], "version", kLevelJsonVersion, kLevelJsonVersion, version)) return false;
  // The kind is checked when present but does not change how the rest is read.
  if (j.contains("kind") && j["kind"] != "rom" && j["kind"] != "tld")
    return r.Fail("kind", "expected \"rom\" or \"tld\"");

  // Starting from a copy keeps the image bytes that the JSON does not carry and leaves data alone
  // if a later field fails. t refers into this copy.
  LevelData out = data;
  ShapeTables& t = out.image.tables;
  const nlohmann::json& levels = j["level_shape"];
  if (!r.Array(levels, "level_shape", kLevelCount)) return false;
  for (std::size_t l = 0; l < kLevelCount; ++l) {
    // Each entry is the index of a shape, so 16 is refused here instead of pointing past the last
    // shape.
    if (!r.Byte(levels[l], Reader::At("level_shape", l), 0, 15, t.level_shape[l])) return false;
  }
  const nlohmann::json& shapes = j["shapes"];
  if (!r.Array(shapes, "shapes", kShapeCount)) return false;
  for (std::size_t s = 0; s < kShapeCount; ++s) {
    const std::string where = Reader::At("shapes", s);
    const nlohmann::json& js = shapes[s];
    if (!r.Keys(js, where,
                {"shape", "open", "open_flag", "level_scale", "y_origin", "eye_height", "points",
                 "directions", "length_lo", "length_hi"},
                {"open", "level_scale", "y_origin", "eye_height", "points", "directions",
                 "length_lo", "length_hi"})) {
      return false;
    }
    long number = 0;
    // The place in the array decides which shape is read; the optional number only confirms it. An
    // entry numbered 4 at place 3 is refused, which catches shapes reordered by hand.
    if (js.contains("shape")) {
      if (!r.Int(js["shape"], Reader::Join(where, "shape"), 0, 15, number)) return false;
      if (number != static_cast<long>(s))
        return r.Fail(Reader::Join(where, "shape"),
                      "is " + std::to_string(number) + " but stands at place " + std::to_string(s));
    }
    if (!js["open"].is_boolean())
      return r.Fail(Reader::Join(where, "open"), "expected true or false");
    const bool open = js["open"].get<bool>();
    std::uint8_t flag = open ? 0xFF : 0x00;
    if (js.contains("open_flag")) {
      if (!r.Byte(js["open_flag"], Reader::Join(where, "open_flag"), 0, 255, flag)) return false;
      // "open" is required and open_flag only refines it: open true with open_flag 1 stores 1,
      // while open true with open_flag 0 is refused as a contradiction.
      if ((flag != 0) != open)
        return r.Fail(
            Reader::Join(where, "open_flag"),
            std::to_string(flag) + " disagrees with \"open\": " + (open ? "true" : "false"));
    }
    t.open_flag[s] = flag;
    if (!r.Byte(js["level_scale"], Reader::Join(where, "level_scale"), 0, 255, t.level_scale[s]) ||
        !r.Byte(js["y_origin"], Reader::Join(where, "y_origin"), 0, 255, t.y_origin[s])) {
      return false;
    }
    long eye = 0;
    if (!r.Int(js["eye_height"], Reader::Join(where, "eye_height"), -32768, 32767, eye))
      return false;
    // The mask turns a negative height into its 16-bit two's complement form: -1 becomes 65535 and
    // -32768 becomes 32768.
    SetEyeHeight(t, static_cast<int>(s), static_cast<std::uint16_t>(eye & 0xFFFF));
    const nlohmann::json& points = js["points"];
    const std::string pwhere = Reader::Join(where, "points");
    if (!r.Array(points, pwhere, kPointCount)) return false;
    for (std::size_t p = 0; p < kPointCount; ++p) {
      const std::string at = Reader::At(pwhere, p);
      if (!r.Array(points[p], at, 2)) return false;
      // Only the doubles are set here. The coordinate bytes in t still hold the old shape until
      // SyncShapeBytes runs.
      if (!r.Double(points[p][0], Reader::At(at, 0), out.coords.shape_x[s][p]) ||
          !r.Double(points[p][1], Reader::At(at, 1), out.coords.shape_y[s][p])) {
        return false;
      }
    }
    const nlohmann::json& dirs = js["directions"];
    const std::string dwhere = Reader::Join(where, "directions");
    if (!r.Array(dirs, dwhere, kPointCount)) return false;
    for (std::size_t p = 0; p < kPointCount; ++p) {
      if (!r.Byte(dirs[p], Reader::At(dwhere, p), 0, 255, t.directions[s][p])) return false;
    }
    if (!r.Byte(js["length_lo"], Reader::Join(where, "length_lo"), 0, 255, t.length_lo[s]) ||
        !r.Byte(js["length_hi"], Reader::Join(where, "length_hi"), 0, 255, t.length_hi[s])) {
      return false;
    }
  }
  // Must come after the last point is read and before the copy is handed over, or data would get
  // new doubles beside old coordinate bytes.
  SyncShapeBytes(out);
  data = out;
  return true;
}

}  // namespace wellory::tool
