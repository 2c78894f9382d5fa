#include "TesselRendererDefaultScene.h"

#include "TesselRendererDefaultSceneEmissionMesh.h"

#include "TesselParticleSystem.h"
#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemEmitterInstance.h"
#include "TesselParticleSystemForceField.h"
#include "TesselParticleSystemForceFieldInstance.h"
#include "TesselParticleSystemParticleFX.h"
#include "TesselParticleSystemVectorField.h"
#include "TesselParticleSystemVectorFieldInstance.h"
#include "TesselRendererFrameParameters.h"
#include "TesselRendererIrradianceGridManager.h"
#include "TesselRendererLightClustering.h"
#include "TesselRendererMeshProcedural.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMaterial.h"
#include "VantrelWorldMaterials.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererVegetationEvents.h"
#include "TesselRendererVegetationFiles.h"
#include "TesselRendererVegetationMeshTable.h"
#include "TesselRendererVegetationSystem.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>

namespace Tessel::RendererHost
{
namespace
{
namespace Resources = Renderer::Resources;
using Renderer::Foundation::Name;
using Resources::Ref;

// World units are centimetres.
constexpr float kOrbitRadius = 1600.0f;
constexpr float kOrbitHeight = 600.0f;
// One turn in two minutes.
constexpr float kOrbitAngularSpeed = 6.2831853f / 120.0f;
// Centimetres per unit of the built-in meshes, and the moving cube's half extent.
constexpr float kMeshScale = 100.0f;
constexpr float kMovingMeshScale = 0.5f * kMeshScale;
constexpr float kMaxDistance = 20000.0f;
constexpr float kFadeRange = 0.1f;
constexpr float kMaxShadowDistance = 10000.0f;
const glm::vec3 kParticleEffectPosition(0.0f, 150.0f, 600.0f);
// The emission sphere's place in the effect, left of the effect's front row, above the ground.
const glm::vec3 kEmissionMeshOffset(-300.0f, -90.0f, 250.0f);
// The second sphere of that mesh, twice as large, right of the effect on the open ground, which
// the scene's mover emitter moves its particles onto from beside it.
const glm::vec3 kMoveTargetOffset(450.0f, -70.0f, 150.0f);
constexpr float kMoveTargetScale = 2.0f;
const glm::vec3 kMoverOffset = kMoveTargetOffset + glm::vec3(170.0f, 0.0f, 0.0f);
constexpr uint8_t kPointLight = 0u;
constexpr uint8_t kSpotLight = 1u;
constexpr uint8_t kBoxLight = 2u;
constexpr uint8_t kCastsShadows = 1u << 1;
constexpr uint8_t kProjectsImage = 1u << 2;

glm::quat lookRotation(const glm::vec3& p_Direction)
{
  return glm::quatLookAtRH(glm::normalize(p_Direction), glm::vec3(0.0f, 1.0f, 0.0f));
}

glm::vec3 orbitPosition(float p_Time)
{
  const float angle = p_Time * kOrbitAngularSpeed;
  return glm::vec3(std::sin(angle) * kOrbitRadius, kOrbitHeight, std::cos(angle) * kOrbitRadius);
}

Ref makeFrustum(const char* p_Name)
{
  const Ref frustum = Resources::Frustum::createResource(Name(p_Name));
  if (frustum.isValid())
    SOA_RES(Resources::Frustum, frustumFlags, frustum) = 0u;
  return frustum;
}

// p_Surface names one of the world's surface materials, which the instance's sub-meshes take in
// place of the mesh's own.
Ref makeMeshInstance(DefaultScene& p_Scene, const char* p_Name, const char* p_Mesh, const char* p_Surface,
                     const glm::vec3& p_Position, const glm::vec3& p_Scale)
{
  using Resources::MeshInstance;
  const Ref instance = MeshInstance::create(Name(p_Name));
  if (!instance.isValid())
    return instance;
  SOA_RES(MeshInstance, descMeshName, instance) = Name(p_Mesh).m_Hash;
  const uint32_t material = Vantrel::WorldMaterials::resolve(p_Surface);
  if (material != 0u)
    SOA_RES(MeshInstance, descMaterialNamesPerSubMesh, instance).push_back(material);
  SOA_RES(MeshInstance, descPosition, instance) = p_Position;
  SOA_RES(MeshInstance, descScale, instance) = p_Scale;
  Renderer::System::queueCreate(instance);
  p_Scene.meshInstances.push_back(instance);
  return instance;
}

struct LightDescription
{
  const char* name;
  uint8_t type;
  uint8_t flags;
  glm::vec3 position;
  glm::vec3 color;
  float intensity;
  float range;
};

Ref makeLight(DefaultScene& p_Scene, const LightDescription& p_Description)
{
  using Resources::Light;
  const Ref light = Light::createResource(Name(p_Description.name));
  if (!light.isValid())
    return light;
  SOA_RES(Light, descLightType, light) = p_Description.type;
  SOA_RES(Light, descFlags, light) = p_Description.flags;
  SOA_RES(Light, descPosition, light) = p_Description.position;
  SOA_RES(Light, descRotation, light) = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  SOA_RES(Light, descColor, light) = p_Description.color;
  SOA_RES(Light, descIntensity, light) = p_Description.intensity;
  SOA_RES(Light, descRange, light) = p_Description.range;
  SOA_RES(Light, descMaxDistance, light) = kMaxDistance;
  SOA_RES(Light, descFadeRange, light) = kFadeRange;
  SOA_RES(Light, descMaxShadowDistance, light) = kMaxShadowDistance;
  SOA_RES(Light, descShadowStrength, light) = 1.0f;
  SOA_RES(Light, descLightScalarD, light) = 1.0f;
  SOA_RES(Light, descLightProjectorImageRef, light) = Ref();
  SOA_RES(Light, frustumRef, light) = Ref();
  // Spot and box lights have a frustum of their own for their shadow or projected image.
  if (p_Description.type == kSpotLight || p_Description.type == kBoxLight)
  {
    const std::string frustumName = std::string(p_Description.name) + "_Frustum";
    const Ref frustum = makeFrustum(frustumName.c_str());
    SOA_RES(Light, frustumRef, light) = frustum;
    if (frustum.isValid())
      p_Scene.lightFrustums.push_back(frustum);
  }
  p_Scene.lights.push_back(light);
  return light;
}

void makeLights(DefaultScene& p_Scene)
{
  using Resources::Light;
  const LightDescription points[] = {
      {"PointLightRed", kPointLight, 0u, glm::vec3(-500.0f, 150.0f, 400.0f), glm::vec3(1.0f, 0.2f, 0.1f), 800.0f, 600.0f},
      {"PointLightGreen", kPointLight, 0u, glm::vec3(500.0f, 150.0f, 400.0f), glm::vec3(0.2f, 1.0f, 0.2f), 800.0f, 600.0f},
      {"PointLightBlue", kPointLight, 0u, glm::vec3(-500.0f, 150.0f, -400.0f), glm::vec3(0.2f, 0.3f, 1.0f), 800.0f, 600.0f},
      {"PointLightYellow", kPointLight, 0u, glm::vec3(500.0f, 150.0f, -400.0f), glm::vec3(1.0f, 0.9f, 0.2f), 800.0f, 600.0f},
  };
  for (const LightDescription& point : points)
    makeLight(p_Scene, point);

  const Ref spot = makeLight(p_Scene, {"SpotLight", kSpotLight, kCastsShadows, glm::vec3(0.0f, 700.0f, 300.0f),
                                       glm::vec3(1.0f, 0.95f, 0.85f), 2000.0f, 1200.0f});
  if (spot.isValid())
  {
    SOA_RES(Light, descInnerConeAngle, spot) = 0.35f;
    SOA_RES(Light, descOuterConeAngle, spot) = 0.6f;
    SOA_RES(Light, descNearPlane, spot) = 15.0f;
  }
  const Ref box = makeLight(p_Scene, {"BoxLight", kBoxLight, kCastsShadows, glm::vec3(-300.0f, 800.0f, -200.0f),
                                      glm::vec3(0.8f, 0.9f, 1.0f), 600.0f, 600.0f});
  if (box.isValid())
    SOA_RES(Light, descHalfExtents, box) = glm::vec3(250.0f, 400.0f, 250.0f);
  const Ref projector = makeLight(p_Scene, {"ProjectorLight", kSpotLight, kProjectsImage, glm::vec3(600.0f, 600.0f, 0.0f),
                                            glm::vec3(1.0f), 1500.0f, 1000.0f});
  if (projector.isValid())
  {
    SOA_RES(Light, descInnerConeAngle, projector) = 0.3f;
    SOA_RES(Light, descOuterConeAngle, projector) = 0.45f;
    SOA_RES(Light, descLightProjectorImageRef, projector) = Resources::Image::findByName(Name("renderer_default"));
    SOA_RES(Light, descProjectorScalar, projector) = 1.0f;
    SOA_RES(Light, descProjectorVector, projector) = glm::vec4(1.0f, 1.0f, 0.0f, 0.0f);
  }

  // The directional light; its cascades are the renderer's.
  Renderer::g_FrameParameters.directionalLightDirection = glm::normalize(glm::vec3(0.4f, 0.8f, 0.3f));
  Renderer::g_FrameParameters.directionalLightDirW = 1.0f;
  Renderer::g_FrameParameters.directionalLightColor = glm::vec3(1.0f, 0.95f, 0.9f);
  Renderer::g_FrameParameters.directionalLightIntensity = 10.0f;
}

void makeDecal(DefaultScene& p_Scene, const char* p_Name, const glm::vec3& p_Position, float p_SortKey)
{
  using Resources::Decal;
  const Ref decal = Decal::createResource(Name(p_Name));
  if (!decal.isValid())
    return;
  SOA_RES(Decal, descPosition, decal) = p_Position;
  SOA_RES(Decal, descHalfExtents, decal) = glm::vec3(150.0f, 50.0f, 150.0f);
  SOA_RES(Decal, descRotation, decal) = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  SOA_RES(Decal, descDecalIntensity, decal) = 1.0f;
  SOA_RES(Decal, descDecalSortKey, decal) = p_SortKey;
  SOA_RES(Decal, descDecalVectorA, decal) = glm::vec4(1.0f);
  SOA_RES(Decal, descDecalVectorB, decal) = glm::vec4(1.0f);
  SOA_RES(Decal, descMaterialRef, decal) = Resources::Material::findByName(Name("renderer_default"));
  SOA_RES(Decal, descDecalMaskImageRef, decal) = Resources::Image::findByName(Name("renderer_default_white"));
  SOA_RES(Decal, descMaxDistance, decal) = kMaxDistance;
  SOA_RES(Decal, descFadeRange, decal) = kFadeRange;
  p_Scene.decals.push_back(decal);
}

void makeVolumes(DefaultScene& p_Scene)
{
  using Resources::FogVolume;
  using Resources::IrradianceProbe;
  using Resources::SpecularProbe;
  const Ref fog = FogVolume::createResource(Name("FogVolume"));
  if (fog.isValid())
  {
    SOA_RES(FogVolume, descShape, fog) = 0u;
    SOA_RES(FogVolume, descPosition, fog) = glm::vec3(0.0f, 100.0f, -600.0f);
    SOA_RES(FogVolume, descRotation, fog) = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    SOA_RES(FogVolume, descHalfExtents, fog) = glm::vec3(400.0f, 100.0f, 200.0f);
    SOA_RES(FogVolume, descColor, fog) = glm::vec3(0.7f, 0.75f, 0.8f);
    SOA_RES(FogVolume, descFogScalarA, fog) = 0.5f;
    SOA_RES(FogVolume, descNoiseImageRef, fog) = Resources::Image::findByName(Name("renderer_noise_3d"));
    SOA_RES(FogVolume, descMaxDistance, fog) = kMaxDistance;
    SOA_RES(FogVolume, descFadeRange, fog) = kFadeRange;
    p_Scene.fogVolumes.push_back(fog);
  }
  const Ref specular = SpecularProbe::createResource(Name("SpecularProbe"));
  if (specular.isValid())
  {
    SOA_RES(SpecularProbe, descShape, specular) = 0u;
    SOA_RES(SpecularProbe, descPosition, specular) = glm::vec3(0.0f, 300.0f, 0.0f);
    SOA_RES(SpecularProbe, descRotation, specular) = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    SOA_RES(SpecularProbe, descHalfExtents, specular) = glm::vec3(1000.0f, 400.0f, 1000.0f);
    SOA_RES(SpecularProbe, descProbeScalarB, specular) = 1.0f;
    SOA_RES(SpecularProbe, descProbeScalarC, specular) = 1.0f;
    SOA_RES(SpecularProbe, descProbeImageRef, specular) = Resources::Image::findByName(Name("renderer_default_specular"));
    SOA_RES(SpecularProbe, descMaxDistance, specular) = kMaxDistance;
    SOA_RES(SpecularProbe, descFadeRange, specular) = kFadeRange;
    p_Scene.specularProbes.push_back(specular);
  }
  const Ref irradiance = IrradianceProbe::createResource(Name("IrradianceProbe"));
  if (irradiance.isValid())
  {
    SOA_RES(IrradianceProbe, descPosition, irradiance) = glm::vec3(0.0f, 300.0f, 0.0f);
    SOA_RES(IrradianceProbe, descRotation, irradiance) = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    SOA_RES(IrradianceProbe, descHalfExtents, irradiance) = glm::vec3(1000.0f, 400.0f, 1000.0f);
    p_Scene.irradianceProbes.push_back(irradiance);
  }
}

// The scene's baked irradiance grid, when the data has it: a grid probe in every cell, so the
// lighting reads the grid across the scene.
void loadIrradianceGrid(DefaultScene& p_Scene)
{
  namespace Grid = Renderer::IrradianceGridManager;
  Grid::Internal::g_FileName = kDefaultIrradianceGridName;
  const Renderer::Foundation::String path = Grid::getGridFilePath();
  std::error_code error;
  if (std::filesystem::is_regular_file(path.c_str(), error))
    p_Scene.irradianceGridLoaded = Grid::loadByName();
}

// A sphere of frosted glass between the camera and the monkey, showing the lit scene behind it
// blurred. Its material takes part in the glass pass alone, so it casts no shadow and is not in
// the G-buffer.
void makeGlass(DefaultScene& p_Scene)
{
  using Resources::Material;
  const Ref material = Material::create(Name("GlassMaterial"));
  if (!material.isValid())
    return;
  SOA_RES(Material, descMaterialPassNames, material).push_back(Name("Glass").m_Hash);
  // A pale blue tint; the alpha is the roughness that picks the blur.
  SOA_RES(Material, descUniformConstants[1], material) = glm::vec4(0.8f, 0.9f, 1.0f, 0.6f);
  Resources::RefList materials(1u, material);
  Material::createInternalResources(materials);
  p_Scene.glassMaterial = material;

  using Resources::MeshInstance;
  const Ref glass = MeshInstance::create(Name("GlassSphere"));
  if (!glass.isValid())
    return;
  SOA_RES(MeshInstance, descMeshName, glass) = Name("renderer_default_sphere").m_Hash;
  SOA_RES(MeshInstance, descPosition, glass) = glm::vec3(0.0f, 150.0f, 700.0f);
  SOA_RES(MeshInstance, descScale, glass) = glm::vec3(kMeshScale);
  SOA_RES(MeshInstance, descMaterialNamesPerSubMesh, glass).push_back(Name("GlassMaterial").m_Hash);
  Renderer::System::queueCreate(glass);
  p_Scene.meshInstances.push_back(glass);
}

Ref makeMaterial(const char* p_Name, std::initializer_list<const char*> p_MaterialPasses, const glm::vec4& p_Constants0,
               const glm::vec4& p_Color, const glm::vec4& p_Constants3)
{
  using Resources::Material;
  const Ref material = Material::create(Name(p_Name));
  if (!material.isValid())
    return material;
  for (const char* pass : p_MaterialPasses)
    SOA_RES(Material, descMaterialPassNames, material).push_back(Name(pass).m_Hash);
  SOA_RES(Material, descUniformConstants[0], material) = p_Constants0;
  SOA_RES(Material, descUniformConstants[1], material) = p_Color;
  SOA_RES(Material, descUniformConstants[3], material) = p_Constants3;
  // The mesh passes bind an albedo texture; white leaves the constant colour as it is.
  SOA_RES(Material, descImageNames, material)[Name("AlbedoTexture").m_Hash] = Name("renderer_default_white").m_Hash;
  Resources::RefList materials(1u, material);
  Material::createInternalResources(materials);
  return material;
}

Ref makeMaterialMeshInstance(DefaultScene& p_Scene, const char* p_Name, const char* p_Mesh, const char* p_Material,
                             const glm::vec3& p_Position, const glm::vec3& p_Scale)
{
  using Resources::MeshInstance;
  const Ref instance = MeshInstance::create(Name(p_Name));
  if (!instance.isValid())
    return instance;
  SOA_RES(MeshInstance, descMeshName, instance) = Name(p_Mesh).m_Hash;
  SOA_RES(MeshInstance, descPosition, instance) = p_Position;
  SOA_RES(MeshInstance, descScale, instance) = p_Scale;
  SOA_RES(MeshInstance, descMaterialNamesPerSubMesh, instance).push_back(Name(p_Material).m_Hash);
  Renderer::System::queueCreate(instance);
  p_Scene.meshInstances.push_back(instance);
  return instance;
}

// A sphere of skin-like material, whose light the subsurface scattering spreads under its
// surface, with a cap of hair over its top that the hair passes blend over the lit scene.
void makeSkinAndHair(DefaultScene& p_Scene)
{
  p_Scene.skinMaterial = makeMaterial(kSkinMaterialName, {"Mesh", "MeshShadow"}, glm::vec4(0.0f, 0.6f, 1.0f, 0.0f),
                                      glm::vec4(0.9f, 0.62f, 0.5f, 1.0f), glm::vec4(0.0f));
  if (p_Scene.skinMaterial.isValid())
    makeMaterialMeshInstance(p_Scene, "SkinSphere", "renderer_default_sphere", kSkinMaterialName, kSkinSpherePosition,
                             glm::vec3(kMeshScale));
  // Dark brown, 70 % opaque, lit from the sun's side.
  p_Scene.hairMaterial = makeMaterial(kHairMaterialName, {"HairBack", "HairFront"}, glm::vec4(0.0f),
                                      glm::vec4(0.35f, 0.2f, 0.1f, 0.7f), glm::vec4(0.4f, 0.8f, 0.3f, 1.5f));
  if (p_Scene.hairMaterial.isValid())
    makeMaterialMeshInstance(p_Scene, "HairCap", "renderer_default_sphere", kHairMaterialName,
                             kSkinSpherePosition + glm::vec3(0.0f, 0.6f * kMeshScale, 0.0f),
                             glm::vec3(1.1f * kMeshScale, 0.6f * kMeshScale, 1.1f * kMeshScale));
}

// A blade of grass: a tapered strip 60 units tall and 10 wide at its foot, facing +Z, drawn
// from both sides by the vegetation passes.
Ref makeVegetationBladeMesh(const char* p_Name, const char* p_MaterialName, float p_Height)
{
  const float halfFoot = 5.0f;
  const float halfMiddle = 3.5f;
  const float positions[] = {-halfFoot, 0.0f, 0.0f, halfFoot, 0.0f, 0.0f, -halfMiddle, p_Height * 0.5f, 0.0f,
                             halfMiddle, p_Height * 0.5f, 0.0f, 0.0f, p_Height, 0.0f};
  const float uv[] = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.5f, 1.0f, 0.5f, 0.5f, 0.0f};
  const float normals[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
  const uint16_t indices[] = {0u, 1u, 3u, 0u, 3u, 2u, 2u, 3u, 4u};
  const auto known = Resources::Mesh::ms_NameResourceMap.find(Name(p_Name).m_Hash);
  if (known != Resources::Mesh::ms_NameResourceMap.end())
    return known->second;
  Renderer::ProceduralMeshes::Geometry geometry;
  Renderer::ProceduralMeshes::buildGeometry(5u, 9u, positions, uv, normals, indices, geometry);
  const Ref mesh = Renderer::ProceduralMeshes::createMeshFromGeometry(Name(p_Name), geometry);
  if (mesh.isValid())
  {
    auto& materialNames = SOA_RES(Resources::Mesh, descMaterialNamesPerSubMesh, mesh);
    materialNames.assign(materialNames.size(), Name(p_MaterialName).m_Hash);
  }
  return mesh;
}

// The shipped plants ("media/default.json" and its voxel file) in front of the camera: their
// blade meshes and material, the mesh table and its draw commands.
void makeVegetation()
{
  using Resources::Material;
  namespace Vegetation = Renderer::VegetationSystem;
  const Ref material = Material::create(Name("VegetationBladeMaterial"));
  if (!material.isValid())
    return;
  SOA_RES(Material, descMaterialPassNames, material).push_back(Name("VegetationSystemSimulated").m_Hash);
  SOA_RES(Material, descMaterialPassNames, material).push_back(Name("VegetationSystemStatic").m_Hash);
  SOA_RES(Material, descUniformConstants[0], material) = glm::vec4(0.0f, 0.8f, 0.0f, 0.0f);
  SOA_RES(Material, descUniformConstants[1], material) = glm::vec4(0.25f, 0.75f, 0.12f, 1.0f);
  Resources::RefList materials(1u, material);
  Material::createInternalResources(materials);
  // The blades of the shipped mesh set: a whole one and the stub a cut leaves.
  makeVegetationBladeMesh("vegetation_blade", "VegetationBladeMaterial", 60.0f);
  makeVegetationBladeMesh("vegetation_blade_cut", "VegetationBladeMaterial", 20.0f);

  // A scene built again starts from an empty mesh table.
  Vegetation::reset();
  Renderer::Foundation::Vector<Vegetation::MeshSetEntry> entries = Vegetation::loadMeshSet();
  for (Vegetation::MeshSetEntry& entry : entries)
    entry.meshLoaded = Resources::Mesh::ms_NameResourceMap.count(entry.meshName) != 0u ? 1u : 0u;
  Vegetation::addMeshSet(entries);
  Vegetation::createDrawCommands();
}

glm::vec3 movingMeshPosition(float p_Time)
{
  return glm::vec3(std::cos(p_Time * 2.0f) * 300.0f, 100.0f, std::sin(p_Time * 2.0f) * 300.0f);
}
} // namespace

bool spawnDefaultParticleEffect(DefaultScene& p_Scene, std::string* p_Reason)
{
  namespace PS = Tessel::ParticleSystem;
  const auto fail = [p_Reason](std::string p_Why) {
    if (p_Reason != nullptr)
      *p_Reason = std::move(p_Why);
    return false;
  };
  if (!PS::ms_Initialized || !PS::ParticleFX::Pool::isInitialized())
    return fail("the particle system is not running");
  const Tessel::Foundation::Ref effect =
      PS::ParticleFX::Pool::findObjectByName(Tessel::Foundation::Name32(kDefaultParticleEffectName), false);
  if (!effect.valid())
    return fail(std::string("no particle effect '") + kDefaultParticleEffectName + "' is loaded");
  bool placed = true;
  // The scene's own emitters join the shipped effect before their values are set, so each
  // change refreshes the effect they belong to.
  const auto effectEmitter = [effect](const char* p_Name) {
    const Tessel::Foundation::Name32 name(p_Name);
    Tessel::Foundation::Ref emitter = PS::Emitter::Pool::findObjectByName(name, false);
    if (!emitter.valid())
      emitter = PS::Emitter::create(name);
    if (emitter.valid())
      PS::ParticleFX::addEmitter(effect, emitter);
    return emitter;
  };
  const auto sceneEmitter = [&effectEmitter](const char* p_Name, uint8_t p_RenderStyle, const char* p_Model) {
    const Tessel::Foundation::Ref emitter = effectEmitter(p_Name);
    if (!emitter.valid())
      return emitter;
    PS::Emitter::setEmitterType(emitter, 1u);
    // A style other than mesh puts the plane model back, so the model follows the style.
    PS::Emitter::setRenderStyle(emitter, p_RenderStyle);
    PS::Emitter::setModelName(emitter, Tessel::Foundation::Name32(p_Model));
    PS::Emitter::setEmissionRate(emitter, 20.0f);
    PS::Emitter::setInitialLifetimeMin(emitter, 2.0f);
    PS::Emitter::setInitialLifetimeMax(emitter, 3.0f);
    PS::Emitter::setSimulationDistance(emitter, kMaxDistance);
    PS::Emitter::setFadeFarDistance(emitter, kMaxDistance);
    return emitter;
  };
  // One emitter of each render style. Mesh particles take the materials of their model's
  // sub-meshes; distortion particles darken what lies behind them by their distortion strength.
  const Tessel::Foundation::Ref meshes = sceneEmitter("default_scene_meshes", 0u, "renderer_default_cube");
  if (meshes.valid())
  {
    PS::Emitter::setInitialVelocityMin(meshes, glm::vec3(-20.0f, 40.0f, -20.0f));
    PS::Emitter::setInitialVelocityMax(meshes, glm::vec3(20.0f, 80.0f, 20.0f));
    // The cube's corners lie one unit from its centre: cubes of 16 to 28 units.
    PS::Emitter::setInitialScaleMin(meshes, 8.0f);
    PS::Emitter::setInitialScaleMax(meshes, 14.0f);
    PS::Emitter::setPoolSize(meshes, 64u);
  }
  const Tessel::Foundation::Ref distortion = sceneEmitter("default_scene_distortion", 2u, "renderer_procedural_plane");
  if (distortion.valid())
  {
    PS::Emitter::setInitialVelocityMin(distortion, glm::vec3(-30.0f, 20.0f, -30.0f));
    PS::Emitter::setInitialVelocityMax(distortion, glm::vec3(30.0f, 50.0f, 30.0f));
    PS::Emitter::setInitialScaleMin(distortion, 30.0f);
    PS::Emitter::setInitialScaleMax(distortion, 60.0f);
    PS::Emitter::setDistortStrength(distortion, 0.5f);
    PS::Emitter::setPoolSize(distortion, 64u);
  }
  // Sprites born anywhere on the emission sphere's surface, each in the colour of the sphere's
  // albedo where it starts, drifting off it.
  // The emission sphere's entry, when the scene's mesh emission list names it.
  const bool sphereEntry = (p_Scene.emissionMeshInstance.isValid() || p_Scene.moveTargetMeshInstance.isValid()) &&
                           makeListedEmissionMeshEntries();
  const Tessel::Foundation::Ref onMesh =
      p_Scene.emissionMeshInstance.isValid() && sphereEntry
          ? sceneEmitter("default_scene_mesh_emission", 1u, "renderer_procedural_plane")
          : Tessel::Foundation::Ref();
  if (onMesh.valid())
  {
    PS::Emitter::setEmitterType(onMesh, 6u);
    // SpreadParticlesOnTriangles | ColorAccordingToTexture | ShiftAlongNormals.
    PS::Emitter::setEmissionFlags(onMesh, 0x0001u | 0x0004u | 0x0010u);
    PS::Emitter::setShiftNormalMin(onMesh, 2.0f);
    PS::Emitter::setShiftNormalMax(onMesh, 4.0f);
    PS::Emitter::setLocalPosition(onMesh, kEmissionMeshOffset);
    PS::Emitter::setInitialVelocityMin(onMesh, glm::vec3(-5.0f, 5.0f, -5.0f));
    PS::Emitter::setInitialVelocityMax(onMesh, glm::vec3(5.0f, 20.0f, 5.0f));
    PS::Emitter::setInitialScaleMin(onMesh, 6.0f);
    PS::Emitter::setInitialScaleMax(onMesh, 10.0f);
    PS::Emitter::setGravity(onMesh, 0.0f);
    PS::Emitter::setEmissionRate(onMesh, 60.0f);
    PS::Emitter::setPoolSize(onMesh, 256u);
  }
  // Sprites born beside the second sphere that return to origins on its surface: the
  // sphere is their move-to-mesh target, as an engine's second model component would be. While
  // the mesh emission list does not name the sphere they have no target and stay where they are
  // born.
  const Tessel::Foundation::Ref mover = p_Scene.moveTargetMeshInstance.isValid()
                                            ? sceneEmitter("default_scene_mover", 1u, "renderer_procedural_plane")
                                            : Tessel::Foundation::Ref();
  if (mover.valid())
  {
    // ReturnToOrigin.
    PS::Emitter::setSimulationFlags(mover, 0x0020u);
    // Origins a little off the surface (ShiftAlongNormals), and no soft edge, which would fade
    // sprites that rest on it away.
    PS::Emitter::setEmissionFlags(mover, 0x0010u);
    PS::Emitter::setShiftNormalMin(mover, 4.0f);
    PS::Emitter::setShiftNormalMax(mover, 8.0f);
    PS::Emitter::setTimeToReturnToOrigin(mover, 0.3f);
    PS::Emitter::setLocalPosition(mover, kMoverOffset);
    PS::Emitter::setInitialVelocityMin(mover, glm::vec3(-10.0f, -10.0f, -10.0f));
    PS::Emitter::setInitialVelocityMax(mover, glm::vec3(10.0f, 10.0f, 10.0f));
    PS::Emitter::setInitialScaleMin(mover, 12.0f);
    PS::Emitter::setInitialScaleMax(mover, 20.0f);
    PS::Emitter::setGravity(mover, 0.0f);
    PS::Emitter::setTint(mover, Tessel::Math2::Color{1.0f, 4.0f, 1.5f, 1.0f});
    // Emissive.
    PS::Emitter::setRenderingFlags(mover, 2u);
    PS::Emitter::setEmissionRate(mover, 240.0f);
    PS::Emitter::setPoolSize(mover, 1024u);
  }
  // Beside the shipped effect, large slow sprites that the camera sees from its orbit; they stay
  // the scene's last emitter.
  const Tessel::Foundation::Ref sprites = effectEmitter("default_scene_sprites");
  if (sprites.valid())
  {
    PS::Emitter::setEmitterType(sprites, 1u);
    PS::Emitter::setRenderStyle(sprites, 1u);
    PS::Emitter::setModelName(sprites, Tessel::Foundation::Name32("renderer_procedural_plane"));
    PS::Emitter::setPoolSize(sprites, 256u);
    PS::Emitter::setEmissionRate(sprites, 40.0f);
    PS::Emitter::setInitialLifetimeMin(sprites, 2.0f);
    PS::Emitter::setInitialLifetimeMax(sprites, 3.0f);
    PS::Emitter::setInitialVelocityMin(sprites, glm::vec3(-40.0f, 10.0f, -40.0f));
    PS::Emitter::setInitialVelocityMax(sprites, glm::vec3(40.0f, 60.0f, 40.0f));
    PS::Emitter::setInitialScaleMin(sprites, 40.0f);
    PS::Emitter::setInitialScaleMax(sprites, 80.0f);
    PS::Emitter::setGravity(sprites, 0.0f);
    PS::Emitter::setDamping(sprites, 0.0f);
    // They cast shadows into the sun's splits onto the ground below them.
    PS::Emitter::setRenderingFlags(sprites, 6u | 0x400u);
    PS::Emitter::setSimulationDistance(sprites, kMaxDistance);
    PS::Emitter::setFadeFarDistance(sprites, kMaxDistance);
  }
  // The shipped emitters, then the scene's in the order they joined.
  const std::vector<Tessel::Foundation::Ref> emitters(PS::ParticleFX::getEmitters(effect).begin(),
                                                      PS::ParticleFX::getEmitters(effect).end());
  // Each emitter left out, by name and why, so that the report says which one to look at.
  std::string unplaced;
  for (const Tessel::Foundation::Ref emitter : emitters)
  {
    // A Mesh-type emitter emits from the scene's emission sphere: no engine model names it.
    const Ref instance =
        PS::Emitter::getEmitterType(emitter) == 6u
            ? PS::EmitterInstance::createOnMesh(emitter, Tessel::Foundation::Name32("DefaultSceneParticles"), -1.0f,
                                                Name(kEmissionMeshName).m_Hash, p_Scene.emissionMeshInstance)
        : emitter == mover && sphereEntry
            ? PS::EmitterInstance::createMovingToMesh(emitter, Tessel::Foundation::Name32("DefaultSceneParticles"), -1.0f,
                                                      Name(kEmissionMeshName).m_Hash, p_Scene.moveTargetMeshInstance)
            : PS::EmitterInstance::create(emitter, Tessel::Foundation::Name32("DefaultSceneParticles"), -1.0f,
                                          PS::kNoNodeIndex, PS::kNoBoneIndex, nullptr, nullptr, false);
    if (!PS::EmitterInstance::isAlive(instance))
    {
      placed = false;
      const Tessel::Foundation::String name = PS::Emitter::Pool::getName(emitter).getString();
      const std::string& failure = PS::EmitterInstance::getCreationFailure();
      const std::string why = !PS::Emitter::getEmitterEnabled(emitter) ? std::string("it is disabled")
                              : PS::Emitter::getEmitterType(emitter) == 6u && !p_Scene.emissionMeshInstance.isValid()
                                  ? std::string("the scene has no mesh to emit from")
                              : !failure.empty() ? failure
                                                 : std::string("the particle system gave no reason");
      unplaced += std::string(unplaced.empty() ? "" : "; ") + "emitter '" + name.c_str() + "': " + why;
      continue;
    }
    // Between the camera and the meshes it looks at, seen against the lit ground and in the sun;
    // each emitter stands at its own place in the effect.
    PS::EmitterInstance::ms_Data.localPosition[instance.d.id] =
        kParticleEffectPosition + PS::Emitter::getLocalPosition(emitter);
    p_Scene.particleEmitterInstances.push_back(instance);
  }
  if (emitters.empty())
    return fail("the effect has no emitter");
  // The effect's force and vector fields stand where their definitions stand in the effect, as
  // its emitters do: the host has no scene node for the effect to follow.
  Tessel::ParticleSystem::ParticleFX::createFieldInstancesAt(effect, Tessel::Foundation::Name32("DefaultSceneParticles"),
                                                            kParticleEffectPosition);
  if (!placed)
    return fail(unplaced);
  return true;
}

bool buildDefaultScene(DefaultScene& p_Scene)
{
  using Resources::Camera;
  p_Scene = DefaultScene();
  const Ref camera = Camera::createResource(Name("ActiveCamera"));
  if (!camera.isValid())
    return false;
  const Ref cameraFrustum = makeFrustum("ActiveCamera_Frustum");
  SOA_RES(Camera, frustumRef, camera) = cameraFrustum;
  SOA_RES(Camera, descProjectionType, camera) = Resources::CameraProjectionType::kPerspective;
  SOA_RES(Camera, descFieldOfView, camera) = 1.0f;
  SOA_RES(Camera, descAspectRatio, camera) = 16.0f / 9.0f;
  SOA_RES(Camera, descNearPlane, camera) = 10.0f;
  SOA_RES(Camera, descFarPlane, camera) = 100000.0f;
  SOA_RES(Camera, descJitter, camera) = glm::vec2(0.0f);
  p_Scene.camera = camera;
  updateDefaultScene(p_Scene, 0.0f);

  // The renderer's own materials show the checker that marks a missing image: the scene's
  // surfaces are the game world's.
  Vantrel::WorldMaterials::create();
  makeMeshInstance(p_Scene, "GroundPlane", "renderer_procedural_plane", "ground", glm::vec3(0.0f), glm::vec3(2000.0f, 1.0f, 2000.0f));
  // The built-in meshes have a half extent of 1 unit: scaled to a metre, they stand on the ground.
  makeMeshInstance(p_Scene, "Cube", "renderer_default_cube", "wood", glm::vec3(-300.0f, 100.0f, 0.0f), glm::vec3(kMeshScale));
  makeMeshInstance(p_Scene, "Sphere", "renderer_default_sphere", "metal", glm::vec3(300.0f, 100.0f, 0.0f), glm::vec3(kMeshScale));
  makeMeshInstance(p_Scene, "Monkey", "renderer_default", "character", glm::vec3(0.0f, 120.0f, 200.0f), glm::vec3(kMeshScale));
  // A wall between the camera's start position and the monkey, which it hides from there: what
  // occlusion culling drops, and the mesh at the centre of the first frames. It stays low enough
  // to leave the fog volume far behind it in view.
  makeMeshInstance(p_Scene, "Wall", "renderer_default_cube", "stone", glm::vec3(0.0f, 155.0f, 500.0f), glm::vec3(250.0f, 155.0f, 10.0f));
  const Ref emissive = makeMeshInstance(p_Scene, "EmissiveSphere", "renderer_default_sphere", "stone", glm::vec3(0.0f, 400.0f, -200.0f),
                                        glm::vec3(0.2f * kMeshScale));
  // Far brighter than everything else: the emission the bloom and lens flares pick up.
  if (emissive.isValid())
    SOA_RES(Resources::MeshInstance, descUserData0, emissive) = glm::vec4(50.0f, 45.0f, 40.0f, 1.0f);
  p_Scene.movingMesh =
      makeMeshInstance(p_Scene, "MovingCube", "renderer_default_cube", "wood", movingMeshPosition(0.0f), glm::vec3(kMovingMeshScale));

  // The sphere the scene's Mesh-type emitter spawns its particles on.
  if (makeEmissionMesh().isValid())
  {
    p_Scene.emissionMeshInstance = makeMeshInstance(p_Scene, "EmissionSphere", kEmissionMeshName, kEmissionMeshSurface,
                                                    kParticleEffectPosition + kEmissionMeshOffset, glm::vec3(1.0f));
    p_Scene.moveTargetMeshInstance = makeMeshInstance(p_Scene, "MoveTargetSphere", kEmissionMeshName, kEmissionMeshSurface,
                                                      kParticleEffectPosition + kMoveTargetOffset, glm::vec3(kMoveTargetScale));
  }

  makeGlass(p_Scene);
  makeSkinAndHair(p_Scene);
  makeVegetation();

  makeLights(p_Scene);
  makeDecal(p_Scene, "DecalA", glm::vec3(-200.0f, 0.0f, 300.0f), 0.0f);
  makeDecal(p_Scene, "DecalB", glm::vec3(200.0f, 0.0f, -300.0f), 1.0f);
  makeVolumes(p_Scene);
  loadIrradianceGrid(p_Scene);
  return true;
}

bool placeDefaultSceneStaticMeshes(DefaultScene& p_Scene)
{
  using Resources::StaticMeshInstance;
  if (Resources::Mesh::ms_NameResourceMap.find(Name(kEmissionMeshName).m_Hash) == Resources::Mesh::ms_NameResourceMap.end())
    return false;
  // The wall at z 500 hides the ball at z 300 from the camera's start, whole box and all.
  const glm::vec3 positions[] = {{-600.0f, 40.0f, -900.0f}, {-300.0f, 40.0f, -900.0f}, {0.0f, 40.0f, -900.0f},
                                 {300.0f, 40.0f, -900.0f},  {600.0f, 40.0f, -900.0f},  {0.0f, 40.0f, 300.0f}};
  Resources::RefList instances;
  uint32_t index = 0u;
  for (const glm::vec3& position : positions)
  {
    const std::string name = "StaticBall" + std::to_string(index++);
    const Ref instance = StaticMeshInstance::createResource(Name(name.c_str()));
    if (!instance.isValid())
      continue;
    SOA_RES(StaticMeshInstance, descMeshName, instance) = Name(kEmissionMeshName).m_Hash;
    SOA_RES(StaticMeshInstance, descScale, instance) = glm::vec3(1.0f);
    glm::mat4x3 matrix(1.0f);
    matrix[3] = position;
    SOA_RES(StaticMeshInstance, descWorldMatrix, instance) = matrix;
    instances.push_back(instance);
  }
  if (instances.empty())
    return false;
  StaticMeshInstance::registerInstances(instances);
  p_Scene.staticMeshInstances.assign(instances.begin(), instances.end());
  return true;
}

bool placeDefaultSceneOverriddenAssets(DefaultScene& p_Scene)
{
  using Resources::Image;
  using Resources::MeshInstance;
  // In the plants near the camera, at their left and right ends; at 0.6 of the sphere's size
  // they push the plants within about a metre.
  const glm::vec3 sensorPosition(-200.0f, 15.0f, 1100.0f);
  const glm::vec3 repellerPosition(200.0f, 15.0f, 1100.0f);
  const glm::vec3 assetScale(0.6f);
  const Ref sensor = makeMeshInstance(p_Scene, "obj_heartbeat_sensor_outer_grid", kEmissionMeshName, "metal", sensorPosition,
                                      assetScale);
  const Ref sensorLight = makeLight(p_Scene, {"obj_heartbeat_sensor_outer_grid", kPointLight, 0u,
                                              sensorPosition + glm::vec3(0.0f, 60.0f, 0.0f), glm::vec3(0.3f, 1.0f, 0.4f),
                                              200.0f, 100.0f});
  const Ref headLightMesh = makeSphereMesh("item_attm_head_light_01");
  const Ref headLight = headLightMesh.isValid()
                            ? makeMeshInstance(p_Scene, "HeadLight", "item_attm_head_light_01", "metal",
                                               glm::vec3(650.0f, 240.0f, 250.0f), glm::vec3(0.5f))
                            : Ref();
  const Ref repeller = makeMeshInstance(p_Scene, "fx_nano_repeller_a_distort", kEmissionMeshName, "stone", repellerPosition,
                                        assetScale);
  // Its first parameter scales the push.
  if (repeller.isValid())
    SOA_RES(MeshInstance, descUserData0, repeller) = glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
  const Ref grid = Image::createResource(Name("fx_grid_hexagon_inverted_var"));
  if (grid.isValid())
  {
    SOA_RES(Image, descFlags, grid) = uint16_t(Resources::ImageFlags::kSampled);
    SOA_RES(Image, descSource, grid) = uint8_t(Resources::ImageSourceType::kFile);
    SOA_RES(Image, descDirectory, grid) = "assets/textures/pc/";
    SOA_RES(Image, descFileName, grid) = "renderer_flow_twirl.dds";
    Resources::RefList images(1u, grid);
    Image::createInternalResources(images);
  }
  return sensor.isValid() && sensorLight.isValid() && headLight.isValid() && repeller.isValid() && grid.isValid();
}

namespace
{
const Name kPlantsWalkerName("DefaultScenePlantsWalker");

// Along the plants from end to end and back, about every six seconds.
glm::vec3 plantsWalkerPosition(float p_Time)
{
  return glm::vec3(std::sin(p_Time) * 220.0f, 15.0f, 1100.0f);
}
} // namespace

void placeDefaultScenePlantsWalker(DefaultScene& p_Scene)
{
  namespace Vegetation = Renderer::VegetationSystem;
  // The listener outlives a scene built again; a second one under the name would be refused.
  if (std::none_of(Vegetation::eventListeners.begin(), Vegetation::eventListeners.end(),
                   [](const Vegetation::VegetationEventListener& p_Listener) { return p_Listener.key == kPlantsWalkerName.m_Hash; }))
    Vegetation::addEventListener(kPlantsWalkerName, nullptr, nullptr);
  p_Scene.plantsWalker = true;
}

void updateDefaultScene(DefaultScene& p_Scene, float p_DeltaTime)
{
  using Resources::Camera;
  using Resources::MeshInstance;
  p_Scene.time += p_DeltaTime;
  if (p_Scene.camera.isValid() && Camera::isAlive(p_Scene.camera))
  {
    const glm::vec3 position = orbitPosition(p_Scene.time);
    SOA_RES(Camera, descPosition, p_Scene.camera) = position;
    SOA_RES(Camera, descRotation, p_Scene.camera) = lookRotation(glm::vec3(0.0f, 100.0f, 0.0f) - position);
    // The player stands where the camera is.
    Renderer::g_FrameParameters.playerWorldPosition = position;
  }
  // Its transform can change once its internal resources exist.
  if (p_Scene.movingMesh.isValid() && MeshInstance::isAlive(p_Scene.movingMesh) &&
      MeshInstance::areInternalResourcesCreated(p_Scene.movingMesh))
  {
    const float angle = p_Scene.time * 3.0f;
    MeshInstance::setTransform(p_Scene.movingMesh, movingMeshPosition(p_Scene.time), glm::vec3(kMovingMeshScale),
                               glm::angleAxis(angle, glm::vec3(0.0f, 1.0f, 0.0f)));
  }
  // A steady push within a metre that raises the blades' force events (the second flag).
  if (p_Scene.plantsWalker)
    Renderer::VegetationSystem::addForce(kPlantsWalkerName.m_Hash, 0u, plantsWalkerPosition(p_Scene.time), 100.0f, 1.0f, 0u, 1u);
}

} // namespace Tessel::RendererHost
