// The whole editor on the headless platform, driven by the input bytes: keys,
// mouse messages, posted commands, window sizes, the clock, closing, and the
// answers to every file dialog, message box, parameter dialog and context
// menu, with frames in between. After every step the editor's invariants are
// checked; undefined behaviour is caught by the sanitizers.
//
// Files come from a scratch directory made at start-up: good and refused ROM
// and TLD files, a TLD file whose doubles the input chooses (NaN, infinities,
// huge values), a directory, a missing name. Saves go there as well and are
// removed before each input, so every input runs from the same start. The
// input may make any step of a save fail; a failed save must leave the old
// file whole and no temporary file behind.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/frame_loop.h"
#include "app/main_window.h"
#include "app/status_text.h"
#include "core/command_list.h"
#include "core/editor.h"
#include "core/menu_model.h"
#include "data/level_files.h"
#include "dialog_resources.h"
#include "edit/modes.h"
#include "editor_fuzz_input.h"
#include "fuzz_check.h"
#include "fuzz_files.h"
#include "platform/headless/headless_platform.h"

namespace fs = std::filesystem;
using namespace wellory;
using namespace wellory::fuzz;

namespace {

// Texts for the parameter dialogs' edit fields, picked by one input byte modulo the array's
// length, so adding or moving entries changes what stored inputs mean. They mix blanks, trailing
// letters and signs with values at numeric limits: 2147483648 is one past the largest 32-bit int,
// 4294967296 is 2 to the 32nd, and 1e400 and 1e-400 lie outside the range of a double.
const char* const kTexts[] = {"abc",         "12abc",      "",
                              "   ",         "7.5",        "-15",
                              "0",           "300",        "nan",
                              "inf",         "-inf",       "1e400",
                              "0x10",        "50",         "200",
                              "-100",        "100",        "3.25x",
                              "24",          "-0",         "1e-400",
                              "1e308",       "-1e308",     "2147483648",
                              "-2147483649", "4294967296", "99999999999999999999",
                              "1",           "0.0001",     "360",
                              "-360",        "45"};

// Doubles for one slot of the custom TLD file, chosen where conversion to a byte or an integer is
// delicate. 255.49999999999997 is the largest double below 255.5, and -0.49999999999999994 is the
// neighbour of -0.5 on the side of zero, so both sides of a rounding boundary are tried.
// 9.2233720368547758e18 is 2 to the 63rd, one past the largest signed 64-bit integer.
const double kSpecialDoubles[] = {std::numeric_limits<double>::quiet_NaN(),
                                  -std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  1e308,
                                  -1e308,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::denorm_min(),
                                  0.0,
                                  -0.0,
                                  255.49999999999997,
                                  255.5,
                                  -0.5,
                                  -0.49999999999999994,
                                  9.2233720368547758e18,
                                  2147483648.0,
                                  -2147483649.0,
                                  1e-300,
                                  128.0,
                                  64.25};

// The input, read a byte at a time; past its end every byte reads 0.
struct InputBytes {
  // Borrowed from the fuzzer's buffer and moved forward by each read, with size counting the bytes
  // left. The buffer must outlive this object.
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  // Tests size before touching data, so a step that begins with the last byte can still finish,
  // its remaining choices all reading 0.
  std::uint8_t Next() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  unsigned Next16() { return static_cast<unsigned>(Next()) << 8 | Next(); }
  std::uint32_t Next32() { return static_cast<std::uint32_t>(Next16()) << 16 | Next16(); }
  bool empty() const { return size == 0; }
};

// Paths of the scratch directory's files. The two choice lists are indexed by input bytes, so
// their order is part of the input format.
struct Files {
  fs::path dir;
  fs::path good_rom, good_tld, custom_tld, saved_rom, saved_tld;
  std::vector<fs::path> open_choices;
  std::vector<fs::path> save_choices;
  std::vector<std::uint8_t> good_tld_bytes;
};

// Truncation matters when a path is written again: the file then holds these bytes alone, with no
// tail of longer old content. An empty vector makes an empty file.
void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Null until LLVMFuzzerInitialize has run, then points at its function-local static, which lives
// until the process exits.
Files* g_files = nullptr;

// Runs at process exit. The error_code overload is used so that a directory that cannot be removed
// does not throw out of an exit handler.
void RemoveScratch() {
  if (!g_files) return;
  std::error_code ignored;
  fs::remove_all(g_files->dir, ignored);
}

// Builds the scratch directory once per process. WELLORY_FUZZ_DIR wins as the base, then /dev/shm,
// then the system's temporary directory. The process id in the name keeps fuzzers running side by
// side from sharing files.
Files MakeFiles() {
  Files f;
  fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  if (const char* dir = std::getenv("WELLORY_FUZZ_DIR")) base = dir;
  f.dir = base / ("wellory-editor-fuzz-" + std::to_string(::getpid()));
  fs::create_directories(f.dir);

  const std::vector<std::uint8_t> rom = fuzz::DemoRomBytes();
  const std::vector<std::uint8_t> tld = fuzz::FractionalTldBytes();
  f.good_tld_bytes = tld;
  f.good_rom = f.dir / "good.118";
  f.good_tld = f.dir / "good.TLD";
  f.custom_tld = f.dir / "custom.TLD";
  f.saved_rom = f.dir / "saved.118";
  f.saved_tld = f.dir / "saved.TLD";
  WriteFile(f.good_rom, rom);
  WriteFile(f.good_tld, tld);
  WriteFile(f.custom_tld, tld);

  std::vector<std::uint8_t> bad = rom;
  // Flipping a single bit keeps the length right, so the signature is the only thing changed from
  // the good ROM.
  bad[3] ^= 0x01;
  WriteFile(f.dir / "bad_signature.118", bad);
  WriteFile(f.dir / "short.118", std::vector<std::uint8_t>(rom.begin(), rom.begin() + 1000));
  std::vector<std::uint8_t> longer = rom;
  longer.resize(5000, 0xEE);
  WriteFile(f.dir / "long.118", longer);
  std::vector<std::uint8_t> shape16 = rom;
  // Sets the entry for level 7 to 16. Shapes count from 0 to 15, so this is the first number past
  // the last shape, in a file that is otherwise the good ROM.
  shape16[kTablesOffset + offsetof(ShapeTables, level_shape) + 7] = 16;
  WriteFile(f.dir / "shape16.118", shape16);
  std::vector<std::uint8_t> lower = tld;
  lower[0] = 't';
  lower[1] = 'l';
  lower[2] = 'd';
  WriteFile(f.dir / "lower.TLD", lower);
  WriteFile(f.dir / "short.TLD", std::vector<std::uint8_t>(tld.begin(), tld.begin() + 4994));
  WriteFile(f.dir / "empty.TLD", {});
  fs::create_directories(f.dir / "folder.118");

  f.open_choices = {f.good_rom,           f.good_tld,           f.custom_tld,
                    f.saved_rom,          f.saved_tld,          f.dir / "bad_signature.118",
                    f.dir / "short.118",  f.dir / "long.118",   f.dir / "shape16.118",
                    f.dir / "lower.TLD",  f.dir / "short.TLD",  f.dir / "empty.TLD",
                    f.dir / "folder.118", f.dir / "missing.118"};
  f.save_choices = {f.saved_rom, f.saved_tld, f.dir / "folder.118",
                    f.dir / "no-such-dir" / "x.118"};
  // The cancel names must equal the list sizes, because ShowFileDialog takes a pick equal to the
  // size as a cancelled dialog. With 14 files to open, picks 0 to 13 name a file and 14 cancels. A
  // choice added to a list needs its name in the input header too.
  FUZZ_CHECK(f.open_choices.size() == kOpenCancel && f.save_choices.size() == kSaveCancel,
             "the file choices do not match their names");
  return f;
}

// Declared ahead of its definition because FuzzPlatform's check of failed saves calls it.
[[noreturn]] void Fail(const std::string& what);

// A plain file's bytes; nullopt for anything else (missing, a folder).
std::optional<std::vector<std::uint8_t>> FileBytesIfAny(const fs::path& path) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  std::error_code ec;
  // The file type is tested first, so a folder or a missing name is never read. The error_code
  // overload turns a failed query into nullopt instead of an exception.
  if (!fs::is_regular_file(path, ec) || !ReadFileBytes(path, bytes, error)) return std::nullopt;
  return bytes;
}

