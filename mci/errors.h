// Error codes of the media command channel and their texts. Numbers start at 256 so that 0 is success
// and small numbers never collide with a device's own results.
#pragma once

#include <cstdint>
#include <QString>

namespace mci {

enum Error : uint32_t {
  kOk = 0,
  kUnknownCommand = 257,    // the verb is not a command
  kMissingParameter = 258,  // the command needs a parameter that is not there
  kBadParameter = 259,      // a flag or value that the command does not take
  kBadInteger = 260,        // a number was expected
  kDeviceNotOpen = 261,     // no open device has that name or alias
  kAliasInUse = 262,        // the alias is taken by another open device
  kNoDeviceName = 263,      // the command names no device
  kFileNotFound = 264,      // the file does not exist
  kCannotReadFile = 265,    // the file exists but cannot be read
  kUnsupportedFormat = 266, // the file is not a movie or sound that the device can play
  kOutOfRange = 267,        // a position or value outside what the device allows
  kUnsupportedFunction = 268,  // the device does not do that
  kNoWindow = 269,          // the movie has no video window
  kBadTimeFormat = 270,     // unknown time format
  kCannotWriteFile = 271,   // a file could not be written
  kNoSurface = 272,         // no drawing surface has that handle
  kDeviceFailed = 273,      // the device failed while working (decoding, output)
  kTimedOut = 274,          // the device did not finish in the allowed time
  kNoBackend = 275,         // no media backend is installed
};

// The text of a code; "Unknown error (N)." for codes that have none.
QString ErrorText(uint32_t code);

}  // namespace mci
