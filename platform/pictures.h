// Pictures leaving the program: the clipboard and Windows bitmap files.
#pragma once

#include <QImage>
#include <QString>

namespace ui {

// Empties the clipboard and puts the picture on it as an image.
void CopyPictureToClipboard(const QImage& picture);

// Writes the picture as a Windows bitmap file: 24 bits a pixel, rows bottom-up, each row padded
// to a multiple of 4 bytes. The name is used as given. Writes through a temporary file, so a
// failed save leaves an existing file as it was. Returns false when the file could not be written,
// with the system's reason in `error` when one is given.
bool SaveBitmapFile(const QImage& picture, const QString& path, QString* error = nullptr);

// The bytes of that file.
QByteArray BitmapFileBytes(const QImage& picture);

}  // namespace ui
