#pragma once
// Materials (type 11): which base material passes a surface is drawn with, its shader features,
// images by slot name and fourteen uniform constants. The base passes come from the material
// pass configuration file; each (feature set, base pass) pair gets one shared material pass
// instance with its own program variants, reflected layout and pipeline.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourceColumns.h"
#include "TesselRendererResources.h"
#include "TesselRendererResourcesManager.h"
#include "TesselRendererStatesVulkan.h"

#include <glm/vec4.hpp>

#include <cstdint>

namespace Tessel::Renderer::Resources
{
namespace MaterialPass
{
constexpr uint16_t kInvalidBaseMaterialPassIndex = 0xFFFFu;
constexpr uint32_t kInvalidMaterialPassInstanceIndex = 0xFFFFFFFFu;
constexpr uint16_t kInvalidBoundResourceGroupIndex = 0xFFFFu;
} // namespace MaterialPass

namespace BoundResourceType
{
enum Enum : uint8_t
{
  kImage = 0u,
  kBuffer = 1u,
};
} // namespace BoundResourceType

// The material's 256-byte slot of the per-material uniform memory; draws bind the per-material
// uniform buffer at offset. address is 0 when that memory does not exist.
struct PerMaterialMemoryBlock
{
  uint64_t address = 0u;
  uint32_t offset = 0u;
};

// The fourteen constants in column order, as shaders read them.
struct MaterialDataBlock
{
  glm::vec4 constants[14];
};
static_assert(sizeof(MaterialDataBlock) == 224u, "Shaders read 224 bytes per material");

// One entry of a bound resource group: a buffer or an image slot bound to every draw of a pass.
struct BoundResourceDesc
{
  uint32_t resourceName = 0u;
  uint32_t bindingName = 0u;
  uint8_t resourceType = BoundResourceType::kImage;
  uint8_t stage = 0u;
  uint8_t sampler = 0u;
  uint8_t imageViewFlags = 0u;
};

struct BoundResourceGroup
{
  uint32_t name = 0u;
  Foundation::Vector<BoundResourceDesc> resources;
};

struct BaseMaterialPass
{
  uint32_t name = 0u;
  uint32_t group = 0u;
  // Kept from the file; nothing selects by it.
  uint32_t family = 0u;
  // The base pipeline: a description only, copied by every instance of the pass.
  Ref pipelineRef;
  uint16_t boundResourceGroupIndex = MaterialPass::kInvalidBoundResourceGroupIndex;
  Foundation::Vector<Foundation::String> additionalFeatureNames;
};

struct MaterialPassInstance
{
  uint16_t baseMaterialPassIndex = MaterialPass::kInvalidBaseMaterialPassIndex;
  Ref pipelineRef;
};

class MaterialData : public ResourceDataBase<ResourceType::kMaterial>
{
public:
  static constexpr uint32_t kUniformConstantCount = 14u;
  void resize(uint32_t p_Entries) override;

  // 16 bytes each, in data-block order; constant 0's second value is read as an unsigned integer.
  Foundation::Vector<glm::vec4> descUniformConstants[kUniformConstantCount];
  // Bit 0: mesh instances drawn with the material take a skinning slot.
  Foundation::Vector<uint8_t> descSkinned;
  // Name hashes of base material passes, in the creator's order.
  ListColumn<uint32_t> descMaterialPassNames;
  ListColumn<Foundation::String> descFeatureNames;
  // Slot name hash to image name hash.
  Foundation::Vector<Foundation::HashMap<uint32_t, uint32_t>> descImageNames;
  Foundation::Vector<PerMaterialMemoryBlock> perMaterialMemoryBlock;
  // One per descMaterialPassNames entry while the internal resources exist;
  // MaterialPass::kInvalidMaterialPassInstanceIndex where the pass is not available.
  ListColumn<uint32_t> materialPassInstanceIndices;
  // The feature names in force since the last creation of the internal resources.
  ListColumn<Foundation::String> featureNames;
  Foundation::Vector<uint32_t> featureSetHash;
};

class Material : public ResourcePool<ResourceType::kMaterial, MaterialData>
{
public:
  // Constants 1 to 8 at 1.0, the others 0, empty pass, feature and image lists, not skinned.
  // The invalid handle when the pool is exhausted.
  static Ref create(const char* p_Name);
  static Ref create(Foundation::Name p_Name);

