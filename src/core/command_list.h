// The menus' command numbers, named once for every layer.
#pragma once

namespace wellory {

// Command numbers of the menus.
namespace cmd {
inline constexpr int kLoadRom = 40001;
inline constexpr int kExit = 40002;
inline constexpr int kSaveRom = 40003;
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
inline constexpr int kBend = 40054;
inline constexpr int kScalePoints = 40055;
inline constexpr int kScaleLevel = 40056;
inline constexpr int kTbd = 40058;
inline constexpr int kAbout = 40059;
}  // namespace cmd

// Every command number the menus offer, in numbering order.
inline constexpr int kMenuCommands[] = {cmd::kLoadRom,
                                        cmd::kExit,
                                        cmd::kSaveRom,
                                        cmd::kEditLevel,
                                        cmd::kSelectLevel,
                                        cmd::kView3d,
                                        cmd::kView2d,
                                        cmd::kSafeFrame,
                                        cmd::kBoundingBox,
                                        cmd::kFlipVertically,
                                        cmd::kFlipHorizontally,
                                        cmd::kCentre,
                                        cmd::kRomValues,
                                        cmd::kAccurateValues,
                                        cmd::kLoadTld,
                                        cmd::kSaveTld,
                                        cmd::kRotate90,
                                        cmd::kRotate180,
                                        cmd::kRotate270,
                                        cmd::kRotate45,
                                        cmd::kNewLevel,
                                        cmd::kOpen,
                                        cmd::kClosed,
                                        cmd::kClaw,
                                        cmd::kReverse,
                                        cmd::kRotate22,
                                        cmd::kTwoAxisMirror,
                                        cmd::kTwoAxisRotate,
                                        cmd::kOneAxisMirror,
                                        cmd::kOneAxisRotate,
                                        cmd::kCopy,
                                        cmd::kPaste,
                                        cmd::kAngleStep,
                                        cmd::kUndo,
                                        cmd::kBend,
                                        cmd::kScalePoints,
                                        cmd::kScaleLevel,
                                        cmd::kTbd,
                                        cmd::kAbout};

}  // namespace wellory
