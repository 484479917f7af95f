// A small file system of its own for tests of a full disk: a tmpfs of a few hundred kilobytes
// mounted on a temporary folder (this needs the right to mount: root, or a user namespace of
// its own), which Fill() then fills up so that every further write fails with ENOSPC.
#pragma once

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace orb::testing {

class SmallDisk {
 public:
  explicit SmallDisk(int kilobytes = 512) {
    const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
    mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted_) why_ = std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& WhyNot() const { return why_; }
  QString Path() const { return dir_.path(); }
  QString FilePath(const QString& name) const { return dir_.filePath(name); }

  // Writes a filler file until the disk is full; true when a write failed with ENOSPC.
  bool Fill() {
    const int fd = ::open(QFile::encodeName(dir_.filePath(QStringLiteral(".filler"))).constData(),
                          O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return false;
    char block[4096] = {};
    bool full = false;
    for (;;) {
      const ssize_t n = ::write(fd, block, sizeof block);
      if (n > 0) continue;
      full = n < 0 && errno == ENOSPC;
      break;
    }
    // Single bytes too, so that not even a short write finds room.
    while (::write(fd, block, 1) == 1) {
    }
    ::close(fd);
    return full;
  }
  // Gives the filler's room back.
  void Empty() { QFile::remove(dir_.filePath(QStringLiteral(".filler"))); }

 private:
  QTemporaryDir dir_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace orb::testing