// Answers every modal interaction from the input at the moment the core asks.
class FuzzPlatform : public HeadlessPlatform {
 public:
  // The platform shares the reader with the step loop by reference. A dialog that opens in the
  // middle of a step therefore takes the next bytes, and the loop goes on after them.
  FuzzPlatform(InputBytes& in, const Files& files) : in_(in), files_(files) {}

  // Path for the next open dialog, used once and without spending an input byte. Save dialogs
  // ignore it.
  std::optional<fs::path> forced_open;
  // Set when a context menu returned a command during the current step. The step loop clears it
  // before each step, and CheckInvariants relaxes one check when it is set.
  bool context_command_chosen = false;

  // The step of the coming save that fails, chosen with its file; -1 for none.
  bool AllowWriteStep(WriteStep step) const { return static_cast<int>(step) != failing_step_; }

  // Reasons go to the editor's notice; the fuzzer's output stays readable.
  void ReportProblem(const std::string&) override {}

  // Queues an answer that fits the box's buttons, then lets the base class show the box. Yes comes
  // from an odd byte, and Ok from one byte value in four, such as 5 (5 % 4 = 1). Exhausted input
  // reads 0 and so answers No or Cancel. Boxes with other buttons spend no byte.
  BoxAnswer ShowMessageBox(const MessageBoxRequest& request) override {
    // The message box is the moment a failed save becomes known, and the files are compared here
    // before any later step can change them.
    if (request.text.rfind("Could not save", 0) == 0) CheckFailedSave();
    if (request.buttons == BoxButtons::YesNo)
      QueueBoxAnswer((in_.Next() & 1) ? BoxAnswer::Yes : BoxAnswer::No);
    if (request.buttons == BoxButtons::OkCancel)
      QueueBoxAnswer((in_.Next() % 4) == 1 ? BoxAnswer::Ok : BoxAnswer::Cancel);
    return HeadlessPlatform::ShowMessageBox(request);
  }

