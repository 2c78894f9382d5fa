#include "TesselCoreRandomSeed.h"

#include "TesselCoreApplication.h"
#include "TesselMath2Util.h"

namespace Tessel::Core::RandomSeed
{
namespace
{
constexpr uint32_t kFnvOffset = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;

uint32_t mix(uint32_t p_Hash, const std::string& p_Text)
{
  for (const char letter : p_Text)
    p_Hash = (p_Hash ^ static_cast<uint8_t>(letter)) * kFnvPrime;
  return p_Hash;
}
} // namespace

uint32_t of(const std::string& p_GameMode, const std::string& p_Level)
{
  uint32_t hash = mix(kFnvOffset, p_GameMode);
  // The separator keeps ("ab", "c") and ("a", "bc") apart.
  hash = hash * kFnvPrime;
  hash = mix(hash, p_Level);
  return hash != 0u ? hash : 1u;
}

void seed(const std::string& p_GameMode, const std::string& p_Level)
{
  const uint32_t seed = of(p_GameMode, p_Level);
  Math2::Util::seedRandom(seed, (seed << 16u) | (seed >> 16u));
}

void seedForLevel(const std::string& p_Level)
{
  const std::string mode = Application::hasInstance() ? std::string(Application::getInstance()->getGameMode().c_str()) : std::string();
  seed(mode, p_Level);
}
} // namespace Tessel::Core::RandomSeed
