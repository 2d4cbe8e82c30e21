/*
 * Gives tests an editor with its menus built, and whole files as byte vectors, read from disk or
 * assembled from level data.
 */
#include "support/test_editor.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "core/menu_model.h"
#include "menu_resources.h"

namespace wellory::testing {

TestEditor::TestEditor() {
  editor.main_menu = MakeMainMenu();
  editor.popup_menu = MakePopupMenu();
}

std::vector<std::uint8_t> MakeTldBytes(const ShapeCoords& coords, const ShapeTables& tables) {
  // "TLD", shape_x then shape_y as little-endian doubles, then the tables.
  std::vector<std::uint8_t> out = {'T', 'L', 'D'};
  auto put = [&out](double v) {
    // Shifting puts the low byte first whatever the host's byte order: 1.0 becomes six zero bytes,
    // then F0 and 3F.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  };
  for (const auto& shape : coords.shape_x)
    for (double v : shape) put(v);
  for (const auto& shape : coords.shape_y)
    for (double v : shape) put(v);
  const auto* t = reinterpret_cast<const std::uint8_t*>(&tables);
  out.insert(out.end(), t, t + kTablesSize);
  return out;
}

// A file that cannot be opened yields an empty vector, just as an empty file does.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace wellory::testing
