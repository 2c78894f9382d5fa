// The companion drone under the key-driven state: firing its module's skill, swapping the
// module by holding the drone key, the two targets kept for it every frame (an interaction
// object in front of the camera, else the character its skill hits), its module indicator and
// the indicator that shows it has something to act on.

#include "VTKeyMainGameStateInput.h"
#include "VTAppModuleAccess.h"
#include "VTWorldFrame.h"

#include "TesselCoreApplication.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreModel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreSkeleton.h"
#include "TesselCoreSkillManager.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTBaseDroneAIBehavior.h"
#include "VTDroneAIBehaviorPlayer.h"
#include "VTDroneModuleItemData.h"
#include "VTGameplay.h"
#include "VTHUD3D.h"
#include "VTNextUITextFormat.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace KeyInput;

namespace
{
// Bits of DroneModuleFlags, so one module can carry several at once: a value of 3 both aims at
// enemies and needs energy. Each is tested with a mask, never by comparing the whole word.
constexpr uint32_t kModuleAimsAtEnemies = 1u;
constexpr uint32_t kModuleNeedsEnergy = 2u;
constexpr uint32_t kModulePassedOn = 4u;
constexpr uint32_t kModuleUnavailable = 8u;
// Tested against an interaction component's m_FlagWord, not against the module flags above.
constexpr uint32_t kDroneInteractionFlag = 0x40000000u;
const Name32 kDroneTextTable(0x080871D9u);
const Name32 kModuleUnavailableText(0x34011A63u);
const Name32 kMissingItemsText(0x0B970B4Au);
const Name32 kDroneAmmunition(0x754F089Au);
const Name32 kDroneTargetBone(0x4E166D70u);
const Name32 kIndicatorRestart(0x6F2356CAu);
const Name32 kIndicatorFade(0x7E03A593u);
const Name32 kParticleEffectEnabled("ParticleEffectEnabled");

// Shows a localized message from the drone text table. With no application module the message is
// dropped silently, so callers need no check of their own.
void notifyDroneText(Name32 p_Text)
{
  if (VantrelAppModule* module = appModule())
    module->addGenericNotification(Helper::getLocalizedString(p_Text, kDroneTextTable), Name32(), 5.0f, false, Name32(), false, 0u, Name32());
}

// Returns null both for an unknown item name and for an item type that yields no drone module
// data. When p_Type is given it is written before that check, so it receives null for an unknown
// name.
const ItemDataDroneModule* moduleOf(Name32 p_DroneItem, const ItemType** p_Type = nullptr)
{
  const ItemType* type = ItemTypeManager::getInstance()->getByName(p_DroneItem);
  if (p_Type != nullptr)
    *p_Type = type;
  return type != nullptr ? ItemDataDroneModule::of(type) : nullptr;
}
} // namespace

// A null result covers three cases: no live drone, no behavior data, or data of another kind.
// Callers treat them alike and do nothing.
BaseDroneAIBehaviorData* MainGameState::getDroneData() const
{
  AIComponent* drone = m_PlayerDroneAI.getLive();
  return drone != nullptr ? dynamic_cast<BaseDroneAIBehaviorData*>(drone->getAIBehaviorData()) : nullptr;
}

