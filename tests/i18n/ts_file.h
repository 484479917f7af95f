// Reading Qt Linguist's translation file, for the language tests.
#pragma once

#include <QFile>
#include <QString>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <vector>

namespace i18n_test {

// One message of the file. The type is the translation element's attribute, such as "unfinished",
// and is empty when the element has none.
struct Message {
  QString context, source, translation, type;
};

// The messages of a .ts file; a <byte value="xd"/> inside a text stands for its character.
inline std::vector<Message> ReadMessages(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  std::vector<Message> out;
  QXmlStreamReader xml(&file);
  QString context;
  Message message;
  // The field being filled, or null outside source and translation, so that the white space
  // between elements is dropped.
  QString* text = nullptr;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      const auto name = xml.name();
      // This reads past the closing tag; the context then holds for each message until the next
      // name.
      if (name == QLatin1String("name")) context = xml.readElementText();
      else if (name == QLatin1String("message")) message = Message{context, {}, {}, {}};
      else if (name == QLatin1String("source")) text = &message.source;
      else if (name == QLatin1String("translation")) {
        message.type = xml.attributes().value(QLatin1String("type")).toString();
        text = &message.translation;
      } else if (name == QLatin1String("byte") && text) {
        // "xd" is read as hexadecimal d, a carriage return; "13" gives the same character in
        // decimal.
        const QString value = xml.attributes().value(QLatin1String("value")).toString();
        *text += QChar(value.startsWith(u'x') ? value.mid(1).toUInt(nullptr, 16) : value.toUInt());
      }
    } else if (xml.isCharacters() && text) {
      *text += xml.text();
    } else if (xml.isEndElement()) {
      const auto name = xml.name();
      // The end of a byte element leaves the pointer set, so the text after it is still appended.
      if (name == QLatin1String("source") || name == QLatin1String("translation")) text = nullptr;
      if (name == QLatin1String("message")) out.push_back(message);
    }
  }
  // Malformed XML also ends the loop, so only this check tells a broken file from a complete one.
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return out;
}

}  // namespace i18n_test
