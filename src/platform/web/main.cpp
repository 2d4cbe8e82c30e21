// The editor as a web page: the entry points the page's script calls. The
// page calls them one at a time (never while another is under way or
// suspended in a modal wait), so the core keeps its single thread.
#include <emscripten.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/file_commands.h"
#include "app/frame_loop.h"
#include "app/main_window.h"
#include "app/status_text.h"
#include "core/editor.h"
#include "core/modal_calls.h"
#include "data/demo_levels.h"
#include "data/level_files.h"
#include "key_codes.h"
#include "web_platform.h"
#include "web_zip_codec.h"

namespace {

using wellory::Editor;
using wellory::web::WebPlatform;

constexpr const char* kWorkFolder = "/files";

// The page's one editor with its platform.
struct WebApp {
  WebPlatform platform;
  Editor editor{platform};
};

// The exported entry points reach the editor through this one pointer; the
// page starts it once and keeps it for the page's life.
WebApp* app = nullptr;

bool Running() {
  return app != nullptr && !app->platform.destroyed();
}

wellory::MouseMessage MouseMessageOf(int message) {
  switch (message) {
    case 1:
      return wellory::MouseMessage::LButtonDown;
    case 2:
      return wellory::MouseMessage::RButtonDown;
    case 3:
      return wellory::MouseMessage::MButtonDown;
    case 4:
      return wellory::MouseMessage::LButtonUp;
    case 5:
      return wellory::MouseMessage::RButtonUp;
    case 6:
      return wellory::MouseMessage::MButtonUp;
    default:
      return wellory::MouseMessage::Move;
  }
}

// Unsaved work is replaced only when the user agrees, asked as the editor
// asks before exiting.
bool ConfirmReplacingWork(Editor& editor) {
  if (!wellory::WorkDiffersFromFile(editor)) return true;
  return wellory::Ask(editor,
                      "Discard the changes to " + editor.file_name + " and load the demo levels?",
                      wellory::BoxButtons::OkCancel) == wellory::BoxAnswer::Ok;
}

}  // namespace

