// Files dropped on a window: the window takes drops of file names and links, and hands them over
// once the drop is done (from the event loop, so the dragging program is never kept waiting).
#pragma once

#include <QStringList>
#include <functional>

class QWidget;

namespace ui {

// `files`: local files and folders as paths, in the dropped order; `others`: every link that names
// no local file, as its text.
using FilesDropped = std::function<void(const QStringList& files, const QStringList& others)>;

// The window and its controls take drops from now on, for as long as the window lives.
void AcceptFileDrops(QWidget* window, FilesDropped dropped);

}  // namespace ui
