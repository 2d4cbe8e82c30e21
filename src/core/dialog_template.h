// Dialog templates as data: what a front end needs to build a modal dialog,
// in dialog units, with the platform's style bits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wellory {

enum class ControlKind {
  Edit,
  Label,
  PushButton,
  DefaultPushButton,
  CheckBox,
  Icon,
  GroupBox,
  Picture
};

// Style bits with the platform's values (named apart from its own macros).
namespace style {
inline constexpr std::uint32_t kPopup = 0x80000000;
inline constexpr std::uint32_t kVisible = 0x10000000;
inline constexpr std::uint32_t kDisabled = 0x08000000;
inline constexpr std::uint32_t kCaption = 0x00C00000;
inline constexpr std::uint32_t kBorder = 0x00800000;
inline constexpr std::uint32_t kTabStop = 0x00010000;
inline constexpr std::uint32_t kDsSetFont = 0x40;
inline constexpr std::uint32_t kDsModalFrame = 0x80;
inline constexpr std::uint32_t kDsSetForeground = 0x200;
inline constexpr std::uint32_t kEsAutoHScroll = 0x80;
inline constexpr std::uint32_t kEsNumber = 0x2000;
inline constexpr std::uint32_t kSsSunken = 0x1000;
inline constexpr std::uint32_t kExRight = 0x1000;
inline constexpr std::uint32_t kExClientEdge = 0x200;
}  // namespace style

struct DialogControl {
  ControlKind kind = ControlKind::Label;
  int id = -1;  // -1: no id (the platform's IDC_STATIC)
  std::string text;
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
  std::uint32_t style = 0;                  // kind-specific bits beyond the kind itself
  std::uint32_t ex_style = 0;               // extended style
  int resource = 0;                         // icon or bitmap resource number
};

struct DialogTemplate {
  int id = 0;
  std::string caption;
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
  std::uint32_t style = 0;
  std::string font_name;
  int font_points = 0;
  std::vector<DialogControl> controls;  // template order is tab order
};

}  // namespace wellory
