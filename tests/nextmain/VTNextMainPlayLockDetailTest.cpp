// What hangs on the locked target's bones and on a lock change: the marker frame and its
// anchor bone, the aimed limb's glow colour, the lock-on camera's reference bone, the player's
// IK flag, look-at and aimed bone, the free camera's view after the lock, and the limb
// finisher's camera probes with the detention centre's rule.

#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCoreSkeleton.h"
#include "VTActionStateWorld.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace ActionStateTest;
using Vantrel::NextMainGameState;

// Both skeletons in the marker-frame test carry this bone, yet the one without a head bone gets no
// frame, so this bone alone is not enough to produce one.
const Name32 kLowerFrameBone(0x93283FE5u);

// Compares the distance between the two points with the tolerance, not each component on its own.
// The label and the actual point are printed because the callers loop over case tables, where the
// line of a failure would not tell which row broke.
void expectNear(const glm::vec3& p_Actual, const glm::vec3& p_Expected, const char* p_Label)
{
  EXPECT_NEAR(glm::length(p_Actual - p_Expected), 0.0f, 1e-4f) << p_Label << ": (" << p_Actual.x << ", " << p_Actual.y << ", "
                                                               << p_Actual.z << ")";
}

TEST(NextMainPlayHitZone, TheMarkerFrameHangsOnItsAnchorBone)
{
  World world;
  // The enemy stands at x 100 while the bones sit at x 0, so an expected x of 100 shows that the
  // bone's offset was added to the character's position.
  Ptr<GameObject> enemy = world.makeCharacter("framed", glm::vec3(100.0f, 0.0f, 0.0f));
  Skeleton full;
  full.addBone(Name32("RigRoot"), glm::vec3(0.0f, 10.0f, 0.0f));
  full.addBone(Name32("RigSpine3"), glm::vec3(0.0f, 120.0f, 0.0f));
  full.addBone(Name32("RigHead"), glm::vec3(0.0f, 180.0f, 0.0f));
  full.addBone(kLowerFrameBone, glm::vec3(0.0f, 20.0f, 0.0f));
  full.addBone(Name32("marker_bone"), glm::vec3(0.0f, 150.0f, 0.0f));
  // Has neither spine nor head: the anchor has to fall back to the pelvis at 90, and the frame has
  // to be left out.
  Skeleton headless;
  headless.addBone(Name32("RigPelvis"), glm::vec3(0.0f, 90.0f, 0.0f));
  headless.addBone(kLowerFrameBone, glm::vec3(0.0f, 20.0f, 0.0f));

  CharacterStatsBlueprint marked(Name32("marked"));
  marked.m_MarkerBoneName = Name32("marker_bone");
  marked.m_MarkerHeightOffset = 5.0f;
  CharacterStatsBlueprint atPosition(Name32("at_position"));
  // With this flag the anchor starts from the character's position instead of a bone: 0 plus the
  // height offset of 5 gives 5. The bone point ignores the flag and stays on the spine at 120.
  atPosition.m_Flags = 64u;
  atPosition.m_MarkerHeightOffset = 5.0f;
  CharacterStatsBlueprint unframed(Name32("unframed"));
  unframed.m_MarkerFrameDisabled = 1u;
  CharacterStatsBlueprint missingBone(Name32("missing_bone"));
  missingBone.m_MarkerBoneName = Name32("no_such_bone");

  struct Case
  {
    const char* label;
    const CharacterStatsBlueprint* blueprint;
    const Skeleton* skeleton;
    glm::vec3 anchor;
    bool frame;
    bool hasBonePoint;
    glm::vec3 bonePoint;
  };
  // The height offset moves the anchor but not the bone point: for the marked blueprint the bone
  // at 150 gives an anchor of 155 and a bone point of 150. Where no frame is expected, the anchor
  // is still computed and only the bone point stays at zero.
  const Case cases[] = {
      {"no blueprint: the spine", nullptr, &full, {100.0f, 120.0f, 0.0f}, true, true, {100.0f, 120.0f, 0.0f}},
      {"the blueprint's marker bone and height", &marked, &full, {100.0f, 155.0f, 0.0f}, true, true, {100.0f, 150.0f, 0.0f}},
      {"a marker bone the skeleton lacks: the spine", &missingBone, &full, {100.0f, 120.0f, 0.0f}, true, true, {100.0f, 120.0f, 0.0f}},
      {"flag 64 keeps the anchor at the position", &atPosition, &full, {100.0f, 5.0f, 0.0f}, true, true, {100.0f, 120.0f, 0.0f}},
      {"the frame left out", &unframed, &full, {100.0f, 120.0f, 0.0f}, false, false, {0.0f, 0.0f, 0.0f}},
      {"no head bone: no frame, the pelvis anchors", nullptr, &headless, {100.0f, 90.0f, 0.0f}, false, false, {0.0f, 0.0f, 0.0f}},
      {"no skeleton", nullptr, nullptr, {100.0f, 0.0f, 0.0f}, false, false, {0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases)
  {
    const NextMainGameState::HitZoneMarkerFrame frame = NextMainGameState::computeHitZoneMarkerFrame(*enemy, c.blueprint, c.skeleton);
    expectNear(frame.anchor, c.anchor, c.label);
    EXPECT_EQ(frame.frame, c.frame) << c.label;
    EXPECT_EQ(frame.hasBonePoint, c.hasBonePoint) << c.label;
    expectNear(frame.bonePoint, c.bonePoint, c.label);
    // The head bone is at 180, so the expected top lies 10 above it. Without a frame both ends
    // must be zero, so a caller reading them by mistake gets no leftover points.
    expectNear(frame.top, c.frame ? glm::vec3(100.0f, 190.0f, 0.0f) : glm::vec3(0.0f), c.label);
    expectNear(frame.bottom, c.frame ? glm::vec3(100.0f, 0.0f, 0.0f) : glm::vec3(0.0f), c.label);
  }
}

TEST(NextMainPlayHitZone, TheAimedLimbGlowsByItsBuffKindAndWeakPointState)
{
  // State 1 gives full red for kinds 0 and 2. Kind 1 gives full red in state 0 as well, but not in
  // state 2, where the state wins and red is 0.93. Kinds 0 and 2 in state 0 get the dim 0.29. Only
  // the red channel is compared.
  const struct
  {
    int32_t kind;
    int32_t state;
    float red;
  } cases[] = {{0, 1, 1.0f}, {2, 1, 1.0f}, {1, 0, 1.0f}, {0, 0, 0.29f}, {2, 0, 0.29f}, {0, 2, 0.93f}, {1, 2, 0.93f}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(NextMainGameState::getHitZoneGlowColour(c.kind, c.state).r, c.red) << c.kind << "/" << c.state;
}

// The player with its IK simulation and the game's cameras; an enemy with a blueprint.
struct LockDetailWorld
{
  // The components go onto the camera object before the state asks that object for them; the other
  // way round there would be nothing to hand over. Controller and camera share one object, so the
  // tests reach both through cameraObject.
  LockDetailWorld()
  {
    world.player->addComponent(Ptr<GameObjectComponent>(new PhysicsSimulationComponent()));
    cameraObject = Ptr<GameObject>(new GameObject(Name32("camera")));
    cameraObject->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
    cameraObject->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    world.state->m_CameraController = cameraObject->getComponent<CameraControllerComponent>();
    world.state->m_CinematicCamera = cameraObject->getComponent<CameraComponent>();
    enemy = world.makeCharacter("locked", glm::vec3(0.0f, 0.0f, 300.0f));
    enemy->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
    blueprint.m_CameraHeight = 40.0f;
    enemy->findComponent<CharacterStatsComponent>()->setCharacterStatsBlueprint(&blueprint);
  }
  // Dereferences the lookup without a check, which relies on the constructor having added the
  // component.
  PhysicsSimulationComponent& physics() const { return *world.player->findComponent<PhysicsSimulationComponent>(); }
  CameraControllerComponent& camera() const { return *cameraObject->findComponent<CameraControllerComponent>(); }

  // Declared first, so it is built before the members below and destroyed after them. The gameplay
  // reference is bound while the fixture is being built, so the singleton must exist by then.
  World world;
  Vantrel::HardCodedGameplay& gameplay = *Vantrel::HardCodedGameplay::getInstance();
  Ptr<GameObject> cameraObject;
  Ptr<GameObject> enemy;
  CharacterStatsBlueprint blueprint{Name32("lock_blueprint")};
};

TEST(NextMainPlayLock, LockingAimsThePlayerAndUnlockingReturnsTheFreeCamera)
{
  LockDetailWorld w;
  auto& state = *w.world.state;
  // Bit 0x1 is a bystander: the flags go from 0x401 to 0x1 on locking and back to 0x401 on
  // unlocking, which shows that only 0x400 is touched.
  w.physics().setFlags(0x400u | 0x1u);
  // A running timer, so that the zero expected after locking can only come from a reset.
  w.gameplay.m_ReceivedItemTimer = 3.0f;
  w.gameplay.m_Player.actorController = w.world.player->getComponent<ActorControllerComponent>();
  w.world.actor().createMovementInstanceController();
  w.world.module->setTutorialTextState(true, true);
  w.world.module->setGameCameraFOV(60.0f);

  ASSERT_TRUE(state.setLockedTarget(w.enemy.get()));
  EXPECT_EQ(w.physics().getFlags(), 0x1u) << "the IK flag is off while a target is locked";
  // One build for the lock and a second for the unlock: each change of the IK flag rebuilds the
  // chains once.
  EXPECT_EQ(w.physics().getIKChainBuildCount(), 1u);
  EXPECT_FLOAT_EQ(w.gameplay.m_ReceivedItemTimer, 0.0f) << "locking on drops the received item's recording";
  EXPECT_EQ(w.world.module->m_TutorialTextMoves, 1u);
  EXPECT_EQ(w.world.actor().getRequestedLookAtTargetName(), Name32("locked"));
  EXPECT_EQ(w.world.actor().getLookAtBoneName(), Name32("RigHead"));
  // The aimed bone receives the blueprint's own name here, not the name of a skeleton bone, unlike
  // the look-at bone checked above it.
  EXPECT_EQ(w.world.actor().getCurrentAimedBone(), Name32("lock_blueprint"));
  EXPECT_FLOAT_EQ(w.camera().getEnemyHeightOffset(), 40.0f);
  EXPECT_EQ(w.camera().m_CameraControllerType, 4u);
  EXPECT_EQ(w.gameplay.m_LockTargetNode.getLive(), w.enemy->findComponent<NodeComponent>()) << "the level's camera rules know the target";

  w.camera().setManualYawAdjust(12.0f);
  // Set away from zero so that the unlock's reset of the blend can be seen.
  state.m_CameraBlendC = 12.0f;
  state.unlockTarget(false);
  EXPECT_EQ(w.physics().getFlags(), 0x401u);
  EXPECT_EQ(w.physics().getIKChainBuildCount(), 2u);
  EXPECT_EQ(w.camera().m_CameraControllerType, 3u) << "the free camera";
  EXPECT_EQ(w.camera().m_EnemyNode, nullptr);
  EXPECT_FLOAT_EQ(state.m_CameraBlendC, 0.0f);
  EXPECT_FALSE(w.world.actor().getRequestedLookAtTargetName().valid());
  EXPECT_FALSE(w.world.actor().getCurrentAimedBone().valid());
  // The module holds the field of view in degrees and the camera in radians, so the 60 set above
  // comes back as about 1.0472.
  EXPECT_NEAR(w.cameraObject->findComponent<CameraComponent>()->getFOVy(), 60.0f * 0.017453292f, 1e-6f);
  EXPECT_FLOAT_EQ(w.camera().m_DesiredDistance, 435.0f);
  EXPECT_EQ(w.gameplay.m_LockTargetNode.getLive(), nullptr) << "the level's camera rules know the release";
}

// Loading a save game starts the player afresh: the lock goes before the load, even when the
// file then cannot be read.
TEST(NextMainPlayLock, LoadingASaveGameDropsTheLock)
{
  Tessel::Renderer::Testing::TemporaryDirectory saves("vantrel-lock-load");
  // Set before the world is built, so nothing the fixture or the load does can see another save
  // directory. The last argument replaces a value that is already there.
  setenv("VANTREL_SAVE_DIR", saves.path().c_str(), 1);
  LockDetailWorld w;
  auto& state = *w.world.state;
  ASSERT_TRUE(state.setLockedTarget(w.enemy.get()));
  ASSERT_EQ(state.getLockedTarget(), w.enemy.get());
  // The world here carries no outfit data, which the load reports on its way.
  AssertionRecorder assertions;
  EXPECT_FALSE(w.world.module->loadGame("no_such_save"));
  EXPECT_EQ(state.getLockedTarget(), nullptr);
  EXPECT_EQ(w.camera().m_CameraControllerType, 3u) << "the free camera";
  // The preparation counts as done although the load returned false, so a failed read does not
  // undo it.
  EXPECT_TRUE(w.world.module->isGameLoadPrepared());
  // The variable belongs to the whole process; left set, it would send later tests to this test's
  // temporary directory.
  unsetenv("VANTREL_SAVE_DIR");
}

TEST(NextMainPlayLock, ALockWithoutTargetStillTakesTheCameraAndTheIntroLevelKeepsItsView)
{
  LockDetailWorld w;
  auto& state = *w.world.state;
  // The same tutorial state as in the locking test, where a real target raises the move count to
  // 1. The zero below therefore comes from the null target and not from a hidden text.
  w.world.module->setTutorialTextState(true, true);
  state.setLockedTarget(nullptr);
  // Without a target the IK flag stays on, although camera type and input categories change as
  // they do for a lock.
  EXPECT_NE(w.physics().getFlags() & 0x400u, 0u);
  EXPECT_EQ(w.camera().m_CameraControllerType, 4u);
  EXPECT_FALSE(w.world.category(Name32("camera")));
  EXPECT_TRUE(w.world.category(Name32("pick_body_part")));
  EXPECT_EQ(w.world.module->m_TutorialTextMoves, 0u) << "only a target moves the tutorial text";

  // In the other level tested, unlocking writes the module's field of view and a distance of 435.
  // Here both must keep the values set below, while the controller type still returns to 3.
  w.world.setMainLevel(Name32("intro_plane"));
  w.world.state->m_CinematicCamera.getLive()->setFOVy(1.0f);
  state.setLockedTarget(w.enemy.get());
  // Written after the lock, so the value read back has only the unlock behind it.
  w.camera().m_DesiredDistance = 300.0f;
  state.unlockTarget(true);
  EXPECT_FLOAT_EQ(w.cameraObject->findComponent<CameraComponent>()->getFOVy(), 1.0f);
  EXPECT_FLOAT_EQ(w.camera().m_DesiredDistance, 300.0f);
  EXPECT_EQ(w.camera().m_CameraControllerType, 3u);
}

TEST(NextMainPlayHitZone, TheLockOnCameraFollowsTheReferenceBone)
{
  LockDetailWorld w;
  auto& state = *w.world.state;
  Skeleton skeleton;
  // The only bone. Neither "chest" nor "pelvis" exists here, yet both are expected below: the
  // blueprint's names are passed on without being looked up in the skeleton.
  skeleton.addBone(Name32("first_bone"), glm::vec3(0.0f));
  Ptr<GameObject> piece(new GameObject(Name32("arm_piece")));
  // The raw pointer stays usable after the next line hands ownership to the piece, because the
  // piece lives until the end of the test.
  auto* gearPiece = new CombatGearPieceComponent();
  piece->addComponent(Ptr<GameObjectComponent>(gearPiece));
  w.enemy->addChild(piece);

  CharacterStatsBlueprint preferred(Name32("preferred"));
  preferred.m_CameraReferenceBone = Name32("chest");
  preferred.m_CameraReferenceBoneFallback = Name32("pelvis");
  CharacterStatsBlueprint fallback(Name32("fallback"));
  fallback.m_CameraReferenceBoneFallback = Name32("pelvis");
  CharacterStatsBlueprint byPiece(Name32("by_piece"));
  // This flag makes the camera follow the aimed piece. The piece must also carry state flag 0x200;
  // without it the result is an empty name, not the skeleton's first bone.
  byPiece.m_Flags = 256u;
  struct Case
  {
    const char* label;
    const CharacterStatsBlueprint* blueprint;
    uint32_t pieceFlags;
    Name32 expected;
  };
  const Case cases[] = {
      {"the preferred bone", &preferred, 0u, Name32("chest")},
      {"the fallback bone", &fallback, 0u, Name32("pelvis")},
      {"no blueprint: the first bone", nullptr, 0u, Name32("first_bone")},
      {"the aimed piece the camera may follow", &byPiece, 0x200u, Name32("arm_piece")},
      {"an aimed piece the camera may not follow", &byPiece, 0u, Name32()},
  };
  // Matches the child piece's name and stays set for every row, so the first three rows also show
  // that an aimed piece is ignored when the blueprint does not ask for it.
  w.world.actor().setCurrentAimedBone(Name32("arm_piece"));
  for (const Case& c : cases)
  {
    gearPiece->setStateFlags(c.pieceFlags);
    // A wrong name written before each call tells an empty result that was really stored from a
    // call that stored nothing.
    w.camera().setEnemyReferenceBone(Name32("stale"));
    state.updateEnemyReferenceBone(*w.enemy, c.blueprint, &skeleton);
    EXPECT_EQ(w.camera().getEnemyReferenceBone(), c.expected) << c.label;
  }
}

TEST(NextMainPlayFinisher, TheCameraProbesFourSidesAndTheDetentionCentreShowsItsEarlyArmFinishers)
{
  LockDetailWorld w;
  auto& state = *w.world.state;
  int blockedSide = -1;
  w.camera().m_DesiredDistance = 400.0f;
  // Side n lies at n times 90 degrees, so side 1 is the probe near 1.5708. The comparison allows
  // 0.001 because the angles are floats, and -1 leaves every side free.
  w.camera().m_CameraProbeHook = [&blockedSide](const CameraControllerComponent::CameraProbe& p_Probe) {
    return blockedSide < 0 || std::fabs(p_Probe.angle - 1.5707964f * static_cast<float>(blockedSide)) > 1e-3f;
  };
  EXPECT_TRUE(state.probeFinisherCameraSpace());
  ASSERT_EQ(w.camera().m_CameraProbes.size(), 4u);
  EXPECT_FLOAT_EQ(w.camera().m_CameraProbes[2].angle, 3.1415927f);
  EXPECT_FLOAT_EQ(w.camera().m_CameraProbes[0].distance, 300.0f);
  // 10 degrees in radians.
  EXPECT_FLOAT_EQ(w.camera().m_CameraProbes[0].tolerance, 0.17453292f);
  EXPECT_EQ(w.camera().m_CameraProbes[0].offset, glm::vec3(0.0f, 100.0f, 100.0f));
  blockedSide = 1;
  EXPECT_FALSE(state.probeFinisherCameraSpace());
  // The list is not emptied between calls: four probes from the free run plus four from the
  // blocked one.
  EXPECT_EQ(w.camera().m_CameraProbes.size(), 8u) << "the sides after a blocked one are probed too";

  // The inventory rows draw on these types, so they are registered before the loop adds the items.
  ItemTypeManager::getInstance()->addItemType(Name32("blade_a"), 0x2u);
  ItemTypeManager::getInstance()->addItemType(Name32("blade_b"), 0x2u);
  ItemTypeManager::getInstance()->addItemType(Name32("blade_c"), 0x2u);
  Ptr<GameObject> scripted = w.world.makeCharacter("scripted", glm::vec3(0.0f));
  scripted->setName(Name32(0x42E14527u));
  const Name32 armRight(0xAAA4A62Fu);
  const Name32 armLeft(0xAAA4A629u);
  struct Case
  {
    const char* label;
    const char* level;
    bool frequencyOff;
    Name32 limb;
    int weapons;
    bool scriptedVictim;
    bool spaceFree;
    bool expected;
    bool moveFlagKept;
  };
  // The camera move flag is dropped in one row only, where the finisher is shown but there is no
  // room. With room, or when the rule does not apply, it stays. For the head the victim decides,
  // even with three weapons owned.
  const Case cases[] = {
      {"elsewhere nothing changes", "test_level", false, armRight, 0, false, false, false, true},
      {"the setting off", "detention_center", true, armRight, 0, true, false, false, true},
      {"an early right arm without room", "detention_center", false, armRight, 2, false, false, true, false},
      {"an early left arm with room", "detention_center", false, armLeft, 0, false, true, true, true},
      {"an arm once three weapons are owned", "detention_center", false, armLeft, 3, false, false, false, true},
      {"the scripted victim's head", "detention_center", false, Name32("head"), 3, true, true, true, true},
      {"another victim's head", "detention_center", false, Name32("head"), 0, false, false, false, true},
  };
  for (const Case& c : cases)
  {
    w.world.setMainLevel(Name32(c.level));
    InventoryComponent* inventory = w.world.player->findComponent<InventoryComponent>();
    // The player is shared by all rows, so weapons from an earlier row would otherwise count
    // towards the three.
    inventory->removeAll(false);
    const char* blades[] = {"blade_a", "blade_b", "blade_c"};
    for (int i = 0; i < c.weapons; ++i)
      inventory->addItem(Name32(blades[i]), 1u);
    // Raised again for each row, since the row without room clears it.
    w.camera().setCameraMoveFlag(true);
    // The third argument is false throughout, so a true result has to come from the rule itself.
    const bool cinematic = state.applyDetentionCenterFinisherRule(c.limb, c.scriptedVictim ? *scripted : *w.enemy, false, c.spaceFree,
                                                                  c.frequencyOff);
    EXPECT_EQ(cinematic, c.expected) << c.label;
    EXPECT_EQ(w.camera().getCameraMoveFlag(), c.moveFlagKept) << c.label;
  }
}
} // namespace
