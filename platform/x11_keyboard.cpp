// The X server's repeat of a held key as presses only ("detectable auto-repeat" of the keyboard
// extension), asked for on the application's own connection to the display. Where the server
// cannot, the repeat comes as release and press pairs, which KeyReleases sorts out.
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include "platform/key_releases.h"

// The X headers come last: their macros (KeyPress, Bool, None ...) would change Qt's names.
#include <X11/XKBlib.h>

namespace ui {

bool SetRepeatsAsPresses(bool on) {
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return false;
  Bool supported = False;
  const Bool now = XkbSetDetectableAutoRepeat(display, on ? True : False, &supported);
  return supported && (now == True) == on;
}

void AskForRepeatsAsPresses() {
  static bool asked = false;  // once for the connection, which lives as long as the application
  if (asked) return;
  asked = true;
  SetRepeatsAsPresses(true);
}

}  // namespace ui
