// Drawing surfaces with integer handles: a picture box's persistent image registers itself, and a
// media device draws into it through the handle ("update ... hdc N"). Handles are never reused.
#pragma once

#include <QImage>

namespace ui {

class DrawSurface {
 public:
  virtual ~DrawSurface() = default;
  virtual QSize SurfaceSize() const = 0;            // pixels
  virtual void DrawFrame(const QImage& frame) = 0;  // scaled to the surface's size and shown
};

int RegisterSurface(DrawSurface* surface);  // returns its handle (> 0)
void UnregisterSurface(int handle);
DrawSurface* FindSurface(int handle);       // nullptr when no surface has that handle

}  // namespace ui
