// libFuzzer target: an effect file must be refused or loaded into effects whose members are
// alive, point back at their effect and fit their pools; saving and loading it again keeps that.
#include "TesselRendererParticleFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  using namespace Tessel::ParticleSystem;
  const std::string& root = TesselParticleFuzz::dataRoot();
  const std::string directory = root + "particle_effects";
  TesselParticleFuzz::writeFile(directory + "/fuzzed.effect.json", p_Data, p_Size);
  ParticleFX::loadEffects();
  TesselParticleFuzz::checkDefinitions();
  ParticleFX::saveEffects(false);
  ParticleFX::loadEffects();
  TesselParticleFuzz::checkDefinitions();
  TesselParticleFuzz::resetDefinitions();
  ParticleFX::saveEffects(false);
  std::error_code error;
  std::filesystem::remove_all(directory, error);
  return 0;
}
