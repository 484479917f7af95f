// The settings window's enabling rules row by row: each check box and list against the whole
// window, so that a rule that reaches the wrong control, or one control too many, is seen. The
// key and DDE pages are shown but cannot be used.
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <QCoreApplication>

#include "sidewindows/form_setting.h"
#include "sidewindows/sidewindows.h"
#include "tests/startup/startup_fixture.h"

namespace orb {
namespace {

using Enabling = std::map<std::string, bool>;

class SettingsEnabling : public testing::StartupFixture {
 protected:
  SettingsEnabling() {
    StartUp(p, {});
    ShowSettingWindow(p);
  }
  ~SettingsEnabling() override {
    if (!p.run.Ended) QuitAll(p);
  }
  FormSetting& W() { return *p.win.formSetting; }

  // Every control of the pages that a rule could reach, by name.
  std::map<std::string, ui::Control*> Controls() {
    FormSetting& w = W();
    std::map<std::string, ui::Control*> c = {
        {"ChkFile0", &w.ChkFile0},     {"ChkFilePlay", &w.ChkFilePlay}, {"ChkFileRevers", &w.ChkFileRevers},
        {"ChkFileRepeat", &w.ChkFileRepeat}, {"Frame5", &w.Frame5},     {"ChkFullScreen", &w.ChkFullScreen},
        {"ChkMain0", &w.ChkMain0},     {"Frame2", &w.Frame2},           {"Combo2", &w.Combo2},
        {"TxtMainX", &w.TxtMainX},     {"TxtMainY", &w.TxtMainY},       {"Combo1", &w.Combo1},
        {"ChkCont0", &w.ChkCont0},     {"ChkCont1", &w.ChkCont1},       {"ChkSoftpeg", &w.ChkSoftpeg},
        {"ChkHardpeg", &w.ChkHardpeg}, {"Frame1", &w.Frame1},           {"CboCont0", &w.CboCont0},
        {"TxtContX", &w.TxtContX},     {"TxtContY", &w.TxtContY},       {"ChkPict0", &w.ChkPict0},
        {"ChkPict1", &w.ChkPict1},     {"Frame4", &w.Frame4},           {"CboPict0", &w.CboPict0},
        {"TxtPictX", &w.TxtPictX},     {"TxtPictY", &w.TxtPictY},
    };
    for (size_t i = 0; i < w.Label1.size(); ++i) c["Label1(" + std::to_string(i) + ")"] = w.Label1[i];
    for (size_t i = 1; i <= 9; ++i) c["Option4(" + std::to_string(i) + ")"] = w.Option4[i];
    return c;
  }
  // Each control's own enabled state.
  Enabling Now() {
    Enabling e;
    for (auto& [name, control] : Controls()) e[name] = control->Enabled();
    return e;
  }
};

// A fresh store: no remembered place, every anchor list at entry 0; backward play at start offered
// as play at start is ticked or not.
Enabling Baseline(Enabling all, bool playAtStart) {
  for (auto& [name, on] : all) on = true;
  all["ChkFileRevers"] = playAtStart;
  for (const char* n : {"TxtMainX", "TxtMainY", "TxtContX", "TxtContY", "TxtPictX", "TxtPictY", "Label1(0)",
                        "Label1(1)", "Label1(2)", "Label1(3)", "Label1(4)", "Label1(5)"})
    all[n] = false;
  return all;
}


TEST_F(SettingsEnabling, EachCheckBoxAndListEnablesExactlyItsControls) {
  // A check box turned over, and back.
  const auto check = [](ui::CheckBox FormSetting::*box) {
    return std::pair(std::function<void(FormSetting&)>([box](FormSetting& w) { (w.*box).SetValue(1 - (w.*box).Value()); }),
                     std::function<void(FormSetting&)>([box](FormSetting& w) { (w.*box).SetValue(1 - (w.*box).Value()); }));
  };
  const auto list = [](ui::ComboBox FormSetting::*combo, int index) {
    return std::pair(std::function<void(FormSetting&)>([=](FormSetting& w) { (w.*combo).SetListIndex(index); }),
                     std::function<void(FormSetting&)>([=](FormSetting& w) { (w.*combo).SetListIndex(0); }));
  };
  struct Row {
    const char* change;
    std::pair<std::function<void(FormSetting&)>, std::function<void(FormSetting&)>> act;
    std::vector<std::string> flips;
  };
  const Row rows[] = {
      {"ChkFilePlay turned over", check(&FormSetting::ChkFilePlay), {"ChkFileRevers"}},
      {"ChkMain0 turned over", check(&FormSetting::ChkMain0), {"Frame2"}},
      {"ChkCont0 turned over", check(&FormSetting::ChkCont0), {"Frame1"}},
      {"ChkPict0 turned over", check(&FormSetting::ChkPict0), {"Frame4"}},
      {"Combo2 entry 1", list(&FormSetting::Combo2, 1), {"TxtMainX", "TxtMainY", "Label1(0)", "Label1(1)"}},
      {"Combo2 entry 4", list(&FormSetting::Combo2, 4), {"TxtMainX", "TxtMainY", "Label1(0)", "Label1(1)"}},
      {"CboCont0 entry 1", list(&FormSetting::CboCont0, 1), {"TxtContX", "TxtContY", "Label1(2)", "Label1(3)"}},
      {"CboCont0 entry 5", list(&FormSetting::CboCont0, 5), {"TxtContX", "TxtContY", "Label1(2)", "Label1(3)"}},
      {"CboPict0 entry 2", list(&FormSetting::CboPict0, 2), {"TxtPictX", "TxtPictY", "Label1(4)", "Label1(5)"}},
      {"CboPict0 entry 5", list(&FormSetting::CboPict0, 5), {"TxtPictX", "TxtPictY", "Label1(4)", "Label1(5)"}},
      // Boxes and lists without a rule change no control's state.
      {"ChkFile0 ticked", check(&FormSetting::ChkFile0), {}},
      {"ChkFileRepeat ticked", check(&FormSetting::ChkFileRepeat), {}},
      {"ChkFullScreen ticked", check(&FormSetting::ChkFullScreen), {}},
      {"ChkCont1 ticked", check(&FormSetting::ChkCont1), {}},
      {"ChkSoftpeg ticked", check(&FormSetting::ChkSoftpeg), {}},
      {"ChkHardpeg ticked", check(&FormSetting::ChkHardpeg), {}},
      {"ChkPict1 ticked", check(&FormSetting::ChkPict1), {}},
      {"Combo1 entry 5", list(&FormSetting::Combo1, 5), {}},
  };
  const Enabling baseline = Baseline(Now(), W().ChkFilePlay.Value() == 1);
  ASSERT_EQ(Now(), baseline) << "the window opens with the rules of its stored values";
  for (const Row& r : rows) {
    SCOPED_TRACE(r.change);
    r.act.first(W());
    Enabling expected = baseline;
    for (const std::string& n : r.flips) {
      ASSERT_TRUE(expected.count(n)) << n;
      expected[n] = !expected[n];
    }
    EXPECT_EQ(Now(), expected);
    r.act.second(W());
    EXPECT_EQ(Now(), baseline) << "undone";
  }
}

// A ticked "表示位置を保存" leaves the anchor and distances of its page out of reach, whatever the
// list says; unticked, the list's own rule holds again.
TEST_F(SettingsEnabling, ARememberedPlaceDisablesItsWholeFrame) {
  struct Page {
    ui::CheckBox FormSetting::*remember;
    ui::Frame FormSetting::*frame;
    ui::ComboBox FormSetting::*anchor;
    ui::TextBox FormSetting::*x;
  };
  const Page pages[] = {
      {&FormSetting::ChkMain0, &FormSetting::Frame2, &FormSetting::Combo2, &FormSetting::TxtMainX},
      {&FormSetting::ChkCont0, &FormSetting::Frame1, &FormSetting::CboCont0, &FormSetting::TxtContX},
      {&FormSetting::ChkPict0, &FormSetting::Frame4, &FormSetting::CboPict0, &FormSetting::TxtPictX},
  };
  for (const Page& pg : pages) {
    FormSetting& w = W();
    (w.*pg.anchor).SetListIndex(2);
    (w.*pg.remember).SetValue(1);
    EXPECT_FALSE((w.*pg.frame).isEnabled());
    EXPECT_FALSE((w.*pg.anchor).isEnabled());
    EXPECT_FALSE((w.*pg.x).isEnabled());
    (w.*pg.remember).SetValue(0);
    EXPECT_TRUE((w.*pg.anchor).isEnabled());
    EXPECT_TRUE((w.*pg.x).isEnabled());
    (w.*pg.anchor).SetListIndex(0);
    EXPECT_FALSE((w.*pg.x).isEnabled());
  }
}

// The key and DDE pages: their frames and every entry control in them cannot be used.
TEST_F(SettingsEnabling, TheKeyAndDdePagesCannotBeUsed) {
  FormSetting& w = W();
  EXPECT_FALSE(w.FraKeys.isEnabled());
  EXPECT_FALSE(w.FraDDE.isEnabled());
  std::vector<ui::Control*> entries = {&w.List1, &w.Text1, &w.Text2, &w.TxtDde0, &w.TxtDde1, &w.Cmddde0};
  for (ui::Button* b : w.CmdPC) entries.push_back(b);
  for (ui::Control* c : entries) EXPECT_FALSE(c->isEnabled()) << c->metaObject()->className();
  // The page buttons that bring them on view still work.
  for (ui::Button* b : w.CmdSelect) EXPECT_TRUE(b->isEnabled());
  for (ui::Frame* page : {&w.FraFile, &w.FraMain, &w.FraCont, &w.FraPict}) EXPECT_TRUE(page->isEnabled());
}

}  // namespace
}  // namespace orb
