// The stand-in's bone parts: one shape per bone at the bone's world transform through its object,
// and the stand-in body for a skeleton without bones, drawn leaning while its character is
// struck or swings.

#include "VantrelBoneParts.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreSkeleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

namespace
{
using Tessel::Core::GameObject;
using Tessel::Core::Skeleton;
using Tessel::Foundation::Name32;
namespace BoneParts = Vantrel::BoneParts;

void expectNear(const glm::vec3& p_A, const glm::vec3& p_B)
{
  EXPECT_NEAR(p_A.x, p_B.x, 1e-3f);
  EXPECT_NEAR(p_A.y, p_B.y, 1e-3f);
  EXPECT_NEAR(p_A.z, p_B.z, 1e-3f);
}

TEST(ModelInstanceBoneParts, PartsFollowAnAnimatedBoneThroughTheTurnedObject)
{
  GameObject object(Name32("walker"));
  object.setWorldPosition(glm::vec3(100.0f, 0.0f, 50.0f));
  const glm::quat halfTurn = glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
  object.setWorldOrientation(halfTurn);
  Skeleton skeleton;
  skeleton.setOwner(&object);
  skeleton.addBone(Name32("pelvis"), glm::vec3(0.0f, 95.0f, 0.0f));
  const uint16_t arm = skeleton.addBone(Name32("forearm_l"), glm::vec3(-27.0f, 104.0f, 0.0f));

  std::vector<BoneParts::Part> parts;
  BoneParts::place(object, &skeleton, parts);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[1].bone, Name32("forearm_l"));
  // Half a turn about y mirrors x and z of the offset.
  expectNear(parts[1].position, glm::vec3(127.0f, 104.0f, 50.0f));

  // The animation moves and bends the bone: the part goes with it, turned by object and bone.
  const glm::quat bend = glm::angleAxis(0.5f, glm::vec3(1.0f, 0.0f, 0.0f));
  skeleton.setBoneTransform(arm, glm::vec3(-27.0f, 120.0f, 30.0f), bend);
  BoneParts::place(object, &skeleton, parts);
  expectNear(parts[1].position, glm::vec3(127.0f, 120.0f, 20.0f));
  glm::vec3 expected;
  ASSERT_TRUE(skeleton.getBoneWorldPosition(arm, expected));
  expectNear(parts[1].position, expected);
  const glm::quat turned = halfTurn * bend;
  EXPECT_NEAR(std::fabs(glm::dot(parts[1].orientation, turned)), 1.0f, 1e-5f);
  // The unmoved bone stays where it was.
  expectNear(parts[0].position, glm::vec3(100.0f, 95.0f, 50.0f));
}

TEST(ModelInstanceBoneParts, BonesAreDrawnWithTheShapeTheirNameCallsFor)
{
  const struct
  {
    const char* bone;
    BoneParts::Shape shape;
    glm::vec3 size;
  } cases[] = {{"Head", BoneParts::Shape::kSphere, glm::vec3(24.0f)},
               {"hand_r", BoneParts::Shape::kBox, glm::vec3(8.0f, 12.0f, 6.0f)},
               {"foot_l", BoneParts::Shape::kBox, glm::vec3(10.0f, 8.0f, 24.0f)},
               {"thigh_l", BoneParts::Shape::kCapsule, glm::vec3(15.0f, 40.0f, 15.0f)},
               {"tail_03", BoneParts::Shape::kCapsule, glm::vec3(10.0f, 20.0f, 10.0f)},
               // A rig's names: the weapon hand's palm, a shin.
               {"RigPalmRWeapon", BoneParts::Shape::kBox, glm::vec3(8.0f, 12.0f, 6.0f)},
               {"RigLLeg2", BoneParts::Shape::kCapsule, glm::vec3(12.0f, 38.0f, 12.0f)}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.bone);
    EXPECT_EQ(BoneParts::shapeOf(Name32(c.bone)), c.shape);
    EXPECT_EQ(BoneParts::sizeOf(Name32(c.bone)), c.size);
  }
  // A capsule mesh is 2 x 3 x 2 at scale 1: the part's scale gives it the bone's size.
  GameObject object(Name32("limb"));
  Skeleton skeleton;
  skeleton.setOwner(&object);
  skeleton.addBone(Name32("thigh_l"), glm::vec3(0.0f));
  std::vector<BoneParts::Part> parts;
  BoneParts::place(object, &skeleton, parts);
  ASSERT_EQ(parts.size(), 1u);
  expectNear(parts[0].scale * glm::vec3(2.0f, 3.0f, 2.0f), glm::vec3(15.0f, 40.0f, 15.0f));
  EXPECT_STREQ(BoneParts::meshName(parts[0].shape), "renderer_procedural_capsule");
}

