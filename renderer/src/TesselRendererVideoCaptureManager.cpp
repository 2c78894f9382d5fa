/*
 * Records the scene image as video into a file or a network stream. captureFrame() records a GPU
 * copy into one of several read-back buffers; when that frame index comes round again, readBack()
 * copies the buffer to CPU memory and a worker converts, encodes and writes it. Within a frame
 * readBack() has to come before captureFrame(), as both use the same buffer. The CPU frame and the
 * encoder context are shared with the worker without a lock, so the render thread waits for the
 * encoding task before changing either. init() must precede a capture, and shutdown() ends one
 * still running.
 */
#include "TesselRendererVideoCaptureManager.h"

#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererTaskScheduler.h"
#include "TesselRendererVulkanState.h"
#include "platform/TesselRendererPlatformProcess.h"

#include <imgui.h>

// The FFmpeg headers are plain C; without this block the calls would be compiled with C++ names
// and fail to link.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

namespace Tessel::Renderer::VideoCaptureManager
{
VideoCaptureSettings ms_Settings;

namespace
{
using Resources::Buffer;
using Resources::Image;
using Resources::Ref;

VideoCaptureContext g_Context;
bool g_IsCapturing = false;
// Bit i is set while read-back buffer i holds a copy that readBack() has not fetched yet.
uint32_t g_PendingReadBackMask = 0u;
Foundation::Vector<Ref> g_ReadBackBuffers;
// Input of the worker: it may be overwritten only when no encoding task is running.
std::vector<uint8_t> g_CpuFrame;
// A scheduler of its own keeps encoding off the workers that serve the frame.
Tasks::Scheduler g_Scheduler;
Tasks::LambdaUserTask g_EncodingTask;

// The debug window's own state.
bool g_Streaming = true;
// ms_Settings points into these three buffers, so they have to live as long as the settings do.
char g_PresetBuffer[64] = "veryfast";
char g_CodecBuffer[64] = "libx264";
char g_FileNameBuffer[64] = "";

Ref findCaptureImage()
{
  // A missing image yields a default Ref, which the callers test with isValid().
  const auto it = Image::ms_NameResourceMap.find(Foundation::Name("SceneVideoCapturing").m_Hash);
  return it != Image::ms_NameResourceMap.end() ? it->second : Ref();
}

// Always returns false, so each failing step of setupEncoder() can log, release what has been
// built so far and leave in one statement.
bool failSetup(VideoCaptureContext& p_Context, const char* p_What)
{
  Logging::logMessage(Logging::kError, "Failed to set up video capturing: %s", p_What);
  Internal::freeEncoder(p_Context);
  return false;
}

void waitForEncodingTask()
{
  // The count is zero for a task that has finished or was never enqueued, and then there is
  // nothing to wait for.
  if (g_EncodingTask.m_RunningSubTaskCount != 0u)
    g_Scheduler.waitForTask(g_EncodingTask);
}

// Copies read-back buffer p_Index into the CPU frame; false when the buffer has no memory.
bool copyReadBackBuffer(uint32_t p_Index)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Video: Capture", 0x80ff00ff);
  const void* mapped = p_Index < g_ReadBackBuffers.size() ? Buffer::getMappedMemory(g_ReadBackBuffers[p_Index]) : nullptr;
  TESSELR_ASSERT(mapped != nullptr && "Memory is not mappable");
  // Tested again because an assertion may be compiled out.
  if (mapped == nullptr || g_CpuFrame.empty())
    return false;
  memcpy(g_CpuFrame.data(), mapped, kFrameSizeInBytes);
  return true;
}

void runCaptureTask()
{
  Internal::encodeFrame(g_Context, g_CpuFrame.data());
}

Foundation::String captureDirectory()
{
  return Settings::ms_WorkingDirectory + "video_captures/";
}
} // namespace

