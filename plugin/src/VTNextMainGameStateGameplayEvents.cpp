// The handlers through which combat, the level, the player, the drone and the scripted rules
// tell "NextMain" what happened outside its own update: deaths, focus, lock requests, hit
// stuns, finishing sequences and the weapon's effects. They stay connected while other
// states run on top, so each one tests what it needs before it acts.

#include "VTNextMainGameState.h"
#include "VTAppModuleAccess.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSoundSystem.h"
#include "TesselFoundationNonRTTIAny.h"
#include "TesselMath2Util.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"
#include "VTHUD3D.h"
#include "VTHintComponents.h"
#include "VTMasterserverConnection.h"
#include "VTOnlineBuffedEnemies.h"
#include "VTTutorialHints.h"
#include "VTUI3DHealthBar.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kDeathSequence(0xABC4AC86u);
const Name32 kDeathFollowUpSequence(0x841B4279u);
const Name32 kTechScrapShape("hud_notification_techscrap");
const Name32 kConversationSheet("sheet_conversation");
const Name32 kDroneOwnerDiedEvent(0xABC89FF3u);
const Name32 kDeathReportHint(0x39F42950u);
const Name32 kTutorialEnemy(0xAAC204A2u);
const Name32 kTutorialEnemySequence(0x7629FED7u);
const Name32 kFocusLostSound(0xA64A26B8u);
const Name32 kStunCooldownAlias(0x049E7AF6u);
const Name32 kInteractAction("interact");
const Name32 kIdleName("idle");
const Name32 kBackstabSkill("backstab");
const Name32 kBackstabChild(0xCD626609u);
// Bits 5 and 6 of the influence node mask. The player's death clears both and leaves the rest, so
// a mask of 0xFF becomes 0x9F.
constexpr uint32_t kInfluenceDeathBits = 0x60u;
// Two separate bits, 19 and 23. The test below is for a nonzero result, so an item type with
// either one of them passes.
constexpr uint32_t kTwoHandedWeaponFlags = 0x880000u;

// Without a default log the message is dropped, so handlers can call this without checking for a
// log first.
void logHandler(const char* p_Function, int p_Line, int p_Level, const Tessel::Foundation::String& p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage("plugin/src/VTNextMainGameStateGameplayEvents", p_Function, p_Line, p_Level, p_Text);
}

// Compares the type name stored in the value with the one registered for T. The match is exact and
// converts nothing, so an int32_t value does not hold a float. The handlers call getValue only
// after this returned true.
template <typename T>
bool holds(const Tessel::Foundation::NonRTTIAny& p_Value)
{
  return !p_Value.empty() && p_Value.getTypeName() == Name32(Tessel::Foundation::NonRTTIAnyTraits<T>::kTypeName);
}

// The object an event carries: the object of object arguments, else the sender.
GameObject* eventObject(const EventArgs* p_Args)
{
  if (p_Args == nullptr)
    return nullptr;
  // Object arguments decide alone: if their object is null or no GameObject, the result is null
  // and the sender is not tried instead.
  if (p_Args->getType() == EventArgs::kTypeObject)
    return dynamic_cast<GameObject*>(static_cast<const ObjectEventArgs*>(p_Args)->getObject());
  return dynamic_cast<GameObject*>(p_Args->getSender());
}

// The second object of an event: the object slot when the sender is the first.
GameObject* secondEventObject(const EventArgs* p_Args)
{
  // Unlike eventObject, this never falls back to the sender. A death without object arguments
  // therefore yields a null killer instead of naming the dead character as its own killer.
  if (p_Args == nullptr || p_Args->getType() != EventArgs::kTypeObject)
    return nullptr;
  return dynamic_cast<GameObject*>(static_cast<const ObjectEventArgs*>(p_Args)->getObject());
}

// A missing module, a missing property and any text other than exactly "true" all count as off.
bool appSettingOn(const char* p_Property)
{
  VantrelAppModule* module = appModule();
  return module != nullptr && module->hasProperty(Name32(p_Property)) && module->getPropertyValue(Name32(p_Property)) == "true";
}

