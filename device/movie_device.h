// The movie device: a frame-exact digital-video device on FFmpeg, opened for files.
#pragma once

#include "mci/interpreter.h"

namespace dev {

// Makes the interpreter open files with the movie device.
void RegisterMovieDevice(mci::Interpreter& interpreter);

}  // namespace dev
