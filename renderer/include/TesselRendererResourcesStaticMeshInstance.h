#pragma once
// Static mesh instances (type 16): placements that never move by themselves. All instances of
// one mesh form a group with one draw command per sub-mesh and "Static" material pass; their
// transforms and bounds are packed into the shared instancing, culling and indirect-draw
// buffers, compute programs cull them on the GPU per view, and the passes draw them indirectly.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourceColumns.h"
#include "TesselRendererResourcesManager.h"
#include "TesselRendererTaskScheduler.h"

#include <glm/mat4x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <vulkan/vulkan.h>

#include <cstdint>

namespace Tessel::Renderer::Resources
{
// ---- GPU records (little-endian, packed) ------------------------------------------------------
// One per instancing entry: the affine world matrix as three rows, each ending with its
// translation component.
struct InstancingBufferEntry
{
  glm::vec4 worldMatrixRows[3];
};
static_assert(sizeof(InstancingBufferEntry) == 48u, "Read by the culling and vertex programs");

// One per instancing entry, at the index of the instance's InstancingBufferEntry.
struct InstanceCullingBufferEntry
{
  glm::vec4 worldBoundingSphere;
  // w = 1.0
  glm::vec4 worldAabbMin;
  glm::vec4 worldAabbMax;
  uint32_t groupFirstDrawIndirectBatchIndex;
  uint32_t groupInstancingBufferOffset;
  uint32_t groupDrawIndirectBatchCount;
  uint32_t cullingData;
};
static_assert(sizeof(InstanceCullingBufferEntry) == 64u, "Read by the culling programs");

// One per draw-command list; the layout of VkDrawIndexedIndirectCommand. A list drawn without
// index buffer reads the first four words as VkDrawIndirectCommand.
struct InstanceDrawIndirectBufferEntry
{
  uint32_t indexCount;
  uint32_t instanceCount;
  uint32_t firstIndex;
  int32_t vertexOffset;
  uint32_t firstInstance;
};
static_assert(sizeof(InstanceDrawIndirectBufferEntry) == 20u, "Indirect draw stride");

// The static per-instance uniform blocks of one group draw command; the first 144 and 80
// bytes are written, the rest of each 256-byte block keeps its content.
struct StaticVertexInstanceData
{
  glm::mat4 matrix0;
  glm::mat4 matrix1;
  uint32_t reserved;
  uint32_t firstInstance;
  uint32_t drawCommandId;
  uint32_t materialId;
};
static_assert(sizeof(StaticVertexInstanceData) == 144u, "Written part of the vertex block");
struct StaticFragmentInstanceData
{
  uint32_t reserved0;
  uint32_t reserved1;
  uint32_t drawCommandId;
  uint32_t materialId;
  glm::vec4 color0;
  glm::vec4 color1;
  uint32_t ids[4];
  glm::vec4 values;
};
static_assert(sizeof(StaticFragmentInstanceData) == 80u, "Written part of the fragment block");

// "PerInstance" block of "instance_culling_reset".
struct InstanceCullingResetUniformData
{
  uint32_t drawIndirectBatchCount;
};
static_assert(sizeof(InstanceCullingResetUniformData) == 4u, "Reset program block");

// "PerInstance" block of "instance_culling" and "instance_occlusion_culling".
struct InstanceCullingUniformData
{
  float viewMatrix[16];
  float projectionMatrix[16];
  // Plane i: normal x, y, z, then its distance; inside when n . p + d >= 0.
  float planes[24];
  uint32_t instancingEntryCount;
  uint32_t reserved0;
  uint32_t hizWidth;
  uint32_t hizHeight;
  float mainFrustumOrigin[3];
  uint32_t reserved1;
  float nearFar[2];
  uint32_t reserved2[2];
};
static_assert(sizeof(InstanceCullingUniformData) == 272u, "Culling program block");

// ---- Barrier flags of the culling dispatch ----------------------------------------------------
// The renderer's own bit order; converted to Vulkan bit by bit, never by copying bits.
namespace MemoryBarrierAccessFlags
{
enum Enum : uint32_t
{
  kShaderRead = 1u,
  kShaderWrite = 2u,
  kColorAttachmentRead = 4u,
  kColorAttachmentWrite = 8u,
  kDepthStencilAttachmentRead = 16u,
  kDepthStencilAttachmentWrite = 32u,
  kIndirectCommandRead = 64u,
};
} // namespace MemoryBarrierAccessFlags
namespace MemoryBarrierPipelineStageFlags
{
enum Enum : uint32_t
{
  kTopOfPipe = 1u,
  kBottomOfPipe = 2u,
  kVertexShader = 4u,
  kFragmentShader = 8u,
  kGeometryShader = 16u,
  kComputeShader = 32u,
  kEarlyFragmentTests = 64u,
  kLateFragmentTests = 128u,
  kDrawIndirect = 256u,
};
} // namespace MemoryBarrierPipelineStageFlags

// One row of the debug window.
struct StaticMeshInstanceResourceRow
{
  Ref meshRef;
  uint32_t instanceCount = 0u;
  uint32_t subMeshCount = 0u;
};

// ---- Groups -------------------------------------------------------------------------------------
namespace Internal
{
// All registered instances of one mesh.
struct StaticMeshGroup
{
  Ref meshRef;
  // First entry of the group in the instancing and culling buffers; rewritten by every fill.
  uint32_t instancingBufferOffset = 0xFFFFFFFFu;
  // One list per sub-mesh whose material was found, in sub-mesh order; one draw command per
  // "Static" pass of the material in each.
  Foundation::Vector<Foundation::Vector<Ref>> drawCommandRefsPerSubMesh;
  // In registration order; an instance registered twice is listed twice.
  Foundation::Vector<Ref> instanceRefs;
  // Beside drawCommandRefsPerSubMesh: the sub-mesh each list was made for. A sub-mesh without
  // material has no list, so list positions and sub-mesh indices part ways after it.
  Foundation::Vector<uint32_t> subMeshIndexPerList;
  // Entries the last fill wrote for the group: its instances, less those beyond the capacity.
  uint32_t instancingEntryCount = 0u;

