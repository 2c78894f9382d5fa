// The arena's turret, a character of the shipped levels drawn from its skinned mesh, as a user
// starts the game mode "Arenas", headless on lavapipe: its instance takes a skinning slot, and a
// new pose of its bone "RigRootExtension" moves the head and barrel the bone carries in the very
// next frame while the post, bound to a bone the skeleton lacks, stays.

#include "VTWorldOnScreenWatch.h"

#include "TesselCoreLevel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererImageFile.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "VantrelModelInstances.h"
#include "VantrelPickReport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace SkinnedCharacterTest
{
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;
using Tessel::Renderer::Resources::MeshInstance;
using Tessel::Renderer::Resources::Ref;

// Has to match the "--size 320x180" in the run's arguments: both pictures are checked against it
// before a pixel is read.
constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 180;

// Gives null while there is no main level. The watch looks the turret up again in each frame it
// sees, so it keeps no pointer between frames.
GameObject* levelObject(const char* p_Name)
{
  Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
  return level != nullptr ? level->getByName(Name32(p_Name)) : nullptr;
}

// Rotates first, then translates. No scale enters, so lengths in p_Local count as world lengths.
glm::vec3 toWorld(const GameObject& p_Object, const glm::vec3& p_Local)
{
  return p_Object.getWorldPosition() + p_Object.getWorldOrientation() * p_Local;
}

// A point of the model's space on screen (0 to 1) well inside the picture.
bool onScreen(const GameObject& p_Object, const glm::vec3& p_Local, glm::vec2& p_Screen)
{
  // The margin is 5 percent on each side, about 16 columns and 9 rows at 320 x 180. The projection
  // is tested first, so the range tests count only when it succeeded.
  return Vantrel::PickReport::project(toWorld(p_Object, p_Local), p_Screen) && p_Screen.x > 0.05f && p_Screen.x < 0.95f &&
         p_Screen.y > 0.05f && p_Screen.y < 0.95f;
}

// Owns its pixel buffer and frees it, which does nothing while the pointer is null. A copy would
// free the same buffer twice, so keep it a local and pass it by reference.
struct Picture
{
  int32_t width = 0;
  int32_t height = 0;
  uint8_t* pixels = nullptr;
  ~Picture() { std::free(pixels); }
  // Compares one pixel of two pictures and returns the largest gap of its red, green and blue;
  // alpha is ignored. Both pictures must be loaded and of equal size, since the index comes from
  // this one's width and is not range checked.
  int difference(const Picture& p_Other, const glm::vec2& p_Screen) const
  {
    const int x = int(p_Screen.x * float(width - 1) + 0.5f);
    const int y = int(p_Screen.y * float(height - 1) + 0.5f);
    int largest = 0;
    for (int c = 0; c < 3; ++c)
    {
      // At screen point (0.5, 0.5) of 320 x 180, x is 160 and y is 90, so red lies at (90 * 320 +
      // 160) * 4 = 115840.
      const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4u + size_t(c);
      largest = std::max(largest, std::abs(int(pixels[at]) - int(p_Other.pixels[at])));
    }
    return largest;
  }
};
} // namespace SkinnedCharacterTest

using namespace SkinnedCharacterTest;

