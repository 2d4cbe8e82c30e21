/*
 * Builds the inputs of editor tests: an editor with its menus set, a ROM image and a TLD file held
 * in memory. MakeRomBytes fills an image with a byte pattern and then overwrites the signature and
 * the tables, while MakeTldBytes serialises coordinates and tables given by the caller.
 */
#include "support/test_editor.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include "core/menu_model.h"
#include "menu_resources.h"

namespace wellory::testing {

TestEditor::TestEditor() {
  editor.main_menu = MakeMainMenu();
  editor.popup_menu = MakePopupMenu();
}

std::vector<std::uint8_t> MakeRomBytes() {
  LevelImage image{};
  std::vector<std::uint8_t> bytes(kImageSize);
  // The pattern runs 3, 10, 17 and so on, modulo 256. It has to come first, since the signature
  // and tables are laid over it.
  for (std::size_t i = 0; i < kImageSize; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  std::memcpy(&image, bytes.data(), kImageSize);
  std::memcpy(&image, kRomSignature, 4);
  ShapeTables& t = image.tables;
  for (int s = 0; s < kShapeCount; ++s) {
    const double r = 20.0 + 5.0 * s;
    for (int p = 0; p < kPointCount; ++p) {
      const double a = 2.0 * 3.14159265359 * p / 16.0;
      // The cast truncates. Point 0 of shape 0 is (148, 128), and the largest radius, 20 + 5 * 15
      // = 95, stays within 33 to 223, so no value leaves the byte range.
      t.x_bytes[s][p] = static_cast<std::uint8_t>(128.0 + r * std::cos(a));
      t.y_bytes[s][p] = static_cast<std::uint8_t>(128.0 + r * std::sin(a));
    }
    t.level_scale[s] = static_cast<std::uint8_t>(10 + s);
    t.y_origin[s] = static_cast<std::uint8_t>(200 + s);
    t.eye_y_lo[s] = 0x20;
    t.eye_y_hi[s] = 0xFF;
    t.open_flag[s] = (s == 3 || s == 9) ? 0xFF : 0;
  }
  for (int l = 0; l < kLevelCount; ++l) t.level_shape[l] = static_cast<std::uint8_t>(l);
  std::memcpy(bytes.data(), &image, kImageSize);
  return bytes;
}

std::vector<std::uint8_t> MakeTldBytes(const ShapeCoords& coords, const ShapeTables& tables) {
  // "TLD", shape_x then shape_y as little-endian doubles, then the tables.
  std::vector<std::uint8_t> out = {'T', 'L', 'D'};
  auto put = [&out](double v) {
    // Shifting the bits out gives little-endian order on any host: 1.0 becomes six zero bytes,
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

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace wellory::testing
