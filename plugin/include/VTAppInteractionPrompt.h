#pragma once
// The arithmetic of the interaction prompt: how long a hold keeps it back, how its sheet
// turns to face the camera (critically damped, never overshooting) and which side of the
// hotspot it faces from the camera's view.

#include "TesselFoundationName32.h"

#include <glm/vec3.hpp>

namespace Vantrel::InteractionPrompt
{
constexpr float kHoldAfterSkipOrSave = 0.5f;
constexpr float kHoldWhileDead = 1.0f;
constexpr float kLongestHoldForOtherInteractions = 1.0f;
constexpr float kSheetHeight = 25.0f;
constexpr float kTooCloseSquaredDistance = 7500.0f;
constexpr float kFadeSeconds = 0.25f;
constexpr float kFullyShownAlpha = 0.99f;
constexpr float kHiddenAlpha = 1e-6f;
constexpr float kAngularFrequency = 16.0f;

// A hold running when a master object is set: interactions other than the two that keep
// their hold wait at most kLongestHoldForOtherInteractions.
float shortenHold(float p_Hold, Tessel::Foundation::Name32 p_DefaultInteraction);

// The current yaw brought into [-pi, pi], then within pi of the target (the short way).
float alignYaw(float p_Current, float p_Target);

struct YawStep
{
  float yaw = 0.0f;
  float velocity = 0.0f;
};
// One frame of the critically damped turn from the (aligned) current yaw to the target.
YawStep smoothYaw(float p_Current, float p_Target, float p_Velocity, float p_Seconds);

// The prompt's show and hide sequences on its sheet "sheet_iactor": the show fades the sheet
// in once the prompt has set it up (visible, alpha 0), the hide fades it out and takes it away.
void declareSequences();

// The offset from the camera yaw that the prompt faces, from the unit direction camera to
// hotspot: the largest of eight dot products wins, ties going to the earlier direction.
float facingOffset(const glm::vec3& p_Direction, float p_CameraYaw);
} // namespace Vantrel::InteractionPrompt
