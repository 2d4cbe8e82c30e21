// The menus and dialog templates as JSON text for the page, which renders
// them as HTML. Dialog units become CSS pixels here, so the page lays out
// pixels only.
#pragma once

#include <string>

#include "core/dialog_template.h"
#include "core/menu_model.h"

namespace wellory::web {

// A JSON string literal (quotes included) holding the UTF-8 text.
std::string JsonString(const std::string& text);

// [{"text":"&File","command":0,"separator":false,"grayed":false,
//   "checked":false,"radio":false,"items":[...]}, ...]
std::string MenuJson(const Menu& menu);

// Dialog units to CSS pixels for the template's 8-point font, whose base
// units are 6 by 13 pixels: x * 6 / 4 and y * 13 / 8, rounded.
int DialogUnitsToPixelsX(int units);
int DialogUnitsToPixelsY(int units);

// The dialog with its caption, pixel size and controls in tab order, each
// with its kind, id, text, pixel rectangle, flags (disabled, default,
// digits only, right-aligned, sunken) and the image file of an icon or
// picture resource.
std::string DialogJson(const DialogTemplate& dialog);

// The image file the page shows for an icon or bitmap resource, or "".
std::string ResourceImageFile(int resource);

}  // namespace wellory::web