namespace Internal
{
bool isStreamTarget(const char* p_Target)
{
  // A substring match: any target that contains these letters is treated as a stream, so a file
  // name must not contain them. A null target counts as a file.
  return p_Target != nullptr && strstr(p_Target, "udp") != nullptr;
}

int64_t computePts(int32_t p_FrameRate, float p_ElapsedSeconds)
{
  // The time stamp is the number of whole frames elapsed. At 30 frames per second, 0.05 s and 0.06
  // s both give 1, and 0.07 s gives 2.
  return int64_t(float(p_FrameRate) * p_ElapsedSeconds);
}

// Works on a context that is only partly built, since the FFmpeg functions used here accept null.
// The output is closed first because avformat_free_context() does not do it. The stream needs no
// call of its own, as it belongs to the format context.
void freeEncoder(VideoCaptureContext& p_Context)
{
  if (p_Context.formatContext != nullptr && p_Context.outputOpened)
    avio_closep(&p_Context.formatContext->pb);
  avcodec_free_context(&p_Context.codecContext);
  avformat_free_context(p_Context.formatContext);
  av_frame_free(&p_Context.frame);
  av_packet_free(&p_Context.packet);
  sws_freeContext(p_Context.swsContext);
  // Clears the dangling pointers, including the stream's, and resets the clock and the last time
  // stamp for the next capture.
  p_Context = VideoCaptureContext();
}

bool setupEncoder(VideoCaptureContext& p_Context, const VideoCaptureSettings& p_Settings, const char* p_OutputName)
{
  // Overwrites the pointers without freeing them, so an earlier encoder must have been finished or
  // freed before this call.
  p_Context = VideoCaptureContext();
  const bool streaming = isStreamTarget(p_Settings.target);
  if (p_Settings.frameRate <= 0 || p_Settings.bitRateKb <= 0 || p_Settings.codec == nullptr || p_OutputName == nullptr)
    return failSetup(p_Context, "invalid settings");
  p_Context.codec = avcodec_find_encoder_by_name(p_Settings.codec);
  TESSELR_ASSERT(nullptr != p_Context.codec);
  if (p_Context.codec == nullptr)
    return failSetup(p_Context, "encoder not found");
  p_Context.codecContext = avcodec_alloc_context3(p_Context.codec);
  TESSELR_ASSERT(nullptr != p_Context.codecContext);
  if (p_Context.codecContext == nullptr)
    return failSetup(p_Context, "no encoder context");
  AVCodecContext* codecContext = p_Context.codecContext;
  // Kilobits to bits: 8000 becomes 8,000,000. The product is formed in 64 bits, so large settings
  // do not overflow.
  codecContext->bit_rate = int64_t(p_Settings.bitRateKb) * 1000;
  codecContext->width = int(kCaptureWidth);
  codecContext->height = int(kCaptureHeight);
  // One tick is one frame, which is what computePts() counts in: at 30 frames per second, a time
  // stamp of 45 means 1.5 s.
  codecContext->time_base = AVRational{1, p_Settings.frameRate};
  codecContext->framerate = AVRational{p_Settings.frameRate, 1};
  // The profile constant has a meaning for H.264 only; other encoders keep their default.
  if (p_Context.codec->id == AV_CODEC_ID_H264)
    codecContext->profile = FF_PROFILE_H264_BASELINE;
  codecContext->pix_fmt = AV_PIX_FMT_YUV420P;
  // At least one key frame in every 120, which is four seconds at 30 frames per second. Someone
  // joining a stream may wait that long for a picture.
  codecContext->gop_size = 120;
  // Without B-frames the encoder does not have to hold pictures back for reordering.
  codecContext->max_b_frames = 0;
  codecContext->thread_count = 8;
  // Slices split a single picture between threads, whereas frame threading would add a delay of
  // several frames.
  codecContext->thread_type = FF_THREAD_SLICE;
  p_Context.packet = av_packet_alloc();
  TESSELR_ASSERT(nullptr != p_Context.packet);
  if (p_Context.packet == nullptr)
    return failSetup(p_Context, "no packet");

  // The muxer is chosen first: containers such as MP4 want the stream headers out of band.
  avformat_alloc_output_context2(&p_Context.formatContext, nullptr, streaming ? "mpegts" : nullptr, p_OutputName);
  if (p_Context.formatContext == nullptr)
    return failSetup(p_Context, "no output format for the target");
  p_Context.formatContext->flags |= AVFMT_FLAG_NOBUFFER;
  // Has to be settled before avcodec_open2(), since the encoder produces its headers when it is
  // opened.
  if ((p_Context.formatContext->oformat->flags & AVFMT_GLOBALHEADER) != 0)
    codecContext->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

  AVDictionary* options = nullptr;
  // Preset and tune are options of this encoder, so others are opened without them. Tuning for low
  // latency is reserved for streams.
  if (strcmp(p_Settings.codec, "libx264") == 0)
  {
    av_dict_set(&options, "preset", p_Settings.preset != nullptr ? p_Settings.preset : "veryfast", 0);
    if (streaming)
      av_dict_set(&options, "tune", "zerolatency", 0);
  }
  const int result = avcodec_open2(codecContext, p_Context.codec, &options);
  // avcodec_open2() leaves options it did not recognise in the dictionary, so it is freed whether
  // or not opening succeeded.
  av_dict_free(&options);
  TESSELR_ASSERT(result >= 0);
  if (result < 0)
    return failSetup(p_Context, "encoder could not be opened");

  p_Context.frame = av_frame_alloc();
  TESSELR_ASSERT(nullptr != p_Context.frame);
  if (p_Context.frame == nullptr)
    return failSetup(p_Context, "no frame");
  // av_frame_get_buffer() works out the planes from the format and size, so these have to be set
  // first.
  p_Context.frame->format = codecContext->pix_fmt;
  p_Context.frame->width = codecContext->width;
  p_Context.frame->height = codecContext->height;
  if (av_frame_get_buffer(p_Context.frame, 32) < 0)
    return failSetup(p_Context, "no frame buffer");
  // One scaler must be named even though the size does not change.
  p_Context.swsContext = sws_getContext(int(kCaptureWidth), int(kCaptureHeight), AV_PIX_FMT_BGRA, int(kCaptureWidth), int(kCaptureHeight),
                                        AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
  TESSELR_ASSERT(nullptr != p_Context.swsContext);
  if (p_Context.swsContext == nullptr)
    return failSetup(p_Context, "no colour conversion");

  p_Context.videoStream = avformat_new_stream(p_Context.formatContext, nullptr);
  TESSELR_ASSERT(nullptr != p_Context.videoStream);
  if (p_Context.videoStream == nullptr)
    return failSetup(p_Context, "no stream");
  // Only a request: writing the header may replace it with a time base the container prefers,
  // which is why writePackets() rescales every packet.
  p_Context.videoStream->time_base = codecContext->time_base;
  // Copied after the encoder has been opened, so that the headers it generated are included.
  if (avcodec_parameters_from_context(p_Context.videoStream->codecpar, codecContext) < 0)
    return failSetup(p_Context, "no stream parameters");
  // Formats with this flag do their own input and output and must not be given a file.
  if ((p_Context.formatContext->oformat->flags & AVFMT_NOFILE) == 0)
  {
    if (avio_open(&p_Context.formatContext->pb, p_OutputName, AVIO_FLAG_WRITE) < 0)
      return failSetup(p_Context, "output could not be opened");
    // Tells freeEncoder() and finishEncoder() that there is an output to close.
    p_Context.outputOpened = true;
  }
  // Comes last, as it needs the stream parameters and the opened output.
  if (avformat_write_header(p_Context.formatContext, nullptr) < 0)
    return failSetup(p_Context, "container header could not be written");
  return true;
}

namespace
{
// Takes out all packets the encoder has ready, since one picture may yield none or several. EAGAIN
// means it wants more input and EOF that it has been flushed; both are normal ends. A packet that
// cannot be written is logged, and the loop goes on with the next.
void writePackets(VideoCaptureContext& p_Context)
{
  int result = 0;
  while (result >= 0)
  {
    result = avcodec_receive_packet(p_Context.codecContext, p_Context.packet);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
      break;
    if (result < 0)
    {
      Logging::logMessage(Logging::kWarning, "Failed to encode frame!");
      break;
    }
    // From encoder ticks to stream ticks: with time bases of 1/30 and 1/90000, a time stamp of 30
    // becomes 90000.
    av_packet_rescale_ts(p_Context.packet, p_Context.codecContext->time_base, p_Context.videoStream->time_base);
    p_Context.packet->stream_index = p_Context.videoStream->index;
    if (av_interleaved_write_frame(p_Context.formatContext, p_Context.packet) < 0)
      Logging::logMessage(Logging::kWarning, "Failed to send frame!");
    av_packet_unref(p_Context.packet);
  }
}
} // namespace

// Runs on the worker during a capture. False means the picture did not reach the encoder, which
// covers skipped duplicates as well as errors.
bool encodeFrame(VideoCaptureContext& p_Context, const uint8_t* p_Bgra)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Video: Encode Frame", 0x80ff00ff);
  if (p_Context.codecContext == nullptr || p_Context.frame == nullptr)
    return false;
  const int64_t pts = computePts(p_Context.codecContext->framerate.num, p_Context.elapsedSeconds);
  // Frames arriving faster than the frame rate share a time stamp: only the first is kept.
  if (pts == p_Context.lastPts)
    return false;
  // Recorded before the steps that can fail, so a failed picture uses up its time stamp.
  p_Context.lastPts = pts;
  // The encoder may still hold a reference to the previous picture's planes; this gives the frame
  // fresh ones in that case instead of drawing over them.
  if (av_frame_make_writable(p_Context.frame) < 0)
    return false;
  p_Context.frame->pts = pts;
  const uint8_t* planes[1] = {p_Bgra};
  // Rows are packed at four bytes per pixel, matching the row length that captureFrame() sets for
  // the copy.
  const int strides[1] = {int(kCaptureWidth * 4u)};
  sws_scale(p_Context.swsContext, planes, strides, 0, int(kCaptureHeight), p_Context.frame->data, p_Context.frame->linesize);
  const int result = avcodec_send_frame(p_Context.codecContext, p_Context.frame);
  TESSELR_ASSERT(result >= 0);
  if (result < 0)
    return false;
  writePackets(p_Context);
  return true;
}

void finishEncoder(VideoCaptureContext& p_Context)
{
  // Without an encoder there is nothing to finish. freeEncoder() resets the context at the end, so
  // a second call returns here.
  if (p_Context.codecContext == nullptr)
    return;
  // Frames still inside the encoder belong to the capture as well.
  if (avcodec_send_frame(p_Context.codecContext, nullptr) >= 0)
    writePackets(p_Context);
  // Must follow the last packet and precede closing the output. An MP4 gets its index here and
  // could not be played without it.
  av_write_trailer(p_Context.formatContext);
  if (p_Context.outputOpened)
  {
    const int result = avio_closep(&p_Context.formatContext->pb);
    TESSELR_ASSERT(result >= 0);
    p_Context.outputOpened = false;
  }
  freeEncoder(p_Context);
}
} // namespace Internal

