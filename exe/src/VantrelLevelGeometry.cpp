/*
 * Keeps the renderer's copy of one level's static content in step with the main level. sync
 * compares the level with the one last placed and, on a change, releases the old content before
 * place loads the new and passes its entries to placeMesh, placeLight and the camera. The
 * file-level variables remember what was placed, so that release can undo it; no lock guards them.
 * The mesh switch is read only while placing, so it has to be set before the sync that places the
 * level.
 */
#include "VantrelLevelGeometry.h"

#include "VantrelRendererCamera.h"
#include "VantrelRendererLights.h"
#include "VantrelWorldMaterials.h"

#include "TesselCoreLevel.h"
#include "TesselCoreLevelGeometry.h"
#include "TesselCoreLog.h"
#include "TesselRendererFrameParameters.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace Vantrel::LevelGeometry
{
namespace
{
using Tessel::Renderer::Foundation::Name;
using Tessel::Renderer::Resources::Mesh;
using Tessel::Renderer::Resources::MeshInstance;
using Tessel::Renderer::Resources::Ref;

// Level meshes are drawn far beyond the arena's size.
constexpr float kMeshRenderDistance = 750000.0f;

bool g_MeshesEnabled = true;
// Tells "nothing synced yet" from "synced with no level", for which g_Level is null as well.
bool g_Placed = false;
// Used only for comparison, never dereferenced, so it may outlast the level it points to.
const Tessel::Core::Level* g_Level = nullptr;
// Compared along with the pointer, so that a level of another name at the same address still
// counts as a change.
Tessel::Foundation::Name32 g_LevelName;
std::vector<Ref> g_MeshInstances;
std::vector<Ref> g_Lights;
// Shared by meshes and lights and never reset, so a new level's names do not repeat those of the
// one just released: "vantrel_level_mesh_1", then "vantrel_level_light_2".
uint32_t g_Serial = 0u;

struct Sun
{
  glm::vec3 direction;
  glm::vec3 color;
  float intensity;
};
bool g_SunSet = false;
// Holds the renderer's own sun, and is meaningful only while g_SunSet is true.
Sun g_SunBefore{};

void report(int p_Line, const std::string& p_Text)
{
  Tessel::Core::LogManager::getDefaultLog()->logMessage("VantrelLevelGeometry", "Vantrel::LevelGeometry::sync", p_Line, 3,
                                                        Tessel::Foundation::String(p_Text.c_str()));
}

std::string uniqueName(const char* p_Kind)
{
  return std::string("vantrel_level_") + p_Kind + "_" + std::to_string(++g_Serial);
}

void placeMesh(const Tessel::Core::LevelGeometry::MeshEntry& p_Entry, const std::string& p_Level)
{
  const uint32_t meshName = Name(p_Entry.mesh.c_str()).m_Hash;
  // Looked up before anything is created, so an unknown name leaves no instance behind.
  if (Mesh::ms_NameResourceMap.count(meshName) == 0u)
  {
    report(__LINE__, "The level mesh '" + p_Entry.mesh + "' of '" + p_Level + "' is not a renderer mesh; it is skipped");
    return;
  }
  const uint32_t material = Vantrel::WorldMaterials::resolve(p_Entry.material);
  const Ref instance = MeshInstance::create(Name(uniqueName("mesh").c_str()));
  if (!instance.isValid())
    return;
  SOA_RES(MeshInstance, descMeshName, instance) = meshName;
  SOA_RES(MeshInstance, descPosition, instance) = p_Entry.position;
  SOA_RES(MeshInstance, descOrientation, instance) = p_Entry.orientation;
  SOA_RES(MeshInstance, descScale, instance) = p_Entry.scale;
  SOA_RES(MeshInstance, descRenderDistance, instance) = kMeshRenderDistance;
  // With no resolved material the list stays empty rather than holding a zero name.
  if (material != 0u)
    SOA_RES(MeshInstance, descMaterialNamesPerSubMesh, instance).push_back(material);
  Tessel::Renderer::System::queueCreate(instance);
  g_MeshInstances.push_back(instance);
}

// A sun changes the frame parameters and creates no light; an entry direction of (0, -1, 0) is
// stored as (0, 1, 0). The other types become renderer lights.
void placeLight(const Tessel::Core::LevelGeometry::LightEntry& p_Entry)
{
  using Tessel::Core::LevelGeometry::LightType;
  if (p_Entry.type == LightType::kSun)
  {
    Tessel::Renderer::FrameParameters& frame = Tessel::Renderer::g_FrameParameters;
    // Only the first sun entry saves the old values. A second one overrides the first, but must
    // not save the first as the state to restore.
    if (!g_SunSet)
      g_SunBefore = Sun{frame.directionalLightDirection, frame.directionalLightColor, frame.directionalLightIntensity};
    g_SunSet = true;
    // The renderer's sun direction points towards the sun.
    frame.directionalLightDirection = -p_Entry.direction;
    frame.directionalLightColor = p_Entry.color;
    frame.directionalLightIntensity = p_Entry.intensity;
    return;
  }
  RendererLights::Description description;
  description.spot = p_Entry.type == LightType::kSpot;
  description.position = p_Entry.position;
  description.direction = p_Entry.direction;
  description.color = p_Entry.color;
  description.intensity = p_Entry.intensity;
  description.radius = p_Entry.radius;
  const Ref light = RendererLights::create(uniqueName("light").c_str(), description);
  // A light that could not be created is not kept, so getLightCount counts only those that exist.
  if (light.isValid())
    g_Lights.push_back(light);
}

void place(const Tessel::Core::Level& p_Level)
{
  const Tessel::Core::LevelGeometry::Content content = Tessel::Core::LevelGeometry::load(p_Level.getName());
  const std::string levelName = p_Level.getName().getString().c_str();
  if (g_MeshesEnabled)
  {
    for (const auto& mesh : content.meshes)
      placeMesh(mesh, levelName);
  }
  for (const auto& light : content.lights)
    placeLight(light);
  if (content.hasCamera)
    RendererCamera::placeGameCamera(content.camera.position, content.camera.target);
}
} // namespace

// Does not touch meshes already placed; the value counts from the next placement on.
void setMeshesEnabled(bool p_Enabled)
{
  g_MeshesEnabled = p_Enabled;
}

void sync(const Tessel::Core::Level* p_MainLevel)
{
  const Tessel::Foundation::Name32 name = p_MainLevel != nullptr ? p_MainLevel->getName() : Tessel::Foundation::Name32::Blank;
  // Also ends repeated calls with null early, since both the pointer and the blank name then
  // match.
  if (g_Placed && p_MainLevel == g_Level && name == g_LevelName)
    return;
  // Has to come before the new state is stored, because release clears g_Placed and g_Level. It
  // also puts the old sun back, so that the next level saves the renderer's values and not its
  // predecessor's.
  release();
  g_Level = p_MainLevel;
  g_LevelName = name;
  g_Placed = true;
  if (p_MainLevel != nullptr)
    place(*p_MainLevel);
}

void release()
{
  for (const Ref instance : g_MeshInstances)
  {
    // The instance may have been destroyed elsewhere since it was placed.
    if (MeshInstance::isAlive(instance))
      Tessel::Renderer::System::queueDestruction(instance);
  }
  g_MeshInstances.clear();
  for (const Ref light : g_Lights)
    RendererLights::destroy(light);
  g_Lights.clear();
  // Changes made to the sun while the level was placed are overwritten here.
  if (g_SunSet)
  {
    Tessel::Renderer::FrameParameters& frame = Tessel::Renderer::g_FrameParameters;
    frame.directionalLightDirection = g_SunBefore.direction;
    frame.directionalLightColor = g_SunBefore.color;
    frame.directionalLightIntensity = g_SunBefore.intensity;
    g_SunSet = false;
  }
  // Makes the next sync place its level again, even the same one.
  g_Placed = false;
  g_Level = nullptr;
}

uint32_t getMeshInstanceCount()
{
  return uint32_t(g_MeshInstances.size());
}

uint32_t getLightCount()
{
  return uint32_t(g_Lights.size());
}
} // namespace Vantrel::LevelGeometry
