// The controls' figures on the 1920x1080 H.264 movie with a 300-frame GOP: the seek bar dragged
// at 60 moves a second, the shuttle ring in frame mode backward at a frame per 10 ms, a
// 16-sector turn of the jog dial backward in 160 ms and 7x winding both ways. Each goes through
// the panel's own handlers on the real interpreter and movie device, wired as the player wires
// them, with the player's own timers ticking; mpv does the same motion through its JSON IPC.
#pragma once

#include <QString>

namespace bench {

// Measures the controls and gives the report (a markdown table with notes); `withMpv` adds
// mpv's figures and the ratios.
QString MeasureControls(const QString& cacheFolder, bool quick, bool withMpv);

}  // namespace bench
