// Event handlers of the key-driven state: those connected for the life of the state (level
// changes, lock-on refreshes and losses, focus, limb highlights) and those of an activation
// (the player's death and injections, lost targets, deaths, delayed reactions, lock requests).
// Each leaves the event to the other listeners, except the injection count, which it takes.

#include "VTKeyMainGameStateInput.h"

#include "TesselCoreCatenaryComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreItem.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreQuest.h"
#include "TesselCoreRangedCombatComponent.h"
#include "TesselCoreStateMachine.h"
#include "TesselFoundationStringUtil.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTCombatHelper.h"
#include "VTGameObjectNames.h"
#include "VTGameplay.h"
#include "VTImplantInstanceData.h"
#include "VTLimbHighlighting.h"

#include <cstdlib>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace KeyInput;

namespace
{
// Keeps the player's lock, focus and level-bound state in step with engine events. Several
// handlers first reduce the payload through eventObject or eventInteger, then compare the result
// with the player or the tracked target. onMainLevelAboutToChange drops what belongs to the old
// level and onMainLevelChanged sets up the new one, so the two work as a pair. Lock changes go
// through unlockTarget and setLockedTarget, and the focus handlers share the m_Focused pointers,
// which onObjectDied also reads. The player's cached components are fetched through getLive and
// skipped when gone.
const Name32 kPlayerSequenceProperty(0xF9AB1641u);
const Name32 kDiedMoveProperties[4] = {Name32("MoveSpeedModifier"), Name32(0xD1EC3C54u), Name32(0xE26F06BDu), Name32(0xACF66F2Eu)};
const Name32 kDeathVariable(0x6B8FBDEDu);
const Name32 kFocusVariable(0x7E3E6A4Cu);
const Name32 kLockModeVariable(0x40B26C1Fu);
const Name32 kNoAutosaveDeath(0xBB83015Fu);
const Name32 kConversationSheet("sheet_conversation");
const Name32 kQuestItemEvent(0xB386FC12u);
const Name32 kItemQuest(0x3DC8A1C5u);
const Name32 kItemLevelVariable(0x868CD06Bu);
// Two bits of the influence node mask, 0x20 and 0x40. onMainLevelChanged sets them when the focus
// variable is nonzero, and onPlayerDied clears them.
constexpr uint32_t kFocusMask = 0x60u;

// The object an event is about: the payload's object, else its sender.
GameObject* eventObject(const EventArgs* p_Args)
{
  // Null comes back for a missing event and for a sender that is not itself a GameObject, such as
  // a component. An object payload that holds null does not fall back to the sender.
  if (p_Args == nullptr)
    return nullptr;
  Object* object = p_Args->getType() == EventArgs::kTypeObject ? static_cast<const ObjectEventArgs*>(p_Args)->getObject() : p_Args->getSender();
  return dynamic_cast<GameObject*>(object);
}

int32_t eventInteger(const EventArgs* p_Args)
{
  // The cast gives null for a missing event as well as for another payload type, so both read as
  // 0. The highlight handlers then ignore such events, since 0 lies outside their range of 1 to 8.
  const auto* integer = dynamic_cast<const IntEventArgs*>(p_Args);
  return integer != nullptr ? integer->getValue() : 0;
}

const Name32 kRebindSkeletonVariable(0x6F2C7018u);
const Name32 kInfluenceFocusVariable(0xB3083D6Du);
const Name32 kGameClockObject(0x4DD3F990u);
const Name32 kGameClock(0xE95D30FCu);
const Name32 kParentSkeleton("parent");
constexpr uint32_t kLevelStatsFlag = 0x4000000u;
// As many gear pieces as the engine's component scratch array takes.
constexpr uint32_t kGearPieceCapacity = 6144u;

// Both level handlers build the name here, so the message registered by one is found again by the
// other. A player named P gives P/Footstep.
Name32 footstepMessageName(const GameObject& p_Player) { return Name32(p_Player.getName().getString() + "/Footstep"); }

// Every gear piece of the level, up to the scratch array's capacity.
template <typename Function>
void forEachLevelGearPiece(const Level* p_Level, Function p_Function)
{
  if (p_Level == nullptr)
    return;
  uint32_t visited = 0u;
  for (GameObjectComponent* component : p_Level->getGameObjectManager().getComponentArray(CombatGearPieceComponent::getComponentTypeName()))
  {
    // The count is compared before it is raised, so 6144 pieces are handed to the function and the
    // loop stops at the next one.
    if (visited++ == kGearPieceCapacity)
      break;
    p_Function(*static_cast<CombatGearPieceComponent*>(component));
  }
}

// Models of the player's grandchildren skinned by their parent's skeleton bind to it again.
void rebindParentSkeletons(const GameObject* p_Player)
{
  if (p_Player == nullptr)
    return;
  for (uint32_t i = 0u; i < p_Player->getChildCount(); ++i)
  {
    const GameObject* child = p_Player->getChildByIndex(i);
    // The null test stands before getChildCount in the condition, so an empty child slot ends the
    // inner loop at once and the outer loop goes on.
    for (uint32_t j = 0u; child != nullptr && j < child->getChildCount(); ++j)
    {
      const GameObject* grandchild = child->getChildByIndex(j);
      ModelComponent* model = grandchild != nullptr ? grandchild->findComponent<ModelComponent>() : nullptr;
      if (model == nullptr || model->getExternalSkeletonObjectName() != kParentSkeleton)
        continue;
      // Clearing the name first makes the second call a real change of name instead of a set to
      // the value already held.
      model->setExternalSkeletonObjectName(Name32());
      model->setExternalSkeletonObjectName(kParentSkeleton);
    }
  }
}

void setShapeVisible(Name32 p_Name, bool p_Visible)
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  if (Tessel::UI3D::Shape* shape = shapes != nullptr ? shapes->getShapeByName(p_Name) : nullptr)
    shape->setVisible(p_Visible);
}
} // namespace

