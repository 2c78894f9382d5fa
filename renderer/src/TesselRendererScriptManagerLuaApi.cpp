/*
 * Exposes the renderer to Lua scripts and supplies an allocation callback for Lua's memory.
 * registerScriptApi installs the globals; the C functions behind the Renderer table read their
 * arguments from the Lua stack, call the LuaApi function of the same name and push its result.
 * LuaApi works on Refs and resource columns and hands creation, placement and destruction to
 * Internal, which the test scenes use as well. Liveness is tested in these lower layers, so a dead
 * Ref leaves a setter without effect and makes a getter return zero. allocateLuaMemory stands
 * apart and counts Lua's requests in g_LuaMemoryInUse.
 */
#include "TesselRendererScriptManagerLuaApi.h"

#include "TesselRendererFrameParameters.h"
#include "TesselRendererMemory.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererScriptManager.h"
#include "TesselRendererScriptManagerTestScenes.h"
#include "TesselRendererScriptValues.h"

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

using Vec3 = glm::vec3;
using ScriptValues::callGuarded;
using ScriptValues::checkValue;
using ScriptValues::pushValue;

// ---- Ref, Name, Vec3 ----------------------------------------------------------------------
int newRef(lua_State* p_L)
{
  pushValue<Ref>(p_L);
  return 1;
}

int refIsValid(lua_State* p_L)
{
  lua_pushboolean(p_L, ScriptValues::checkSelf<Ref>(p_L).isValid() ? 1 : 0);
  return 1;
}

// Meant for a dot call such as Name.new("crate"). A colon call would pass the table as well, and
// the exact count check would then raise an error for 2 arguments instead of 1. A number is
// accepted as text, so Name.new(5) builds the name "5".
int newName(lua_State* p_L)
{
  ScriptValues::checkArgumentCount(p_L, 1);
  const char* text = ScriptValues::checkText(p_L, 1);
  pushValue<Foundation::Name>(p_L, text);
  return 1;
}

// Scripts only ever build (s, s, s): the one constructor takes the one number.
int newVec3(lua_State* p_L)
{
  ScriptValues::checkArgumentCount(p_L, 1);
  const float value = ScriptValues::checkNumber(p_L, 1);
  pushValue<Vec3>(p_L, value);
  return 1;
}

void registerValueTypes(lua_State* p_L)
{
  const luaL_Reg refFunctions[] = {{"new", &newRef}, {"isValid", &refIsValid}, {nullptr, nullptr}};
  ScriptValues::registerValueType<Ref>(p_L, "Ref", refFunctions);
  const luaL_Reg nameFunctions[] = {{"new", &newName}, {nullptr, nullptr}};
  ScriptValues::registerValueType<Foundation::Name>(p_L, "Name", nameFunctions);
  const luaL_Reg vec3Functions[] = {{"new", &newVec3}, {nullptr, nullptr}};
  ScriptValues::registerValueType<Vec3>(p_L, "Vec3", vec3Functions);
}

// ---- The "Renderer" table -------------------------------------------------------------------
int getPlayerPosition(lua_State* p_L)
{
  pushValue<Vec3>(p_L, LuaApi::getPlayerPosition());
  return 1;
}

int getCameraPosition(lua_State* p_L)
{
  const Foundation::Name camera = checkValue<Foundation::Name>(p_L, 1);
  pushValue<Vec3>(p_L, LuaApi::getCameraPosition(camera));
  return 1;
}

int findMeshInstance(lua_State* p_L)
{
  const Foundation::Name name = checkValue<Foundation::Name>(p_L, 1);
  pushValue<Ref>(p_L, LuaApi::findMeshInstance(name));
  return 1;
}

int createMeshInstance(lua_State* p_L)
{
  const Foundation::Name name = checkValue<Foundation::Name>(p_L, 1);
  // Declared outside the lambda so that the new handle is still there to be pushed after the
  // guarded call.
  Ref created;
  callGuarded(p_L, [&] {
    created = LuaApi::createMeshInstance(name);
    return 0;
  });
  pushValue<Ref>(p_L, created);
  return 1;
}

