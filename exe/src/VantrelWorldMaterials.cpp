/*
 * Builds the world's images and materials from two constant tables and hands out material names as
 * hashes. create() makes the images first, then one material per surface, then a skinned copy of
 * the character surface, and keeps the refs in g_Images and g_Materials until destroy() releases
 * them. The lookups use neither list: they hash the name alone, so they answer the same before
 * create() as after it. Messages go through report(), which passes each text on once until
 * destroy() empties g_Reported.
 */
#include "VantrelWorldMaterials.h"

#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererSettings.h"

#include <filesystem>
#include <set>
#include <utility>
#include <vector>

namespace Vantrel::WorldMaterials
{
namespace
{
using Tessel::Renderer::Foundation::Name;
using Tessel::Renderer::Resources::Image;
using Tessel::Renderer::Resources::Material;
using Tessel::Renderer::Resources::Ref;
using Tessel::Renderer::Resources::RefList;

// Ends in a slash because the file name is appended to it directly.
constexpr const char* kTextureDirectory = "assets/textures/pc/";

struct Texture
{
  // The slot name is the key under which a material looks up its image; every surface gets all
  // three rows.
  const char* slot;
  const char* image;
  const char* file;
};
const Texture kTextures[] = {{"AlbedoTexture", "world_albedo", "world_albedo.dds"},
                             {"NormalTexture", "world_normal", "world_normal.dds"},
                             {"ParameterTexture", "world_parameters", "world_parameters.dds"}};

// One row becomes one material; the row order matters, since create() takes the last material made
// as the source of the skinned one.
struct Surface
{
  const char* name;
  glm::vec3 color;
  float metalness;
  float roughness;
};
// The material's colour times the albedo texture's (a light grey) gives the surface its colour.
const Surface kSurfaces[] = {{"ground", glm::vec3(0.50f, 0.55f, 0.45f), 0.0f, 0.9f},
                             {"stone", glm::vec3(0.80f, 0.76f, 0.70f), 0.0f, 0.8f},
                             {"wood", glm::vec3(0.75f, 0.52f, 0.30f), 0.0f, 0.7f},
                             {"metal", glm::vec3(0.80f, 0.82f, 0.86f), 1.0f, 0.35f},
                             {"character", glm::vec3(0.95f, 0.95f, 0.95f), 0.0f, 0.55f}};

// Kept out of kSurfaces, so resolve() does not accept it as a level material name.
constexpr const char* kSkinnedCharacter = "character_skinned";

// The prefix separates these materials from others in the renderer's name table: "stone" becomes
// "vantrel_world_stone". Creation and lookup must both go through here, or their hashes differ.
std::string materialName(const char* p_Surface)
{
  return std::string("vantrel_world_") + p_Surface;
}

RefList g_Images;
RefList g_Materials;
std::set<std::string> g_Reported;
Reporter g_Reporter;

// Repeats are recognised by the text alone, not by the line, so two missing files give two reports
// while one file checked twice gives one. The line number reaches only a set reporter; the log
// fallback drops it.
void report(int p_Line, const std::string& p_Text)
{
  if (!g_Reported.insert(p_Text).second)
    return;
  if (g_Reporter)
    g_Reporter(p_Line, p_Text);
  else
    Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kWarning, "%s", p_Text.c_str());
}

// The materials of an earlier render process: its shutdown released them with every other resource.
bool createdInThisRenderProcess()
{
  // A filled list alone proves nothing, as its refs may date from a renderer that has since shut
  // down. Looking up the first surface by name asks the current renderer.
  return !g_Materials.empty() && Material::findByName(Name(materialName(kSurfaces[0].name).c_str())).isValid();
}

void createImages()
{
  for (const Texture& texture : kTextures)
  {
    // The working directory is joined without a separator, so it has to bring its own. The image
    // itself is given only the relative directory below.
    const std::string path = std::string(Tessel::Renderer::Settings::ms_WorkingDirectory.c_str()) + kTextureDirectory + texture.file;
    std::error_code error;
    // Without its file the image is not made: the draw commands then bind the fallback image.
    if (!std::filesystem::is_regular_file(path, error))
    {
      report(__LINE__, "The world texture '" + path + "' is missing; its materials show the fallback image");
      continue;
    }
    const Ref image = Image::createResource(Name(texture.image));
    if (!image.isValid())
      continue;
    SOA_RES(Image, descFlags, image) = uint16_t(Tessel::Renderer::Resources::ImageFlags::kSampled);
    SOA_RES(Image, descSource, image) = uint8_t(Tessel::Renderer::Resources::ImageSourceType::kFile);
    SOA_RES(Image, descDirectory, image) = kTextureDirectory;
    SOA_RES(Image, descFileName, image) = texture.file;
    g_Images.push_back(image);
  }
  // The descriptions are complete by now; the internal resources are made from them in one call
  // for the whole list.
  if (!g_Images.empty())
    Image::createInternalResources(g_Images);
}
} // namespace

void setReporter(Reporter p_Reporter)
{
  g_Reporter = std::move(p_Reporter);
}