TEST(ModelInstanceBoneParts, ASkeletonWithoutBonesDrawsTheStandInBody)
{
  GameObject object(Name32("hero"));
  object.setWorldPosition(glm::vec3(0.0f, 10.0f, 0.0f));
  Skeleton empty;
  std::vector<BoneParts::Part> parts;
  BoneParts::place(object, &empty, parts);
  EXPECT_EQ(parts.size(), BoneParts::countParts(nullptr));
  ASSERT_GE(parts.size(), 10u);
  // It stands on the object: the head on top, the feet at the bottom.
  float lowest = 1e9f;
  float highest = -1e9f;
  Name32 top;
  for (const BoneParts::Part& part : parts)
  {
    lowest = std::min(lowest, part.position.y);
    if (part.position.y > highest)
    {
      highest = part.position.y;
      top = part.bone;
    }
  }
  EXPECT_EQ(top, Name32("head"));
  EXPECT_GT(lowest, 10.0f);
  EXPECT_LT(lowest, 20.0f);
}

// What lies, drops or stands in the world without a mesh of its own: a corpse lies flat on its
// object with its head along the object's facing axis, loot is one crate on the ground, a banner
// a pole taller than a person with its cloth up high.
TEST(ModelInstanceBoneParts, CorpsesLootAndBannersHaveBodiesOfTheirOwn)
{
  struct Case
  {
    BoneParts::Body body;
    size_t parts;
    // The span of the parts' centres above the object.
    float lowest;
    float highest;
  };
  const Case cases[] = {
      {BoneParts::Body::kCorpse, 15u, 0.0f, 30.0f},
      {BoneParts::Body::kLoot, 1u, 5.0f, 30.0f},
      {BoneParts::Body::kBanner, 2u, 100.0f, 200.0f},
  };
  GameObject object(Name32("dropped"));
  object.setWorldPosition(glm::vec3(300.0f, 20.0f, -40.0f));
  for (const Case& c : cases)
  {
    SCOPED_TRACE(int(c.body));
    std::vector<BoneParts::Part> parts;
    BoneParts::place(object, nullptr, parts, c.body);
    ASSERT_EQ(parts.size(), c.parts);
    EXPECT_EQ(BoneParts::countParts(nullptr, c.body), c.parts);
    for (const BoneParts::Part& part : parts)
    {
      EXPECT_GE(part.position.y - 20.0f, c.lowest) << part.bone.getString().c_str();
      EXPECT_LE(part.position.y - 20.0f, c.highest) << part.bone.getString().c_str();
    }
  }
  std::vector<BoneParts::Part> corpse;
  BoneParts::place(object, nullptr, corpse, BoneParts::Body::kCorpse);
  const auto head = std::find_if(corpse.begin(), corpse.end(), [](const BoneParts::Part& p_Part) { return p_Part.bone == Name32("head"); });
  ASSERT_NE(head, corpse.end());
  // The head lies a person's height away from the object along z; its capsules lie along z too.
  EXPECT_GT(std::fabs(head->position.z + 40.0f), 150.0f);
  const glm::vec3 spineAxis = corpse[1].orientation * glm::vec3(0.0f, 1.0f, 0.0f);
  EXPECT_GT(std::fabs(spineAxis.z), 0.99f);
  // The banner's cloth is a box beside the pole.
  std::vector<BoneParts::Part> banner;
  BoneParts::place(object, nullptr, banner, BoneParts::Body::kBanner);
  ASSERT_EQ(banner.size(), 2u);
  EXPECT_EQ(banner[0].shape, BoneParts::Shape::kCapsule);
  EXPECT_EQ(banner[1].shape, BoneParts::Shape::kBox);
}

