// File names as text: any bytes come back as they were; UTF-8 names read as their text.
#include <gtest/gtest.h>

#include "platform/file_names.h"

namespace {

TEST(FileNames, AnyBytesComeBackAsTheyWere) {
  const QByteArray names[] = {
      "/films/plain.avi",
      "/\xe6\x98\xa0\xe7\x94\xbb/\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.avi",  // /映画/日本語.avi
      "/films/\xf0\x9f\x8e\xac.avi",                                           // a 4-byte character
      "/films/\xff\xfe.avi",                                                   // Latin-1 or UTF-16 bytes
      "/films/caf\xe9.avi",                                                    // café in Latin-1
      "/films/\x82\xa0\x82\xa2.avi",                                           // Shift JIS
      "/films/\xc0\xaf.avi",                                                   // an overlong "/"
      "/films/\xed\xa0\x80.avi",                                               // an encoded surrogate
      "/films/cut \xe6\x97",                                                   // a character cut short
      "\x80\xbf\xf8\x88\x80\x80\x80",                                           // stray and 5-byte leads
  };
  for (const QByteArray& bytes : names) {
    SCOPED_TRACE(bytes.toHex().toStdString());
    const QString name = ui::FileNameFromBytes(bytes);
    EXPECT_EQ(ui::FileNameBytes(name), bytes);
    if (QString::fromUtf8(bytes).toUtf8() == bytes) EXPECT_EQ(name, QString::fromUtf8(bytes));
    else EXPECT_FALSE(name.contains(QChar(0xFFFD)));
  }
  EXPECT_EQ(ui::FileNameFromBytes("caf\xe9"), QStringLiteral("caf") + QChar(0xDCE9));
  const QString pair = QString::fromUcs4(U"\U0001F3AC", 1);  // a surrogate pair is a character
  EXPECT_EQ(ui::FileNameBytes(pair), QByteArray("\xf0\x9f\x8e\xac"));
}

}  // namespace
