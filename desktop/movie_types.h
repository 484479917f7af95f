// The kinds of movie file the movie device opens: the extensions the open dialog lists and the
// MIME types the desktop entry offers the player for. One table serves both.
#pragma once

#include <QStringList>

namespace desk {

// File-name extensions, lower case, without the dot, in the table's order.
QStringList MovieExtensions();
// MIME types of the same files, in the table's order, without repeats.
QStringList MovieMimeTypes();
// The sound files the device plays, lower case, without the dot.
QStringList SoundExtensions();
// "*.avi;*.mpg;..." for every movie extension, then every sound one, that `known` does not hold yet
// (a filter's pattern list).
QString ExtensionPatternsBeyond(const QStringList& known);

}  // namespace desk
