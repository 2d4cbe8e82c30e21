// Menu resources 101 (the menu bar) and 103 (the context menu).
#include <initializer_list>
#include <string>
#include <utility>

#include "core/command_list.h"
#include "menu_resources.h"

namespace wellory {

namespace {

// The flags go by position, grayed before checked. An enabled item with a mark must spell out the
// first one, as Bend does with "false, true"; a lone true grays the item instead.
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

// The elements of an initializer list are const, so they are copied into the submenu, nested
// submenus included. The result is itself a MenuItem, which lets one Sub stand inside another.
MenuItem Sub(std::string text, std::initializer_list<MenuItem> items) {
  MenuItem item;
  item.text = std::move(text);
  item.submenu.items.assign(items.begin(), items.end());
  return item;
}

// This and the next three builders serve both menus. Each call returns a separate copy, so a state
// changed later in one menu does not show in the other.
MenuItem FlipMenu() {
  return Sub("&Flip", {Item(cmd::kFlipVertically, "&Vertically"),
                       Item(cmd::kFlipHorizontally, "&Horizontally")});
}

// The letter after & is the access key and should be unique within its submenu: "&22.5" takes the
// 2, so 270 is written "2&70" and answers to 7.
MenuItem RotateMenu() {
  return Sub("&Rotate", {Item(cmd::kRotate22, "&22.5"), Item(cmd::kRotate45, "&45"),
                         Item(cmd::kRotate90, "&90"), Item(cmd::kRotate180, "&180"),
                         Item(cmd::kRotate270, "2&70")});
}

MenuItem ScaleMenu() {
  return Sub("&Scale", {Item(cmd::kScalePoints, "Scale &Points..."),
                        Item(cmd::kScaleLevel, "Scale &Level...")});
}

// The fourth choice uses x as its access key, since 2 belongs to "&2-Axis Rotate" and M to "1-Axis
// &Mirror".
MenuItem KaleidoscopeMenu() {
  return Sub("&Kaleidoscope", {Item(cmd::kOneAxisRotate, "&1-Axis Rotate"),
                               Item(cmd::kTwoAxisRotate, "&2-Axis Rotate"), Separator(),
                               Item(cmd::kOneAxisMirror, "1-Axis &Mirror"),
                               Item(cmd::kTwoAxisMirror, "2-A&xis Mirror")});
}

}  // namespace

// The marks set here must agree with the editor's starting flags, because a toggle flips its
// variable and then derives the mark from it. Both save items start grayed and are enabled once a
// file has been loaded. Open and Closed start without a mark, as the choice depends on the level
// being edited.
Menu MakeMainMenu() {
  Menu menu;
  menu.items = {
      Sub("&File", {Item(cmd::kLoadRom, "&Load ROM ..."), Item(cmd::kLoadTld, "Load &TLD File ..."),
                    Separator(), Item(cmd::kSaveRom, "&Save ROM ...", true),
                    Item(cmd::kSaveTld, "Sa&ve TLD File ...", true), Separator(),
                    Item(cmd::kExit, "E&xit")}),
      Sub("&Edit",
          {Item(cmd::kSelectLevel, "&Select Level"), Separator(), Item(cmd::kUndo, "&Undo"),
           Separator(), Item(cmd::kCopy, "&Copy"), Item(cmd::kPaste, "&Paste", true), Separator(),
           Item(cmd::kEditLevel, "&Edit Level"), Item(cmd::kNewLevel, "&New Level"), Separator(),
           Item(cmd::kOpen, "&Open"), Item(cmd::kClosed, "C&losed")}),
      Sub("&Tools",
          {FlipMenu(), Item(cmd::kCentre, "&Centre"), RotateMenu(), ScaleMenu(),
           Item(cmd::kReverse, "Re&verse"), KaleidoscopeMenu(), Separator(),
           Item(cmd::kAngleStep, "Set &Angle Step..."), Item(cmd::kBend, "&Bend", false, true)}),
      Sub("&Display", {Item(cmd::kView3d, "&3D View", false, true), Item(cmd::kView2d, "&2D View"),
                       Separator(), Item(cmd::kRomValues, "&ROM Values", false, true),
                       Item(cmd::kAccurateValues, "&Accurate Values"), Separator(),
                       Item(cmd::kSafeFrame, "Safe &Frame", false, true),
                       Item(cmd::kBoundingBox, "&Bounding Box", false, true),
                       Item(cmd::kClaw, "&Claw", false, true)}),
      Sub("&Help",
          {Item(cmd::kTbd, "TBD", true), Separator(), Item(cmd::kAbout, "&About Wellory")}),
  };
  return menu;
}

// Paste and Bend repeat the states they have in the menu bar, so code that changes either one has
// to update both menus. Centre takes n as its access key here because C belongs to Copy in this
// menu; under Tools it can use C.
Menu MakePopupMenu() {
  Menu menu;
  menu.items = {
      Sub("PopUp!",
          {Item(cmd::kUndo, "&Undo"), Separator(), Item(cmd::kCopy, "&Copy"),
           Item(cmd::kPaste, "&Paste", true), Separator(), Item(cmd::kEditLevel, "&Edit Level"),
           Separator(), FlipMenu(), Item(cmd::kCentre, "Ce&ntre"), RotateMenu(), ScaleMenu(),
           Item(cmd::kReverse, "Re&verse"), KaleidoscopeMenu(), Separator(),
           Item(cmd::kAngleStep, "Set &Angle Step..."), Item(cmd::kBend, "&Bend", false, true)}),
  };
  return menu;
}

}  // namespace wellory
