// Timecodes of the study view: "HH:MM:SS:FF" at the movie's nominal rate, drop-frame (";" before
// the frames) at 29.97 and 59.94 frames a second, and the position typed into the go-to entry.
#pragma once

#include <cstdint>
#include <QString>

#include "engine/player.h"

namespace orb {

// The rate of a device's "frame rate" answer, in thousandths of a frame a second (29970).
TimecodeRate RateOfMilliFps(int32_t thousandths);
// The timecode of the frame counted from 00:00:00:00.
QString TimecodeText(int64_t frame, const TimecodeRate& rate);
// The frame count of a timecode ("10:00:00:00", "00:01:00;02"; ":" ";" "." or "," before the
// frames); false for a text that is no timecode at this rate (a dropped number included).
bool ReadTimecode(const QString& text, const TimecodeRate& rate, int64_t& frame);

// The facts the device gives for the timecode form: its rate and the first frame's timecode.
// Read when the form is chosen and whenever the length is shown (at every open).
void ReadTimecodeFacts(Player& p);

// What a go-to entry asks for: a frame number ("1234"), a time in seconds ("83.4", "83.4s") or
// minutes and seconds ("1:23.40"), or a timecode in the timecode form ("00:01:23:10", also with
// the movie's start timecode added). False for anything else; the frame is not clamped.
bool ReadGoToTarget(const QString& text, const TimecodeRate& rate, int64_t startFrame, double fps,
                    int64_t& frame);

}  // namespace orb
