/*
 * Steers jumps and falls of actors through callbacks that the actor controller reaches by two
 * static listener pointers. The start of a jump or fall records the actor's height, the airborne
 * update compares against it, and landing turns the difference into an event, damage or death.
 * Whoever uses up the record erases it, so one fall isn't judged twice. The phase passed in by the
 * caller carries the progress between calls, and a scripted jump switches off the airborne death
 * checks and ends in a hard landing without damage.
 */
#include "VTJumpHandler.h"

#include "VTCombatHelperInternal.h"

#include "TesselCorePhysics.h"

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace CombatDetail;

namespace
{
constexpr uint32_t kNoJump = 0x20000u;
constexpr uint32_t kNoFallDeath = 0x8000u;
constexpr uint32_t kFloorMask = 0x7FFFFFF7u;
// Stands in when the actor's configured value is 0.
constexpr float kDefaultJumpValue = 800.0f;
constexpr float kDeathHeight = 1500.0f;
constexpr float kDamageHeight = 850.0f;
constexpr float kHardHeight = 550.0f;
constexpr float kDamageAtDeathHeight = 600.0f;
constexpr Name32 kJumpAnimation{0xB481FF74u};
constexpr Name32 kFallAnimation{0xE02027D5u};
constexpr Name32 kLandingAnimation{0xD93A4E7Cu};
constexpr Name32 kHardLandingAnimation{0xFE1857CEu};
constexpr Name32 kPlayerFellToDeath{0xFC668404u};
constexpr Name32 kFallSkillA{0xD2B9ABA0u};
constexpr Name32 kFallSkillB{0x24B777CBu};
constexpr Name32 kKeptSkill{0xE752645Fu};
const Name32 kRollSkill("roll_jump");

// Rise and fall can have different gravity: the chosen property is copied over the one named
// JumpGravity. Actors other than the player keep theirs.
void copyGravity(GameObject& p_Object, const char* p_Source)
{
  if (isPlayer(&p_Object))
    p_Object.setPropertyValue(Name32("JumpGravity"), p_Object.getPropertyValue(Name32(p_Source)));
}

void fire(GameObject& p_Object, Name32 p_Event)
{
  p_Object.fireEvent(p_Event, new EventArgs(&p_Object, Name32(), 0u));
}

void idleReset(ActorControllerComponent& p_Actor)
{
  p_Actor.setActorState(0u, false, Name32(), nullptr, Name32());
}

// Expects zero or a negative amount, as it is added to the health as a change. The cast cuts
// towards zero, so -0.8 costs nothing.
void applyFallDamage(CharacterStatsComponent* p_Stats, float p_Damage)
{
  if (p_Stats != nullptr && p_Stats->getVulnerable() && p_Stats->getKillable())
    p_Stats->changeHealthAbsolute(static_cast<int32_t>(p_Damage), 0, nullptr, true);
}
} // namespace

// There is one slot for each listener, so only one handler should exist at a time: a second would
// take over both, and the destructor empties them whoever holds them.
VantrelJumpHandler::VantrelJumpHandler()
{
  ActorControllerComponent::ms_JumpListener = this;
  ActorControllerComponent::ms_CustomStateListener = this;
}

VantrelJumpHandler::~VantrelJumpHandler()
{
  ActorControllerComponent::ms_JumpListener = nullptr;
  ActorControllerComponent::ms_CustomStateListener = nullptr;
}

// Guards falls and landings as well as jumps: an actor with the flag gets none of this handling.
bool VantrelJumpHandler::canJump(Actor* p_Actor)
{
  return p_Actor != nullptr && (p_Actor->getActorFlags() & kNoJump) == 0u;
}

