#include "platform/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace ui {
namespace {

// The families asked for each requested name, best first.
struct FontFallback {
  const char16_t* name;
  QStringList families;
};

const QList<FontFallback>& FallbackTable() {
  static const QList<FontFallback> table = {
      {u"ＭＳ Ｐゴシック", {"MS PGothic", "ＭＳ Ｐゴシック", "IPAPGothic", "Noto Sans CJK JP"}},
      {u"ＭＳ ゴシック", {"MS Gothic", "ＭＳ ゴシック", "IPAGothic", "Noto Sans Mono CJK JP"}},
      {u"Impact", {"Impact", "DejaVu Sans Condensed", "Liberation Sans Narrow", "Arial Narrow"}},
  };
  return table;
}

QStringList FamiliesFor(const QString& name) {
  for (const FontFallback& f : FallbackTable()) {
    if (name.compare(QString::fromUtf16(f.name), Qt::CaseInsensitive) == 0) return f.families;
  }
  return {name};
}

}  // namespace

QFont MakeFont(const QString& name, float points, bool bold) {
  QFont font;
  const QString requested = name.isEmpty() ? kDefaultFontName : name;
  font.setFamilies(FamiliesFor(requested));
  if (points > 0) font.setPointSizeF(points);
  font.setBold(bold);
  // Impact is heavy by itself; its condensed stand-ins are plain weights and need bold.
  if (requested.compare("Impact", Qt::CaseInsensitive) == 0 && !QFontDatabase::hasFamily("Impact")) {
    font.setBold(true);
  }
  return font;
}

}  // namespace ui