  // Per material: a per-material memory block, the feature set, one pass instance per pass
  // name (built or shared); then the constants are written and queued for upload.
  static void createInternalResources(RefList& p_Refs);
  // Gives the memory block back and forgets the instance indices; instances stay.
  static void destroyInternalResources(RefList& p_Refs);
  // Every base pass with its base pipeline, every bound resource group and every pass instance
  // with its pipeline, program variants and layout.
  static void destroyMaterialPasses();

  // Reads "config/" + p_FileName below the working directory. A file that cannot be read or
  // parsed, or that misses a required key or holds a value of the wrong type, is refused with a
  // message naming the file (and the key): the passes loaded before stay in place. false then,
  // and p_Failure, when given, says so in one line.
  static bool loadMaterialPassConfig(const char* p_FileName, Foundation::String* p_Failure = nullptr);
  // The same from text already in memory; p_FileName only names it in messages. false when refused.
  static bool loadMaterialPassConfigFromText(const char* p_Text, const char* p_FileName);

  // Constants into the per-material slot and the staging twin, and the material queued.
  static void updateMaterialData(const RefList& p_Refs);
  // One 224-byte copy per queued material from the staging twin to the material data buffer,
  // recorded into the frame's primary command buffer; empties the queue.
  static void uploadPendingMaterialData();
  // The same into a given command buffer (tests and one-time submissions).
  static void uploadPendingMaterialData(VkCommandBuffer p_CommandBuffer);

  // The per-material uniform offset of a material with internal resources; -1 otherwise.
  static int32_t getMaterialDataOffset(Ref p_Ref);
  static bool isSkinned(Ref p_Ref) { return (lookup(ms_Data.descSkinned, p_Ref) & 1u) != 0u; }

  // The feature-set hash of a list of feature names (order does not matter, duplicates do).
  static uint32_t computeFeatureSetHash(const Foundation::Vector<Foundation::String>& p_FeatureNames);
  // Cache key of a (feature set, base pass) pair.
  static uint64_t computeMaterialPassInstanceKey(uint32_t p_FeatureSetHash, uint16_t p_BaseMaterialPassIndex);

  // The debug window "[TSL] Material Resources": live materials, base passes, pass instances.
  static void drawResourcesWindow(bool* p_Open);
  // p_Value becomes an array of {"name", "featureNames", "enabledMaterialPasses"}, one per Ref.
  static void buildCompileInfo(Foundation::JsonValue& p_Value, Foundation::JsonAllocator& p_Allocator,
                               const RefList& p_Refs);
  // "media/materials/compile_info.json" below the working directory, for every live material;
  // nothing is written when the file cannot be opened.
  static void writeCompileInfo();

  static inline Foundation::Vector<BaseMaterialPass> ms_BaseMaterialPasses;
  static inline Foundation::HashMap<uint32_t, uint16_t> ms_BaseMaterialPassIndices;
  static inline Foundation::Vector<BoundResourceGroup> ms_BoundResourceGroups;
  static inline Foundation::Vector<MaterialPassInstance> ms_MaterialPassInstances;
  static inline Foundation::HashMap<uint64_t, uint16_t> ms_MaterialPassInstanceCache;
  static inline Foundation::Vector<Ref> ms_PendingMaterialDataUploads;
};

// The name tables the material passes and the render-pass descriptions share, built once on
// first use and keyed by the name's hash. An unknown name logs the table's warning ("Sampler '%s'
// not mapped / unknown, falling back to default..." and the like) and gives 0.
uint8_t findGpuProgramTypeByName(const char* p_Text);
uint8_t findSamplerByName(const char* p_Text);
uint8_t findDepthStencilStateByName(const char* p_Text);
uint8_t findBlendStateByName(const char* p_Text);
} // namespace Tessel::Renderer::Resources