extern "C" {

// Creates the editor with its picture fitted to an area of the page.
EMSCRIPTEN_KEEPALIVE void wellory_start(int area_width, int area_height) {
  if (app != nullptr) return;
  // Chosen files are put in the working folder and saves are written there
  // before they are handed to the browser; the page empties it after every
  // call, so it holds a file only while the core reads or writes it.
  std::error_code ec;
  std::filesystem::create_directories(kWorkFolder, ec);
  std::filesystem::current_path(kWorkFolder, ec);
  app = new WebApp;
  app->platform.Bind(app->editor);
  app->editor.zip_codec = &wellory::web::BrowserZipCodec();
  wellory::StartEditor(app->editor);
  wellory::SetWindowScale(app->editor, wellory::ScaleToFit(area_width, area_height));
  app->platform.MenusChanged();
}

// The key names the page translates, as JSON.
EMSCRIPTEN_KEEPALIVE const char* wellory_key_map() {
  static const std::string map = wellory::web::KeyMapJson();
  return map.c_str();
}

// The display's refresh rate, as the page measured it from its callbacks.
EMSCRIPTEN_KEEPALIVE void wellory_refresh_rate(double hz) {
  if (app != nullptr) app->platform.SetRefreshRate(hz);
}

// One animation callback of the page, at callback_ms of the page's clock:
// runs a frame when one is due. Returns whether it ran.
EMSCRIPTEN_KEEPALIVE int wellory_tick(double callback_ms) {
  if (!Running()) return 0;
  app->platform.TakeKeyEvents();
  if (!app->platform.FrameDue(app->editor.mode, callback_ms)) return 0;
  wellory::RunFrame(app->editor);
  return 1;
}

// A command chosen from the page's menu bar.
EMSCRIPTEN_KEEPALIVE void wellory_command(int command) {
  if (!Running()) return;
  app->platform.TakeKeyEvents();
  wellory::RunCommandIfReachable(app->editor, command);
}

// A mouse event over the picture: message 0 move, 1..3 left/right/middle
// button down, 4..6 up; flags as the platform's MK_ bits.
EMSCRIPTEN_KEEPALIVE void wellory_mouse(int message, int x, int y, unsigned flags) {
  if (!Running()) return;
  wellory::HandleMouseMessage(app->editor, MouseMessageOf(message), x, y, flags);
}

// The page's area for the picture changed.
EMSCRIPTEN_KEEPALIVE void wellory_fit(int area_width, int area_height) {
  if (!Running()) return;
  wellory::SetWindowScale(app->editor, wellory::ScaleToFit(area_width, area_height));
}

// A file dropped on the page, its bytes already at this path.
EMSCRIPTEN_KEEPALIVE void wellory_open_path(const char* path) {
  if (!Running() || path == nullptr) return;
  app->platform.TakeKeyEvents();
  wellory::OpenFileByPath(app->editor, path);
}

// The built-in demo levels, loaded as the file demo.118 would be, once the
// user agrees to lose any changes.
EMSCRIPTEN_KEEPALIVE void wellory_open_demo() {
  if (!Running()) return;
  app->platform.TakeKeyEvents();
  if (!ConfirmReplacingWork(app->editor)) return;
  const std::string path = "demo.118";
  const std::vector<std::uint8_t> bytes =
      wellory::SerializeRomImage(wellory::MakeDemoLevels().image);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  wellory::OpenFileByPath(app->editor, path);
}

// The screen shown: "Attract", "LevelSelect", "ShapeView" or "SegmentEdit".
EMSCRIPTEN_KEEPALIVE const char* wellory_mode_name() {
  return app != nullptr ? wellory::ModeName(app->editor.mode) : "";
}

// Whether a file (or the demo levels) has been loaded.
EMSCRIPTEN_KEEPALIVE int wellory_has_file() {
  return app != nullptr && !app->editor.file_name.empty() ? 1 : 0;
}

// The status line below the picture, as the core words it: the whole text
// (the line's tool tip), then its two lines fitted to width CSS pixels of
// the page's font, each after a newline.
EMSCRIPTEN_KEEPALIVE const char* wellory_status(double width) {
  static std::string text;
  static std::string fitted_for;  // the whole text and width the lines were fitted to
  static std::string lines;
  if (app == nullptr) return "";
  const wellory::StatusSections sections =
      wellory::StatusSectionsOf(app->editor, app->platform.TimeMs());
  const std::string whole = wellory::JoinStatus(sections);
  const std::string key = whole + '\n' + std::to_string(width);
  if (key != fitted_for) {
    fitted_for = key;
    const wellory::StatusLines fitted =
        wellory::FitStatusLines(sections, width, wellory::web::PageTextWidth);
    lines = fitted.values + '\n' + fitted.file;
  }
  text = whole + '\n' + lines;
  return text.c_str();
}

// What the status line is about: its file, whether that is changed, the
// mode and the message. The page announces the status line to screen readers
// only when this changes, not with every value that moves while a key is
// held.
EMSCRIPTEN_KEEPALIVE const char* wellory_status_topic() {
  static std::string topic;
  if (app == nullptr) return "";
  const Editor& e = app->editor;
  topic = e.file_name + '\n' + (wellory::WorkDiffersFromFile(e) ? "*" : "") + '\n' +
          wellory::ModeName(e.mode) + '\n' + std::to_string(static_cast<int>(e.notice.kind)) +
          '\n' + e.notice.file_name + '\n' + e.notice.reason + '\n' +
          std::to_string(e.notice.time_ms);
  return topic.c_str();
}

// Whether the work differs from the file last loaded or saved (the status
// line's changed mark), for the browser's question before leaving the page.
EMSCRIPTEN_KEEPALIVE int wellory_changed() {
  return Running() && wellory::WorkDiffersFromFile(app->editor) ? 1 : 0;
}

}  // extern "C"
