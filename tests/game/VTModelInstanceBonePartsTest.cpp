// The stand-in's bone parts: one shape per bone at the bone's world transform through its object,
// and the stand-in body for a skeleton without bones, both leaning with the skeleton's pose while
// its character is struck or swings.

#include "VantrelBoneParts.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreModelComponent.h"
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
  const Name32 kRightLeg(0x35FFC481u);
  const Name32 kLeftLeg(0x35FFC47Bu);
  const struct
  {
    const char* bone;
    Name32 limb;
    bool covered;
  } cases[] = {{"head", Name32("head"), true},          {"spine", Name32("head"), false},
               // The legs are named by hash, as the arms are, each with its own side.
               {"thigh_r", kRightLeg, true},             {"calf_r", kRightLeg, true},
               {"foot_l", kRightLeg, false},             {"calf_l", kLeftLeg, true},
               {"RigRLeg2", kLeftLeg, false},            {"upperarm_r", kRightLeg, false},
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

// Where the head is drawn for the character now (the stand-in body's head, or its head bone's
// part) and, for a skeleton with a head bone, where the skeleton's world query puts that bone.
struct Head
{
  glm::vec3 drawn{0.0f};
  glm::vec3 bone{0.0f};
};

Head headOf(const GameObject& p_Character, const Skeleton& p_Skeleton)
{
  Head head;
  std::vector<BoneParts::Part> parts;
  BoneParts::place(p_Character, &p_Skeleton, parts);
  const auto part = std::find_if(parts.begin(), parts.end(), [](const BoneParts::Part& p_Part) { return p_Part.bone == Name32("head"); });
  if (part == parts.end())
    ADD_FAILURE() << "the body has no head";
  else
    head.drawn = part->position;
  const uint16_t bone = p_Skeleton.getBoneIndex(Name32("head"));
  if (bone != Skeleton::kNoBone)
    p_Skeleton.getBoneWorldPosition(bone, head.bone);
  else
    head.bone = head.drawn;
  return head;
}

// A struck character reels back over its hit reaction and one that swings a skill leans into it,
// each upright again at the motion's end; the idle one stands upright. The lean poses the body's
// skeleton, so the stand-in body and a skeleton's own bones are drawn leaning, and the bone the
// game aims at leans with its drawing. The character faces +z.
TEST(ModelInstanceBoneParts, AStruckOrSwingingBodyIsPosedLeaning)
{
  const struct
  {
    const char* name;
    bool headBone;
  } cases[] = {{"the stand-in body", false}, {"a skeleton with its own bones", true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    GameObject character(Name32("fighter"));
    auto* actor = new ActorControllerComponent();
    character.addComponent(Tessel::Core::Ptr<Tessel::Core::GameObjectComponent>(actor));
    auto* model = new Tessel::Core::ModelComponent();
    character.addComponent(Tessel::Core::Ptr<Tessel::Core::GameObjectComponent>(model));
    Skeleton& skeleton = *model->getSkeleton();
    skeleton.setOwner(&character);
    if (c.headBone)
    {
      skeleton.addBone(Name32("pelvis"), glm::vec3(0.0f, 95.0f, 0.0f));
      skeleton.addBone(Name32("head"), glm::vec3(0.0f, 164.0f, 0.0f));
    }
    // The frame poses the body after the actors moved.
    const auto frame = [&](float p_Seconds) {
      actor->updateHitReaction(p_Seconds);
      actor->updateBodyPose(p_Seconds);
    };
    frame(0.0f);
    const Head idle = headOf(character, skeleton);
    EXPECT_NEAR(idle.drawn.z, 0.0f, 1e-3f);

    // A hit reaction of one second, played as the combat rules settled it.
    Tessel::Core::SkillMessageReactionData reaction;
    reaction.reactionType = 1;
    reaction.reactionName = Name32("hit_front");
    reaction.reactionDuration = 1.0f;
    actor->setStoredHitReactionData(reaction);
    frame(0.0f);
    ASSERT_TRUE(actor->isBeingHit());
    frame(0.5f);
    const Head reeling = headOf(character, skeleton);
    EXPECT_LT(reeling.drawn.z, idle.drawn.z - 40.0f) << "the struck body reels back";
    EXPECT_LT(reeling.drawn.y, idle.drawn.y);
    expectNear(reeling.bone, reeling.drawn);
    frame(0.6f);
    ASSERT_FALSE(actor->isBeingHit());
    EXPECT_NEAR(headOf(character, skeleton).drawn.z, idle.drawn.z, 1e-3f) << "upright once the reaction is over";

    // A swing of one second, halfway through.
    Tessel::Core::Skill swing(Name32("swing"));
    swing.m_Duration = 1.0f;
    ASSERT_NE(actor->activateSkill(&swing, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr), nullptr);
    actor->updateSkill(0.5f);
    actor->updateBodyPose(0.5f);
    ASSERT_EQ(actor->getActorState(), 9u);
    const Head swinging = headOf(character, skeleton);
    EXPECT_GT(swinging.drawn.z, idle.drawn.z + 30.0f) << "the swinging body leans into the blow";
    expectNear(swinging.bone, swinging.drawn);

    // A pose set again as it stands is no change of it: a still body's drawing is not rewritten.
    const uint32_t version = skeleton.getPoseVersion();
    actor->updateBodyPose(0.0f);
    EXPECT_EQ(skeleton.getPoseVersion(), version);
  }
}
} // namespace

namespace
{
// A fallen body's limbs lie spread about its shoulders and hips as its skeleton's limb slack
// grows: the stand-in body's hands go out to the sides, its feet a little apart, the head and the
// trunk stay; the bones of a skeleton that draws its own arms spread alike about its highest arm
// bone. A body that holds its limbs (no slack) is drawn as it stands.
TEST(ModelInstanceBoneParts, AFallenBodysLimbsLieSpread)
{
  const auto partAt = [](const std::vector<BoneParts::Part>& p_Parts, const char* p_Bone) {
    const auto part = std::find_if(p_Parts.begin(), p_Parts.end(),
                                   [p_Bone](const BoneParts::Part& p_Part) { return p_Part.bone == Name32(p_Bone); });
    EXPECT_NE(part, p_Parts.end()) << p_Bone;
    return part != p_Parts.end() ? part->position : glm::vec3(0.0f);
  };
  GameObject object(Name32("fallen"));
  Skeleton standIn;
  std::vector<BoneParts::Part> held;
  BoneParts::place(object, &standIn, held);
  standIn.setLimbSlack(1.0f);
  std::vector<BoneParts::Part> limp;
  BoneParts::place(object, &standIn, limp);
  EXPECT_GT(partAt(limp, "hand_l").x, partAt(held, "hand_l").x + 50.0f) << "the left hand falls out to +x";
  EXPECT_LT(partAt(limp, "hand_r").x, partAt(held, "hand_r").x - 50.0f) << "the right hand to -x";
  EXPECT_GT(partAt(limp, "foot_l").x, partAt(held, "foot_l").x + 10.0f) << "the feet apart";
  EXPECT_LT(partAt(limp, "foot_r").x, partAt(held, "foot_r").x - 10.0f);
  for (const char* still : {"head", "spine", "pelvis"})
    EXPECT_EQ(partAt(limp, still), partAt(held, still)) << still;
  EXPECT_NEAR(partAt(limp, "hand_l").y, 148.0f, 15.0f) << "an arm lies about level with its shoulder";

  Skeleton own;
  own.addBone(Name32("spine"), glm::vec3(0.0f, 127.0f, 0.0f));
  own.addBone(Name32("upperarm_l"), glm::vec3(25.0f, 140.0f, 0.0f));
  own.addBone(Name32("hand_l"), glm::vec3(25.0f, 80.0f, 0.0f));
  own.setLimbSlack(0.5f);
  std::vector<BoneParts::Part> bones;
  BoneParts::place(object, &own, bones);
  ASSERT_EQ(bones.size(), 3u);
  EXPECT_EQ(bones[1].position, glm::vec3(25.0f, 140.0f, 0.0f)) << "the arm turns about its highest bone";
  EXPECT_GT(bones[2].position.x, 45.0f) << "half limp, the hand is halfway out";
  EXPECT_LT(bones[2].position.x, 75.0f);
}
} // namespace
