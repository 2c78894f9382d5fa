// The eighteen materials particles are drawn with, each enabling the one material pass of its
// name; what the passes draw with is the material pass configuration's.
#include "TesselParticleSystem.h"

#include "TesselRendererResourcesMaterial.h"

namespace Tessel::ParticleSystem::Internal
{
void createRenderPrograms()
{
  namespace RR = Tessel::Renderer::Resources;
  using Tessel::Renderer::Foundation::Name;
  static const char* const kMaterials[][2] = {
      {"particle_distort", "ParticleDistort"},
      {"particle_distort_doublesided", "ParticleDistortDoubleSided"},
      {"particle_sprite", "ParticleSprite"},
      {"particle_sprite_doublesided", "ParticleSpriteDoubleSided"},
      {"particle_sprite_textured", "ParticleSpriteTextured"},
      {"particle_sprite_textured_doublesided", "ParticleSpriteTexturedDoubleSided"},
      {"particle_sprite_half_textured", "ParticleSpriteHalfTextured"},
      {"particle_sprite_half_textured_doublesided", "ParticleSpriteHalfTexturedDoubleSided"},
      {"particle_sprite_trail", "ParticleSpriteTrail"},
      {"particle_sprite_trail_doublesided", "ParticleSpriteTrailDoubleSided"},
      {"particle_sprite_trail_textured", "ParticleSpriteTrailTextured"},
      {"particle_sprite_trail_textured_doublesided", "ParticleSpriteTrailTexturedDoubleSided"},
      {"particle_distort_trail", "ParticleDistortTrail"},
      {"particle_distort_trail_doublesided", "ParticleDistortTrailDoubleSided"},
      {"polygon_complexity_particle_sprite", "PolygonComplexityParticleSprite"},
      {"polygon_complexity_particle_sprite_doublesided", "PolygonComplexityParticleSpriteDoubleSided"},
      {"polygon_complexity_particle_sprite_trail", "PolygonComplexityParticleSpriteTrail"},
      {"polygon_complexity_particle_sprite_trail_doublesided", "PolygonComplexityParticleSpriteTrailDoubleSided"},
  };
  CommandRefList materials;
  for (const auto& row : kMaterials)
  {
    const CommandRef material = RR::Material::create(Name(row[0]));
    if (!material.isValid())
      continue;
    SOA_RES(RR::Material, descMaterialPassNames, material).push_back(Name(row[1]).m_Hash);
    materials.push_back(material);
  }
  RR::Material::createInternalResources(materials);
}
} // namespace Tessel::ParticleSystem::Internal