bool VantrelJumpHandler::onJumpStarted(Actor* p_Actor, Controller* p_Controller, int32_t* p_Phase, void* p_Unused,
                                       const Actor::JumpParameters& p_Parameters)
{
  if (!canJump(p_Actor) || p_Controller == nullptr)
    return false;
  GameObject& object = *p_Actor->getGameObject();
  copyGravity(object, "JumpGravityRise");
  // Only this phase takes its speed from the parameters; otherwise the controller's vertical speed
  // is left alone.
  if (p_Phase != nullptr && *p_Phase == kPhaseJumpKind)
    p_Controller->setVerticalSpeed(p_Parameters.verticalSpeed);
  fire(object, ActorControllerComponent::EventJumpStarted);
  p_Actor->m_JumpValue = p_Actor->m_ConfiguredJumpValue != 0.0f ? p_Actor->m_ConfiguredJumpValue : kDefaultJumpValue;
  // Recorded before the animation is tried, so the height is kept even if that fails and the actor
  // never enters the rising state.
  m_JumpStartHeights[p_Actor] = object.getWorldPosition().y;
  if (!p_Actor->playAnimation(kJumpAnimation, 0.075f))
    return false;
  p_Actor->setActorState(kPhaseRising, false, Name32(), nullptr, Name32());
  return true;
}

bool VantrelJumpHandler::onFallStarted(Actor* p_Actor, Controller* p_Controller, void* p_Unused, int32_t* p_Phase)
{
  if (!canJump(p_Actor))
    return false;
  SkillInstance* skill = p_Actor->getCurrentSkillInstance();
  const Name32 skillName = skillNameOf(skill);
  const uint32_t state = p_Actor->getActorState();
  // In state 9 a fall may start only out of one of these two skills.
  if (state == 9u && skillName != kFallSkillA && skillName != kFallSkillB)
    return false;
  // A block must have run long enough before a fall may break it: 0.6 in state 15, 66% of the
  // target in state 24. With a target of 2, that is 1.32.
  if ((state == 15u && p_Actor->_getAlreadyBlockedFromBeingHit() < 0.6f) ||
      (state == 24u && p_Actor->_getAlreadyBlockedFromBeingHit() < 0.66f * p_Actor->_getTargetBlockedDuration()))
    return false;
  if (state == 22u || (p_Controller != nullptr && !p_Controller->getAffectedByGravity()))
    return false;
  // The fall ends the running skill, except the kept one. The second look-up makes sure it is
  // still the current skill.
  if (skillName.valid() && skillName != kKeptSkill && p_Actor->getCurrentSkillInstance() == skill)
    p_Actor->setCurrentSkillInstance(nullptr);

  GameObject& object = *p_Actor->getGameObject();
  copyGravity(object, "JumpGravityFall");
  const float height = object.getWorldPosition().y;
  float floor = 0.0f;
  // The probe starts 200 above the actor, so a floor slightly above its origin is found too.
  // Closer than 10 counts as standing: a gap of 9.9 is cut to 9 and cancels the fall, 10 lets it
  // go on.
  if (PhysXHelper::findNearestFloorBelow(object.getWorldPosition() + glm::vec3(0.0f, 200.0f, 0.0f), floor, 1000.0f, kFloorMask,
                                         &object) &&
      static_cast<int32_t>(std::fabs(floor - height)) < 10)
    return false;
  m_JumpStartHeights[p_Actor] = height;
  if (!p_Actor->playAnimation(kFallAnimation, 0.4f))
    return false;
  if (p_Phase != nullptr)
    *p_Phase = kPhaseFalling;
  return true;
}

// Works through its side effects; the result is false on every path.
bool VantrelJumpHandler::onAirborneUpdate(Actor* p_Actor, Controller* p_Controller, int32_t* p_Phase)
{
  if (!canJump(p_Actor))
    return false;
  GameObject& object = *p_Actor->getGameObject();
  // The rise ends with the jump animation: the fall begins (with its animation while still
  // in the air).
  const SkeletalAnimationInstance* current = p_Actor->getCurrentAnimationInstance();
  if (current != nullptr && p_Phase != nullptr && *p_Phase == kPhaseRising &&
      p_Actor->getTimeInCurrentAnimation() >= current->getLength())
  {
    copyGravity(object, "JumpGravityFall");
    // On the ground the fall animation is left out, but the phase still advances so that landing
    // sees a finished rise.
    if (p_Controller == nullptr || !p_Controller->isOnGround(3))
      p_Actor->playAnimation(kFallAnimation, 0.4f);
    *p_Phase = kPhaseFallingAfterJump;
  }
  const bool fast = p_Controller != nullptr && p_Controller->getVerticalSpeed() < -30.0f && !m_ScriptedJump;
  auto entry = m_JumpStartHeights.find(p_Actor);
  if (!m_ScriptedJump && entry != m_JumpStartHeights.end())
  {
    // Positive when the actor is below its start: from 2000 down to 400 is a drop of 1600, beyond
    // the deadly 1500.
    const float drop = entry->second - object.getWorldPosition().y;
    if ((drop > kDeathHeight || fast) && (p_Actor->getActorFlags() & kNoFallDeath) == 0u)
    {
      // Erased before the kill, so a landing reported afterwards measures no height and doesn't
      // count this fall again.
      m_JumpStartHeights.erase(entry);
      killInAir(*p_Actor);
      return false;
    }
    if (!(drop > kDeathHeight) && !fast)
      return false;
  }
  // With no recorded start the drop is unknown, and speed alone decides.
  if (fast)
    killInAir(*p_Actor);
  return false;
}

