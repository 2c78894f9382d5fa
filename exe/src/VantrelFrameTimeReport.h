#pragma once
// The frame time a headless run reports: every 60 frames one line on the standard output,
// "frame <N>: mean frame time <T> ms", the mean over those 60 frames (the wall time from the
// end of frame N - 60, or the renderer's start, to the end of frame N).

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace Vantrel
{
class FrameTimeReport
{
public:
  static constexpr uint32_t kFramesPerLine = 60u;
  using Clock = std::chrono::steady_clock;

  explicit FrameTimeReport(std::FILE* p_Out = stdout) : m_Out(p_Out) {}
  // The time the first block is measured from.
  void start(Clock::time_point p_Now = Clock::now()) { m_BlockStart = p_Now; }
  // After frame p_Frame (from 1) has been rendered; writes the line at every 60th frame.
  void frameEnded(uint32_t p_Frame, Clock::time_point p_Now = Clock::now());
  // The line for frame p_Frame after p_Milliseconds of mean frame time.
  static std::string formatLine(uint32_t p_Frame, double p_Milliseconds);

private:
  std::FILE* m_Out;
  Clock::time_point m_BlockStart = Clock::now();
};
} // namespace Vantrel