// Clears the lock, the focus, the aim memory and the footstep message, and resets the player's
// rotation offset and health regeneration, so none of it carries over into the next level.
bool MainGameState::onMainLevelAboutToChange(const EventArgs* p_Args)
{
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
    gameplay->onMainLevelAboutToChange(p_Args);
  m_CameraShakeEffect = nullptr;
  m_TargetAimMemory.clear();
  m_PendingLevelChange = nullptr;
  // Comes ahead of the steps below because they read m_Player and the cached player components.
  refreshPlayerReferences();
  unlockTarget(true, false, true, true);
  clearFocusTarget();
  if (CharacterControllerComponent* controller = m_Player != nullptr ? m_Player->findComponent<CharacterControllerComponent>() : nullptr)
    controller->setCapsuleRadius(controller->m_CapsuleRadius);
  // A null m_FootstepMessage means no message is registered, so the step is skipped. Unregistering
  // and clearing the pointer belong together, or the pointer would go on naming a message that was
  // given up.
  if (m_Player != nullptr && m_FootstepMessage != nullptr)
  {
    m_Player->unregisterMessage(footstepMessageName(*m_Player));
    m_FootstepMessage = nullptr;
  }
  if (ActorControllerComponent* actor = m_PlayerActorController.getLive())
    actor->setRotationOffset(Tessel::Math2::Rotate{});
  if (CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive())
    stats->setRegenerateHealthValue(0.0f);
  forEachLevelGearPiece(mainLevel(), [](CombatGearPieceComponent& p_Piece) { p_Piece.onMainLevelAboutToChange(); });
  return false;
}

