#pragma once
// The particle definitions on a temporary data root for the particle readers' fuzz targets, and
// the checks every input must leave true: pools within their capacity, every live Ref alive,
// every effect member alive and pointing back at its effect.

#include "TesselFoundationGlobals.h"
#include "TesselParticleSystemDefinitions.h"
#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemForceField.h"
#include "TesselParticleSystemParticleFX.h"
#include "TesselParticleSystemVectorField.h"
#include "TesselRendererLogging.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace TesselParticleFuzz
{
// Started once per process; the data root is a fresh directory inside the working directory (the
// run's data copy, removed after the run), removed at exit as well.
inline const std::string& dataRoot()
{
  static const std::string s_Root = []
  {
    std::string pattern = (std::filesystem::current_path() / "tessel_particle_fuzz_XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    if (made == nullptr)
      abort();
    const std::string root = std::string(made) + "/";
    static std::string s_Made = made;
    std::atexit([] {
      std::error_code error;
      std::filesystem::remove_all(s_Made, error);
    });
    Tessel::Renderer::Logging::setMinimumLevel(Tessel::Renderer::Logging::kError + 1u);
    Tessel::Foundation::Globals::logStream().setPrintLevel(6u);
    Tessel::Foundation::Globals::setGlobalString(Tessel::Foundation::Globals::kGlobalStringDataRoot, root.c_str());
    Tessel::ParticleSystem::DefinitionCapacities capacities;
    capacities.emitters = 64u;
    capacities.effects = 16u;
    capacities.forceFields = 16u;
    capacities.vectorFields = 16u;
    Tessel::ParticleSystem::initDefinitions(capacities);
    return root;
  }();
  return s_Root;
}

inline void writeFile(const std::string& p_Path, const uint8_t* p_Data, size_t p_Size)
{
  std::filesystem::create_directories(std::filesystem::path(p_Path).parent_path());
  std::ofstream stream(p_Path, std::ios::binary | std::ios::trunc);
  stream.write(reinterpret_cast<const char*>(p_Data), static_cast<std::streamsize>(p_Size));
}

template <typename T>
void checkPool()
{
  using Pool = typename T::Pool;
  if (Pool::ms_ActiveObjectCount > Pool::ms_Data.m_Capacity || Pool::ms_IndexCounter > Pool::ms_Data.m_Capacity)
    abort();
  for (uint32_t position = 0u; position < Pool::ms_ActiveObjectCount; ++position)
    if (!Pool::isAlive(Pool::ms_ActiveObjects[position]))
      abort();
}

template <typename Member>
void checkMembers(const Tessel::ParticleSystem::RefList& p_Members, Tessel::Foundation::Ref p_Effect)
{
  for (const Tessel::Foundation::Ref& member : p_Members)
    if (!Member::Pool::isAlive(member) || Member::getParticleFX(member) != p_Effect)
      abort();
}

inline void checkDefinitions()
{
  using namespace Tessel::ParticleSystem;
  checkPool<Emitter>();
  checkPool<ForceField>();
  checkPool<VectorField>();
  checkPool<ParticleFX>();
  for (uint32_t position = 0u; position < ParticleFX::Pool::ms_ActiveObjectCount; ++position)
  {
    const Tessel::Foundation::Ref effect = ParticleFX::Pool::ms_ActiveObjects[position];
    checkMembers<Emitter>(ParticleFX::getEmitters(effect), effect);
    checkMembers<ForceField>(ParticleFX::getForceFields(effect), effect);
    checkMembers<VectorField>(ParticleFX::getVectorFields(effect), effect);
  }
}

// Destroys the live objects of T's pool one at a time.
template <typename T>
void destroyEach()
{
  Tessel::Foundation::RefVector refs;
  T::Pool::getActiveObjectRefs(refs);
  for (const Tessel::Foundation::Ref& ref : refs)
    T::destroy(ref);
}

// Empties every pool so the next input starts from nothing. One by one, so that the unique ids
// leave the engine's registry too: an input that ends with as many frees as allocations spares
// libFuzzer its leak check, a scan of the whole heap that costs far more than the input.
inline void resetDefinitions()
{
  using namespace Tessel::ParticleSystem;
  destroyEach<ParticleFX>();
  destroyEach<Emitter>();
  destroyEach<ForceField>();
  destroyEach<VectorField>();
}

// A pool reset (a manager file's load, a pool image read) keeps the unique ids of the objects it
// ends registered with the engine, as the pools do: the target takes out the id of the object it
// made before the input once that object is gone.
inline void forgetUniqueIdIfGone(Tessel::Foundation::Ref p_Ref, uint64_t p_Id)
{
  if (!Tessel::ParticleSystem::ForceField::Pool::isAlive(p_Ref))
    Tessel::Foundation::Globals::removeUniqueId(p_Id);
}
} // namespace TesselParticleFuzz