// Works in a fixed order: everything that can refuse the shot, then aim and target, cost, the
// request to the behavior, payment, and last the cool-down. The ammunition check is the final one
// that can refuse, so a rejected shot uses up nothing.
void MainGameState::activateDroneSkill()
{
  AIComponent* droneAi = m_PlayerDroneAI.getLive();
  BaseDroneAIBehaviorData* data = getDroneData();
  // Stays null when the drone's data is not the player variant. The firing check is then skipped
  // and the module name comes from the base data instead.
  auto* playerData = dynamic_cast<DroneAIBehaviorPlayerData*>(data);
  if (data == nullptr || m_DroneCooldown > 0.0f || (playerData != nullptr && playerData->m_Firing))
    return;
  const ItemDataDroneModule* module = moduleOf(playerData != nullptr ? playerData->getEffectiveDroneItemName() : data->getDroneItemName());
  if (module == nullptr)
    return;
  const ItemDataDroneModuleDesc& fields = module->getDesc();
  // Must be set before the indicator is read or switched below, because both use this id as the
  // key of the flag.
  m_DroneModuleId = ObjectID(fields.DroneSkillName);
  Skill* skill = SkillManager::getInstance()->getSkillByName(fields.DroneSkillName);
  if (skill == nullptr)
    return;
  if ((fields.DroneModuleFlags & kModuleUnavailable) != 0u)
  {
    notifyDroneText(kModuleUnavailableText);
    return;
  }
  // A requirement of zero skips the inventory altogether, so such a module fires without any
  // ammunition item.
  if (fields.DroneSkillRequiredAmmo > 0u)
  {
    InventoryComponent* inventory = m_PlayerInventory.getLive();
    const Ptr<ItemInstance> ammunition = inventory != nullptr ? inventory->getItem(kDroneAmmunition) : Ptr<ItemInstance>();
    // An invalid pointer stands for both a missing inventory and a missing item. With 3 required,
    // holding 2 is refused, while holding 3 passes and leaves 0.
    if (!ammunition.isValid() || ammunition->getQuantity() < fields.DroneSkillRequiredAmmo)
    {
      notifyDroneText(kMissingItemsText);
      return;
    }
    ammunition->setQuantity(ammunition->getQuantity() - fields.DroneSkillRequiredAmmo);
    if (HUD3D* hud = HUD3D::getInstancePtr())
      hud->updateQuickSlotCount(0, kDroneAmmunition);
  }
  // The drone aims where the player aims and pays nothing itself.
  const ActorControllerComponent* player = m_PlayerActorController.getLive();
  if (ActorControllerComponent* droneActor = data->actorController.getLive(); droneActor != nullptr && player != nullptr)
  {
    droneActor->setCurrentAimedBone(player->getCurrentAimedBone());
    droneActor->m_CurrentAimedBoneValue = player->m_CurrentAimedBoneValue;
  }
  if (CharacterStatsComponent* droneStats = data->ownStats.getLive())
  {
    droneStats->setConsumingMana(false);
    droneStats->setConsumingStamina(false);
  }
  // For a module that does not aim at enemies, selectDroneSkillTarget() stores the player's own
  // stats here. The player is not passed on as target; the locked target takes its place, and
  // without a lock the request carries an empty pointer.
  const CharacterStatsComponent* aimed = m_DroneTarget.getLive();
  GameObject* target = aimed != nullptr ? aimed->getGameObject() : nullptr;
  if (target == nullptr || target == m_Player)
  {
    const NodeComponent* locked = m_LockedTargetComponent.getLive();
    target = locked != nullptr ? locked->getGameObject() : nullptr;
  }
  CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive();
  const CombatGearComponent* gear = m_PlayerCombatGear.getLive();
  const float statsFactor = stats != nullptr ? stats->m_DroneCostFactor : 1.0f;
  const float gearFactor = gear != nullptr ? gear->m_DroneCostFactor : 1.0f;
  const int32_t combined = stats != nullptr ? stats->_getExternalCombinedMana() : 0;
  // The product is truncated and then capped at the combined mana. A cost of 30 with factors 0.5
  // and 0.9 gives 13.5, so 13; with a combined mana of 10 it becomes 10. Without player stats the
  // combined value is 0, and so is the cost at most.
  int32_t cost = std::min(static_cast<int32_t>(std::fabs(static_cast<float>(skill->m_EnergyCost) * statsFactor * gearFactor)), combined);
  const bool indicatorOn = isDroneModuleIndicatorOn();
  float energyFactor = 1.0f;
  // A lit indicator waives the energy test. Missing player stats count as not having the energy.
  if ((fields.DroneModuleFlags & kModuleNeedsEnergy) != 0u && !indicatorOn && (stats == nullptr || stats->getManaAbsolute() < cost))
  {
    // Fired all the same, without the energy.
    energyFactor = 0.0f;
    cost = 0;
  }
  DroneCustomSkillRequest request;
  request.skill = skill;
  request.target = target != nullptr ? target->getComponent<NodeComponent>() : WeakPtr<NodeComponent>();
  // Compares the squared length, so the flag is 1 only for an offset shorter than about 0.000001,
  // in effect no offset. An offset of (0, 1, 0) gives 0.
  request.flags[0] = glm::dot(fields.OwnerOffsetPosition, fields.OwnerOffsetPosition) < 1e-12f ? 1u : 0u;
  request.flags[1] = (fields.DroneModuleFlags & kModulePassedOn) != 0u ? 1u : 0u;
  request.flags[2] = 0u;
  request.flags[3] = 0u;
  request.variant = 0u;
  request.hint = fields.Name798afd8e;
  request.value = fields.DroneSkillDamageModifier;
  request.offset = fields.OwnerOffsetPosition;
  request.duration = fields.DroneSkillMinimumDuration;
  request.scale = energyFactor;
  request.extra = 0.0f;
  if (BaseDroneAIBehavior* behavior = data->getDroneBehavior())
    behavior->prepareCustomSkill(droneAi, data, request);
  if (stats != nullptr)
  {
    // Uses the indicator state read earlier, since the indicator is switched off further down. A
    // lit indicator therefore pays for exactly one shot.
    if (stats->getConsumingMana() && !indicatorOn)
      stats->changeManaAbsolute(-cost);
    if (stats->getConsumingStamina())
      stats->changeStaminaAbsolute(skill->getStaminaCost());
  }
  float cooldown = skill->m_CooldownTime;
  // An unleashable skill adds the middle of its time window: a cool-down of 4 with a window of 1
  // to 3 becomes 4 + 0.5 + 1.5 = 6.
  if (skill->isUnleashable())
  {
    const glm::vec2 window = skill->getUnleashActionTimeWindow();
    cooldown += 0.5f * window.x + 0.5f * window.y;
  }
  setDroneModuleIndicator(false);
  m_DroneCooldown = cooldown;
  m_DroneCooldownTotal = cooldown;
  // The radial needs two distinct ends; a skill without a cool-down leaves it as it was.
  if (cooldown > 0.0f)
    m_ClockworkScaler = Tessel::Math2::Util::Scaler(0.0f, cooldown, 0.0f, kTwoPi);
}