  std::optional<std::string> ShowFileDialog(const FileDialogRequest& request) override {
    std::optional<std::string> path;
    if (!request.save && forced_open) {
      path = forced_open->string();
      forced_open.reset();
    } else {
      const auto& choices = request.save ? files_.save_choices : files_.open_choices;
      // The extra value is the cancelled dialog. With four save choices the byte is taken modulo
      // 5, so 7 picks choice 2 and 9 gives 4, which leaves path empty.
      const std::size_t pick = in_.Next() % (choices.size() + 1);
      if (pick < choices.size()) path = choices[pick].string();
    }
    if (request.save && path) {
      // Half of the byte values make a step fail: 10 % 8 = 2 fails step 2, while 13 % 8 = 5 sets
      // -1 and lets the save run. The setting holds until another save dialog returns a path.
      const int fault = in_.Next() % 8;
      failing_step_ = fault < 4 ? fault : -1;
      save_path_ = *path;
      // Taken before the path is handed to the editor, because the target may be overwritten as
      // soon as the dialog returns. CheckFailedSave compares against this copy.
      save_before_ = FileBytesIfAny(save_path_);
    }
    QueueFileAnswer(request.save, path);
    return HeadlessPlatform::ShowFileDialog(request);
  }

  // Scripts the dialog in advance: up to five actions from the input, then a closing click. The
  // low part of each byte (b % 6) picks the action, and its two high bits pick variants. For
  // example 0xC0 is 192, which gives 0: text is set in kIdEditY (bit 0x40) from raw input bytes
  // (bit 0x80).
  void RunDialog(const DialogTemplate& dialog, const DialogHandler& handler) override {
    std::vector<DialogAction> actions;
    const int count = in_.Next() % 6;
    for (int i = 0; i < count; ++i) {
      const std::uint8_t b = in_.Next();
      switch (b % 6) {
        case 0:
        case 1: {
          DialogAction a{DialogAction::Kind::Set, (b & 0x40) ? kIdEditY : kIdEdit, ""};
          if (b & 0x80) {
            const int n = in_.Next() % 16;
            // Raw text of 0 to 15 characters, which may hold zero bytes and bytes above 127,
            // unlike the entries of kTexts.
            for (int k = 0; k < n; ++k) a.text += static_cast<char>(in_.Next());
          } else {
            a.text = kTexts[in_.Next() % std::size(kTexts)];
          }
          actions.push_back(a);
          break;
        }
        case 2:
          actions.push_back({DialogAction::Kind::Click, kIdScaleEqually, ""});
          break;
        case 3:
          actions.push_back({DialogAction::Kind::Escape, 0, ""});
          break;
        case 4:
          // 0x40 is 64, and 64 % 6 = 4, so that byte clicks OK; 4 itself lacks the bit and clicks
          // the label.
          actions.push_back({DialogAction::Kind::Click, (b & 0x40) ? kIdOk : kIdLabel, ""});
          break;
        default:
          actions.push_back({DialogAction::Kind::Enter, 0, ""});
          break;
      }
    }
    // Every dialog ends: About with OK, the others with Cancel.
    actions.push_back({DialogAction::Kind::Click, dialog.id == 104 ? kIdOk : kIdCancel, ""});
    QueueDialogActions(actions);
    HeadlessPlatform::RunDialog(dialog, handler);
  }

