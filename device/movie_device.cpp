// The movie device's registration: the factory that opens files, holding what belongs to the
// device type (the volumes) for every movie it opens.
#include "device/movie_device.h"

#include "device/ff_log.h"
#include "device/movie_session.h"
#include "mci/errors.h"

namespace dev {

void RegisterMovieDevice(mci::Interpreter& interpreter) {
  RouteFFmpegLog();
  auto type = std::make_shared<MovieDeviceType>();
  interpreter.SetFileDeviceFactory(
      [type](const mci::OpenRequest& request, uint32_t& error) -> std::unique_ptr<mci::Device> {
        auto session = std::make_unique<MovieSession>(type);
        QString reason;
        error = session->Open(request.element, reason);
        if (error == mci::kOk) return session;
        request.detail = reason;
        return nullptr;
      });
}

}  // namespace dev
