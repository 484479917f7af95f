#pragma once
// Helpers of the language tests: where a text holds Japanese.
#include <QString>

namespace i18n_test {

// True for a hiragana, katakana (full or half width), CJK ideograph, or a full-width form or
// Japanese punctuation mark.
inline bool IsJapaneseChar(char32_t c) {
  return (c >= 0x3000 && c <= 0x30FF) ||   // CJK punctuation, hiragana, katakana
         (c >= 0x3400 && c <= 0x4DBF) ||   // CJK extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||   // CJK unified ideographs
         (c >= 0xF900 && c <= 0xFAFF) ||   // CJK compatibility ideographs
         (c >= 0xFF01 && c <= 0xFF9F) ||   // full-width forms and half-width katakana
         (c >= 0x31F0 && c <= 0x31FF);     // katakana phonetic extensions
}

inline bool HasJapanese(const QString& text) {
  for (const char32_t c : text.toUcs4())
    if (IsJapaneseChar(c)) return true;
  return false;
}

}  // namespace i18n_test