void init()
{
  // A second call does nothing until shutdown() has emptied the list.
  if (!g_ReadBackBuffers.empty())
    return;
  for (uint32_t i = 0u; i < kReadBackBufferCount; ++i)
  {
    const Ref bufferRef = Buffer::createResource(Foundation::Name("ReadBackBuffer"));
    // A buffer that could not be created is left out. The list is then too short, and
    // startCapturing() refuses to run.
    if (!bufferRef.isValid())
      continue;
    SOA_RES(Buffer, descBufferType, bufferRef) = Resources::BufferType::kStorage;
    SOA_RES(Buffer, descMemoryPoolType, bufferRef) = uint8_t(Memory::GpuMemoryUsage::kReadBackBuffers);
    SOA_RES(Buffer, descMemoryPoolTag, bufferRef) = uint8_t(Memory::GpuMemoryLifetime::kStatic);
    SOA_RES(Buffer, descSizeInBytes, bufferRef) = kFrameSizeInBytes;
    g_ReadBackBuffers.push_back(bufferRef);
  }
  Buffer::createInternalResources(g_ReadBackBuffers);
  g_CpuFrame.assign(kFrameSizeInBytes, 0u);
  g_Scheduler.init(Tasks::SchedulerSettings::forInstance("VideoCaptureManagerEncoding"));
  // One task object serves all frames, so it has to be finished before it is enqueued again.
  g_EncodingTask.m_Function = [](uint64_t, uint32_t, uint32_t) { runCaptureTask(); };
}

