#include "platform/file_names.h"

#include <cstdint>

namespace ui {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // a byte b >= 0x80 that is not UTF-8 is U+DC00 + b

// The length of the UTF-8 character at `at` (1 to 4) with its code point, or 0 when the bytes there
// are not one (a stray continuation byte, a cut or overlong sequence, a surrogate, beyond U+10FFFF).
int Utf8Character(const QByteArray& bytes, qsizetype at, char32_t& code) {
  const auto byte = [&](qsizetype i) { return uint8_t(bytes[i]); };
  const uint8_t lead = byte(at);
  if (lead < 0x80) return code = lead, 1;
  int length = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) length = 2, code = lead & 0x1F, least = 0x80;
  else if ((lead & 0xF0) == 0xE0) length = 3, code = lead & 0x0F, least = 0x800;
  else if ((lead & 0xF8) == 0xF0) length = 4, code = lead & 0x07, least = 0x10000;
  else return 0;
  if (at + length > bytes.size()) return 0;
  for (int i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

QString FileNameFromBytes(const QByteArray& bytes) {
  QString name;
  name.reserve(bytes.size());
  for (qsizetype at = 0; at < bytes.size();) {
    char32_t code = 0;
    const int length = Utf8Character(bytes, at, code);
    if (length == 0) {
      name += QChar(char16_t(kEscapeBase + uint8_t(bytes[at])));
      ++at;
      continue;
    }
    name += QString::fromUcs4(&code, 1);
    at += length;
  }
  return name;
}

QByteArray FileNameBytes(const QString& name) {
  QByteArray bytes;
  bytes.reserve(name.size());
  qsizetype plain = 0;  // start of the run of text not yet written
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    const bool escape = c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF &&
                        (i == 0 || !name[i - 1].isHighSurrogate());
    if (!escape) continue;
    bytes += QStringView(name).mid(plain, i - plain).toUtf8();
    bytes += char(c - kEscapeBase);
    plain = i + 1;
  }
  bytes += QStringView(name).mid(plain).toUtf8();
  return bytes;
}

QStringList ArgumentsFromBytes(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << FileNameFromBytes(QByteArray(argv[i]));
  return arguments;
}

}  // namespace ui
