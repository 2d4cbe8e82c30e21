// A fresh editor on the headless platform with level 2 open on shape 5, in
// ShapeView, menus as a level opening leaves them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "core/editor.h"
#include "core/menu_model.h"
#include "data/level_image.h"
#include "edit/modes.h"
#include "menu_resources.h"
#include "platform/headless/headless_platform.h"

namespace wellory::testing {

inline constexpr int kLevel = 2;
inline constexpr int kShape = 5;

class EditFixture : public ::testing::Test {
 protected:
  EditFixture() : editor(platform) {
    editor.main_menu = MakeMainMenu();
    editor.popup_menu = MakePopupMenu();
    ShapeTables& t = editor.tables();
    for (int l = 0; l < kLevelCount; ++l) t.level_shape[l] = static_cast<std::uint8_t>(l);
    t.level_shape[kLevel] = kShape;
    for (int s = 0; s < kShapeCount; ++s) {
      t.level_scale[s] = 20;
      t.y_origin[s] = 100;
    }
    SetRing(60.0);
    editor.current_level = kLevel;
    editor.angle_step = 15.0;
    EnterShapeView(editor);
  }

  // A closed 16-gon of radius r about (128, 128).
  void SetRing(double r) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < kPointCount; ++i) {
      const double a = i * 2.0 * 3.14159265358979 / kPointCount;
      pts.emplace_back(128.0 + r * std::cos(a), 128.0 + r * std::sin(a));
    }
    SetPoints(pts);
  }

  void SetPoints(const std::vector<std::pair<double, double>>& pts) {
    for (int i = 0; i < kPointCount; ++i) {
      X(i) = pts[static_cast<std::size_t>(i)].first;
      Y(i) = pts[static_cast<std::size_t>(i)].second;
    }
    SyncShapeBytes(editor.data);
  }

  double& X(int i) { return editor.data.coords.shape_x[kShape][i]; }
  double& Y(int i) { return editor.data.coords.shape_y[kShape][i]; }
  int XB(int i) { return editor.tables().x_bytes[kShape][i]; }
  int YB(int i) { return editor.tables().y_bytes[kShape][i]; }

  // Every coordinate byte of every shape is the byte of its double.
  void ExpectBytesFollowDoubles() {
    for (int s = 0; s < kShapeCount; ++s)
      for (int i = 0; i < kPointCount; ++i) {
        ASSERT_EQ(editor.tables().x_bytes[s][i], CoordinateByte(editor.data.coords.shape_x[s][i]))
            << "shape " << s << " point " << i;
        ASSERT_EQ(editor.tables().y_bytes[s][i], CoordinateByte(editor.data.coords.shape_y[s][i]))
            << "shape " << s << " point " << i;
      }
  }

  // The current segment's true length and angle.
  std::pair<double, double> TrueSegment(int segment) {
    const int p = segment & 15, q = (segment + 1) & 15;
    return {std::hypot(X(q) - X(p), Y(q) - Y(p)), std::atan2(Y(p) - Y(q), X(q) - X(p))};
  }

  // One poll with a key freshly pressed (0x8001), released afterwards.
  template <typename Poll>
  void Press(int key, Poll poll) {
    PressKey(editor.keys, key);
    poll();
    ReleaseKey(editor.keys, key);
  }

  HeadlessPlatform platform;
  Editor editor;
};

}  // namespace wellory::testing
