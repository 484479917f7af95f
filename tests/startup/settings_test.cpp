// The stored settings: the table of keys, reading with defaults, and the preferences as switches.
#include <gtest/gtest.h>
#include <set>
#include <utility>
#include <vector>

#include "sidewindows/settings_keys.h"
#include "startup_fixture.h"

namespace orb {
namespace {

using testing::TemporaryConfig;

TEST(StoredKeys, TwentyThreeDistinctKeysWithTheirDefaults) {
  // A set drops repeats, so a key entered twice in place of another would bring the count down to
  // 22.
  std::set<std::string> names;
  for (const StoredKey& k : kStoredKeys) names.insert(k.key);
  EXPECT_EQ(names.size(), 23u);
  EXPECT_EQ(StoredDefault(QStringLiteral("ChkFilePlay")), QStringLiteral("1"));
  EXPECT_EQ(StoredDefault(QStringLiteral("Option4")), QStringLiteral("4"));
  for (const StoredKey& k : kStoredKeys) {
    // Made a std::string so that the comparisons below look at the text and not at pointers.
    const std::string key = k.key;
    if (key != "ChkFilePlay" && key != "Option4") {
      EXPECT_STREQ(k.defaultValue, "0") << key;
    }
  }
  EXPECT_STREQ(kStoredKeys.front().key, "ChkFile0");
  EXPECT_STREQ(kStoredKeys.back().key, "TxtPictY");
}

TEST(StoredKeys, ReadsGiveTheDefaultForMissingKeysAndForTextsThatAreNotNumbers) {
  TemporaryConfig config;
  EXPECT_EQ(ReadStored(QStringLiteral("Option4")), QStringLiteral("4"));
  EXPECT_DOUBLE_EQ(ReadStoredNumber(QStringLiteral("ChkFilePlay")), 1);
  // The plain read hands back the text as stored, while the numeric reads fall back to the key's
  // own default, here 4 and not 0.
  config.Store("Option4", "seven");
  EXPECT_EQ(ReadStored(QStringLiteral("Option4")), QStringLiteral("seven"));
  EXPECT_DOUBLE_EQ(ReadStoredNumber(QStringLiteral("Option4")), 4);
  EXPECT_EQ(ReadStoredNumberText(QStringLiteral("Option4")), QStringLiteral("4"));
  // Blanks around a number are accepted and its fraction is kept.
  config.Store("TxtMainX", " 1440.5 ");
  EXPECT_DOUBLE_EQ(ReadStoredNumber(QStringLiteral("TxtMainX")), 1440.5);
  // A leading digit is not enough: "1x" is no number as a whole, so the key reads as its default
  // 0.
  config.Store("ChkFile0", "1x");
  EXPECT_FALSE(StoredReadsAs(QStringLiteral("ChkFile0"), 1));
  WriteStored(QStringLiteral("ChkFile0"), QStringLiteral("1"));
  EXPECT_TRUE(StoredReadsAs(QStringLiteral("ChkFile0"), 1));
}

// One row of the table: the keys to store and the switch text they must give. Keys left out of a
// row read as their defaults.
struct StoredCase {
  std::vector<std::pair<const char*, const char*>> stored;
  QString switches;
};

TEST(SettingsToSwitches, TheStoredPreferencesInTheirOrder) {
  ui::OverrideTwipsPerPixel(15, 15);
  // The corner rows need the real screen size, as corners 2 to 4 measure from the right or bottom
  // edge: on a screen 768 pixels high, a stored Y of 40 at corner 2 gives 728.
  const int w = ui::ScreenWidthPixels(), h = ui::ScreenHeightPixels();
  const QString pos = QStringLiteral("/ORBLPOSITION %1.%2");
  // A zero acts differently by key: Option4 at 0 drops /VIDEOPOSITION, while Combo1 at 0 still
  // writes /MODE 0. A tick counts only as 1, so ChkCont1 at 2 adds nothing. The window place goes
  // between the two switches, and is left out when ChkMain0 is 1 or Combo2 is 0.
  const StoredCase cases[] = {
      {{}, "/VIDEOPOSITION 4/MODE 0"},  // the empty store
      {{{"Option4", "9"}}, "/VIDEOPOSITION 9/MODE 0"},
      {{{"ChkFilePlay", "0"}}, "/STOP/VIDEOPOSITION 4/MODE 0"},
      {{{"Option4", "0"}}, "/MODE 0"},
      {{{"Option4", "x"}, {"Combo1", "y"}}, "/VIDEOPOSITION 4/MODE 0"},  // not numbers
      {{{"Combo1", "3"}}, "/VIDEOPOSITION 4/MODE 3"},
      {{{"ChkFile0", "1"}, {"ChkFilePlay", "0"}, {"ChkFileRevers", "1"}, {"ChkFileRepeat", "1"},
        {"ChkFullScreen", "1"}, {"Option4", "7"}, {"Combo1", "2"}, {"ChkCont1", "1"},
        {"ChkSoftpeg", "1"}, {"ChkHardpeg", "1"}, {"ChkPict1", "1"}},
       "/CLOSE/STOP/Reverse/REPEAT/FULLSCREEN/VIDEOPOSITION 7/MODE 2/CONTROL/SOFTMPEG/HARDMPEG/CAPTURE"},
      {{{"Combo2", "1"}, {"TxtMainX", "30"}, {"TxtMainY", "40"}}, "/VIDEOPOSITION 4" + pos.arg(30).arg(40) + "/MODE 0"},
      {{{"Combo2", "2"}, {"TxtMainX", "30"}, {"TxtMainY", "40"}}, "/VIDEOPOSITION 4" + pos.arg(30).arg(h - 40) + "/MODE 0"},
      {{{"Combo2", "3"}, {"TxtMainX", "30"}, {"TxtMainY", "40"}}, "/VIDEOPOSITION 4" + pos.arg(w - 30).arg(40) + "/MODE 0"},
      {{{"Combo2", "4"}, {"TxtMainX", "30"}, {"TxtMainY", "40"}}, "/VIDEOPOSITION 4" + pos.arg(w - 30).arg(h - 40) + "/MODE 0"},
      {{{"Combo2", "4"}, {"ChkMain0", "1"}, {"TxtMainX", "30"}}, "/VIDEOPOSITION 4/MODE 0"},  // remembered place instead
      {{{"Combo2", "0"}, {"TxtMainX", "30"}}, "/VIDEOPOSITION 4/MODE 0"},
      {{{"Combo2", "1"}, {"TxtMainX", "bad"}, {"TxtMainY", "12"}}, "/VIDEOPOSITION 4" + pos.arg(0).arg(12) + "/MODE 0"},
      {{{"ChkFile0", "0"}, {"ChkCont1", "2"}}, "/VIDEOPOSITION 4/MODE 0"},
  };
  for (const StoredCase& c : cases) {
    // A new store for each row, so that no key carries over from the row before.
    TemporaryConfig config;
    for (const auto& [key, value] : c.stored) config.Store(key, value);
    EXPECT_EQ(SettingsToSwitches(), c.switches) << c.switches.toStdString();
  }
  // Ends the override, which would otherwise outlast this test in the same process.
  ui::OverrideTwipsPerPixel(0, 0);
}

}  // namespace
}  // namespace orb
