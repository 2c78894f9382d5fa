#include "TesselRendererScriptManagerLuaApi.h"

#include "TesselLuaBinding.h"
#include "TesselRendererFrameParameters.h"
#include "TesselRendererMemory.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererScriptManager.h"
#include "TesselRendererScriptManagerTestScenes.h"

#include <cstdint>
#include <limits>

namespace Tessel::Renderer::ScriptManager
{
using Resources::MeshInstance;
using Resources::Ref;

namespace
{
bool isAlive(Ref p_MeshInstanceRef)
{
  return MeshInstance::isAlive(p_MeshInstanceRef);
}

bool areInternalResourcesCreated(Ref p_MeshInstanceRef)
{
  return MeshInstance::areInternalResourcesCreated(p_MeshInstanceRef);
}

// The column lookups report an unusable or dead Ref; only a live mesh instance is used further.
bool isLiveMeshInstance(Ref p_MeshInstanceRef)
{
  return MeshInstance::checkRef(p_MeshInstanceRef) && MeshInstance::isAlive(p_MeshInstanceRef);
}

void registerValueTypes(Core::Lua::State& p_State)
{
  p_State.newUsertype<Ref>("Ref").constructor().method("isValid", [](Ref* p_Ref) { return p_Ref->isValid(); }).commit("Ref");
  p_State.newUsertype<Foundation::Name>("Name")
      .constructor("new", [](const char* p_Text) { return Foundation::Name(p_Text); })
      .commit("Name");
  // The three-number constructor is replaced at once: scripts only ever build (s, s, s).
  p_State.newUsertype<glm::vec3>("Vec3")
      .constructor("new", [](float p_X, float p_Y, float p_Z) { return glm::vec3(p_X, p_Y, p_Z); })
      .constructor("new", [](float p_Value) { return glm::vec3(p_Value); })
      .commit("Vec3");
}

// A function of the table on top of the stack.
template <typename F>
void setTableFunction(lua_State* p_L, const char* p_Name, F&& p_Function)
{
  Core::Lua::pushFunction(p_L, std::function(std::forward<F>(p_Function)));
  lua_setfield(p_L, -2, p_Name);
}

void registerRendererTable(Core::Lua::State& p_State)
{
  lua_State* L = p_State.get();
  lua_newtable(L);
  setTableFunction(L, "getPlayerPosition", []() { return LuaApi::getPlayerPosition(); });
  setTableFunction(L, "getCameraPosition", [](Foundation::Name p_Camera) { return LuaApi::getCameraPosition(p_Camera); });
  setTableFunction(L, "findMeshInstance", [](Foundation::Name p_Name) { return LuaApi::findMeshInstance(p_Name); });
  setTableFunction(L, "createMeshInstance", [](Foundation::Name p_Name) { return LuaApi::createMeshInstance(p_Name); });
  setTableFunction(L, "updateMeshInstance",
                   [](Ref p_Instance, Foundation::Name p_Mesh) { LuaApi::updateMeshInstance(p_Instance, p_Mesh); });
  setTableFunction(L, "destroyMeshInstance", [](Ref p_Instance) { LuaApi::destroyMeshInstance(p_Instance); });
  setTableFunction(L, "setMeshInstancePosition",
                   [](Ref p_Instance, glm::vec3 p_Position) { LuaApi::setMeshInstancePosition(p_Instance, p_Position); });
  setTableFunction(L, "getMeshInstancePosition", [](Ref p_Instance) { return LuaApi::getMeshInstancePosition(p_Instance); });
  setTableFunction(L, "setMeshInstanceScale",
                   [](Ref p_Instance, glm::vec3 p_Scale) { LuaApi::setMeshInstanceScale(p_Instance, p_Scale); });
  setTableFunction(L, "getMeshInstanceScale", [](Ref p_Instance) { return LuaApi::getMeshInstanceScale(p_Instance); });
  lua_setglobal(L, "Renderer");
}
} // namespace

void registerScriptApi(Core::Lua::State& p_State)
{
  registerValueTypes(p_State);
  registerRendererTable(p_State);
  lua_newtable(p_State.get());
  lua_setglobal(p_State.get(), "Testing");
  Testing::registerTestScenes(p_State);
}

namespace LuaApi
{
glm::vec3 getPlayerPosition()
{
  return g_FrameParameters.playerWorldPosition;
}

glm::vec3 getCameraPosition(Foundation::Name p_CameraName)
{
  using Resources::Camera;
  const auto it = Camera::ms_NameResourceMap.find(p_CameraName.m_Hash);
  if (it == Camera::ms_NameResourceMap.end() || !it->second.isValid() || !Camera::isAlive(it->second))
    return glm::vec3(0.0f);
  return SOA_RES(Camera, descPosition, it->second);
}

Ref findMeshInstance(Foundation::Name p_Name)
{
  const auto it = MeshInstance::ms_NameResourceMap.find(p_Name.m_Hash);
  return it != MeshInstance::ms_NameResourceMap.end() ? it->second : Ref();
}

Ref createMeshInstance(Foundation::Name p_Name)
{
  const Ref ref = Internal::createMeshInstanceResource(p_Name, p_Name);
  if (!ref.isValid())
    return ref;
  Resources::RefList created = {ref};
  MeshInstance::createInternalResources(created);
  return ref;
}

void updateMeshInstance(Ref p_MeshInstanceRef, Foundation::Name p_MeshName)
{
  if (!isLiveMeshInstance(p_MeshInstanceRef))
    return;
  SOA_RES(MeshInstance, descMeshName, p_MeshInstanceRef) = p_MeshName.m_Hash;
  Resources::RefList instance = {p_MeshInstanceRef};
  if (MeshInstance::areInternalResourcesCreated(p_MeshInstanceRef))
    MeshInstance::destroyInternalResources(instance);
  MeshInstance::createInternalResources(instance);
}

void destroyMeshInstance(Ref p_MeshInstanceRef)
{
  Internal::queueMeshInstanceDestroy(p_MeshInstanceRef);
}

void setMeshInstancePosition(Ref p_MeshInstanceRef, const glm::vec3& p_Position)
{
  if (!p_MeshInstanceRef.isValid())
    return;
  Internal::updateMeshInstanceTransform(p_MeshInstanceRef, p_Position, SOA_RES(MeshInstance, descScale, p_MeshInstanceRef),
                                        SOA_RES(MeshInstance, descOrientation, p_MeshInstanceRef));
}

glm::vec3 getMeshInstancePosition(Ref p_MeshInstanceRef)
{
  const glm::vec3 position = SOA_RES(MeshInstance, descPosition, p_MeshInstanceRef);
  return MeshInstance::isAlive(p_MeshInstanceRef) ? position : glm::vec3(0.0f);
}

void setMeshInstanceScale(Ref p_MeshInstanceRef, const glm::vec3& p_Scale)
{
  if (!p_MeshInstanceRef.isValid())
    return;
  Internal::updateMeshInstanceTransform(p_MeshInstanceRef, SOA_RES(MeshInstance, descPosition, p_MeshInstanceRef), p_Scale,
                                        SOA_RES(MeshInstance, descOrientation, p_MeshInstanceRef));
}

glm::vec3 getMeshInstanceScale(Ref p_MeshInstanceRef)
{
  const glm::vec3 scale = SOA_RES(MeshInstance, descScale, p_MeshInstanceRef);
  return MeshInstance::isAlive(p_MeshInstanceRef) ? scale : glm::vec3(0.0f);
}
} // namespace LuaApi

namespace Internal
{
Ref createMeshInstanceResource(Foundation::Name p_Name, Foundation::Name p_MeshName)
{
  const Ref ref = MeshInstance::create(p_Name);
  if (ref.isValid())
    SOA_RES(MeshInstance, descMeshName, ref) = p_MeshName.m_Hash;
  return ref;
}

void updateMeshInstanceTransform(Ref p_MeshInstanceRef, const glm::vec3& p_Position, const glm::vec3& p_Scale,
                                 const glm::quat& p_Orientation)
{
  TESSELR_ASSERT(p_MeshInstanceRef.isValid());
  TESSELR_ASSERT(isAlive(p_MeshInstanceRef));
  TESSELR_ASSERT(areInternalResourcesCreated(p_MeshInstanceRef));
  // A dead Ref's slot may belong to another instance by now.
  if (!p_MeshInstanceRef.isValid() || !isAlive(p_MeshInstanceRef) || !MeshInstance::isCompatible(p_MeshInstanceRef))
    return;
  MeshInstance::setTransform(p_MeshInstanceRef, p_Position, p_Scale, p_Orientation);
}

bool queueMeshInstanceDestroy(Ref p_MeshInstanceRef)
{
  // A Ref of another type would free a resource the scripts never made, and a dead one the
  // instance that took its slot over.
  if (!p_MeshInstanceRef.isValid() || p_MeshInstanceRef.d.typeId != Resources::ResourceType::kMeshInstance ||
      !MeshInstance::isAlive(p_MeshInstanceRef))
    return false;
  return System::queueDestroy(p_MeshInstanceRef);
}

void* allocateLuaMemory(void* /*p_UserData*/, void* p_Block, size_t p_OldSize, size_t p_NewSize)
{
  if (p_NewSize == 0u)
  {
    if (p_Block == nullptr)
      return nullptr;
    if (Memory::TlsfAllocator* heap = Memory::getAllocator<Memory::LuaAllocator>())
      heap->free(p_Block);
    g_LuaMemoryInUse -= uint32_t(p_OldSize);
    return nullptr;
  }
  // The heap counts in 32 bits; a larger request must fail rather than wrap to a small block.
  if (p_NewSize > size_t(std::numeric_limits<uint32_t>::max() - Memory::TlsfAllocator::kHeaderSize))
    return nullptr;
  Memory::TlsfAllocator* heap = Memory::ensureAllocator<Memory::LuaAllocator>();
  if (p_Block == nullptr)
  {
    // Without a block the old size names the kind of object Lua makes, not a size.
    g_LuaMemoryInUse += uint32_t(p_NewSize);
    return heap->allocateAligned(uint32_t(p_NewSize), 1u);
  }
  g_LuaMemoryInUse += uint32_t(p_NewSize) - uint32_t(p_OldSize);
  return heap->reallocate(p_Block, uint32_t(p_NewSize));
}
} // namespace Internal
} // namespace Tessel::Renderer::ScriptManager
