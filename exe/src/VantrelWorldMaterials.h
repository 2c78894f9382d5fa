#pragma once
// The materials the game's world is drawn with: a neutral albedo, normal and roughness texture
// (assets/textures/pc/world_*.dds, made by tools/textures/make_world_textures.py) under a few
// surface materials that level meshes name ("ground", "stone", "wood", "metal", "character"),
// and the per-instance tints that tell the kinds of objects apart. A texture file that is missing
// is reported once and the material draws the renderer's fallback image in its place.
// The game draws its levels and characters with them, the renderer host its default scene.

#include "TesselRendererResources.h"

#include <cstdint>
#include <functional>
#include <glm/vec4.hpp>
#include <string>

namespace Vantrel::WorldMaterials
{
enum class Kind : uint8_t
{
  kProp,
  kPlayer,
  kEnemy,
  kBoss,
  kCompanion,
  kDrone
};

// Where the reports go (the line of the report and its text); without one, the renderer log's
// warnings.
using Reporter = std::function<void(int p_Line, const std::string& p_Text)>;
void setReporter(Reporter p_Reporter);

// After the render process is up; again after destroy() or in a new render process.
void create();
void destroy();

// The name hash of a surface material; a name that is not one of them is reported once and
// answers 0: the mesh's own material.
uint32_t resolve(const std::string& p_Name);
// The material characters and their parts are drawn with.
uint32_t characterMaterial();
// The same surface for characters drawn from skinned meshes: skinned, with the skinning feature.
uint32_t skinnedCharacterMaterial();
// The colour an instance of that kind multiplies its material's colour with.
glm::vec4 tint(Kind p_Kind);
} // namespace Vantrel::WorldMaterials
