#pragma once
// The renderer's typed resource handles, the per-type column data they index and the
// fixed-size pools that hand them out.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <cstdint>

namespace Tessel::Renderer::Resources
{
namespace ResourceType
{
enum Enum : uint16_t
{
  kImage = 0u,
  kGpuProgram, kCommandBuffer, kComputeCommand, kDrawCommand, kFramebuffer, kPipeline, kPipelineLayout, kRenderPass,
  kVertexLayout, kBuffer = 10u,
  kMaterial, kCamera, kFrustum, kMesh, kMeshInstance, kStaticMeshInstance, kLight, kFogVolume, kIrradianceProbe,
  kSpecularProbe, kDecal, kCustomMeshInstance, kRenderPasses, kParticleEmitter, kParticleEmitterInstance,
  kParticleMeshEmissionEntry, kForceField, kForceFieldInstance, kVectorField,
  kVectorFieldInstance = 30u,
  kCount
};
} // namespace ResourceType

constexpr uint32_t kInvalidId = 0xFFFFFFFFu;
constexpr uint16_t kInvalidGenerationId = 0xFFFFu;
constexpr uint16_t kInvalidTypeId = 0xFFFEu;

// 64 bits: id into the type's columns, the generation the id had when the handle was made, the type.
union Ref
{
  struct Data
  {
    uint32_t id;
    uint16_t generationId;
    uint16_t typeId;
  } d;
  uint64_t _raw;

  constexpr Ref() : d{kInvalidId, kInvalidGenerationId, kInvalidTypeId} {}
  constexpr Ref(uint32_t p_Id, uint16_t p_GenerationId, uint16_t p_TypeId) : d{p_Id, p_GenerationId, p_TypeId} {}

  constexpr bool isValid() const { return d.id != kInvalidId && d.generationId != 0xFFFFu && d.typeId != 0xFFFFu; }
  constexpr bool operator==(const Ref& p_Other) const { return _raw == p_Other._raw; }
  constexpr bool operator!=(const Ref& p_Other) const { return _raw != p_Other._raw; }
};
static_assert(sizeof(Ref) == 8u, "Handles are passed and stored as 64-bit values");

// Base of every per-type column set. checkRef reports every failed check and is false when the
// id must not index the columns; a stale generation is only reported (the id still indexes them).
template <uint16_t ResType>
class ResourceDataBase
{
public:
  bool checkRef(const Ref& p_Ref, const uint16_t* p_Generations, bool p_ValidateGenerations) const
  {
    TESSELR_ASSERT(p_Ref.d.id != kInvalidId && "Invalid ref used for lookup");
    bool usable = p_Ref.d.id != kInvalidId;
    TESSELR_ASSERT(p_Ref.d.id < (uint32_t)this->size() && "Ref id out of bounds");
    usable = usable && p_Ref.d.id < (uint32_t)this->size();
    TESSELR_ASSERT(p_Ref.d.typeId == ResType && "Ref resource type does not match");
    usable = usable && p_Ref.d.typeId == ResType;
    if (usable && p_ValidateGenerations && p_Generations != nullptr)
    {
      // Generations are pool-sized like the columns, so the id indexes them too.
      TESSELR_ASSERT(p_Generations[p_Ref.d.id] == p_Ref.d.generationId && "Resource is not alive anymore");
    }
    return usable;
  }

  static constexpr uint16_t kTypeId = ResType;

  virtual ~ResourceDataBase() = default;
  // Gives every column p_Entries entries; added entries take their column's default.
  virtual void resize(uint32_t p_Entries);
  uint32_t size() const { return static_cast<uint32_t>(name.size()); }