// The new level comes from the payload, and any other payload falls back to mainLevel(). With no
// level at all the footstep message, the exo lines and the clock are skipped, but the player's
// skeletons, stats and influence mask are still handled.
bool MainGameState::onMainLevelChanged(const EventArgs* p_Args)
{
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
    gameplay->onMainLevelChanged(p_Args);
  m_PendingLevelChange = nullptr;
  const auto* change = dynamic_cast<const MainLevelChangeEventArgs*>(p_Args);
  Level* level = change != nullptr ? change->getNewLevel() : mainLevel();
  if (level != nullptr)
  {
    if (m_Player != nullptr)
    {
      // The footstep noise the enemies hear; the update sets its range from the pace.
      // A level set up twice without a teardown between keeps one message.
      GameMessageDesc footstep;
      footstep.name = footstepMessageName(*m_Player);
      m_Player->unregisterMessage(footstep.name);
      footstep.flags = 0x40002u;
      footstep.type = 2u;
      footstep.values[0] = 1.0f;
      footstep.values[1] = -1.0f;
      m_FootstepMessage = m_Player->registerMessage(footstep);
    }
    // On a level that is not a gameplay level the list is left as it was. updateExoLineAttach
    // reads its entries through getLive, so entries whose components are gone drop out there.
    if (HardCodedGameplay::isGameplayLevel(level->getName()))
      collectExoLines(*level);
  }
  GenericDataComponent* data = m_PlayerGenericData.getLive();
  // A one-time request: the variable is reset before the rebinding, so the next level change does
  // not repeat it unless something sets it again.
  if (data != nullptr && data->hasVariable(kRebindSkeletonVariable) && data->getIntVariable(kRebindSkeletonVariable) != 0)
  {
    data->setBoolVariable(kRebindSkeletonVariable, false);
    rebindParentSkeletons(m_Player);
  }
  // The flag is joined with OR so that the other stats flags survive.
  if (CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive())
    stats->setStatsFlags(stats->getFlags() | kLevelStatsFlag);
  forEachLevelGearPiece(level, [](CombatGearPieceComponent& p_Piece) { p_Piece.onMainLevelChanged(); });
  if (GameObject* clocked = level != nullptr ? level->getByName(kGameClockObject) : nullptr)
    clocked->setClockName(kGameClock);
  InfluenceNodeControllerComponent* influence = m_InfluenceNodeController.getLive();
  // hasVariable is asked before the value is read, so a player without the variable counts as not
  // focused. A mask of 0x01 becomes 0x61 here.
  if (influence != nullptr && data != nullptr && data->hasVariable(kInfluenceFocusVariable) && data->getIntVariable(kInfluenceFocusVariable) != 0)
    influence->setInfluenceNodeMask(influence->getInfluenceNodeMask() | kFocusMask);
  if (RangedCombatComponent* ranged = m_Player != nullptr ? m_Player->findComponent<RangedCombatComponent>() : nullptr)
    ranged->resetArmBones();
  return false;
}

void MainGameState::collectExoLines(const Level& p_Level)
{
  // Each slot is overwritten with an empty weak pointer before the size is reset, so no old
  // reference stays in the storage beyond the new size.
  for (uint32_t i = 0u; i < m_ComponentScratch.size(); ++i)
    m_ComponentScratch[i] = WeakPtr<GameObjectComponent>();
  m_ComponentScratch.clear();
  for (GameObjectComponent* component : p_Level.getGameObjectManager().getComponentArray(CatenaryComponent::getComponentTypeName()))
  {
    const GameObject* owner = component != nullptr ? component->getGameObject() : nullptr;
    if (owner == nullptr)
      continue;
    // The array does not grow, so lines past its capacity are left out and cannot be ridden.
    if (m_ComponentScratch.full())
      break;
    m_ComponentScratch.push_back(owner->getComponent(CatenaryComponent::getComponentTypeName()));
  }
}

bool MainGameState::onIgnoredEvent(const EventArgs*) { return false; }

// The reset of another character ends the lock only if that character holds it. A reset of the
// player, or one without an object, drops the lock, the pending and relock targets and the target
// timer.
bool MainGameState::onCharacterReset(const EventArgs* p_Args)
{
  GameObject* object = eventObject(p_Args);
  if (object != nullptr && object != m_Player)
  {
    if (object == getLockedTarget())
      unlockTarget(true, false, true, true);
    return false;
  }
  unlockTarget(true, false, true, true);
  m_PendingLockTarget = nullptr;
  m_RelockTarget = nullptr;
  m_TargetTimer = 0.0f;
  return false;
}

bool MainGameState::onRefreshLockedTarget(const EventArgs*)
{
  // The target is read before the unlock so that the same object can be locked again right after
  // it, which renews the lock from scratch.
  if (GameObject* locked = getLockedTarget())
  {
    unlockTarget(true, false, true, true);
    setLockedTarget(locked, 1.0f, 7);
  }
  return false;
}

// Drops the lock and looks for a replacement within 750 units and an angle of 1.5707964 radians, a
// quarter turn. An event about another character is ignored, while one without an object counts as
// the player's.
bool MainGameState::onTargetOutOfReach(const EventArgs* p_Args)
{
  GameObject* object = eventObject(p_Args);
  if (object != nullptr && object != m_Player)
    return false;
  GameObject* tracked = getLockedTargetStrict();
  unlockTarget(true, false, true, true);
  lockOnNearestTarget(750.0f, Tessel::Math2::Radian(1.5707964f), true);
  // The search may pick the very target that was just out of reach. Keeping it would undo the
  // unlock, so it is dropped again.
  if (tracked != nullptr && getLockedTargetStrict() == tracked)
    unlockTarget(true, false, true, true);
  // The height difference is checked apart from the search. With the player at height 0, a new
  // target at 800 is released and one at 750 is kept.
  if (GameObject* now = getLockedTargetStrict(); now != nullptr && m_Player != nullptr &&
                                                 std::fabs(now->getWorldPosition().y - m_Player->getWorldPosition().y) > 750.0f)
    unlockTarget(true, false, true, true);
  return false;
}

