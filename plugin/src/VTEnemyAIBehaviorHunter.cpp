#include "VTEnemyAIBehaviorHunter.h"

#include "VTActorStates.h"
#include "VTApplicationAccess.h"
#include "VTGameObjectNames.h"
#include "VTGameplay.h"
#include "VTNextMainGameState.h"

#include "TesselCoreAnimationPlaybackInfo.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreProperty.h"
#include "TesselMath2Util.h"

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

const Name32 EnemyAIBehaviorHunter::kRelocationEndEvent(0x5F908EBCu);
const Name32 EnemyAIBehaviorHunter::kMarkerRestoreEvent(0x62B2BDDAu);
const Name32 EnemyAIBehaviorHunter::kMarkerFadeEvent(0x66383A4Au);
const Name32 EnemyAIBehaviorHunter::kCloakedEvent(0x76480989u);
const Name32 EnemyAIBehaviorHunter::kRelocationProperty(0xB1F68F0Eu);
const Name32 EnemyAIBehaviorHunter::kRelocationAnimation(0xA1C1FD11u);
const Name32 EnemyAIBehaviorHunter::kRecoverSequence(0x8212BCFEu);
const Name32 EnemyAIBehaviorHunter::kSenderSequence(0xBA7C9D70u);
const Name32 EnemyAIBehaviorHunter::kForcedReaction(0x76912640u);
const Name32 EnemyAIBehaviorHunter::kCloakingDeviceDestroyed("CloakingDeviceDestroyed");
const Name32 EnemyAIBehaviorHunter::kStunnedEntry(0x9AF4286Eu);
const Name32 EnemyAIBehaviorHunter::kPassiveSpawnName("spawn_pak_e3_south_02_patrol_01");

namespace
{
const Name32 kCloakSkillA(0xB6C1A1CEu);
const Name32 kCloakSkillB(0xB6C1A1CFu);
const Name32 kCloakSkillEndEvent(0x167E2F16u);
const Name32 kStalkHint(0x32A347B5u);
const Name32 kStrikeHint(0x06B0B5D4u);
constexpr uint32_t kDamagingMessageBits = 0x180u;
constexpr uint32_t kRecoverState = 19u;
constexpr uint32_t kRelocationEndState = 22u;
constexpr uint32_t kLastDodgingState = 10u;
constexpr int32_t kForcedHitResult = 11;
constexpr uint32_t kCloakingDeviceParts = 0x38u;

GameObject* lockedTarget()
{
  NextMainGameState* state = NextMainGameState::getInstancePtr();
  return state != nullptr ? state->getLockedTarget() : nullptr;
}

void setVegetationForce(GameObject* p_Actor, float p_Factor)
{
  if (auto* body = p_Actor != nullptr ? p_Actor->findComponent<Tessel::Core::CharacterControllerComponent>() : nullptr)
    body->setVegetationForceFactor(p_Factor);
}

bool stunnedEntrySet(GameObject* p_Actor)
{
  auto* generic = p_Actor != nullptr ? p_Actor->findComponent<Tessel::Core::GenericDataComponent>() : nullptr;
  return generic != nullptr && generic->getDataContainerFlag(EnemyAIBehaviorHunter::kStunnedEntry);
}

void cancelSenderSequence(Tessel::Core::EventArgs& p_Args)
{
  auto* sender = dynamic_cast<GameObject*>(p_Args.getSender());
  Tessel::Core::TimedActionSequenceManager* sequences = Tessel::Core::TimedActionSequenceManager::getInstance();
  for (const Tessel::Core::TimedActionSequenceInstance& instance : sequences->getInstances())
  {
    if (instance.getSequenceName() == EnemyAIBehaviorHunter::kSenderSequence && instance.getObject() == sender &&
        instance.isPlaying())
    {
      sequences->cancelActionSequence(const_cast<Tessel::Core::TimedActionSequenceInstance*>(&instance));
      return;
    }
  }
}
} // namespace

// ---------------------------------------------------------------------------------------
// Per-actor data.

