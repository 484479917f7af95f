#include "panel/facts_key.h"

#include "mci/mci.h"

namespace orb {

bool FactsKeyDown(Player& p, int code, int shift) {
  if (code != 'U' || (shift != 0 && shift != 1) || p.st.FileOpen != 1) return false;
  const int16_t asked = shift == 1 ? 2 : 1;  // 1 on the screen, 2 in captures too
  p.study.Facts = p.study.Facts == asked ? 0 : asked;
  static const char* const kForms[] = {"off", "on", "everywhere"};
  QString answer;  // a device without pictures keeps quiet about it
  mci::mciSendStringA(QStringLiteral("window MovieFile facts ") + QLatin1String(kForms[p.study.Facts]), answer);
  return true;
}

}  // namespace orb
