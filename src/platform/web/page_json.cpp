/*
 * Builds JSON by appending to one string, with no document tree in between. Menus are written by
 * recursion into their submenus, dialogs as one flat list of controls, and their text goes through
 * JsonString for escaping. Positions and sizes pass through one rounding helper. The key names are
 * spelled out here, so renaming one changes what the page has to read.
 */
#include "page_json.h"

#include <cstdio>

#include "dialog_resources.h"

namespace wellory::web {

namespace {

const char* Bool(bool b) {
  return b ? "true" : "false";
}

const char* KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Edit:
      return "edit";
    case ControlKind::Label:
      return "label";
    case ControlKind::PushButton:
      return "button";
    case ControlKind::DefaultPushButton:
      return "default-button";
    case ControlKind::CheckBox:
      return "checkbox";
    case ControlKind::Icon:
      return "icon";
    case ControlKind::GroupBox:
      return "groupbox";
    case ControlKind::Picture:
      return "picture";
  }
  // Reached only by a value outside the enumerators; the switch has no default.
  return "label";
}

// (units * base + divisor / 2) / divisor, as the platform's MulDiv rounds.
int Scale(int units, int base, int divisor) {
  // Widened before multiplying, so a large unit count does not overflow int.
  const long long product = static_cast<long long>(units) * base;
  const long long half = divisor / 2;
  // Division truncates toward zero, so half the divisor is added away from zero: 3 units at 6/4
  // give (18 + 2) / 4 = 5, and -3 give -5.
  return static_cast<int>(product >= 0 ? (product + half) / divisor : (product - half) / divisor);
}

void AppendMenuItems(std::string& out, const Menu& menu) {
  out += '[';
  bool first = true;
  for (const MenuItem& item : menu.items) {
    if (!first) out += ',';
    first = false;
    out += "{\"text\":" + JsonString(item.text);
    out += ",\"command\":" + std::to_string(item.command);
    out += ",\"separator\":";
    out += Bool(item.separator);
    out += ",\"grayed\":";
    out += Bool(item.grayed);
    out += ",\"checked\":";
    out += Bool(item.checked);
    out += ",\"radio\":";
    out += Bool(item.radio);
    out += ",\"items\":";
    // An item without a submenu gets an empty array here, which also ends the recursion, so the
    // page finds "items" on every entry.
    AppendMenuItems(out, item.submenu);
    out += '}';
  }
  out += ']';
}

}  // namespace

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the control
    // character test below; the unsigned value keeps them out of it.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;  // UTF-8 passes through
    }
  }
  out += '"';
  return out;
}

std::string MenuJson(const Menu& menu) {
  std::string out;
  AppendMenuItems(out, menu);
  return out;
}

int DialogUnitsToPixelsX(int units) {
  return Scale(units, 6, 4);
}

int DialogUnitsToPixelsY(int units) {
  return Scale(units, 13, 8);
}

std::string ResourceImageFile(int resource) {
  if (resource == kIconResource) return "wellory-48.png";
  if (resource == kAboutBitmapResource) return "wellory-about.png";
  return "";
}

namespace {

// ,"x":..,"y":..,"width":..,"height":.. of a box given in dialog units.
void AppendPixelBox(std::string& out, int x, int y, int width, int height) {
  out += ",\"x\":" + std::to_string(DialogUnitsToPixelsX(x));
  out += ",\"y\":" + std::to_string(DialogUnitsToPixelsY(y));
  // Sizes are rounded apart from positions, so a right edge can differ from the converted sum: x 1
  // and width 1 give 2 + 2 = 4 pixels, while 2 units give 3.
  out += ",\"width\":" + std::to_string(DialogUnitsToPixelsX(width));
  out += ",\"height\":" + std::to_string(DialogUnitsToPixelsY(height));
}

}  // namespace

std::string DialogJson(const DialogTemplate& dialog) {
  std::string out = "{\"id\":" + std::to_string(dialog.id);
  out += ",\"caption\":" + JsonString(dialog.caption);
  AppendPixelBox(out, dialog.x, dialog.y, dialog.width, dialog.height);
  out += ",\"controls\":[";
  bool first = true;
  for (const DialogControl& c : dialog.controls) {
    if (!first) out += ',';
    first = false;
    out += "{\"kind\":" + JsonString(KindName(c.kind));
    out += ",\"id\":" + std::to_string(c.id);
    out += ",\"text\":" + JsonString(c.text);
    AppendPixelBox(out, c.x, c.y, c.width, c.height);
    out += ",\"disabled\":";
    out += Bool((c.style & style::kDisabled) != 0);
    out += ",\"tabstop\":";
    out += Bool((c.style & style::kTabStop) != 0);
    out += ",\"digits\":";
    // Win32 reuses the low style bits between control classes, so this bit means digits only on an
    // edit control.
    out += Bool(c.kind == ControlKind::Edit && (c.style & style::kEsNumber) != 0);
    out += ",\"right\":";
    out += Bool((c.ex_style & style::kExRight) != 0);
    out += ",\"sunken\":";
    out += Bool((c.style & style::kSsSunken) != 0 || (c.ex_style & style::kExClientEdge) != 0);
    // Written for every control; the name is empty when the resource is neither of the two known
    // images.
    out += ",\"image\":" + JsonString(ResourceImageFile(c.resource));
    out += '}';
  }
  out += "]}";
  return out;
}

}  // namespace wellory::web
