// The menu form: never shown; it owns the pop-up menu of the title.
#pragma once

#include <QMenu>
#include <QWidget>

namespace orb {

class Form2 : public QWidget {
  Q_OBJECT
 public:
  Form2();
  QMenu Menu{this};
  QAction* MnuOpen = nullptr;      // "ファイルを開く     Open"
  QAction* MnuProperty = nullptr;  // "ﾋﾞﾃﾞｵのﾌﾟﾛﾊﾟﾃｨｰ": the device's own configuration dialog
  QAction* MnuEnd = nullptr;       // "終了                 Quit"
};

}  // namespace orb