// Ends a deadly fall without waiting for the ground. Actors without stats and two archetypes are
// exempt. Those that can't be hurt or killed still get an event and return to idle, but keep their
// health.
void VantrelJumpHandler::killInAir(Actor& p_Actor)
{
  GameObject& object = *p_Actor.getGameObject();
  CharacterStatsComponent* stats = object.findComponent<CharacterStatsComponent>();
  if (stats == nullptr)
    return;
  if (CharacterStatsBlueprint* blueprint = stats->getCharacterStatsBlueprint())
  {
    if (blueprint->getArchetypeName() == Name32(0x81366264u) || blueprint->getArchetypeName() == Name32(0xE65602FBu))
      return;
  }
  fire(object, stats->getVulnerable() ? ActorControllerComponent::EventFallToDeath : ActorControllerComponent::EventJumpLanded);
  p_Actor.syncCurrentYaw();
  idleReset(p_Actor);
  if (!stats->getVulnerable() || !stats->getKillable())
    return;
  // For the player only the event goes out; health isn't touched here.
  if (isPlayer(&object))
  {
    fire(object, kPlayerFellToDeath);
    return;
  }
  stats->setHealth(0.0f);
  NextMainGameState* next = nextState();
  CharacterStatsComponent* playerStats = next != nullptr ? next->m_CharacterStats.getLive() : nullptr;
  // The mark on the dead actor keeps its experience from being paid twice. Without a live player
  // nothing is paid and the mark stays unset.
  if (playerStats != nullptr && !stats->m_ExperienceGranted)
  {
    playerStats->changeExperienceAbsolute(stats->getXPReward(playerStats->getCharacterLevel()), 1u);
    stats->m_ExperienceGranted = true;
  }
}

