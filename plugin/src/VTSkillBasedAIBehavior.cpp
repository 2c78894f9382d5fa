// The skill-based behaviour's lifecycle: initialisation of an actor, the per-frame update
// with the pending defensive reaction and the combo continuation, de-initialisation, and
// the small operations around buffs, strike timing and level scaling.

#include "VTSkillBasedAIBehavior.h"

#include "TesselCoreApplication.h"
#include "TesselCoreLevel.h"
#include "TesselCoreSkillManager.h"
#include "TesselMath2Util.h"
#include "VTApplicationModule.h"
#include "VTShieldItemData.h"

#include <cmath>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIBehaviorData;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

namespace
{
// Walks from the actor to its combat gear and the item in slot 1. The result is null at the first
// missing link, or when the item's data is of another type, so callers may pass a null actor and
// need one test.
const ItemDataShield* findShieldData(GameObject* p_Actor)
{
  auto* gear = p_Actor != nullptr ? p_Actor->findComponent<Tessel::Core::CombatGearComponent>() : nullptr;
  Tessel::Core::ItemType* item = gear != nullptr ? gear->getCombatGearSlotItemType(1u) : nullptr;
  if (item == nullptr)
    return nullptr;
  return dynamic_cast<const ItemDataShield*>(item->getAdditionalData().getLive());
}

Tessel::Core::SkillValidator* applicationSkillValidator()
{
  using Tessel::Core::Application;
  if (!Application::hasInstance())
    return nullptr;
  auto* module = dynamic_cast<VantrelAppModule*>(Application::getInstance()->getApplicationModule());
  return module != nullptr ? module->getAISkillValidator() : nullptr;
}

GameObject* findMainLevelObject(Name32 p_Name)
{
  Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
  return level != nullptr ? level->getByName(p_Name) : nullptr;
}

void applyFollowValues(const SkillBasedAIBehavior& p_Behavior, ActorControllerComponent& p_Controller)
{
  p_Controller.setFollowDistance(p_Behavior.FollowDistance);
  // A factor of zero, or a negative one, leaves the controller's own follow speed in place; a
  // factor of 1.2 replaces it.
  if (p_Behavior.m_FollowSpeedFactor > 1e-6f)
    p_Controller.setFollowSpeed(p_Behavior.m_FollowSpeedFactor);
}
} // namespace

float SkillBasedAIBehavior::randomUnit()
{
  return Tessel::Math2::Util::randomFloat(0.0f, 1.0f);
}

SkillBasedAIBehavior::SkillBasedAIBehavior(const Tessel::Core::ObjectDesc* p_Desc)
    : Tessel::Core::AIBehavior(p_Desc), CustomCameraSettingEntry(Name32(0xB5F97238u)), SkillEntry(Name32(0xD82F6181u)),
      DamageTransferEntry(Name32(0x821257D8u)), DefensiveSkillEntry(Name32(0x79984174u)),
      SpecialHitEntry(Name32(0xA877E858u))
{
}

SkillBasedAIBehavior::~SkillBasedAIBehavior() = default;

// Data of another type is left untouched and still answered with true, so the result does not tell
// whether anything was initialised.
bool SkillBasedAIBehavior::init(AIComponent* p_Component, AIBehaviorData* p_Data)
{
  auto* data = dynamic_cast<SkillBasedAIBehaviorData*>(p_Data);
  if (data == nullptr)
    return true;
  data->behavior = this;
  GameObject* actor = data->getActorGameObject();
  if (actor == nullptr && p_Component != nullptr)
    actor = p_Component->getGameObject();
  if (const ItemDataShield* shield = findShieldData(actor))
  {
    data->shieldData = shield;
    data->ShieldCurrentDurability = shield->getDesc().DurabilityBase;
    data->shieldDurabilityMax = shield->getDesc().DurabilityBase;
  }
  data->setTargetByName(Name32::Blank);
  data->setCurrentOverrideEnemy(Name32::Blank);
  data->DefensiveSkillProbabilityCurrent = data->DefensiveSkillProbabilityBase;
  data->defensiveReactionPending = false;
  data->defensiveSkillActive = false;
  data->AllowedTrackingDirectionsOverride = 0u;
  data->EvadeCurrentProbability = 0.0f;
  updateSkillEntries(data);
  if (actor != nullptr)
    actor->addQueryFlags(0x80000000u);
  if (ActorControllerComponent* controller = data->actorController.getLive())
  {
    applyFollowValues(*this, *controller);
    controller->setSkillValidator(applicationSkillValidator());
  }
  // Null when there is no main level; the camera code tests for that before use.
  data->cameraObject = findMainLevelObject(Name32(0x1B0EE341u));
  return true;
}

