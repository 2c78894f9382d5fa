/*
 * Creates the built-in meshes, first those loaded from OBJ files and then those generated in code,
 * and appends their Refs to ms_StaticResources. The Refs are appended untested, so whoever walks
 * that list has to cope with invalid ones.
 */
#include "TesselRendererSystemDefaults.h"

#include "TesselRendererMeshProcedural.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystemRenderProcess.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Tessel::Renderer::System
{
namespace DefaultMeshesDetail
{
struct DefaultObjMesh
{
  // The resource name is independent of the file name: "renderer_default" is the monkey, and the
  // default buffer, image and material use that same name for their own types.
  const char* name;
  const char* relativePath;
};

constexpr DefaultObjMesh kDefaultObjMeshes[kDefaultObjMeshCount] = {
    {"renderer_default", "assets/meshes/monkey.obj_"},
    {"renderer_default_cube", "assets/meshes/cube.obj_"},
    {"renderer_default_sphere", "assets/meshes/sphere.obj_"},
};

// 45 degrees in radians.
constexpr float kQuarterPi = 0.7853982f;
} // namespace DefaultMeshesDetail

namespace Defaults
{
void createDefaultObjMeshes(Resources::RefList& p_StaticResources)
{
  // Handed over as a name, not a Ref; it is the built-in material that carries
  // FEAT_NO_NORMAL_MAPPING.
  const Foundation::Name materialName("renderer_default_no_normal_mapping");
  for (const DefaultMeshesDetail::DefaultObjMesh& mesh : DefaultMeshesDetail::kDefaultObjMeshes)
  {
    Foundation::String path = Settings::ms_WorkingDirectory;
    // Joined without adding a separator, so a non-empty working directory must end in one: "data/"
    // gives "data/assets/meshes/cube.obj_", while "data" would give "dataassets/meshes/cube.obj_".
    path.append(mesh.relativePath);
    // A file that failed to load leaves the invalid Ref in the list, in its place.
    p_StaticResources.push_back(
        Resources::Mesh::createFromObjFile(Foundation::Name(mesh.name), materialName, path.c_str(), kDefaultMeshPositionScale));
  }
}

// Unlike the OBJ meshes, these are given neither a material name nor a position scale here.
void createDefaultProceduralMeshes(Resources::RefList& p_StaticResources)
{
  namespace Procedural = ProceduralMeshes;
  const glm::vec3 origin(0.0f);
  p_StaticResources.push_back(Procedural::createSphere(Foundation::Name("renderer_procedural_sphere"), origin, 1.0f));
  p_StaticResources.push_back(Procedural::createHemisphere(Foundation::Name("renderer_procedural_hemisphere"), origin, 1.0f));
  p_StaticResources.push_back(Procedural::createCapsule(Foundation::Name("renderer_procedural_capsule"), origin, 0.5f, 1.0f));
  p_StaticResources.push_back(Procedural::createCube(Foundation::Name("renderer_procedural_cube"), origin, glm::vec3(0.5f)));
  p_StaticResources.push_back(
      Procedural::createCone(Foundation::Name("renderer_procedural_cone"), origin, DefaultMeshesDetail::kQuarterPi, 1.0f, 0.0f));
  p_StaticResources.push_back(Procedural::createCylinder(Foundation::Name("renderer_procedural_cylinder"), origin, 1.0f, 1.0f));
  p_StaticResources.push_back(Procedural::createPlane(Foundation::Name("renderer_procedural_plane"), origin, glm::vec2(0.5f)));
}
} // namespace Defaults

void createDefaultMeshes()
{
  TESSELR_PROFILE_SCOPE("Renderer", "Create Default Meshes", 0x80FF00FF);
  Defaults::createDefaultObjMeshes(ms_StaticResources);
  // Runs between the two groups: the OBJ meshes have been requested by now, the procedural ones do
  // not exist yet.
  Resources::StaticMeshInstance::createGpuCullingCommands();
  Defaults::createDefaultProceduralMeshes(ms_StaticResources);
}
} // namespace Tessel::Renderer::System
