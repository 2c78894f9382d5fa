// The particle system in the whole renderer with the engine's side installed: the main level's
// mesh emission entries follow a rewritten mesh emission list. The renderer starts once per
// process; ctest runs each test on its own.
#include "TesselCoreApplication.h"
#include "TesselCoreLevel.h"
#include "TesselCoreModel.h"
#include "TesselCoreTimer.h"
#include "particles/TesselParticleEngineTestSupport.h"
#include "renderer/TesselRendererParticleSystemGpuFixture.h"

#include <gtest/gtest.h>

namespace
{
class ParticleSystemEngineGpuTest : public TesselParticleTest::WithEngine<ParticleSystemLifecycleGpuTest>
{
protected:
  void SetUp() override
  {
    // The particle system reads the engine's clocks: the game-time clock is one of the engine's
    // own, the real-time clock the game's.
    Tessel::Core::ClockManager::getInstance()->createClock(Name32(Tessel::Core::Application::kParticleRealTimeClockName));
    WithEngine<ParticleSystemLifecycleGpuTest>::SetUp();
  }
};
} // namespace

// Rewriting a mesh emission list reloads the entries from it: the entry of the listed model
// exists afterwards and the dropped one is gone; an instance emitting from the dropped mesh is
// flagged for return to the pool and leaves the particle budget once, while an instance without
// a mesh entry runs on untouched.
TEST_F(ParticleSystemEngineGpuTest, ChangedMeshEmissionFileReloadsItsEntry)
{
  ASSERT_TRUE(PS::init());
  Tessel::Core::ModelManager models;
  const float positions[9] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
  const uint32_t indices[3] = {0u, 1u, 2u};
  for (const char* name : {"reload_statue", "reload_rock"})
  {
    Tessel::Core::Model* model = models.create(Name32(name));
    model->setMeshStream(Tessel::Core::Model::kIndices, indices, sizeof(indices), 4u);
    model->setMeshStream(Tessel::Core::Model::kPositions, positions, sizeof(positions), 12u);
    const RR::Ref mesh = RR::Mesh::createResource(RName(name));
    SOA_RES(RR::Mesh, descMaterialNamesPerSubMesh, mesh).push_back(RName("reload_stone").m_Hash);
  }
  RR::Material::createResource(RName("reload_stone"));
  Tessel::Core::LevelManager* levels = Tessel::Core::LevelManager::getInstance();
  levels->setMainLevel(Tessel::Core::Ptr<Tessel::Core::Level>(new Tessel::Core::Level(Name32("mesh_reload_level"))));
  const std::string listPath = std::string(PS::ms_ParticleMeshDataPath.c_str()) + "level_shared.json";
  const auto writeList = [&](const char* p_MeshName) {
    std::ofstream(listPath) << "{ \"meshes\": [ { \"mesh_name\": \"" << p_MeshName << "\" } ] }\n";
  };
  const auto entryNames = [] {
    std::vector<uint32_t> names;
    for (const RR::Ref entry : PS::ms_MeshEmissionEntries)
      names.push_back(PS::MeshEmissionEntry::ms_Data.name[entry.d.id]);
    return names;
  };

  writeList("reload_statue");
  PS::Internal::onMeshEmissionEntrySourceChanged(listPath.c_str());
  ASSERT_EQ(entryNames(), std::vector<uint32_t>{RName("reload_statue").m_Hash});
  EXPECT_TRUE(PS::MeshEmissionEntry::areInternalResourcesCreated(PS::ms_MeshEmissionEntries[0]))
      << "the reloaded entry has its buffers before any instance binds them";

  const RR::Ref plain = createInstance(makeEmitter("reload_plain", 64u));
  const RR::Ref fromMesh = createInstance(makeEmitter("reload_from_mesh", 128u));
  ASSERT_TRUE(PS::EmitterInstance::isAlive(plain));
  ASSERT_TRUE(PS::EmitterInstance::isAlive(fromMesh));
  PS::EmitterInstance::ms_Data.meshModelName[fromMesh.d.id] = RName("reload_statue").m_Hash;
  ASSERT_TRUE(PS::EmitterInstance::_resolveMeshEmissionEntries(fromMesh));
  const uint32_t budget = PS::ms_TotalParticleCount;

  writeList("reload_rock");
  m_Log.clear();
  PS::Internal::onMeshEmissionEntrySourceChanged(listPath.c_str());
  EXPECT_EQ(entryNames(), std::vector<uint32_t>{RName("reload_rock").m_Hash});
  EXPECT_EQ(m_Log.count("Mesh Emission Entry source file '" + listPath + "' changed"), 1u);
  using Flags = PS::EmitterInstanceFlags::Enum;
  EXPECT_NE(PS::EmitterInstance::ms_Data.stateFlags[fromMesh.d.id] & Flags::Killed, 0u);
  EXPECT_EQ(PS::EmitterInstance::ms_Data.stateFlags[plain.d.id] & Flags::Killed, 0u);
  EXPECT_EQ(PS::ms_TotalParticleCount, budget - 128u);
  EXPECT_EQ(m_Log.count("Exceeded the total amount of particles allowed"), 0u);

  // Released with the flag set, the instance does not give its particles back a second time.
  RR::RefList released{fromMesh};
  PS::EmitterInstance::destroyInternalResources(released);
  PS::EmitterInstance::destroyResource(fromMesh);
  EXPECT_EQ(PS::ms_TotalParticleCount, budget - 128u);
  levels->setMainLevel(Tessel::Core::Ptr<Tessel::Core::Level>());
  expectOnlyTheMissingVolumetricsReported();
}
