/*
 * Checks the video encoder on synthetic frames: they go through setupEncoder, encodeFrame and
 * finishEncoder in that order, and the finished file is read back to compare its picture size and
 * frame count. A VideoCaptureContext carries the encoder's state and the elapsed time from one
 * call to the next. The other tests pin down the time stamp arithmetic, what a failed set-up
 * leaves behind, which names count as streams, and the warnings given when a capture cannot start
 * or is not running.
 */
#include "TesselRendererVideoCaptureManager.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTemporaryDirectory.h"
#include "support/TesselRendererVideoCaptureReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using namespace Tessel::Renderer::VideoCaptureManager;

TEST(VideoCaptureTest, ShortCaptureOfSyntheticFramesReadsBack)
{
  Testing::TemporaryDirectory directory("render13-video");
  const std::string path = directory.path("capture.mp4");
  VideoCaptureSettings settings;
  settings.target = "capture.mp4";
  settings.codec = "libx264";
  settings.preset = "ultrafast";
  settings.frameRate = 30;
  VideoCaptureContext context;
  // The calls below need an open encoder, so a failed set-up ends the test here instead of
  // carrying on.
  ASSERT_TRUE(Internal::setupEncoder(context, settings, path.c_str()));

  std::vector<uint8_t> frame(kFrameSizeInBytes);
  uint32_t encoded = 0u;
  for (uint32_t i = 0u; i < 12u; ++i)
  {
    for (size_t p = 0u; p < frame.size(); p += 4u)
    {
      // The first byte changes with the frame and the second with the pixel. The largest first
      // byte is 11 * 20 = 220, so it does not wrap, while the second starts again after 256
      // pixels.
      frame[p] = uint8_t(i * 20u);
      frame[p + 1u] = uint8_t(p / 4u);
      frame[p + 2u] = 128u;
      frame[p + 3u] = 255u;
    }
    // Steps of a bit more than a frame: every frame gets its own time stamp.
    context.elapsedSeconds += 1.05f / 30.0f;
    // Time moves on before the call, so the first frame lies at 1.05 frame lengths (time stamp 1)
    // and the twelfth at 12.6 (time stamp 12): twelve different stamps, none of them 0.
    encoded += Internal::encodeFrame(context, frame.data()) ? 1u : 0u;
  }
  // Has to come before the read-back, since the frames still held by the encoder and the end of
  // the file are written here.
  Internal::finishEncoder(context);
  EXPECT_EQ(encoded, 12u);
  EXPECT_EQ(context.codecContext, nullptr);

  const Testing::CaptureReadBack readBack = Testing::readVideoCapture(path);
  ASSERT_TRUE(readBack.opened);
  EXPECT_EQ(readBack.width, int(kCaptureWidth));
  EXPECT_EQ(readBack.height, int(kCaptureHeight));
  // The encoder is drained at the end: no frame stays behind.
  EXPECT_EQ(readBack.frames, encoded);
}

TEST(VideoCaptureTest, TimeStampsSkipFramesArrivingFasterThanTheRate)
{
  struct Case
  {
    int32_t frameRate;
    float step;
    uint32_t steps;
    uint32_t kept;
    int64_t lastPts;
  };
  // 60 fps at 1/120 s: every second frame repeats a time stamp. 120 steps of 1/60 s end at 119
  // with one repeated value.
  const Case cases[] = {{60, 1.0f / 120.0f, 10u, 5u, 5}, {60, 1.0f / 60.0f, 120u, 119u, 119}, {60, 0.001f, 1u, 0u, 0}};
  for (const Case& c : cases)
  {
    float elapsed = 0.0f;
    // Starting from 0 makes a stamp of 0 count as a repeat: one step of 0.001 s at 60 fps is 0.06
    // of a frame, cut down to 0, and nothing is kept.
    int64_t last = 0;
    uint32_t kept = 0u;
    for (uint32_t i = 0u; i < c.steps; ++i)
    {
      // Adding up floats gathers rounding errors: 120 steps of 1/60 s end a little short of 2 s,
      // so the last stamp is cut to 119 instead of reaching 120.
      elapsed += c.step;
      const int64_t pts = Internal::computePts(c.frameRate, elapsed);
      if (pts != last)
      {
        ++kept;
        last = pts;
      }
    }
    EXPECT_EQ(kept, c.kept) << c.step << " x " << c.steps;
    EXPECT_EQ(last, c.lastPts);
  }
}