  void createDrawCommands();
  void createSubMeshDrawCommands(uint32_t p_SubMeshIndex);
};

using StaticMeshGroupMap = Foundation::FixedHashMap<uint32_t, 4096u, 4097u>;

// Indices are stable while a group exists: groups are only appended, and dropped all together.
extern Foundation::Vector<StaticMeshGroup> g_StaticMeshGroups;
// Mesh name hash -> index into g_StaticMeshGroups.
extern StaticMeshGroupMap g_MeshNameToGroupIndex;
// Raised by (un)registration; the next upload fills and copies the buffers and clears it.
extern bool g_InstancingBuffersDirty;
// Written by every fill: the entries the GPU culling runs over.
extern uint32_t g_TotalInstancingBufferEntryCount;
extern uint32_t g_TotalDrawIndirectBatchCount;
// Next free byte of the static per-instance uniform memory.
extern uint32_t g_CurrentUniformOffset;

constexpr uint32_t g_StaticPerInstanceVertexDataSize = 256u;
constexpr uint32_t g_StaticPerInstanceFragmentDataSize = 256u;

// Where a fill writes its three record streams; each array holds its buffer's capacity.
struct InstancingBufferTargets
{
  InstancingBufferEntry* instancing = nullptr;
  InstanceCullingBufferEntry* culling = nullptr;
  InstanceDrawIndirectBufferEntry* drawIndirect = nullptr;
};

// Packs the groups into the targets and gives every group draw command its indirect offset.
// Records beyond a buffer's capacity are reported and skipped, never written.
void writeInstancingBuffers(const InstancingBufferTargets& p_Targets);
// The group draw commands' instance counts, first instances and static per-instance blocks in
// p_StaticPerInstanceMemory (null: the blocks are not written); sets the two totals.
void writeStaticPerInstanceUniformData(uint8_t* p_StaticPerInstanceMemory);

// World sphere and box of an instance from its matrix, its scale and its mesh's bounds.
void computeWorldBounds(const glm::mat4x3& p_WorldMatrix, const glm::vec3& p_Scale, const glm::vec4& p_MeshSphere,
                        const BoundingBox& p_MeshBox, glm::vec4& p_WorldSphere, BoundingBox& p_WorldBox);

// Renderer access and stage flags as Vulkan flags; bits without an entry are reported.
VkAccessFlags toVulkanAccessFlags(uint32_t p_AccessFlags);
VkPipelineStageFlags toVulkanPipelineStageFlags(uint32_t p_StageFlags);
// One barrier over the whole buffer.
void insertBufferMemoryBarrier(VkCommandBuffer p_CommandBuffer, Ref p_BufferRef, uint32_t p_SrcAccess,
                               uint32_t p_DstAccess, uint32_t p_SrcStages, uint32_t p_DstStages);

// The debug window's rows: the groups whose mesh name contains p_Filter (all when empty),
// most instances first, equal counts in group order.
Foundation::Vector<StaticMeshInstanceResourceRow> collectStaticMeshGroupRows(const char* p_Filter);

// The once-per-frame record of the culling dispatch.
extern Ref g_LastCulledFrustumRef;
} // namespace Internal

// Per frame in flight: set when the static command buffers of the shadow and generic mesh
// passes must be recorded again.
extern uint8_t g_StaticCommandBuffersInvalidated[2];

class StaticMeshInstance : public ResourcePool<ResourceType::kStaticMeshInstance, StaticMeshInstanceData>
{
public:
  using ResourcePool::initializeResourceType;

