#pragma once
// Video capture: every frame the GPU copies the 1920 x 1080 BGRA "SceneVideoCapturing" image into
// one of two host-readable buffers; two frames later the encoding worker converts it to YUV 4:2:0,
// encodes it as H.264 and writes it to an MP4 file under "video_captures/" or an MPEG-TS stream.

#include <cstdint>

struct AVCodec;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwsContext;
struct AVFormatContext;
struct AVStream;

namespace Tessel::Renderer::VideoCaptureManager
{
constexpr uint32_t kCaptureWidth = 1920u;
constexpr uint32_t kCaptureHeight = 1080u;
constexpr uint32_t kFrameSizeInBytes = kCaptureWidth * kCaptureHeight * 4u;
constexpr uint32_t kReadBackBufferCount = 2u;
// Streams go to this machine only unless the target is changed on purpose.
constexpr const char* kDefaultStreamTarget = "udp://127.0.0.1:8888";

struct VideoCaptureSettings
{
  int32_t bitRateKb = 12000;
  const char* target = kDefaultStreamTarget;
  const char* preset = "veryfast";
  const char* codec = "libx264";
  int32_t frameRate = 60;
};

struct VideoCaptureContext
{
  const AVCodec* codec = nullptr;
  AVCodecContext* codecContext = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  SwsContext* swsContext = nullptr;
  AVFormatContext* formatContext = nullptr;
  AVStream* videoStream = nullptr;
  float elapsedSeconds = 0.0f;
  int64_t lastPts = 0;
  bool outputOpened = false;
};

extern VideoCaptureSettings ms_Settings;

void init();
void shutdown();
bool isCapturing();
void startCapturing(const VideoCaptureSettings& p_Settings);
void stopCapturing();
// Render thread, into the frame's primary command buffer after the last render step.
void captureFrame();
// Render thread, after the frame start has waited for the frame's fence.
void readBack(float p_TimeStep);
void drawUi(bool* p_Open);

namespace Internal
{
// False (with every object already freed and the reason logged) when any part of the encoder,
// the muxer or the output could not be set up; nothing is then ever written.
bool setupEncoder(VideoCaptureContext& p_Context, const VideoCaptureSettings& p_Settings, const char* p_OutputName);
// Frames whose presentation time equals the last one are skipped; false when it was.
bool encodeFrame(VideoCaptureContext& p_Context, const uint8_t* p_Bgra);
// Drains the encoder, writes the trailer, closes the output and frees every object.
void finishEncoder(VideoCaptureContext& p_Context);
void freeEncoder(VideoCaptureContext& p_Context);
bool isStreamTarget(const char* p_Target);
int64_t computePts(int32_t p_FrameRate, float p_ElapsedSeconds);
} // namespace Internal
} // namespace Tessel::Renderer::VideoCaptureManager