// The finishing-sequence frequency setting: 0 never, 1 seldom, 2 often, 3 always.
int32_t finishingSequenceFrequency()
{
  // The position in this array is the returned level, so the order must match the cases in
  // onFinisherTargetReaction.
  static const char* const kLevels[] = {"Off", "Low", "High", "Always"};
  VantrelAppModule* module = appModule();
  const Name32 property("FinishingSequenceFrequency");
  if (module == nullptr || !module->hasProperty(property))
    return 3;
  const Tessel::Foundation::String text = module->getPropertyValue(property);
  for (int32_t i = 0; i < 4; ++i)
  {
    if (text == kLevels[i])
      return i;
  }
  // Unknown text ends up at the same value as a missing setting: the sequences always play.
  return 3;
}

Tessel::UI3D::Shape* findShape(Name32 p_Name)
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  return shapes != nullptr ? shapes->getShapeByName(p_Name) : nullptr;
}

// Puts a weapon's animation back to idle.
void idleWeaponAnimation(GameObject* p_Object)
{
  // Null is accepted, so the result of a child lookup can be passed straight in.
  SkeletalAnimationComponent* animation = p_Object != nullptr ? p_Object->findComponent<SkeletalAnimationComponent>() : nullptr;
  if (animation == nullptr)
    return;
  animation->setAnimationSelectorActionHint(kIdleName);
  animation->playAnimation(kIdleName, kIdleName, SkeletalAnimationInstance::PlaybackInfo(), true);
}
} // namespace

void NextMainGameState::connectEventHandlers()
{
  // The flag makes connecting and disconnecting safe to repeat: a second call in a row does
  // nothing, so handlers are not connected twice.
  if (m_EventHandlersConnected)
    return;
  connectEvents();
  m_EventHandlersConnected = true;
}

void NextMainGameState::disconnectEventHandlers()
{
  if (!m_EventHandlersConnected)
    return;
  disconnectEvents();
  m_EventHandlersConnected = false;
}

bool NextMainGameState::onClearPendingItemType(const EventArgs*)
{
  m_PendingItemType = nullptr;
  return false;
}

bool NextMainGameState::onCameraSnapRequest(const EventArgs*)
{
  // The bit is added with OR, so requests already waiting in the other bits survive.
  m_CameraRequestFlags |= 4u;
  return false;
}

bool NextMainGameState::onFadeEvent(const EventArgs* p_Args)
{
  // The timer changes only when the event carries a float or an int32_t; any other event leaves it
  // running as it was.
  float value = 0.0f;
  if (readEventFloat(p_Args, value))
    m_FadeTimer = value;
  return false;
}

bool NextMainGameState::onIgnoredEvent(const EventArgs*) { return false; }

bool NextMainGameState::onDied(const EventArgs* p_Args)
{
  // The character that died sends the event; object arguments carry its killer.
  GameObject* dead = p_Args != nullptr ? dynamic_cast<GameObject*>(p_Args->getSender()) : nullptr;
  // A sender that is missing or is no GameObject ends here, so both branches below get a valid
  // object.
  if (dead == nullptr)
    return false;
  if (dead->_isPlayer())
    onPlayerDeath(secondEventObject(p_Args));
  else
    onActorDied(dead);
  return false;
}

// Reached through onDied. The killer may be null and is only handed on to the death report. The
// rest takes the player out of whatever was going on: text, quick slots, block stance, sprint,
// skills, lock and focus.
void NextMainGameState::onPlayerDeath(GameObject* p_Killer)
{
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  sequences->playActionSequence(kDeathSequence, nullptr, 0u);
  if (Tessel::UI3D::Shape* techScrap = findShape(kTechScrapShape))
  {
    if (Interpolator* fade = techScrap->animate(Name32("AlphaValue"), 0.0f, 1.0f, 0u))
      fade->setClock(nullptr);
  }

  reportPlayerDeath(p_Killer);

  TutorialHints::onPlayerDied();
  VantrelAppModule* module = appModule();
  if (module != nullptr)
    module->hideTutorialText();
  closeQuickSlotSelection1();
  closeQuickSlotSelection0();
  leaveBlockStance(0.2f);
  if (module != nullptr)
    module->clearNotifications();
  sequences->playActionSequence(kDeathFollowUpSequence, nullptr, 0u);

  // Both forms of sprint input are cleared, so neither the toggle nor a held button stays set past
  // the death.
  m_SprintToggle = false;
  m_SprintHeld = false;
  m_PlayerDied = true;
  if (ActorControllerComponent* controller = actor())
    controller->deactivateSkills(false);

  if (Tessel::UI3D::Shape* sheet = findShape(kConversationSheet))
    sheet->setVisible(false);
  unlockTarget(true);

  // The focus ends through the same handler that the event uses, so the boss bar, look-at target
  // and idle flag are put back in one place. The arguments live on the stack for this one call,
  // and the handler does not read them.
  if (GameObjectComponent* focused = m_FocusObject.getLive())
  {
    EventArgs args(focused->getGameObject(), Name32(), 0u);
    onFocusReleased(&args);
  }
  if (InfluenceNodeControllerComponent* influence = m_CameraInfluence.getLive())
    influence->setInfluenceNodeMask(influence->getInfluenceNodeMask() & ~kInfluenceDeathBits);

  refillInjections();
  updateDroneAmmoCapacity();
  if (m_PlayerDrone != nullptr)
    m_PlayerDrone->fireEvent(kDroneOwnerDiedEvent, nullptr);
  logHandler("Vantrel::NextMainGameState::onPlayerDeath", __LINE__, 4, "The player died.");
}

