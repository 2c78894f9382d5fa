// The UI demo as a user starts it, headless on lavapipe, with its frames watched: a character
// drawn from its skeleton shows a bone where the animation put it in the next frame, a
// highlighted limb lights its own part and nothing else, a weapon name puts its weapon in the
// hand, and a light a level object carries lights the floor.

#include "VTWorldOnScreenWatch.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLightComponent.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreWeaponObjects.h"
#include "TesselRendererImageFile.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "VantrelBoneParts.h"
#include "VantrelLightComponents.h"
#include "VantrelModelInstances.h"
#include "VantrelPickReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;
using Tessel::Renderer::Resources::MeshInstance;
using Tessel::Renderer::Resources::Ref;

GameObject* mainLevelObject(const char* p_Name)
{
  Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
  return level != nullptr ? level->getByName(Name32(p_Name)) : nullptr;
}

std::vector<Ref> instancesOf(const GameObject& p_Object)
{
  std::vector<Ref> instances;
  Vantrel::ModelInstances::collectInstances(p_Object, instances);
  return instances;
}

// The enemy gets a skeleton of three bones through its animation component (the model's
// skeleton, as the animations see it); then its head is animated aside, and the very next frame
// draws the head's part where the bone went.
TEST(ModelInstanceGpu, BonePartsFollowAnAnimatedBoneInTheNextFrame)
{
  const Name32 kHead("head");
  size_t bones = 0u;
  size_t partsWithBones = 0u;
  bool pickedBefore = true;
  bool pickedAfter = false;
  float partToBone = -1.0f;
  const auto watch = [&](uint32_t p_Frame) {
    GameObject* enemy = mainLevelObject("demo_enemy");
    auto* model = enemy != nullptr ? enemy->findComponent<Tessel::Core::ModelComponent>() : nullptr;
    if (model == nullptr)
      return;
    Tessel::Core::Skeleton& skeleton = *model->getSkeleton();
    const uint16_t head = skeleton.getBoneIndex(kHead);
    glm::vec3 headWorld(0.0f);
    glm::vec2 headScreen(0.0f);
    if (p_Frame == 10u)
    {
      auto* animation = enemy->findComponent<Tessel::Core::SkeletalAnimationComponent>();
      if (animation == nullptr)
      {
        animation = new Tessel::Core::SkeletalAnimationComponent();
        enemy->addComponent(Tessel::Core::Ptr<Tessel::Core::GameObjectComponent>(animation));
      }
      animation->setBoneLocalPosition(Name32("pelvis"), glm::vec3(0.0f, 95.0f, 0.0f));
      animation->setBoneLocalPosition(Name32("spine"), glm::vec3(0.0f, 125.0f, 0.0f));
      animation->setBoneLocalPosition(kHead, glm::vec3(0.0f, 165.0f, 0.0f));
    }
    else if (p_Frame == 12u && head != Tessel::Core::Skeleton::kNoBone)
    {
      bones = skeleton.getBoneCount();
      partsWithBones = instancesOf(*enemy).size();
      // Aside and turned, where nothing of the enemy was drawn this frame.
      skeleton.setBoneTransform(head, glm::vec3(60.0f, 150.0f, 0.0f), glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
      if (skeleton.getBoneWorldPosition(head, headWorld) && Vantrel::PickReport::project(headWorld, headScreen))
        pickedBefore = Vantrel::ModelInstances::findOwner(Vantrel::PickReport::pickInstance(headScreen)) == enemy;
    }
    else if (p_Frame == 13u && head != Tessel::Core::Skeleton::kNoBone)
    {
      const std::vector<Ref> parts = instancesOf(*enemy);
      if (head >= parts.size() || !MeshInstance::isAlive(parts[head]) || !skeleton.getBoneWorldPosition(head, headWorld) ||
          !Vantrel::PickReport::project(headWorld, headScreen))
        return;
      partToBone = glm::length(SOA_RES(MeshInstance, descPosition, parts[head]) - headWorld);
      pickedAfter = Vantrel::PickReport::pickInstance(headScreen) == parts[head];
    }
  };
  ASSERT_EQ(WorldOnScreenWatch::run("--headless --size 320x180 --gamemode UIDemo --frames 14", watch), 0);
  ASSERT_GE(bones, 3u) << "the animation's bones did not reach the model's skeleton";
  EXPECT_EQ(partsWithBones, bones) << "the drawing did not take the skeleton's new bones";
  EXPECT_GE(partToBone, 0.0f);
  EXPECT_LT(partToBone, 1e-3f);
  EXPECT_FALSE(pickedBefore) << "the head's new place already showed the enemy before it moved there";
  EXPECT_TRUE(pickedAfter) << "the frame after the animation does not draw the head's part where the bone is";
}

struct Image
{
  int32_t width = 0;
  int32_t height = 0;
  uint8_t* pixels = nullptr;
  ~Image() { std::free(pixels); }
  // The largest channel difference to the other picture at the pixel.
  int difference(const Image& p_Other, int p_X, int p_Y) const
  {
    int largest = 0;
    for (int c = 0; c < 3; ++c)
    {
      const size_t at = (size_t(p_Y) * size_t(width) + size_t(p_X)) * 4u + size_t(c);
      largest = std::max(largest, std::abs(int(pixels[at]) - int(p_Other.pixels[at])));
    }
    return largest;
  }
};

// The player's "head" limb is highlighted from frame 30 of a run, and frame 33 is compared with
// frame 33 of the same run without the highlight: the pixels of the head's part light up, and
// the pixels of the body's other parts stay as they were (away from the head's glow). Two
// frames of one run would not do: the fog's jitter and the particles move the world between
// them. The run without the highlight is a child process, since the game starts once per
// process.
TEST(ModelInstanceGpu, HighlightingALimbChangesThePixelsOfItsPartOnly)
{
  struct Seen
  {
    glm::vec2 pixel{0.0f};
    float radius = 0.0f;
    bool head = false;
  };
  constexpr int kWidth = 320;
  constexpr int kHeight = 180;
  std::vector<Seen> parts;
  uint64_t record = 0u;
  // The limb object the game highlights: a child model without a mesh of its own, given to the
  // player in both runs.
  const auto addHead = [](uint32_t p_Frame) {
    GameObject* player = mainLevelObject("char_hero");
    if (player == nullptr || p_Frame != 5u)
      return;
    Tessel::Core::Ptr<GameObject> head(new GameObject(Name32("head")));
    head->addComponent(Tessel::Core::Ptr<Tessel::Core::GameObjectComponent>(new Tessel::Core::ModelComponent()));
    player->addChild(head);
  };
  const char* kRun = "--headless --size 320x180 --gamemode UIDemo --frames 33 ";
  const pid_t plainRun = fork();
  ASSERT_GE(plainRun, 0);
  if (plainRun == 0)
    _exit(WorldOnScreenWatch::run(std::string(kRun) + "--screenshot-at 33:plain.png", addHead) == 0 ? 0 : 1);
  int plainStatus = 0;
  ASSERT_EQ(waitpid(plainRun, &plainStatus, 0), plainRun);
  ASSERT_TRUE(WIFEXITED(plainStatus) && WEXITSTATUS(plainStatus) == 0) << "the run without the highlight failed";
  const auto watch = [&](uint32_t p_Frame) {
    addHead(p_Frame);
    GameObject* player = mainLevelObject("char_hero");
    if (player == nullptr)
      return;
    if (p_Frame == 30u)
    {
      GameObject* head = player->getChildByName(Name32("head"));
      ASSERT_NE(head, nullptr);
      record = head->findComponent<Tessel::Core::ModelComponent>()->getMeshInstanceRef();
      ASSERT_NE(record, 0u);
      WorldOnScreenWatch::highlightLimb(record, 1.0f, 1.0f, 0.8f, 0.2f);
      // Where the parts are: the placement the drawing uses, in its order.
      auto* model = player->findComponent<Tessel::Core::ModelComponent>();
      ASSERT_NE(model, nullptr);
      std::vector<Vantrel::BoneParts::Part> placed;
      Vantrel::BoneParts::place(*player, model->getSkeleton(), placed);
      for (const Vantrel::BoneParts::Part& part : placed)
      {
        const float extent = 0.5f * std::max({Vantrel::BoneParts::sizeOf(part.bone).x, Vantrel::BoneParts::sizeOf(part.bone).y,
                                              Vantrel::BoneParts::sizeOf(part.bone).z});
        glm::vec2 centre(0.0f);
        glm::vec2 top(0.0f);
        if (!Vantrel::PickReport::project(part.position, centre) ||
            !Vantrel::PickReport::project(part.position + glm::vec3(0.0f, extent, 0.0f), top))
          continue;
        const glm::vec2 size(float(kWidth - 1), float(kHeight - 1));
        parts.push_back(Seen{centre * size, glm::length((top - centre) * size),
                             Vantrel::BoneParts::belongsToLimb(part.bone, Name32("head"))});
      }
    }
  };
  ASSERT_EQ(WorldOnScreenWatch::run(std::string(kRun) + "--screenshot-at 33:lit.png", watch), 0);
  Image plain;
  Image lit;
  plain.pixels = Tessel::Renderer::Foundation::loadImageFileRGBA8("plain.png", plain.width, plain.height);
  lit.pixels = Tessel::Renderer::Foundation::loadImageFileRGBA8("lit.png", lit.width, lit.height);
  ASSERT_TRUE(plain.pixels != nullptr && lit.pixels != nullptr);
  ASSERT_EQ(plain.width, kWidth);
  ASSERT_EQ(lit.width, kWidth);
  const auto head = std::find_if(parts.begin(), parts.end(), [](const Seen& p_Part) { return p_Part.head; });
  ASSERT_NE(head, parts.end()) << "the stand-in body has no head part";
  ASSERT_GT(parts.size(), 10u);
  // Share of the pixels within a part's disc (radius in pixels) that changed by more than a
  // little; pixels closer than p_Clear to the head's centre are left out.
  const auto changedShare = [&](const Seen& p_Part, float p_Radius, float p_Clear) {
    int changed = 0;
    int count = 0;
    for (int y = int(p_Part.pixel.y - p_Radius); y <= int(p_Part.pixel.y + p_Radius); ++y)
    {
      for (int x = int(p_Part.pixel.x - p_Radius); x <= int(p_Part.pixel.x + p_Radius); ++x)
      {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || glm::length(glm::vec2(x, y) - p_Part.pixel) > p_Radius ||
            glm::length(glm::vec2(x, y) - head->pixel) < p_Clear)
          continue;
        changed += plain.difference(lit, x, y) > 3 ? 1 : 0;
        ++count;
      }
    }
    return count != 0 ? float(changed) / float(count) : -1.0f;
  };
  const float headShare = changedShare(*head, std::max(head->radius * 0.7f, 1.0f), 0.0f);
  std::printf("head at (%.1f, %.1f), radius %.1f px: %.0f %% of its pixels changed\n", head->pixel.x, head->pixel.y, head->radius,
              headShare * 100.0f);
  EXPECT_GE(headShare, 0.5f) << "the highlighted limb's part did not light up";
  // The glow may spill a few pixels around the head; the rest of the body keeps its pixels.
  const float clear = head->radius + 4.0f;
  for (const Seen& part : parts)
  {
    if (part.head)
      continue;
    const float share = changedShare(part, std::max(part.radius * 0.5f, 1.0f), clear);
    EXPECT_LE(share, 0.0f) << "the part at (" << part.pixel.x << ", " << part.pixel.y << ") changed with the head's highlight";
  }
}
} // namespace

