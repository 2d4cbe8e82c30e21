#include "key_table.h"

#include "core/keys.h"
#include "core/platform.h"

namespace wellory::qt {

namespace {

// X11 key codes of the keypad (evdev numbering, which Xorg and Xvfb use).
int KeypadByX11KeyCode(std::uint32_t code) {
  switch (code) {
    case 90:
      return vk::kNumpad0;
    case 87:
      return vk::kNumpad0 + 1;
    case 88:
      return vk::kNumpad0 + 2;
    case 89:
      return vk::kNumpad0 + 3;
    case 83:
      return vk::kNumpad4;
    case 84:
      return vk::kNumpad0 + 5;
    case 85:
      return vk::kNumpad6;
    case 79:
      return vk::kNumpad0 + 7;
    case 80:
      return vk::kNumpad0 + 8;
    case 81:
      return vk::kNumpad0 + 9;
    case 86:
      return vk::kAdd;
    case 82:
      return vk::kSubtract;
    case 63:
      return vkx::kMultiply;
    case 106:
      return vkx::kDivide;
    case 91:
      return vkx::kDecimal;
    case 104:
      return vk::kReturn;
    default:
      return 0;
  }
}

// A key that carries the keypad modifier, in either of its forms.
int KeypadByQtKey(int key) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return vk::kNumpad0 + (key - Qt::Key_0);
  switch (key) {
    case Qt::Key_Insert:
      return vk::kNumpad0;
    case Qt::Key_End:
      return vk::kNumpad0 + 1;
    case Qt::Key_Down:
      return vk::kNumpad0 + 2;
    case Qt::Key_PageDown:
      return vk::kNumpad0 + 3;
    case Qt::Key_Left:
      return vk::kNumpad4;
    case Qt::Key_Clear:
      return vk::kNumpad0 + 5;
    case Qt::Key_Right:
      return vk::kNumpad6;
    case Qt::Key_Home:
      return vk::kNumpad0 + 7;
    case Qt::Key_Up:
      return vk::kNumpad0 + 8;
    case Qt::Key_PageUp:
      return vk::kNumpad0 + 9;
    case Qt::Key_Plus:
      return vk::kAdd;
    case Qt::Key_Minus:
      return vk::kSubtract;
    case Qt::Key_Asterisk:
      return vkx::kMultiply;
    case Qt::Key_Slash:
      return vkx::kDivide;
    case Qt::Key_Period:
    case Qt::Key_Comma:
    case Qt::Key_Delete:
      return vkx::kDecimal;
    case Qt::Key_Enter:
    case Qt::Key_Return:
      return vk::kReturn;
    default:
      return 0;
  }
}

bool IsNavigationKey(int key) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
      return true;
    default:
      return false;
  }
}

int MainKey(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return vk::kF1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace:
      return vk::kBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return vkx::kTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return vk::kReturn;
    case Qt::Key_Escape:
      return vk::kEscape;
    case Qt::Key_Space:
      return vk::kSpace;
    case Qt::Key_PageUp:
      return vk::kPrior;
    case Qt::Key_PageDown:
      return vk::kNext;
    case Qt::Key_End:
      return vkx::kEnd;
    case Qt::Key_Home:
      return vkx::kHome;
    case Qt::Key_Left:
      return vk::kLeft;
    case Qt::Key_Up:
      return vk::kUp;
    case Qt::Key_Right:
      return vk::kRight;
    case Qt::Key_Down:
      return vk::kDown;
    case Qt::Key_Insert:
      return vk::kInsert;
    case Qt::Key_Delete:
      return vk::kDelete;
    case Qt::Key_Menu:
      return vk::kApps;
    case Qt::Key_Clear:
      return vkx::kClear;
    case Qt::Key_Shift:
      return vkx::kShift;
    case Qt::Key_Control:
    case Qt::Key_Meta:  // the Control key on macOS
      return vkx::kControl;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
      return vkx::kMenu;
    case Qt::Key_Pause:
      return vkx::kPause;
    case Qt::Key_CapsLock:
      return vkx::kCapital;
    case Qt::Key_NumLock:
      return vkx::kNumLock;
    case Qt::Key_ScrollLock:
      return vkx::kScroll;
    // The punctuation keys of the main block, in their shifted forms too.
    case Qt::Key_Equal:
    case Qt::Key_Plus:
      return vkx::kOemPlus;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
      return vkx::kOemMinus;
    case Qt::Key_Comma:
    case Qt::Key_Less:
      return vkx::kOemComma;
    case Qt::Key_Period:
    case Qt::Key_Greater:
      return vkx::kOemPeriod;
    // Shifted digits of a US layout, for platforms without key codes.
    case Qt::Key_Exclam:
      return '1';
    case Qt::Key_At:
      return '2';
    case Qt::Key_NumberSign:
      return '3';
    case Qt::Key_Dollar:
      return '4';
    case Qt::Key_Percent:
      return '5';
    case Qt::Key_AsciiCircum:
      return '6';
    case Qt::Key_Ampersand:
      return '7';
    case Qt::Key_Asterisk:
      return '8';
    case Qt::Key_ParenLeft:
      return '9';
    case Qt::Key_ParenRight:
      return '0';
    default:
      return 0;
  }
}

}  // namespace