// Sends nothing outside gameplay levels. Elsewhere the report goes out whether or not a hint was
// near, and also when there is no HUD.
void NextMainGameState::reportPlayerDeath(GameObject* p_Killer)
{
  const Name32 level = LevelManager::getInstance()->getMainLevelName();
  if (!HardCodedGameplay::isGameplayLevel(level))
    return;
  // Whether the player died near a marked hint of the level (the first one found decides).
  bool near = false;
  if (const HUD3D* hud = HUD3D::getInstancePtr())
  {
    const std::vector<WeakPtr<HintComponent>> hints = hud->hintComponents;
    for (const WeakPtr<HintComponent>& entry : hints)
    {
      // A hint whose component is gone gives a null object, and the test below stops at that
      // before it reads the hint's title.
      const HintComponent* hint = entry.getLive();
      const GameObject* object = hint != nullptr ? hint->getGameObject() : nullptr;
      if (object == nullptr || hint->getHintTitle() != kDeathReportHint)
        continue;
      // Compares squared lengths, which saves a square root: 9000000 is 3000 squared. An offset of
      // (2000, 0, 2000) gives 8000000 and is near; one of exactly 3000 is not. The distance is
      // taken from the last ground position, not from where the player is now.
      const glm::vec3 offset = object->getWorldPosition() - m_LastGroundPosition;
      if (glm::dot(offset, offset) < 9000000.0f)
      {
        near = true;
        break;
      }
    }
  }
  else
    logHandler("Vantrel::NextMainGameState::reportPlayerDeath", __LINE__, 2, "No HUD: the death report knows no hint nearby.");
  VTMasterserverConnection::requestLevelData(level, HardCodedGameplay::getStoryPhase(), true, m_LastGroundPosition, p_Killer, near,
                                             isAnyListedQuestChecklistItemDone());
}

void NextMainGameState::onActorDied(GameObject* p_Dead)
{
  // The lock is read before forgetTarget is called for the dead object further down, while it can
  // still be compared with it.
  GameObject* locked = getLockedTarget();
  if (locked == p_Dead && appSettingOn("AutoSwitchLockOn") && !isAnyListedQuestChecklistItemDone())
  {
    // Stays zero without a player object, and the minimum below then sets the range.
    float distance = 0.0f;
    if (m_PlayerObject != nullptr)
      distance = glm::length(m_PlayerObject->getWorldPosition() - p_Dead->getWorldPosition());
    m_AutoLockDelay = 0.5f;
    // The search range is the distance to the dead target plus a quarter, with 750 as the least
    // distance. At 400 it becomes 750 * 1.25 = 937.5, at 1000 it becomes 1250.
    m_AutoLockRange = std::max(distance, 750.0f) * 1.25f;
  }

  GameObjectComponent* victim = m_FinisherVictim.getLive();
  if (victim != nullptr && victim->getGameObject() == p_Dead)
  {
    // Clearing the victim makes this block run once for a finisher. The kill timer starts again
    // from zero, and the interact action and the tutorial text are both held back by one second.
    m_FinisherVictimDied = true;
    m_FinisherVictim = nullptr;
    m_TimeSinceFinisherKill = 0.0f;
    if (Globals::inputSystem != nullptr)
      Globals::inputSystem->setActionIdCooldown(kInteractAction, 1.0f);
    if (VantrelAppModule* module = appModule())
      module->setTutorialTextDelay(1.0f);
  }

  if (HardCodedGameplay* rules = HardCodedGameplay::getInstancePtr())
    rules->scheduleDeathHudEffect();
  // Only an enemy that has a creator is reported, because the creator's name is part of the call.
  if (const GameObject* creator = p_Dead->getCreator())
    BuffedEnemies::onEnemyKilled(p_Dead, creator->getName());
  if (VantrelAppModule* module = appModule())
    module->showAutosaveIndicator("autosave");

  if (CombatGearComponent* gear = p_Dead->findComponent<CombatGearComponent>())
  {
    const ItemType* weaponType = gear->getEquippedWeaponItemType(0u);
    GameObject* weapon = gear->getMainWeaponObject();
    if (weaponType != nullptr && weapon != nullptr)
    {
      idleWeaponAnimation(weapon);
      // For these weapons a child object has an animation of its own and must go back to idle as
      // well. The lookup may find nothing; idleWeaponAnimation then does nothing.
      if ((weaponType->getItemFlags() & kTwoHandedWeaponFlags) != 0u && weapon->getChildCount() > 0u)
        idleWeaponAnimation(weapon->getChildByName(kBackstabChild));
    }
  }

  forgetTarget(p_Dead);
  // The entry is keyed by the object itself, so it has to go when the object dies.
  m_EnemyInfo.erase(p_Dead);
  m_XpModifierPending = true;
}

