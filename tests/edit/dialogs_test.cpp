/*
 * Plays scripted user actions into the editor's dialogs and checks what they store, refuse and
 * log. A test queues the actions first and then calls the Show function, which consumes them while
 * the dialog is open; a script that runs out before the dialog closes leaves an error on the
 * platform. Stored values, warning lines in the log and that error are then compared with
 * expectations. One test opens nothing and compares the dialog templates with a table instead.
 */
#include "edit/dialogs.h"

#include <algorithm>
#include <functional>

#include "dialog_resources.h"
#include "edit_fixture.h"

namespace wellory::testing {
namespace {

using Kind = DialogAction::Kind;

class DialogsTest : public EditFixture {
 protected:
  // Counts log entries equal to the whole line, so the text must include the quotes the platform
  // writes. The log spans several dialogs unless a test clears it.
  int CountLines(const std::string& line) {
    return static_cast<int>(std::count(platform.log().begin(), platform.log().end(), line));
  }
  // Fails with the platform's own message if the dialog wanted more actions than were queued. The
  // error stays set until ClearError.
  void ExpectScriptDone() { EXPECT_TRUE(platform.error().empty()) << platform.error(); }
};

// A refused text warns and keeps the dialog open; the next one typed is taken.
TEST_F(DialogsTest, ARefusedNumberWarnsAndTheNextIsTaken) {
  struct Case {
    const char* name;
    void (*show)(Editor&);
    const char* refused;
    const char* taken;
    // Reads the stored setting back as a double, since the dialogs keep their results in different
    // places and types.
    std::function<double(Editor&)> value;
    double expected;
  };
  // "12abc" is taken as 12: a leading number counts and the rest is ignored. "nan" is refused even
  // though C number parsing would accept it.
  const Case cases[] = {
      {"angle step", ShowAngleStepDialog, "abc", "12abc", [](Editor& e) { return e.angle_step; },
       12.0},
      {"scale level", ShowScaleLevelDialog, "nan", "30",
       [](Editor& e) { return static_cast<double>(e.tables().level_scale[kShape]); }, 30.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.ClearLog();
    // Set replaces the field's text. Were it to append, the second try would read "abc12abc" and
    // be refused again.
    platform.QueueDialogActions({{Kind::Set, kIdEdit, c.refused},
                                 {Kind::Enter, 0, ""},
                                 {Kind::Set, kIdEdit, c.taken},
                                 {Kind::Enter, 0, ""}});
    c.show(editor);
    ExpectScriptDone();
    EXPECT_EQ(c.value(editor), c.expected);
    EXPECT_EQ(CountLines("box warning \"Please enter a number\""), 1);
    // The editor must hold no pointer to a dialog's value once that dialog has closed.
    EXPECT_EQ(editor.dialog_value, nullptr);
  }
}

TEST_F(DialogsTest, AngleStepInputs) {
  struct Case {
    const char* text;
    double expected;
    bool refused;
  };
  // Blank text closes the dialog without a warning and keeps the old step, while zero and negative
  // steps are stored as typed. Texts that give no finite number are refused.
  const Case cases[] = {
      {"7.5", 7.5, false}, {"-15", -15, false}, {"", 15, false},   {"   ", 15, false},
      {"0", 0, false},     {"nan", 15, true},   {"inf", 15, true}, {"-", 15, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case needs the same start: the "-15" case leaves -15 behind, and the blank case after
    // it expects 15.
    editor.angle_step = 15;
    platform.ClearLog();
    std::vector<DialogAction> actions = {{Kind::Set, kIdEdit, c.text}, {Kind::Click, kIdOk, ""}};
    // A refused text leaves the dialog open after OK, so the script needs a Cancel to end it. For
    // an accepted text the dialog is already closed.
    if (c.refused) actions.push_back({Kind::Click, kIdCancel, ""});
    platform.QueueDialogActions(actions);
    ShowAngleStepDialog(editor);
    ExpectScriptDone();
    EXPECT_EQ(editor.angle_step, c.expected);
    EXPECT_EQ(CountLines("box warning \"Please enter a number\""), c.refused ? 1 : 0);
  }
}

// The shown text is the stored value with six significant digits; OK without
// editing stores what was shown.
TEST_F(DialogsTest, AngleStepShowsSixDigits) {
  editor.angle_step = 0.1234567;
  platform.QueueDialogActions({{Kind::Enter, 0, ""}});
  ShowAngleStepDialog(editor);
  // An exact comparison works because the shown text "0.123457" and this literal convert to the
  // same double.
  EXPECT_EQ(editor.angle_step, 0.123457);
}

TEST_F(DialogsTest, EscapeDoesNotCloseAndCancelKeepsTheValue) {
  platform.QueueDialogActions(
      {{Kind::Set, kIdEdit, "99"}, {Kind::Escape, 0, ""}, {Kind::Click, kIdCancel, ""}});
  ShowAngleStepDialog(editor);
  ExpectScriptDone();
  EXPECT_EQ(editor.angle_step, 15.0);

  // Without a button the script runs out: the dialog did not close on Esc.
  platform.QueueDialogActions({{Kind::Escape, 0, ""}});
  ShowAboutDialog(editor);
  EXPECT_FALSE(platform.error().empty());
  // The error from the unfinished script would otherwise make the last ExpectScriptDone fail.
  platform.ClearError();
  platform.QueueDialogActions({{Kind::Enter, 0, ""}});
  ShowAboutDialog(editor);
  ExpectScriptDone();
}

TEST_F(DialogsTest, ScaleLevelClampsWhateverTheEnding) {
  struct Case {
    int start;
    const char* text;  // nullptr: Cancel
    int expected;
  };
  // The level scale ends up within 1 to 255 on Cancel as well, so a stored 0 becomes 1 without any
  // input. Fractions are cut before the clamp: "24.9" gives 24, and "0.5" gives 0 and so 1.
  const Case cases[] = {{0, nullptr, 1},  {20, nullptr, 20}, {20, "0", 1},     {20, "300", 255},
                        {20, "24", 24},   {20, "24.9", 24},  {20, "-5", 1},    {0, "", 1},
                        {20, "1e9", 255}, {20, "0.5", 1},    {200, "255", 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "cancel");
    editor.tables().level_scale[kShape] = static_cast<std::uint8_t>(c.start);
    if (c.text)
      platform.QueueDialogActions({{Kind::Set, kIdEdit, c.text}, {Kind::Enter, 0, ""}});
    else
      platform.QueueDialogActions({{Kind::Click, kIdCancel, ""}});
    ShowScaleLevelDialog(editor);
    ExpectScriptDone();
    EXPECT_EQ(editor.tables().level_scale[kShape], c.expected);
  }
}

// While Scale equally is checked, as it is on opening, the first field serves both axes and the Y
// field is not even parsed, so "junk" raises no warning.
TEST_F(DialogsTest, ScalePointsEquallyIgnoresTheYField) {
  X(0) = 228;
  Y(0) = 78;
  SyncShapeBytes(editor.data);
  platform.QueueDialogActions(
      {{Kind::Set, kIdEdit, "50"}, {Kind::Set, kIdEditY, "junk"}, {Kind::Enter, 0, ""}});
  ShowScalePointsDialog(editor);
  ExpectScriptDone();
  // Points scale about (128, 128): 128 + 100 * 0.5 = 178, and 128 - 50 * 0.5 = 103.
  EXPECT_DOUBLE_EQ(X(0), 178);
  EXPECT_DOUBLE_EQ(Y(0), 103);
  ExpectBytesFollowDoubles();
}

TEST_F(DialogsTest, ScalePointsSeparately) {
  X(0) = 138;
  Y(0) = 118;
  // No segment can have a negative length, so the last check passes only if the dialog computes
  // the length again from the moved points.
  editor.segment_length = -1;
  platform.QueueDialogActions({{Kind::Click, kIdScaleEqually, ""},
                               {Kind::Set, kIdEdit, "200"},
                               {Kind::Set, kIdEditY, "50"},
                               {Kind::Enter, 0, ""}});
  ShowScalePointsDialog(editor);
  ExpectScriptDone();
  // The click unchecks Scale equally, so each axis has its own factor: 128 + 10 * 2 = 148, and 128
  // - 10 * 0.5 = 123.
  EXPECT_DOUBLE_EQ(X(0), 148);
  EXPECT_DOUBLE_EQ(Y(0), 123);
  EXPECT_DOUBLE_EQ(editor.segment_length, TrueSegment(0).first);
}

TEST_F(DialogsTest, ScalePointsRefusesABadFieldAndStartsAfreshEachTime) {
  const ShapeCoords before = editor.data.coords;
  // Unchecked: the Y field is read; an empty one is no number.
  platform.QueueDialogActions({{Kind::Click, kIdScaleEqually, ""},
                               {Kind::Set, kIdEditY, ""},
                               {Kind::Enter, 0, ""},
                               {Kind::Set, kIdEditY, "inf"},
                               {Kind::Enter, 0, ""},
                               {Kind::Click, kIdCancel, ""}});
  ShowScalePointsDialog(editor);
  ExpectScriptDone();
  EXPECT_EQ(CountLines("box warning \"Please enter numbers\""), 2);
  // Comparing the bytes covers the coordinates of every shape, not just the open one.
  EXPECT_EQ(std::memcmp(&before, &editor.data.coords, sizeof before), 0);

  // Reopened: "100", "100", Scale equally checked. Two clicks are no click.
  platform.QueueDialogActions({{Kind::Click, kIdScaleEqually, ""},
                               {Kind::Click, kIdScaleEqually, ""},
                               {Kind::Set, kIdEdit, "-100"},
                               {Kind::Set, kIdEditY, "abc"},
                               {Kind::Enter, 0, ""}});
  ShowScalePointsDialog(editor);
  ExpectScriptDone();
  // The first showing was cancelled with the box unchecked; that choice must not carry over to the
  // next.
  EXPECT_FALSE(editor.scale_separately);
  for (int i = 0; i < kPointCount; ++i) {
    // A scale of -100 mirrors a point about 128: 128 - (x - 128) = 256 - x. The "abc" in the Y
    // field does not matter, as the box is checked again.
    EXPECT_NEAR(X(i), 256.0 - before.shape_x[kShape][i], 1e-9);
    EXPECT_NEAR(Y(i), 256.0 - before.shape_y[kShape][i], 1e-9);
  }
}

// Every control of every dialog, in template (and tab) order: kind, id, text,
// place, size, and the style bits a user notices (tab stops, disabled
// fields, digits only, right-aligned labels).
TEST_F(DialogsTest, TemplatesHoldEveryControlAsTheResourcesDefineIt) {
  using K = ControlKind;
  namespace st = style;
  struct Control {
    K kind;
    int id;
    const char* text;
    int x, y, width, height;
    std::uint32_t style, ex_style;
  };
  struct Expected {
    int dialog;
    const char* caption;
    int width, height;
    std::vector<Control> controls;
  };
  // The style bits shared by the edit fields in the table; single entries add kDisabled or
  // kEsNumber.
  const std::uint32_t edit = st::kBorder | st::kTabStop | st::kEsAutoHScroll;
  const Expected expected[] = {
      {kDialogAngleStep,
       "Angle Step",
       120,
       65,
       {{K::Edit, 1000, "", 55, 16, 49, 12, edit, 0},
        {K::Label, 1002, "Angle Step:", 15, 18, 38, 8, 0, st::kExRight},
        {K::DefaultPushButton, 1001, "OK", 7, 44, 45, 14, st::kTabStop, 0},
        {K::PushButton, 1003, "Cancel", 68, 44, 45, 14, st::kTabStop, 0}}},
      {kDialogScalePoints,
       "Scale Points",
       124,
       81,
       {{K::Edit, 1000, "", 56, 6, 41, 12, edit, 0},
        {K::Edit, 1004, "", 56, 25, 41, 12, edit | st::kDisabled, 0},
        {K::CheckBox, 1007, "Scale equally", 32, 44, 58, 10, st::kTabStop, 0},
        {K::DefaultPushButton, 1001, "OK", 7, 59, 47, 15, st::kTabStop, 0},
        {K::PushButton, 1003, "Cancel", 70, 59, 47, 15, st::kTabStop, 0},
        {K::Label, -1, "X Scale:", 27, 9, 28, 8, 0, st::kExRight},
        {K::Label, 1008, "Y Scale:", 27, 27, 28, 8, st::kDisabled, st::kExRight}}},
      {kDialogScaleLevel,
       "Scale Level",
       120,
       65,
       {{K::Edit, 1000, "", 55, 16, 49, 12, edit | st::kEsNumber, 0},
        {K::Label, 1002, "Level Scale:", 15, 18, 40, 8, 0, st::kExRight},
        {K::DefaultPushButton, 1001, "OK", 7, 44, 45, 14, st::kTabStop, 0},
        {K::PushButton, 1003, "Cancel", 68, 44, 45, 14, st::kTabStop, 0}}},
      {kDialogAbout,
       "About Wellory",
       195,
       110,
       {{K::DefaultPushButton, 1001, "OK", 51, 88, 93, 15, st::kTabStop, 0},
        {K::Icon, -1, "", 13, 7, 21, 20, 0, 0},
        {K::GroupBox, -1, "", 51, 7, 93, 75, 0, 0},
        {K::Picture, -1, "", 56, 19, 83, 22, st::kSsSunken, st::kExClientEdge},
        {K::Label, -1, "V 0.5", 88, 49, 18, 8, 0, 0}}},
  };
  for (const Expected& e : expected) {
    const DialogTemplate& d = DialogResource(e.dialog);
    SCOPED_TRACE(e.caption);
    EXPECT_EQ(d.id, e.dialog);
    EXPECT_EQ(d.caption, e.caption);
    EXPECT_EQ(d.x, 10);
    EXPECT_EQ(d.y, 10);
    EXPECT_EQ(d.width, e.width);
    EXPECT_EQ(d.height, e.height);
    EXPECT_EQ(d.font_name, "MS Sans Serif");
    EXPECT_EQ(d.font_points, 8);
    // The dialog's own style has to match in full, unlike the controls below, which are compared
    // through a mask.
    EXPECT_EQ(d.style, st::kPopup | st::kVisible | st::kCaption | st::kDsModalFrame |
                           st::kDsSetFont | st::kDsSetForeground);
    // This must stop the test on a mismatch, because the loop indexes d.controls by the expected
    // count.
    ASSERT_EQ(d.controls.size(), e.controls.size());
    for (std::size_t i = 0; i < e.controls.size(); ++i) {
      const Control& want = e.controls[i];
      const DialogControl& got = d.controls[i];
      SCOPED_TRACE("control " + std::to_string(i) + " " + want.text);
      EXPECT_EQ(got.kind, want.kind);
      EXPECT_EQ(got.id, want.id);
      EXPECT_EQ(got.text, want.text);
      // The extra parentheses keep the commas inside the braces from splitting the macro's
      // arguments.
      EXPECT_EQ((std::vector<int>{got.x, got.y, got.width, got.height}),
                (std::vector<int>{want.x, want.y, want.width, want.height}));
      // The bits named here, and no tab stop or disabling beyond them.
      const std::uint32_t watched = edit | st::kDisabled | st::kEsNumber | st::kSsSunken;
      // A style bit used in the table must also be in the mask. Otherwise it is stripped from the
      // actual style and the comparison can't succeed.
      EXPECT_EQ(got.style & watched, want.style);
      EXPECT_EQ(got.ex_style, want.ex_style);
    }
  }
  // Indices 1 and 3 are the icon and the picture in the About entry of the table above.
  EXPECT_EQ(DialogResource(kDialogAbout).controls[1].resource, kIconResource);
  EXPECT_EQ(DialogResource(kDialogAbout).controls[3].resource, kAboutBitmapResource);
}

// A field is read only up to its 31st character, in every number dialog.
TEST_F(DialogsTest, FieldsAreReadToTheirThirtyFirstCharacter) {
  // 1 and 31 zeros: the last zero, the 32nd character, is not read.
  platform.QueueDialogActions(
      {{Kind::Set, kIdEdit, "1" + std::string(31, '0')}, {Kind::Enter, 0, ""}});
  ShowAngleStepDialog(editor);
  ExpectScriptDone();
  // Reading all 32 characters would give 1e31.
  EXPECT_EQ(editor.angle_step, 1e30);
  platform.QueueDialogActions(
      {{Kind::Set, kIdEdit, std::string(31, ' ') + "7"}, {Kind::Enter, 0, ""}});
  ShowScaleLevelDialog(editor);
  ExpectScriptDone();
  EXPECT_EQ(editor.tables().level_scale[kShape], 20);  // blank: unchanged
  const ShapeCoords before = editor.data.coords;
  // The "50" starts at the 32nd character, so the field counts as blank. Scale Points refuses a
  // blank where the other two dialogs keep the old value, hence the warning and the Cancel.
  platform.QueueDialogActions({{Kind::Set, kIdEdit, std::string(31, ' ') + "50"},
                               {Kind::Enter, 0, ""},
                               {Kind::Click, kIdCancel, ""}});
  ShowScalePointsDialog(editor);
  ExpectScriptDone();
  EXPECT_EQ(CountLines("box warning \"Please enter numbers\""), 1);
  EXPECT_EQ(std::memcmp(&before, &editor.data.coords, sizeof before), 0);
}

}  // namespace
}  // namespace wellory::testing
