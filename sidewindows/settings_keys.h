// The stored settings: every key the program keeps in the per-user store, with the default that
// every reader passes when the key is missing.
#pragma once

#include <array>
#include <QString>

namespace orb {

inline const QString kSettingsApplication = QStringLiteral("ORBL220");
inline const QString kSettingsSection = QStringLiteral("Setting");

struct StoredKey {
  const char* key;           // key name: the name of the settings window's control
  const char* defaultValue;  // text returned when the key is missing
};

// The 23 keys, in the order in which the settings window writes them.
extern const std::array<StoredKey, 23> kStoredKeys;

// The table's default of a key; empty text for a key that is not in the table.
QString StoredDefault(const QString& key);

// The stored text of a key, or the table's default when the key is missing.
QString ReadStored(const QString& key);

// The stored value as a number; a missing key, or a text that does not read as a number, gives
// the number of the table's default.
double ReadStoredNumber(const QString& key);

// The stored text when it reads as a number, otherwise the table's default.
QString ReadStoredNumberText(const QString& key);

// A stored window edge in twips, as a whole number; a value beyond what a window can take (more
// than two thousand million) counts as 0.
int ReadStoredTwips(const QString& key);

// Check-box keys: the stored value compared, as a number, with `value`.
bool StoredReadsAs(const QString& key, double value);

// Creates or replaces a key.
void WriteStored(const QString& key, const QString& value);

// Reads a text as a number: blanks around it, an optional sign, digits with at most one decimal
// point. False for anything else (empty text included).
bool ReadNumberText(const QString& text, double& value);

}  // namespace orb
