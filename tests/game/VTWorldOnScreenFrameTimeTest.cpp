// The frame-time lines of a headless run: one per 60 frames, the mean over those frames.

#include "VantrelFrameTimeReport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
using Vantrel::FrameTimeReport;

std::string readAll(std::FILE* p_File)
{
  std::rewind(p_File);
  std::string text;
  char buffer[256];
  while (std::fgets(buffer, sizeof(buffer), p_File) != nullptr)
    text += buffer;
  return text;
}

TEST(WorldOnScreenFrameTime, OneLinePerSixtyFramesWithTheBlocksMean)
{
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  FrameTimeReport report(out);
  const FrameTimeReport::Clock::time_point start{};
  report.start(start);
  // 60 frames of 10 ms, then 60 of 20 ms; a line only at frames 60 and 120.
  for (uint32_t frame = 1u; frame <= 130u; ++frame)
  {
    const auto milliseconds = frame <= 60u ? frame * 10u : 600u + (frame - 60u) * 20u;
    report.frameEnded(frame, start + std::chrono::milliseconds(milliseconds));
  }
  EXPECT_EQ(readAll(out), "frame 60: mean frame time 10.00 ms\nframe 120: mean frame time 20.00 ms\n");
  std::fclose(out);
}
} // namespace
