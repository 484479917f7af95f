/*
 * Builds the menu tree in the constructor, a root menu with three submenus, and runs it from
 * Popup. Menu.exec blocks there, and a chosen item's command runs inside it, so Unload can be
 * called while Popup is still active. poppedUp_ and unloaded_ then tell which of the two has to
 * call deleteLater.
 */
#include "shell/form2.h"

namespace orb {

Form2::Form2() {
  Menu.setTitle(tr("メニュー"));
  MnuOpen = Menu.addAction(tr("ファイルを開く     Open"));
  Mnukubun4 = Menu.addSeparator();

  MnuShow.setTitle(tr("Ⅰ  補助機能"));
  Menu.addMenu(&MnuShow);
  MnuControl = MnuShow.addAction(tr("Ⅰ  制御パネル           J"));
  MnuCapture = MnuShow.addAction(tr("Ⅱ  ｷｬﾌﾟﾁｬ ｳｨﾝﾄﾞｳ      P"));
  MnuExport = MnuShow.addAction(tr("区間の書き出し          W"));
  MnuExport->setEnabled(false);  // while a movie is open with both marks set
  Mnukubun3 = MnuShow.addSeparator();
  MnuSetting = MnuShow.addAction(tr("Ⅲ  各種設定              L"));

  MnuShow2.setTitle(tr("Ⅱ  情報表示"));
  Menu.addMenu(&MnuShow2);
  MnuProperty = MnuShow2.addAction(tr("ﾋﾞﾃﾞｵのﾌﾟﾛﾊﾟﾃｨｰ"));
  MnuProperty->setEnabled(false);  // until a movie opens
  Mnukubun2 = MnuShow2.addSeparator();
  MnuHowto = MnuShow2.addAction(tr("操作方法"));
  MnuVer = MnuShow2.addAction(tr("バージョン情報"));

  MnuResize.setTitle(tr("Ⅲ  スタイル変更"));
  Menu.addMenu(&MnuResize);
  for (size_t i = 0; i < MnuMode.size(); ++i) MnuMode[i] = MnuResize.addAction(tr("mode %1").arg(i));

  Mnukubun = Menu.addSeparator();
  MnuIcon = Menu.addAction(tr("最小化              Iconize"));
  MnuEnd = Menu.addAction(tr("終了                 Quit"));
}

void Form2::Popup(QPoint at) {
  poppedUp_ = true;
  Menu.exec(at);
  poppedUp_ = false;
  if (unloaded_) deleteLater();
}

void Form2::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  // With the menu open, this close makes Menu.exec return in Popup, which finds unloaded_ set and
  // deletes the form.
  Menu.close();
  close();
  if (!poppedUp_) deleteLater();
}

}  // namespace orb