bool MainGameState::onLockedTargetEvent(const EventArgs*)
{
  if (getLockedTarget() != nullptr)
  {
    // The entries are rebuilt at once, and the request flag is raised as well for code that reads
    // it later. Without a locked target neither happens.
    rebuildHitZoneEntries();
    m_HitZoneRefreshRequested = true;
  }
  return false;
}

bool MainGameState::onCharacterFocused(const EventArgs* p_Args)
{
  // The idle controller's flag is lowered while a character is focused, and onCharacterUnfocused
  // raises it again. The two must stay matched.
  if (SkeletalAnimationComponent* skeleton = m_PlayerSkeletalAnimation.getLive())
  {
    if (SkeletalAnimationComponent::IdleController* idle = skeleton->getIdleController())
      idle->flag = false;
  }
  GameObject* focused = eventObject(p_Args);
  m_FocusedCharacter = focused;
  if (focused != nullptr)
  {
    m_FocusedCharacterStats = focused->getComponent<CharacterStatsComponent>();
    m_FocusedCharacterComponent = focused->getComponent<StateMachineComponent>();
    GenericDataComponent* data = m_PlayerGenericData.getLive();
    if (data != nullptr && data->hasVariable(kFocusVariable))
      data->setFloatVariable(kFocusVariable, 1.0f);
  }
  return false;
}

bool MainGameState::onCharacterUnfocused(const EventArgs*)
{
  clearFocusTarget();
  if (ActorControllerComponent* actor = m_PlayerActorController.getLive())
    actor->setLookAtTargetName(Name32());
  if (SkeletalAnimationComponent* skeleton = m_PlayerSkeletalAnimation.getLive())
  {
    if (SkeletalAnimationComponent::IdleController* idle = skeleton->getIdleController())
      idle->flag = true;
  }
  return false;
}

// The pointers are cleared before the player's data is looked up, so the focus is gone even when
// that component is not live. Only variables that already exist are written, so none are created
// here.
void MainGameState::clearFocusTarget()
{
  m_FocusedCharacter = nullptr;
  m_FocusedCharacterStats = nullptr;
  m_FocusedCharacterComponent = nullptr;
  GenericDataComponent* data = m_PlayerGenericData.getLive();
  if (data == nullptr)
    return;
  if (data->hasVariable(kFocusVariable))
    data->setFloatVariable(kFocusVariable, 0.0f);
  if (data->hasVariable(kLockModeVariable))
    data->setIntVariable(kLockModeVariable, 0);
}

bool MainGameState::onConversationGameStateDeactivated(const EventArgs*)
{
  // An empty weak pointer detaches the action component from the interaction it was tied to.
  if (PlayerActionComponent* action = m_PlayerAction.getLive())
    action->setMasterObject(WeakPtr<InteractionComponent>());
  return false;
}

bool MainGameState::onPendingLockTargetEvent(const EventArgs* p_Args)
{
  GameObject* pending = objectOf(m_PendingLockTarget);
  // The pending target is locked only when the event is about that same object and it was visible
  // in the last frame. It stays pending either way, so a later event can try again.
  if (pending != nullptr && pending == eventObject(p_Args) && pending->wasVisibleLastFrame(0u))
    setLockedTarget(pending, 1.0f, 7);
  return false;
}

// The sequence name comes from the finisher target's stats blueprint. A missing target, stats
// component or blueprint leaves an invalid name, which ends the handler before the gameplay rules
// are touched.
bool MainGameState::onPlayObjectSequence(const EventArgs*)
{
  const CharacterStatsComponent* stats = m_FinisherTarget != nullptr ? m_FinisherTarget->findComponent<CharacterStatsComponent>() : nullptr;
  const CharacterStatsBlueprint* blueprint = stats != nullptr ? stats->getCharacterStatsBlueprint() : nullptr;
  const Name32 sequence = blueprint != nullptr ? blueprint->m_WeakpointFinishSequence : Name32();
  if (!sequence.valid())
    return false;
  if (HardCodedGameplay* rules = HardCodedGameplay::getInstancePtr())
        rules->setFinishingSequenceEnabled(true);
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  if (sequences->getByName(sequence) != nullptr)
    sequences->playActionSequence(sequence, m_FinisherTarget, 0u);
  return false;
}

