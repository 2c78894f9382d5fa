// The key-driven state's aim at the locked target's hit zones: which zones the rebuild lists,
// how the stick and cursor aim is shaped and mirrored, which zone ends up selected, when the
// indicators refresh, how the finishing hint markers move to a new bone, and the glow of the
// locked target's limbs.

#include "TesselCoreInterpolator.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreRendererInterface.h"
#include "TesselCoreTaskManager.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTLimbHighlighting.h"
#include "VTMainGameState.h"
#include "VTPlayWorld.h"
#include "VTUIEnemyMarker.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::UI3D::Shape;
using Vantrel::MainGameState;

// Writes aim, lock and zone fields straight into the MainGameState singleton, runs a step of its
// targeting and reads the results from the state, the marker's shapes and the limb glow.
// KeyHitZoneWorld supplies a player and a locked enemy with three bones, and addPiece hangs gear
// on them. Zone entries are made from the pieces present at a rebuild, so tests add pieces first
// and then rebuild or lock anew. After that, frame runs the zone targeting once; the hint markers
// have an update of their own. The fixture finally takes its pointers out of the singleton, which
// outlives it.
const Name32 kHeadBone(0x4E166D70u);
const Name32 kUpperBodyBone(0x414AE8F9u);
const Name32 kLegBone(0x93283FE5u);

