#pragma once

#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreVisibilityFlags.h"

#include <glm/vec4.hpp>

#include <vector>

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

  // The head's look on top of its configuration: the face material, the hair model, four
  // tints, the age of the morph and of its displacement.
  Foundation::Name32 getFaceMaterialName() const { return m_FaceMaterialName; }
  void setFaceMaterialName(Foundation::Name32 p_Name) { m_FaceMaterialName = p_Name; }
  Foundation::Name32 getHairModelName() const { return m_HairModelName; }
  void setHairModelName(Foundation::Name32 p_Name) { m_HairModelName = p_Name; }
  const glm::vec4& getSkinTint() const { return m_SkinTint; }
  void setSkinTint(const glm::vec4& p_Tint) { m_SkinTint = p_Tint; }
  const glm::vec4& getHairTint() const { return m_HairTint; }
  void setHairTint(const glm::vec4& p_Tint) { m_HairTint = p_Tint; }
  const glm::vec4& getEyeTint() const { return m_EyeTint; }
  void setEyeTint(const glm::vec4& p_Tint) { m_EyeTint = p_Tint; }
  const glm::vec4& getEyebrowTint() const { return m_EyebrowTint; }
  void setEyebrowTint(const glm::vec4& p_Tint) { m_EyebrowTint = p_Tint; }
  float getMorphMeshAge() const { return m_Age; }
  void setMorphMeshAge(float p_Age) { m_Age = p_Age; }
  float getMorphMeshDisplacementAge() const { return m_DisplacementAge; }
  void setMorphMeshDisplacementAge(float p_Age) { m_DisplacementAge = p_Age; }
  Foundation::Name32 m_FaceMaterialName;
  Foundation::Name32 m_HairModelName;
  glm::vec4 m_SkinTint{1.0f};
  glm::vec4 m_HairTint{1.0f};
  glm::vec4 m_EyeTint{1.0f};
  glm::vec4 m_EyebrowTint{1.0f};
  float m_Age = 0.0f;
  float m_DisplacementAge = 0.0f;

  // Meshes morphed along with the head (beards, eyelashes), each of the type of its mesh; the
  // head attachments a character's look chooses from are of type 0xcd933236.
  static constexpr Foundation::Name32 kHeadAttachmentType{0xCD933236u};
  static constexpr uint64_t kInvalidRendererHandle = 0xFFFFFFFFFFFFFFFFull;
  class AttachmentMorphMesh
  {
  public:
    AttachmentMorphMesh(Foundation::Name32 p_TypeName, Foundation::Name32 p_AttachmentName, uint64_t p_RendererHandle)
        : m_TypeName(p_TypeName), m_AttachmentName(p_AttachmentName), m_RendererHandle(p_RendererHandle)
    {
    }
    Foundation::Name32 getTypeName() const { return m_TypeName; }
    Foundation::Name32 getAttachmentName() const { return m_AttachmentName; }
    uint64_t getRendererHandle() const { return m_RendererHandle; }
    const glm::vec4& getAttachmentTint() const { return m_Tint; }
    void setAttachmentTint(const glm::vec4& p_Tint) { m_Tint = p_Tint; }

  private:
    Foundation::Name32 m_TypeName;
    Foundation::Name32 m_AttachmentName;
    uint64_t m_RendererHandle;
    glm::vec4 m_Tint{1.0f};
  };
  std::vector<AttachmentMorphMesh>& getAttachmentMorphMeshNameArray() { return m_Attachments; }
  const std::vector<AttachmentMorphMesh>& getAttachmentMorphMeshNameArray() const { return m_Attachments; }
  void clearAttachmentMorphMeshList() { m_Attachments.clear(); }
  // The stand-in's attachment meshes are head attachments; the renderer handle is the mesh
  // the renderer already holds for it (the invalid handle: made at the next generation).
  void addAttachmentMorphMesh(Foundation::Name32 p_Name, uint64_t p_RendererHandle)
  {
    m_Attachments.emplace_back(kHeadAttachmentType, p_Name, p_RendererHandle);
  }
  // Builds the head and its attachments again from the look; counted.
  void regenerateHeadAndAttachmentMorphMeshes()
  {
    generate();
    ++m_Regenerations;
  }
  uint32_t getRegenerationCount() const { return m_Regenerations; }

private:
  std::vector<AttachmentMorphMesh> m_Attachments;
  uint32_t m_Regenerations = 0u;
};
} // namespace Tessel::Core
