// Hit-zone choice by aim direction: direction sectors with swings and mirroring, and the
// weak points' angle ranges.

#include "VTCombatTestWorld.h"

#include <cmath>

namespace
{
using namespace VTCombatTest;

// Checks which hit zone CombatHelper::selectHitZoneByDirection picks for an aim vector and which
// object CombatHelper::findTarget returns. The fixture puts an attacker in front of an enemy whose
// stats point at the fixture's blueprint, so a test can still edit the blueprint and change the
// rule: with the scheme name set, direction sectors decide; without it, long aims go by the gear
// pieces' angle ranges. The last test hands prepared search results to the player's actor
// controller and follows the fallback order.
constexpr float kTargetingPi = 3.14159265f;

class CombatTargeting : public ::testing::Test
{
protected:
  void SetUp() override
  {
    attacker = world.makePlayer();
    target = world.makeEnemy();
    target.stats().setCharacterStatsBlueprint(&blueprint);
  }

  // The attacker stands in front of the target (frontal) or behind it.
  void attackFromBehind() { attacker.object->setWorldPosition(glm::vec3(0.0f, 0.0f, 200.0f)); }

  // The weak-point tests expect p_Slot + 1 from select(), so slot 0 answers 1 and 0 is left to
  // mean no choice. Angles are degrees from straight up. Pieces become children in call order,
  // which settles ties.
  CombatGearPieceComponent& addWeakpoint(const char* p_Child, float p_Start, float p_End, uint8_t p_Slot,
                                         uint32_t p_Mask = 0xFFu)
  {
    CombatGearPieceComponent& piece = world.addPiece(target, Name32(p_Child));
    piece.setWeakpointName(Name32(p_Child));
    piece.setWeakpointAngleRange(p_Start, p_End);
    piece.setWeakpointSlot(p_Slot);
    piece.setHitZoneMask(p_Mask);
    return piece;
  }

  // The aim goes through a member because the helper may overwrite it with the chosen weak point's
  // direction, which tests read after the call.
  uint32_t select(float p_X, float p_Y, float p_SwingX = 0.0f, float p_SwingY = 0.0f, int32_t* p_Zone = nullptr)
  {
    aim[0] = p_X;
    aim[1] = p_Y;
    const float swing[2] = {p_SwingX, p_SwingY};
    return CombatHelper::selectHitZoneByDirection(target.get(), attacker.get(), false, aim, swing, p_Zone);
  }

