#pragma once

#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreVisibilityFlags.h"
#include "TesselFoundationMemory.h"

#include <glm/vec4.hpp>

#include <array>
#include <bit>
#include <map>
#include <type_traits>
#include <vector>

namespace Tessel::Core
{
class MorphMeshComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("MorphMesh")
  // The size the culling's bounding sphere is scaled by (1 as loaded).
  void setMorphMeshBoundingSphereSizeHint(float p_Hint) { m_BoundingSphereSizeHint = p_Hint; }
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
  void setBaseMorphMeshConfigurationName(Foundation::Name32 p_Name)
  {
    recordCall("setBaseMorphMeshConfigurationName", p_Name);
    m_BaseConfigurationName = p_Name;
  }
  Foundation::Name32 m_BaseConfigurationName;
  // The renderer mesh instance of the morph mesh (a renderer Ref as 64 bits).
  uint64_t getMeshInstanceRef() const { return m_MeshInstanceRef; }
  void setMeshInstanceRef(uint64_t p_Ref) { m_MeshInstanceRef = p_Ref; }
  uint64_t m_MeshInstanceRef = kNoMeshInstance;
  // Whether the body's skin tint reaches this mesh too (a head dressed with a body).
  void setTintBodyFeature(bool p_Tint) { m_TintBodyFeature = p_Tint; }
  bool getTintBodyFeature() const { return m_TintBodyFeature; }
  bool m_TintBodyFeature = false;
  // Takes the other head's whole look (its configuration, add-on visibility, body tint, face
  // and eyebrow materials, hair, tints, ages, displacements, feature weights and attachments)
  // and builds the mesh again.
  void copyPresetFromComponentAndGenerate(const MorphMeshComponent& p_Source);
  // Builds the mesh from the current configuration: the old mesh instance goes, and the
  // renderer's next walk of the level makes the morph mesh a new one.
  void generate() { m_MeshInstanceRef = kNoMeshInstance; }
  static constexpr uint64_t kNoMeshInstance = 0xFFFEFFFFFFFFFFFFull;

  // The head's look on top of its configuration: the face material, the hair model, four
  // tints, the age of the morph and of its displacement.
  Foundation::Name32 getFaceMaterialName() const { return m_FaceMaterialName; }
  void setFaceMaterialName(Foundation::Name32 p_Name)
  {
    recordCall("setFaceMaterialName", p_Name);
    m_FaceMaterialName = p_Name;
  }
  Foundation::Name32 getHairModelName() const { return m_HairModelName; }
  void setHairModelName(Foundation::Name32 p_Name)
  {
    recordCall("setHairModelName", p_Name);
    m_HairModelName = p_Name;
  }
  const glm::vec4& getSkinTint() const { return m_SkinTint; }
  void setSkinTint(const glm::vec4& p_Tint)
  {
    recordCall("setSkinTint", p_Tint);
    m_SkinTint = p_Tint;
  }
  const glm::vec4& getHairTint() const { return m_HairTint; }
  void setHairTint(const glm::vec4& p_Tint)
  {
    recordCall("setHairTint", p_Tint);
    m_HairTint = p_Tint;
  }
  const glm::vec4& getEyeTint() const { return m_EyeTint; }
  void setEyeTint(const glm::vec4& p_Tint)
  {
    recordCall("setEyeTint", p_Tint);
    m_EyeTint = p_Tint;
  }
  const glm::vec4& getEyebrowTint() const { return m_EyebrowTint; }
  void setEyebrowTint(const glm::vec4& p_Tint)
  {
    recordCall("setEyebrowTint", p_Tint);
    m_EyebrowTint = p_Tint;
  }
  float getMorphMeshAge() const { return m_Age; }
  void setMorphMeshAge(float p_Age)
  {
    recordCall("setMorphMeshAge", p_Age);
    m_Age = p_Age;
  }
  float getMorphMeshDisplacementAge() const { return m_DisplacementAge; }
  void setMorphMeshDisplacementAge(float p_Age)
  {
    recordCall("setMorphMeshDisplacementAge", p_Age);
    m_DisplacementAge = p_Age;
  }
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
  void clearAttachmentMorphMeshList()
  {
    recordCall("clearAttachmentMorphMeshList");
    m_Attachments.clear();
  }
  // The stand-in's attachment meshes are head attachments; the renderer handle is the mesh
  // the renderer already holds for it (the invalid handle: made at the next generation).
  void addAttachmentMorphMesh(Foundation::Name32 p_Name, uint64_t p_RendererHandle)
  {
    recordCall("addAttachmentMorphMesh", p_Name);
    m_Attachments.emplace_back(kHeadAttachmentType, p_Name, p_RendererHandle);
  }
  // Builds the head and its attachments again from the look; counted.
  void regenerateHeadAndAttachmentMorphMeshes()
  {
    recordCall("regenerateHeadAndAttachmentMorphMeshes");
    generate();
    ++m_Regenerations;
  }
  uint32_t getRegenerationCount() const { return m_Regenerations; }

