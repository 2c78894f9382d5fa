/*
 * Measures frames in blocks of 60, where the end of one block starts the next; a block of 960 ms
 * is reported as 16.00 ms.
 */
#include "VantrelFrameTimeReport.h"

namespace Vantrel
{
void FrameTimeReport::frameEnded(uint32_t p_Frame, Clock::time_point p_Now)
{
  // Zero is divisible by 60 too, so it needs its own test.
  if (p_Frame == 0u || p_Frame % kFramesPerLine != 0u)
    return;
  const double milliseconds = std::chrono::duration<double, std::milli>(p_Now - m_BlockStart).count() / kFramesPerLine;
  m_BlockStart = p_Now;
  const std::string line = formatLine(p_Frame, milliseconds);
  std::fputs(line.c_str(), m_Out);
  std::fflush(m_Out);
}

std::string FrameTimeReport::formatLine(uint32_t p_Frame, double p_Milliseconds)
{
  char line[96];
  std::snprintf(line, sizeof(line), "frame %u: mean frame time %.2f ms\n", p_Frame, p_Milliseconds);
  return line;
}
} // namespace Vantrel
