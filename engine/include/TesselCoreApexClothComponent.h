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

  // The cloth takes its wearer's skeleton as it stands now (after the wearer was moved outside
  // its animation); the stand-in simulates no cloth and counts the requests.
  void updateSkeletonState() { ++m_SkeletonStateUpdates; }
  uint32_t getSkeletonStateUpdates() const { return m_SkeletonStateUpdates; }

  // Where the cloth's bones take their transforms from (engine values; 0 the simulation). The
  // stand-in simulates no cloth: it keeps the source it was given.
  void setApexClothBoneTransformSource(uint32_t p_Source) { m_BoneTransformSource = p_Source; }
  uint32_t getApexClothBoneTransformSource() const { return m_BoneTransformSource; }

private:
  uint32_t m_BoneTransformSource = 0u;
  uint32_t m_SkeletonStateUpdates = 0u;
  Foundation::Name32 m_Asset;
  Foundation::Name32 m_Override;
};
} // namespace Tessel::Core