// The capture is ended first, so its remaining packets and trailer are written while the worker
// and the buffers still exist. The list ends up empty, which lets init() run again.
void shutdown()
{
  if (g_IsCapturing)
    stopCapturing();
  waitForEncodingTask();
  g_Scheduler.shutdown();
  if (!g_ReadBackBuffers.empty())
  {
    Buffer::destroyInternalResources(g_ReadBackBuffers);
    for (const Ref bufferRef : g_ReadBackBuffers)
      Buffer::destroyResource(bufferRef);
    g_ReadBackBuffers.clear();
  }
  // The swap hands the memory to a temporary that frees it; clear() would keep it allocated.
  std::vector<uint8_t>().swap(g_CpuFrame);
}

bool isCapturing()
{
  return g_IsCapturing;
}

// All checks and the encoder setup come before the blit pass is switched on, so a refused start
// leaves the renderer as it was. The strings in the settings are read only during this call and
// may change afterwards.
void startCapturing(const VideoCaptureSettings& p_Settings)
{
  if (g_IsCapturing)
  {
    Logging::logMessage(Logging::kWarning, "Capturing already in progress, ignoring...");
    return;
  }
  uint8_t* passFlags = System::findRenderPassFlags("GenericFullscreen", "BlitVideoCapturing");
  const Ref imageRef = findCaptureImage();
  if (passFlags == nullptr || !imageRef.isValid())
  {
    Logging::logMessage(Logging::kWarning, "Failed to start video capturing. Is the render process set up correctly?");
    return;
  }
  const glm::uvec3 dimensions = SOA_RES(Image, descDimensions, imageRef);
  // A larger image is accepted, but only its top left part of the capture size is recorded.
  if (dimensions.x < kCaptureWidth || dimensions.y < kCaptureHeight || g_ReadBackBuffers.size() != kReadBackBufferCount)
  {
    Logging::logMessage(Logging::kWarning, "Failed to start video capturing: 'SceneVideoCapturing' is smaller than %ux%u.",
                        kCaptureWidth, kCaptureHeight);
    return;
  }
  Foundation::String outputName;
  if (Internal::isStreamTarget(p_Settings.target))
  {
    outputName = p_Settings.target;
  }
  else
  {
    std::error_code ignored;
    // The error is not looked at here: if the directory is missing, opening the output fails and
    // setupEncoder() reports it.
    std::filesystem::create_directories(captureDirectory().c_str(), ignored);
    outputName = captureDirectory() + (p_Settings.target != nullptr ? p_Settings.target : "");
  }
  if (!Internal::setupEncoder(g_Context, p_Settings, outputName.c_str()))
    return;
  *passFlags &= uint8_t(~kRenderPassInactive);
  g_IsCapturing = true;
  // A bit left over from an earlier capture would put an old picture at the start of the new
  // video.
  g_PendingReadBackMask = 0u;
}

