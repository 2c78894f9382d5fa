#pragma once
// The particle definitions on a temporary data root for the length of a test, and a main level
// holding effect components that record the refreshes they are asked for.

#include "TesselFoundationGlobals.h"
#include "TesselParticleSystemDefinitions.h"
#include "engine/TesselEngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace TesselParticleTest
{
// A fresh directory under the system's temporary directory, removed with everything in it.
class TemporaryDirectory
{
public:
  TemporaryDirectory()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessel_particles_XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    m_Path = made != nullptr ? made : "";
  }
  ~TemporaryDirectory()
  {
    std::error_code error;
    if (!m_Path.empty())
      std::filesystem::remove_all(m_Path, error);
  }
  const std::string& path() const { return m_Path; }

private:
  std::string m_Path;
};

inline void writeText(const std::string& p_Path, const std::string& p_Text)
{
  std::filesystem::create_directories(std::filesystem::path(p_Path).parent_path());
  std::ofstream stream(p_Path, std::ios::binary);
  stream << p_Text;
}

inline std::string readText(const std::string& p_Path)
{
  std::ifstream stream(p_Path, std::ios::binary);
  std::stringstream text;
  text << stream.rdbuf();
  return text.str();
}

// Particle definitions with small pools on a temporary data root.
class DefinitionsFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_FALSE(m_Directory.path().empty());
    m_Root = m_Directory.path() + "/";
    Tessel::Foundation::Globals::setGlobalString(Tessel::Foundation::Globals::kGlobalStringDataRoot, m_Root.c_str());
    Tessel::ParticleSystem::DefinitionCapacities capacities;
    capacities.emitters = m_EmitterCapacity;
    capacities.effects = 8u;
    capacities.forceFields = 8u;
    capacities.vectorFields = 8u;
    Tessel::ParticleSystem::initDefinitions(capacities);
  }
  void TearDown() override
  {
    Tessel::ParticleSystem::shutdownDefinitions(true);
    Tessel::Foundation::Globals::setGlobalString(Tessel::Foundation::Globals::kGlobalStringDataRoot, "./");
  }

  TemporaryDirectory m_Directory;
  std::string m_Root;
  // A fixture that loads the shipped definitions sets a pool that holds them.
  uint32_t m_EmitterCapacity = 16u;
};

} // namespace TesselParticleTest