TEST(ModelInstanceBoneParts, LimbsCoverTheirOwnParts)
{
  const Name32 kWeaponArm(0xAAA4A62Fu);
  const struct
  {
    const char* bone;
    Name32 limb;
    bool covered;
  } cases[] = {{"head", Name32("head"), true},          {"spine", Name32("head"), false},
               {"forearm_r", Name32("upperbody"), true}, {"thigh_l", Name32("upperbody"), false},
               {"calf_r", Name32("lowerbody"), true},    {"hand_r", kWeaponArm, true},
               {"hand_l", kWeaponArm, false},
               // A rig names the side by the letter after "Rig".
               {"RigRArm13", kWeaponArm, true},          {"RigLArm13", kWeaponArm, false},
               {"RigPalmRWeapon", kWeaponArm, true},     {"RigRLeg2", Name32("lowerbody"), true},
               {"RigLExoPiston5Child", kWeaponArm, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.bone);
    EXPECT_EQ(BoneParts::belongsToLimb(Name32(c.bone), c.limb), c.covered);
  }
}
} // namespace

namespace
{
using Tessel::Core::ActorControllerComponent;

// Where the stand-in body's head is drawn for the character now.
glm::vec3 drawnHead(const GameObject& p_Character)
{
  std::vector<BoneParts::Part> parts;
  BoneParts::place(p_Character, nullptr, parts);
  for (const BoneParts::Part& part : parts)
    if (part.bone == Name32("head"))
      return part.position;
  ADD_FAILURE() << "the body has no head";
  return glm::vec3(0.0f);
}

// A struck character's drawn body reels back over its hit reaction and one that swings a skill
// leans into it, each upright again at the motion's end; the idle one stands upright. The
// character faces +z.
TEST(ModelInstanceBoneParts, AStruckOrSwingingBodyIsDrawnLeaning)
{
  GameObject character(Name32("fighter"));
  auto* actor = new ActorControllerComponent();
  character.addComponent(Tessel::Core::Ptr<Tessel::Core::GameObjectComponent>(actor));
  const glm::vec3 idle = drawnHead(character);
  EXPECT_NEAR(idle.z, 0.0f, 1e-3f);

  // A hit reaction of one second, played as the combat rules settled it.
  Tessel::Core::SkillMessageReactionData reaction;
  reaction.reactionType = 1;
  reaction.reactionName = Name32("hit_front");
  reaction.reactionDuration = 1.0f;
  actor->setStoredHitReactionData(reaction);
  actor->updateHitReaction(0.0f);
  ASSERT_TRUE(actor->isBeingHit());
  actor->updateHitReaction(0.5f);
  const glm::vec3 reeling = drawnHead(character);
  EXPECT_LT(reeling.z, idle.z - 40.0f) << "the struck body reels back";
  EXPECT_LT(reeling.y, idle.y);
  actor->updateHitReaction(0.6f);
  ASSERT_FALSE(actor->isBeingHit());
  EXPECT_NEAR(drawnHead(character).z, idle.z, 1e-3f) << "upright once the reaction is over";

  // A swing of one second, halfway through.
  Tessel::Core::Skill swing(Name32("swing"));
  swing.m_Duration = 1.0f;
  ASSERT_NE(actor->activateSkill(&swing, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr), nullptr);
  actor->updateSkill(0.5f);
  ASSERT_EQ(actor->getActorState(), 9u);
  EXPECT_GT(drawnHead(character).z, idle.z + 30.0f) << "the swinging body leans into the blow";
}
} // namespace