int VirtualKeyFor(const KeyEventInfo& key) {
  if (key.x11_key_codes) {
    if (int vk_code = KeypadByX11KeyCode(key.native_scan_code)) return vk_code;
  }
  if (key.modifiers.testFlag(Qt::KeypadModifier)) {
#ifdef Q_OS_MACOS
    // macOS marks the arrow and navigation keys as keypad keys.
    if (!IsNavigationKey(key.qt_key)) {
      if (int vk_code = KeypadByQtKey(key.qt_key)) return vk_code;
    }
#else
    (void)IsNavigationKey;
    if (int vk_code = KeypadByQtKey(key.qt_key)) return vk_code;
#endif
  }
  return MainKey(key.qt_key);
}

int KeyTable::Press(const KeyEventInfo& key) {
  const int vk_code = VirtualKeyFor(key);
  if (vk_code == 0) return 0;
  if (key.native_scan_code != 0) {
    auto it = down_by_scan_code_.find(key.native_scan_code);
    if (it != down_by_scan_code_.end() && it->second != vk_code) {
      // The same physical key reads differently now: its old meaning went up.
      ReleaseKey(it->second);
    }
    down_by_scan_code_[key.native_scan_code] = vk_code;
  }
  PressKey(vk_code);
  return vk_code;
}

int KeyTable::Release(const KeyEventInfo& key) {
  int vk_code = VirtualKeyFor(key);
  if (key.native_scan_code != 0) {
    auto it = down_by_scan_code_.find(key.native_scan_code);
    if (it != down_by_scan_code_.end()) {
      if (it->second != vk_code && vk_code != 0) ReleaseKey(vk_code);
      vk_code = it->second;
      down_by_scan_code_.erase(it);
    }
  }
  if (vk_code != 0) ReleaseKey(vk_code);
  return vk_code;
}

void KeyTable::PressKey(int virtual_key) {
  State& s = keys_[virtual_key];
  if (!s.down) s.pressed_since_query = true;  // a key already down is no new press
  s.down = true;
}

void KeyTable::ReleaseKey(int virtual_key) {
  auto it = keys_.find(virtual_key);
  if (it != keys_.end()) it->second.down = false;
}

void KeyTable::ReleaseAll() {
  for (auto& [code, state] : keys_) state.down = false;
  down_by_scan_code_.clear();
}

std::uint16_t KeyTable::Query(int virtual_key) {
  auto it = keys_.find(virtual_key);
  if (it == keys_.end()) return 0;
  std::uint16_t result = 0;
  if (it->second.down) result |= 0x8000;
  if (it->second.pressed_since_query) result |= 0x0001;
  it->second.pressed_since_query = false;
  return result;
}

bool KeyTable::IsDown(int virtual_key) const {
  auto it = keys_.find(virtual_key);
  return it != keys_.end() && it->second.down;
}

}  // namespace wellory::qt