void EnemyAIBehaviorDataHunter::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  EnemyAIBehaviorDataAgile::addPropertiesToList(p_List);
  using D = EnemyAIBehaviorDataHunter;
  static Tessel::Core::GenericProperty<D, bool> s_Relocate(Name32(0x16F0E7E6u), &D::setRelocateWhenCloaked,
                                                           &D::getRelocateWhenCloaked);
  p_List.push_back(Tessel::Core::PropertyEntry{&s_Relocate, 0u});
}

bool EnemyAIBehaviorDataHunter::isRelocating() const
{
  GameObject* actor = getActorGameObject();
  return m_Relocating != 0 || (actor != nullptr && actor->isPropertyAnimated(EnemyAIBehaviorHunter::kRelocationProperty));
}

bool EnemyAIBehaviorDataHunter::allowsTeamLeaderChange()
{
  return !isRelocating();
}

bool EnemyAIBehaviorDataHunter::onSkillInstanceFinished(Tessel::Core::SkillInstance* p_Instance)
{
  const Name32 skill = p_Instance != nullptr ? p_Instance->getSkillName() : Name32::Blank;
  GameObject* actor = getActorGameObject();
  if ((skill == kCloakSkillA || skill == kCloakSkillB) && actor != nullptr)
  {
    Tessel::Core::EventArgs args(actor, Name32::Blank, 0u);
    actor->fireAnimationEvent(kCloakSkillEndEvent, args, 5u);
  }
  return EnemyAIBehaviorDataAgile::onSkillInstanceFinished(p_Instance);
}

// ---------------------------------------------------------------------------------------
// The behaviour.

bool EnemyAIBehaviorHunter::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  const bool saved = EnemyAIBehaviorAgile::saveToDescription(p_Desc);
  if (auto* header = dynamic_cast<Tessel::Core::AIBehaviorDesc*>(&p_Desc))
    header->setTypeName(getTypeName());
  return saved;
}

void EnemyAIBehaviorHunter::getEventList(Tessel::Core::AIEventList& p_List) const
{
  EnemyAIBehaviorAgile::getEventList(p_List);
  p_List.add(kMarkerRestoreEvent);
  p_List.add(kMarkerFadeEvent);
  p_List.add(kCloakedEvent);
  p_List.add(kRelocationEndEvent);
}

glm::vec3 EnemyAIBehaviorHunter::getRelocationPoint()
{
  const int32_t axis = Tessel::Math2::Util::randomInt(0, 3);
  const float distance = Tessel::Math2::Util::randomFloat(300.0f, 550.0f);
  GameObject* player = getPlayer();
  if (player == nullptr)
    return glm::vec3(0.0f);
  const glm::vec3 offsets[] = {glm::vec3(0.0f, 0.0f, distance), glm::vec3(0.0f, 0.0f, -distance),
                               glm::vec3(distance, 0.0f, 0.0f), glm::vec3(-distance, 0.0f, 0.0f)};
  return player->getWorldPosition() + player->getWorldOrientation() * offsets[axis & 3];
}

void EnemyAIBehaviorHunter::startRelocation(EnemyAIBehaviorDataHunter& p_Data)
{
  GameObject* actor = p_Data.getActorGameObject();
  p_Data.m_Relocating = 1;
  setVegetationForce(actor, 3.0f);
  const glm::vec3 point = getRelocationPoint();
  // The relocation runs on real time, not on a game clock a slow-motion moment would stretch.
  if (Tessel::Core::Interpolator* move = actor->animate(kRelocationProperty, Tessel::Foundation::NonRTTIAny(point, Name32::Blank),
                                                        Tessel::Math2::Util::randomFloat(0.5f, 1.0f), 0u))
    move->setClock(nullptr);
  if (auto* skeleton = actor->findComponent<Tessel::Core::SkeletalAnimationComponent>())
    skeleton->playAnimation(kRelocationAnimation, Name32::Blank, Tessel::Core::AnimationPlaybackInfo::DEFAULT, true);
}