bool VantrelJumpHandler::onLanded(Actor* p_Actor, void* p_Unused1, void* p_Unused2, float* p_LandingValue, int32_t* p_Phase)
{
  if (!canJump(p_Actor))
    return false;
  int32_t phase = p_Phase != nullptr ? *p_Phase : 0;
  // The hard landing was dealt with on an earlier call; going on would repeat its events and
  // damage.
  if (phase == kPhaseHardLanding)
    return true;
  GameObject& object = *p_Actor->getGameObject();

  float height = 0.0f;
  auto entry = m_JumpStartHeights.find(p_Actor);
  if (entry != m_JumpStartHeights.end())
  {
    // The floor up to 300 below is a better measure than the actor's position, which serves only
    // if none is found.
    float ground = object.getWorldPosition().y;
    float floor = 0.0f;
    if (PhysXHelper::findNearestFloorBelow(object.getWorldPosition(), floor, 300.0f, kFloorMask, &object))
      ground = floor;
    height = entry->second - ground;
    m_JumpStartHeights.erase(entry);
  }

  bool death = false;
  bool hard = false;
  float damage = 0.0f;
  CharacterStatsComponent* stats = object.findComponent<CharacterStatsComponent>();
  if (height > 0.0f && height >= kDeathHeight)
  {
    death = true;
  }
  else
  {
    if (height > kDamageHeight)
    {
      hard = height >= kHardHeight && phase != kPhaseNoLanding;
      // Damage grows evenly from 0 at 850 to 600 at 1500. A drop of 1175 gives 600 * 325 / 650, so
      // -300.
      damage = -(kDamageAtDeathHeight * (height - kDamageHeight) / (kDeathHeight - kDamageHeight));
    }
    // Health must exceed the damage to survive: against -300, 300 dies and 301 lives.
    death = stats != nullptr && !(static_cast<float>(stats->getHealthAbsolute()) > -damage);
  }

  bool eventsFired = false;
  if (stats != nullptr)
  {
    const bool protectedActor = !stats->getVulnerable() || (p_Actor->getActorFlags() & kNoFallDeath) != 0u;
    if (protectedActor)
    {
      death = false;
      damage = 0.0f;
      // An actor that is merely invulnerable keeps the hard landing; the flag removes that as
      // well.
      hard = hard && (p_Actor->getActorFlags() & kNoFallDeath) == 0u;
    }
    if (isPlayer(&object) && m_ScriptedJump)
    {
      // Cleared on use, so only this landing is spared and the airborne checks work again.
      m_ScriptedJump = false;
      hard = true;
      death = false;
      damage = 0.0f;
      fire(object, ActorControllerComponent::EventJumpLandedHard);
      eventsFired = true;
    }
  }
  if (!eventsFired)
  {
    if (death)
      fire(object, stats != nullptr && stats->getVulnerable() ? ActorControllerComponent::EventFallToDeath
                                                              : ActorControllerComponent::EventJumpLanded);
    else if (hard)
      fire(object, ActorControllerComponent::EventJumpLandedHard);
    else if (height > 0.0f || phase == kPhaseRising || phase == kPhaseFallingAfterJump)
      fire(object, ActorControllerComponent::EventJumpLanded);
  }

  Name32 animation = kLandingAnimation;
  float blend = 0.1f;
  if (death)
  {
    // Death plays no landing animation here.
    if (p_LandingValue != nullptr)
      *p_LandingValue = 0.0f;
    p_Actor->syncCurrentYaw();
    idleReset(*p_Actor);
    if (stats != nullptr && stats->getVulnerable() && stats->getKillable())
      stats->setHealth(0.0f);
    return false;
  }
  if (!hard)
  {
    if (phase == kPhaseRising || phase == kPhaseFallingAfterJump)
    {
      if (p_LandingValue != nullptr)
        *p_LandingValue = 0.0f;
      p_Actor->syncCurrentYaw();
      // The roll replaces the landing animation when the skill starts; otherwise the actor goes
      // idle and lands normally below.
      if (p_Actor->activateSkill(kRollSkill, Name32("heavy")))
      {
        applyFallDamage(stats, damage);
        return true;
      }
      idleReset(*p_Actor);
    }
    else
    {
      // A drop above 850 comes here only in kPhaseNoLanding, which suppresses the hard landing but
      // not the damage.
      applyFallDamage(stats, damage);
    }
  }
  else
  {
    animation = kHardLandingAnimation;
    blend = 0.0f;
    // Handed back to the caller so that the next call stops at the check on top. It also skips the
    // idle reset below.
    phase = kPhaseHardLanding;
    if (p_Phase != nullptr)
      *p_Phase = phase;
    p_Actor->m_HardLandingValue = 0;
    applyFallDamage(stats, damage);
  }
  if (phase == kPhaseNoLanding)
    return true;
  if (phase != kPhaseHardLanding)
    idleReset(*p_Actor);
  return p_Actor->playAnimation(animation, blend);
}

// 0 is also a possible height, so p_Found is what tells a real record from none.
float VantrelJumpHandler::getPlayerJumpStartHeight(bool* p_Found) const
{
  NextMainGameState* next = nextState();
  GameObject* player = getPlayer();
  ActorControllerComponent* actor = player != nullptr ? player->findComponent<ActorControllerComponent>() : nullptr;
  auto entry = next != nullptr && actor != nullptr ? m_JumpStartHeights.find(actor) : m_JumpStartHeights.end();
  const bool found = entry != m_JumpStartHeights.end();
  if (p_Found != nullptr)
    *p_Found = found;
  return found ? entry->second : 0.0f;
}
} // namespace Vantrel
