// The keyboard's media keys (play/pause, stop, next, previous) pressed while one of the player's
// windows has the focus. On a desktop that takes them for itself they arrive through the media
// service instead; either way they do what the service's calls do.
#pragma once

#include "desktop/media_service.h"

class QObject;

namespace desk {

// From now on, for as long as `owner` lives, the media keys of the whole application go to
// `controls`.
void AcceptMediaKeys(QObject* owner, MediaControls controls);

}  // namespace desk
