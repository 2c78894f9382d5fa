#pragma once
// The tutorial's prompts during an enemy attack. A started skill leaves pending windows in
// which the player should block in a direction (or evade an attack that cannot be blocked),
// and marks at which the evade input is handed a given evasive skill; the scripted gameplay's
// frame step counts them down and shows one block hint at a time. Game thread only.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreObjectID.h"
#include "TesselCorePtr.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"
#include "VTTutorialHintShapeIds.h"

#include <cstdint>
#include <vector>

namespace Vantrel
{
// A window in which the attacker's skill should be answered by a block (kinds 0 to 4, the
// direction to block) or by an evade (kind 5).
struct PendingDirectionalBlockHint
{
  Tessel::Core::WeakPtr<Tessel::Core::ActorControllerComponent> owner;
  int32_t kind = 0;
  // Seconds until the window opens (never negative) and until it closes; the shown hint's
  // windowEnd counts its remaining time.
  float windowStart = 0.0f;
  float windowEnd = 0.0f;
  Tessel::Foundation::Name32 skillName;
  // The skill instance that ran when the window was made; null when another skill ran.
  Tessel::Core::SkillInstance* skillInstance = nullptr;
  // The prompt of the kind (blank for kind 5).
  Tessel::Foundation::Name32 hintName;
};

// A moment at which the evade input is offered the evasive skill.
struct PendingEvasiveMoveHint
{
  Tessel::Core::GameObject* owner = nullptr;
  float time = 0.0f;
  Tessel::Foundation::Name32 skillName;
};

using PendingDirectionalBlockHints =
    std::vector<PendingDirectionalBlockHint, Tessel::Core::STLMemoryAllocator<PendingDirectionalBlockHint>>;
using PendingEvasiveMoveHints = std::vector<PendingEvasiveMoveHint, Tessel::Core::STLMemoryAllocator<PendingEvasiveMoveHint>>;

inline PendingDirectionalBlockHints hintWindows;
inline PendingEvasiveMoveHints evasiveMoveMarks;
// The window whose hint is on screen, whether one is, and whether the combat rules coloured it.
inline PendingDirectionalBlockHint activeBlockHint;
inline bool activeBlockHintShown = false;
inline bool activeBlockHintMarked = false;
// The skills offered to the evade and block inputs and how long they stay offered (s).
inline Tessel::Foundation::Name32 evasiveMoveHintSkill;
inline float evasiveMoveHintTime = 0.0f;
inline Tessel::Foundation::Name32 directionalBlockHintSkill;
inline float directionalBlockHintTime = 0.0f;

// The hint shapes (VTTutorialHintShapeIds.h, named by the gameplay object): the root, then the
// six of the display: 0 the backdrop, 1 to 4 the arrows of kinds 0/4, 1, 2 and 3, 5 the sign of
// an attack that cannot be blocked.
constexpr uint32_t kTutorialHintShapeCount = 6u;

// Back to idle: no window, no mark, no hint shown, nothing offered, the lists' memory released
// (a new game, the end of the scripted gameplay, tests).
void clearTutorialHintWindows();
} // namespace Vantrel
