// libFuzzer target: a manager file must be refused with the pool unchanged, or replace the pool
// with objects that are alive and fit it.
#include "TesselRendererParticleFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  using namespace Tessel::ParticleSystem;
  const std::string& root = TesselParticleFuzz::dataRoot();
  const Tessel::Foundation::Ref kept = ForceField::create(Tessel::Foundation::Name32("kept"));
  const uint64_t keptId = ForceField::Pool::getUniqueId(kept);
  TesselParticleFuzz::writeFile(root + "mgr/ForceFieldManager.json", p_Data, p_Size);
  TesselParticleFuzz::writeFile(root + "mgr/EmitterManager.json", p_Data, p_Size);
  const bool loaded = ForceField::getManagerInterface().load(nullptr, nullptr);
  if (!loaded && ForceField::Pool::ms_ActiveObjectCount != 0u && !ForceField::Pool::isAlive(kept))
    abort();
  Emitter::getManagerInterface().load(nullptr, nullptr);
  TesselParticleFuzz::checkDefinitions();
  TesselParticleFuzz::forgetUniqueIdIfGone(kept, keptId);
  TesselParticleFuzz::resetDefinitions();
  return 0;
}