  // The name hash the resource was created with; kept after destruction.
  Foundation::Vector<uint32_t> name;
  // Bit 0: the internal (GPU-side) resources exist.
  Foundation::Vector<uint8_t> flags;
};

constexpr uint8_t kInternalResourcesCreatedFlag = 1u << 0;

// Printed names of the 31 type ids; "RenderPasses" (23) and "RenderPass" (8) are different types.
inline constexpr const char* kResourceTypeNames[ResourceType::kCount] = {
    "Image", "GpuProgram", "CommandBuffer", "ComputeCommand", "DrawCommand", "Framebuffer", "Pipeline",
    "PipelineLayout", "RenderPass", "VertexLayout", "Buffer", "Material", "Camera", "Frustum", "Mesh",
    "MeshInstance", "StaticMeshInstance", "Light", "FogVolume", "IrradianceProbe", "SpecularProbe", "Decal",
    "CustomMeshInstance", "RenderPasses", "ParticleEmitter", "ParticleEmitterInstance",
    "ParticleMeshEmissionEntry", "ForceField", "ForceFieldInstance", "VectorField", "VectorFieldInstance"};

// "Unknown" for an id outside the table.
inline const char* getResourceTypeName(uint16_t p_TypeId)
{
  return p_TypeId < ResourceType::kCount ? kResourceTypeNames[p_TypeId] : "Unknown";
}

// While set, every column lookup also verifies the handle's generation. Off, and cleared again
// when the renderer settles its working directory: the lookup must stay cheap; tests that hunt
// stale handles switch it on for themselves.
inline bool g_ValidateRefGenerations = false;

// ---------------------------------------------------------------------------------------------
// Columns: growable arrays on the STL heap, one entry per slot of the pool.
// ---------------------------------------------------------------------------------------------
template <typename T>
inline T columnDefault()
{
  return T{};
}
template <>
inline glm::quat columnDefault<glm::quat>()
{
  return glm::quat(1.0f, 0.0f, 0.0f, 0.0f); // w first: the identity (0, 0, 0, 1) as x, y, z, w
}
template <>
inline glm::mat4 columnDefault<glm::mat4>()
{
  return glm::mat4(0.0f);
}

// One bit per entry in 64-bit words; the last word's unused bits are counted as spare.
struct BitSetColumn
{
  void resize(uint32_t p_Entries)
  {
    words.resize((size_t(p_Entries) + 63u) / 64u, 0u);
    spareBits = static_cast<uint32_t>(words.size() * 64u - p_Entries);
  }
  bool test(uint32_t p_Index) const { return (words[p_Index / 64u] >> (p_Index % 64u)) & 1u; }
  void set(uint32_t p_Index, bool p_Value)
  {
    const uint64_t bit = uint64_t(1u) << (p_Index % 64u);
    words[p_Index / 64u] = p_Value ? (words[p_Index / 64u] | bit) : (words[p_Index / 64u] & ~bit);
  }

  Foundation::Vector<uint64_t> words;
  uint32_t spareBits = 0u;
};

template <typename T>
inline void resizeColumn(Foundation::Vector<T>& p_Column, uint32_t p_Entries)
{
  p_Column.resize(p_Entries, columnDefault<T>());
}
inline void resizeColumn(BitSetColumn& p_Column, uint32_t p_Entries)
{
  p_Column.resize(p_Entries);
}
template <typename T, size_t Count>
inline void resizeColumn(Foundation::Vector<T> (&p_Columns)[Count], uint32_t p_Entries)
{
  for (Foundation::Vector<T>& column : p_Columns)
    resizeColumn(column, p_Entries);
}

// Resizes the columns in argument order.
template <typename... Columns>
inline void resizeColumns(uint32_t p_Entries, Columns&... p_Columns)
{
  (resizeColumn(p_Columns, p_Entries), ...);
}

template <uint16_t ResType>
void ResourceDataBase<ResType>::resize(uint32_t p_Entries)
{
  resizeColumns(p_Entries, name, flags);
}

// Logs what resizing a column set cost on the STL heap, from construction to destruction:
// "Resource type '%s' resized (%u entries). ..." at level 2.
class ResizeLog
{
public:
  ResizeLog(uint16_t p_TypeId, uint32_t p_Entries);
  ~ResizeLog();
  ResizeLog(const ResizeLog&) = delete;
  ResizeLog& operator=(const ResizeLog&) = delete;

private:
  uint16_t m_TypeId;
  uint32_t m_Entries;
  uint32_t m_Before;
};

namespace Internal
{
// The shared destroy callbacks (ResourceManager::ms_DestroyCallbacks), called by every destroy.
void runDestroyCallbacks(Ref p_Ref);
// The shared created callbacks (ResourceManager::ms_CreatedCallbacks), called by every create.
void runCreatedCallbacks(Ref p_Ref);
// The element a failed lookup yields, so that nothing of the pool is read or written.
template <typename T>
T& scratchElement()
{
  thread_local T element;
  element = columnDefault<T>();
  return element;
}
// The name's text for messages; "<unknown_name>" for a hash without text.
Foundation::String nameText(uint32_t p_NameHash);
// Keeps p_Report for the next reportPoolRefusals; a pool notes itself at its first refusal.
void noteRefusingPool(void (*p_Report)());
} // namespace Internal

// Tells, once per pool, how many creates an exhausted pool refused since its first refusal was
// reported; the render frame calls it at its end.
void reportPoolRefusals();

// ---------------------------------------------------------------------------------------------
// A fixed-size pool of one resource type: slots with generations, a free-id stack, the dense
// list of live handles and the name map. Tag separates pools that share a data class.
// ---------------------------------------------------------------------------------------------
template <uint16_t ResType, typename DataClass, typename Tag = DataClass>
class ResourcePool
{
public:
  using ResourceData = DataClass;
  static constexpr uint32_t kFreeActiveIndex = 0xFFFFFFFFu;