bool MainGameState::notifyNoDroneTarget() { return false; }

// Advances the hold that swaps the module, then refreshes the drone's targets. The targets are
// refreshed whether or not the key is held, but nothing happens without a live drone.
void MainGameState::updateDroneCommandInput(float p_Seconds)
{
  if (m_PlayerDroneAI.getLive() == nullptr)
    return;
  const bool held = virtualStatus(kActionDrone) > 0.5f || virtualStatus(kSwapDroneSkills) > 0.5f;
  // A completed swap sets the hold time to -1, which fails this test, so keeping the key down does
  // not swap again.
  if (held && m_DroneCommandHoldTime >= -0.25f)
  {
    m_DroneCommandHoldTime += p_Seconds;
    // The hold is complete at 0.25: a hold time of 0.1 gives 0.4 of the circle. The clamp keeps
    // slightly negative times at zero.
    const float progress = std::clamp(4.0f * m_DroneCommandHoldTime, 0.0f, 1.0f);
    auto* clockwork = m_DroneCommandShape != nullptr ? m_DroneCommandShape->getComponentByName<Tessel::UI3D::ClockworkComponent>() : nullptr;
    if (m_DroneCommandShape != nullptr)
    {
      if (clockwork != nullptr)
      {
        clockwork->setClockworkAngle(progress * kTwoPi);
        clockwork->setClockworkEnabled(true);
      }
      m_DroneCommandShape->setVisible(true);
    }
    if (progress >= 1.0f)
    {
      // Set before the swap so that the next call no longer counts this hold.
      m_DroneCommandHoldTime = -1.0f;
      if (m_DroneCommandShape != nullptr)
      {
        if (clockwork != nullptr)
          clockwork->setClockworkAngle(0.0f);
        m_DroneCommandShape->setVisible(true);
        // Off and then on, so that the property changes even if it was already on.
        m_DroneCommandShape->setPropertyValue(kParticleEffectEnabled, "false");
        m_DroneCommandShape->setPropertyValue(kParticleEffectEnabled, "true");
      }
      // No device leaves the drone key unbound here, so the hold always swaps the module.
      cycleDroneModule();
    }
  }
  // The interaction search has to run first, because its result decides whether a skill target is
  // looked for. While an interaction is found, m_DroneTarget keeps its last value.
  selectDroneInteractionTarget();
  if (m_CurrentInteraction.getLive() == nullptr)
    selectDroneSkillTarget();
}

