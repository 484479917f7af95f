// The stereo volume meter PicVol (1000 x 150 units: a column is a volume) and its "L" and "R",
// whose colour is the mute state of the channel.
#include <cmath>

#include "engine/engine.h"
#include "panel/panel.h"
#include "mci/mci.h"
#include "shell/form1.h"

namespace orb {
namespace {

constexpr uint32_t kBarBack = 0x00000080;   // a bar's empty part, dark red
constexpr uint32_t kBar = 0x000000FF;       // a bar, red
constexpr uint32_t kScale = 0x00000000;     // scale lines and middle strip, black
constexpr uint32_t kSounding = 0x000000FF;  // "L"/"R": the channel sounds
constexpr uint32_t kMuted = 0x00000080;     // "L"/"R": muted, or no movie

constexpr float kFullScale = 1000;  // columns: volume 0..1000
constexpr float kScaleStep = 50;    // a scale line every 50 columns
constexpr float kHeight = 150;      // rows of the meter

// Channel codes of DrawVolume and of the meter's bands.
constexpr int16_t kLeft = 1, kBoth = 2, kRight = 3;

// Rows of the two bars.
struct BarRows {
  float top, bottom;
};
constexpr BarRows kLeftRows{0, 50};
constexpr BarRows kRightRows{100, 150};

// The bands of a press, tested in this order (a row on a border belongs to the upper band); rows
// 150..200, below the meter, still count as the right band.
struct Band {
  float top, bottom;  // rows, both included
  int16_t channel;
};
constexpr Band kBands[] = {{0, 50, kLeft}, {50, 100, kBoth}, {100, 200, kRight}};

const QString kLeftCommand = QStringLiteral("setaudio MovieFile left volume to ");
const QString kRightCommand = QStringLiteral("setaudio MovieFile right volume to ");

void DrawBar(ui::PictureBox& box, BarRows rows, int16_t value) {
  box.FillBox(0, rows.top, float(value), rows.bottom, kBar);
}

void DrawScale(ui::PictureBox& box) {
  for (float x = 0; x <= kFullScale; x += kScaleStep) box.DrawLine(x, 0, x, kHeight, kScale);
  box.FillBox(0, 60, 1100, 90, kScale);  // the strip between the bars runs past the right edge
}

int16_t BandAt(float y) {
  for (const Band& band : kBands)
    if (band.top <= y && y <= band.bottom) return band.channel;
  return 0;
}

int16_t VolumeAt(float x) {
  if (!(x < kFullScale)) return int16_t(kFullScale);  // also NaN
  if (x < 0) return 0;
  return int16_t(std::floor(x));
}

// A press (or a drag step) at a column and row of the meter.
void SetVolumeAt(Player& p, float x, float y) {
  if (p.st.FileOpen == 0) return;
  const int16_t v = VolumeAt(x);
  const int16_t channel = BandAt(y);
  if (channel == 0) return;
  if (channel != kRight) mci::mciExecute(kLeftCommand + QString::number(v));
  if (channel != kLeft) mci::mciExecute(kRightCommand + QString::number(v));
  DrawVolume(p, channel, v);
  if (channel != kRight) p.st.VolLeft = v;
  if (channel != kLeft) p.st.VolRight = v;
}

// A click on "L" or "R": mutes a sounding channel, brings back the level of a muted one.
void ToggleMute(Player& p, ui::Label& label, const QString& command, int16_t channel, int16_t level) {
  if (p.st.FileOpen == 0) return;
  const bool muted = label.ForeColor() == kMuted;
  const int16_t value = muted ? level : 0;
  mci::mciExecute(command + QString::number(value) + QStringLiteral(" wait "));
  DrawVolume(p, channel, value);
  label.SetForeColor(muted ? kSounding : kMuted);
}

}  // namespace

void DrawVolume(Player& p, int16_t channel, int16_t value) {
  Form1* f = p.win.form1;
  if (!f) return;
  ui::PictureBox& box = f->PicVol;
  if (channel == kLeft || channel == kBoth) f->LblVolLeft.SetForeColor(kSounding);
  if (channel == kRight || channel == kBoth) f->LblVolRight.SetForeColor(kSounding);
  if (channel == kLeft) box.FillBox(0, kLeftRows.top, kFullScale, kLeftRows.bottom, kBarBack);
  if (channel == kBoth) box.FillBox(0, kLeftRows.top, kFullScale, kRightRows.bottom, kBarBack);
  if (channel == kRight) box.FillBox(0, kRightRows.top, kFullScale, kRightRows.bottom, kBarBack);
  if (channel == kLeft || channel == kBoth) DrawBar(box, kLeftRows, value);
  if (channel == kRight || channel == kBoth) DrawBar(box, kRightRows, value);
  DrawScale(box);
}

void VolumeMouseDown(Player& p, int /*button*/, int /*shift*/, float x, float y) { SetVolumeAt(p, x, y); }

void VolumeMouseMove(Player& p, int button, int /*shift*/, float x, float y) {
  if ((button & 1) == 0) return;  // a drag needs the left button
  SetVolumeAt(p, x, y);
}

void ClickVolLeft(Player& p) {
  if (!p.win.form1) return;
  ToggleMute(p, p.win.form1->LblVolLeft, kLeftCommand, kLeft, p.st.VolLeft);
}

void ClickVolRight(Player& p) {
  if (!p.win.form1) return;
  ToggleMute(p, p.win.form1->LblVolRight, kRightCommand, kRight, p.st.VolRight);
}

}  // namespace orb
