// The UI demo as a user starts it, headless on lavapipe, with its frames watched: the crate is
// set down elsewhere once and stands still after it. A few frames later it must be drawn as a
// still model: its parts' previous placements, which the motion vectors run from, are their
// current ones (a part left with its old placement as the previous one keeps a motion vector and
// is smeared along it by the motion blur in every later frame).

#include "VTWorldOnScreenWatch.h"

#include "TesselCoreLevel.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "VantrelModelInstances.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

namespace MovedModelPicture
{
using Tessel::Core::GameObject;
using Tessel::Renderer::Resources::MeshInstance;
using Tessel::Renderer::Resources::Ref;

constexpr uint32_t kMovedAt = 40u;
constexpr uint32_t kShotAt = 46u;

GameObject* crate()
{
  Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
  return level != nullptr ? level->getByName(Tessel::Foundation::Name32("demo_hinted_crate")) : nullptr;
}

// Sets the crate down a step to its side at the frame, and reports at the last frame whether its
// parts keep a previous placement of their own.
struct Watch
{
  size_t parts = 0u;
  size_t movingParts = 0u;
  void operator()(uint32_t p_Frame)
  {
    GameObject* object = crate();
    if (object == nullptr)
      return;
    if (p_Frame == kMovedAt)
      object->setWorldPosition(object->getWorldPosition() + glm::vec3(60.0f, 0.0f, 0.0f));
    if (p_Frame != kShotAt)
      return;
    std::vector<Ref> instances;
    Vantrel::ModelInstances::collectInstances(*object, instances);
    for (const Ref instance : instances)
    {
      if (!MeshInstance::isAlive(instance))
        continue;
      ++parts;
      const glm::mat4& world = SOA_RES(MeshInstance, worldMatrix, instance);
      const glm::mat4& previous = SOA_RES(MeshInstance, previousWorldMatrix, instance);
      bool same = true;
      for (int column = 0; column < 4; ++column)
        same = same && glm::length(world[column] - previous[column]) < 1e-3f;
      movingParts += same ? 0u : 1u;
    }
  }
};
} // namespace MovedModelPicture

TEST(RendererPicture, AModelThatStoppedIsDrawnWithoutATrail)
{
  using namespace MovedModelPicture;
  Watch watch;
  ASSERT_EQ(WorldOnScreenWatch::run("--headless --size 320x180 --gamemode UIDemo --frames " + std::to_string(kShotAt), std::ref(watch)),
            0);
  ASSERT_GT(watch.parts, 0u) << "the crate is not drawn";
  EXPECT_EQ(watch.movingParts, 0u) << watch.movingParts << " of the crate's " << watch.parts
                                   << " parts still move in the motion vectors frames after it stopped";
}