// Starts the focus on an enemy; onFocusReleased is its counterpart and undoes the idle flag, the
// focus object and the boss bar.
bool NextMainGameState::onTargetObjectEvent(const EventArgs* p_Args)
{
  GameObject* enemy = eventObject(p_Args);
  if (actor() == nullptr || enemy == nullptr)
    return false;
  if (SkeletalAnimationComponent* animation = skeleton(); animation != nullptr && animation->getIdleController() != nullptr)
    animation->getIdleController()->flag = false;
  // The focus is kept as the stats component and not as the object; users reach the object through
  // getGameObject.
  m_FocusObject = enemy->getComponent<CharacterStatsComponent>();
  if (UI3DHealthBar* bar = UI3DHealthBar::getInstancePtr())
    bar->showBossHealthBar(enemy);
  if (enemy->getName() == kTutorialEnemy)
    TimedActionSequenceManager::getInstance()->playActionSequence(kTutorialEnemySequence, nullptr, 0u);
  return false;
}

// Works from m_FocusObject alone, so it does not matter which object the event names. If the
// focused component is already gone, the look-at target, boss bar and idle flag are still put
// back.
bool NextMainGameState::onFocusReleased(const EventArgs*)
{
  ActorControllerComponent* controller = actor();
  if (controller == nullptr)
    return false;
  GameObjectComponent* focused = m_FocusObject.getLive();
  // The name has to be read before m_FocusObject is cleared below.
  if (focused != nullptr && focused->getGameObject() != nullptr && focused->getGameObject()->getName() == kTutorialEnemy)
  {
    if (VantrelAppModule* module = appModule())
      module->hideTutorialText();
  }
  controller->setLookAtTargetName(Name32());
  m_FocusObject = nullptr;
  SoundSystem::playUISound(kFocusLostSound, false);
  if (UI3DHealthBar* bar = UI3DHealthBar::getInstancePtr())
    bar->hideBossHealthBar();
  if (SkeletalAnimationComponent* animation = skeleton(); animation != nullptr && animation->getIdleController() != nullptr)
    animation->getIdleController()->flag = true;
  return false;
}

bool NextMainGameState::onRecoverySkillEvent(const EventArgs*)
{
  GenericDataComponent* data = genericData();
  if (data == nullptr)
    return false;
  // The slot is looked up by name the first time and the pointer is kept for later events. While
  // the variable does not exist the lookup is tried again each time.
  if (m_MoveSpeedModifierEntry == nullptr)
    m_MoveSpeedModifierEntry = data->getVariableSlot(Name32("MoveSpeedModifier"));
  if (m_MoveSpeedModifierEntry != nullptr)
  {
    const float slowed = 0.2f;
    // The bytes are copied straight into the slot without a type check, so the variable must be a
    // float.
    std::memcpy(m_MoveSpeedModifierEntry, &slowed, sizeof(slowed));
  }
  const ActorControllerComponent* controller = actor();
  const SkillInstance* stun = controller != nullptr ? controller->getSkillInstanceByCooldownAlias(kStunCooldownAlias) : nullptr;
  // The time left is the end time minus the skill's own current time: an end at 12.5 and a current
  // time of 10 leave 2.5. Without such a skill the full StunDuration is taken, and without that
  // variable the old value stays.
  if (stun != nullptr)
    m_RecoveryCooldownRemaining = stun->getCooldownEndTime() - stun->getCurrentTime();
  else if (data->getVariableSlot(Name32("StunDuration")) != nullptr)
    m_RecoveryCooldownRemaining = data->getFloatVariable(Name32("StunDuration"));
  return false;
}

