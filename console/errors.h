// The run-time errors that console operations raise.
#pragma once

#include <cstdint>

namespace console {

// The numbered run-time errors and their messages (errorMessage in runtime.h).
enum class ErrorCode : uint8_t {
  IllegalFunctionCall = 5,
  Overflow = 6,
  TypeMismatch = 13,
  OutOfStringSpace = 14,
  BadFileNameOrNumber = 52,
  FileNotFound = 53,
  FileAlreadyOpen = 55,
  DeviceIoError = 57,
  BadRecordLength = 59,
  BadRecordNumber = 63,
  TooManyFiles = 67,
  PermissionDenied = 70,
  PathFileAccessError = 75,
  PathNotFound = 76,
};

}  // namespace console
