// Hit-zone targeting: which body part of a locked-on enemy an aim direction goes for, by the
// enemy's weak points or by fixed direction sectors.

#include "VTCombatHelper.h"

#include "VTCombatHelperInternal.h"
#include "VTWorldFrame.h"

#include "TesselFoundationAssert.h"

#include <algorithm>
#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace CombatDetail;

namespace
{
// Turns an aim direction into a hit-zone number, and finds the target to aim at.
// selectHitZoneByDirection first works out the attack zone, which then steers both schemes: it
// filters the weak-point pieces on the target's children, and values of 8 and up mirror left and
// right. Without a usable weak-point scheme, or with a weak aim, the direction falls into one of
// six fixed sectors that a swing can then shift. No state is kept between calls.
constexpr float kTargetDegreesPerRadian = 180.0f / kPi;
constexpr Name32 kAlwaysFrontalBlueprint{0x43DB0F54u};
constexpr Name32 kSectorScheme{0x9C8BDB86u};

// Counter-clockwise from straight up, in [0, 2 pi).
float angleFromDirection(float p_X, float p_Y)
{
  // A near-zero direction counts as straight up, so it ends as angle 0 or its wrap-around
  // neighbour.
  float angle = kPi * 0.5f;
  if (std::fabs(p_X) >= 1e-5f || std::fabs(p_Y) >= 1e-5f)
  {
    angle = std::atan2(p_Y, p_X);
    if (angle < 0.0f)
      angle += 2.0f * kPi;
  }
  // Adding 270 degrees moves zero from the right to the top: left is 180 from atan2, becomes 450
  // and wraps to 90.
  angle += 1.5f * kPi;
  if (angle >= 2.0f * kPi)
    angle -= 2.0f * kPi;
  return angle;
}

uint32_t sectorFromAngle(float p_Angle)
{
  // The top sector spans the wrap, below 45 or from 315 degrees, hence the "or". The later limits
  // are 115, 160, 200 and 245 degrees and rely on this order of tests.
  if (p_Angle < 0.7853982f || p_Angle >= 5.497787f)
    return 1u;
  if (p_Angle < 2.0071287f)
    return 5u;
  if (p_Angle < 2.7925267f)
    return 7u;
  if (p_Angle < 3.4906585f)
    return 2u;
  if (p_Angle < 4.276057f)
    return 8u;
  return 6u;
}

// Swing kinds: 1 left, 2 right, 3 down, 4 up, 0 none.
uint32_t swingKind(const float (&p_Swing)[2])
{
  const float x = std::fabs(p_Swing[0]);
  const float y = std::fabs(p_Swing[1]);
  if (x > y)
    return p_Swing[0] > 0.0f ? 2u : 1u;
  if (y > x)
    return p_Swing[1] > 0.0f ? 4u : 3u;
  // Equal sizes, an exact diagonal as well as no swing, give no direction.
  return 0u;
}

// A swing moves the sector to a neighbour; the horizontal swings swap sides from behind.
uint32_t applySwing(uint32_t p_Sector, uint32_t p_Swing, bool p_Mirrored)
{
  // The caller mirrors the aim but passes the swing as it came, so the sides are swapped here.
  const uint32_t toRight = p_Mirrored ? 1u : 2u;
  const uint32_t toLeft = p_Mirrored ? 2u : 1u;
  switch (p_Sector)
  {
  case 1u:
    return p_Swing == 4u ? 2u : p_Sector;
  case 5u:
    return p_Swing == toRight ? 6u : (p_Swing == 4u ? 7u : p_Sector);
  case 6u:
    return p_Swing == toLeft ? 5u : (p_Swing == 4u ? 8u : p_Sector);
  case 7u:
    return p_Swing == toRight ? 8u : (p_Swing == 3u ? 5u : p_Sector);
  case 8u:
    return p_Swing == toLeft ? 7u : (p_Swing == 3u ? 6u : p_Sector);
  default:
    return p_Sector;
  }
}

bool takesPart(const CombatGearPieceComponent& p_Piece, uint32_t p_Zone)
{
  const float start = p_Piece.getWeakpointAngleStart();
  const float end = p_Piece.getWeakpointAngleEnd();
  // Two angles of zero mean no arc is set; an arc from 0 to 30 still counts.
  return p_Piece.getWeakpointName().valid() && start * start + end * end >= 1e-12f && (p_Piece.getHitZoneMask() & p_Zone) != 0u;
}

uint32_t selectByWeakpoint(GameObject* p_Target, uint32_t p_Zone, float (&p_Aim)[2])
{
  const float x = p_Aim[0];
  const float y = p_Aim[1];
  // Degrees from straight up. The clamp keeps rounding from pushing acos out of its domain, and
  // the caller's aim threshold rules out a zero length.
  float angle = std::acos(std::clamp(y / std::sqrt(x * x + y * y), -1.0f, 1.0f)) * kTargetDegreesPerRadian;
  if ((p_Zone < 8u && x < 0.0f) || (p_Zone >= 8u && x > 0.0f))
    angle = -angle;

  float best = 360.0f;
  uint32_t result = 0u;
  for (uint32_t i = 0u; i < p_Target->getChildCount(); ++i)
  {
    GameObject* child = p_Target->getChildByIndex(i);
    CombatGearPieceComponent* piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
    if (piece == nullptr || !takesPart(*piece, p_Zone))
      continue;
    const float start = piece->getWeakpointAngleStart();
    const float end = piece->getWeakpointAngleEnd();
    float low = start;
    float high = end;
    float tested = angle;
    // An arc across straight down is stored as -150 to 150. It becomes 150 to 210, and an angle of
    // -170 is tested as 190.
    if (std::fabs(end - start) > 180.0f)
    {
      low = end;
      high = start + 360.0f;
      tested = angle < 0.0f ? angle + 360.0f : angle;
    }
    if (low <= tested && tested <= high)
    {
      // A hit snaps the aim to the middle of the arc: 150 to 210 gives 180, so (0, -1). The first
      // child that contains the angle wins.
      const float middle = (low + std::fabs(high - low) * 0.5f) / kTargetDegreesPerRadian;
      p_Aim[0] = std::sin(middle);
      p_Aim[1] = std::cos(middle);
      if (p_Zone >= 8u)
        p_Aim[0] = -p_Aim[0];
      return piece->getHitZoneFromWeakpointSlot();
    }
    // Outside the arc, the nearer edge counts. On a tie the earlier child stays, and the aim is
    // left unchanged.
    const float distance = std::min(std::fabs(low - tested), std::fabs(tested - high));
    if (distance < best)
    {
      best = distance;
      result = piece->getHitZoneFromWeakpointSlot();
    }
  }
  return result;
}
} // namespace

