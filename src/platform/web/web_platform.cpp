#include "web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "callback_pacing.h"
#include "core/frame_buffer.h"
#include "core/keys.h"
#include "data/file_names.h"
#include "data/safe_write.h"
#include "frame_rgba.h"
#include "page_json.h"
#include "save_name.h"

namespace wellory::web {

namespace {

// Strings coming back from the page are malloc'd copies (page.cString);
// this frees them.
std::optional<std::string> TakeCString(char* text) {
  // Null stays distinct from an empty string, so callers can tell a cancelled dialog.
  if (text == nullptr) return std::nullopt;
  std::string out(text);
  std::free(text);
  return out;
}

// Kinds of the key events the page queues (three ints each: kind, key,
// auto-repeat).
constexpr int kKeyPress = 1;
constexpr int kKeyRelease = 2;
constexpr int kKeysLost = 3;    // the page lost the keyboard
constexpr int kModalEnded = 4;  // one of the page's own menus closed
// Events fetched per call, not a limit on the queue; TakeKeyEvents asks again after a full batch.
constexpr int kMaxKeyEvents = 64;

// The dialog procedure's view of the page's dialog.
class PageDialogView : public DialogView {
 public:
  explicit PageDialogView(WebPlatform& platform) : platform_(platform) {}
  std::string GetItemText(int id, int max_chars) override;
  void SetItemText(int id, const std::string& text) override;
  void SetCheck(int id, bool checked) override;
  void EnableItem(int id, bool enabled) override;
  BoxAnswer ShowMessageBox(const MessageBoxRequest& request) override {
    return platform_.ShowMessageBox(request);
  }
  // Only sets a flag: the handler runs on to its end, and RunDialog closes the page's dialog
  // afterwards. The result code is dropped.
  void EndDialog(int) override { ended_ = true; }
  bool ended() const { return ended_; }

