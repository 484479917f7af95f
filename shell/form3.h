// The help window: a small tool window whose one visible box shows the explanation of the main
// window's control under the pointer. The explanations wait in nineteen hidden boxes.
#pragma once

#include <array>

#include "platform/controls.h"

namespace orb {

class Form3 : public ui::Window {
  Q_OBJECT
 public:
  Form3();
  ~Form3() override;

  ui::TextBox Text1{this};  // the explanation on view, read-only
  // Text2 ... Text20: the explanations, hidden and disabled. Box n is Text(n).
  std::array<ui::TextBox*, 19> Texts{};
  ui::TextBox& Text(int n) { return *Texts[size_t(n - 2)]; }

  static constexpr int kFirstBox = 2, kLastBox = 20;
  // The opening text of Text1 and the explanation of box n (2..20), lines ending in CR LF.
  static QString OpeningText();
  static QString Explanation(int n);
};

}  // namespace orb
