// The command table: each command the menus offer, by its resource number
// and its stable name, and what it does when chosen.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "core/editor.h"

namespace wellory {

// One command: its number (the menu resources' own, sent by the menus and
// posted messages), its stable name (replays, logs, tests: "LoadRom",
// "Rotate90") and its handler.
struct Command {
  int id = 0;
  const char* name = "";
  void (*run)(Editor&) = nullptr;
};

// Every command, in numbering order.
std::span<const Command> Commands();
// The name of a command number, or nullptr for a number no menu offers.
const char* CommandName(int id);
// The number of a command named exactly name.
std::optional<int> CommandByName(std::string_view name);

// Runs the command at once, whatever the menus show; a number not in the
// table does nothing. Only the core calls this, for a command it has already
// gated (a context menu's choice).
void RunCommand(Editor& editor, int command);
// True when an enabled menu item offers the command now: in the menu bar,
// or in the context menu where it opens.
bool IsCommandReachable(const Editor& editor, int command);
// The gate every front end sends a chosen or posted command through: it
// runs only when reachable.
void RunCommandIfReachable(Editor& editor, int command);

void EnableSaveRom(Editor& editor);
void EnableSaveTld(Editor& editor);

}  // namespace wellory
