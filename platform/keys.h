// Windows virtual-key codes for Qt's keys.
#pragma once

#include <QKeyEvent>

namespace ui {

enum Vk : int {
  kVkBack = 8, kVkTab = 9, kVkReturn = 13, kVkShift = 16, kVkControl = 17, kVkMenu = 18,
  kVkEscape = 27, kVkSpace = 32, kVkPrior = 33, kVkNext = 34, kVkEnd = 35, kVkHome = 36,
  kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40, kVkInsert = 45, kVkDelete = 46,
  kVk0 = 48, kVkA = 65, kVkNumpad0 = 96, kVkMultiply = 106, kVkAdd = 107, kVkSubtract = 109,
  kVkDecimal = 110, kVkDivide = 111, kVkF1 = 112, kVkComma = 188, kVkPeriod = 190,
  kVkBracketLeft = 219, kVkBackslash = 220, kVkBracketRight = 221,
  kVkHalfWidth = 243, kVkFullWidth = 244,
};

// The virtual-key code of a key event (0 when it has none); keypad keys give their keypad codes.
int VirtualKey(int qtKey, Qt::KeyboardModifiers modifiers);
int VirtualKey(const QKeyEvent& e);
// The modifier state: 1 Shift, 2 Ctrl, 4 Alt.
int ShiftState(Qt::KeyboardModifiers modifiers);
// The mouse button codes, and the code of a button (0 for others).
constexpr int kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;
int ButtonCode(Qt::MouseButton b);

}  // namespace ui
