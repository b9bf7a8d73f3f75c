#pragma once

#include <cstdint>

namespace selfshow {

// For measuring the show from outside (start-up to the first frame, frame
// pacing): when the environment variable SELFSHOW_PRESENT_LOG names a file,
// the host appends one line per presented frame, the CLOCK_MONOTONIC
// time in microseconds at which the frame was handed to the display, and at
// the end one line "exit CODE". Without the variable nothing is written.
class PresentLog {
 public:
  PresentLog();  // opens the file the variable names, if any
  PresentLog(const PresentLog&) = delete;
  PresentLog& operator=(const PresentLog&) = delete;
  ~PresentLog();

  void framePresented(std::int64_t atUs);
  void exited(int exitCode);

 private:
  void writeLine(const char* prefix, long long value);
  int fd_ = -1;
};

}  // namespace selfshow