// Picks whom the module's skill would hit, and the bone to aim at on that character: the player
// for a module that does not aim at enemies, else the locked target, else the player controller's
// potential target.
void MainGameState::selectDroneSkillTarget()
{
  BaseDroneAIBehaviorData* data = getDroneData();
  const ActorControllerComponent* droneActor = data != nullptr ? data->actorController.getLive() : nullptr;
  // Returns before the target is cleared, so the choice stays as it is during the cool-down and
  // while a skill instance is running.
  if (droneActor == nullptr || m_DroneCooldown > 0.0f || droneActor->getCurrentSkillInstance() != nullptr)
    return;
  m_DroneTarget = nullptr;
  const auto* playerData = dynamic_cast<const DroneAIBehaviorPlayerData*>(data);
  const ItemDataDroneModule* module = moduleOf(playerData != nullptr ? playerData->getEffectiveDroneItemName() : data->getDroneItemName());
  const CharacterStatsComponent* chosen = nullptr;
  // An unknown module is handled like one that does not aim at enemies, so it falls back to the
  // player.
  if (module == nullptr || (module->getDesc().DroneModuleFlags & kModuleAimsAtEnemies) == 0u)
  {
    m_DroneTarget = m_PlayerCharacterStats;
    chosen = m_PlayerCharacterStats.getLive();
  }
  else
  {
    const NodeComponent* locked = m_LockedTargetComponent.getLive();
    GameObject* target = locked != nullptr ? locked->getGameObject() : nullptr;
    if (target == nullptr)
    {
      const ActorControllerComponent* player = m_PlayerActorController.getLive();
      target = player != nullptr ? player->m_PotentialTarget : nullptr;
    }
    if (target != nullptr)
    {
      m_DroneTarget = target->getComponent<CharacterStatsComponent>();
      chosen = m_DroneTarget.getLive();
    }
  }
  GameObject* object = chosen != nullptr ? chosen->getGameObject() : nullptr;
  ModelComponent* model = object != nullptr ? object->findComponent<ModelComponent>() : nullptr;
  if (object == nullptr || object->findComponent<SkeletalAnimationComponent>() == nullptr || model == nullptr)
    return;
  const Skeleton* skeleton = model->getSkeleton();
  const uint16_t bone = skeleton->getBoneIndex(kDroneTargetBone);
  // Minus one marks a skeleton without this bone. The unsigned marker is translated explicitly
  // rather than relying on the cast.
  m_DroneTargetBone = bone == Skeleton::kNoBone ? static_cast<int16_t>(-1) : static_cast<int16_t>(bone);
}

// Picks the tracked interaction that lies closest to the camera's viewing direction as seen from
// the player, and reports a change of focus to the gameplay object.
void MainGameState::selectDroneInteractionTarget()
{
  const WeakPtr<InteractionComponent> previous = m_CurrentInteraction;
  m_CurrentInteraction = nullptr;
  const Level* level = LevelManager::getInstance()->getMainLevel();
  const GameObject* camera = LevelManager::getInstance()->getActiveCamera();
  const PlayerActionComponent* action = m_PlayerAction.getLive();
  if (level == nullptr || camera == nullptr || action == nullptr || m_Player == nullptr)
    return;
  const BaseDroneAIBehaviorData* data = getDroneData();
  const GameObject* droneBusyWith = data != nullptr ? data->getInteractionTargetObject() : nullptr;
  // The camera looks along its local negative z axis.
  const glm::vec3 forward = camera->getWorldOrientation() * glm::vec3(0.0f, 0.0f, -1.0f);
  const glm::vec3 from = m_Player->getWorldPosition();
  // About the cosine of 15 degrees, so candidates outside that cone never qualify. Each accepted
  // candidate raises the bar, and on a tie the earlier one stays.
  float best = 0.9659f;
  for (const WeakPtr<InteractionComponent>& entry : action->getTrackedInteractions())
  {
    const InteractionComponent* interaction = entry.getLive();
    const GameObject* object = interaction != nullptr ? interaction->getGameObject() : nullptr;
    // The object the drone is already busy with is left out, so it cannot be offered a second
    // time.
    if (object == nullptr || interaction->isInteractorIgnored() || (interaction->m_FlagWord & kDroneInteractionFlag) == 0u || object == droneBusyWith)
      continue;
    const glm::vec3 apart = object->getWorldPosition() - from;
    const float distanceSquared = glm::dot(apart, apart);
    // The limit is 2500 squared, which spares a square root for distant objects. Excluding zero
    // protects the division below when object and player share a position.
    if (distanceSquared >= 6250000.0f || distanceSquared <= 0.0f)
      continue;
    const glm::vec3 direction = apart / std::sqrt(distanceSquared);
    if (!m_Player->canSee(object, -50.0f * direction, glm::vec3(0.0f, 100.0f, 0.0f)))
      continue;
    // The direction starts at the player, while forward belongs to the camera. An offset of (300,
    // 0, -400) has length 500 and direction (0.6, 0, -0.8); with forward (0, 0, -1) that gives
    // 0.8, which is too far to the side.
    const float facing = glm::dot(direction, forward);
    if (facing > best)
    {
      best = facing;
      m_CurrentInteraction = entry;
    }
  }
  // Compares the live objects, so choosing the same one again in the next call reports nothing.
  if (m_CurrentInteraction.getLive() != previous.getLive())
  {
    if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
      gameplay->onFocusedInteractorChanged(previous, m_CurrentInteraction);
  }
}

