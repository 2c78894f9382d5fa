// The eighteen materials particles are drawn with, each enabling the material pass of its name
// and, for the sprites and trails, the shadow pass they cast with; what the passes draw with is
// the material pass configuration's.
#include "TesselParticleSystem.h"

#include "TesselRendererResourcesMaterial.h"

namespace Tessel::ParticleSystem::Internal
{
// Each table row becomes one material: its pass names are appended first and its ref is collected,
// and internal resources are then created for the whole list in one call after the loop. Rows
// don't depend on each other, so a material that can't be created is skipped and the remaining
// rows still go through.
void createRenderPrograms()
{
  namespace RR = Tessel::Renderer::Resources;
  using Tessel::Renderer::Foundation::Name;
  // A row holds the material name, its main pass and a shadow pass, with nullptr where there is
  // none. Shadow passes are shared: the six sprite rows all name ParticleSpriteShadow and the four
  // sprite trail rows ParticleSpriteTrailShadow.
  static const char* const kMaterials[][3] = {
      {"particle_distort", "ParticleDistort", nullptr},
      {"particle_distort_doublesided", "ParticleDistortDoubleSided", nullptr},
      {"particle_sprite", "ParticleSprite", "ParticleSpriteShadow"},
      {"particle_sprite_doublesided", "ParticleSpriteDoubleSided", "ParticleSpriteShadow"},
      {"particle_sprite_textured", "ParticleSpriteTextured", "ParticleSpriteShadow"},
      {"particle_sprite_textured_doublesided", "ParticleSpriteTexturedDoubleSided", "ParticleSpriteShadow"},
      {"particle_sprite_half_textured", "ParticleSpriteHalfTextured", "ParticleSpriteShadow"},
      {"particle_sprite_half_textured_doublesided", "ParticleSpriteHalfTexturedDoubleSided", "ParticleSpriteShadow"},
      {"particle_sprite_trail", "ParticleSpriteTrail", "ParticleSpriteTrailShadow"},
      {"particle_sprite_trail_doublesided", "ParticleSpriteTrailDoubleSided", "ParticleSpriteTrailShadow"},
      {"particle_sprite_trail_textured", "ParticleSpriteTrailTextured", "ParticleSpriteTrailShadow"},
      {"particle_sprite_trail_textured_doublesided", "ParticleSpriteTrailTexturedDoubleSided", "ParticleSpriteTrailShadow"},
      {"particle_distort_trail", "ParticleDistortTrail", nullptr},
      {"particle_distort_trail_doublesided", "ParticleDistortTrailDoubleSided", nullptr},
      {"polygon_complexity_particle_sprite", "PolygonComplexityParticleSprite", nullptr},
      {"polygon_complexity_particle_sprite_doublesided", "PolygonComplexityParticleSpriteDoubleSided", nullptr},
      {"polygon_complexity_particle_sprite_trail", "PolygonComplexityParticleSpriteTrail", nullptr},
      {"polygon_complexity_particle_sprite_trail_doublesided", "PolygonComplexityParticleSpriteTrailDoubleSided", nullptr},
  };
  CommandRefList materials;
  for (const auto& row : kMaterials)
  {
    const CommandRef material = RR::Material::create(Name(row[0]));
    if (!material.isValid())
      continue;
    // Only the hash of the pass name is stored, so a misspelt name still compiles and gives a
    // different hash. particle_sprite gains two entries here, its own pass and then the shadow
    // pass, while particle_distort gains one.
    SOA_RES(RR::Material, descMaterialPassNames, material).push_back(Name(row[1]).m_Hash);
    if (row[2] != nullptr)
      SOA_RES(RR::Material, descMaterialPassNames, material).push_back(Name(row[2]).m_Hash);
    materials.push_back(material);
  }
  RR::Material::createInternalResources(materials);
}
} // namespace Tessel::ParticleSystem::Internal