void create()
{
  if (createdInThisRenderProcess())
    return;
  // Refs left from an earlier render process are dropped, not destroyed.
  g_Images.clear();
  g_Materials.clear();
  createImages();
  // The surfaces take part in every pass the renderer's default mesh material does.
  const Ref fallback = Material::findByName(Name("renderer_default"));
  for (const Surface& surface : kSurfaces)
  {
    const Ref material = Material::create(Name(materialName(surface.name).c_str()));
    if (!material.isValid())
      continue;
    if (fallback.isValid() && Material::isAlive(fallback))
      SOA_RES(Material, descMaterialPassNames, material) = SOA_RES(Material, descMaterialPassNames, fallback);
    // Images are linked by name hash, not by ref, so the link is written even for a texture whose
    // file was missing.
    for (const Texture& texture : kTextures)
      SOA_RES(Material, descImageNames, material)[Name(texture.slot).m_Hash] = Name(texture.image).m_Hash;
    // Metalness is in x and roughness in y: "metal" gives (1.0, 0.35, 0, 0). The surface colour
    // follows in the next constant.
    SOA_RES(Material, descUniformConstants[0], material) = glm::vec4(surface.metalness, surface.roughness, 0.0f, 0.0f);
    SOA_RES(Material, descUniformConstants[1], material) = glm::vec4(surface.color, 1.0f);
    SOA_RES(Material, descUniformConstants[2], material) = glm::vec4(0.0f);
    g_Materials.push_back(material);
  }
  // The characters drawn from skinned meshes: the character surface, their instances taking
  // skinning slots and their programs moving each vertex by its bones.
  const Ref character = g_Materials.empty() ? Ref() : g_Materials.back();
  const Ref skinned = Material::create(Name(materialName(kSkinnedCharacter).c_str()));
  if (skinned.isValid() && character.isValid())
  {
    // Copied from the finished character material, so a change to the "character" row reaches both
    // versions.
    SOA_RES(Material, descMaterialPassNames, skinned) = SOA_RES(Material, descMaterialPassNames, character);
    SOA_RES(Material, descImageNames, skinned) = SOA_RES(Material, descImageNames, character);
    for (uint32_t i = 0u; i < 3u; ++i)
      SOA_RES(Material, descUniformConstants[i], skinned) = SOA_RES(Material, descUniformConstants[i], character);
    SOA_RES(Material, descFeatureNames, skinned).push_back(Tessel::Renderer::Foundation::String("FEAT_SKINNING"));
    SOA_RES(Material, descSkinned, skinned) = 1u;
    g_Materials.push_back(skinned);
  }
  if (!g_Materials.empty())
    Material::createInternalResources(g_Materials);
}

// Materials go before the images they name. The liveness checks skip refs that the renderer has
// already released, so a call after its shutdown, or a second call, does nothing to them.
void destroy()
{
  for (const Ref material : g_Materials)
  {
    if (!Material::isAlive(material))
      continue;
    // The internal release takes a list, so each ref is wrapped in a list of its own.
    RefList one = {material};
    Material::destroyInternalResources(one);
    Material::destroyResource(material);
  }
  g_Materials.clear();
  for (const Ref image : g_Images)
  {
    if (!Image::isAlive(image))
      continue;
    RefList one = {image};
    if (Image::areInternalResourcesCreated(image))
      Image::destroyInternalResources(one);
    Image::destroyResource(image);
  }
  g_Images.clear();
  // A texture that is still missing is reported again after the next create().
  g_Reported.clear();
}

// The match is exact and case-sensitive: "stone" gives the hash of "vantrel_world_stone", while
// "Stone" is reported and gives 0. An empty name gives 0 silently, as a mesh without a level
// material is no mistake.
uint32_t resolve(const std::string& p_Name)
{
  if (p_Name.empty())
    return 0u;
  for (const Surface& surface : kSurfaces)
  {
    if (p_Name == surface.name)
      return Name(materialName(surface.name).c_str()).m_Hash;
  }
  report(__LINE__, "The level material '" + p_Name + "' is not a world material; the mesh keeps its own");
  return 0u;
}

uint32_t characterMaterial()
{
  return Name(materialName("character").c_str()).m_Hash;
}

uint32_t skinnedCharacterMaterial()
{
  return Name(materialName(kSkinnedCharacter).c_str()).m_Hash;
}

glm::vec4 tint(Kind p_Kind)
{
  switch (p_Kind)
  {
  case Kind::kPlayer:
    return glm::vec4(0.35f, 0.55f, 1.0f, 1.0f);
  case Kind::kEnemy:
    return glm::vec4(1.0f, 0.32f, 0.25f, 1.0f);
  case Kind::kBoss:
    return glm::vec4(0.85f, 0.15f, 0.6f, 1.0f);
  case Kind::kCompanion:
    return glm::vec4(0.4f, 0.9f, 0.45f, 1.0f);
  case Kind::kDrone:
    return glm::vec4(0.75f, 0.5f, 1.0f, 1.0f);
  case Kind::kProp:
    break;
  }
  // Props, and any value outside the enumerators, get this warm tint.
  return glm::vec4(1.0f, 0.85f, 0.55f, 1.0f);
}
} // namespace Vantrel::WorldMaterials