 private:
  WebPlatform& platform_;
  bool ended_ = false;
};

}  // namespace

// --- the page's side of each call ---
// (JavaScript: clang-format would split its operators.)
// clang-format off

EM_JS(int, PageTakeKeyEvents, (int* out, int max_events),
      { return Module.page.takeKeyEvents(HEAP32, out >> 2, max_events); });
EM_JS(int, PageIsForeground, (), { return Module.page.isForeground() ? 1 : 0; });
EM_JS(int, PageScreenWidth, (), { return Math.round(screen.width * devicePixelRatio) | 0; });
EM_JS(int, PageScreenHeight, (), { return Math.round(screen.height * devicePixelRatio) | 0; });
EM_JS(void, PagePresent, (const std::uint32_t* rgba, int width, int height, int x, int y, int w, int h),
      { Module.page.present(rgba, width, height, x, y, w, h); });
EM_JS(void, PageSetTitle, (const char* title), { Module.page.setTitle(UTF8ToString(title)); });
EM_JS(void, PageSetClientSize, (int width, int height),
      { Module.page.setClientSize(width, height); });
EM_JS(void, PageSetMenus, (const char* bar, const char* popup),
      { Module.page.setMenus(JSON.parse(UTF8ToString(bar)), JSON.parse(UTF8ToString(popup))); });
EM_ASYNC_JS(int, PageTrackContextMenu, (int x, int y),
            { return await Module.page.trackContextMenu(x, y); });
EM_ASYNC_JS(int, PageMessageBox, (const char* text, const char* caption, int icon, int buttons), {
  return await Module.page.messageBox(UTF8ToString(text), UTF8ToString(caption), icon, buttons);
});
// Loads: the path of the chosen file's bytes in the module's file system.
// Saves: 'P' + the name given in the browser's save dialog, or 'T' + the
// name typed into the page's own. Null when cancelled.
EM_ASYNC_JS(char*, PageFileDialog, (const char* request), {
  const answer = await Module.page.fileDialog(JSON.parse(UTF8ToString(request)));
  return answer == null ? 0 : Module.page.cString(answer);
});
EM_JS(void, PageSetSaveTarget, (const char* path),
      { Module.page.setSaveTarget(UTF8ToString(path)); });
// Hands the file a save wrote to the browser: null when that worked, else
// the reason it did not.
EM_ASYNC_JS(char*, PageDeliverSave, (const char* path), {
  const problem = await Module.page.deliverSave(UTF8ToString(path));
  return problem == null ? 0 : Module.page.cString(problem);
});
EM_JS(void, PageOpenDialog, (const char* dialog),
      { Module.page.openDialog(JSON.parse(UTF8ToString(dialog))); });
// The next command of the open dialog: id * 65536 + notification code.
EM_ASYNC_JS(int, PageNextDialogCommand, (), { return await Module.page.nextDialogCommand(); });
EM_JS(char*, PageDialogText, (int id), { return Module.page.cString(Module.page.dialogText(id)); });
EM_JS(void, PageSetDialogText, (int id, const char* text),
      { Module.page.setDialogText(id, UTF8ToString(text)); });
EM_JS(void, PageSetDialogCheck, (int id, int checked),
      { Module.page.setDialogCheck(id, !!checked); });
EM_JS(void, PageEnableDialogItem, (int id, int enabled),
      { Module.page.enableDialogItem(id, !!enabled); });
EM_JS(void, PageCloseDialog, (), { Module.page.closeDialog(); });
EM_JS(void, PageEnded, (), { Module.page.ended(); });
// The index of the item chosen from a list, or -1 when cancelled.
EM_ASYNC_JS(int, PageChooseFromList, (const char* request), {
  return await Module.page.chooseFromList(JSON.parse(UTF8ToString(request)));
});
EM_JS(double, PageMeasureText, (const char* text),
      { return Module.page.textWidth(UTF8ToString(text)); });
// clang-format on

// --- the dialog view ---

namespace {

std::string PageDialogView::GetItemText(int id, int max_chars) {
  std::string text = TakeCString(PageDialogText(id)).value_or("");
  // As a fixed buffer of max_chars reads: at most max_chars - 1 characters.
  const std::size_t limit = max_chars > 0 ? static_cast<std::size_t>(max_chars - 1) : 0;
  if (text.size() > limit) text.resize(limit);
  return text;
}

void PageDialogView::SetItemText(int id, const std::string& text) {
  PageSetDialogText(id, text.c_str());
}

void PageDialogView::SetCheck(int id, bool checked) {
  PageSetDialogCheck(id, checked ? 1 : 0);
}

void PageDialogView::EnableItem(int id, bool enabled) {
  PageEnableDialogItem(id, enabled ? 1 : 0);
}

std::string FileRequestJson(const FileDialogRequest& request) {
  std::string out = "{\"save\":";
  out += request.save ? "true" : "false";
  out += ",\"title\":" + JsonString(request.title);
  out += ",\"filterText\":" + JsonString(request.filter_text);
  out += ",\"filterPattern\":" + JsonString(request.filter_pattern);
  out += ",\"defaultExtension\":" + JsonString(request.default_extension);
  out += ",\"moreFilters\":[";
  for (std::size_t i = 0; i < request.more_filters.size(); ++i) {
    if (i > 0) out += ',';
    out += "{\"text\":" + JsonString(request.more_filters[i].text) +
           ",\"pattern\":" + JsonString(request.more_filters[i].pattern) + "}";
  }
  out += "]}";
  return out;
}

std::string ListChoiceJson(const ListChoiceRequest& request) {
  std::string out = "{\"title\":" + JsonString(request.title);
  out += ",\"text\":" + JsonString(request.text) + ",\"items\":[";
  for (std::size_t i = 0; i < request.items.size(); ++i)
    out += (i > 0 ? "," : "") + JsonString(request.items[i]);
  out += "]}";
  return out;
}

}  // namespace

double PageTextWidth(const std::string& utf8) {
  const double width = PageMeasureText(utf8.c_str());
  return std::isfinite(width) && width >= 0.0 ? width : 0.0;
}

// --- WebPlatform ---

void WebPlatform::TakeKeyEvents() {
  if (!editor_) return;
  KeyTable& keys = editor_->keys;
  int events[kMaxKeyEvents * 3];
  for (;;) {
    const int count = PageTakeKeyEvents(events, kMaxKeyEvents);
    for (int i = 0; i < count; ++i) {
      const int kind = events[3 * i];
      const int key = events[3 * i + 1];
      const bool repeat = events[3 * i + 2] != 0;
      switch (kind) {
        case kKeyPress:
          PressKey(keys, key, repeat);
          break;
        case kKeyRelease:
          ReleaseKey(keys, key);
          break;
        case kKeysLost:
          ReleaseAllKeys(keys);
          break;
        case kModalEnded:
          KeysAfterModal(*editor_);
          break;
        default:
          break;
      }
    }
    if (count < kMaxKeyEvents) return;
  }
}

void WebPlatform::SetRefreshRate(double hz) {
  refresh_hz_ = hz;
  // Keeps the due time already set, so a new rate does not disturb the rhythm under way. Before
  // the first paced frame the rate is only stored, and FrameDue uses it when it makes the pacer.
  if (pacer_started_) pacer_ = MakeFramePacer(PacerRateForCallbacks(hz), pacer_.due_ns);
}

bool WebPlatform::FrameDue(EditorMode mode, double callback_ms) {
  // Modes that are not paced leave the pacer alone and go by the deadline from WaitUntil.
  if (!FramesArePaced(mode)) return AttractFrameDue();
  if (!pacer_started_) {
    pacer_ = MakeFramePacer(PacerRateForCallbacks(refresh_hz_), 0);
    pacer_started_ = true;
  }
  return CallbackRunsFrame(pacer_, callback_ms);
}

bool WebPlatform::AttractFrameDue() {
  // With no deadline set, every callback may run a frame.
  if (!wait_deadline_ms_) return true;
  // The clock wraps; a deadline more than a second ahead has wrapped past.
  const auto left = static_cast<std::int32_t>(*wait_deadline_ms_ - TimeMs());
  // The signed difference works across the wrap: deadline 5 at clock 4294967290 leaves 11, so the
  // frame waits.
  if (left > 0 && left <= 1000) return false;
  // A deadline holds back one frame only; the core has to call WaitUntil again for the next.
  wait_deadline_ms_.reset();
  return true;
}

ScreenSize WebPlatform::Screen() {
  return {PageScreenWidth(), PageScreenHeight()};
}

bool WebPlatform::IsForeground() {
  return !destroyed_ && PageIsForeground() != 0;
}

std::uint32_t WebPlatform::TimeMs() {
  const double now = emscripten_get_now();
  // Converting NaN, a negative or a huge double to an integer is undefined, so those readings
  // become 0.
  if (!(now >= 0.0 && now < 9.0e15)) return 0;
  // The step through 64 bits makes the value wrap at 2^32 milliseconds, about 49.7 days;
  // converting a larger double straight to 32 bits would be undefined.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now));
}

// A second call before the next frame replaces the first deadline.
void WebPlatform::WaitUntil(std::uint32_t deadline_ms) {
  // The page never blocks: the next frame simply waits for this time.
  wait_deadline_ms_ = deadline_ms;
}

void WebPlatform::PresentFrame(const FrameBuffer& frame) {
  const int width = client_width_ < kFrameWidth ? client_width_ : kFrameWidth;
  const int height = client_height_ < kFrameHeight ? client_height_ : kFrameHeight;
  if (width <= 0 || height <= 0) return;
  // Only what changed since the frame shown last goes to the page: most
  // frames change a small part of the picture (the level select's pulsing
  // box), and the browser's cost is in the pixels it is handed.
  PixelRect changed{0, 0, width, height};
  const bool same_size = width == shown_width_ && height == shown_height_ &&
                         shown_pixels_.size() == frame.pixels.size();
  if (same_size &&
      std::memcmp(frame.palette.data(), shown_palette_.data(), sizeof shown_palette_) == 0) {
    changed = ChangedRect(shown_pixels_.data(), frame.pixels.data(), width, height);
    if (changed.width == 0) return;
  }
  if (same_size) {
    for (int y = changed.y; y < changed.y + changed.height; ++y) {
      const std::size_t at =
          static_cast<std::size_t>(y) * kFrameWidth + static_cast<std::size_t>(changed.x);
      std::memcpy(shown_pixels_.data() + at, frame.pixels.data() + at,
                  static_cast<std::size_t>(changed.width));
    }
  } else {
    shown_pixels_.assign(frame.pixels.begin(), frame.pixels.end());
  }
  shown_palette_ = frame.palette;
  shown_width_ = width;
  shown_height_ = height;
  rgba_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  FrameToRgba(frame, changed, width, rgba_.data());
  PagePresent(rgba_.data(), width, height, changed.x, changed.y, changed.width, changed.height);
}

void WebPlatform::SetTitle(const std::string& title) {
  PageSetTitle(title.c_str());
}

void WebPlatform::SetClientSize(int width, int height) {
  client_width_ = width;
  client_height_ = height;
  PageSetClientSize(width, height);
}

void WebPlatform::MenusChanged() {
  if (!editor_) return;
  // The context menu is the first submenu of its resource.
  const Menu empty;
  const Menu& bar = editor_->main_menu;
  const Menu& popup =
      editor_->popup_menu.items.empty() ? empty : editor_->popup_menu.items.front().submenu;
  PageSetMenus(MenuJson(bar).c_str(), MenuJson(popup).c_str());
}

std::optional<int> WebPlatform::TrackContextMenu(int client_x, int client_y) {
  MenusChanged();
  const int command = PageTrackContextMenu(client_x, client_y);
  TakeKeyEvents();
  if (command <= 0) return std::nullopt;
  return command;
}

BoxAnswer WebPlatform::ShowMessageBox(const MessageBoxRequest& request) {
  const int answer =
      PageMessageBox(request.text.c_str(), request.caption.c_str(), static_cast<int>(request.icon),
                     static_cast<int>(request.buttons));
  TakeKeyEvents();
  switch (answer) {
    case 0:
      return BoxAnswer::Ok;
    case 1:
      return BoxAnswer::Cancel;
    case 2:
      return BoxAnswer::Yes;
    case 3:
      return BoxAnswer::No;
    default:
      return DismissedAnswer(request.buttons);
  }
}

std::optional<std::string> WebPlatform::ShowFileDialog(const FileDialogRequest& request) {
  const std::string json = FileRequestJson(request);
  for (;;) {
    std::optional<std::string> answer = TakeCString(PageFileDialog(json.c_str()));
    TakeKeyEvents();
    if (!answer || answer->empty()) return std::nullopt;
    // Loads and saves are files of the working folder, named as the user
    // knows them, so the core's messages show just that name.
    if (!request.save) return answer;
    const char how = answer->front();
    std::string name = answer->substr(1);
    if (how == 'T') name = SaveFileName(name, request.default_extension);
    // A typed name with nothing usable in it: asked again, as a save
    // dialog stays open for one. The first ask was a modal loop of its own.
    if (name.empty() && how == 'T') {
      KeysAfterModal(*editor_);
      continue;
    }
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    PageSetSaveTarget(name.c_str());
    return name;
  }
}

bool WebPlatform::DeliverSavedFile(const std::string& path, std::string& error_text) {
  std::optional<std::string> problem = TakeCString(PageDeliverSave(path.c_str()));
  TakeKeyEvents();
  if (!problem) return true;
  error_text = CannotText("write", PathFromUtf8(path), *problem);
  return false;
}

void WebPlatform::RunDialog(const DialogTemplate& dialog, const DialogHandler& handler) {
  PageDialogView view(*this);
  PageOpenDialog(DialogJson(dialog).c_str());
  handler(view, DialogEvent::Init, 0, 0);
  while (!view.ended()) {
    const int command = PageNextDialogCommand();
    handler(view, DialogEvent::Command, command >> 16, command & 0xFFFF);
  }
  PageCloseDialog();
  TakeKeyEvents();
}

std::optional<std::size_t> WebPlatform::ChooseFromList(const ListChoiceRequest& request) {
  const int chosen = PageChooseFromList(ListChoiceJson(request).c_str());
  TakeKeyEvents();
  if (chosen < 0 || static_cast<std::size_t>(chosen) >= request.items.size()) return std::nullopt;
  return static_cast<std::size_t>(chosen);
}

void WebPlatform::DestroyMainWindow() {
  if (destroyed_) return;
  // Set before the page is told; from here on IsForeground answers false, and a second call does
  // nothing.
  destroyed_ = true;
  PageEnded();
}

}  // namespace wellory::web
