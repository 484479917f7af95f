/*
 * Maps integer handles to surfaces for the whole program. The map holds bare pointers and owns
 * none, so a surface must be unregistered before it is destroyed, or FindSurface would return a
 * dangling pointer.
 */
#include "platform/surfaces.h"

#include <map>

namespace ui {
namespace {

struct Registry {
  std::map<int, DrawSurface*> surfaces;
  int lastHandle = 0;  // handles count up from 1 and are never given out twice
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

int RegisterSurface(DrawSurface* surface) {
  Registry& r = TheRegistry();
  const int handle = ++r.lastHandle;
  r.surfaces[handle] = surface;
  return handle;
}

void UnregisterSurface(int handle) { TheRegistry().surfaces.erase(handle); }

DrawSurface* FindSurface(int handle) {
  const Registry& r = TheRegistry();
  auto it = r.surfaces.find(handle);
  return it == r.surfaces.end() ? nullptr : it->second;
}

}  // namespace ui
