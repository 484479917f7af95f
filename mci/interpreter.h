// The command interpreter: the program's backend of the media command channel. It parses each
// command string, keeps the registry of open devices by name and alias, and hands each command to
// its device.
#pragma once

#include <map>
#include <memory>
#include <QString>

#include "mci/device.h"
#include "mci/mci.h"

namespace mci {

class Interpreter : public Backend {
 public:
  Interpreter();
  ~Interpreter() override;

  uint32_t Send(const QString& command, QString& answer) override;
  QString ErrorText(uint32_t code) override;

  // Device types opened by name ("open cdaudio", "open x type NAME"); names are case-insensitive.
  void RegisterDeviceType(const QString& type, DeviceFactory factory);
  // The device that opens files (an element that is not a registered type name).
  void SetFileDeviceFactory(DeviceFactory factory);

  // Closes every open device (as "close all").
  void CloseAll();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mci
