// File names as the program carries them. On Linux a name is bytes, usually but not always UTF-8
// (a name copied from an old disc or archive). Each byte that is not part of a UTF-8 character is
// kept as the lone surrogate U+DC80..U+DCFF, so that any name travels through the program as text
// (command strings, labels) and comes back to the very bytes it had.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ui {

QString FileNameFromBytes(const QByteArray& bytes);
QByteArray FileNameBytes(const QString& name);

// The command line's arguments after the program's name (what QApplication left of them), decoded
// as file names are.
QStringList ArgumentsFromBytes(int argc, char** argv);

}  // namespace ui