  static inline DataClass ms_Data;
  static inline Foundation::Vector<Ref> ms_ActiveRefs;
  static inline Foundation::Vector<uint32_t> ms_ActiveRefIndices;
  static inline Foundation::Vector<uint32_t> ms_FreeIds;
  static inline Foundation::Vector<uint16_t> ms_Generations;
  static inline uint16_t ms_TypeId = kInvalidTypeId;
  static inline Foundation::HashMap<uint32_t, Ref> ms_NameResourceMap;
  // Name hash of the resource a failed lookup by name falls back to; 0: no default.
  static inline uint32_t ms_DefaultResourceName = 0u;
  static inline uint32_t ms_RefusedCount = 0u;

  // Sets the pool up with p_PoolSize slots; ids are then handed out from 0 upwards. Anything the
  // pool held before is forgotten.
  static void initializeResourceType(uint32_t p_PoolSize, uint16_t p_TypeId)
  {
    // Emptied first: a resize keeps the columns of the slots below the old size (a slot's list of
    // draw commands, its flags), which the slot's next holder would take over.
    ms_Data.resize(0u);
    ms_Data.resize(p_PoolSize);
    ms_ActiveRefs.clear();
    ms_FreeIds.clear();
    ms_NameResourceMap.clear();
    ms_FreeIds.reserve(p_PoolSize);
    ms_ActiveRefs.reserve(p_PoolSize);
    ms_ActiveRefIndices.assign(p_PoolSize, kFreeActiveIndex);
    ms_Generations.assign(p_PoolSize, 0u);
    for (uint32_t id = p_PoolSize; id > 0u; --id)
      ms_FreeIds.push_back(id - 1u);
    ms_TypeId = p_TypeId;
    ms_RefusedCount = 0u;
  }

  static uint32_t getPoolSize() { return static_cast<uint32_t>(ms_Generations.size()); }
  // The creates refused since the pool was set up.
  static uint32_t getRefusedCount() { return ms_RefusedCount; }
  // Forgets the refusals, as a new run would: the next refusal is reported again (tests that
  // exhaust a pool nobody sets up).
  static void forgetRefusals() { ms_RefusedCount = 0u; }

  // The invalid handle when the pool is exhausted.
  static Ref createResource(Foundation::Name p_Name)
  {
    if (ms_FreeIds.empty())
    {
      // A crowded scene asks again and again: the first refusal is reported, the others are
      // counted and their number is told once with the frame's end (reportPoolRefusals).
      if (ms_RefusedCount++ == 0u)
      {
        Logging::logMessage(Logging::kError, "'%s' resource pool exhausted (available Refs in total: %u)!",
                            getResourceTypeName(ms_TypeId), getPoolSize());
        Internal::noteRefusingPool(&reportRefusals);
      }
      return Ref();
    }
    const uint32_t id = ms_FreeIds.back();
    ms_FreeIds.pop_back();
    const Ref ref(id, ms_Generations[id], ms_TypeId);
    ms_ActiveRefs.push_back(ref);
    TESSELR_ASSERT(ms_ActiveRefIndices[id] == (uint32_t)-1);
    ms_ActiveRefIndices[id] = static_cast<uint32_t>(ms_ActiveRefs.size() - 1u);
    lookup(ms_Data.name, ref) = p_Name.m_Hash;
    // A reused slot must not claim its previous holder's internal resources.
    lookup(ms_Data.flags, ref) = 0u;
    registerName(ref, p_Name.m_Hash);
    Internal::runCreatedCallbacks(ref);
    return ref;
  }