int updateMeshInstance(lua_State* p_L)
{
  const Ref instance = checkValue<Ref>(p_L, 1);
  const Foundation::Name mesh = checkValue<Foundation::Name>(p_L, 2);
  return callGuarded(p_L, [&] {
    LuaApi::updateMeshInstance(instance, mesh);
    return 0;
  });
}

int destroyMeshInstance(lua_State* p_L)
{
  const Ref instance = checkValue<Ref>(p_L, 1);
  return callGuarded(p_L, [&] {
    LuaApi::destroyMeshInstance(instance);
    return 0;
  });
}

int setMeshInstancePosition(lua_State* p_L)
{
  const Ref instance = checkValue<Ref>(p_L, 1);
  const Vec3 position = checkValue<Vec3>(p_L, 2);
  LuaApi::setMeshInstancePosition(instance, position);
  return 0;
}

int getMeshInstancePosition(lua_State* p_L)
{
  const Ref instance = checkValue<Ref>(p_L, 1);
  pushValue<Vec3>(p_L, LuaApi::getMeshInstancePosition(instance));
  return 1;
}

int setMeshInstanceScale(lua_State* p_L)
{
  const Ref instance = checkValue<Ref>(p_L, 1);
  const Vec3 scale = checkValue<Vec3>(p_L, 2);
  LuaApi::setMeshInstanceScale(instance, scale);
  return 0;
}

int getMeshInstanceScale(lua_State* p_L)
{
  const Ref instance = checkValue<Ref>(p_L, 1);
  pushValue<Vec3>(p_L, LuaApi::getMeshInstanceScale(instance));
  return 1;
}

void registerRendererTable(lua_State* p_L)
{
  // The null pair marks the end of the list for luaL_setfuncs, which registers the functions at
  // once, so the array can be a local. lua_setglobal then pops the new table and leaves the stack
  // as it was found.
  const luaL_Reg functions[] = {{"getPlayerPosition", &getPlayerPosition},
                                {"getCameraPosition", &getCameraPosition},
                                {"findMeshInstance", &findMeshInstance},
                                {"createMeshInstance", &createMeshInstance},
                                {"updateMeshInstance", &updateMeshInstance},
                                {"destroyMeshInstance", &destroyMeshInstance},
                                {"setMeshInstancePosition", &setMeshInstancePosition},
                                {"getMeshInstancePosition", &getMeshInstancePosition},
                                {"setMeshInstanceScale", &setMeshInstanceScale},
                                {"getMeshInstanceScale", &getMeshInstanceScale},
                                {nullptr, nullptr}};
  lua_newtable(p_L);
  luaL_setfuncs(p_L, functions, 0);
  lua_setglobal(p_L, "Renderer");
}
} // namespace

// Has to run on a Lua state before any script there uses the API, since globals such as Name and
// Renderer do not exist until then.
void registerScriptApi(lua_State* p_L)
{
  registerValueTypes(p_L);
  registerRendererTable(p_L);
  lua_newtable(p_L);
  lua_setglobal(p_L, "Testing");
  Testing::registerTestScenes(p_L);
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
  // The end test must come first, as the other two read the found entry. Each failure gives (0, 0,
  // 0), which a script cannot tell from a camera standing at the origin.
  if (it == Camera::ms_NameResourceMap.end() || !it->second.isValid() || !Camera::isAlive(it->second))
    return glm::vec3(0.0f);
  return SOA_RES(Camera, descPosition, it->second);
}

// An unknown name gives a default Ref. A known one is handed back as the map stores it, with no
// test here that the instance is still alive.
Ref findMeshInstance(Foundation::Name p_Name)
{
  const auto it = MeshInstance::ms_NameResourceMap.find(p_Name.m_Hash);
  return it != MeshInstance::ms_NameResourceMap.end() ? it->second : Ref();
}

// The one name serves twice, as the instance's own name and as the name of its mesh;
// updateMeshInstance can select another mesh later. An invalid Ref is returned before the list is
// built, so internal resources are only requested for an instance that exists.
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
  // The new mesh name is stored before the internal resources are built again. Existing ones are
  // destroyed in between, so that the old set is not left behind; an instance that has none yet
  // goes straight to creation.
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

