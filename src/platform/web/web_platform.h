// The Platform of the web page. Every call goes to the page's script
// (Module.page); the modal ones (message boxes, file dialogs, dialogs, the
// context menu) suspend the core through Asyncify until the page has an
// answer, so the core's modal calls keep their shape.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/editor.h"
#include "core/frame_buffer.h"
#include "core/frame_pacer.h"
#include "core/menu_model.h"
#include "core/platform.h"

namespace wellory::web {

// The width of a text in CSS pixels in the status line's font.
double PageTextWidth(const std::string& utf8);

class WebPlatform : public Platform {
 public:
  // The editor it shows, once the editor exists: its key table takes the
  // page's key events, its menus are rendered.
  void Bind(Editor& editor) { editor_ = &editor; }
  // The page's key events since the last call, fed into the editor's key
  // table in the order they came. Called before the core runs anything, and
  // after each modal call (the core then masks the keys held through it).
  void TakeKeyEvents();
  // The display's refresh rate as the page measured it (0: unknown).
  void SetRefreshRate(double hz);
  // Whether an animation callback at callback_ms (the page's clock) runs a
  // frame: the pacer decides, except in the start-up animation, which waits
  // for its own minimum frame time.
  bool FrameDue(EditorMode mode, double callback_ms);
  bool destroyed() const { return destroyed_; }

  // --- Platform ---
  ScreenSize Screen() override;
  bool IsForeground() override;
  std::uint32_t TimeMs() override;
  void WaitUntil(std::uint32_t deadline_ms) override;
  void PresentFrame(const FrameBuffer& frame) override;
  void SetTitle(const std::string& title) override;
  void SetClientSize(int width, int height) override;
  void MenusChanged() override;
  std::optional<int> TrackContextMenu(int client_x, int client_y) override;
  BoxAnswer ShowMessageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> ShowFileDialog(const FileDialogRequest& request) override;
  void RunDialog(const DialogTemplate& dialog, const DialogHandler& handler) override;
  std::optional<std::size_t> ChooseFromList(const ListChoiceRequest& request) override;
  void DestroyMainWindow() override;
  bool DeliverSavedFile(const std::string& path, std::string& error_text) override;

 private:
  bool AttractFrameDue();

  Editor* editor_ = nullptr;
  FramePacer pacer_;
  double refresh_hz_ = 0.0;  // unknown until the page has measured it
  bool pacer_started_ = false;
  int client_width_ = 0;
  int client_height_ = 0;
  std::vector<std::uint32_t> rgba_;
  // The frame last handed to the page, so that an unchanged frame costs the
  // browser no repaint.
  std::vector<std::uint8_t> shown_pixels_;
  std::array<PaletteEntry, 256> shown_palette_{};
  int shown_width_ = 0;
  int shown_height_ = 0;
  std::optional<std::uint32_t> wait_deadline_ms_;
  bool destroyed_ = false;
};

}  // namespace wellory::web
