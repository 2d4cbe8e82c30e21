// The core's modal calls: a key down when one of them opens counts as up
// after it, until it is released, unless the editor's keys are exact (a
// script's). Each case is one modal call, answered on the scripted platform.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/editor.h"
#include "core/keys.h"
#include "core/modal_calls.h"
#include "platform/headless/headless_platform.h"

namespace wellory {
namespace {

// One modal call and the script that lets it finish. The answer has to be queued before the call
// is made, since the call takes it while running.
struct Case {
  const char* name;
  std::function<void(HeadlessPlatform&)> answer;
  std::function<void(Editor&)> call;
};

const Case kCases[] = {
    {"a message box", [](HeadlessPlatform& p) { p.QueueBoxAnswer(BoxAnswer::Ok); },
     [](Editor& e) { ShowMessageBox(e, WarningBox("Careful")); }},
    {"a warning", [](HeadlessPlatform& p) { p.QueueBoxAnswer(BoxAnswer::Ok); },
     [](Editor& e) { Warn(e, "Careful"); }},
    {"a question", [](HeadlessPlatform& p) { p.QueueBoxAnswer(BoxAnswer::Yes); },
     [](Editor& e) { EXPECT_EQ(Ask(e, "Sure?", BoxButtons::YesNo), BoxAnswer::Yes); }},
    {"a file dialog", [](HeadlessPlatform& p) { p.QueueFileAnswer(false, "a.118"); },
     [](Editor& e) { EXPECT_EQ(ShowFileDialog(e, FileDialogRequest{}), "a.118"); }},
    {"a dialog",
     [](HeadlessPlatform& p) {
       // The Escape is the only action queued, so the handler below has to end the dialog on the
       // command event it leads to.
       p.QueueDialogActions({{DialogAction::Kind::Escape, 0, ""}});
     },
     [](Editor& e) {
       RunDialog(e, DialogTemplate{}, [](DialogView& view, DialogEvent event, int, int) {
         if (event == DialogEvent::Command) view.EndDialog(0);
         return true;
       });
     }},
    {"a list choice", [](HeadlessPlatform& p) { p.QueueChoiceAnswer("b"); },
     [](Editor& e) {
       ListChoiceRequest request;
       request.items = {"a", "b"};
       // The scripted choice is given by its text, while the call returns its index: "b" is the
       // second item, so 1.
       EXPECT_EQ(ChooseFromList(e, request), std::size_t{1});
     }},
    {"the context menu", [](HeadlessPlatform& p) { p.QueueMenuAnswer(40001); },
     [](Editor& e) { EXPECT_EQ(TrackContextMenu(e, 10, 20), 40001); }},
    {"a saved file handed on", [](HeadlessPlatform&) {},
     [](Editor& e) {
       std::string error;
       EXPECT_TRUE(DeliverSavedFile(e, "a.118", error));
     }},
};

TEST(ModalCalls, KeysHeldThroughOneCountOnlyAfterTheirRelease) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The editor is built on the platform, so the platform is declared first and destroyed last.
    HeadlessPlatform platform;
    Editor editor(platform);
    PressKey(editor.keys, vk::kRight);  // held through the modal call
    PressKey(editor.keys, 'Z');         // pressed, not yet polled
    c.answer(platform);
    c.call(editor);
    // An empty error shows that the script and the call agreed, so the key checks below really
    // follow a completed modal call.
    EXPECT_EQ(platform.error(), "");
    EXPECT_FALSE(IsHeld(editor, vk::kRight));
    // The press of Z was still waiting when the call began. It must be dropped along with the held
    // state, or it would act after the modal closed.
    EXPECT_FALSE(IsPressed(editor, 'Z'));
    EXPECT_FALSE(IsHeld(editor, 'Z'));
    // Released and pressed again, the key counts once more.
    ReleaseKey(editor.keys, vk::kRight);
    PressKey(editor.keys, vk::kRight);
    EXPECT_TRUE(IsPressed(editor, vk::kRight));
  }
}

TEST(ModalCalls, ExactKeysStayAsTheScriptLeftThem) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    HeadlessPlatform platform;
    Editor editor(platform);
    // Set before the keys go down, so the modal call must leave them alone.
    editor.exact_keys = true;
    PressKey(editor.keys, vk::kRight);
    PressKey(editor.keys, 'Z');
    c.answer(platform);
    c.call(editor);
    EXPECT_EQ(platform.error(), "");
    // Neither key was polled before the call, so both presses must still be waiting, the opposite
    // of the test above.
    EXPECT_TRUE(IsPressed(editor, vk::kRight));
    EXPECT_TRUE(IsPressed(editor, 'Z'));
  }
}

TEST(ModalCalls, AModalLoopOfTheFrontEndMasksAsAnEvent) {
  HeadlessPlatform platform;
  Editor editor(platform);
  PressKey(editor.keys, 'A');
  // Called directly here, without a modal call of the core, for a front end that ran a modal loop
  // of its own.
  KeysAfterModal(editor);
  EXPECT_FALSE(IsHeld(editor, 'A'));
  editor.exact_keys = true;
  // The first half left A masked, so it is released and pressed again to give the exact-keys check
  // a fresh press.
  ReleaseKey(editor.keys, 'A');
  PressKey(editor.keys, 'A');
  KeysAfterModal(editor);
  EXPECT_TRUE(IsPressed(editor, 'A'));
}

}  // namespace
}  // namespace wellory