void stopCapturing()
{
  if (!g_IsCapturing)
  {
    Logging::logMessage(Logging::kWarning, "No capturing in progress, ignoring...");
    return;
  }
  // Cleared before anything else, so captureFrame() and readBack() do nothing from here on. Copies
  // still marked as pending are not encoded.
  g_IsCapturing = false;
  if (uint8_t* passFlags = System::findRenderPassFlags("GenericFullscreen", "BlitVideoCapturing"))
    *passFlags |= kRenderPassInactive;
  // The worker may be in the middle of a picture, and finishing the encoder under it would free
  // what it is using.
  waitForEncodingTask();
  Internal::finishEncoder(g_Context);
}

void captureFrame()
{
  if (!g_IsCapturing)
    return;
  // The same index as in readBack(), so the copy recorded now is fetched when this index comes
  // round again.
  const uint32_t index = System::ms_FrameBufferIndex % kReadBackBufferCount;
  const Ref imageRef = findCaptureImage();
  TESSELR_ASSERT(imageRef.isValid());
  const VkCommandBuffer commandBuffer = Vulkan::getCurrentCommandBuffer();
  if (!imageRef.isValid() || commandBuffer == VK_NULL_HANDLE || index >= g_ReadBackBuffers.size())
    return;
  // Makes the copy wait for the colour writes of the blit pass and moves the image into the layout
  // the copy reads from.
  VkImageMemoryBarrier barrier = {};
  barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
  barrier.oldLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
  barrier.newLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
  barrier.srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
  barrier.dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = SOA_RES(Image, vkImage, imageRef);
  barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 1u, 0u, 1u};
  vkCmdPipelineBarrier(commandBuffer, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0u, 0u, nullptr, 0u,
                       nullptr, 1u, &barrier);
  VkBufferImageCopy region = {};
  // Row length and height equal the copied extent, so rows lie in the buffer without gaps, as
  // encodeFrame() expects.
  region.bufferRowLength = kCaptureWidth;
  region.bufferImageHeight = kCaptureHeight;
  region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 0u, 1u};
  region.imageExtent = {kCaptureWidth, kCaptureHeight, 1u};
  vkCmdCopyImageToBuffer(commandBuffer, barrier.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, SOA_RES(Buffer, vkBuffer, g_ReadBackBuffers[index]),
                         1u, &region);
  // Back in the layout the render steps leave it in: the next frame's "BlitVideoCapturing" draws
  // into it again, and a frame left in the copy's layout would draw into an image in the wrong one.
  VkImageMemoryBarrier restore = barrier;
  restore.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
  restore.newLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
  restore.srcAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
  restore.dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
  vkCmdPipelineBarrier(commandBuffer, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, 0u, 0u, nullptr, 0u,
                       nullptr, 1u, &restore);
  // Set only once the copy has been recorded; after an early return above, readBack() skips this
  // index.
  g_PendingReadBackMask |= 1u << index;
}