TEST(RendererShippedSkinning, TheTurretsHeadFollowsItsBoneInTheNextFrame)
{
  const Name32 kRig("RigRootExtension");
  // In the turret's model space: beside the head as bound (inside the head box, outside the
  // neck), the head's centre after the bone rose by 60 and turned, and the post's middle.
  const glm::vec3 kHeadSideBound(24.0f, 130.0f, 0.0f);
  const glm::vec3 kRaised(0.0f, 60.0f, 0.0f);
  const glm::vec3 kHeadRaised(0.0f, 190.0f, 0.0f);
  const glm::vec3 kPost(0.0f, 50.0f, 0.0f);
  // The watch only records, and the checks follow once the run has ended. These start at values
  // that fail them, so a watch that returned early cannot pass.
  bool placed = false;
  bool skinned = false;
  uint32_t slotsInUse = 0u;
  Ref turretInstance;
  struct Picks
  {
    Ref headSide;
    Ref headRaised;
    Ref post;
  } bound, raised;
  glm::vec2 headSideScreen(0.0f);
  glm::vec2 headRaisedScreen(0.0f);
  glm::vec2 postScreen(0.0f);
  // Projects the points anew at each call. A point off the picture gives a default Ref, which
  // cannot equal the valid turret instance.
  const auto pick = [&](const GameObject& p_Turret, Picks& p_Picks) {
    glm::vec2 screen(0.0f);
    p_Picks.headSide = onScreen(p_Turret, kHeadSideBound, screen) ? Vantrel::PickReport::pickInstance(screen) : Ref();
    p_Picks.headRaised = onScreen(p_Turret, kHeadRaised, screen) ? Vantrel::PickReport::pickInstance(screen) : Ref();
    p_Picks.post = onScreen(p_Turret, kPost, screen) ? Vantrel::PickReport::pickInstance(screen) : Ref();
  };
  const auto watch = [&](uint32_t p_Frame) {
    GameObject* turret = levelObject("arena_turret");
    auto* model = turret != nullptr ? turret->findComponent<Tessel::Core::ModelComponent>() : nullptr;
    if (model == nullptr)
      return;
    Tessel::Core::Skeleton& skeleton = *model->getSkeleton();
    const uint16_t rig = skeleton.getBoneIndex(kRig);
    if (rig == Tessel::Core::Skeleton::kNoBone)
      return;
    // Each pose is judged one frame after it is set: posed in frame 6, picked and posed again in
    // 7, picked in 8.
    if (p_Frame == 6u)
    {
      // The turret's aim no longer turns the bone: the test poses it, as an animation would.
      if (auto* animation = turret->findComponent<Tessel::Core::SkeletalAnimationComponent>())
        for (uint32_t entry = 0u; entry < animation->getPostEntryCount(); ++entry)
          animation->m_PostEntries[entry].setBoneName(Name32::Blank);
      // glm's quat takes w first, so this is no rotation.
      skeleton.setBoneTransform(rig, glm::vec3(0.0f, 130.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      // These screen points are kept for comparing the pictures after the run. A point that fails
      // skips the ones after it, but then placed is false and the test stops before using them.
      placed = onScreen(*turret, kHeadSideBound, headSideScreen) && onScreen(*turret, kHeadRaised, headRaisedScreen) &&
               onScreen(*turret, kPost, postScreen);
    }
    else if (p_Frame == 7u)
    {
      std::vector<Ref> instances;
      Vantrel::ModelInstances::collectInstances(*turret, instances);
      // With no instance, or more than one, turretInstance stays invalid and the test stops after
      // the run.
      if (instances.size() == 1u && MeshInstance::isAlive(instances[0]))
      {
        turretInstance = instances[0];
        const auto& slots = SOA_RES(MeshInstance, skinningBufferIndices, turretInstance);
        skinned = !slots.empty() && slots[0] != MeshInstance::kNoSkinningIndex;
      }
      // Slots in use are the total less the indices still in the global list.
      slotsInUse = Tessel::Renderer::BufferPoolManager::ms_SkinningBufferCount -
                   uint32_t(Tessel::Renderer::BufferPoolManager::ms_GlobalSkinningBufferIndices.size());
      pick(*turret, bound);
      // The position is absolute: 130 + 60 puts the bone at 190, the height of kHeadRaised. The
      // turn is about the vertical axis through that point, so it does not move it.
      skeleton.setBoneTransform(rig, glm::vec3(0.0f, 130.0f, 0.0f) + kRaised,
                                glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    }
    else if (p_Frame == 8u)
      pick(*turret, raised);
  };
  // The pictures are of frames 7 and 8, the same two in which the watch picks.
  ASSERT_EQ(WorldOnScreenWatch::run("--headless --size 320x180 --gamemode Arenas --frames 8 --screenshot-at 7:bound.png "
                                    "--screenshot-at 8:raised.png",
                                    watch),
            0);
  ASSERT_TRUE(placed) << "the turret is not in the picture";
  ASSERT_TRUE(turretInstance.isValid()) << "the turret is not drawn from one mesh instance";
  EXPECT_TRUE(skinned) << "the turret's instance took no skinning slot";
  EXPECT_GE(slotsInUse, 1u);

  // The picks work as pairs: the head must leave its old point and reach the new one, while the
  // post's point shows the turret both times.
  EXPECT_EQ(bound.headSide, turretInstance) << "the head is not drawn where its bone binds it";
  EXPECT_NE(bound.headRaised, turretInstance) << "something of the turret stands above its head before the bone rose";
  EXPECT_EQ(bound.post, turretInstance);
  EXPECT_EQ(raised.headRaised, turretInstance) << "the head did not follow its bone up in the next frame";
  EXPECT_NE(raised.headSide, turretInstance) << "the head stayed where it was bound";
  EXPECT_EQ(raised.post, turretInstance) << "the post moved with a bone it is not bound to";

  Picture before;
  Picture after;
  before.pixels = Tessel::Renderer::Foundation::loadImageFileRGBA8("bound.png", before.width, before.height);
  after.pixels = Tessel::Renderer::Foundation::loadImageFileRGBA8("raised.png", after.width, after.height);
  ASSERT_TRUE(before.pixels != nullptr && after.pixels != nullptr);
  ASSERT_TRUE(before.width == kPictureWidth && after.width == kPictureWidth && before.height == kPictureHeight && after.height == kPictureHeight);
  // The picks do not read the shown colours, so the pictures are compared too: one channel must
  // change by more than 8 of 255 at each point.
  EXPECT_GT(before.difference(after, headSideScreen), 8) << "the picture did not change where the head left";
  EXPECT_GT(before.difference(after, headRaisedScreen), 8) << "the picture did not change where the head went";
}