// Applies the follow values and looks up the camera again, so what this call finds replaces what
// init() stored, and makes the data the controller's skill listener.
bool SkillBasedAIBehavior::postInit(AIComponent* p_Component, AIBehaviorData* p_Data)
{
  auto* data = dynamic_cast<SkillBasedAIBehaviorData*>(p_Data);
  if (data == nullptr)
    return true;
  if (ActorControllerComponent* controller = data->actorController.getLive())
  {
    applyFollowValues(*this, *controller);
    controller->setSkillListener(data);
  }
  data->cameraObject = findMainLevelObject(Name32(0x1B0EE341u));
  return true;
}

bool SkillBasedAIBehavior::deinit(AIComponent* p_Component, AIBehaviorData* p_Data, bool p_KeepTarget)
{
  auto* data = dynamic_cast<SkillBasedAIBehaviorData*>(p_Data);
  if (data == nullptr)
    return true;
  data->cancelPendingMessages();
  if (!p_KeepTarget)
    data->targetNode = nullptr;
  return true;
}

// The order matters: the pending reaction may start a defensive skill and set
// defensiveSkillActive, which tryContinueCombo() reads at the end of the same frame.
void SkillBasedAIBehavior::update(AIComponent* p_Component, AIBehaviorData* p_Data, float p_Seconds)
{
  auto* data = dynamic_cast<SkillBasedAIBehaviorData*>(p_Data);
  if (data == nullptr)
    return;
  data->updateShieldDurabilityAttachment(false);

  if (data->EvadeCurrentProbability > 0.0f)
  {
    data->evadeDecayTimer += p_Seconds;
    // The probability falls only once the delay has passed. The timer goes on growing, so from
    // then on each frame takes its share: with a multiplier of 2 and a frame of 0.05 seconds that
    // is 0.01, or 0.2 per second.
    if (data->evadeDecayTimer > EvadeDecayDelay)
    {
      data->EvadeCurrentProbability -= p_Seconds * EvadeDecayMultiplier * 0.1f;
      if (data->EvadeCurrentProbability <= 0.0f)
      {
        // The overshoot is cut to zero, and the cleared timer makes the next rise wait out the
        // full delay again.
        data->EvadeCurrentProbability = 0.0f;
        data->evadeDecayTimer = 0.0f;
      }
    }
  }

  // A pending reaction is dropped when the actor's health is gone, kept while the actor is busy,
  // and otherwise tried once and cleared whether or not a skill was found.
  if (data->defensiveReactionPending)
  {
    // Runs on each frame the reaction stays pending; the buff is not stacked, because
    // applyFallbackBuff() returns when the gear already has it.
    applyFallbackBuff(data, p_Component);
    ActorControllerComponent* controller = data->actorController.getLive();
    Tessel::Core::CharacterStatsComponent* stats = data->ownStats.getLive();
    if (stats != nullptr && stats->getHealth() <= 0.0f)
    {
      data->defensiveReactionPending = false;
    }
    else if (controller != nullptr &&
             (controller->getCurrentSkillInstance() != nullptr || controller->isBeingHit() || controller->getActorState() == 25u))
    {
      // Kept for a later frame.
    }
    else
    {
      if (Tessel::Core::Skill* skill = chooseDefensiveSkill(data))
      {
        // Set before the activation, so that a skill ending within that call can clear it through
        // onSkillInstanceFinished() without the flag being raised again afterwards.
        data->defensiveSkillActive = true;
        if (controller != nullptr)
          controller->activateSkill(skill, true, Name32::Blank, 0u, Name32::Blank, 1.0f, 1.0f, data->getTargetGameObject());
        data->DefensiveSkillProbabilityCurrent = data->DefensiveSkillProbabilityBase;
      }
      else if (DefensiveSkillEntry.getElementsCount() == 0u)
      {
        // With an empty list the probability goes back to its base. When the list has entries but
        // none was chosen, the current value stays as it is.
        data->DefensiveSkillProbabilityCurrent = data->DefensiveSkillProbabilityBase;
      }
      data->defensiveReactionPending = false;
    }
  }
  tryContinueCombo(data, p_Component);
}

// Continues only while defensiveSkillActive is set, the controller is in state 9 and a skill is
// running; if one of these is missing, nothing happens.
void SkillBasedAIBehavior::tryContinueCombo(SkillBasedAIBehaviorData* p_Data, AIComponent* p_Component)
{
  ActorControllerComponent* controller = p_Data->actorController.getLive();
  if (controller == nullptr || controller->getActorState() != 9u || !p_Data->defensiveSkillActive)
    return;
  Tessel::Core::SkillInstance* instance = controller->getCurrentSkillInstance();
  Tessel::Core::Skill* skill = instance != nullptr ? instance->getSkill() : nullptr;
  if (skill == nullptr)
    return;
  // This flag selects the list of next skills, tried in order until one activates. If none does,
  // the default next skill is not tried either.
  if ((skill->m_Flags2 & 0x40000000u) != 0u)
  {
    for (const Name32& next : skill->m_NextSkillsInCombo)
    {
      if (next.valid() && tryActivateComboSkill(p_Component, p_Data, next))
        return;
    }
    return;
  }
  tryActivateComboSkill(p_Component, p_Data, skill->getNextSkillInComboDefault());
}

