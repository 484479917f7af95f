#include "platform/keys.h"

#include <cstring>
#include <unordered_map>
#include <QGuiApplication>

namespace ui {
namespace {

// Keys whose code does not follow from a range (letters, digits, F keys are ranges). The
// punctuation keys carry the codes of a US keyboard's keys with those characters.
const std::unordered_map<int, int>& KeyTable() {
  static const std::unordered_map<int, int> table = {
      {Qt::Key_Backspace, kVkBack},    {Qt::Key_Tab, kVkTab},
      {Qt::Key_Backtab, kVkTab},       {Qt::Key_Return, kVkReturn},
      {Qt::Key_Enter, kVkReturn},      {Qt::Key_Shift, kVkShift},
      {Qt::Key_Control, kVkControl},   {Qt::Key_Alt, kVkMenu},
      {Qt::Key_Escape, kVkEscape},     {Qt::Key_Space, kVkSpace},
      {Qt::Key_PageUp, kVkPrior},      {Qt::Key_PageDown, kVkNext},
      {Qt::Key_End, kVkEnd},           {Qt::Key_Home, kVkHome},
      {Qt::Key_Left, kVkLeft},         {Qt::Key_Up, kVkUp},
      {Qt::Key_Right, kVkRight},       {Qt::Key_Down, kVkDown},
      {Qt::Key_Insert, kVkInsert},     {Qt::Key_Delete, kVkDelete},
      {Qt::Key_Comma, kVkComma},       {Qt::Key_Less, kVkComma},
      {Qt::Key_Period, kVkPeriod},     {Qt::Key_Greater, kVkPeriod},
      {Qt::Key_Asterisk, kVkMultiply}, {Qt::Key_Plus, kVkAdd},
      {Qt::Key_Minus, 189},            {Qt::Key_Slash, 191},
      {Qt::Key_Semicolon, 186},        {Qt::Key_Equal, 187},
      {Qt::Key_QuoteLeft, 192},        {Qt::Key_BracketLeft, 219},
      {Qt::Key_Backslash, 220},        {Qt::Key_BracketRight, 221},
      {Qt::Key_Apostrophe, 222},       {Qt::Key_Pause, 19},
      {Qt::Key_CapsLock, 20},          {Qt::Key_Print, 44},
      {Qt::Key_NumLock, 144},          {Qt::Key_ScrollLock, 145},
      {Qt::Key_Menu, 93},
      {Qt::Key_Zenkaku_Hankaku, kVkHalfWidth}, {Qt::Key_Zenkaku, kVkFullWidth},
      {Qt::Key_Hankaku, kVkHalfWidth},
  };
  return table;
}

// Keypad keys (Qt marks them with KeypadModifier).
const std::unordered_map<int, int>& KeypadTable() {
  static const std::unordered_map<int, int> table = {
      {Qt::Key_Asterisk, kVkMultiply}, {Qt::Key_Plus, kVkAdd},     {Qt::Key_Minus, kVkSubtract},
      {Qt::Key_Period, kVkDecimal},    {Qt::Key_Comma, kVkDecimal}, {Qt::Key_Slash, kVkDivide},
      {Qt::Key_Enter, kVkReturn},      {Qt::Key_Return, kVkReturn},
  };
  return table;
}

// Keys that give no code by their symbol (a shifted digit, a letter of a non-Latin layout) are
// known by their place on the keyboard: X11 key codes of the digit row and the letter rows.
struct KeyRow {
  int firstScanCode;
  const char* codes;  // the virtual-key codes of the row's keys, as characters, left to right
};
constexpr KeyRow kKeyRows[] = {
    {10, "1234567890"}, {24, "QWERTYUIOP"}, {38, "ASDFGHJKL"}, {52, "ZXCVBNM"},
};

int CodeByPlace(quint32 scanCode) {
  for (const KeyRow& row : kKeyRows) {
    const int n = int(std::strlen(row.codes));
    const int at = int(scanCode) - row.firstScanCode;
    if (at >= 0 && at < n) return row.codes[at];
  }
  return 0;
}

int Lookup(const std::unordered_map<int, int>& table, int qtKey) {
  auto it = table.find(qtKey);
  return it == table.end() ? 0 : it->second;
}

}  // namespace

int VirtualKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
    return (keypad ? kVkNumpad0 : kVk0) + (qtKey - Qt::Key_0);
  }
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return kVkA + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return kVkF1 + (qtKey - Qt::Key_F1);
  if (keypad) {
    if (int vk = Lookup(KeypadTable(), qtKey)) return vk;
  }
  return Lookup(KeyTable(), qtKey);
}

int VirtualKey(const QKeyEvent& e) {
  if (int vk = VirtualKey(e.key(), e.modifiers())) return vk;
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return 0;
  return CodeByPlace(e.nativeScanCode());
}

int ShiftState(Qt::KeyboardModifiers modifiers) {
  int state = 0;
  if (modifiers.testFlag(Qt::ShiftModifier)) state |= 1;
  if (modifiers.testFlag(Qt::ControlModifier)) state |= 2;
  if (modifiers.testFlag(Qt::AltModifier)) state |= 4;
  return state;
}

int ButtonCode(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return kLeftButton;
    case Qt::RightButton: return kRightButton;
    case Qt::MiddleButton: return kMiddleButton;
    default: return 0;
  }
}

}  // namespace ui