bool NextMainGameState::onPlayerItemsChanged(const EventArgs* p_Args)
{
  GameObject* object = eventObject(p_Args);
  // The null test is needed besides the comparison: with no player object, a null event object
  // would otherwise count as the player.
  if (object == nullptr || object != m_PlayerObject)
    return false;
  // Only the held sprint ends here; the toggle keeps its state, unlike on the player's death.
  m_SprintHeld = false;
  closeQuickSlotSelection0();
  closeQuickSlotSelection1();
  return false;
}

bool NextMainGameState::onFinisherTargetReaction(const EventArgs*)
{
  CharacterStatsComponent* target = m_FinisherTarget.getLive();
  if (target == nullptr)
    return false;
  const CharacterStatsBlueprint* blueprint = target->getCharacterStatsBlueprint();
  const Name32 sequence = blueprint != nullptr ? blueprint->getElementalSequenceName(0u) : Name32();
  // A missing blueprint also gives an invalid name and leaves here, which is why the blueprint can
  // be used below without another test.
  if (!sequence.valid())
    return false;
  bool play = true;
  switch (finishingSequenceFrequency())
  {
  case 0:
    play = false;
    break;
  case 1:
    // The roll lies between 0 and 1, so about one in three passes here and about two in three in
    // the next case.
    play = Tessel::Math2::Util::randomFloat(0.0f, 1.0f) < 0.33f;
    break;
  case 2:
    play = Tessel::Math2::Util::randomFloat(0.0f, 1.0f) < 0.66f;
    break;
  default:
    break;
  }
  // Bit 0 of the blueprint flags overrides the setting: such a target gets its sequence even at
  // "Off" or after a failed roll.
  if (!play && (blueprint->getBlueprintFlags() & 1u) != 0u)
    play = true;
  // The outcome goes to the rules and must be set before the sequence starts. The call below
  // depends only on the sequence being known, not on the roll.
  if (HardCodedGameplay* rules = HardCodedGameplay::getInstancePtr())
    rules->setFinishingSequenceEnabled(play);
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  if (sequences->getByName(sequence) != nullptr)
    sequences->playActionSequence(sequence, target->getGameObject(), 0u);
  return false;
}

bool NextMainGameState::onTargetLimbRequest(const EventArgs* p_Args)
{
  // Zone 0 is used when the event carries no int32_t, so the request still selects a limb.
  int32_t zone = 0;
  if (p_Args != nullptr && p_Args->getType() == EventArgs::kTypeAny)
  {
    const Tessel::Foundation::NonRTTIAny& value = static_cast<const AnyEventArgs*>(p_Args)->getValue();
    if (holds<int32_t>(value))
      zone = value.getValue<int32_t>();
  }
  const std::array<float, 2> direction = getLimbAimDirection(static_cast<uint32_t>(zone));
  ms_LimbAimDirection[0] = direction[0];
  ms_LimbAimDirection[1] = direction[1];
  selectTargetLimb(zone);
  return false;
}

// Takes two forms of request: a value holding a Name32, looked up in the main level, or an event
// that carries the object. A value of another type does not fall back to the sender. When no
// target is found, the present lock stays.
bool NextMainGameState::onLockTargetRequest(const EventArgs* p_Args)
{
  if (p_Args == nullptr)
    return false;
  GameObject* target = nullptr;
  if (p_Args->getType() == EventArgs::kTypeAny)
  {
    const Tessel::Foundation::NonRTTIAny& value = static_cast<const AnyEventArgs*>(p_Args)->getValue();
    if (holds<Name32>(value))
      target = findMainLevelObject(value.getValue<Name32>());
  }
  else
    target = eventObject(p_Args);
  if (target != nullptr)
    setLockedTarget(target);
  return false;
}

bool NextMainGameState::onForgetTargetEvent(const EventArgs* p_Args)
{
  forgetTarget(secondEventObject(p_Args));
  return false;
}