bool MainGameState::onPlayerQuestEvent(const EventArgs* p_Args)
{
  // Testing m_Player as well matters: an event without an object yields null, which would
  // otherwise equal a null player and pass.
  if (p_Args == nullptr || eventObject(p_Args) != m_Player || m_Player == nullptr || p_Args->getName() != kQuestItemEvent)
    return false;
  Quest* quest = QuestManager::getInstance() != nullptr ? QuestManager::getInstance()->getByName(kItemQuest) : nullptr;
  const InventoryComponent* inventory = m_PlayerInventory.getLive();
  // The same name identifies both the event and the inventory item. The quest variable keeps its
  // old value when the item or the quest is not found.
  const Ptr<ItemInstance> item = inventory != nullptr ? inventory->getItem(kQuestItemEvent) : Ptr<ItemInstance>();
  if (quest != nullptr && item)
    quest->setCustomVariable(kItemLevelVariable, static_cast<int32_t>(item->getItemLevel()));
  return false;
}

bool MainGameState::onUpperBodyEvent(const EventArgs* p_Args)
{
  // The sender here is a component, which eventObject would turn into null, so its owner is looked
  // up directly. The parent test keeps upper bodies of other characters from clearing the player's
  // flag.
  const auto* component = p_Args != nullptr ? dynamic_cast<const GameObjectComponent*>(p_Args->getSender()) : nullptr;
  const GameObject* owner = component != nullptr ? component->getGameObject() : nullptr;
  if (owner != nullptr && owner->getName() == kUpperBody && owner->getParent() == m_Player)
    m_UpperBodyFlag = false;
  return false;
}

bool MainGameState::onHighlightLimb(const EventArgs* p_Args)
{
  const int32_t zone = eventInteger(p_Args);
  // Zones run from 1 to 8, and an event without an integer gives 0 and is ignored.
  if (zone >= 1 && zone <= 8)
    highlightHitZone(zone, 1, HighlightSelf, -1.0f, Tessel::Math2::Color{1.0f, 1.0f, 1.0f, 1.0f});
  return false;
}

bool MainGameState::onHighlightLimbAlternate(const EventArgs* p_Args)
{
  const int32_t zone = eventInteger(p_Args);
  // Takes the same zones as onHighlightLimb, but the flags add the exo child and the named child
  // to the object itself.
  if (zone >= 1 && zone <= 8)
    highlightHitZone(zone, 1, HighlightSelf | HighlightExoChild | HighlightNamedChild, -1.0f, Tessel::Math2::Color{1.0f, 1.0f, 1.0f, 1.0f});
  return false;
}

bool MainGameState::onRemoveLimbHighlight(const EventArgs* p_Args)
{
  LimbHighlighting::removeHighlights(eventInteger(p_Args), 1);
  return false;
}

bool MainGameState::onRemoveAllLimbHighlights(const EventArgs*)
{
  LimbHighlighting::removeHighlights(LimbHighlighting::kAnyGroup, 1);
  return false;
}

bool MainGameState::onSetFadeInDelay(const EventArgs* p_Args)
{
  // The delay comes as a float value; other payloads leave it as it is.
  if (p_Args == nullptr || p_Args->getType() != EventArgs::kTypeAny)
    return false;
  const Tessel::Foundation::NonRTTIAny& value = static_cast<const AnyEventArgs*>(p_Args)->getValue();
  // The stored type is compared by name before getValue is called, so a payload that holds an
  // integer, for instance, leaves the delay unchanged.
  if (value.getTypeName() == Name32(Tessel::Foundation::NonRTTIAnyTraits<float>::kTypeName))
    m_FadeInDelay = value.getValue<float>();
  return false;
}

bool MainGameState::onPlayerDied(const EventArgs*)
{
  m_PlayerDied = true;
  if (VantrelAppModule* game = gameModule())
    game->setPauseMenuOnFocusLoss(false);
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
    gameplay->resetImplantEffects();
  if (m_Player != nullptr)
  {
    // The four properties return to 1.0, passed as text because setPropertyValue is given strings
    // here.
    for (const Name32& property : kDiedMoveProperties)
      m_Player->setPropertyValue(property, "1.0");
  }
  if (InfluenceNodeControllerComponent* influence = m_InfluenceNodeController.getLive())
    influence->setInfluenceNodeMask(influence->getInfluenceNodeMask() & ~kFocusMask);
  GenericDataComponent* data = m_PlayerGenericData.getLive();
  // The injection's typed variable, where the quick item's use sets it.
  if (data != nullptr && data->hasVariable(kDeathVariable))
    data->setVariable(kDeathVariable, Tessel::Foundation::NonRTTIAny(false, Name32("Bool")));
  return false;
}

