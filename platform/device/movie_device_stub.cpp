// Placeholder until the movie device lands: files cannot be opened yet.
#include "platform/device/movie_device.h"

namespace dev {

void RegisterMovieDevice(mci::Interpreter&) {}

}  // namespace dev
