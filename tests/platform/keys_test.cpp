/*
 * Checks how Qt keys, keyboard modifiers and mouse buttons become the integer codes used by the
 * controls. A table drives the key mapping through the overload that takes a key and its
 * modifiers, and two constructed key events then go through the overload that takes an event. The
 * remaining tests fix the bit values of the modifiers and the codes of the buttons. The tests
 * share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "platform/keys.h"

namespace {

struct KeyCase {
  int qtKey;
  Qt::KeyboardModifiers modifiers;
  int vk;
};

TEST(VirtualKey, MapsQtKeysToWindowsCodes) {
  const Qt::KeyboardModifiers none = Qt::NoModifier, pad = Qt::KeypadModifier;
  // The keypad modifier is part of the lookup: Key_0 gives 48 without it and 96 with it, and
  // Key_Slash gives 191 or 111. Shift does not change a letter's code, and a key without a mapping
  // gives 0.
  const KeyCase cases[] = {
      {Qt::Key_A, none, 65},         {Qt::Key_K, none, 75},          {Qt::Key_Z, none, 90},
      {Qt::Key_A, Qt::ShiftModifier, 65},
      {Qt::Key_0, none, 48},         {Qt::Key_5, none, 53},          {Qt::Key_9, none, 57},
      {Qt::Key_F1, none, 112},       {Qt::Key_F5, none, 116},        {Qt::Key_F12, none, 123},
      {Qt::Key_Left, none, 37},      {Qt::Key_Up, none, 38},         {Qt::Key_Right, none, 39},
      {Qt::Key_Down, none, 40},      {Qt::Key_Space, none, 32},      {Qt::Key_Return, none, 13},
      {Qt::Key_Enter, pad, 13},      {Qt::Key_Insert, none, 45},     {Qt::Key_Delete, none, 46},
      {Qt::Key_Home, none, 36},      {Qt::Key_End, none, 35},        {Qt::Key_PageUp, none, 33},
      {Qt::Key_PageDown, none, 34},  {Qt::Key_Comma, none, 188},     {Qt::Key_Period, none, 190},
      {Qt::Key_0, pad, 96},          {Qt::Key_4, pad, 100},          {Qt::Key_9, pad, 105},
      {Qt::Key_Asterisk, pad, 106},  {Qt::Key_Plus, pad, 107},       {Qt::Key_Minus, pad, 109},
      {Qt::Key_Period, pad, 110},    {Qt::Key_Slash, pad, 111},
      {Qt::Key_Zenkaku_Hankaku, none, 243}, {Qt::Key_Hankaku, none, 243}, {Qt::Key_Zenkaku, none, 244},
      {Qt::Key_Escape, none, 27},    {Qt::Key_Backspace, none, 8},   {Qt::Key_Tab, none, 9},
      {Qt::Key_Shift, Qt::ShiftModifier, 16}, {Qt::Key_Control, Qt::ControlModifier, 17},
      {Qt::Key_Semicolon, none, 186}, {Qt::Key_Slash, none, 191},    {Qt::Key_Minus, none, 189},
      {Qt::Key_Pause, none, 19},     {Qt::Key_NumLock, none, 144},
      {Qt::Key_Home, pad, 36},       {Qt::Key_Delete, pad, 46},      // keypad without NumLock
      {Qt::Key_unknown, none, 0},    {Qt::Key_F13, none, 0},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(ui::VirtualKey(c.qtKey, c.modifiers), c.vk) << "Qt key 0x" << std::hex << c.qtKey;
  }
}

TEST(VirtualKey, ReadsKeyEvents) {
  const QKeyEvent pad(QEvent::KeyPress, Qt::Key_3, Qt::KeypadModifier, "3");
  // Keypad digits count up from 96, so 3 gives 99; the same digit in the row counts from 48 and
  // gives 51.
  EXPECT_EQ(ui::VirtualKey(pad), 99);
  const QKeyEvent row(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, "3");
  EXPECT_EQ(ui::VirtualKey(row), 51);
}

TEST(ShiftState, AddsShiftCtrlAlt) {
  EXPECT_EQ(ui::ShiftState(Qt::NoModifier), 0);
  EXPECT_EQ(ui::ShiftState(Qt::ShiftModifier), 1);
  EXPECT_EQ(ui::ShiftState(Qt::ControlModifier), 2);
  EXPECT_EQ(ui::ShiftState(Qt::AltModifier), 4);
  EXPECT_EQ(ui::ShiftState(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier), 7);
  // The keypad flag chooses a key code but adds no bit to the shift state.
  EXPECT_EQ(ui::ShiftState(Qt::KeypadModifier), 0);
}

TEST(ButtonCode, LeftRightMiddle) {
  EXPECT_EQ(ui::ButtonCode(Qt::LeftButton), 1);
  EXPECT_EQ(ui::ButtonCode(Qt::RightButton), 2);
  EXPECT_EQ(ui::ButtonCode(Qt::MiddleButton), 4);
  EXPECT_EQ(ui::ButtonCode(Qt::BackButton), 0);
}

}  // namespace