bool EnemyAIBehaviorHunter::onEvent(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                    Tessel::Core::EventArgs& p_Args)
{
  auto* data = familyData(p_Data);
  GameObject* actor = data != nullptr ? data->getActorGameObject() : nullptr;
  ActorControllerComponent* controller = data != nullptr ? data->getActorController() : nullptr;
  const Name32 name = p_Args.getName();
  if (actor != nullptr && controller != nullptr)
  {
    if (name == kRelocationEndEvent)
    {
      actor->stopAnimatingProperty(kRelocationProperty);
      cancelSenderSequence(p_Args);
      data->m_Relocating = 0;
      Tessel::Core::TimedActionSequenceManager::getInstance()->playActionSequence(kRecoverSequence, actor, 0u);
      controller->setActorState(kRecoverState, true, kForcedReaction, nullptr, Name32::Blank);
    }
    else if (name == kMarkerRestoreEvent)
    {
      cancelSenderSequence(p_Args);
      GameObject* locked = lockedTarget();
      if (locked != nullptr && locked == p_Args.getSender())
      {
        if (UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr())
          marker->resetMarkerAlpha();
        if (UI3DHealthBar* bar = UI3DHealthBar::getInstancePtr())
          bar->restoreEnemyInfoAlpha();
      }
    }
    else if (name == kMarkerFadeEvent)
    {
      auto* stats = actor->findComponent<Tessel::Core::CharacterStatsComponent>();
      const Tessel::Core::CharacterStatsBlueprint* blueprint = stats != nullptr ? stats->getCharacterStatsBlueprint() : nullptr;
      const bool flagged = blueprint != nullptr && (blueprint->getBlueprintFlags() & 1u) != 0u;
      if (controller->getFollowTargetName() == kHeroName && !flagged && lockedTarget() == actor)
      {
        if (UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr())
          marker->fadeOutMarker(2.0f);
        if (UI3DHealthBar* bar = UI3DHealthBar::getInstancePtr())
          bar->fadeOutEnemyInfo(2.0f);
      }
    }
    else if (name == kCloakedEvent && controller->getFollowTargetName() == kHeroName)
    {
      if (lockedTarget() == actor)
        NextMainGameState::getInstancePtr()->unlockTarget(true);
      GameObject* firstChild = actor->getChildByIndex(0u);
      auto* model = firstChild != nullptr ? firstChild->findComponent<Tessel::Core::ModelComponent>() : nullptr;
      const bool cloaked = model != nullptr && !model->getModelVisible();
      GameObject* player = getPlayer();
      if (data->m_RelocateWhenCloaked && player != nullptr && data->getTargetGameObject() == player && cloaked)
        startRelocation(*data);
    }
  }
  return EnemyAIBehaviorAgile::onEvent(p_Component, p_Data, p_Args);
}

void EnemyAIBehaviorHunter::update(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds)
{
  auto* data = familyData(p_Data);
  GameObject* actor = data != nullptr ? data->getActorGameObject() : nullptr;
  ActorControllerComponent* controller = data != nullptr ? data->getActorController() : nullptr;
  if (actor != nullptr && controller != nullptr)
  {
    auto* generic = actor->findComponent<Tessel::Core::GenericDataComponent>();
    if (controller->getActorState() == kRelocationEndState)
    {
      if (data->m_Relocating > 0 || stunnedEntrySet(actor))
      {
        data->m_Relocating = 0;
        Tessel::Core::TimedActionSequenceManager::getInstance()->playActionSequence(kRecoverSequence, actor, 0u);
      }
    }
    else if (data->m_Relocating > 0)
    {
      // The movement runs on its own; the agile steps wait for it to end.
      if (actor->isPropertyAnimated(kRelocationProperty))
        return;
      data->m_Relocating = 0;
      setVegetationForce(actor, 1.0f);
    }
    if (generic != nullptr && generic->hasVariable(kCloakingDeviceDestroyed) &&
        generic->getIntVariable(kCloakingDeviceDestroyed) != 0)
    {
      GameObject* body = actor->getChildByName(kUpperBody);
      GameObject* device = body != nullptr ? body->getChildByName(kUpperBody) : nullptr;
      if (auto* model = device != nullptr ? device->findComponent<Tessel::Core::ModelComponent>() : nullptr)
        model->setSubModelVisibilityFlags(model->getSubModelVisibilityFlags() & ~kCloakingDeviceParts);
    }
  }
  EnemyAIBehaviorAgile::update(p_Component, p_Data, p_Seconds);
}