  static void destroyResource(Ref p_Ref) { destroyResourceCommon(p_Ref); }

  // The count of the refusals after the first, reported by the pool itself.
  static void reportRefusals()
  {
    if (ms_RefusedCount > 1u)
      Logging::logMessage(Logging::kWarning, "'%s' resource pool refused %u creates while exhausted (available Refs in total: %u)",
                          getResourceTypeName(ms_TypeId), ms_RefusedCount, getPoolSize());
  }

  // The steps every destroy shares. false when the handle was refused after its report.
  static bool destroyResourceCommon(Ref p_Ref)
  {
    Internal::runDestroyCallbacks(p_Ref);
    const bool alive = isAlive(p_Ref);
    TESSELR_ASSERT(isAlive(p_Ref) && "Ref is dead");
    const bool compatible = isCompatible(p_Ref);
    TESSELR_ASSERT(isCompatible(p_Ref) && "Wrong type");
    // A dead handle or one of another pool must not free anything here.
    if (!alive || !compatible)
      return false;
    const uint32_t activeRefIdx = ms_ActiveRefIndices[p_Ref.d.id];
    TESSELR_ASSERT(activeRefIdx != (uint32_t)-1);
    if (activeRefIdx == kFreeActiveIndex)
      return false;

    ms_ActiveRefs[activeRefIdx] = ms_ActiveRefs.back();
    ms_ActiveRefs.pop_back();
    if (activeRefIdx < ms_ActiveRefs.size())
      ms_ActiveRefIndices[ms_ActiveRefs[activeRefIdx].d.id] = activeRefIdx;
    ms_ActiveRefIndices[p_Ref.d.id] = kFreeActiveIndex;
    ms_FreeIds.push_back(p_Ref.d.id);
    unregisterName(p_Ref);
    // Modulo 0xFFFF: the invalid generation is never handed out.
    ms_Generations[p_Ref.d.id] = static_cast<uint16_t>((uint32_t(ms_Generations[p_Ref.d.id]) + 1u) % 0xFFFFu);
    return true;
  }

  // False for an id outside the pool, the invalid handle included.
  static bool isAlive(Ref p_Ref)
  {
    return p_Ref.d.id < ms_Generations.size() && ms_Generations[p_Ref.d.id] == p_Ref.d.generationId;
  }
  static bool isCompatible(Ref p_Ref) { return p_Ref.d.typeId == ms_TypeId; }

  // Reports the checks of a column lookup; false when the handle must not index a column.
  static bool checkRef(Ref p_Ref)
  {
    return ms_Data.checkRef(p_Ref, ms_Generations.data(), g_ValidateRefGenerations);
  }

  // The entry of p_Ref in p_Column after the checks; a scratch element when the id cannot be used.
  template <typename Column>
  static typename Column::value_type& lookup(Column& p_Column, Ref p_Ref)
  {
    if (!checkRef(p_Ref) || p_Ref.d.id >= p_Column.size())
      return Internal::scratchElement<typename Column::value_type>();
    return p_Column[p_Ref.d.id];
  }

  static bool areInternalResourcesCreated(Ref p_Ref)
  {
    return (lookup(ms_Data.flags, p_Ref) & kInternalResourcesCreatedFlag) != 0u;
  }

  // The live resource created last under the name; else the type's default resource, else the
  // invalid handle.
  static Ref findByName(Foundation::Name p_Name)
  {
    const auto it = ms_NameResourceMap.find(p_Name.m_Hash);
    if (it != ms_NameResourceMap.end())
      return it->second;
    if (ms_DefaultResourceName == 0u)
      return Ref();
    if (Logging::getMinimumLevel() <= Logging::kDebug)
      Logging::logMessage(Logging::kDebug, "Resource '%s' of type '%s' not found - falling back to default resource '%s'...",
                        Internal::nameText(p_Name.m_Hash).c_str(), getResourceTypeName(ms_TypeId),
                        Internal::nameText(ms_DefaultResourceName).c_str());
    const auto resourceIt = ms_NameResourceMap.find(ms_DefaultResourceName);
    TESSELR_ASSERT(resourceIt != ms_NameResourceMap.end());
    return resourceIt != ms_NameResourceMap.end() ? resourceIt->second : Ref();
  }