bool NextMainGameState::onUnlockTargetRequest(const EventArgs*)
{
  unlockTarget(true);
  return false;
}

bool NextMainGameState::onRelockCandidateEvent(const EventArgs* p_Args)
{
  NodeComponent* candidate = m_RelockCandidate.getLive();
  GameObject* object = eventObject(p_Args);
  // The lock returns only to the remembered candidate, and only if it was visible in the last
  // frame.
  if (candidate == nullptr || object == nullptr || candidate->getGameObject() != object || !object->wasVisibleLastFrame(0u))
    return false;
  const CharacterStatsComponent* targetStats = object->findComponent<CharacterStatsComponent>();
  // Written as a negated comparison, so a health that is not a number is refused like zero. An
  // object without stats has no health to test and may be locked.
  if (targetStats != nullptr && !(targetStats->getHealth() > 0.0f))
    return false;
  setLockedTarget(object);
  return false;
}

bool NextMainGameState::onHideWeaponEffects(const EventArgs*)
{
  if (!m_WeaponEffectsShown)
    return false;
  // The flag below is cleared even when the rules do not exist, whereas showing needs them to
  // succeed.
  if (HardCodedGameplay* rules = HardCodedGameplay::getInstancePtr())
    rules->setArmorLightsVisible(m_PlayerObject, false, false);
  m_WeaponEffectsShown = false;
  return false;
}

bool NextMainGameState::onShowWeaponEffects(const EventArgs*)
{
  if (m_WeaponEffectsShown)
    return false;
  HardCodedGameplay* rules = HardCodedGameplay::getInstancePtr();
  // The flag is set only if the lights were really switched on; after a failure the next event
  // tries again.
  if (rules != nullptr && rules->setArmorLightsVisible(m_PlayerObject, true, false))
    m_WeaponEffectsShown = true;
  return false;
}

bool NextMainGameState::onTypedObjectEvent(const EventArgs* p_Args)
{
  // The type is tested before the static cast, which checks nothing itself.
  const ObjectSkillEventArgs* args =
      p_Args != nullptr && p_Args->getType() == EventArgs::kTypeObjectSkill ? static_cast<const ObjectSkillEventArgs*>(p_Args) : nullptr;
  if (args == nullptr || args->getObject() == nullptr || args->getSkill() == nullptr)
    return false;
  GameObject* object = dynamic_cast<GameObject*>(args->getObject());
  if (object == nullptr || object != m_PlayerObject || args->getSkill()->getName() != kBackstabSkill)
    return false;
  ActorControllerComponent* victim = m_BackAttackVictimController.getLive();
  // The victim is released only if it is still in state 10 and its current animation is idle. In
  // any other state or animation it is left alone, so the player's backstab event does not cut off
  // something else it is doing.
  if (victim == nullptr || victim->getActorState() != 10u)
    return false;
  const SkeletalAnimationInstance* animation = victim->getCurrentAnimationInstance();
  if (animation == nullptr || animation->getName() != kIdleName)
    return false;
  victim->_setTargetBlockedDuration(0.0f);
  victim->setActorState(0u, Name32(), Name32());
  return false;
}

// Returns whether a number was read, and leaves p_Value untouched when it returns false, so
// callers can keep a default in it. An int32_t is converted: 3 arrives as 3.0.
bool NextMainGameState::readEventFloat(const EventArgs* p_Args, float& p_Value)
{
  if (p_Args == nullptr || p_Args->getType() != EventArgs::kTypeAny)
    return false;
  const Tessel::Foundation::NonRTTIAny& value = static_cast<const AnyEventArgs*>(p_Args)->getValue();
  if (holds<float>(value))
    p_Value = value.getValue<float>();
  else if (holds<int32_t>(value))
    p_Value = static_cast<float>(value.getValue<int32_t>());
  else
    return false;
  return true;
}

GameObject* NextMainGameState::findMainLevelObject(Name32 p_Name) const
{
  Level* level = LevelManager::getInstance()->getMainLevel();
  if (level == nullptr || !p_Name.valid())
    return nullptr;
  // Walks the objects in the level's order, skipping empty entries; if several share the name, the
  // first one wins.
  for (const Ptr<GameObject>& object : level->getObjects())
  {
    if (object && object->getName() == p_Name)
      return object.get();
  }
  return nullptr;
}
} // namespace Vantrel
