// libFuzzer target: a binary pool image must be refused with the pool unchanged, or restore a
// pool whose live Refs are all alive within its capacity.
#include "TesselFoundationBinaryArchive.h"
#include "TesselRendererParticleFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  using namespace Tessel::ParticleSystem;
  TesselParticleFuzz::dataRoot();
  const Tessel::Foundation::Ref kept = ForceField::create(Tessel::Foundation::Name32("kept"));
  const uint64_t keptId = ForceField::Pool::getUniqueId(kept);
  Tessel::Foundation::BinaryArchive archive(p_Data, p_Size);
  if (!ForceField::getManagerInterface().serialize(archive) && !ForceField::Pool::isAlive(kept))
    abort();
  TesselParticleFuzz::checkDefinitions();
  TesselParticleFuzz::forgetUniqueIdIfGone(kept, keptId);
  TesselParticleFuzz::resetDefinitions();
  return 0;
}
