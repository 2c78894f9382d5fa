/*
 * Remembers the name of the config object given last, or Blank for null.
 */
#include "TesselCorePostEffectConfig.h"

#include "TesselCoreGameObject.h"

namespace Tessel::Core
{
void PostEffectConfig::updateRendererData(const GameObject* p_Config)
{
  ms_RendererDataName = p_Config != nullptr ? p_Config->getName() : Foundation::Name32::Blank;
}
} // namespace Tessel::Core
