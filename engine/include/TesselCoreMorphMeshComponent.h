#pragma once

#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreVisibilityFlags.h"

namespace Tessel::Core
{
class MorphMeshComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("MorphMesh")
  // The size the culling's bounding sphere is scaled by (1 as loaded).
  void setBoundingSphereSizeHint(float p_Hint) { m_BoundingSphereSizeHint = p_Hint; }
  float getBoundingSphereSizeHint() const { return m_BoundingSphereSizeHint; }
  float m_BoundingSphereSizeHint = 1.0f;

  // Bit names of the morph add-on visibility masks (TesselCoreVisibilityFlags.h).
  static constexpr const char* MorphAddOnVisibilityFlagsEnumStr = kMorphAddOnVisibilityFlagsEnumStr;
  uint8_t getMorphAddOnVisibilityFlags() const { return m_AddOnFlags; }
  void setMorphAddOnVisibilityFlags(uint8_t p_Flags) { m_AddOnFlags = p_Flags; }
  uint8_t m_AddOnFlags = 0xFFu;
  // Whether the morph mesh is drawn.
  void setMorphMeshVisible(bool p_Visible) { m_MorphMeshVisible = p_Visible; }
  bool isMorphMeshVisible() const { return m_MorphMeshVisible; }
  bool getMorphMeshVisible() const { return m_MorphMeshVisible; }
  bool m_MorphMeshVisible = true;
  // The morph configuration the mesh is built from; blank while none is set.
  Foundation::Name32 getBaseMorphMeshConfigurationName() const { return m_BaseConfigurationName; }
  void setBaseMorphMeshConfigurationName(Foundation::Name32 p_Name) { m_BaseConfigurationName = p_Name; }
  Foundation::Name32 m_BaseConfigurationName;
  // The renderer mesh instance of the morph mesh (a renderer Ref as 64 bits).
  uint64_t getMeshInstanceRef() const { return m_MeshInstanceRef; }
  void setMeshInstanceRef(uint64_t p_Ref) { m_MeshInstanceRef = p_Ref; }
  uint64_t m_MeshInstanceRef = kNoMeshInstance;
  // Whether the body's skin tint reaches this mesh too (a head dressed with a body).
  void setTintBodyFeature(bool p_Tint) { m_TintBodyFeature = p_Tint; }
  bool getTintBodyFeature() const { return m_TintBodyFeature; }
  bool m_TintBodyFeature = false;
  // Takes the other head's look (its configuration, add-on visibility and body tint) and
  // builds the mesh again.
  void copyPresetFromComponentAndGenerate(const MorphMeshComponent& p_Source)
  {
    m_BaseConfigurationName = p_Source.m_BaseConfigurationName;
    m_AddOnFlags = p_Source.m_AddOnFlags;
    m_TintBodyFeature = p_Source.m_TintBodyFeature;
    generate();
  }
  // Builds the mesh from the current configuration: the old mesh instance goes, and the
  // renderer's next walk of the level makes the morph mesh a new one.
  void generate() { m_MeshInstanceRef = kNoMeshInstance; }
  static constexpr uint64_t kNoMeshInstance = 0xFFFEFFFFFFFFFFFFull;
};
} // namespace Tessel::Core
