#include "shell/form2.h"

namespace orb {

Form2::Form2() {
  MnuOpen = Menu.addAction(QStringLiteral("ファイルを開く     Open"));
  MnuProperty = Menu.addAction(QStringLiteral("ﾋﾞﾃﾞｵのﾌﾟﾛﾊﾟﾃｨｰ"));
  MnuProperty->setEnabled(false);
  MnuEnd = Menu.addAction(QStringLiteral("終了                 Quit"));
}

}  // namespace orb
