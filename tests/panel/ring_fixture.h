// The shuttle ring and the jog dial on the recording backend: a movie answering a fixed position,
// the screen at 15 twips a pixel, and readers of what the ring and its lamps show.
#pragma once

#include <string>

#include "panel/panel.h"
#include "platform/screen.h"
#include "tests/engine/engine_fixture.h"

namespace orb::testing {

class RingFixture : public PlayerFixture {
 protected:
  static constexpr int32_t kPosition = 500;  // where the recorded movie stands

  RingFixture() {
    ui::OverrideTwipsPerPixel(15, 15);
    rec.AnswerPrefix(QStringLiteral("status MovieFile position"), QString::number(kPosition));
    rec.AnswerPrefix(QStringLiteral("status MovieFile mode"), QStringLiteral("stopped"));
  }
  ~RingFixture() override { ui::OverrideTwipsPerPixel(0, 0); }

  // The commands that act on the movie (play, stop, seek, set), without the queries.
  QStringList Moves() const {
    QStringList out;
    for (const QString& c : rec.Sent())
      if (!c.startsWith(QStringLiteral("status "))) out << c;
    return out;
  }

  // Which picture each of the eleven lamps shows, as the numbers of the images they copy.
  std::string Lamps() const {
    std::string look;
    for (int k = 0; k <= 10; ++k) {
      int shown = 0;
      for (int j = 11; j <= 18; ++j)
        if (f.arrow[size_t(k)]->Picture().cacheKey() == f.arrow[size_t(j)]->Picture().cacheKey()) shown = j;
      look += (k ? " " : "") + std::to_string(shown);
    }
    return look;
  }

  // "center", "left" or "right": the turn of the ring picture on Image2.
  std::string Ring() const {
    const qint64 key = f.Image2.Picture().cacheKey();
    if (key == f.ImgCenter.Picture().cacheKey()) return "center";
    if (key == f.ImgLeft.Picture().cacheKey()) return "left";
    if (key == f.ImgRight.Picture().cacheKey()) return "right";
    return "other";
  }

  // The ring's pointer is given in twips; at 15 twips a pixel they equal the ring's units.
  void RingPress(int button, float x = 550, float y = 200, int shift = 0) {
    ShuttleMouseDown(p, button, shift, x, y);
  }
  void RingMove(float x, float y, int buttons = 1) { ShuttleMouseMove(p, buttons, 0, x, y); }
  void RingRelease(int button, int shift = 0) { ShuttleMouseUp(p, button, shift, 0, 0); }

  static constexpr const char* kAllOff = "11 11 11 11 11 14 16 16 16 16 16";
};

}  // namespace orb::testing