TEST(VideoCaptureTest, FailedSetUpFreesEverythingAndWritesNothing)
{
  Testing::TemporaryDirectory directory("render13-video");
  Testing::LogCapture log;
  struct Case
  {
    const char* name;
    const char* codec;
    std::string output;
  };
  // Each case fails for its own reason, and the folder "missing" is not created by the test.
  const Case cases[] = {
      {"unknown encoder", "no_such_encoder", directory.path("a.mp4")},
      {"folder missing", "libx264", directory.path("missing/b.mp4")},
      {"no container for the name", "libx264", directory.path("c.unknownextension")},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    VideoCaptureSettings settings;
    settings.codec = c.codec;
    settings.target = "file.mp4";
    VideoCaptureContext context;
    EXPECT_FALSE(Internal::setupEncoder(context, settings, c.output.c_str()));
    EXPECT_EQ(context.codecContext, nullptr);
    EXPECT_EQ(context.formatContext, nullptr);
    // Nothing reaches an output that failed to open.
    std::vector<uint8_t> frame(kFrameSizeInBytes, 0u);
    // At one second the stamp is above 0 for any frame rate from 1 up, so the refusal below cannot
    // be put down to a repeated stamp of 0.
    context.elapsedSeconds = 1.0f;
    EXPECT_FALSE(Internal::encodeFrame(context, frame.data()));
    EXPECT_FALSE(std::filesystem::exists(c.output));
  }
  // The log capture spans the whole loop, so this counts the messages of the three cases together.
  EXPECT_GE(log.count("Failed to set up video capturing"), 3u);
}

// An encoder that refuses its options is reported as the failed open's result, and nothing is set up.
TEST(VideoCaptureTest, RendererBaseLetterAnEncoderThatDoesNotOpenIsReportedByItsResult)
{
  Testing::TemporaryDirectory directory("render13-video-open");
  Testing::LogCapture log;
  VideoCaptureSettings settings;
  settings.codec = "libx264";
  settings.preset = "no_such_preset";
  settings.target = "file.mp4";
  VideoCaptureContext context;
  const std::string output = directory.path("d.mp4");
  // The codec name is a real one here, so the failure comes from opening the encoder with a preset
  // that libx264 does not know.
  EXPECT_FALSE(Internal::setupEncoder(context, settings, output.c_str()));
  EXPECT_EQ(log.count("ASSERT HIT: 'result >= 0'", Logging::kError), 1u);
  EXPECT_EQ(context.codecContext, nullptr);
  EXPECT_FALSE(std::filesystem::exists(output));
}

TEST(VideoCaptureTest, StreamTargetsAreRecognisedAnywhereInTheName)
{
  EXPECT_TRUE(Internal::isStreamTarget(kDefaultStreamTarget));
  EXPECT_TRUE(Internal::isStreamTarget("my_udp_capture.mp4"));
  EXPECT_FALSE(Internal::isStreamTarget("video-26_01_01-10_00_00.mp4"));
  EXPECT_FALSE(Internal::isStreamTarget(nullptr));
  // The default stream stays on this machine.
  EXPECT_NE(std::string(kDefaultStreamTarget).find("127.0.0.1"), std::string::npos);
  // Without the render process's pass and image nothing starts.
  Testing::LogCapture log;
  startCapturing(VideoCaptureSettings());
  EXPECT_FALSE(isCapturing());
  EXPECT_EQ(log.count("Failed to start video capturing. Is the render process set up correctly?", Logging::kWarning), 1u);
  stopCapturing();
  EXPECT_EQ(log.count("No capturing in progress, ignoring...", Logging::kWarning), 1u);
}