// A placement is written as a whole, so the scale and orientation are read back and passed on
// unchanged. The validity test has to precede these lookups, because they use the Ref to find the
// column entry.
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

// A dead Ref yields a scale of (0, 0, 0), not the neutral (1, 1, 1), so a script that multiplies
// by the result gets zero.
glm::vec3 getMeshInstanceScale(Ref p_MeshInstanceRef)
{
  const glm::vec3 scale = SOA_RES(MeshInstance, descScale, p_MeshInstanceRef);
  return MeshInstance::isAlive(p_MeshInstanceRef) ? scale : glm::vec3(0.0f);
}
} // namespace LuaApi

namespace Internal
{
// Records only the hash of the mesh name and builds no internal resources; that step is left to
// the caller. The scenes rely on this split to create many instances first and then build their
// resources with one call on the whole list.
Ref createMeshInstanceResource(Foundation::Name p_Name, Foundation::Name p_MeshName)
{
  const Ref ref = MeshInstance::create(p_Name);
  if (ref.isValid())
    SOA_RES(MeshInstance, descMeshName, ref) = p_MeshName.m_Hash;
  return ref;
}

// The script setters and both test scenes place their instances through here. The placement is
// dropped without a change when the Ref is invalid, dead or not compatible, so callers need not
// repeat these tests before each write.
void updateMeshInstanceTransform(Ref p_MeshInstanceRef, const glm::vec3& p_Position, const glm::vec3& p_Scale,
                                 const glm::quat& p_Orientation)
{
  TESSELR_ASSERT(p_MeshInstanceRef.isValid());
  TESSELR_ASSERT(isAlive(p_MeshInstanceRef));
  // A dead Ref's slot may belong to another instance by now.
  if (!p_MeshInstanceRef.isValid() || !isAlive(p_MeshInstanceRef) || !MeshInstance::isCompatible(p_MeshInstanceRef))
  {
    TESSELR_ASSERT(areInternalResourcesCreated(p_MeshInstanceRef));
    return;
  }
  // The placement reports a live instance without internal resources itself, in the same
  // words, and still stores the placement: one report per failed check.
  MeshInstance::setTransform(p_MeshInstanceRef, p_Position, p_Scale, p_Orientation);
}

// Returns false when the Ref is refused and nothing was queued. The scenes ignore the result: a
// script may already have destroyed one of their instances, and its dead Ref is then simply
// skipped. Validity is tested before the type and liveness.
bool queueMeshInstanceDestroy(Ref p_MeshInstanceRef)
{
  // A Ref of another type would free a resource the scripts never made, and a dead one the
  // instance that took its slot over.
  if (!p_MeshInstanceRef.isValid() || p_MeshInstanceRef.d.typeId != Resources::ResourceType::kMeshInstance ||
      !MeshInstance::isAlive(p_MeshInstanceRef))
    return false;
  return System::queueDestruction(p_MeshInstanceRef);
}

// Follows the lua_Alloc contract: a new size of 0 frees the block and returns null, a null block
// asks for a fresh allocation, and anything else resizes. Null for a nonzero size tells Lua that
// the request failed, and Lua then still owns the old block.
void* allocateLuaMemory(void* /*p_UserData*/, void* p_Block, size_t p_OldSize, size_t p_NewSize)
{
  if (p_NewSize == 0u)
  {
    if (p_Block == nullptr)
      return nullptr;
    // Freeing looks the heap up without creating it, while the allocating path below uses
    // ensureAllocator because it cannot go on without one.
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
  // Unsigned wrap makes one addition serve for growing and shrinking. Going from 100 to 40 bytes
  // adds 40 - 100, which is 4294967236 in 32 bits, and the sum wraps to 60 less than before.
  g_LuaMemoryInUse += uint32_t(p_NewSize) - uint32_t(p_OldSize);
  return heap->reallocate(p_Block, uint32_t(p_NewSize));
}
} // namespace Internal
} // namespace Tessel::Renderer::ScriptManager
