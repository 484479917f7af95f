// Fonts by the names the windows ask for, mapped to installed families:
// "ＭＳ Ｐゴシック" asks for MS PGothic, then IPAPGothic, then Noto Sans CJK JP;
// "Impact" asks for Impact, then a condensed bold sans.
#pragma once

#include <QFont>
#include <QString>

namespace ui {

inline const QString kDefaultFontName = QStringLiteral("ＭＳ Ｐゴシック");
QFont MakeFont(const QString& name, float points, bool bold);

}  // namespace ui
