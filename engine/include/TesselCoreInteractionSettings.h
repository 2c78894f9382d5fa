#pragma once
// What an object's interaction component is given by the data, as a level object's
// "interaction" block and an object description's give it: {"hotspot": [x, y, z], "hintKind": k,
// "hintIconSet": s, "hintFlags": f, "hintExcluded": b} (kind, set and flags 0 to 255), and for a
// hold interaction "holdDuration": the amount to fill (0 or more; 0 is instant), "fillRate":
// units per second (above 0), "resourceName": the player property the hold consumes,
// "moveToAttachPoint": b; "gameAction": the type name of the game action the interaction runs (a
// writing stone's "WritePlayerMessage", another player's banner's "TouchPlayerBanner"), "event":
// the event its use raises on the object (a pickup's "EventPickUp"), and "flags": the
// interactor's flag word as a number (bit 28 performs its use at once on the press, bit 30 makes
// it a drone's interaction).

#include "TesselFoundationName32.h"

#include <glm/vec3.hpp>
#include <rapidjson/document.h>

#include <cstdint>

namespace Tessel::Core
{
class InteractionComponent;

struct InteractionSettings
{
  glm::vec3 hotspot{0.0f};
  uint8_t hintKind = 0u;
  uint8_t hintIconSet = 0u;
  uint8_t hintFlags = 0u;
  bool hintExcluded = false;
  bool hasHoldDuration = false;
  float holdDuration = 0.0f;
  bool hasFillRate = false;
  float fillRate = 1.0f;
  bool hasResourceName = false;
  Foundation::Name32 resourceName;
  bool hasMoveToAttachPoint = false;
  bool moveToAttachPoint = false;
  Foundation::Name32 gameAction;
  Foundation::Name32 useEvent;
  bool hasFlagWord = false;
  uint32_t flagWord = 0u;

  // Reads the block; false when it is no object or a member is malformed (then nothing of it is
  // to be applied).
  bool read(const rapidjson::Value& p_Block);
  // Gives the component the settings; members the block left out keep the component's own.
  void apply(InteractionComponent& p_Interaction) const;
};
} // namespace Tessel::Core
