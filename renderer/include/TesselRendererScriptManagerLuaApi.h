#pragma once
// What the renderer's Lua scripts reach: the value types Ref, Name and Vec3, the global table
// "Renderer" with its mesh-instance, player and camera functions, the empty table "Testing",
// and the mesh-instance operations the test scenes share with it.

#include "TesselRendererFoundationName.h"
#include "TesselRendererResources.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

struct lua_State;

namespace Tessel::Renderer::ScriptManager
{
// Registers Ref, Name, Vec3, "Renderer", "Testing" and the test scene types, in this order.
void registerScriptApi(lua_State* p_L);

// The functions of the "Renderer" table.
namespace LuaApi
{
glm::vec3 getPlayerPosition();
// (0, 0, 0) for a name no live camera has.
glm::vec3 getCameraPosition(Foundation::Name p_CameraName);
// The instance created last under the name, or the invalid Ref.
Resources::Ref findMeshInstance(Foundation::Name p_Name);
// An instance named p_Name drawing the mesh p_Name, its internal resources created.
Resources::Ref createMeshInstance(Foundation::Name p_Name);
// Draws p_MeshName from now on: the internal resources are made again.
void updateMeshInstance(Resources::Ref p_MeshInstanceRef, Foundation::Name p_MeshName);
// Queues a valid Ref of a live mesh instance for the frame's destruction; other Refs are ignored.
void destroyMeshInstance(Resources::Ref p_MeshInstanceRef);
void setMeshInstancePosition(Resources::Ref p_MeshInstanceRef, const glm::vec3& p_Position);
glm::vec3 getMeshInstancePosition(Resources::Ref p_MeshInstanceRef);
void setMeshInstanceScale(Resources::Ref p_MeshInstanceRef, const glm::vec3& p_Scale);
glm::vec3 getMeshInstanceScale(Resources::Ref p_MeshInstanceRef);
} // namespace LuaApi

namespace Internal
{
// A new mesh instance named p_Name drawing p_MeshName, with the creation values of every
// column and no internal resources; the invalid Ref when the pool is exhausted.
Resources::Ref createMeshInstanceResource(Foundation::Name p_Name, Foundation::Name p_MeshName);
// Stores what changed by 2^-23 or more, keeps the previous world matrix and marks the instance
// dirty once; a Ref that is invalid or dead is reported and changes nothing.
void updateMeshInstanceTransform(Resources::Ref p_MeshInstanceRef, const glm::vec3& p_Position, const glm::vec3& p_Scale,
                                 const glm::quat& p_Orientation);
// Queues the Ref for destruction when it is a valid Ref of a live mesh instance; false otherwise.
bool queueMeshInstanceDestroy(Resources::Ref p_MeshInstanceRef);
} // namespace Internal
} // namespace Tessel::Renderer::ScriptManager
