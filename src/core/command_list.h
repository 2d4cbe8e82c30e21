// The menus' command numbers, each named once for every layer and the
// resources. Their stable names and handlers are in the command table
// (app/commands.h).
#pragma once

namespace wellory {

namespace cmd {
// Each menu choice is a plain integer, which Editor::pending_command can hold until the frame's
// controls have finished. The values are all distinct and fit the 16 bits WM_COMMAND has for an
// identifier; a new one must keep to both.
inline constexpr int kLoadRom = 40001;
inline constexpr int kExit = 40002;
inline constexpr int kSaveRom = 40003;
// The numbering jumps here from 40003 to 40020, so a value between kLoadRom and kAbout need not
// name a command.
inline constexpr int kEditLevel = 40020;
inline constexpr int kSelectLevel = 40021;
inline constexpr int kView3d = 40022;
inline constexpr int kView2d = 40023;
inline constexpr int kSafeFrame = 40024;
inline constexpr int kBoundingBox = 40025;
inline constexpr int kFlipVertically = 40026;
inline constexpr int kFlipHorizontally = 40027;
inline constexpr int kCentre = 40028;
inline constexpr int kRomValues = 40029;
inline constexpr int kAccurateValues = 40030;
inline constexpr int kLoadTld = 40031;
inline constexpr int kSaveTld = 40032;
inline constexpr int kRotate90 = 40034;
inline constexpr int kRotate180 = 40035;
inline constexpr int kRotate270 = 40036;
// Rotations are not numbered by angle or kept together: a range test from kRotate90 to kRotate22
// would also take in kNewLevel to kReverse.
inline constexpr int kRotate45 = 40037;
inline constexpr int kNewLevel = 40038;
inline constexpr int kOpen = 40039;
inline constexpr int kClosed = 40040;
inline constexpr int kClaw = 40041;
inline constexpr int kReverse = 40042;
inline constexpr int kRotate22 = 40043;
inline constexpr int kTwoAxisMirror = 40045;
inline constexpr int kTwoAxisRotate = 40046;
inline constexpr int kOneAxisMirror = 40047;
inline constexpr int kOneAxisRotate = 40048;
inline constexpr int kCopy = 40049;
inline constexpr int kPaste = 40050;
inline constexpr int kAngleStep = 40051;
inline constexpr int kUndo = 40052;
// 40053 is skipped here, as 40057 is before kTbd.
inline constexpr int kBend = 40054;
inline constexpr int kScalePoints = 40055;
inline constexpr int kScaleLevel = 40056;
inline constexpr int kTbd = 40058;
inline constexpr int kAbout = 40059;
}  // namespace cmd

}  // namespace wellory