namespace
{
bool near(const glm::vec3& p_A, const glm::vec3& p_B)
{
  return glm::length(p_A - p_B) < 1e-2f;
}

bool allHidden(const std::vector<Ref>& p_Instances, bool p_Hidden)
{
  return !p_Instances.empty() && std::all_of(p_Instances.begin(), p_Instances.end(), [&](Ref p_Instance) {
    return MeshInstance::isAlive(p_Instance) && (SOA_RES(MeshInstance, descRenderPassMask, p_Instance) == 0u) == p_Hidden;
  });
}
} // namespace

// A blade hung on the enemy's hand bone is drawn where the bone holds it in the frame after the
// hand moved, a helmet with a mesh of its own sits on the player's head part, the enemy's model
// with every sub-model hidden draws in no pass (and again once they show), and the blade's
// instances go with it when it leaves the level.
TEST(ModelInstanceGpu, HeldAndWornMeshesSitOnTheirBonesAndHiddenSubModelsDrawNothing)
{
  const Name32 kHand("hand_r");
  const glm::vec3 kGrip(0.0f, 0.0f, 20.0f);
  Tessel::Core::Ptr<GameObject> blade(new GameObject(Name32("test_blade")));
  bool bladeFollows = false;
  float bladeToBone = -1.0f;
  bool helmetOnHead = false;
  bool hiddenWhileFlagsClear = false;
  bool shownAgain = false;
  bool bladeStillShown = false;
  std::vector<Ref> bladeInstances;
  bool bladeGone = false;
  uint32_t bladeSubMeshes = 0u;
  const auto watch = [&](uint32_t p_Frame) {
    GameObject* enemy = mainLevelObject("demo_enemy");
    GameObject* player = mainLevelObject("char_hero");
    auto* model = enemy != nullptr ? enemy->findComponent<Tessel::Core::ModelComponent>() : nullptr;
    if (model == nullptr || player == nullptr)
      return;
    Tessel::Core::Skeleton& skeleton = *model->getSkeleton();
    if (p_Frame == 10u)
    {
      auto* animation = new Tessel::Core::SkeletalAnimationComponent();
      enemy->addComponent(Tessel::Core::Ptr<Tessel::Core::GameObjectComponent>(animation));
      animation->setBoneLocalPosition(Name32("pelvis"), glm::vec3(0.0f, 95.0f, 0.0f));
      animation->setBoneLocalPosition(kHand, glm::vec3(27.0f, 84.0f, 0.0f));
      blade->addComponent(Tessel::Core::Ptr<Tessel::Core::GameObjectComponent>(new Tessel::Core::NodeComponent()));
      auto* bladeModel = new Tessel::Core::ModelComponent();
      bladeModel->setModelName(Name32("renderer_procedural_cube"));
      blade->addComponent(Tessel::Core::Ptr<Tessel::Core::GameObjectComponent>(bladeModel));
      blade->setScale(glm::vec3(0.1f));
      Tessel::Core::LevelManager::getInstance()->getMainLevel()->addObject(blade);
      blade->findComponent<Tessel::Core::NodeComponent>()->attachToBone(enemy->findComponent<Tessel::Core::NodeComponent>(),
                                                                         skeleton.getBoneIndex(kHand), kGrip,
                                                                         glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false);
      // The helmet: the player's head piece gets a mesh of its own.
      GameObject* head = player->getChildByName(Name32("head"));
      ASSERT_NE(head, nullptr);
      head->findComponent<Tessel::Core::ModelComponent>()->setModelName(Name32("renderer_procedural_sphere"));
    }
    else if (p_Frame == 12u)
    {
      // The hand swings up and out, turned a quarter about y.
      skeleton.setBoneTransform(skeleton.getBoneIndex(kHand), glm::vec3(60.0f, 150.0f, 30.0f),
                                glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    }
    else if (p_Frame == 13u)
    {
      glm::vec3 bone(0.0f);
      glm::quat turn(1.0f, 0.0f, 0.0f, 0.0f);
      const uint16_t hand = skeleton.getBoneIndex(kHand);
      const std::vector<Ref> drawn = instancesOf(*blade);
      if (skeleton.getBoneWorldPosition(hand, bone) && skeleton.getBoneWorldOrientation(hand, turn) && drawn.size() == 1u)
      {
        const glm::vec3 held = bone + turn * kGrip;
        bladeFollows = near(blade->getWorldPosition(), held);
        // The cube stands on its object: half its 10 units above it.
        bladeToBone = glm::length(SOA_RES(MeshInstance, descPosition, drawn[0]) - (held + turn * glm::vec3(0.0f, 5.0f, 0.0f)));
      }
      const std::vector<Ref> body = instancesOf(*player);
      const std::vector<Ref> helmet = instancesOf(*player->getChildByName(Name32("head")));
      // The stand-in body's third part is its head.
      helmetOnHead = body.size() > 2u && helmet.size() == 1u &&
                     near(SOA_RES(MeshInstance, descPosition, helmet[0]), SOA_RES(MeshInstance, descPosition, body[2]));
      model->setSubModelVisibilityFlags(0u);
      // The blade's mesh shows its first two sub-models' sub-meshes and those past the eighth.
      blade->findComponent<Tessel::Core::ModelComponent>()->setSubModelVisibilityFlags(0x3u);
    }
    else if (p_Frame == 14u)
    {
      hiddenWhileFlagsClear = allHidden(instancesOf(*enemy), true);
      bladeStillShown = allHidden(instancesOf(*blade), false);
      model->setSubModelVisibilityFlags(0x2u);
      const std::vector<Ref> held = instancesOf(*blade);
      if (held.size() == 1u)
        bladeSubMeshes = SOA_RES(MeshInstance, descSubMeshVisibilityMask, held[0]);
      bladeInstances = instancesOf(*blade);
      Tessel::Core::LevelManager::getInstance()->getMainLevel()->removeObject(blade.get());
    }
    else if (p_Frame == 17u)
    {
      shownAgain = allHidden(instancesOf(*enemy), false);
      bladeGone = instancesOf(*blade).empty() && !bladeInstances.empty() &&
                  std::none_of(bladeInstances.begin(), bladeInstances.end(), [](Ref p_Instance) { return MeshInstance::isAlive(p_Instance); });
    }
  };
  ASSERT_EQ(WorldOnScreenWatch::run("--headless --size 160x90 --gamemode UIDemo --frames 18", watch), 0);
  EXPECT_TRUE(bladeFollows) << "the blade did not go where the moved hand holds it";
  EXPECT_GE(bladeToBone, 0.0f) << "the blade was not drawn";
  EXPECT_LT(bladeToBone, 1e-2f) << "the blade's drawing is not where the hand holds it";
  EXPECT_TRUE(helmetOnHead) << "the helmet is not drawn on the head's part";
  EXPECT_TRUE(hiddenWhileFlagsClear) << "a model with every sub-model hidden is still drawn";
  EXPECT_TRUE(bladeStillShown) << "hiding the enemy's sub-models hid the blade in its hand";
  EXPECT_EQ(bladeSubMeshes, 0xFFFFFF03u) << "the blade's sub-model flags did not reach its sub-meshes";
  EXPECT_TRUE(shownAgain) << "the enemy was not drawn again once a sub-model showed";
  EXPECT_TRUE(bladeGone) << "the blade's instances stayed after it left the level";
}

namespace
{
// The enemy's main hand is given a weapon name: the next frames draw the named item's blade in
// the hand of its drawn body, and clearing the name takes the blade's drawing away again.
TEST(ModelInstanceGpu, AHandsWeaponNameDrawsItsWeaponInTheHandUntilItIsCleared)
{
  const Name32 kBlade("item_weapon_demo_blade");
  GameObject* held = nullptr;
  std::vector<Ref> drawn;
  float toHand = -1.0f;
  bool inLevel = false;
  bool pointedAt = false;
  bool gone = false;
  const auto watch = [&](uint32_t p_Frame) {
    GameObject* enemy = mainLevelObject("demo_enemy");
    auto* actor = enemy != nullptr ? enemy->findComponent<Tessel::Core::ActorControllerComponent>() : nullptr;
    if (actor == nullptr)
      return;
    if (p_Frame == 5u)
      actor->setWeaponName(kBlade, 0u);
    else if (p_Frame == 7u)
    {
      held = Tessel::Core::WeaponObjects::find(enemy, 0u);
      if (held == nullptr)
        return;
      inLevel = Tessel::Core::LevelManager::getInstance()->getMainLevel()->containsObject(held);
      pointedAt = actor->m_WeaponObjects[0] == held;
      drawn = instancesOf(*held);
      // The enemy's skeleton has no bones: it is drawn as the stand-in body, whose hand holds it.
      std::vector<Vantrel::BoneParts::Part> body;
      Vantrel::BoneParts::place(*enemy, enemy->findComponent<Tessel::Core::ModelComponent>()->getSkeleton(), body);
      const auto hand = std::find_if(body.begin(), body.end(), [](const Vantrel::BoneParts::Part& p_Part) {
        return p_Part.bone == Tessel::Core::WeaponObjects::handBone(0u);
      });
      if (drawn.size() == 1u && MeshInstance::isAlive(drawn[0]) && hand != body.end())
        toHand = glm::length(SOA_RES(MeshInstance, descPosition, drawn[0]) - hand->position);
      actor->setWeaponName(Name32(), 0u);
    }
    else if (p_Frame == 10u)
    {
      gone = Tessel::Core::WeaponObjects::find(enemy, 0u) == nullptr && !drawn.empty() &&
             std::none_of(drawn.begin(), drawn.end(), [](Ref p_Instance) { return MeshInstance::isAlive(p_Instance); });
    }
  };
  ASSERT_EQ(WorldOnScreenWatch::run("--headless --size 160x90 --gamemode UIDemo --frames 11", watch), 0);
  ASSERT_NE(held, nullptr) << "the weapon name made no weapon object";
  EXPECT_TRUE(inLevel) << "the weapon object is not in its owner's level";
  EXPECT_TRUE(pointedAt) << "the actor does not hold the weapon object it named";
  EXPECT_EQ(drawn.size(), 1u) << "the weapon is not drawn as its item's one mesh";
  EXPECT_GE(toHand, 0.0f) << "the weapon's drawing was not placed";
  EXPECT_LT(toHand, 1e-2f) << "the weapon is not drawn at the hand bone";
  EXPECT_TRUE(gone) << "the weapon's drawing stayed after its name was cleared";
}

// The UI demo's lamp (a light its level file gives an object) is a renderer light that lights
// the floor under it: switched off, the floor there darkens and the renderer light goes; on
// again, it comes back.
TEST(WorldOnScreenLights, ALevelObjectsLightLightsTheFloorUntilSwitchedOff)
{
  constexpr int kWidth = 320;
  constexpr int kHeight = 180;
  glm::vec2 floor(-1.0f);
  bool litAtFirst = false;
  bool goneWhenOff = false;
  bool backWhenOn = false;
  const auto watch = [&](uint32_t p_Frame) {
    GameObject* lamp = mainLevelObject("demo_lamp");
    auto* light = lamp != nullptr ? lamp->findComponent<Tessel::Core::LightComponent>() : nullptr;
    if (light == nullptr)
      return;
    if (p_Frame == 30u)
    {
      litAtFirst = Tessel::Renderer::Resources::Light::isAlive(Vantrel::LightComponents::findLight(light));
      glm::vec2 screen(0.0f);
      const glm::vec3 below = lamp->getWorldPosition() * glm::vec3(1.0f, 0.0f, 1.0f);
      if (Vantrel::PickReport::project(below, screen))
        floor = screen * glm::vec2(float(kWidth - 1), float(kHeight - 1));
      light->setEnabled(false);
    }
    else if (p_Frame == 31u)
      goneWhenOff = !Vantrel::LightComponents::findLight(light).isValid();
    else if (p_Frame == 33u)
      light->setEnabled(true);
    else if (p_Frame == 34u)
      backWhenOn = Tessel::Renderer::Resources::Light::isAlive(Vantrel::LightComponents::findLight(light));
  };
  ASSERT_EQ(WorldOnScreenWatch::run("--headless --size 320x180 --gamemode UIDemo --frames 34 --screenshot-at 30:lamp_on.png "
                                    "--screenshot-at 33:lamp_off.png",
                                    watch),
            0);
  EXPECT_TRUE(litAtFirst) << "the level's lamp has no renderer light";
  EXPECT_TRUE(goneWhenOff) << "the lamp switched off kept its renderer light";
  EXPECT_TRUE(backWhenOn) << "the lamp switched on again got no renderer light";
  Image on;
  Image off;
  on.pixels = Tessel::Renderer::Foundation::loadImageFileRGBA8("lamp_on.png", on.width, on.height);
  off.pixels = Tessel::Renderer::Foundation::loadImageFileRGBA8("lamp_off.png", off.width, off.height);
  ASSERT_TRUE(on.pixels != nullptr && off.pixels != nullptr);
  ASSERT_EQ(on.width, kWidth);
  ASSERT_GE(floor.x, 0.0f) << "the floor under the lamp is not in view";
  // The lamp is green: the floor around the point under it loses green when it goes off.
  int darker = 0;
  int count = 0;
  for (int y = int(floor.y) - 5; y <= int(floor.y) + 5; ++y)
  {
    for (int x = int(floor.x) - 5; x <= int(floor.x) + 5; ++x)
    {
      if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
        continue;
      const size_t green = (size_t(y) * size_t(kWidth) + size_t(x)) * 4u + 1u;
      darker += int(on.pixels[green]) > int(off.pixels[green]) + 3 ? 1 : 0;
      ++count;
    }
  }
  std::printf("floor under the lamp at (%.1f, %.1f): %d of %d pixels lost green with the lamp off\n", floor.x, floor.y, darker, count);
  EXPECT_GE(darker * 2, count) << "the lamp's light does not show on the floor under it";
}
} // namespace
