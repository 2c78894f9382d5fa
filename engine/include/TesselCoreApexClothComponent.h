#pragma once

#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"

namespace Tessel::Core
{
// The cloth simulation of a gear piece: its clothing asset, unless data overrides it.
class ApexClothComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("ApexCloth")

  Foundation::Name32 getClothingAssetName() const { return m_Asset; }
  void setClothingAssetName(Foundation::Name32 p_Name) { m_Asset = p_Name; }
  Foundation::Name32 getOverrideClothingAssetName() const { return m_Override; }
  void setOverrideClothingAssetName(Foundation::Name32 p_Name) { m_Override = p_Name; }

private:
  Foundation::Name32 m_Asset;
  Foundation::Name32 m_Override;
};
} // namespace Tessel::Core
