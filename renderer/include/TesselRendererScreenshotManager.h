#pragma once
// Screenshots: extra frames with the "BlitScreenshots" pass switched on, the "SceneScreenshots"
// image (and optionally "GBufferDepth" as linear depth) copied back on the render thread, and the
// files written by the manager's own worker.

#include "TesselRendererResources.h"
#include "TesselRendererTextureFile.h"

#include <cstdint>

namespace Tessel::Renderer::ScreenshotManager
{
constexpr uint32_t kScreenshotFrameCount = 30u;
constexpr float kScreenshotFrameTime = 0.033f;

// One whole frame of the render system (frame time in seconds, time scale); null: no frames are
// rendered and the images are read back as they are.
using RenderFrameFunction = void (*)(float p_FrameTime, float p_TimeScale);
extern RenderFrameFunction ms_RenderFrameFunction;

void init();
void shutdown();
// Render thread, outside the recording of a frame. p_Format is an ImageFileType; the files are
// p_FileName + ".jpg" / ".png" and, with p_CaptureDepth, p_FileName + "_depth.dds".
// kScreenshotFrameCount frames are rendered first, so that temporal effects settle on the still
// picture.
void takeScreenshot(const char* p_FileName, uint8_t p_Format, bool p_CaptureDepth);
// The same with p_FrameCount frames rendered first (at least one, the frame that blits the
// scene): the programs that picture their own runs take the frame they just drew, already
// settled by the frames before it, with one.
void takeScreenshot(const char* p_FileName, uint8_t p_Format, bool p_CaptureDepth, uint32_t p_FrameCount);
// Mip 0, layer 0 of the image in a new texture the caller owns; null when nothing was read.
Textures::Texture* readBackImage(Resources::Ref p_ImageRef, bool p_IsDepth);
// Runs queued file writing on the calling thread until the last request is done.
void waitForPendingWrites();

// Reversed depth (1 at the near plane, 0 at the far plane) to the linear view depth.
inline float linearizeDepth(float p_Depth, float p_Near, float p_Far)
{
  return p_Near * p_Far / ((p_Far - p_Near) * p_Depth + p_Near);
}
} // namespace Tessel::Renderer::ScreenshotManager