bool MainGameState::onInjectionUsed(const EventArgs*)
{
  if (auto* implant = dynamic_cast<ItemInstanceDataImplant*>(m_CurrentImplantData.getLive()))
  {
    // The count is unsigned, so taking one from 0 would wrap round to a huge number. A count of 3
    // becomes 2 and 0 stays 0.
    if (implant->getRemainingInjections() > 0u)
      implant->setRemainingInjections(implant->getRemainingInjections() - 1u);
  }
  return true;
}

bool MainGameState::onTargetUnavailable(const EventArgs* p_Args)
{
  GameObject* object = eventObject(p_Args);
  // Only the loss of the strictly locked target starts a search for the nearest one. The null test
  // keeps an event without an object from matching an absent lock.
  if (object != nullptr && object == getLockedTargetStrict())
    relockNearestTarget();
  return false;
}

// The player's death is split off first: it stops the skills and hides the conversation sheet, and
// none of the bookkeeping for a killed target runs.
bool MainGameState::onObjectDied(const EventArgs* p_Args)
{
  GameObject* object = eventObject(p_Args);
  if (object == nullptr)
    return false;
  if (object == m_Player)
  {
    if (ActorControllerComponent* actor = m_PlayerActorController.getLive())
      actor->deactivateSkills(false);
    setShapeVisible(kConversationSheet, false);
    return false;
  }
  // Aim memory is keyed by object name, so the entry goes with the object that died.
  m_TargetAimMemory.erase(object->getName());
  if (m_FinisherActive)
    m_KillDuringFinisher = true;
  // Set on each death other than the player's, whether or not a finisher is active. Only
  // m_KillDuringFinisher depends on m_FinisherActive.
  m_FinisherActiveTimer = 0.5f;
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
    gameplay->scheduleDeathHudEffect();
  // The indicator is held back while a focused character's stats are live, and for the one object
  // name that is excluded.
  if (object->getName() != kNoAutosaveDeath && m_FocusedCharacterStats.getLive() == nullptr)
  {
    if (VantrelAppModule* game = gameModule())
      game->showAutosaveIndicator("autosave");
  }
  return false;
}

bool MainGameState::onDelayedPlayerReaction(const EventArgs* p_Args)
{
  const auto* payload = dynamic_cast<const ObjectEventArgs*>(p_Args);
  GameObject* target = payload != nullptr ? dynamic_cast<GameObject*>(payload->getObject()) : nullptr;
  const GameObject* sender = payload != nullptr ? dynamic_cast<const GameObject*>(payload->getSender()) : nullptr;
  const ActorControllerComponent* actor = m_PlayerActorController.getLive();
  const SkillInstance* skill = actor != nullptr ? actor->getCurrentSkillInstance() : nullptr;
  // The reaction needs the player as payload, a game object as sender and a skill in progress,
  // whose name is recorded below. If one is absent, the shared stagger values keep their earlier
  // contents.
  if (target == nullptr || sender == nullptr || target != m_Player || skill == nullptr)
    return false;
  // The combat rules count the delay down, then stagger the player along the direction.
  const glm::vec3 offset = target->getWorldPosition() - sender->getWorldPosition();
  const float length = glm::length(offset);
  // The direction points from the sender to the player. An offset of (3, 0, 4) has length 5 and
  // gives (0.6, 0, 0.8), while a length near zero is left undivided to avoid a division by zero.
  CombatHelper::ms_LastStaggerDirection = length > 1e-8f ? offset / length : offset;
  CombatHelper::ms_LastStaggerDirectionName = skill->getSkillName();
  // The delay is stored as text in a property of the player, and strtof yields 0 when the text
  // does not start with a number.
  CombatHelper::ms_DelayedPlayerReactionTime = std::strtof(target->getPropertyValue(kPlayerSequenceProperty).c_str(), nullptr);
  return false;
}

bool MainGameState::onLockOnObjectRequested(const EventArgs* p_Args)
{
  Level* level = mainLevel();
  // The event's own name is the name of the object to lock, so the payload is not looked at.
  if (p_Args != nullptr && level != nullptr)
    setLockedTarget(level->getByName(p_Args->getName()), 1.0f, 7);
  return false;
}
} // namespace Vantrel
