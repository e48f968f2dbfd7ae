// DOS error numbers: the numbers a failed operation reports and a run-time
// error ends the run with.
#pragma once

namespace parvel::dos {

inline constexpr int kOk = 0;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kShortRead = 100;   // a read returned less than one record
inline constexpr int kDiskFull = 101;
inline constexpr int kWriteProtected = 150;
inline constexpr int kDriveNotReady = 152;
inline constexpr int kGeneralFailure = 162;
inline constexpr int kOutOfMemory = 203;

}  // namespace parvel::dos
