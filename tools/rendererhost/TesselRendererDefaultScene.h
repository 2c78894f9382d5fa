#pragma once
// The renderer host's default scene, built as code on a started render process: the camera
// "ActiveCamera" on a slow orbit, a ground plane with the cube, sphere and monkey meshes, a wall
// that hides the monkey from the camera's start position, a directional light with shadows, four
// coloured point lights, a spot light and a box light with shadows, a projector light, two
// decals, a fog volume, a specular and an irradiance probe, a small sphere far brighter than the
// rest, a frosted glass sphere, a sphere of skin with a cap of hair, a mesh that moves every
// frame, a sphere that particles are born on, a second one they are moved onto, and the shipped
// patch of plants. Ground, walls and meshes are drawn with the game world's surface materials.
// The gpu tests and benchmarks build the same scene through this library.

#include "TesselRendererResources.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Tessel::RendererHost
{
struct DefaultScene
{
  Renderer::Resources::Ref camera;
  Renderer::Resources::Ref movingMesh;
  // The sphere a Mesh-type emitter of the scene spawns its particles on.
  Renderer::Resources::Ref emissionMeshInstance;
  // A second sphere of that mesh, which another emitter of the scene moves its particles onto.
  Renderer::Resources::Ref moveTargetMeshInstance;
  // The glass sphere's material (the "Glass" material pass only).
  Renderer::Resources::Ref glassMaterial;
  // The skin sphere's material (G-buffer and shadows, subsurface scattering 1) and its hair
  // cap's (the "HairBack" and "HairFront" material passes only).
  Renderer::Resources::Ref skinMaterial;
  Renderer::Resources::Ref hairMaterial;
  std::vector<Renderer::Resources::Ref> meshInstances;
  std::vector<Renderer::Resources::Ref> lights;
  std::vector<Renderer::Resources::Ref> lightFrustums;
  std::vector<Renderer::Resources::Ref> decals;
  std::vector<Renderer::Resources::Ref> fogVolumes;
  std::vector<Renderer::Resources::Ref> specularProbes;
  std::vector<Renderer::Resources::Ref> irradianceProbes;
  // The emitters of the shipped default particle effect, then one mesh, one distortion, one
  // emitting from the emission sphere, one moving onto the second sphere and (last) one sprite emitter of the scene's own, in front of the camera and in the sun; none
  // while the particle system has not started.
  std::vector<Renderer::Resources::Ref> particleEmitterInstances;
  // The static mesh instances placeDefaultSceneStaticMeshes registered.
  std::vector<Renderer::Resources::Ref> staticMeshInstances;
  // Seconds since the scene was built; drives the orbit and the moving mesh.
  float time = 0.0f;
  // placeDefaultScenePlantsWalker ran: the walker crosses the plants every frame.
  bool plantsWalker = false;
  // The grid file kDefaultIrradianceGridName was found under "media/" and loaded.
  bool irradianceGridLoaded = false;
};

// The irradiance grid the scene loads: "media/default_scene.irradiance_grid.json".
constexpr const char* kDefaultIrradianceGridName = "default_scene";

// The skin sphere stands on the ground right of the monkey, in view from the camera's start.
constexpr const char* kSkinMaterialName = "SkinMaterial";
constexpr const char* kHairMaterialName = "HairMaterial";
constexpr glm::vec3 kSkinSpherePosition(650.0f, 100.0f, 250.0f);

// Creates the scene's resources; the render process must be initialised. A resource whose pool
// is exhausted is left out (the pool has reported it). false when the camera could not be made.
bool buildDefaultScene(DefaultScene& p_Scene);
// The name of the particle effect the scene shows and the point its emitters stand on.
constexpr const char* kDefaultParticleEffectName = "default_sparks";
// Spawns the default effect's emitters (the particle system and its definitions must have
// started); false when the effect or one of its emitters could not be placed.
bool spawnDefaultParticleEffect(DefaultScene& p_Scene, std::string* p_Reason = nullptr);
// The host's static meshes, drawn through the static mesh groups and culled on the GPU: a row of
// wooden balls on the ground behind the scene, and one that the wall hides from the camera's
// start position. Apart from buildDefaultScene, since the tests that build the scene bring static
// meshes of their own. The emission sphere's mesh must exist (buildDefaultScene makes it); false
// when none could be placed.
bool placeDefaultSceneStaticMeshes(DefaultScene& p_Scene);

// The resources the frame's asset overrides act on, under their names: a sensor in the plants
// with its light (its light's range follows the sensor's size and it pushes the plants in
// pulses), a head-light mesh (never culled by its own bounds), a repeller in the plants (it
// pushes them while it is drawn) and the hexagon grid image (which the shaders find through
// "ParameterIndex": the host's marker shows it). Apart from buildDefaultScene, since the tests that
// build the scene compare frames the pulses would change. false when one could not be made.
bool placeDefaultSceneOverriddenAssets(DefaultScene& p_Scene);

// Someone walking through the plants, as the game's characters do: a force that pushes the blades
// near it and asks for their rustle events, which the scene listens to (the vegetation window
// lists them). Apart from buildDefaultScene, since the tests that build the scene compare frames
// the pushed plants would change.
void placeDefaultScenePlantsWalker(DefaultScene& p_Scene);

// Before each frame: the camera's orbit, the moving mesh, the plants' walker and the player
// position (the camera's).
void updateDefaultScene(DefaultScene& p_Scene, float p_DeltaTime);

} // namespace Tessel::RendererHost