  std::optional<int> TrackContextMenu(int client_x, int client_y) override {
    std::optional<int> chosen;
    const std::uint8_t b = in_.Next();
    // One byte value in four dismisses the menu and spends no second byte. Otherwise the next byte
    // chooses the command.
    if (b % 4 != 0) chosen = CommandChoice(in_.Next());
    // Accumulates with or, since a step may run several frames and a later dismissed menu must not
    // hide an earlier command.
    context_command_chosen = context_command_chosen || chosen.has_value();
    QueueMenuAnswer(chosen);
    return HeadlessPlatform::TrackContextMenu(client_x, client_y);
  }

 private:
  // A save that failed, at an injected step or for its target, left the old
  // file whole (or no file where there was none) and no temporary file.
  void CheckFailedSave() const {
    // Compares optionals, so a target that was absent or a folder before, and still is, counts as
    // unchanged.
    if (FileBytesIfAny(save_path_) != save_before_)
      ::Fail("a failed save changed " + save_path_.string());
    for (const auto& entry : fs::directory_iterator(files_.dir))
      if (IsSafeWriteTemporaryName(entry.path().filename().string()))
        ::Fail("a failed save left " + entry.path().string());
  }

  InputBytes& in_;
  const Files& files_;
  int failing_step_ = -1;
  fs::path save_path_;
  std::optional<std::vector<std::uint8_t>> save_before_;
};

// What the current step did, printed when a check fails.
std::string g_step;

// Prints the step and aborts, which the fuzzer records as a crash for this input. An abort skips
// exit handlers, so the scratch directory stays on disk.
void Fail(const std::string& what) {
  std::fprintf(stderr, "invariant broken after step \"%s\": %s\n", g_step.c_str(), what.c_str());
  std::abort();
}

