/*
 * Opens the editor's dialogs on the headless platform with a queued script of field entries,
 * clicks and keys, then checks the stored value, the log and the state of the script. The actions
 * must be queued before the Show function is called, because the dialog takes them while it is
 * open. A refused entry keeps the dialog open, so the same script goes on with a second try or
 * with Cancel. The last test reads the dialog templates and opens nothing.
 */
#include "edit/dialogs.h"

#include <algorithm>

#include "dialog_resources.h"
#include "edit_fixture.h"

namespace wellory::testing {
namespace {

using Kind = DialogAction::Kind;

class DialogsTest : public EditFixture {
 protected:
  // Counts exact matches over the whole log, so a loop that counts per case has to clear the log
  // first.
  int CountLines(const std::string& line) {
    return static_cast<int>(std::count(platform.log().begin(), platform.log().end(), line));
  }
  // The platform reports an error when the actions run out while a dialog is still open. An empty
  // error therefore shows that the dialog closed by itself.
  void ExpectScriptDone() { EXPECT_TRUE(platform.error().empty()) << platform.error(); }
};

TEST_F(DialogsTest, AngleStepRefusesAbcAndAccepts12abc) {
  // The first Enter is refused with a warning, so the third and fourth actions reach the same
  // dialog. "12abc" passes because its leading number, 12, is enough.
  platform.QueueDialogActions({{Kind::Set, kIdEdit, "abc"},
                               {Kind::Enter, 0, ""},
                               {Kind::Set, kIdEdit, "12abc"},
                               {Kind::Enter, 0, ""}});
  ShowAngleStepDialog(editor);
  ExpectScriptDone();
  EXPECT_EQ(editor.angle_step, 12.0);
  EXPECT_EQ(CountLines("box warning \"Please enter a number\""), 1);
  // The pointer is null once the dialog has closed, even when an entry was refused on the way.
  EXPECT_EQ(editor.dialog_value, nullptr);
}

TEST_F(DialogsTest, AngleStepInputs) {
  struct Case {
    const char* text;
    double expected;
    bool refused;
  };
  // Empty and blank text keep the old 15 without a warning. Zero and negative steps are stored as
  // typed, while text with no number, NaN and infinity are refused.
  const Case cases[] = {
      {"7.5", 7.5, false}, {"-15", -15, false}, {"", 15, false},   {"   ", 15, false},
      {"0", 0, false},     {"nan", 15, true},   {"inf", 15, true}, {"-", 15, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // One editor serves all cases, so the step goes back to 15 to show whether a case changed it.
    editor.angle_step = 15;
    platform.ClearLog();
    std::vector<DialogAction> actions = {{Kind::Set, kIdEdit, c.text}, {Kind::Click, kIdOk, ""}};
    // After a refusal the dialog is still open, and without this Cancel the script would run out.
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
  // The error left by the unfinished script has to go, or ExpectScriptDone below would fail for
  // the wrong reason.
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
  // The result is held within 1 to 255 on Cancel too, so a stored 0 becomes 1 without any entry.
  // Fractions are cut, not rounded: "24.9" gives 24, and "0.5" gives 0, which is then raised to 1.
  // Empty text keeps the start value before the same limits apply. "1e9" ends at 255, so the limit
  // must be applied before the value is narrowed to a byte.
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

TEST_F(DialogsTest, ScaleLevelRefusesNaN) {
  // NaN compares false with both limits, so clamping could not bring it into range. It has to be
  // refused before that step.
  platform.QueueDialogActions({{Kind::Set, kIdEdit, "nan"},
                               {Kind::Enter, 0, ""},
                               {Kind::Set, kIdEdit, "30"},
                               {Kind::Enter, 0, ""}});
  ShowScaleLevelDialog(editor);
  ExpectScriptDone();
  EXPECT_EQ(CountLines("box warning \"Please enter a number\""), 1);
  EXPECT_EQ(editor.tables().level_scale[kShape], 30);
}

TEST_F(DialogsTest, ScalePointsEquallyIgnoresTheYField) {
  X(0) = 228;
  Y(0) = 78;
  SyncShapeBytes(editor.data);
  // The point lies at (128 + 100, 128 - 50), and 50 percent halves both distances to give (178,
  // 103). "junk" would be refused if the Y field were read, so a clean ending shows that it is
  // skipped while scaling is equal.
  platform.QueueDialogActions(
      {{Kind::Set, kIdEdit, "50"}, {Kind::Set, kIdEditY, "junk"}, {Kind::Enter, 0, ""}});
  ShowScalePointsDialog(editor);
  ExpectScriptDone();
  EXPECT_DOUBLE_EQ(X(0), 178);
  EXPECT_DOUBLE_EQ(Y(0), 103);
  ExpectBytesFollowDoubles();
}

TEST_F(DialogsTest, ScalePointsSeparately) {
  X(0) = 138;
  Y(0) = 118;
  // No segment can have this length, so the last check passes only if the dialog's change
  // recomputes it.
  editor.segment_length = -1;
  // The box starts checked, so one click turns separate scaling on. X then goes from 128 + 10 to
  // 128 + 20 and Y from 128 - 10 to 128 - 5.
  platform.QueueDialogActions({{Kind::Click, kIdScaleEqually, ""},
                               {Kind::Set, kIdEdit, "200"},
                               {Kind::Set, kIdEditY, "50"},
                               {Kind::Enter, 0, ""}});
  ShowScalePointsDialog(editor);
  ExpectScriptDone();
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
  // Compares the bytes of every shape's doubles, so a refused entry followed by Cancel may not
  // change even a last digit.
  EXPECT_EQ(std::memcmp(&before, &editor.data.coords, sizeof before), 0);

  // Reopened: "100", "100", Scale equally checked. Two clicks are no click.
  platform.QueueDialogActions({{Kind::Click, kIdScaleEqually, ""},
                               {Kind::Click, kIdScaleEqually, ""},
                               {Kind::Set, kIdEdit, "-100"},
                               {Kind::Set, kIdEditY, "abc"},
                               {Kind::Enter, 0, ""}});
  ShowScalePointsDialog(editor);
  ExpectScriptDone();
  // The first session ended with the box unchecked, and that choice must not carry over into this
  // one.
  EXPECT_FALSE(editor.scale_separately);
  // Scaling by -100 percent reflects each point through (128, 128): 128 - (x - 128) = 256 - x.
  for (int i = 0; i < kPointCount; ++i) {
    EXPECT_NEAR(X(i), 256.0 - before.shape_x[kShape][i], 1e-9);
    EXPECT_NEAR(Y(i), 256.0 - before.shape_y[kShape][i], 1e-9);
  }
}

TEST_F(DialogsTest, TemplatesHoldTheirControlsInTabOrder) {
  struct Expected {
    int dialog;
    const char* caption;
    int width, height;
    std::vector<int> ids;
  };
  // The ids are compared as a whole list, so a control that is added, lost or moved in the tab
  // order fails. The entries of -1 are controls that no code looks up by id.
  const Expected expected[] = {
      {kDialogAngleStep, "Angle Step", 120, 65, {1000, 1002, 1001, 1003}},
      {kDialogScalePoints, "Scale Points", 124, 81, {1000, 1004, 1007, 1001, 1003, -1, 1008}},
      {kDialogScaleLevel, "Scale Level", 120, 65, {1000, 1002, 1001, 1003}},
      {kDialogAbout, "About Wellory", 195, 110, {1001, -1, -1, -1, -1}},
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
    // Compares the full style word, so an extra flag fails just as a missing one does.
    EXPECT_EQ(d.style, style::kPopup | style::kVisible | style::kCaption | style::kDsModalFrame |
                           style::kDsSetFont | style::kDsSetForeground);
    std::vector<int> ids;
    for (const DialogControl& c : d.controls) ids.push_back(c.id);
    EXPECT_EQ(ids, e.ids);
  }
  const DialogTemplate& level = DialogResource(kDialogScaleLevel);
  // The number style limits typing to digits, which suits a level scale but would keep a fraction
  // or minus sign out of the angle step. Scripted entries such as "24.9" and "-5" still reach the
  // level field, so its parser has to cope with them.
  EXPECT_NE(level.controls[0].style & style::kEsNumber, 0u);
  EXPECT_EQ(DialogResource(kDialogAngleStep).controls[0].style & style::kEsNumber, 0u);
  EXPECT_EQ(level.controls[1].text, "Level Scale:");
  EXPECT_EQ(level.controls[1].width, 40);
  EXPECT_EQ(level.controls[1].ex_style, style::kExRight);
  EXPECT_EQ(level.controls[2].kind, ControlKind::DefaultPushButton);
  const DialogTemplate& points = DialogResource(kDialogScalePoints);
  // The template disables controls 1 and 6 to match a dialog that opens with equal scaling, where
  // the Y value is not used.
  EXPECT_NE(points.controls[1].style & style::kDisabled, 0u);
  EXPECT_NE(points.controls[6].style & style::kDisabled, 0u);
  EXPECT_EQ(points.controls[2].kind, ControlKind::CheckBox);
  const DialogTemplate& about = DialogResource(kDialogAbout);
  EXPECT_EQ(about.controls[3].resource, kAboutBitmapResource);
  EXPECT_EQ(about.controls[3].ex_style, style::kExClientEdge);
  EXPECT_EQ(about.controls[4].text, "V 0.5");
}

}  // namespace
}  // namespace wellory::testing