bool EnemyAIBehaviorHunter::onGameMessage(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                          Tessel::Core::GameMessage* p_Message)
{
  auto* data = familyData(p_Data);
  GameObject* actor = data != nullptr ? data->getActorGameObject() : nullptr;
  if (p_Message == nullptr || data == nullptr || actor == nullptr)
    return EnemyAIBehaviorAgile::onGameMessage(p_Component, p_Data, p_Message);
  const uint32_t type = p_Message->getMessageType();
  if ((type & kDamagingMessageBits) != 0u)
  {
    if (auto* stats = actor->findComponent<Tessel::Core::CharacterStatsComponent>())
      stats->setLockable(true);
  }
  if (type != kIncomingAttack)
    return EnemyAIBehaviorAgile::onGameMessage(p_Component, p_Data, p_Message);
  GameObject* creator = actor->getCreator();
  if (creator != nullptr && creator->getName() == kPassiveSpawnName)
    return false;
  ActorControllerComponent* controller = data->getActorController();
  if (controller != nullptr && controller->getActorState() <= kLastDodgingState)
  {
    data->m_StrikeTimer = 99.0f;
    tryEvade(data, false);
  }
  return false;
}

bool EnemyAIBehaviorHunter::handleHitMessage(ActorControllerComponent* p_Victim, GameObject* p_Attacker,
                                             Tessel::Core::GameMessage* p_Message, Tessel::Core::GameMessageHitEntry* p_Entry,
                                             Tessel::Core::SkillInstance* p_Skill,
                                             Tessel::Core::SkillMessageReactionData& p_Reaction)
{
  GameObject* actor = p_Victim->getGameObject();
  if (p_Message != nullptr && (p_Message->getMessageType() & kDamagingMessageBits) != 0u && actor != nullptr)
  {
    actor->stopAnimatingProperty(kRelocationProperty);
    setVegetationForce(actor, 1.0f);
  }
  const bool result = EnemyAIBehaviorAgile::handleHitMessage(p_Victim, p_Attacker, p_Message, p_Entry, p_Skill, p_Reaction);
  auto* data = dynamic_cast<EnemyAIBehaviorDataHunter*>(EnemyFamily::victimData(p_Victim));
  if ((data != nullptr && data->m_Relocating > 0) || stunnedEntrySet(actor))
  {
    p_Reaction.reactionType = kForcedHitResult;
    p_Reaction.reactionName = kForcedReaction;
  }
  return result;
}

void EnemyAIBehaviorHunter::handleStateAttack(AIComponent* p_Component, Data* p_Data, float p_Seconds, bool p_KeepStrikeWait)
{
  EnemyAIBehaviorAgile::handleStateAttack(p_Component, p_Data, p_Seconds, p_KeepStrikeWait);
  GameObject* actor = p_Data != nullptr ? p_Data->getActorGameObject() : nullptr;
  auto* skeleton = actor != nullptr ? actor->findComponent<Tessel::Core::SkeletalAnimationComponent>() : nullptr;
  if (skeleton != nullptr && skeleton->getAnimationSelectorActionHint() == kStalkHint)
    skeleton->setAnimationSelectorActionHint(kStrikeHint);
}

bool EnemyAIBehaviorHunter::tryActivateComboSkill(AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data,
                                                  Name32 p_NextSkill)
{
  auto* data = dynamic_cast<EnemyAIBehaviorDataHunter*>(p_Data);
  if (data != nullptr && data->m_Relocating > 0)
    return false;
  return EnemyAIBehaviorAgile::tryActivateComboSkill(p_Component, p_Data, p_NextSkill);
}

void EnemyAIBehaviorHunter::assignTeamLeader(Data* p_Data, GameObject* p_Actor)
{
  auto* data = familyData(p_Data);
  if (data != nullptr && data->isRelocating())
    return;
  EnemyAIBehaviorAgile::assignTeamLeader(p_Data, p_Actor);
}
} // namespace Vantrel