void SkillBasedAIBehavior::clearTarget(AIComponent* p_Component)
{
  auto* data = p_Component != nullptr ? dynamic_cast<SkillBasedAIBehaviorData*>(p_Component->getAIBehaviorData()) : nullptr;
  if (data != nullptr)
    data->setTargetByName(Name32::Blank);
}

// The buff must be known to the buff manager and not yet be on the gear. The strike timing is
// reset only on the path that adds the buff, so repeated calls do not keep pushing it back to
// zero.
void SkillBasedAIBehavior::applyFallbackBuff(SkillBasedAIBehaviorData* p_Data, AIComponent* p_Component)
{
  if (!FallbackBuffName.valid() || !Tessel::Core::BuffManager::hasBuffNamed(FallbackBuffName))
    return;
  GameObject* actor = p_Data->getActorGameObject();
  auto* gear = actor != nullptr ? actor->findComponent<Tessel::Core::CombatGearComponent>() : nullptr;
  if (gear == nullptr || gear->hasBuff(FallbackBuffName))
    return;
  gear->addBuff(FallbackBuffName, false, false);
  resetStrikeTiming(p_Data, p_Component);
}

// An unset buff name or an actor without combat gear counts as not having the buff.
bool SkillBasedAIBehavior::hasFallbackBuff(SkillBasedAIBehaviorData* p_Data, AIComponent* p_Component)
{
  if (!FallbackBuffName.valid())
    return false;
  GameObject* actor = p_Data->getActorGameObject();
  auto* gear = actor != nullptr ? actor->findComponent<Tessel::Core::CombatGearComponent>() : nullptr;
  return gear != nullptr && gear->hasBuff(FallbackBuffName);
}

void SkillBasedAIBehavior::resetStrikeTiming(SkillBasedAIBehaviorData* p_Data, AIComponent* p_Component)
{
  p_Data->m_WaitingForStrike = false;
  p_Data->m_TimeToNextStrike = 0.0f;
}

bool SkillBasedAIBehavior::isTargetElectrified(SkillBasedAIBehaviorData* p_Data)
{
  GameObject* target = p_Data->getTargetGameObject();
  if (target == nullptr)
    return false;
  return Tessel::Core::SkillManager::getInstance()->hasPassiveSkillInstance(target, Name32(0x049E7AF6u));
}

float SkillBasedAIBehavior::getCurrentMoveSpeed(SkillBasedAIBehaviorData* p_Data)
{
  ActorControllerComponent* controller = p_Data->actorController.getLive();
  return controller != nullptr ? controller->getCurrentMoveSpeed() : 0.0f;
}

// Sets the additional stats from the level alone. All six are cleared first, so repeated calls do
// not add up, and levels 0 and 1 leave them at zero.
void SkillBasedAIBehavior::applyCharacterLevel(Tessel::Core::GameObjectComponent* p_ActorComponent, uint32_t p_Level)
{
  GameObject* actor = p_ActorComponent != nullptr ? p_ActorComponent->getGameObject() : nullptr;
  auto* stats = actor != nullptr ? actor->findComponent<Tessel::Core::CharacterStatsComponent>() : nullptr;
  if (stats == nullptr)
    return;
  stats->m_AdditionalAgility = 0;
  stats->m_AdditionalEndurance = 0;
  stats->m_AdditionalIntelligence = 0;
  stats->m_AdditionalStability = 0;
  stats->m_AdditionalStrength = 0;
  stats->m_AdditionalVitality = 0;
  // These three values serve only when the stats have no blueprint.
  float a = 1.35f;
  float b = 0.45f;
  float baseVitality = 10.0f;
  if (const Tessel::Core::CharacterStatsBlueprint* blueprint = stats->getCharacterStatsBlueprint())
  {
    a = blueprint->m_VitalityGrowth[0];
    b = blueprint->m_VitalityGrowth[1];
    baseVitality = static_cast<float>(blueprint->getBaseVitality());
  }
  // Also keeps the unsigned subtraction below from wrapping around at level 0.
  if (p_Level < 2u)
    return;
  const float n = static_cast<float>(p_Level - 1u);
  // Growths of 1.35 and 0.45, a base vitality of 12 and level 4 give n = 3 and (1.35 + 0.45) * 12
  // = 21.6, cut to 21. Strength then gets 21 and endurance 42.
  stats->m_AdditionalVitality = static_cast<int32_t>((n * 0.33333334f * a + n * n * 0.11111111f * b) * baseVitality);
  stats->m_AdditionalStrength = static_cast<int32_t>(7u * (p_Level - 1u));
  stats->m_AdditionalEndurance = static_cast<int32_t>(14u * (p_Level - 1u));
  // Comes last, so that the new bonuses are already stored when the gear's combat value is
  // updated.
  if (auto* gear = actor->findComponent<Tessel::Core::CombatGearComponent>())
    gear->_forceGearCombatValueUpdate();
}
} // namespace Vantrel
