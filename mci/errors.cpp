// The texts of the channel's error codes, one table read by ErrorText.
#include "mci/errors.h"

#include <iterator>

namespace mci {
namespace {

struct ErrorEntry {
  uint32_t code;
  const char* text;
};

constexpr ErrorEntry kErrorTexts[] = {
    {kOk, "The command was carried out."},
    {kUnknownCommand, "The command is not one that a media device understands."},
    {kMissingParameter, "The command is missing a parameter that it needs."},
    {kBadParameter, "The command contains a flag or value that it does not accept."},
    {kBadInteger, "A whole number was expected in the command."},
    {kDeviceNotOpen, "No open media device has that name or alias."},
    {kAliasInUse, "The alias is already used by another open media device."},
    {kNoDeviceName, "The command does not name a media device."},
    {kFileNotFound, "The file cannot be found."},
    {kCannotReadFile, "The file exists but cannot be read."},
    {kUnsupportedFormat, "The file is not a movie or sound that the media device can play."},
    {kOutOfRange, "The position or value is outside the range that the media device allows."},
    {kUnsupportedFunction, "The media device cannot do what the command asks."},
    {kNoWindow, "The movie has no video window."},
    {kBadTimeFormat, "The time format is not one that the media device knows."},
    {kCannotWriteFile, "The file cannot be written."},
    {kNoSurface, "No drawing surface has the given handle."},
    {kDeviceFailed, "The media device failed while carrying out the command."},
    {kTimedOut, "The media device did not finish the command in time."},
    {kNoBackend, "No media command interpreter is installed."},
};

}  // namespace

QString ErrorText(uint32_t code) {
  for (const ErrorEntry& entry : kErrorTexts)
    if (entry.code == code) return QString::fromUtf8(entry.text);
  return QStringLiteral("Unknown error (%1).").arg(code);
}

}  // namespace mci
