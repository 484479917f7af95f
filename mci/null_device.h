// The null device: a small built-in device with a position and no picture, sound or clock. It
// exercises the interpreter end to end in tests and in the command tool.
//
//   open null alias x [length N]     or    open x type null [length N]
//   play x [from N] [to N] [reverse] [wait]   without wait: mode "playing", position kept (there is
//                                             no clock); with wait: at the end (or "to"), stopped
//   stop x | pause x | resume x
//   seek x to start|end|N
//   status x position|length|mode|time format|speed|left volume|right volume|volume|ready
//   set x time format frames|milliseconds|ms ;  set x speed N ;  set x seek exactly on|off
//   setaudio x [left|right] volume to N       (0..1000)
//   where/put/window/update x ...             error: no video window
//
// The length is 100 frames unless given; a frame lasts 40 ms in the milliseconds time format.
#pragma once

#include <memory>

#include "mci/device.h"

namespace mci {

inline constexpr char kNullDeviceType[] = "null";  // the type name under which it opens

std::unique_ptr<Device> OpenNullDevice(const OpenRequest& request, uint32_t& error);

}  // namespace mci
