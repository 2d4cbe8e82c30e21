// Every key name of the replay language against the platform's virtual-key
// code, written out here from the platform's published numbering, and the
// codes the core polls against the same numbering.
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/keys.h"
#include "platform/headless/replay_script.h"

namespace wellory {
namespace {

const std::map<std::string, int>& PublishedCodes() {
  static const std::map<std::string, int> codes = {
      {"BACK", 0x08},    {"TAB", 0x09},      {"RETURN", 0x0D},  {"SHIFT", 0x10},
      {"CONTROL", 0x11}, {"MENU", 0x12},     {"ESCAPE", 0x1B},  {"SPACE", 0x20},
      {"PRIOR", 0x21},   {"NEXT", 0x22},     {"END", 0x23},     {"HOME", 0x24},
      {"LEFT", 0x25},    {"UP", 0x26},       {"RIGHT", 0x27},   {"DOWN", 0x28},
      {"INSERT", 0x2D},  {"DELETE", 0x2E},   {"APPS", 0x5D},    {"NUMPAD0", 0x60},
      {"NUMPAD1", 0x61}, {"NUMPAD2", 0x62},  {"NUMPAD3", 0x63}, {"NUMPAD4", 0x64},
      {"NUMPAD5", 0x65}, {"NUMPAD6", 0x66},  {"NUMPAD7", 0x67}, {"NUMPAD8", 0x68},
      {"NUMPAD9", 0x69}, {"MULTIPLY", 0x6A}, {"ADD", 0x6B},     {"SUBTRACT", 0x6D},
      {"DECIMAL", 0x6E}, {"DIVIDE", 0x6F},   {"F1", 0x70},      {"F2", 0x71},
      {"F3", 0x72},      {"F4", 0x73},       {"F5", 0x74},      {"F6", 0x75},
      {"F7", 0x76},      {"F8", 0x77},       {"F9", 0x78},      {"F10", 0x79},
      {"F11", 0x7A},     {"F12", 0x7B},
  };
  return codes;
}

// The code a "key down" line gives, or -1 when the line is refused.
int CodeOfLine(const std::string& key) {
  ReplayScript script;
  std::string error;
  if (!ReadReplayScript("key down " + key, script, error) || script.lines.size() != 1) return -1;
  return script.lines[0].key;
}

TEST(KeyNames, EveryNameGivesItsVirtualKeyCodeAndTheCodeGivesTheSameKey) {
  std::map<std::string, int> names = PublishedCodes();
  for (char letter = 'A'; letter <= 'Z'; ++letter) names[std::string(1, letter)] = letter;
  std::set<int> codes;
  for (const auto& [name, code] : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(CodeOfLine(name), code);
    EXPECT_EQ(VirtualKeyByName(name), code);
    // Back: the number form names the same key.
    EXPECT_EQ(CodeOfLine(std::to_string(code)), code);
    // No two names share a key.
    EXPECT_TRUE(codes.insert(code).second);
  }
}

TEST(KeyNames, TheKeysTheCorePollsAreThePlatformsCodes) {
  const auto& codes = PublishedCodes();
  const std::pair<int, const char*> polled[] = {
      {vk::kBack, "BACK"},       {vk::kReturn, "RETURN"},   {vk::kEscape, "ESCAPE"},
      {vk::kSpace, "SPACE"},     {vk::kPrior, "PRIOR"},     {vk::kNext, "NEXT"},
      {vk::kLeft, "LEFT"},       {vk::kUp, "UP"},           {vk::kRight, "RIGHT"},
      {vk::kDown, "DOWN"},       {vk::kInsert, "INSERT"},   {vk::kDelete, "DELETE"},
      {vk::kApps, "APPS"},       {vk::kNumpad0, "NUMPAD0"}, {vk::kNumpad4, "NUMPAD4"},
      {vk::kNumpad6, "NUMPAD6"}, {vk::kAdd, "ADD"},         {vk::kSubtract, "SUBTRACT"},
      {vk::kF1, "F1"},           {vk::kF2, "F2"},
  };
  for (const auto& [code, name] : polled) EXPECT_EQ(code, codes.at(name)) << name;
}

TEST(KeyNames, OtherWordsAreNoKey) {
  for (const char* word : {"a", "right", "F13", "VK_LEFT", "256", "-1", "", "AB"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(VirtualKeyByName(word), std::nullopt);
  }
}

}  // namespace
}  // namespace wellory
