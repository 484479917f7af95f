// The menu form: never shown; it owns the pop-up menu of the title. Its one top menu, MnuFile,
// is the pop-up menu; three of its items open submenus.
#pragma once

#include <array>
#include <QMenu>
#include <QWidget>

namespace orb {

class Form2 : public QWidget {
  Q_OBJECT
 public:
  Form2();

  QMenu Menu{this};                 // MnuFile "メニュー": the pop-up menu
  QAction* MnuOpen = nullptr;       // "ファイルを開く     Open"
  QAction* Mnukubun4 = nullptr;     // separator
  QMenu MnuShow{this};              // "Ⅰ  補助機能"
  QAction* MnuControl = nullptr;    //   "Ⅰ  制御パネル           J"
  QAction* MnuCapture = nullptr;    //   "Ⅱ  ｷｬﾌﾟﾁｬ ｳｨﾝﾄﾞｳ      P"
  QAction* MnuExport = nullptr;     //   "区間の書き出し          W": enabled while the marks are set
  QAction* Mnukubun3 = nullptr;     //   separator
  QAction* MnuSetting = nullptr;    //   "Ⅲ  各種設定              L"
  QMenu MnuShow2{this};             // "Ⅱ  情報表示"
  QAction* MnuProperty = nullptr;   //   "ﾋﾞﾃﾞｵのﾌﾟﾛﾊﾟﾃｨｰ": the device's own configuration dialog
  QAction* Mnukubun2 = nullptr;     //   separator
  QAction* MnuHowto = nullptr;      //   "操作方法": the help window
  QAction* MnuVer = nullptr;        //   "バージョン情報": the version dialog
  QMenu MnuResize{this};            // "Ⅲ  スタイル変更"
  std::array<QAction*, 6> MnuMode{};  //   "mode 0" ... "mode 5"
  QAction* Mnukubun = nullptr;      // separator
  QAction* MnuIcon = nullptr;       // "最小化              Iconize"
  QAction* MnuEnd = nullptr;        // "終了                 Quit"

  // Opens the pop-up menu with its top-left corner at a screen point (pixels) and returns when
  // it closes; the chosen item's command has run by then.
  void Popup(QPoint at);
  bool PoppedUp() const { return poppedUp_; }
  // Unloads the form: at once, or, while its menu is open (an item's command quits), as soon as
  // the menu has closed.
  void Unload();

 private:
  bool poppedUp_ = false;
  bool unloaded_ = false;
};

}  // namespace orb