  // The character editor's head operations. Every call is recorded in the CallTranscript as
  // "MorphMeshComponent::<operation> <arguments>" (names as text or "0x" hash, colours as
  // four numbers); the stand-in keeps the look it is given and builds no mesh.
  // The same as the face material name.
  void setFaceMaterial(Foundation::Name32 p_Name);
  void setHairAlbedoIntensity(float p_Intensity);
  float getHairAlbedoIntensity() const { return m_HairAlbedoIntensity; }
  // Skinny and fullness displacement weights of the head.
  void setMorphMeshDisplacementSkinny(float p_Weight);
  float getMorphMeshDisplacementSkinny() const { return m_DisplacementSkinny; }
  void setMorphMeshDisplacementFullness(float p_Weight);
  float getMorphMeshDisplacementFullness() const { return m_DisplacementFullness; }
  void setEyebrowMaterialName(Foundation::Name32 p_Name);
  Foundation::Name32 getEyebrowMaterialName() const { return m_EyebrowMaterialName; }
  // An attachment whose renderer mesh the caller holds as a renderer Ref (the invalid Ref:
  // made at the next generation). The Ref is taken as its 64 bits, so the engine's view of a
  // renderer Ref and the renderer's own both fit.
  template <typename RendererRef>
    requires(sizeof(RendererRef) == sizeof(uint64_t) && std::is_trivially_copyable_v<RendererRef> &&
             !std::is_integral_v<RendererRef>)
  void addAttachmentMorphMesh(Foundation::Name32 p_Name, RendererRef& p_Mesh)
  {
    addAttachmentMorphMesh(p_Name, std::bit_cast<uint64_t>(p_Mesh));
  }
  // Sets the configuration without building the mesh; the caller regenerates.
  void setBaseMorphMeshConfigurationNameNoGenerate(Foundation::Name32 p_Name);
  // The template of the base configuration (MorphConfigurationManager); blank when the
  // configuration is unknown.
  Foundation::Name32 getBaseMorphConfigurationTemplateName() const;
  // Feature p_Feature takes its weights from configuration p_Configuration; the mesh is
  // built again.
  void copyFeatureWeightsFromBaseConfigurationAndUpdate(Foundation::Name32 p_Configuration, Foundation::Name32 p_Feature);
  // The configuration the feature's weights come from; blank when none was copied since the
  // last randomisation.
  Foundation::Name32 getFeatureWeightsConfiguration(Foundation::Name32 p_Feature) const;
  void regenerateHeadMorphMesh();
  void regenerateAllAttachmentMorphMeshes();

  // The randomiser's tables, by reference; the attachment table may be absent (no beard).
  template <typename T>
  using PresetTable = std::vector<T, Foundation::Memory::StlAllocator<T>>;
  struct GenerateFromPresetsInput
  {
    const PresetTable<Foundation::Name32>& shapeConfigurations;
    const PresetTable<glm::vec4>& skinColors;
    const PresetTable<float>& ages;
    const PresetTable<float>& ageWeights;
    const PresetTable<Foundation::Name32>& faceMaterials;
    const PresetTable<float>& faceMaterialWeights;
    const PresetTable<float>& skinnyValues;
    const PresetTable<float>& fullnessValues;
    const PresetTable<float>& fullnessWeights;
    const PresetTable<glm::vec4>& eyeColors;
    const PresetTable<Foundation::Name32>& hairModels;
    const PresetTable<glm::vec4>& hairColors;
    const PresetTable<Foundation::Name32>* attachments;
  };
  // The options the randomiser chose, one byte each; eight shape-feature slots.
  struct PresetIndices
  {
    uint8_t skinColor = 0u;
    uint8_t skinMaterial = 0u;
    uint8_t ageIndex = 0u;
    uint8_t fullnessIndex = 0u;
    uint8_t eyeColor = 0u;
    uint8_t hairModel = 0u;
    uint8_t hairColor = 0u;
    uint8_t beardIndex = 0u;
    uint8_t eyebrowColor = 0u;
    uint8_t shapeFeatures[8] = {};
  };
  // Draws a head from the tables with the engine's integer generator (one seed, one head):
  // uniform draws for the shape slots, colours, hair and attachment, weighted draws for the
  // age, face material and fullness; the eyebrows take the hair colour. Puts the head on
  // the component and writes the options chosen.
  void generateRandomHeadFromPresets(const GenerateFromPresetsInput& p_Input, PresetIndices& p_Result);
  // The configuration shape slot p_Slot took from the last randomisation; blank before one.
  Foundation::Name32 getRandomShapeConfiguration(uint32_t p_Slot) const
  {
    return p_Slot < m_RandomShapeConfigurations.size() ? m_RandomShapeConfigurations[p_Slot] : Foundation::Name32::Blank;
  }

private:
  void recordCall(const char* p_Operation) const;
  void recordCall(const char* p_Operation, Foundation::Name32 p_Name) const;
  void recordCall(const char* p_Operation, float p_Value) const;
  void recordCall(const char* p_Operation, const glm::vec4& p_Colour) const;

  std::vector<AttachmentMorphMesh> m_Attachments;
  uint32_t m_Regenerations = 0u;
  float m_HairAlbedoIntensity = 1.0f;
  float m_DisplacementSkinny = 0.0f;
  float m_DisplacementFullness = 0.0f;
  Foundation::Name32 m_EyebrowMaterialName;
  std::map<uint32_t, Foundation::Name32> m_FeatureWeightsConfigurations;
  std::array<Foundation::Name32, 8> m_RandomShapeConfigurations{};
};
} // namespace Tessel::Core
