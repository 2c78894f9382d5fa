#pragma once
// The views of a frame: every camera of the frustum sets, their shadow cascades and the shadow
// views of the lights, in one flat list whose positions are the view indices culling, per-view
// uniforms and passes address. Built anew every frame in four stages on the render thread.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace Tessel::Renderer::System
{
// Camera views, then cascade views, then light shadow views; valid from stage 1 of one frame
// to stage 1 of the next.
extern Foundation::Vector<Resources::Ref> ms_FrameFrustums;
// The camera views only, one per frustum set whose camera exists.
extern Foundation::Vector<Resources::Ref> ms_CameraFrustums;

// Frames between two reports of the same missing camera.
constexpr uint32_t kMissingCameraWarningInterval = 120u;

// Stage 1: empties both lists, finds each set's camera by name and gives it its camera view.
// A set whose camera is missing gets no views this frame (frustumCount 0).
void updateFrustumSetsMain(uint32_t p_FrameCounter);
// Stage 2: updates the cascades of every set with a camera for the light direction (towards the
// light) and appends them, then completes their matrices. At most the set's cascade count.
void updateFrustumSetsPssm(uint32_t p_CascadeCount, const glm::vec3& p_LightDirection);
// Stage 2 with the shadow settings' split count and the frame's directional light.
void updateFrustumSetsPssm();
// Stage 3: shadow views of each set's shadow-casting lights: the first p_LightsPerFrame every
// frame, one of the others in rotation; the rest get kNoShadowView for that set.
void assignShadowViews(uint32_t p_FrameCounter, uint32_t p_LightsPerFrame);
// Stage 3 with the shadow settings' per-frame budget.
void assignShadowViews(uint32_t p_FrameCounter);
// Stage 4: per-frame uniforms, then each set with its views in order, then the light views.
void updatePerViewUniforms();

// Whether the light at position p_Position of a set's caster list of p_CasterCount lights gets
// a shadow view in the frame.
bool hasShadowViewThisFrame(uint32_t p_Position, uint32_t p_CasterCount, uint32_t p_LightsPerFrame,
                            uint32_t p_FrameCounter);

namespace Internal
{
// Frame counter of the last missing-camera report, shared by all sets; 0 at start.
extern uint32_t g_MissingCameraWarningFrame;
} // namespace Internal
} // namespace Tessel::Renderer::System