// The flag is stored before the shape is looked up, so it holds even when there is no shape to
// show. It is kept per module id, and activateDroneSkill() reads it to waive the energy cost.
void MainGameState::setDroneModuleIndicator(bool p_On)
{
  m_FlagsByName[m_DroneModuleId.getName()] = p_On;
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  Tessel::UI3D::Shape* indicator = shapes != nullptr ? shapes->getShapeByName(m_OverlaySheetId.getName()) : nullptr;
  if (indicator == nullptr)
    return;
  indicator->setVisible(p_On);
  if (p_On)
  {
    // Switching the property off and on restarts the indicator's effect.
    indicator->setPropertyValue(kIndicatorRestart, "false");
    indicator->setPropertyValue(kIndicatorRestart, "true");
  }
}

bool MainGameState::isDroneModuleIndicatorOn() const
{
  // A lookup that adds no entry; a module never flagged counts as off.
  const auto found = m_FlagsByName.find(m_DroneModuleId.getName());
  return found != m_FlagsByName.end() && found->second;
}

// Runs a small state machine: 0 is off, 1 turning on, 2 on and 3 turning off. For example 0 goes
// to 1 once something is wanted, to 2 when no fade is running, to 3 when nothing is wanted any
// more, and back to 0.
void MainGameState::updateDroneIndicator()
{
  const BaseDroneAIBehaviorData* data = getDroneData();
  Tessel::UI3D::Shape* shape = m_DroneIndicatorShape;
  if (data == nullptr || shape == nullptr)
    return;
  // Either kind of target is enough, but not while the drone is still occupied with an interaction
  // object.
  const bool wanted = (m_DroneTarget.getLive() != nullptr || m_CurrentInteraction.getLive() != nullptr) &&
                      data->getInteractionTargetObject() == nullptr;
  // A transition ends only when its fade no longer runs. This comes before the tests below, so
  // they already see the settled state.
  if ((m_DroneIndicatorState == 1 || m_DroneIndicatorState == 3) && !InterpolatorManager::getInstance()->isAnimated(shape, kIndicatorFade))
    m_DroneIndicatorState = wanted ? 2 : 0;
  // State 3 is accepted too, so a target that appears during the turning off reverses it at once.
  // State 2 is left alone, which keeps the shape from being reset on every call.
  if (wanted && (m_DroneIndicatorState == 0 || m_DroneIndicatorState == 3))
  {
    shape->setAlphaValue(1.0f);
    if (auto* image = shape->getComponentByName<Tessel::UI3D::ImageComponent>())
      image->setImageColor(glm::vec4(1.0f));
    m_DroneIndicatorState = 1;
  }
  else if (!wanted && (m_DroneIndicatorState == 1 || m_DroneIndicatorState == 2))
  {
    shape->setAlphaValue(1.0f);
    m_DroneIndicatorState = 3;
  }
}
} // namespace Vantrel