// The player at the origin and an enemy 300 units ahead of it on +z, facing the player, with a
// skeleton, gear pieces on bones and the shipped marker sheet.
struct KeyHitZoneWorld
{
  // The player's components are handed to the singleton directly, and the lock comes last, when
  // the enemy already has its skeleton. No gear piece exists yet at that point, so a test that
  // adds pieces has to bring the zone entries up to date itself.
  KeyHitZoneWorld()
  {
    EXPECT_NE(Tessel::UI3D::ShapeManager::getInstance()->createShapeFromFile(Name32("sheet_enemy_marker")), nullptr);
    marker.initGUI();
    player = PlayWorld::makeCharacter("player", glm::vec3(0.0f));
    enemy = PlayWorld::makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 300.0f));
    faceThePlayer(true);
    enemy->findComponent<ActorControllerComponent>()->addActorFlags(0x10000u);
    enemy->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
    enemy->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
    Skeleton* skeleton = enemy->findComponent<ModelComponent>()->getSkeleton();
    // In this order the bones get the indices 0, 1 and 2, which the tests use as plain numbers.
    // The positions are relative to the enemy.
    skeleton->addBone(kHeadBone, glm::vec3(0.0f, 170.0f, 0.0f));
    skeleton->addBone(kUpperBodyBone, glm::vec3(0.0f, 120.0f, 0.0f));
    skeleton->addBone(kLegBone, glm::vec3(20.0f, 40.0f, 0.0f));
    MainGameState& s = state();
    s.m_Player = player.get();
    s.m_PlayerActorController = player->getComponent<ActorControllerComponent>();
    s.m_PlayerCharacterStats = player->getComponent<CharacterStatsComponent>();
    s.setLockedTarget(enemy.get());
  }
  // Order matters: with the lock gone, the rebuild empties the zone entries and puts the
  // indicators to rest while the marker and its shapes still exist. The pointers to the player are
  // cleared before the members are destroyed, since the singleton would otherwise keep them.
  ~KeyHitZoneWorld()
  {
    MainGameState& s = state();
    s.setLockedTarget(nullptr);
    s.rebuildHitZoneEntries();
    s.m_Player = nullptr;
    s.m_PlayerActorController = nullptr;
    s.m_PlayerCharacterStats = nullptr;
    s.m_LockedTargetNode = nullptr;
    s.m_FinishingHints.clear();
    Vantrel::LimbHighlighting::clearAll();
  }
  static MainGameState& state() { return *MainGameState::getInstance(); }
  void faceThePlayer(bool p_Facing)
  {
    // Half a turn about y points the enemy's +z at the player and also flips its x, so the leg
    // bone at x = 20 lies at -20 in the world. The identity quaternion turns the enemy away, which
    // puts the player behind it.
    enemy->setWorldOrientation(p_Facing ? glm::angleAxis(3.14159265f, glm::vec3(0.0f, 1.0f, 0.0f)) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
  // A gear piece child of the enemy on a bone for a zone; an aim range gives it a targeting offset.
  GameObject* addPiece(uint32_t p_Zone, Name32 p_Bone, bool p_Offset = true)
  {
    Ptr<GameObject> piece(new GameObject(Name32(("piece_" + std::to_string(p_Zone)).c_str())));
    CombatGearPieceComponent* component = new CombatGearPieceComponent();
    piece->addComponent(Ptr<GameObjectComponent>(component));
    component->setWeakpointEnabled(true);
    // Zones count from 1 and slots from 0, so zone 7 goes into slot 6. Zone 0 must not be passed:
    // the subtraction would wrap and give slot 255.
    component->setWeakpointSlot(static_cast<uint8_t>(p_Zone - 1u));
    component->setWeakpointBoneName(p_Bone);
    if (p_Offset)
      component->setWeakpointAngleRange(-30.0f, 30.0f);
    enemy->addChild(piece);
    // The enemy holds the piece from here on, so the plain pointer is good for as long as the
    // enemy keeps this child.
    return piece.get();
  }
  // Runs the zone targeting alone, with no time passed in, so a countdown in frames moves by one
  // with each call.
  void frame() { state().updateHitZoneTargeting(enemy->getComponent<NodeComponent>()); }

  // Declared first, so the game set-up exists before the marker and the characters are made and is
  // destroyed after them.
  PlayWorld::GameSetUp setUp{Name32("Ostrakon 2"), true};
  Vantrel::UIEnemyMarker marker;
  Ptr<GameObject> player;
  Ptr<GameObject> enemy;
};

TEST(MainGameStateHitZones, RebuildListsTheZonesWhoseGearPieceSitsOnABone)
{
  KeyHitZoneWorld world;
  MainGameState& state = world.state();
  world.addPiece(1u, kHeadBone);
  world.addPiece(2u, kUpperBodyBone);
  world.addPiece(5u, Name32("no_such_bone"));
  world.addPiece(7u, kLegBone);
  state.rebuildHitZoneEntries();

  struct Expected
  {
    uint16_t zone;
    Name32 bone;
    uint16_t boneIndex;
  } expected[] = {{1u, kHeadBone, 0u}, {2u, kUpperBodyBone, 1u}, {7u, kLegBone, 2u}};
  // An assertion and not an expectation, because the loop below reads three entries by index and
  // would run past the end of a shorter list.
  ASSERT_EQ(state.m_HitZoneEntries.size(), 3u) << "the piece on a bone the skeleton lacks has no entry";
  for (uint8_t i = 0; i < 3u; ++i)
  {
    const MainGameState::HitZoneBoneEntry& entry = state.m_HitZoneEntries[i];
    EXPECT_EQ(entry.hitZone, expected[i].zone);
    EXPECT_EQ(entry.gearPieceName, expected[i].bone);
    EXPECT_EQ(entry.boneIndex, expected[i].boneIndex);
    EXPECT_NE(entry.gearPiece.getLive(), nullptr);
    // gearPieceName is checked against the bone the piece was put on, while this name comes from
    // the zone. They agree here because the pieces sit on the default bones of their zones.
    EXPECT_EQ(entry.boneName, expected[i].bone) << "the zone's default bone names the marker";
    ASSERT_NE(entry.shape, nullptr);
    EXPECT_TRUE(entry.shape->isVisible());
  }
  EXPECT_TRUE(world.marker.indicatorGroupShape->isVisible());

  // Without a locked target the rebuild returns the indicators to rest and keeps the group.
  Shape* head = state.m_HitZoneEntries[0].shape;
  // The scale of 1.5 makes the return to 1 visible. The shape was fetched before the rebuild
  // empties the list, because it can't be reached through an entry afterwards.
  head->getChildShapeByIndex(0u)->setScale(glm::vec3(1.5f));
  state.setLockedTarget(nullptr);
  state.rebuildHitZoneEntries();
  EXPECT_TRUE(state.m_HitZoneEntries.empty());
  EXPECT_FALSE(head->isVisible());
  EXPECT_EQ(head->getChildShapeByIndex(0u)->getScale(), glm::vec3(1.0f));
  EXPECT_TRUE(world.marker.indicatorGroupShape->isVisible());
}

TEST(MainGameStateHitZones, LockingOnLightsTheLimbsOrangeWhereTheyDropAnItemAndBlueElsewhere)
{
  struct Case
  {
    const char* label;
    bool onBones;
    bool hitlights;
  } cases[] = {
      {"the zones with an entry", true, true},
      {"no entry: the default body parts", false, true},
      {"the limb-hitlight setting off", true, false},
  };
  const Tessel::Math2::Color orange{1.0f, 0.71f, 0.25f, 1.0f};
  const Tessel::Math2::Color blue{0.29f, 0.73f, 1.0f, 1.0f};
  for (const Case& c : cases)
  {
    KeyHitZoneWorld world;
    MainGameState& state = world.state();
    ItemTypeManager& types = *ItemTypeManager::getInstance();
    // The type may still be registered from an earlier case, so it is looked up before it is
    // added.
    ItemType* armour = types.getByName(Name32("limb_glow_armour"));
    if (armour == nullptr)
      armour = types.addItemType(Name32("limb_glow_armour"), 0x8u);
    // Head and upper body glow; the leg is inactive and stays dark.
    struct Limb
    {
      uint32_t zone;
      Name32 bone;
      ItemType* item;
      bool active;
    } limbs[] = {{1u, kHeadBone, armour, true}, {2u, kUpperBodyBone, nullptr, true}, {7u, kLegBone, armour, false}};
    std::vector<RendererInterface::Ref> meshes;
    for (const Limb& limb : limbs)
    {
      // In the second row the piece is tied to a bone the skeleton lacks, such as bone_1. The
      // rebuild then lists no zone, and the glow has to come from the default body parts instead.
      GameObject* piece = world.addPiece(limb.zone, c.onBones ? limb.bone : Name32(("bone_" + std::to_string(limb.zone)).c_str()));
      // The item decides the colour: the head has one and turns orange, the upper body has none
      // and turns blue.
      piece->findComponent<CombatGearPieceComponent>()->setItemType(limb.item);
      piece->setActive(limb.active);
      auto* model = new ModelComponent();
      model->setModelName(Name32("limb_model"));
      // Collected in the order of limbs, so meshes[i] belongs to limbs[i] and can be compared with
      // glow entry i below.
      meshes.push_back(RendererInterface::createMeshInstance());
      model->setMeshInstanceRef(meshes.back().toBits());
      piece->addComponent(Ptr<GameObjectComponent>(model));
    }
    // The lock itself, with its camera, is what lights the limbs.
    Ptr<GameObject> camera(new GameObject(Name32("thirdPersonCamera")));
    camera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    camera->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
    state.m_Camera = camera->getComponent<CameraComponent>();
    state.m_CameraController = camera->getComponent<CameraControllerComponent>();
    state.setActive(true);
    state.m_LimbHitlightsEnabled = c.hitlights;
    // The fixture has already locked this enemy. Unlocking it and clearing the glow first makes
    // the next call a fresh lock, so the entries found afterwards come from that call.
    state.setLockedTarget(nullptr);
    Vantrel::LimbHighlighting::clearAll();
    EXPECT_TRUE(state.setLockedTarget(world.enemy.get(), 1.0f, 7)) << c.label;
    EXPECT_EQ(state.m_HitZoneEntries.empty(), !c.onBones) << c.label;
    const auto& entries = Vantrel::LimbHighlighting::entries();
    EXPECT_EQ(entries.size(), c.hitlights ? 2u : 0u) << c.label;
    const Tessel::Math2::Color expected[2] = {orange, blue};
    // Bounded by the real size as well, so a wrong count fails the check above without reading
    // past the end here.
    for (uint8_t i = 0u; c.hitlights && i < std::min<uint8_t>(entries.size(), 2u); ++i)
    {
      // The zone number serves as the group of the glow, with or without a zone entry.
      EXPECT_EQ(entries[i].groupId, static_cast<int32_t>(limbs[i].zone)) << c.label;
      EXPECT_EQ(entries[i].meshInstance, meshes[i]) << c.label;
      EXPECT_FLOAT_EQ(entries[i].timeLeft, 0.5f) << c.label;
      EXPECT_FLOAT_EQ(entries[i].color.r, expected[i].r) << c.label;
      EXPECT_FLOAT_EQ(entries[i].color.g, expected[i].g) << c.label;
      EXPECT_FLOAT_EQ(entries[i].color.b, expected[i].b) << c.label;
    }
    // The setting lives in the singleton, so the row that turns it off has to turn it on again for
    // later tests.
    state.m_LimbHitlightsEnabled = true;
    // Has to be done inside the case: the camera is a local declared after the world and is
    // destroyed before it, so the singleton must give up the lock and its camera pointers before
    // the fixture's destructor runs.
    state.unlockTarget(true, false, true, false);
    state.setActive(false);
    state.m_Camera = nullptr;
    state.m_CameraController = nullptr;
  }
}

TEST(MainGameStateHitZones, AimPulledDownPointsToOneSide)
{
  // With the aim at -0.8, an x of 0 or -0.1 is pushed out to half, 0.3 goes to the full 1.0, and
  // 0.7 stays as it is. At -0.5 the aim is not far enough down and x is left alone. An x of
  // exactly 0 goes to the positive side.
  struct Case
  {
    float x;
    float y;
    float expectedX;
  } cases[] = {{0.0f, -0.8f, 0.5f}, {-0.1f, -0.8f, -0.5f}, {0.3f, -0.8f, 1.0f}, {0.7f, -0.8f, 0.7f}, {0.3f, -0.5f, 0.3f}};
  for (const Case& c : cases)
  {
    KeyHitZoneWorld world;
    MainGameState& state = world.state();
    // Says that the player was already in front of the enemy, as it still is. The initial value of
    // a lock would count as a change of side and flip the sign of x.
    state.m_LastHitZone = 1;
    // The cursor's vertical motion runs opposite to the aim's.
    state.m_ManualLookOffset[0] = c.x;
    state.m_ManualLookOffset[1] = -c.y;
    world.frame();
    EXPECT_FLOAT_EQ(state.m_LastHitZoneInput[0], c.expectedX) << c.x << ", " << c.y;
    EXPECT_FLOAT_EQ(state.m_LastHitZoneInput[1], c.y);
  }
}

TEST(MainGameStateHitZones, MovingRoundTheTargetMirrorsTheAimOnce)
{
  // m_LastHitZone also remembers the side: 8 and above means behind, lower values mean in front,
  // and -1 means that no frame has run yet. The aim flips when the current side differs from the
  // remembered one, and -1 counts as a difference even from the front.
  struct Case
  {
    const char* label;
    int32_t lastSide;
    bool playerBehind;
    bool mirrored;
  } cases[] = {
      {"still in front", 1, false, false},
      {"from the front to behind", 1, true, true},
      {"still behind", 8, true, false},
      {"from behind to the front", 8, false, true},
      {"first frame of a lock, seen from the front", -1, false, true},
  };
  for (const Case& c : cases)
  {
    KeyHitZoneWorld world;
    MainGameState& state = world.state();
    // The enemy is turned instead of the player being moved, so the distance and the positions are
    // the same in all rows.
    world.faceThePlayer(!c.playerBehind);
    state.m_LastHitZone = c.lastSide;
    state.m_AimInput[0] = 0.4f;
    state.m_ManualLookOffset[0] = 0.25f;
    world.frame();
    // Stick and cursor flip together: after a change of side 0.4 becomes -0.4 and 0.25 becomes
    // -0.25.
    const float sign = c.mirrored ? -1.0f : 1.0f;
    EXPECT_FLOAT_EQ(state.m_AimInput[0], 0.4f * sign) << c.label;
    EXPECT_FLOAT_EQ(state.m_ManualLookOffset[0], 0.25f * sign) << c.label;
    // The flag tells on which side the player is, not whether this frame flipped the aim: in the
    // row that stays behind, the inputs keep their sign and the flag is still set.
    EXPECT_EQ(state.m_AimInputMirrored, c.playerBehind) << c.label;
    // The frame stores the new side here, which is what keeps the following frame from flipping
    // the aim back.
    EXPECT_EQ(state.m_LastHitZone >= 8, c.playerBehind) << c.label;
  }
}

TEST(MainGameStateHitZones, SelectionFollowsTheLockModeAndDropsZonesThatCannotBeAimedAt)
{
  // With no zone selected, the upper body, zone 2, is taken only when limb targeting is on and the
  // lock mode is 2. The second and third rows change one of these conditions each and stay at 0.
  struct Case
  {
    const char* label;
    int32_t zone;
    bool limbTargeting;
    int32_t lockMode;
    bool withOffset;
    int32_t expected;
  } cases[] = {
      {"no zone while toggled limb targeting is on", 0, true, 2, true, 2},
      {"no zone in another lock mode", 0, true, 1, true, 0},
      {"no zone without limb targeting", 0, false, 2, true, 0},
      {"a zone that can be aimed at", 1, false, 0, true, 1},
      {"a zone without targeting offset", 1, false, 0, false, 0},
  };
  for (const Case& c : cases)
  {
    KeyHitZoneWorld world;
    MainGameState& state = world.state();
    world.addPiece(1u, kHeadBone, c.withOffset);
    // This piece has its offset in all rows, so the fallback in the first row ends on a zone that
    // can be aimed at.
    world.addPiece(2u, kUpperBodyBone);
    state.rebuildHitZoneEntries();
    state.m_TargetedHitZone = c.zone;
    state.m_AimInputValid = c.limbTargeting;
    state.m_LockMode = c.lockMode;
    // Not zero, so that the reset of the aim in the last row can be seen.
    state.m_AimInput[0] = 0.6f;
    world.frame();
    EXPECT_EQ(state.m_TargetedHitZone, c.expected) << c.label;
    EXPECT_EQ(state.getLockedTarget(), world.enemy.get()) << c.label << ": the target stays locked";
    if (!c.withOffset)
    {
      EXPECT_FLOAT_EQ(state.m_AimInput[0], 0.0f) << c.label;
      EXPECT_EQ(state.m_HitZoneEntries.size(), 2u) << c.label << ": the relock rebuilt the zones";
    }
  }
}

TEST(MainGameStateHitZones, IndicatorsRefreshOnANewSelectionOrWhenTheCountdownEnds)
{
  KeyHitZoneWorld world;
  MainGameState& state = world.state();
  world.addPiece(1u, kHeadBone);
  world.addPiece(2u, kUpperBodyBone);
  state.rebuildHitZoneEntries();
  state.m_TargetedHitZone = 1;
  world.frame();
  // A new target counts as a new selection.
  EXPECT_FLOAT_EQ(state.m_HitZoneRememberDelay, 0.45f);
  // -1 means that the memory is not counting down, as it should be while a zone is selected.
  EXPECT_FLOAT_EQ(state.m_RememberedHitZoneTimer, -1.0f);
  EXPECT_EQ(state.m_HitZoneDisplayObject, world.enemy.get());
  const ActorControllerComponent* actor = world.player->findComponent<ActorControllerComponent>();
  // The selection is passed on to the player's controller both as a bone and as a zone number.
  EXPECT_EQ(actor->getCurrentAimedBone(), kHeadBone);
  EXPECT_EQ(actor->m_AimedLimb, 1u);
  Shape* head = state.m_HitZoneEntries[0].shape;
  EXPECT_TRUE(head->getChildShapeByIndex(0u)->isPropertyAnimated(Name32("Scale")));
  EXPECT_TRUE(world.marker.secondaryMarkerShape->isVisible());

  // The same zone again changes nothing until the countdown runs out.
  state.m_HitZoneRememberDelay = 0.0f;
  // With 0 written over the delay, a refresh would show itself by putting 0.45 back. The first
  // frame takes the countdown from 2 to 1 and leaves the 0; the second ends it, refreshes, and
  // parks the countdown at -1.
  state.m_HitZoneRefreshFrames = 2;
  world.frame();
  EXPECT_FLOAT_EQ(state.m_HitZoneRememberDelay, 0.0f);
  EXPECT_EQ(state.m_HitZoneRefreshFrames, 1);
  world.frame();
  EXPECT_FLOAT_EQ(state.m_HitZoneRememberDelay, 0.45f);
  EXPECT_EQ(state.m_HitZoneRefreshFrames, -1);

  // The upper body never carries the secondary marker; no zone holds the memory for 5 s.
  state.m_TargetedHitZone = 2;
  state.m_HitZoneRefreshFrames = 0;
  world.frame();
  // The marker was visible for the head just before, so the change comes from moving to zone 2.
  EXPECT_FALSE(world.marker.secondaryMarkerShape->isVisible());
  state.m_TargetedHitZone = 0;
  state.m_HitZoneRefreshFrames = 0;
  world.frame();
  EXPECT_FLOAT_EQ(state.m_RememberedHitZoneTimer, 5.0f);
}

TEST(MainGameStateHitZones, FinishingHintMarkersGlideToTheirNewBoneAndSnapWithinReach)
{
  KeyHitZoneWorld world;
  MainGameState& state = world.state();
  // The hint is pushed by hand and not built by rebuildFinishingHints, so the node which that
  // method would record has to be set as well.
  state.m_LockedTargetNode = world.enemy->getComponent<NodeComponent>();
  Shape hintShape(Name32("hint_marker"));
  hintShape.setVisible(true);
  MainGameState::FinishingHintEntry hint;
  hint.shape = &hintShape;
  hint.currentBone = 0u;
  // 0xFFFF means no destination, so the first update just places the marker on its current bone.
  hint.m_PrimaryBoneIndex = 0xFFFFu;
  state.m_FinishingHints.push_back(hint);
  // Gives the updates a known frame time, so the number of frames needed does not depend on how
  // fast the test runs.
  TaskManager::recordFrameTime(1.0f / 30.0f);

  state.updateTrackedPartMarkers();
  const MainGameState::FinishingHintEntry& entry = state.m_FinishingHints[0];
  // The enemy faces the player: its bone at +170 up stays above its own position.
  EXPECT_NEAR(entry.m_WorldPosition[1], 170.0f, 1e-3f);
  EXPECT_NEAR(entry.m_WorldPosition[2], 300.0f, 1e-3f);

  // Setting a destination is what starts the glide. The entry reference points at the same element
  // and sees the change, and it stays good because nothing is added to the list after it was
  // taken.
  state.m_FinishingHints[0].m_PrimaryBoneIndex = 2u;
  state.updateTrackedPartMarkers();
  EXPECT_EQ(entry.currentBone, 0u) << "one frame does not reach the leg";
  EXPECT_LT(entry.m_WorldPosition[1], 170.0f);
  EXPECT_GT(entry.m_WorldPosition[1], 40.0f);
  int frames = 1;
  // The count starts at 1 for the update above. The limit of 600 frames, 20 s at this rate, turns
  // a marker that never arrives into a failed check instead of an endless loop.
  while (entry.currentBone != 2u && frames < 600)
  {
    state.updateTrackedPartMarkers();
    ++frames;
  }
  EXPECT_EQ(entry.currentBone, 2u);
  // On arrival the destination becomes the current bone and is cleared, so the marker simply
  // follows the leg from then on.
  EXPECT_EQ(entry.m_PrimaryBoneIndex, 0xFFFFu);
  // The leg bone lies at (20, 40, 0) on the enemy. The half turn flips x and the enemy stands 300
  // ahead, which gives (-20, 40, 300).
  const glm::vec3 leg(-20.0f, 40.0f, 300.0f);
  const glm::vec3 at(entry.m_WorldPosition[0], entry.m_WorldPosition[1], entry.m_WorldPosition[2]);
  // The dot product is a squared distance, so 5 allows a little over 2.2 units between the marker
  // and the bone.
  EXPECT_LE(glm::dot(at - leg, at - leg), 5.0f);
  // More than ten frames, a third of a second, shows that the marker travels to the bone and does
  // not jump there.
  EXPECT_GT(frames, 10);
}
} // namespace
