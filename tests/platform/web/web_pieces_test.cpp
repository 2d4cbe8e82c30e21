// The web page's plain pieces: key names, the menus and dialogs as the page
// receives them, the name a typed save gets, and the picture's pixels.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "callback_pacing.h"
#include "core/command_list.h"
#include "core/keys.h"
#include "dialog_resources.h"
#include "frame_rgba.h"
#include "key_codes.h"
#include "menu_resources.h"
#include "page_json.h"
#include "save_name.h"

namespace wellory::web {
namespace {

using nlohmann::json;

// Letters and digits have their ASCII code as virtual key, so 'A' and '7' can be written directly.
// A result of 0 means the key is not mapped. Names are case-sensitive: "KeyA" is known, "keya" is
// not.
TEST(WebKeys, PhysicalKeyNamesGiveTheVirtualKeysThePollsUse) {
  struct Case {
    const char* code;
    int virtual_key;
  };
  const Case cases[] = {
      {"KeyA", 'A'},
      {"KeyZ", 'Z'},
      {"KeyX", 'X'},
      {"Digit7", '7'},
      {"ArrowLeft", vk::kLeft},
      {"ArrowRight", vk::kRight},
      {"ArrowUp", vk::kUp},
      {"ArrowDown", vk::kDown},
      {"Space", vk::kSpace},
      {"Backspace", vk::kBack},
      {"PageUp", vk::kPrior},
      {"PageDown", vk::kNext},
      {"Insert", vk::kInsert},
      {"Delete", vk::kDelete},
      {"F1", vk::kF1},
      {"F2", vk::kF2},
      {"ContextMenu", vk::kApps},
      // Keypad keys by position, whatever NumLock makes them type.
      {"Numpad4", vk::kNumpad4},
      {"Numpad6", vk::kNumpad6},
      {"NumpadAdd", vk::kAdd},
      {"NumpadSubtract", vk::kSubtract},
      {"NumpadEnter", vk::kReturn},
      // Keys left to the browser.
      {"F5", 0},
      {"F11", 0},
      {"Tab", 0},
      {"ControlLeft", 0},
      {"MetaLeft", 0},
      {"", 0},
      {"keya", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyOfCode(c.code), c.virtual_key) << c.code;
}

TEST(WebKeys, ThePagesMapHoldsEveryMappedKeyOnce) {
  const json map = json::parse(KeyMapJson());
  ASSERT_TRUE(map.is_object());
  EXPECT_EQ(map.at("KeyQ").get<int>(), 'Q');
  EXPECT_EQ(map.at("Numpad0").get<int>(), vk::kNumpad0);
  // Each entry of the page's map is looked up again through VirtualKeyOfCode, so the two ways of
  // asking cannot disagree about a key the page knows.
  for (const auto& [code, key] : map.items()) EXPECT_EQ(VirtualKeyOfCode(code), key.get<int>());
  EXPECT_FALSE(map.contains("F5"));
}

// Callbacks at a display's rate, each off the exact rhythm by a share of
// the period (a repeating pattern, up to 0.045 early or late).
int FramesForCallbacks(double measured_hz, double display_hz, int callbacks) {
  // The closest two callbacks are the first pair of the pattern, 1 - 0.045 - 0.045 = 0.91 of a
  // period apart. A pacer running a tenth fast has a period of 1 / 1.1 = 0.909, just below that,
  // so there is little room to widen the pattern.
  const double unevenness[] = {0.045, -0.045, 0.01, -0.03, 0.04, 0.0, 0.02, -0.04};
  FramePacer pacer = MakeFramePacer(PacerRateForCallbacks(measured_hz), 0);
  const double period_ms = 1000.0 / display_hz;
  int frames = 0;
  for (int k = 0; k < callbacks; ++k) {
    // At 60 Hz the first callback comes at 1000.75 ms and the second at about 1015.92 ms, a gap of
    // 15.17 ms against the pacer's 15.15 ms.
    const double at = 1000.0 + (k + unevenness[k % 8]) * period_ms;
    if (CallbackRunsFrame(pacer, at)) ++frames;
  }
  return frames;
}

TEST(WebPacing, OneFramePerCallbackAtTheDisplaysRateDespiteUnevenCallbacks) {
  struct Case {
    double measured_hz, display_hz;
  };
  // The first number sets the pacer and the second spaces the callbacks, which is why the
  // unmeasured case can have 0 in one and 60 in the other.
  const Case cases[] = {{60.0, 60.0},
                        {144.0, 144.0},
                        {240.0, 240.0},
                        {0.0, 60.0}};  // not measured yet: a 60 Hz display
  for (const Case& c : cases)
    EXPECT_EQ(FramesForCallbacks(c.measured_hz, c.display_hz, 600), 600)
        << c.measured_hz << " Hz measured, " << c.display_hz << " Hz display";
  // The exact rate alone would lose frames to the early callbacks.
  FramePacer exact = MakeFramePacer(60.0, 0);
  // Here the gaps alternate between 0.92 and 1.08 of a period. The short ones are about 15.3 ms,
  // less than the 16.7 ms of an exact 60 Hz pacer.
  int frames = 0;
  for (int k = 0; k < 600; ++k)
    if (CallbackRunsFrame(exact, 1000.0 + (k + (k % 2 == 0 ? 0.04 : -0.04)) * 1000.0 / 60.0))
      ++frames;
  EXPECT_LT(frames, 600);
}

// Zero and NaN count as 60 Hz, which gives 66. For 480 a tenth more would be 528, so the upper
// limit of 500 applies.
TEST(WebPacing, TheRateIsATenthAboveTheCallbacksWithinWhatThePacerTakes) {
  EXPECT_DOUBLE_EQ(PacerRateForCallbacks(60.0), 66.0);
  EXPECT_DOUBLE_EQ(PacerRateForCallbacks(0.0), 66.0);
  EXPECT_DOUBLE_EQ(PacerRateForCallbacks(std::nan("")), 66.0);
  EXPECT_DOUBLE_EQ(PacerRateForCallbacks(480.0), 500.0);
}

TEST(WebPacing, APauseIsNotCaughtUpAndNoTimeRunsTheFrame) {
  FramePacer pacer = MakeFramePacer(PacerRateForCallbacks(60.0), 0);
  EXPECT_TRUE(CallbackRunsFrame(pacer, 1000.0));
  EXPECT_TRUE(CallbackRunsFrame(pacer, 1016.7));
  // Half a second without callbacks (a modal, a hidden tab): the next runs,
  // and the one after it a refresh later, not at once.
  EXPECT_TRUE(CallbackRunsFrame(pacer, 1516.7));
  // This is only 3.3 ms after the last frame. Had the pause been saved up as owed frames, about 33
  // of them at 66 Hz, this callback would have run one.
  EXPECT_FALSE(CallbackRunsFrame(pacer, 1520.0));
  EXPECT_TRUE(CallbackRunsFrame(pacer, 1533.4));
  // NaN compares false with any time, so a plain "is it due" test would stop the picture; a
  // callback without a usable time has to run its frame.
  EXPECT_TRUE(CallbackRunsFrame(pacer, std::nan("")));
}

TEST(WebJson, StringsKeepUtf8AndEscapeWhatJsonMust) {
  EXPECT_EQ(JsonString("plain"), "\"plain\"");
  EXPECT_EQ(JsonString("say \"hi\" \\ now"), "\"say \\\"hi\\\" \\\\ now\"");
  EXPECT_EQ(JsonString("a\nb\tc\x01"), "\"a\\u000ab\\u0009c\\u0001\"");
  const std::string names = "Ünïcode € Ελληνικά Кириллица 日本";
  EXPECT_EQ(json::parse(JsonString(names)).get<std::string>(), names);
}

// The model as the page receives it, compared item by item.
void ExpectSameMenu(const json& page, const Menu& model, const std::string& where) {
  ASSERT_EQ(page.size(), model.items.size()) << where;
  for (std::size_t i = 0; i < model.items.size(); ++i) {
    const MenuItem& item = model.items[i];
    const json& p = page[i];
    const std::string at = where + "/" + item.text;
    EXPECT_EQ(p.at("text").get<std::string>(), item.text) << at;
    EXPECT_EQ(p.at("command").get<int>(), item.command) << at;
    EXPECT_EQ(p.at("separator").get<bool>(), item.separator) << at;
    EXPECT_EQ(p.at("grayed").get<bool>(), item.grayed) << at;
    EXPECT_EQ(p.at("checked").get<bool>(), item.checked) << at;
    EXPECT_EQ(p.at("radio").get<bool>(), item.radio) << at;
    ExpectSameMenu(p.at("items"), item.submenu, at);
  }
}

TEST(WebJson, MenusCarryTextsMarksGrayingAndSubmenus) {
  Menu bar = MakeMainMenu();
  // The menu is changed before it is turned into JSON, so that the comparison meets a radio mark,
  // an enabled entry and a new text and not only the state the menu is built with.
  CheckMenuRadioItem(bar, cmd::kView3d, cmd::kView2d, cmd::kView2d);
  EnableMenuItem(bar, cmd::kSaveRom, kMfEnabled);
  SetMenuItemText(bar, cmd::kEditLevel, "&End Edit");
  const json page = json::parse(MenuJson(bar));
  ExpectSameMenu(page, bar, "bar");
  // Spot checks that the comparison saw what matters.
  EXPECT_EQ(page[0].at("text"), "&File");
  EXPECT_EQ(page[2].at("items")[0].at("text"), "&Flip");
  EXPECT_EQ(page[2].at("items")[0].at("items")[1].at("command"), cmd::kFlipHorizontally);
  ExpectSameMenu(json::parse(MenuJson(MakePopupMenu())), MakePopupMenu(), "popup");
}

TEST(WebJson, DialogUnitsBecomePixelsOfTheEightPointFont) {
  struct Case {
    int units, x_pixels, y_pixels;
  };
  // Across, a unit is 1.5 pixels, and down it is 1.625 (13 / 8), rounded to the nearest with
  // halves going up. So 65 units give 97.5, rounded to 98, across and 105.6, rounded to 106, down.
  const Case cases[] = {{0, 0, 0},   {1, 2, 2},     {4, 6, 7},
                        {8, 12, 13}, {65, 98, 106}, {120, 180, 195}};
  for (const Case& c : cases) {
    EXPECT_EQ(DialogUnitsToPixelsX(c.units), c.x_pixels) << c.units;
    EXPECT_EQ(DialogUnitsToPixelsY(c.units), c.y_pixels) << c.units;
  }
}

// Gives a copy of the first control with this id, or a null value if there is none. Calling at()
// on that null throws, so a missing control fails the test that asked for it.
json ControlById(const json& dialog, int id) {
  for (const json& c : dialog.at("controls"))
    if (c.at("id").get<int>() == id) return c;
  return json();
}

TEST(WebJson, DialogsKeepTheirControlsInTabOrderWithTheirFlags) {
  const json angle = json::parse(DialogJson(DialogResource(kDialogAngleStep)));
  EXPECT_EQ(angle.at("caption"), "Angle Step");
  // The sizes are in pixels, not dialog units: 180 is what 120 units give across, and 106 what 65
  // give down.
  EXPECT_EQ(angle.at("width"), 180);
  EXPECT_EQ(angle.at("height"), 106);
  EXPECT_EQ(angle.at("x"), 15);
  ASSERT_EQ(angle.at("controls").size(), 4u);
  EXPECT_EQ(angle.at("controls")[0].at("kind"), "edit");
  EXPECT_FALSE(ControlById(angle, kIdEdit).at("digits").get<bool>());
  EXPECT_TRUE(ControlById(angle, kIdLabel).at("right").get<bool>());
  EXPECT_EQ(ControlById(angle, kIdOk).at("kind"), "default-button");
  EXPECT_EQ(ControlById(angle, kIdCancel).at("text"), "Cancel");

  const json level = json::parse(DialogJson(DialogResource(kDialogScaleLevel)));
  EXPECT_TRUE(ControlById(level, kIdEdit).at("digits").get<bool>());
  EXPECT_EQ(ControlById(level, kIdLabel).at("text"), "Level Scale:");

  const json points = json::parse(DialogJson(DialogResource(kDialogScalePoints)));
  // The second field and its label start disabled while the first field is open for typing.
  EXPECT_FALSE(ControlById(points, kIdEdit).at("disabled").get<bool>());
  EXPECT_TRUE(ControlById(points, kIdEditY).at("disabled").get<bool>());
  EXPECT_TRUE(ControlById(points, kIdLabelY).at("disabled").get<bool>());
  EXPECT_EQ(ControlById(points, kIdScaleEqually).at("kind"), "checkbox");

  const json about = json::parse(DialogJson(DialogResource(kDialogAbout)));
  int images = 0;
  for (const json& c : about.at("controls")) {
    if (c.at("kind") == "icon") {
      EXPECT_EQ(c.at("image"), "wellory-48.png");
    }
    if (c.at("kind") == "picture") {
      EXPECT_EQ(c.at("image"), "wellory-about.png");
      EXPECT_TRUE(c.at("sunken").get<bool>());
    }
    // Each control needs an "image" key, empty when it shows none. The count also guards the two
    // branches above, which would pass unnoticed if no icon or picture were found.
    if (!c.at("image").get<std::string>().empty()) ++images;
  }
  EXPECT_EQ(images, 2);
}

TEST(WebSaveName, IsTheNameTheBrowserWritesWithTheDefaultExtensionWhenNoneIsTyped) {
  struct Case {
    const char* typed;
    const char* extension;
    const char* name;
  };
  // Only the part after the last slash or backslash counts. Leading and trailing blanks and dots
  // go, and characters such as a colon or a tab become underscores. The extension is added only if
  // no dot is left: ".118" becomes "118" and then "118.118", while "level.bin" stays. If nothing
  // is left the result is empty and gets no extension. The euro sign shows that UTF-8 bytes pass
  // through whole.
  const Case cases[] = {
      {"level", "118", "level.118"},
      {"level.118", "118", "level.118"},
      {"level.bin", "118", "level.bin"},
      {"work", "TLD", "work.TLD"},
      {"work", "", "work"},
      {"  spaced name  ", "118", "spaced name.118"},
      {".hidden", "118", "hidden.118"},
      {".118", "118", "118.118"},
      {"a:b?*<>|.118", "118", "a_b_____.118"},
      {"tab\there", "TLD", "tab_here.TLD"},
      {"quote\"d", "118", "quote_d.118"},
      {"level. . ", "118", "level.118"},
      {" . ", "118", ""},
      {"folder/inner\\name", "TLD", "name.TLD"},
      {"aud_\xE2\x82\xAC", "118", "aud_\xE2\x82\xAC.118"},
      {"", "118", ""},
      {"   ", "118", ""},
      {"..", "118", ""},
      {"dir/", "118", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SaveFileName(c.typed, c.extension), c.name) << "'" << c.typed << "'";
}

TEST(WebPicture, PixelsGoThroughThePaletteRowByRowAndAreClipped) {
  FrameBuffer frame;
  SetPaletteEntry(frame, 0, 0, 0, 0);
  SetPaletteEntry(frame, 7, 10, 20, 30);
  SetPaletteEntry(frame, 200, 255, 128, 1);
  frame.pixels[0] = 7;
  frame.pixels[1] = 200;
  frame.pixels[kFrameWidth] = 200;  // first pixel of the second row
  frame.pixels[kFrameBytes - 1] = 7;

  // The fill value differs from any pixel expected below, so a word that was not written is
  // noticed.
  std::vector<std::uint32_t> small(3 * 2, 0xDEADBEEF);
  FrameToRgba(frame, 3, 2, small.data());
  // Reads the word as bytes in memory order, which is red, green, blue and then 255 on any
  // machine, whatever the value of the word as a number.
  auto bytes_of = [](std::uint32_t word) {
    std::uint8_t b[4];
    std::memcpy(b, &word, 4);
    return std::vector<int>{b[0], b[1], b[2], b[3]};
  };
  EXPECT_EQ(bytes_of(small[0]), (std::vector<int>{10, 20, 30, 255}));
  EXPECT_EQ(bytes_of(small[1]), (std::vector<int>{255, 128, 1, 255}));
  EXPECT_EQ(bytes_of(small[2]), (std::vector<int>{0, 0, 0, 255}));
  EXPECT_EQ(bytes_of(small[3]), (std::vector<int>{255, 128, 1, 255}));  // stride is the width

  // Asked for more than the frame: the whole frame, nothing past it.
  std::vector<std::uint32_t> whole(static_cast<std::size_t>(kFrameBytes) + 1, 0xDEADBEEF);
  // The buffer has one word more than the frame has pixels. The last pixel must be drawn and the
  // extra word must keep its fill value.
  FrameToRgba(frame, kFrameWidth + 50, kFrameHeight + 50, whole.data());
  EXPECT_EQ(bytes_of(whole[kFrameBytes - 1]), (std::vector<int>{10, 20, 30, 255}));
  EXPECT_EQ(whole[kFrameBytes], 0xDEADBEEFu);
  // Sizes of zero or less are allowed and must simply return.
  FrameToRgba(frame, 0, 5, whole.data());
  FrameToRgba(frame, -3, -3, whole.data());
}

// Frames that differ from a blank one at the given pixels.
TEST(WebPicture, TheChangedRectangleHoldsEveryChangedPixelAndNoMore) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> changed;  // x, y
    int width, height;
    // Left, top, width and height. An empty {} is four zeros, the answer when no pixel in the
    // shown part differs.
    PixelRect want;
  };
  // Width and height count both ends. For "a word's edges" x runs from 7 to 16 and y from 2 to 9,
  // giving 10 by 8. Its pixels sit on both sides of multiples of 8, where a comparison of eight
  // bytes at a time would have its seams; a row is 520 = 65 * 8 bytes, so these fall at the same
  // columns in each row. In the clipped case (199, 299) is the last pixel shown and x = 200 the
  // first one outside.
  const std::vector<Case> cases = {
      {"nothing", {}, kFrameWidth, kFrameHeight, {}},
      {"one pixel", {{37, 5}}, kFrameWidth, kFrameHeight, {37, 5, 1, 1}},
      {"the corners",
       {{0, 0}, {kFrameWidth - 1, kFrameHeight - 1}},
       kFrameWidth,
       kFrameHeight,
       {0, 0, kFrameWidth, kFrameHeight}},
      {"a word's edges",
       {{7, 3}, {8, 3}, {15, 9}, {16, 2}},
       kFrameWidth,
       kFrameHeight,
       {7, 2, 10, 8}},
      {"the right end found on a later row",
       {{100, 1}, {3, 4}, {101, 4}, {50, 7}},
       kFrameWidth,
       kFrameHeight,
       {3, 1, 99, 7}},
      {"outside the shown part", {{300, 10}, {10, 400}}, 200, 300, {}},
      {"clipped to the shown part", {{199, 299}, {200, 10}}, 200, 300, {199, 299, 1, 1}},
      {"asked for more than the frame",
       {{kFrameWidth - 1, 0}},
       kFrameWidth + 9,
       kFrameHeight + 9,
       {kFrameWidth - 1, 0, 1, 1}},
      {"nothing asked", {{0, 0}}, 0, -4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameBuffer before, after;
    // Both frames start out alike, so the pixels set here are the only differences. The offset
    // uses the full frame width even when a smaller part is compared.
    for (auto [x, y] : c.changed) after.pixels[static_cast<std::size_t>(y) * kFrameWidth + x] = 9;
    const PixelRect got = ChangedRect(before.pixels.data(), after.pixels.data(), c.width, c.height);
    EXPECT_EQ(std::vector<int>({got.x, got.y, got.width, got.height}),
              std::vector<int>({c.want.x, c.want.y, c.want.width, c.want.height}));
  }
}

// A frame drawn in two parts (what changed drawn over the last frame) is
// the frame drawn whole.
TEST(WebPicture, APartDrawnOverTheLastFrameGivesTheNewFrame) {
  FrameBuffer first, second;
  // Both frames get the same palette because ChangedRect is handed only pixel indices. A colour
  // changed in the palette alone would not appear in its rectangle.
  SetPaletteEntry(first, 1, 9, 8, 7);
  SetPaletteEntry(second, 1, 9, 8, 7);
  SetPaletteEntry(first, 2, 1, 2, 3);
  SetPaletteEntry(second, 2, 1, 2, 3);
  for (std::size_t i = 0; i < first.pixels.size(); i += 7) first.pixels[i] = second.pixels[i] = 1;
  // Draws a slanted line with x = 3 * y, from (60, 20) to (117, 39). That makes the changed part
  // 117 - 60 + 1 = 58 wide and 20 high, well inside the 300 by 200 shown.
  for (int y = 20; y < 40; ++y)
    second.pixels[static_cast<std::size_t>(y) * kFrameWidth + 3 * y] = 2;
  const int width = 300, height = 200;
  std::vector<std::uint32_t> drawn(static_cast<std::size_t>(width) * height, 0);
  FrameToRgba(first, width, height, drawn.data());
  const PixelRect part = ChangedRect(first.pixels.data(), second.pixels.data(), width, height);
  EXPECT_EQ(std::vector<int>({part.x, part.y, part.width, part.height}),
            std::vector<int>({60, 20, 58, 20}));
  // The buffer must still hold the first frame here, since only the part is written. The width
  // passed is that of the whole buffer, 300 and not 58, so that each row of the part lands at its
  // own place.
  FrameToRgba(second, part, width, drawn.data());
  std::vector<std::uint32_t> whole(drawn.size(), 0);
  FrameToRgba(second, width, height, whole.data());
  EXPECT_EQ(drawn, whole);
}

}  // namespace
}  // namespace wellory::web
