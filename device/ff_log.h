// FFmpeg's messages go through the player's log: none by default, so that a damaged stream does
// not fill the terminal; ORBELLE_FFMPEG_LOG=LEVEL (an FFmpeg level name: quiet, panic, fatal,
// error, warning, info, verbose, debug, trace, or its number) writes those of that level and
// graver to standard error, each line marked as FFmpeg's.
#pragma once

namespace dev {

// The level a name gives (FFmpeg's numbers: quiet -8 ... trace 56); false for a name it does not know.
bool FFmpegLogLevelFromName(const char* name, int& level);

// Reads ORBELLE_FFMPEG_LOG and routes FFmpeg's log accordingly. Called when the device is
// registered; calling it again reads the variable again.
void RouteFFmpegLog();

}  // namespace dev