// Fetches the copy recorded the last time this frame index was in use and starts its encoding. The
// caller has to make sure the GPU has finished that frame, as nothing here waits for it.
void readBack(float p_TimeStep)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Video: Read Back ", 0x80ff00ff);
  const uint32_t index = System::ms_FrameBufferIndex % kReadBackBufferCount;
  if (!g_IsCapturing || (g_PendingReadBackMask & (1u << index)) == 0u)
    return;
  // The render thread stalls rather than dropping a frame.
  waitForEncodingTask();
  g_PendingReadBackMask &= ~(1u << index);
  // Copied here, before this frame records its own copy into the same buffer: the worker never
  // reads a buffer the GPU may be writing.
  if (!copyReadBackBuffer(index))
    return;
  // Advanced while no task is running, because the worker reads it to compute the time stamp. Time
  // steps of calls that fetched nothing are not added.
  g_Context.elapsedSeconds += p_TimeStep;
  g_Scheduler.enqueueTask(g_EncodingTask);
}

void drawUi(bool* p_Open)
{
  if (ImGui::Begin("[TSL] Video Capturing", p_Open, 0))
  {
    ImGui::Checkbox("Streaming", &g_Streaming);
    if (g_Streaming)
    {
      ms_Settings.target = kDefaultStreamTarget;
    }
    else
    {
      const time_t now = time(nullptr);
      tm local = {};
      localtime_r(&now, &local);
      // The name is 27 characters long and fits the buffer. It is renewed whenever the window is
      // drawn with streaming off, so a file is named after the moment of its start; a running
      // capture has already opened its output and is not affected.
      strftime(g_FileNameBuffer, sizeof(g_FileNameBuffer), "video-%y_%m_%d-%H_%M_%S.mp4", &local);
      ms_Settings.target = g_FileNameBuffer;
    }
    ImGui::Separator();
    if (g_IsCapturing && g_Context.codecContext != nullptr)
      ImGui::Text("Recording: %.2fs / %u", double(g_Context.lastPts) / double(g_Context.codecContext->framerate.num),
                  uint32_t(g_Context.lastPts));
    else
      ImGui::Text("Stopped!");
    if (ImGui::CollapsingHeader("Settings"))
    {
      ImGui::InputText("Preset", g_PresetBuffer, sizeof(g_PresetBuffer));
      ImGui::InputText("Codec", g_CodecBuffer, sizeof(g_CodecBuffer));
      ImGui::InputInt("Bit Rate (kb)", &ms_Settings.bitRateKb, 1, 100);
      ImGui::InputInt("Framerate", &ms_Settings.frameRate, 1, 100);
    }
    // Assigned whether or not the section is open, so a capture can be started without ever
    // expanding the settings.
    ms_Settings.preset = g_PresetBuffer;
    ms_Settings.codec = g_CodecBuffer;
    // Label and action follow the same flag, so a click does what the button says.
    if (g_IsCapturing ? ImGui::Button("Stop Capturing") : ImGui::Button("Start Capturing"))
    {
      if (g_IsCapturing)
        stopCapturing();
      else
        startCapturing(ms_Settings);
    }
    ImGui::SameLine();
    // Without a desktop there is nothing to show the folder in.
    if (ImGui::Button("Open Capture Directory") && (getenv("DISPLAY") != nullptr || getenv("WAYLAND_DISPLAY") != nullptr))
    {
      const Foundation::String directory = captureDirectory();
      const char* arguments[] = {"xdg-open", directory.c_str(), nullptr};
      // Waits for the launched process, so drawing stops until it returns.
      Platform::runProcessAndWait("/usr/bin/xdg-open", arguments);
    }
  }
  // ImGui requires End() after Begin() even when Begin() returns false for a collapsed window.
  ImGui::End();
}
} // namespace Tessel::Renderer::VideoCaptureManager
