// The per-frame model update of the world on screen for 1, 100 and 1,000 characters: every
// character walks (its node moves and turns) and its skeleton's 15 bones swing, and each frame
// places one part per bone at the bone's world transform and keeps only the parts that moved, as
// the game's renderer backend does before it hands the moved ones to the renderer. The still
// rows measure the same frame for characters that stand: nothing is handed on.
#include "VantrelBoneParts.h"

#include "TesselCoreGameObject.h"
#include "TesselCoreSkeleton.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
using Tessel::Core::GameObject;
using Tessel::Core::Skeleton;
using Tessel::Foundation::Name32;
namespace BoneParts = Vantrel::BoneParts;

const char* const kBones[] = {"pelvis", "spine",   "head",    "upperarm_l", "upperarm_r", "forearm_l", "forearm_r", "hand_l",
                              "hand_r", "thigh_l", "thigh_r", "calf_l",     "calf_r",     "foot_l",    "foot_r"};

struct Character
{
  std::unique_ptr<GameObject> object;
  Skeleton skeleton;
  std::vector<BoneParts::Part> drawn;
};

std::vector<Character> makeCharacters(int64_t p_Count)
{
  std::vector<Character> characters(static_cast<size_t>(p_Count));
  for (size_t i = 0u; i < characters.size(); ++i)
  {
    Character& character = characters[i];
    character.object = std::make_unique<GameObject>(Name32("walker"));
    character.object->setWorldPosition(glm::vec3(float(i % 40u) * 100.0f, 0.0f, float(i / 40u) * 100.0f));
    character.skeleton.setOwner(character.object.get());
    for (uint16_t bone = 0u; bone < std::size(kBones); ++bone)
      character.skeleton.addBone(Name32(kBones[bone]), glm::vec3(0.0f, 10.0f * bone, 0.0f));
    BoneParts::place(*character.object, &character.skeleton, character.drawn);
  }
  return characters;
}

bool samePlace(const BoneParts::Part& p_A, const BoneParts::Part& p_B)
{
  return p_A.position == p_B.position && p_A.orientation == p_B.orientation && p_A.scale == p_B.scale;
}

void updateFrame(std::vector<Character>& p_Characters, std::vector<BoneParts::Part>& p_Scratch, bool p_Animate, float p_Time,
                 int64_t& p_Moved)
{
  for (Character& character : p_Characters)
  {
    if (p_Animate)
    {
      GameObject& object = *character.object;
      object.setWorldPosition(object.getWorldPosition() + glm::vec3(0.5f, 0.0f, 0.0f));
      object.setWorldOrientation(glm::angleAxis(p_Time, glm::vec3(0.0f, 1.0f, 0.0f)));
      for (uint16_t bone = 0u; bone < character.skeleton.getBoneCount(); ++bone)
        character.skeleton.setBoneOrientation(bone, glm::angleAxis(std::sin(p_Time + bone), glm::vec3(1.0f, 0.0f, 0.0f)));
    }
    BoneParts::place(*character.object, &character.skeleton, p_Scratch);
    for (size_t i = 0u; i < p_Scratch.size(); ++i)
    {
      if (samePlace(p_Scratch[i], character.drawn[i]))
        continue;
      character.drawn[i] = p_Scratch[i];
      ++p_Moved;
    }
  }
}

void runUpdate(benchmark::State& p_State, bool p_Animate)
{
  std::vector<Character> characters = makeCharacters(p_State.range(0));
  std::vector<BoneParts::Part> scratch;
  float time = 0.0f;
  int64_t moved = 0;
  for (auto _ : p_State)
  {
    time += 1.0f / 60.0f;
    updateFrame(characters, scratch, p_Animate, time, moved);
    benchmark::DoNotOptimize(moved);
  }
  p_State.SetItemsProcessed(p_State.iterations() * p_State.range(0));
  p_State.counters["moved_parts_per_frame"] =
      benchmark::Counter(double(moved) / double(std::max<int64_t>(1, p_State.iterations())));
}

void ModelInstanceUpdate(benchmark::State& p_State)
{
  runUpdate(p_State, true);
}
void ModelInstanceUpdateStill(benchmark::State& p_State)
{
  runUpdate(p_State, false);
}
} // namespace

BENCHMARK(ModelInstanceUpdate)->Arg(1)->Arg(100)->Arg(1000);
BENCHMARK(ModelInstanceUpdateStill)->Arg(1)->Arg(100)->Arg(1000);
BENCHMARK_MAIN();