  // ---- Type lifecycle --------------------------------------------------------------------------
  // Sizes the pool, registers the destroy function and starts the "Static Meshes" scheduler.
  static void initializeResourceType(uint32_t p_Entries);
  // Culling commands, then groups, then the scheduler.
  static void shutdownResourceType();
  // Takes a still grouped instance out of its group first, so no group lists a dead Ref.
  static void destroyResource(Ref p_Ref);

  // ---- Groups ------------------------------------------------------------------------------------
  static void registerInstances(const RefList& p_InstanceRefs);
  static void unregisterInstances(const RefList& p_InstanceRefs);
  static void destroyAllGroups();
  static void destroyCullingComputeCommands();

  // ---- Instancing buffers ------------------------------------------------------------------------
  // Once per frame before "Transforms and Culling"; fills and uploads only after a change.
  static void updateInstancingBuffers();
  static void destroyGroupDrawCommands();
  static void recreateGroupDrawCommands();
  static void refreshMaterialDrawCommands(const Foundation::Name& p_MaterialName);

  // ---- Distances -------------------------------------------------------------------------------
  static void updateDistances();

  // ---- GPU culling -------------------------------------------------------------------------------
  static void createGpuCullingCommands();
  static void preDispatchGpuCulling(Ref p_FrustumRef);
  static void dispatchGpuCulling(Ref p_FrustumRef, bool p_AllowOcclusionCulling);
  // The frame's main frustum list; the culling blocks carry the origin of its first entry.
  static void setMainFrustumRefs(const RefList& p_MainFrustumRefs);

  // ---- Debug window ------------------------------------------------------------------------------
  static void drawResourcesUi(bool* p_open);

  // Indexed by base material pass: every group draw command of that pass.
  static inline Foundation::Vector<Foundation::Vector<Ref>> ms_DrawCommandsPerBaseMaterialPass;
  // One view mask (initially 1) per static draw-command list; indexed by a draw command's
  // static mesh set index. Entries are never removed.
  static inline Foundation::Vector<uint32_t> ms_VisibilityMasks;

  static inline Ref ms_CullingComputeCommandRef;
  static inline Ref ms_CullingResetComputeCommandRef;
  static inline Ref ms_OcclusionCullingComputeCommandRef;

  static inline Tasks::Scheduler ms_TaskScheduler;

  static inline uint32_t ms_DistanceUpdateOffset = 0u;
  static inline uint32_t ms_GroupDistanceUpdateOffset = 0u;

  static inline Ref ms_MainFrustumRef;

  static constexpr uint32_t kInstanceDistanceBudget = 4096u;
  static constexpr uint32_t kGroupDistanceBudget = 100u;
};

} // namespace Tessel::Renderer::Resources
