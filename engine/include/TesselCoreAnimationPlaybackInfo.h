#pragma once
// The playback settings an animation starts with when the caller has none of its own.

#include "TesselCoreCombat.h"

namespace Tessel::Core
{
class AnimationPlaybackInfo : public SkeletalAnimationInstance::PlaybackInfo
{
public:
  static const AnimationPlaybackInfo DEFAULT;
};
inline const AnimationPlaybackInfo AnimationPlaybackInfo::DEFAULT{};
} // namespace Tessel::Core
