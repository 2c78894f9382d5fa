// libFuzzer target: a binary pool image must be refused with the pool unchanged, or restore a
// pool whose live Refs are all alive within its capacity.
#include "TesselFoundationBinaryArchive.h"
#include "TesselRendererParticleFuzzSupport.h"

#include <cstdlib>
#include <iostream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  using namespace Tessel::ParticleSystem;
  // A refused image is reported by the pools' assertion on the standard error stream, once per
  // input: under fuzzing the stream is quiet (a pool left wrong still ends the run by abort()).
  static std::ostream* const s_Quiet = (std::cerr.rdbuf(nullptr), &std::cerr);
  (void)s_Quiet;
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