  CombatWorld world;
  Combatant attacker;
  Combatant target;
  CharacterStatsBlueprint blueprint{Name32("soldier")};
  float aim[2] = {0.0f, 0.0f};
};

TEST_F(CombatTargeting, ShortAimDirectionsChooseNothing)
{
  int32_t zone = -1;
  // A length of 0.2 is too short: the result is 0 and zone keeps its -1. The aim of 0.25 further
  // down, under the sector scheme, gives 6 and writes zone.
  EXPECT_EQ(select(0.2f, 0.0f, 0.0f, 0.0f, &zone), 0u);
  EXPECT_EQ(zone, -1);
  blueprint.m_WeakpointSchemeName = Name32(0x9C8BDB86u);
  EXPECT_EQ(select(0.25f, 0.0f, 0.0f, 0.0f, &zone), 6u);
  EXPECT_EQ(zone, 1);
}

TEST_F(CombatTargeting, SectorSchemeMapsDirectionsToBodyParts)
{
  blueprint.m_WeakpointSchemeName = Name32(0x9C8BDB86u);
  const float at150 = 150.0f * kTargetingPi / 180.0f;
  struct Case
  {
    float x;
    float y;
    bool behind;
    uint32_t expected;
  };
  // From behind, x is mirrored: (1, 0) gives 6 from the front but 5 from behind, while (0, 1)
  // stays 1. At 150 degrees the aim is about (0.5, -0.87) or its mirror image.
  const Case cases[] = {
      {0.0f, 1.0f, false, 1u},  {-1.0f, 0.0f, false, 5u},  {1.0f, 0.0f, false, 6u},
      {0.0f, -1.0f, false, 2u}, {-std::sin(at150), std::cos(at150), false, 7u}, {std::sin(at150), std::cos(at150), false, 8u},
      {-1.0f, 0.0f, true, 6u},  {1.0f, 0.0f, true, 5u},   {0.0f, 1.0f, true, 1u},
  };
  for (const Case& c : cases)
  {
    if (c.behind)
      attackFromBehind();
    else
      attacker.object->setWorldPosition(glm::vec3(0.0f));
    EXPECT_EQ(select(c.x, c.y), c.expected) << c.x << "," << c.y << (c.behind ? " behind" : " front");
  }
}

TEST_F(CombatTargeting, SwingsMoveTheSectorToANeighbour)
{
  blueprint.m_WeakpointSchemeName = Name32(0x9C8BDB86u);
  struct Case
  {
    float x;
    float y;
    float swingX;
    float swingY;
    bool behind;
    uint32_t expected;
  };
  // The swing is mirrored with the aim: sector 5 moves to 6 on a right swing from the front, but
  // on a left swing from behind.
  const Case cases[] = {
      {0.0f, 1.0f, 0.0f, 1.0f, false, 2u},   // head, swing up -> upper body
      {-1.0f, 0.0f, 1.0f, 0.0f, false, 6u},  // right arm, swing right -> left arm
      {-1.0f, 0.0f, 0.0f, 1.0f, false, 7u},  // right arm, swing up -> right leg
      {1.0f, 0.0f, -1.0f, 0.0f, false, 5u},  // left arm, swing left -> right arm
      {1.0f, 0.0f, -1.0f, 0.0f, true, 6u},   // from behind (1, 0) is sector 5; a left swing moves it to 6
      {1.0f, 0.0f, 1.0f, 0.0f, true, 5u},    // from behind a right swing keeps sector 5
      {0.0f, 1.0f, 1.0f, 1.0f, false, 1u},   // equal components: no swing
  };
  for (const Case& c : cases)
  {
    if (c.behind)
      attackFromBehind();
    else
      attacker.object->setWorldPosition(glm::vec3(0.0f));
    EXPECT_EQ(select(c.x, c.y, c.swingX, c.swingY), c.expected) << c.x << "," << c.y << " swing " << c.swingX << "," << c.swingY;
  }
}

TEST_F(CombatTargeting, WeakpointRuleWithoutPiecesChoosesNothingButSmallAimsUseSectors)
{
  // Without a scheme name (0, 1) goes to the weak points and finds none, yet (0.4, 0.2), about
  // 0.45 long, is still resolved by sectors.
  EXPECT_EQ(select(0.0f, 1.0f), 0u);
  EXPECT_EQ(select(0.4f, 0.2f), 6u);
}

TEST_F(CombatTargeting, WeakpointCapturesTheAimOrIsTheNearest)
{
  addWeakpoint("head", -30.0f, 30.0f, 0u);
  const float at10 = 10.0f * kTargetingPi / 180.0f;
  EXPECT_EQ(select(std::sin(at10), std::cos(at10)), 1u);
  // A captured aim is rewritten to the middle of the range: 10 degrees lies within -30..30 and
  // becomes 0 degrees, (0, 1).
  EXPECT_NEAR(aim[0], 0.0f, 1e-6f);
  EXPECT_NEAR(aim[1], 1.0f, 1e-6f);

  const float at40 = 40.0f * kTargetingPi / 180.0f;
  // 40 degrees is outside the range, so head wins as the nearest piece and the aim is left as it
  // was.
  EXPECT_EQ(select(std::sin(at40), std::cos(at40)), 1u);
  EXPECT_FLOAT_EQ(aim[0], std::sin(at40));
}

TEST_F(CombatTargeting, WideWeakpointRangeWrapsThroughTheBottom)
{
  // A range of 300 degrees is read as the 60-degree arc through the bottom, so straight up goes to
  // head although upperbody was added first.
  addWeakpoint("upperbody", -150.0f, 150.0f, 1u);
  addWeakpoint("head", -20.0f, 20.0f, 0u);
  EXPECT_EQ(select(0.0f, -1.0f), 2u);
  EXPECT_NEAR(aim[1], -1.0f, 1e-6f);
  EXPECT_EQ(select(0.0f, 1.0f), 1u);
}

TEST_F(CombatTargeting, EarlierChildWinsTiesAndMaskedPiecesDoNotTakePart)
{
  // Straight up is 60 degrees from the near edge of both ranges, so the child added first wins:
  // slot 2, result 3.
  addWeakpoint("arm_r", -90.0f, -60.0f, 2u);
  addWeakpoint("arm_l", 60.0f, 90.0f, 3u);
  EXPECT_EQ(select(0.0f, 1.0f), 3u);

  target = world.makeEnemy();
  target.stats().setCharacterStatsBlueprint(&blueprint);
  // Head contains the aim, but its mask of 8 leaves it out, and upperbody wins from 100 degrees
  // away.
  addWeakpoint("head", -30.0f, 30.0f, 0u, 8u);
  addWeakpoint("upperbody", 100.0f, 200.0f, 1u, 1u);
  EXPECT_EQ(select(0.0f, 1.0f), 2u);
}

TEST_F(CombatTargeting, AlwaysFrontalBlueprintIsNotMirrored)
{
  blueprint.m_Name = Name32(0x43DB0F54u);
  blueprint.m_WeakpointSchemeName = Name32(0x9C8BDB86u);
  attackFromBehind();
  int32_t zone = 0;
  // The sector test gets 6 for this aim from behind; this blueprint name keeps the front reading,
  // 5.
  EXPECT_EQ(select(-1.0f, 0.0f, 0.0f, 0.0f, &zone), 5u);
  EXPECT_EQ(zone, 1);
}
} // namespace

