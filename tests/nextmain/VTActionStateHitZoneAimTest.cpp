// Hit-zone aiming by direction input: which deflections a controller accepts, sticky limb
// locking, the unlocked cursor, and the aim camera offsets.

#include "TesselCoreCursor.h"
#include "TesselCoreSoundSystem.h"
#include "VTActionStateWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;

// Locks an enemy straight away, since the aim picks among the zones of a locked target, and sets
// the device and the sticky option before any input is fed in.
struct AimWorld
{
  World world;
  Vantrel::NextMainGameState& state = *world.state;
  Ptr<GameObject> enemy;
  AimWorld(uint32_t p_Device, bool p_Sticky)
  {
    world.input->setInputDeviceTypeUsedLast(p_Device);
    world.module->setStickyLimbLockingEnabled(p_Sticky);
    enemy = world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 300.0f));
    state.setLockedTarget(enemy.get());
    // The last accepted strength is static, so without this reset a strong deflection from an
    // earlier test would raise the bar for this one.
    Vantrel::NextMainGameState::ms_LastHitZoneAimMagnitude = 0.0f;
    state.m_CameraBlendC = 0.0f;
  }
  // Whether the input was taken as a new aim direction.
  bool aim(float p_U, float p_V)
  {
    // 7 is a marker value. Accepting an input overwrites the blend, with -0.125 in these tests, so
    // a blend that still reads 7 means the input was rejected.
    state.m_CameraBlendC = 7.0f;
    state.aimHitZoneWithStick(p_U, p_V);
    return state.m_CameraBlendC != 7.0f;
  }
};

// The order of the inputs matters because an accepted strength is remembered. After 0.8 is
// accepted, 0.6 fails for being both weaker than 0.8 and under 0.75, while 0.76 passes although it
// is also weaker than 0.8.
TEST(ActionStateHitZoneAim, ControllerAcceptsStrongOrGrowingDeflections)
{
  AimWorld aim(2u, true);
  EXPECT_FALSE(aim.aim(0.0f, 0.4f)) << "below 0.5";
  EXPECT_TRUE(aim.aim(0.8f, 0.0f));
  EXPECT_FLOAT_EQ(aim.state.m_CameraBlendC, -0.125f);
  EXPECT_FALSE(aim.aim(0.6f, 0.0f)) << "shrinking below the last accepted 0.8 and below 0.75";
  EXPECT_TRUE(aim.aim(0.0f, 0.76f));
  // The direction is stored at unit length: a deflection of 0.76 straight along the second axis is
  // kept as 1.0.
  EXPECT_FLOAT_EQ(Vantrel::NextMainGameState::ms_LastHitZoneAim[1], 1.0f);
  EXPECT_FALSE(aim.aim(0.0f, 0.0f)) << "no deflection at all";
}

TEST(ActionStateHitZoneAim, RejectedDeflectionWithoutStickyLockingDropsTheAim)
{
  for (bool sticky : {true, false})
  {
    AimWorld aim(2u, sticky);
    // The counter keeps running across tests, so the difference is compared and not the total.
    const uint32_t sounds = SoundSystem::getUISoundCount();
    aim.state.m_TargetLimb = 3;
    EXPECT_FALSE(aim.aim(0.3f, 0.0f));
    EXPECT_EQ(SoundSystem::getUISoundCount() - sounds, sticky ? 0u : 1u) << sticky;
  }
}

// The 0.1 used here would be far too weak for a controller; for the mouse the cursor lock decides,
// not the strength.
TEST(ActionStateHitZoneAim, MouseAimsOnlyWithALockedCursor)
{
  AimWorld aim(1u, true);
  Cursor::setLocked(false);
  EXPECT_FALSE(aim.aim(0.1f, 0.0f));
  Cursor::setLocked(true);
  EXPECT_TRUE(aim.aim(0.1f, 0.0f)) << "every mouse input counts";
  EXPECT_FLOAT_EQ(aim.state.m_CameraBlendC, -0.125f);
}
} // namespace
