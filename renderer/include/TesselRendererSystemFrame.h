#pragma once
// The frame: its begin and end around the GPU work, the per-frame driver that runs every
// phase of one frame in order on the render thread, and the frame state other subsystems read
// or append to (time, frame counter, queued image transitions, buffer copies, immediate tasks).

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererResources.h"
#include "TesselRendererVulkanState.h"

#include <vulkan/vulkan.h>

#include <cstdint>

namespace Tessel::Renderer
{
// A whole-buffer copy recorded at the start of the next frame: the source's descSizeInBytes
// bytes from offset 0 to offset 0 of the destination.
struct PendingBufferCopy
{
  Resources::Ref destinationBufferRef;
  Resources::Ref sourceBufferRef;
};

// A named function run by the frame: every frame (immediate tasks) or by "Task" render steps.
struct TaskEntry
{
  uint32_t name = 0u;
  TaskFunction function = nullptr;
};
} // namespace Tessel::Renderer

namespace Tessel::Renderer::System
{
// Frames completed since start-up.
extern uint32_t ms_FrameCounter;
// ms_FrameBufferIndex, declared with the back end's frame state, is ms_FrameCounter & 1.
// The time scale of the current frame; 1 until the first frame.
extern float ms_TimeScale;
// Sum of deltaTime * timeScale over all frames, in seconds.
extern float ms_ScaledTime;
// When false the frame skips the scene-resource preparation, the lighting preparation and the
// particle culling and light update. Nothing in the renderer clears it.
extern bool ms_ScenePreparationEnabled;
// Set until the end of the first frame; temporal effects start without history while it is.
extern bool ms_IsFirstFrame;

// Queued for the next frame. No lock: producers must not run concurrently with a frame.
// (The queued image transitions are ms_InitialImageLayouts of the renderer configuration.)
extern Foundation::Vector<PendingBufferCopy> ms_PendingBufferCopies;
// Run every frame before the render steps, in registration order; never emptied.
extern Foundation::Vector<TaskEntry> ms_ImmediateTasks;

// Brackets GPU work outside or inside a frame: after beginFrame the frame's primary command
// buffers are open for recording on this thread; endFrame submits and presents. Neither
// advances the frame counter, the buffer index or the time.
void beginFrame();
void endFrame();

// Renders one complete frame; deltaTime in seconds.
void renderFrame(float p_DeltaTime, float p_TimeScale);
// renderFrame for the screenshot, probe capture and profiling callers.
void renderFrameThunk(float p_DeltaTime, float p_TimeScale);

// Width and height of a render-size class of the renderer configuration: 2 half and 3 quarter
// of the backbuffer (shifts truncate), 4 the cube-map processing resolution, 5 a fixed
// 1920 x 1080, anything else the backbuffer.
void getRenderSizeExtent(VkExtent2D& p_Extent, uint8_t p_SizeClass);

// The frame's phases that are worth calling on their own (tests, tools). Render thread only.
// Records the queued image transitions on the graphics command buffer and empties the list.
void recordInitialImageLayouts(uint16_t p_CommandBufferIndex);
// Records the queued whole-buffer copies and empties the list.
void recordPendingBufferCopies(uint16_t p_CommandBufferIndex);
// Runs every immediate task once with (deltaTime, 0).
void runImmediateTasks(float p_DeltaTime);
// The deferred GPU-object work of a frame: destruction from type 30 down to 0, then creation
// from type 0 up to 30, each type under its mutex.
// The recreate lists are destroyed with the first and emptied by the second.
void processDeferredResourceDestruction();
void processDeferredResourceCreation();
// Both, in that order, as the frame runs them after submitting.
void processDeferredResources();
// The mesh instances moved since the last frame get their world transforms; the queue empties.
void updateMeshInstanceTransforms();
// The preparation batches of the scene resources (skipped while ms_ScenePreparationEnabled is
// clear), then the matrices of every live frustum.
void prepareSceneResources();
// Render distances against the camera views and visibility against every view of the frame.
void cullMeshInstances();
// ms_FrameCounter, ms_FrameBufferIndex, ms_ScaledTime and the per-frame allocator.
void advanceFrameState(float p_DeltaTime);
} // namespace Tessel::Renderer::System