namespace
{
TEST(CombatFindTarget, WeightedSearchFirstThenTheClosestTargetOnABone)
{
  CombatWorld world;
  Combatant player = world.makePlayer();
  Combatant near = world.makeEnemy(glm::vec3(0.0f, 0.0f, 50.0f));
  Combatant behind = world.makeEnemy(glm::vec3(0.0f, 0.0f, -50.0f));
  for (Combatant* enemy : {&near, &behind})
    enemy->object->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  ActorControllerComponent& searcher = player.actor();
  const Tessel::Math2::Radian angle(0.5f);

  struct Case
  {
    const char* label;
    int32_t kind;
    GameObject* potential;
    GameObject* closest[3];
    bool onBone;
    bool noFallback;
    GameObject* expected;
    float weights[2];
    std::vector<uint32_t> directions;
  };
  // The potential target is what the weighted search finds, and closest[i] is the nearest object
  // in direction i. Direction 2 is asked before 1, and a find that is not on a bone ends the
  // search: the last row logs just 2 and returns null although closest[1] is filled.
  const Case cases[] = {
      {"weighted hit", 1, near.get(), {nullptr, nullptr, nullptr}, true, false, near.get(), {1.0f, 0.0f}, {}},
      {"no fallback", 2, nullptr, {nullptr, nullptr, behind.get()}, true, true, nullptr, {0.2f, 1.0f}, {}},
      {"behind first", 0, nullptr, {nullptr, near.get(), behind.get()}, true, false, behind.get(), {1.0f, 1.0f}, {2u}},
      {"then in front", 7, nullptr, {nullptr, near.get(), nullptr}, true, false, near.get(), {1.0f, 1.0f}, {2u, 1u}},
      {"not on a bone", 0, nullptr, {nullptr, near.get(), behind.get()}, false, false, nullptr, {1.0f, 1.0f}, {2u}},
  };
  for (const Case& c : cases)
  {
    searcher.m_PotentialTarget = c.potential;
    std::copy(std::begin(c.closest), std::end(c.closest), searcher.m_ClosestTargets);
    searcher.m_ClosestSearchDirections.clear();
    for (Combatant* enemy : {&near, &behind})
      enemy->object->findComponent<NodeComponent>()->setAttachedToBone(c.onBone);
    EXPECT_EQ(CombatHelper::findTarget(player.record.actorController, c.kind, 400.0f, angle, c.noFallback), c.expected)
        << c.label;
    EXPECT_FLOAT_EQ(searcher.m_LastSearchWeights[0], c.weights[0]) << c.label;
    EXPECT_FLOAT_EQ(searcher.m_LastSearchWeights[1], c.weights[1]) << c.label;
    EXPECT_EQ(searcher.m_ClosestSearchDirections, c.directions) << c.label;
    if (!c.directions.empty())
    {
      // The fallback searches within 100, not the 400 passed in.
      EXPECT_FLOAT_EQ(searcher.m_LastSearchRange, 100.0f) << c.label;
    }
  }
}
} // namespace
