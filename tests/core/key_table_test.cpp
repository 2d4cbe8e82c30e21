// The key table every front end feeds: each case is a run of key events and
// queries, with the answer each query must give.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/key_table.h"

namespace wellory {
namespace {

enum class Op { Down, Repeat, Up, ModalClosed, FocusLost, Query };

// One event or query. ModalClosed and FocusLost act on the whole table, so they leave the key at
// 0, and answer is read for Query alone.
struct Step {
  Op op;
  int key = 0;
  std::uint16_t answer = 0;  // for Query
};

Step Down(int key) {
  return {Op::Down, key};
}
Step Repeat(int key) {
  return {Op::Repeat, key};
}
Step Up(int key) {
  return {Op::Up, key};
}
Step ModalClosed() {
  return {Op::ModalClosed};
}
Step FocusLost() {
  return {Op::FocusLost};
}
Step Query(int key, std::uint16_t answer) {
  return {Op::Query, key, answer};
}

struct Case {
  const char* name;
  std::vector<Step> steps;
};

// In an answer, 0x8000 says the key is held and 0x0001 that it was pressed since the last query;
// the query uses up that second bit. So Down gives 0x8001 and then 0x8000, while Down and Up
// before a query give 0x0001 and then 0. Focus loss keeps a press that was not yet polled, as 0x2D
// shows, whereas a closing modal drops it.
const Case kCases[] = {
    {"a press, then the key held",
     {Down('Z'), Query('Z', 0x8001), Query('Z', 0x8000), Up('Z'), Query('Z', 0)}},
    {"auto-repeat makes no new press",
     {Down('Z'), Query('Z', 0x8001), Repeat('Z'), Query('Z', 0x8000), Repeat('Z'), Repeat('Z'),
      Query('Z', 0x8000), Up('Z'), Query('Z', 0)}},
    {"a second down without an up is no new press",
     {Down('Z'), Query('Z', 0x8001), Down('Z'), Query('Z', 0x8000)}},
    {"down and up between two queries is neither held nor pressed",
     {Down('X'), Up('X'), Query('X', 0x0001), Query('X', 0)}},
    {"keys are independent", {Down('A'), Down('S'), Query('A', 0x8001), Query('S', 0x8001)}},
    {"auto-repeat of a key whose press went to a menu is nothing",
     {Repeat('A'), Query('A', 0), Repeat('A'), Query('A', 0), Up('A'), Query('A', 0)}},
    {"a key down when a modal closes counts as up until released",
     {Down(0x25), Query(0x25, 0x8001), ModalClosed(), Query(0x25, 0), Repeat(0x25), Query(0x25, 0),
      Up(0x25), Query(0x25, 0), Down(0x25), Query(0x25, 0x8001)}},
    {"a press not yet polled when a modal closes is dropped",
     {Down('Z'), ModalClosed(), Query('Z', 0), Repeat('Z'), Query('Z', 0)}},
    {"a masked key pressed afresh (its release went to the modal) counts",
     {Down('A'), ModalClosed(), Down('A'), Query('A', 0x8001), Query('A', 0x8000)}},
    {"keys pressed after the modal closed count", {ModalClosed(), Down('Q'), Query('Q', 0x8001)}},
    {"focus loss releases every key",
     {Down(0x27), Down(0x2D), Query(0x27, 0x8001), FocusLost(), Query(0x27, 0), Query(0x2D, 0x0001),
      Query(0x2D, 0), Repeat(0x27), Query(0x27, 0)}},
    {"a masked key is released by focus loss too",
     {Down('W'), ModalClosed(), FocusLost(), Down('W'), Query('W', 0x8001)}},
    {"codes outside a byte are no keys", {Down(300), Query(300, 0), Down(-1), Query(-1, 0)}},
};

TEST(KeyTable, Cases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case starts with a fresh table, so held or masked keys don't carry over.
    KeyTable table;
    int step_number = 0;
    for (const Step& step : c.steps) {
      // Counted from 1, so a failure message names the step by its place in the case.
      ++step_number;
      switch (step.op) {
        case Op::Down:
          PressKey(table, step.key);
          break;
        case Op::Repeat:
          // The third argument marks the press as auto-repeat, which must not count as a new
          // press, nor make an unpressed key held.
          PressKey(table, step.key, true);
          break;
        case Op::Up:
          ReleaseKey(table, step.key);
          break;
        case Op::ModalClosed:
          // Keys down at this moment read as up until they are released or freshly pressed.
          MaskHeldKeys(table);
          break;
        case Op::FocusLost:
          ReleaseAllKeys(table);
          break;
        case Op::Query:
          EXPECT_EQ(QueryKey(table, step.key), step.answer) << "step " << step_number;
          break;
      }
    }
  }
}

TEST(KeyTable, IsKeyDownLeavesThePressForTheQuery) {
  KeyTable table;
  PressKey(table, 'Z');
  EXPECT_TRUE(IsKeyDown(table, 'Z'));
  // The press bit is still set here, so asking IsKeyDown first didn't use it up.
  EXPECT_EQ(QueryKey(table, 'Z'), 0x8001);
  // Z has had no release, so the mask alone makes the next answer false.
  MaskHeldKeys(table);
  EXPECT_FALSE(IsKeyDown(table, 'Z'));
  // A code outside a byte must answer false, as it does for QueryKey.
  EXPECT_FALSE(IsKeyDown(table, 1000));
}

}  // namespace
}  // namespace wellory