GameObject* CombatHelper::findTarget(WeakPtr<ActorControllerComponent> p_Searcher, int32_t p_Kind, float p_Range,
                                     const Tessel::Math2::Radian& p_Angle, bool p_NoFallback)
{
  ActorControllerComponent* searcher = p_Searcher.getLive();
  if (!TESSEL_FATAL_ASSERT(searcher != nullptr, "WeakPtr does not point to a live object"))
    return nullptr;
  const float weights[2] = {p_Kind == 2 ? 0.2f : 1.0f, p_Kind == 1 ? 0.0f : 1.0f};
  GameObject* target =
      searcher->_findPotentialTarget(false, p_Range, p_Angle.valueRadians(), 8u, true, weights[0], weights[1]);
  if (target != nullptr || p_NoFallback)
    return target;

  const float distanceWeight = p_Kind == 0 ? 1.0f : 0.0f;
  for (uint32_t direction : {2u, 1u})
  {
    target = searcher->findClosestTarget(p_Range * 0.25f, p_Angle.valueRadians(), direction, 0u, 0u, false, 8u, 0u,
                                         distanceWeight, 1.0f);
    // The first target found settles the search: if it is not attached to a bone the result is
    // null, and direction 1 is not tried.
    if (target != nullptr)
    {
      NodeComponent* node = target->findComponent<NodeComponent>();
      return node != nullptr && node->isAttachedToBone() ? target : nullptr;
    }
  }
  return nullptr;
}

uint32_t CombatHelper::selectHitZoneByDirection(GameObject* p_Target, GameObject* p_Attacker, bool p_Flag, float (&p_Aim)[2],
                                                const float (&p_Swing)[2], int32_t* p_AttackZone)
{
  const float x = p_Aim[0];
  const float y = p_Aim[1];
  // Aims shorter than 0.25 select nothing, and p_AttackZone is then left unwritten.
  if (x * x + y * y < 0.0625f)
    return 0u;

  uint32_t zone = ActorControllerComponent::getHitZone(p_Attacker, p_Target, false, nullptr);
  CharacterStatsComponent* stats = p_Target != nullptr ? p_Target->findComponent<CharacterStatsComponent>() : nullptr;
  CharacterStatsBlueprint* blueprint = stats != nullptr ? stats->getCharacterStatsBlueprint() : nullptr;
  if (blueprint != nullptr && blueprint->getName() == kAlwaysFrontalBlueprint)
    zone = 1u;
  if (p_AttackZone != nullptr)
    *p_AttackZone = static_cast<int32_t>(zone);

  // One axis must exceed 0.499, so (0.4, 0.4) still uses sectors. Only this path can change p_Aim.
  if (blueprint != nullptr && blueprint->getWeakpointSchemeName() != kSectorScheme &&
      (std::fabs(x) > 0.499f || std::fabs(y) > 0.499f))
    return selectByWeakpoint(p_Target, zone, p_Aim);

  const bool mirrored = zone >= 8u;
  const float aimX = mirrored ? -x : x;
  const uint32_t sector = sectorFromAngle(angleFromDirection(aimX, y));
  const uint32_t swing = swingKind(p_Swing);
  return swing != 0u ? applySwing(sector, swing, mirrored) : sector;
}
} // namespace Vantrel