// Checks what must hold between steps, whatever the input did. polled_segment_edit says that the
// step's last frame began in SegmentEdit with the window in front; context_command says that a
// context menu command was chosen during the step.
void CheckInvariants(Editor& editor, bool polled_segment_edit, bool context_command) {
  const ShapeTables& t = editor.tables();
  for (int s = 0; s < kShapeCount; ++s) {
    for (int p = 0; p < kPointCount; ++p) {
      // The byte tables are derived from the doubles, so any edit, load or undo that changes one
      // without the other shows up here, for every shape and not just the current one.
      if (t.x_bytes[s][p] != CoordinateByte(editor.data.coords.shape_x[s][p]) ||
          t.y_bytes[s][p] != CoordinateByte(editor.data.coords.shape_y[s][p]))
        Fail("coordinate bytes of shape " + std::to_string(s) + " point " + std::to_string(p) +
             " do not follow the doubles");
    }
  }
  const EditorMode mode = editor.mode;
  const bool editing = mode == EditorMode::ShapeView || mode == EditorMode::SegmentEdit;
  if (mode == EditorMode::ShapeView &&
      (editor.visible_segments != 16 || editor.current_segment != 0))
    Fail("ShapeView with visible_segments " + std::to_string(editor.visible_segments) +
         ", current_segment " + std::to_string(editor.current_segment));
  if (mode == EditorMode::SegmentEdit) {
    // current_segment is an index below the count: with 3 segments visible, 0 to 2 are valid.
    if (editor.visible_segments < 1 || editor.visible_segments > 16 || editor.current_segment < 0 ||
        editor.current_segment >= editor.visible_segments)
      Fail("SegmentEdit with visible_segments " + std::to_string(editor.visible_segments) +
           ", current_segment " + std::to_string(editor.current_segment));
    // The limit of the shape's own segment count is tested only after such a frame without a
    // context command. Other steps, such as a posted command with no frame after it, are held only
    // to the range 1 to 16.
    if (polled_segment_edit && !context_command &&
        editor.visible_segments > SegmentCount(t, CurrentShape(editor)))
      Fail("more segments shown than the shape has");
  }
  if (editing) {
    if (editor.current_level < 0 || editor.current_level >= kLevelCount)
      Fail("a level open with current_level " + std::to_string(editor.current_level));
    const char* text = mode == EditorMode::ShapeView ? "&Edit Level" : "&End Edit";
    const MenuItem* bar_item = FindMenuItem(editor.main_menu, cmd::kEditLevel);
    const MenuItem* popup_item = FindMenuItem(editor.popup_menu, cmd::kEditLevel);
    // The bar and the popup hold separate copies of this item, and both must carry the text of the
    // current mode.
    if (!bar_item || !popup_item || bar_item->text != text || popup_item->text != text)
      Fail("the Edit Level item does not match the mode");
  }
  Menu& bar = editor.main_menu;
  const int n = GetMenuItemCount(bar);
  // Leaves out the first and the last entry of the bar; with five entries, 1 to 3 are checked.
  for (int p = 1; p <= n - 2; ++p) {
    const Menu* sub = GetSubMenu(bar, p);
    if (!sub) Fail("a menu bar entry without its menu");
    for (const MenuItem& item : sub->items) {
      if (item.separator) continue;
      // Outside the two editing modes every item of these menus must be grayed. Inside them only
      // Paste may be, and exactly while the clipboard is empty.
      const bool expect_grayed =
          !editing || (item.command == cmd::kPaste && !editor.clipboard_full);
      if (item.grayed != expect_grayed)
        Fail("menu " + std::to_string(p) + " item " + std::to_string(item.command) + " \"" +
             item.text + "\" is " + (item.grayed ? "grayed" : "enabled") + " in " + ModeName(mode));
    }
  }
  // Written as a negated range test so that NaN fails as well, since every comparison with NaN is
  // false.
  if (!(editor.window_scale >= 0.0 && editor.window_scale <= 1.0)) Fail("window_scale out of 0..1");
  // The status line comes from any state, and fitted to a width each of
  // its two lines fits.
  const StatusSections status = StatusSectionsOf(editor, editor.platform.TimeMs());
  const StatusLines lines = FitStatusLines(status, 60, CharacterCount);
  if (CharacterCount(lines.values) > 60 || CharacterCount(lines.file) > 60)
    Fail("a fitted status line is wider than its line");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static Files files = MakeFiles();
  g_files = &files;
  // Registered after the static is constructed. Exit work runs in reverse order, so RemoveScratch
  // still finds the paths alive.
  std::atexit(RemoveScratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!g_files) LLVMFuzzerInitialize(nullptr, nullptr);
  const Files& files = *g_files;
  std::error_code ignored;
  // The saved files are also among the open choices, so one left by an earlier input would change
  // what this input loads. A missing file is the usual case and no error.
  fs::remove(files.saved_rom, ignored);
  fs::remove(files.saved_tld, ignored);

  InputBytes in{data, size};
  // Declared before the editor, which refers to it, and so destroyed after it.
  FuzzPlatform platform(in, files);
  Editor editor(platform);
  editor.exact_keys = true;  // the input presses and releases keys as a script does
  editor.save_fault_hook = [&platform](WriteStep step) { return platform.AllowWriteStep(step); };
  StartEditor(editor);
  g_step = "start";
  CheckInvariants(editor, false, false);

  // Keys kept down across steps. The press operation consults it, so that a key held by an earlier
  // step is not released at the end of a one-frame press.
  std::set<int> held;
  // This input's copy of the custom file. Changed doubles stay changed, so repeated operations
  // build up a file with several odd values.
  std::vector<std::uint8_t> custom = files.good_tld_bytes;
  bool custom_written = false;
  const auto frame = [&](bool& polled) {
    // Read before RunFrame, because the frame itself may change the mode. With several frames in a
    // step, the last one decides.
    const bool polls = platform.IsForeground() && editor.mode == EditorMode::SegmentEdit;
    RunFrame(editor);
    polled = polls;
  };

  // The step limit bounds the time of one long input. A destroyed window ends the run, as there is
  // nothing left to drive.
  for (int step = 0; step < 300 && !in.empty() && !platform.destroyed(); ++step) {
    bool polled = false;
    platform.context_command_chosen = false;
    // The value modulo kOpCount selects the operation, and the top bit of the same byte selects a
    // variant in many of them.
    const std::uint8_t op = in.Next();
    switch (op % kOpCount) {
      case kOpFrames:
      case kOpFrames2: {
        const int n = 1 + in.Next() % 3;
        for (int i = 0; i < n && !platform.destroyed(); ++i) frame(polled);
        g_step = std::to_string(n) + " frames";
        break;
      }
      case kOpHoldKey: {
        const int key = kKeys[in.Next() % std::size(kKeys)];
        PressKey(editor.keys, key);
        held.insert(key);
        frame(polled);
        g_step = "hold key " + std::to_string(key) + " and a frame";
        break;
      }
      case kOpReleaseKey: {
        const int key = kKeys[in.Next() % std::size(kKeys)];
        ReleaseKey(editor.keys, key);
        held.erase(key);
        g_step = "release key " + std::to_string(key);
        break;
      }
      case kOpPressKey: {
        const int key = kKeys[in.Next() % std::size(kKeys)];
        const int other = kKeys[in.Next() % std::size(kKeys)];
        PressKey(editor.keys, key);
        // The top bit adds a second key, so combinations are seen down together in one frame.
        if (op & 0x80) PressKey(editor.keys, other);
        frame(polled);
        if (!held.count(key)) ReleaseKey(editor.keys, key);
        if ((op & 0x80) && !held.count(other)) ReleaseKey(editor.keys, other);
        g_step = "press key " + std::to_string(key) +
                 ((op & 0x80) ? " with " + std::to_string(other) : std::string()) + " for a frame";
        break;
      }
      case kOpTapKey: {
        const int key = kKeys[in.Next() % std::size(kKeys)];
        TapKey(editor.keys, key);
        frame(polled);
        g_step = "tap key " + std::to_string(key) + " and a frame";
        break;
      }
      case kOpMouse: {
        const MouseMessage messages[] = {MouseMessage::Move,        MouseMessage::LButtonDown,
                                         MouseMessage::RButtonDown, MouseMessage::MButtonDown,
                                         MouseMessage::LButtonUp,   MouseMessage::RButtonUp,
                                         MouseMessage::MButtonUp};
        const std::uint8_t m = in.Next() % 7;
        // Gives x from -50 to 649 and, below, y from -50 to 749, so messages also arrive from
        // outside the window's picture.
        const int x = static_cast<int>(in.Next16() % 700) - 50;
        const int y = static_cast<int>(in.Next16() % 800) - 50;
        const unsigned wparam = in.Next() & 0x1F;
        HandleMouseMessage(editor, messages[m], x, y, wparam);
        if (op & 0x80) frame(polled);
        g_step = "mouse message " + std::to_string(m) + " at " + std::to_string(x) + "," +
                 std::to_string(y) + " flags " + std::to_string(wparam);
        break;
      }
      case kOpClick: {
        // A width or height of 0 is replaced by 1, since the remainder by zero below would be
        // undefined.
        const int cw = editor.client_width > 0 ? editor.client_width : 1;
        const int ch = editor.client_height > 0 ? editor.client_height : 1;
        const int x = static_cast<int>(in.Next16() % static_cast<unsigned>(cw));
        const int y = static_cast<int>(in.Next16() % static_cast<unsigned>(ch));
        const bool right = (op & 0x80) != 0;
        // A full click: release first so the press starts from a button that is up, move and run a
        // frame with the pointer in place, then press, run a frame, and release.
        HandleMouseMessage(editor, right ? MouseMessage::RButtonUp : MouseMessage::LButtonUp, x, y,
                           0);
        HandleMouseMessage(editor, MouseMessage::Move, x, y, 0);
        frame(polled);
        HandleMouseMessage(editor, right ? MouseMessage::RButtonDown : MouseMessage::LButtonDown, x,
                           y, right ? kMkRButton : kMkLButton);
        frame(polled);
        HandleMouseMessage(editor, right ? MouseMessage::RButtonUp : MouseMessage::LButtonUp, x, y,
                           0);
        g_step = std::string(right ? "right" : "left") + " click at " + std::to_string(x) + "," +
                 std::to_string(y) + " with frames";
        break;
      }
      case kOpCommand:
      case kOpCommand2:
      case kOpCommand3: {
        const int command = CommandChoice(in.Next());
        RunCommandIfReachable(editor, command);
        g_step = "post command " + std::to_string(command);
        break;
      }
      case kOpForeground:
        platform.SetForeground(in.Next() % 8 != 0);
        frame(polled);
        g_step =
            std::string(platform.IsForeground() ? "foreground" : "background") + " and a frame";
        break;
      case kOpClock:
        if (op & 0x80) {
          // May move the clock backwards or near its 32-bit limit, where the other branch only
          // adds up to 65535 milliseconds.
          platform.SetClock(in.Next32());
          g_step = "set the clock";
        } else {
          platform.SetClock(platform.TimeMs() + in.Next16());
          g_step = "advance the clock";
        }
        break;
      case kOpSizeOrClose:
        if (op & 0x80) {
          HandleSize(editor, static_cast<int>(in.Next16() % 1400));
          g_step = "size the window";
        } else {
          // The answer to any question this raises comes from the input through the platform, so
          // the window may survive the step.
          ConfirmExit(editor);
          g_step = "close the window";
        }
        break;
      case kOpCustomTld: {
        // One double of the custom TLD file, then a load of it.
        const std::size_t index = in.Next16() % 512;
        double v = 0;
        if (op & 0x80) {
          std::uint64_t bits = 0;
          // The first byte ends up on top: 7F F0 followed by six zero bytes gives positive
          // infinity. Copying the bits with memcpy reaches every double, NaN payloads included.
          for (int i = 0; i < 8; ++i) bits = bits << 8 | in.Next();
          std::memcpy(&v, &bits, sizeof v);
        } else {
          v = kSpecialDoubles[in.Next() % std::size(kSpecialDoubles)];
        }
        // Each double takes 8 bytes, so index 3 replaces bytes 24 to 31 of the coordinate block
        // and leaves the rest of the file as it was.
        std::memcpy(custom.data() + kTldCoordsOffset + 8 * index, &v, sizeof v);
        WriteFile(files.custom_tld, custom);
        custom_written = true;
        platform.forced_open = files.custom_tld;
        RunCommandIfReachable(editor, cmd::kLoadTld);
        // The command may not have been reachable, leaving the path unused; cleared here, it
        // cannot answer a later step's open dialog.
        platform.forced_open.reset();
        g_step = "load a TLD file with double " + std::to_string(index) + " = " + std::to_string(v);
        break;
      }
      default:
        for (int key : held) ReleaseKey(editor.keys, key);
        held.clear();
        frame(polled);
        g_step = "release all keys and a frame";
        break;
    }
    if (!platform.error().empty()) Fail("the platform reports: " + platform.error());
    // Runs after g_step is set, so a failure names the step that caused it.
    CheckInvariants(editor, polled, platform.context_command_chosen);
    platform.ClearLog();
  }
  // The custom file is also an open choice, so it is put back for the next input, and rewritten
  // only if this one changed it.
  if (custom_written) WriteFile(files.custom_tld, files.good_tld_bytes);
  return 0;
}
