#include <cmath>
#include "sidewindows/settings_keys.h"

#include "platform/settings_store.h"

namespace orb {

const std::array<StoredKey, 23> kStoredKeys = {{
    // File page.
    {"ChkFile0", "0"},       // quit when play reaches the end (/CLOSE)
    {"ChkFilePlay", "1"},    // play at start; "0" gives /STOP
    {"ChkFileRevers", "0"},  // play backwards at start (/Reverse)
    {"ChkFileRepeat", "0"},  // whole-movie repeat on (/REPEAT)
    {"ChkFullScreen", "0"},  // play full screen (/FULLSCREEN)
    {"Option4", "4"},        // video window place, keypad digit 1..9 (/VIDEOPOSITION)
    // Main window page.
    {"ChkMain0", "0"},       // "1": the main window opens where it was closed
    {"Combo1", "0"},         // style mode at start, 0..5 (/MODE)
    {"Combo2", "0"},         // opening corner of the main window, 0..4 (/ORBLPOSITION)
    {"TxtMainX", "0"},       // left at last close (twips) or distance from the corner (pixels)
    {"TxtMainY", "0"},       // top at last close (twips) or distance from the corner (pixels)
    // Control panel page.
    {"ChkCont0", "0"},       // "1": the control panel reopens where it was closed
    {"ChkCont1", "0"},       // show the control panel at start (/CONTROL)
    {"ChkSoftpeg", "0"},     // software-MPEG box ticked at start (/SOFTMPEG)
    {"ChkHardpeg", "0"},     // hardware-MPEG box ticked at start (/HARDMPEG)
    {"CboCont0", "0"},       // placement anchor of the control panel, 0..5
    {"TxtContX", "0"},       // control panel's horizontal distance or last left, twips
    {"TxtContY", "0"},       // control panel's vertical distance or last top, twips
    // Capture window page.
    {"ChkPict0", "0"},       // "1": the capture window reopens where it was closed
    {"ChkPict1", "0"},       // show the capture window at start (/CAPTURE)
    {"CboPict0", "0"},       // placement anchor of the capture window, 0..5
    {"TxtPictX", "0"},       // capture window's horizontal distance or last left, twips
    {"TxtPictY", "0"},       // capture window's vertical distance or last top, twips
}};

QString StoredDefault(const QString& key) {
  for (const StoredKey& k : kStoredKeys)
    if (key == QLatin1String(k.key)) return QString::fromLatin1(k.defaultValue);
  return QString();
}

QString ReadStored(const QString& key) {
  return ui::GetSetting(kSettingsApplication, kSettingsSection, key, StoredDefault(key));
}

bool ReadNumberText(const QString& text, double& value) {
  const QString t = text.trimmed();
  qsizetype i = 0;
  if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
  int digits = 0, points = 0;
  for (; i < t.size(); ++i) {
    if (t[i].isDigit() && t[i].unicode() < 128) ++digits;
    else if (t[i] == QLatin1Char('.')) ++points;
    else return false;
  }
  if (digits == 0 || points > 1) return false;
  bool ok = false;
  value = t.toDouble(&ok);
  return ok;
}

double ReadStoredNumber(const QString& key) {
  double value = 0;
  if (ReadNumberText(ReadStored(key), value)) return value;
  ReadNumberText(StoredDefault(key), value);
  return value;
}

QString ReadStoredNumberText(const QString& key) {
  const QString text = ReadStored(key);
  double value = 0;
  return ReadNumberText(text, value) ? text.trimmed() : StoredDefault(key);
}

int ReadStoredTwips(const QString& key) {
  const double value = ReadStoredNumber(key);
  if (value > 2e9 || value < -2e9) return 0;
  return int(std::lround(value));
}

bool StoredReadsAs(const QString& key, double value) { return ReadStoredNumber(key) == value; }

void WriteStored(const QString& key, const QString& value) {
  ui::SaveSetting(kSettingsApplication, kSettingsSection, key, value);
}

}  // namespace orb
