// The UI demo as a user starts it, headless on lavapipe, with its frames watched: the crate is
// set down in the open beside its place, then, at frame 40, a step nearer the camera, where it
// stands still. A few frames later it must be drawn as a still model:
// - its parts' previous placements, which the motion vectors run from, are their current ones (a
//   part left with its old placement as the previous one keeps a motion vector and is smeared
//   along it by the motion blur in every later frame);
// - the picture shows it once, inside its silhouette: the picking pass's picture of the crate is
//   the sharp reference, and above it, where the crate stood before the step and where a smear
//   along the step would reach, the picture shows the ground as it lies a little further up.

#include "VTWorldOnScreenWatch.h"

#include "TesselCoreLevel.h"
#include "TesselRendererImageFile.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "VantrelModelInstances.h"
#include "VantrelPickReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <glm/geometric.hpp>
#include <optional>
#include <string>
#include <vector>

namespace MovedModelPicture
{
using Tessel::Core::GameObject;
using Tessel::Renderer::Resources::MeshInstance;
using Tessel::Renderer::Resources::Ref;

constexpr uint32_t kPlacedAt = 5u;
constexpr uint32_t kBeforeStep = 39u;
constexpr uint32_t kMovedAt = 40u;
constexpr uint32_t kShotAt = 46u;
// The level's smoke blows past the crate's own place: the crate is set down in the open, a step
// to its side, and moved from there one step nearer the camera.
const glm::vec3 kInTheOpen(-160.0f, 0.0f, 100.0f);
const glm::vec3 kStep(0.0f, 0.0f, -100.0f);

GameObject* crate()
{
  Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
  return level != nullptr ? level->getByName(Tessel::Foundation::Name32("demo_hinted_crate")) : nullptr;
}

// The crate's silhouette in the picking pass's picture: per column, its topmost row.
struct Silhouette
{
  uint32_t width = 0u;
  uint32_t height = 0u;
  std::vector<bool> covered;
  std::optional<uint32_t> top(uint32_t p_Column) const
  {
    for (uint32_t row = 0u; row < height; ++row)
      if (covered[size_t(row) * width + p_Column])
        return row;
    return std::nullopt;
  }
  size_t pixels() const { return size_t(std::count(covered.begin(), covered.end(), true)); }
};

Silhouette silhouetteOf(const GameObject& p_Object)
{
  std::vector<Ref> instances;
  Vantrel::ModelInstances::collectInstances(p_Object, instances);
  std::vector<Ref> picked;
  glm::uvec2 size(0u);
  Vantrel::PickReport::pickInstances(picked, size);
  Silhouette silhouette{size.x, size.y, std::vector<bool>(picked.size(), false)};
  for (size_t i = 0u; i < picked.size(); ++i)
    silhouette.covered[i] = picked[i].isValid() && std::find(instances.begin(), instances.end(), picked[i]) != instances.end();
  return silhouette;
}

// Sets the crate down in the open, then a step further, and reports what the frames show of it.
struct Watch
{
  size_t parts = 0u;
  size_t movingParts = 0u;
  glm::vec3 place = glm::vec3(0.0f);
  Silhouette before;
  Silhouette after;
  void operator()(uint32_t p_Frame)
  {
    GameObject* object = crate();
    if (object == nullptr)
      return;
    if (p_Frame == kPlacedAt)
    {
      place = object->getWorldPosition() + kInTheOpen;
      object->setWorldPosition(place);
    }
    if (p_Frame == kBeforeStep)
      before = silhouetteOf(*object);
    if (p_Frame == kMovedAt)
      object->setWorldPosition(place + kStep);
    if (p_Frame != kShotAt)
      return;
    after = silhouetteOf(*object);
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

struct Picture
{
  int32_t width = 0;
  int32_t height = 0;
  uint8_t* pixels = nullptr;
  explicit Picture(const char* p_File) { pixels = Tessel::Renderer::Foundation::loadImageFileRGBA8(p_File, width, height); }
  ~Picture() { std::free(pixels); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  const uint8_t* at(uint32_t p_X, uint32_t p_Y) const { return pixels + (size_t(p_Y) * size_t(width) + p_X) * 4u; }
};

// Between the row just above where the crate stood before the step and the row just above its
// silhouette now, in every column of both: the pixels whose colour differs by more than 24 (sum
// over the channels) from the ground five rows further up than the crate's old top. The rows next
// to its silhouette now are left out: their colours are its edge's, smoothed by the antialiasing.
struct Band
{
  size_t pixels = 0u;
  size_t unlikeTheGround = 0u;
};

Band bandAbove(const Picture& p_Picture, const Silhouette& p_Before, const Silhouette& p_After)
{
  Band band;
  for (uint32_t column = 0u; column < p_After.width; ++column)
  {
    const std::optional<uint32_t> oldTop = p_Before.top(column);
    const std::optional<uint32_t> newTop = p_After.top(column);
    if (!oldTop || !newTop || *oldTop < 9u || *newTop < *oldTop + 2u)
      continue;
    int ground[3] = {0, 0, 0};
    for (uint32_t row = *oldTop - 8u; row < *oldTop - 3u; ++row)
      for (int c = 0; c < 3; ++c)
        ground[c] += p_Picture.at(column, row)[c];
    for (uint32_t row = *oldTop - 2u; row + 1u < *newTop; ++row)
    {
      const uint8_t* pixel = p_Picture.at(column, row);
      int difference = 0;
      for (int c = 0; c < 3; ++c)
        difference += std::abs(int(pixel[c]) * 5 - ground[c]);
      ++band.pixels;
      band.unlikeTheGround += difference > 24 * 5 ? 1u : 0u;
    }
  }
  return band;
}
} // namespace MovedModelPicture

TEST(RendererPicture, AModelThatStoppedIsDrawnWithoutATrail)
{
  using namespace MovedModelPicture;
  Watch watch;
  const std::string shots = " --screenshot-at " + std::to_string(kBeforeStep) + ":moved_model_before.png --screenshot-at " +
                            std::to_string(kShotAt) + ":moved_model_after.png";
  ASSERT_EQ(WorldOnScreenWatch::run("--headless --size 320x180 --gamemode UIDemo --frames " + std::to_string(kShotAt) + shots,
                                    std::ref(watch)),
            0);
  ASSERT_GT(watch.parts, 0u) << "the crate is not drawn";
  EXPECT_EQ(watch.movingParts, 0u) << watch.movingParts << " of the crate's " << watch.parts
                                   << " parts still move in the motion vectors frames after it stopped";

  ASSERT_GT(watch.before.pixels(), 100u) << "the crate is not seen before its step";
  ASSERT_GT(watch.after.pixels(), 100u) << "the crate is not seen after its step";
  const Picture beforeStep("moved_model_before.png");
  const Picture afterStep("moved_model_after.png");
  ASSERT_NE(beforeStep.pixels, nullptr);
  ASSERT_NE(afterStep.pixels, nullptr);
  ASSERT_EQ(uint32_t(afterStep.width), watch.after.width);
  ASSERT_EQ(uint32_t(afterStep.height), watch.after.height);
  // Where the band lies the crate stood before its step: that picture shows it there.
  const Band held = bandAbove(beforeStep, watch.before, watch.after);
  ASSERT_GT(held.pixels, 100u) << "the step does not move the crate down the picture";
  EXPECT_GT(held.unlikeTheGround * 2u, held.pixels) << "the band does not hold the crate before its step";
  // Six frames after the step the band shows the ground: no copy of the crate where it stood and
  // no smear along its step.
  const Band left = bandAbove(afterStep, watch.before, watch.after);
  EXPECT_LE(left.unlikeTheGround * 50u, left.pixels) << left.unlikeTheGround << " of the " << left.pixels
                                                     << " pixels over the crate's silhouette are not the ground";
}
