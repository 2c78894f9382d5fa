#include "TesselRendererSystemDefaults.h"

#include "TesselRendererProfiler.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererSystemRenderProcess.h"

namespace Tessel::Renderer::System
{
namespace DefaultMaterialsDetail
{
// A mesh material takes part in the six mesh passes (drawn, shadow-casting, picked), the debug views' mesh passes (vertex
// colour, polygon complexity and, since it casts shadows, the shadow-caster tint) and the mesh particles' passes (particles of
// emitters that draw this mesh, and their shadows), and binds the default image to their three image slots; a debug material takes part in its
// one debug pass and binds nothing.
struct DefaultMaterial
{
  const char* name;
  const char* featureName;
  const char* debugPass;
};

constexpr const char* kMeshMaterialPasses[] = {"Mesh",
                                               "MeshStatic",
                                               "MeshShadow",
                                               "MeshShadowStatic",
                                               "MeshPicking",
                                               "MeshPickingStatic",
                                               "DebugMeshVertexColor",
                                               "ZPrepassPolygon",
                                               "ZPrepassPolygonStatic",
                                               "PolygonComplexity",
                                               "PolygonComplexityStatic",
                                               "DebugShadowCaster",
                                               "DebugShadowCasterStatic",
                                               "ParticleMesh",
                                               "ParticleMeshShadow"};
constexpr const char* kMeshTextureSlots[] = {"AlbedoTexture", "NormalTexture", "ParameterTexture"};

constexpr DefaultMaterial kDefaultMaterials[kDefaultMaterialCount] = {
    {"renderer_default", nullptr, nullptr},
    {"renderer_default_no_normal_mapping", "FEAT_NO_NORMAL_MAPPING", nullptr},
    {"renderer_debug_probe_irrad", nullptr, "DebugProbeIrrad"},
    {"renderer_debug_probe_specular", nullptr, "DebugProbeSpecular"},
    {"renderer_debug_geometry", nullptr, "DebugMesh"},
    {"renderer_debug_geometry_no_depth", nullptr, "DebugMeshNoDepth"},
    {"renderer_debug_geometry_wired", nullptr, "DebugMeshWireframe"},
};

void describeDefaultMaterial(Resources::Ref p_Ref, const DefaultMaterial& p_Material)
{
  // Material::create has put the constants (1 to 8 at 1.0, the rest 0), the skinned flag and
  // the three lists to their defaults.
  Foundation::Vector<uint32_t>& passes = SOA_RES(Resources::Material, descMaterialPassNames, p_Ref);
  if (p_Material.debugPass != nullptr)
  {
    passes.push_back(Foundation::Name(p_Material.debugPass).m_Hash);
  }
  else
  {
    for (const char* pass : kMeshMaterialPasses)
      passes.push_back(Foundation::Name(pass).m_Hash);
    // Names only: the image is looked up when draw commands bind the material.
    const uint32_t defaultImage = Foundation::Name("renderer_default").m_Hash;
    for (const char* slot : kMeshTextureSlots)
      SOA_RES(Resources::Material, descImageNames, p_Ref)[Foundation::Name(slot).m_Hash] = defaultImage;
  }
  if (p_Material.featureName != nullptr)
    SOA_RES(Resources::Material, descFeatureNames, p_Ref).push_back(Foundation::String(p_Material.featureName));
}
} // namespace DefaultMaterialsDetail

namespace Defaults
{
void describeDefaultMaterials(Resources::RefList& p_Created, Resources::RefList& p_StaticResources)
{
  for (const DefaultMaterialsDetail::DefaultMaterial& material : DefaultMaterialsDetail::kDefaultMaterials)
  {
    const Resources::Ref ref = Resources::Material::create(Foundation::Name(material.name));
    if (!ref.isValid())
      continue;
    DefaultMaterialsDetail::describeDefaultMaterial(ref, material);
    p_Created.push_back(ref);
    p_StaticResources.push_back(ref);
  }
}
} // namespace Defaults

void createDefaultMaterials()
{
  TESSELR_PROFILE_SCOPE("Renderer", "Create Default Materials", 0x80FF00FF);
  Resources::RefList materials;
  materials.reserve(kDefaultMaterialCount);
  Defaults::describeDefaultMaterials(materials, ms_StaticResources);
  // A pass that the material pass configuration lacks leaves the material without an instance
  // for it; the material is created all the same.
  Resources::Material::createInternalResources(materials);
}
} // namespace Tessel::Renderer::System
