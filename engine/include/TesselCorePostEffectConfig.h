#pragma once
// Post-effect configurations by name. A hard override forces one configuration over whatever
// the scene asks for until it is cleared (a menu's own look).

#include "TesselFoundationName32.h"

namespace Tessel::Core
{
class GameObject;

class PostEffectConfig
{
public:
  static void setHardOverride(Foundation::Name32 p_Config) { ms_HardOverride = p_Config; }
  static void clearHardOverride() { ms_HardOverride = Foundation::Name32::Blank; }
  // Blank while nothing is forced.
  static Foundation::Name32 getHardOverride() { return ms_HardOverride; }
  // Hands the renderer the post effects of a configuration object (null: none); the stand-in
  // keeps the object's name.
  static void updateRendererData(const GameObject* p_Config);
  static Foundation::Name32 getRendererDataName() { return ms_RendererDataName; }

private:
  static inline Foundation::Name32 ms_HardOverride;
  static inline Foundation::Name32 ms_RendererDataName;
};
} // namespace Tessel::Core
