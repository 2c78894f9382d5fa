#pragma once
// Makes parts of a character glow in a colour for a while through the renderer interface: a
// highlighted mesh instance joins render-pass group 29 and carries an intensity and a colour.
// One process-wide list of at most 32 entries; timed entries fade each frame and leave the
// group when they end. Everything runs on the frame loop.

#include "TesselCoreFixedArray.h"
#include "TesselCoreRendererInterface.h"
#include "TesselFoundationName32.h"
#include "TesselMath2Types.h"

#include <cstdint>

namespace Tessel::Core
{
class GameObject;
}

namespace Vantrel
{
struct LimbHighlightingEntry
{
  int32_t groupId = 0;
  // Seconds; -1 or less: permanent.
  float timeLeft = 0.0f;
  int32_t key = 0;
  float intensity = 0.0f;
  Tessel::Renderer::Resources::Ref meshInstance;
  Tessel::Math2::Color color;
};

enum LimbHighlightFlags : uint32_t
{
  HighlightSelf = 0x1u,
  HighlightExoChild = 0x2u,
  HighlightNamedChild = 0x4u,
  HighlightWeapon = 0x8u,
};

class LimbHighlighting
{
public:
  static constexpr uint32_t kCapacity = 32u;
  static constexpr uint8_t kRenderPassGroupBit = 29u;
  // Matches every group in removeHighlights.
  static constexpr int32_t kAnyGroup = 0xFFFFFF;
  using EntryList = Tessel::Core::FixedArray<LimbHighlightingEntry, unsigned char, kCapacity>;

  static void highlightObject(int32_t p_GroupId, int32_t p_Key, uint32_t p_Flags, float p_Duration,
                              const Tessel::Math2::Color& p_Color, Tessel::Core::GameObject* p_Object,
                              const Tessel::Foundation::Name32& p_ChildName);
  // The colour packed as 0xRRGGBBAA.
  static void highlightObject(int32_t p_GroupId, int32_t p_Key, uint32_t p_Flags, float p_Duration, uint32_t p_Rgba,
                              Tessel::Core::GameObject* p_Object, const Tessel::Foundation::Name32& p_ChildName)
  {
    highlightObject(p_GroupId, p_Key, p_Flags, p_Duration, colorFromRgba(p_Rgba), p_Object, p_ChildName);
  }
  static void update(float p_Seconds);
  static void removeHighlights(int32_t p_GroupId, int32_t p_Key);
  static void clearAll();

  static const EntryList& entries() { return highlightEntries; }
  static Tessel::Math2::Color colorFromRgba(uint32_t p_Rgba);

private:
  struct LimbHighlightRequest
  {
    int32_t groupId = 0;
    int32_t key = 0;
    float duration = 0.0f;
    Tessel::Math2::Color color;
    void addObject(Tessel::Core::GameObject* p_Object) const;
  };
  static void addMeshEntry(int32_t p_GroupId, int32_t p_Key, float p_Duration, const Tessel::Math2::Color& p_Color,
                           Tessel::Core::GameObject* p_Object);
  // Removes the entry and returns the position that now holds the next one (the end when none).
  static LimbHighlightingEntry* erase(LimbHighlightingEntry* p_Entry);

  static EntryList highlightEntries;
};
} // namespace Vantrel
