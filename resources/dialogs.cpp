/*
 * Builds the four dialog templates in code and hands them out by id. Frame fills in what they all
 * share, Control makes one control record, and the builders combine the two; dialogs 101 and 103
 * come from one builder because they differ only in id, wording, label width and edit style. The
 * first call of DialogResource builds all four, whichever id it asks for, and later calls return
 * references to the same objects.
 */
#include "dialog_resources.h"

namespace wellory {

namespace {

// kDsSetFont goes with the font name and size set in Frame: a Windows dialog template carries font
// fields only under this style.
constexpr std::uint32_t kDialogStyle = style::kPopup | style::kVisible | style::kCaption |
                                       style::kDsModalFrame | style::kDsSetFont |
                                       style::kDsSetForeground;
constexpr std::uint32_t kEditStyle = style::kBorder | style::kTabStop | style::kEsAutoHScroll;

DialogTemplate Frame(int id, const char* caption, int width, int height) {
  DialogTemplate d;
  d.id = id;
  d.caption = caption;
  d.x = 10;
  d.y = 10;
  d.width = width;
  d.height = height;
  d.style = kDialogStyle;
  d.font_name = "MS Sans Serif";
  d.font_points = 8;
  return d;
}

// Adds no style of its own, so a control has just the bits the caller passes. resource stays 0
// except for the icon and the picture of the About dialog.
DialogControl Control(ControlKind kind, int id, const char* text, int x, int y, int width,
                      int height, std::uint32_t style_bits = 0, std::uint32_t ex_style = 0,
                      int resource = 0) {
  DialogControl c;
  c.kind = kind;
  c.id = id;
  c.text = text;
  c.x = x;
  c.y = y;
  c.width = width;
  c.height = height;
  c.style = style_bits;
  c.ex_style = ex_style;
  c.resource = resource;
  return c;
}

// extra_edit_style is combined with the common edit style. Scale Level passes kEsNumber, which
// limits typing to digits; Angle Step passes 0, so a decimal point can be typed.
DialogTemplate NumberDialog(int id, const char* caption, const char* label, int label_width,
                            std::uint32_t extra_edit_style) {
  DialogTemplate d = Frame(id, caption, 120, 65);
  d.controls = {
      Control(ControlKind::Edit, kIdEdit, "", 55, 16, 49, 12, kEditStyle | extra_edit_style),
      Control(ControlKind::Label, kIdLabel, label, 15, 18, label_width, 8, 0, style::kExRight),
      Control(ControlKind::DefaultPushButton, kIdOk, "OK", 7, 44, 45, 14, style::kTabStop),
      Control(ControlKind::PushButton, kIdCancel, "Cancel", 68, 44, 45, 14, style::kTabStop),
  };
  return d;
}

// The Y edit and its label both start disabled and have to be enabled together. The Y label
// therefore has an id to find it by, while the X label makes do with -1.
DialogTemplate ScalePointsDialog() {
  DialogTemplate d = Frame(kDialogScalePoints, "Scale Points", 124, 81);
  d.controls = {
      Control(ControlKind::Edit, kIdEdit, "", 56, 6, 41, 12, kEditStyle),
      Control(ControlKind::Edit, kIdEditY, "", 56, 25, 41, 12, kEditStyle | style::kDisabled),
      Control(ControlKind::CheckBox, kIdScaleEqually, "Scale equally", 32, 44, 58, 10,
              style::kTabStop),
      Control(ControlKind::DefaultPushButton, kIdOk, "OK", 7, 59, 47, 15, style::kTabStop),
      Control(ControlKind::PushButton, kIdCancel, "Cancel", 70, 59, 47, 15, style::kTabStop),
      Control(ControlKind::Label, -1, "X Scale:", 27, 9, 28, 8, 0, style::kExRight),
      Control(ControlKind::Label, kIdLabelY, "Y Scale:", 27, 27, 28, 8, style::kDisabled,
              style::kExRight),
  };
  return d;
}

// Four controls share the id -1, so they cannot be told apart by id; only the OK button can.
DialogTemplate AboutDialog() {
  DialogTemplate d = Frame(kDialogAbout, "About Wellory", 195, 110);
  d.controls = {
      Control(ControlKind::DefaultPushButton, kIdOk, "OK", 51, 88, 93, 15, style::kTabStop),
      Control(ControlKind::Icon, -1, "", 13, 7, 21, 20, 0, 0, kIconResource),
      Control(ControlKind::GroupBox, -1, "", 51, 7, 93, 75),
      Control(ControlKind::Picture, -1, "", 56, 19, 83, 22, style::kSsSunken, style::kExClientEdge,
              kAboutBitmapResource),
      Control(ControlKind::Label, -1, "V 0.5", 88, 49, 18, 8),
  };
  return d;
}

}  // namespace

// The templates are function-local statics: each is built once and lives until the program ends,
// so callers may keep the reference.
const DialogTemplate& DialogResource(int id) {
  static const DialogTemplate angle_step =
      NumberDialog(kDialogAngleStep, "Angle Step", "Angle Step:", 38, 0);
  static const DialogTemplate scale_points = ScalePointsDialog();
  static const DialogTemplate scale_level =
      NumberDialog(kDialogScaleLevel, "Scale Level", "Level Scale:", 40, style::kEsNumber);
  static const DialogTemplate about = AboutDialog();
  static const DialogTemplate none;
  switch (id) {
    case kDialogAngleStep:
      return angle_step;
    case kDialogScalePoints:
      return scale_points;
    case kDialogScaleLevel:
      return scale_level;
    case kDialogAbout:
      return about;
    default:
      return none;
  }
}

}  // namespace wellory
