// Menu resources 101 (the menu bar) and 103 (the context menu).
#include <initializer_list>
#include <string>
#include <utility>

#include "menu_resources.h"

namespace wellory {

namespace {

MenuItem Item(int command, std::string text, bool grayed = false, bool checked = false) {
  MenuItem item;
  item.command = command;
  item.text = std::move(text);
  item.grayed = grayed;
  item.checked = checked;
  return item;
}

MenuItem Separator() {
  MenuItem item;
  item.separator = true;
  return item;
}

MenuItem Sub(std::string text, std::initializer_list<MenuItem> items) {
  MenuItem item;
  item.text = std::move(text);
  item.submenu.items.assign(items.begin(), items.end());
  return item;
}

MenuItem FlipMenu() {
  return Sub("&Flip", {Item(40026, "&Vertically"), Item(40027, "&Horizontally")});
}

MenuItem RotateMenu() {
  return Sub("&Rotate", {Item(40043, "&22.5"), Item(40037, "&45"), Item(40034, "&90"),
                         Item(40035, "&180"), Item(40036, "2&70")});
}

MenuItem ScaleMenu() {
  return Sub("&Scale", {Item(40055, "Scale &Points..."), Item(40056, "Scale &Level...")});
}

MenuItem KaleidoscopeMenu() {
  return Sub("&Kaleidoscope",
             {Item(40048, "&1-Axis Rotate"), Item(40046, "&2-Axis Rotate"), Separator(),
              Item(40047, "1-Axis &Mirror"), Item(40045, "2-A&xis Mirror")});
}

}  // namespace

Menu MakeMainMenu() {
  Menu menu;
  menu.items = {
      Sub("&File", {Item(40001, "&Load ROM ..."), Item(40031, "Load &TLD File ..."), Separator(),
                    Item(40003, "&Save ROM ...", true), Item(40032, "Sa&ve TLD File ...", true),
                    Separator(), Item(40002, "E&xit")}),
      Sub("&Edit", {Item(40021, "&Select Level"), Separator(), Item(40052, "&Undo"), Separator(),
                    Item(40049, "&Copy"), Item(40050, "&Paste", true), Separator(),
                    Item(40020, "&Edit Level"), Item(40038, "&New Level"), Separator(),
                    Item(40039, "&Open"), Item(40040, "C&losed")}),
      Sub("&Tools", {FlipMenu(), Item(40028, "&Centre"), RotateMenu(), ScaleMenu(),
                     Item(40042, "Re&verse"), KaleidoscopeMenu(), Separator(),
                     Item(40051, "Set &Angle Step..."), Item(40054, "&Bend", false, true)}),
      Sub("&Display",
          {Item(40022, "&3D View", false, true), Item(40023, "&2D View"), Separator(),
           Item(40029, "&ROM Values", false, true), Item(40030, "&Accurate Values"), Separator(),
           Item(40024, "Safe &Frame", false, true), Item(40025, "&Bounding Box", false, true),
           Item(40041, "&Claw", false, true)}),
      Sub("&Help", {Item(40058, "TBD", true), Separator(), Item(40059, "&About Wellory")}),
  };
  return menu;
}

Menu MakePopupMenu() {
  Menu menu;
  menu.items = {
      Sub("PopUp!",
          {Item(40052, "&Undo"), Separator(), Item(40049, "&Copy"), Item(40050, "&Paste", true),
           Separator(), Item(40020, "&Edit Level"), Separator(), FlipMenu(), Item(40028, "Ce&ntre"),
           RotateMenu(), ScaleMenu(), Item(40042, "Re&verse"), KaleidoscopeMenu(), Separator(),
           Item(40051, "Set &Angle Step..."), Item(40054, "&Bend", false, true)}),
  };
  return menu;
}

}  // namespace wellory