  // Create- and destroy-internal functions of a type whose resources need no GPU object.
  static void markInternalResourcesCreated(Foundation::Vector<Ref>& p_Refs)
  {
    for (const Ref p_Ref : p_Refs)
    {
      if (!checkInternalRef(p_Ref))
        continue;
      TESSELR_ASSERT(false == areInternalResourcesCreated(p_Ref) && "Internal resources already created");
      lookup(ms_Data.flags, p_Ref) |= kInternalResourcesCreatedFlag;
    }
  }
  static void markInternalResourcesDestroyed(Foundation::Vector<Ref>& p_Refs)
  {
    for (const Ref p_Ref : p_Refs)
    {
      if (!checkInternalRef(p_Ref))
        continue;
      TESSELR_ASSERT(areInternalResourcesCreated(p_Ref) && "Internal resources not created");
      lookup(ms_Data.flags, p_Ref) &= static_cast<uint8_t>(~kInternalResourcesCreatedFlag);
    }
  }

  // Liveness and type checks of the create- and destroy-internal functions; false after a report.
  static bool checkInternalRef(Ref p_Ref)
  {
    const bool alive = isAlive(p_Ref);
    TESSELR_ASSERT(isAlive(p_Ref) && "Ref is dead");
    const bool compatible = isCompatible(p_Ref);
    TESSELR_ASSERT(isCompatible(p_Ref) && "Wrong type");
    return alive && compatible;
  }
  // The created-mark checks of the create- and destroy-internal functions, after checkInternalRef;
  // each says whether its condition held, after its report when it did not. Every type reports
  // them in these words, whatever its own function calls the handle.
  static bool checkInternalResourcesNotCreated(Ref p_Ref)
  {
    const bool notCreated = false == areInternalResourcesCreated(p_Ref);
    TESSELR_ASSERT(false == areInternalResourcesCreated(p_Ref) && "Internal resources already created");
    return notCreated;
  }
  static bool checkInternalResourcesCreated(Ref p_Ref)
  {
    const bool created = areInternalResourcesCreated(p_Ref);
    TESSELR_ASSERT(areInternalResourcesCreated(p_Ref) && "Internal resources not created");
    return created;
  }

private:
  static void registerName(Ref p_Ref, uint32_t p_NameHash)
  {
    auto it = ms_NameResourceMap.find(p_NameHash);
    if (it != ms_NameResourceMap.end())
    {
      // The texts are looked up only when the line can reach the log.
      if (Logging::getMinimumLevel() <= Logging::kDebug)
        Logging::logMessage(Logging::kDebug,
                          "Resource named '%s' of type '%s' already existing. This is perfectly fine, but be sure "
                          "to check if this is actually intended!",
                          Internal::nameText(p_NameHash).c_str(), getResourceTypeName(ms_TypeId));
      it->second = p_Ref;
      return;
    }
    ms_NameResourceMap.emplace(p_NameHash, p_Ref);
  }

  static void unregisterName(Ref p_Ref)
  {
    const uint32_t nameHash = lookup(ms_Data.name, p_Ref);
    const auto it = ms_NameResourceMap.find(nameHash);
    if (it == ms_NameResourceMap.end())
      return;
    if (it->second == p_Ref)
    {
      ms_NameResourceMap.erase(it);
      return;
    }
    if (Logging::getMinimumLevel() <= Logging::kDebug)
      Logging::logMessage(Logging::kDebug,
                        "Resource named '%s' of type '%s' found, but ref is not matching. Not removing from "
                        "name<->resource mapping!",
                        Internal::nameText(nameHash).c_str(), getResourceTypeName(ms_TypeId));
  }
};
} // namespace Tessel::Renderer::Resources

// A column of the calling type's own data object, by handle, after the lookup checks.
#define SOA(p_Column, p_Ref) (lookup(ms_Data.p_Column, (p_Ref)))
// A column of the named type's data object, from any code.
#define SOA_RES(p_Type, p_Column, p_Ref) (p_Type::lookup(p_Type::ms_Data.p_Column, (p_Ref)))
// A column of a render-pass data object, inside the render pass's code.
#define SOA_T(p_Column, p_Ref) (lookup(ms_Data.p_Column, (p_Ref)))
