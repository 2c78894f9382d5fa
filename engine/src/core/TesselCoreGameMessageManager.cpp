#include "TesselCoreGameMessageManager.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatReport.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCorePhysicsSkeleton.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <limits>

namespace Tessel::Core
{
GameMessageManager* GameMessageManager::getInstance()
{
  static GameMessageManager s_Manager;
  return &s_Manager;
}

GameMessage* GameMessageManager::create(const GameMessageDesc& p_Desc)
{
  auto message = std::make_unique<GameMessage>();
  message->m_TypeByte = static_cast<uint8_t>(p_Desc.type);
  message->m_MessageType = p_Desc.typeBits;
  message->m_Flags = p_Desc.flags;
  message->m_Source = p_Desc.owner;
  message->m_SendingInstance = p_Desc.creatingInstance;
  message->m_WorldPosition = p_Desc.position;
  message->m_MessagePosition = p_Desc.position;
  message->m_Reach = p_Desc.ranges[0];
  message->m_ImpactBits[0] = p_Desc.impactBits[0];
  message->m_ImpactBits[1] = p_Desc.impactBits[1];
  GameMessage* created = message.get();
  m_Messages.push_back(Record{std::move(message), p_Desc});
  return created;
}

bool GameMessageManager::remove(GameMessage* p_Message, bool p_Notify)
{
  auto found = std::find_if(m_Messages.begin(), m_Messages.end(),
                            [p_Message](const Record& p_Record) { return p_Record.message.get() == p_Message; });
  if (found == m_Messages.end())
    return false;
  m_Messages.erase(found);
  return true;
}

bool GameMessageManager::isSentBy(const SkillInstance* p_Instance) const
{
  return p_Instance != nullptr && std::any_of(m_Messages.begin(), m_Messages.end(), [p_Instance](const Record& p_Record) {
           return p_Record.desc.creatingInstance == p_Instance || p_Record.message->m_SendingInstance == p_Instance;
         });
}

uint32_t GameMessageManager::removeMessagesByCreator(const void* p_Creator)
{
  if (p_Creator == nullptr)
    return 0u;
  const size_t before = m_Messages.size();
  std::erase_if(m_Messages, [p_Creator](const Record& p_Record) { return p_Record.desc.creator == p_Creator; });
  return static_cast<uint32_t>(before - m_Messages.size());
}

namespace
{
// The type bits that make a message a hit on whoever it reaches.
constexpr uint32_t kHitTypeBits = 0x80u | 0x100u;
// The state byte of a physics bone whose body is simulated.
constexpr uint8_t kSimulatedBone = 2u;

// The type bit of a skill's warning that its attack comes (the incoming attack an actor may
// dodge or counter).
constexpr uint32_t kIncomingAttackBit = 0x40u;

bool isHit(const GameMessageDesc& p_Desc) { return p_Desc.creatingInstance != nullptr && (p_Desc.typeBits & kHitTypeBits) != 0u; }
bool isAttackWarning(const GameMessageDesc& p_Desc)
{
  return p_Desc.creatingInstance != nullptr && (p_Desc.typeBits & kIncomingAttackBit) != 0u;
}

// A blow of an actor that aims at one of the victim's limbs strikes that limb's bone, when the
// victim's behaviour data lets that limb be aimed at; refused, the blow touches no bone and the
// combat rules place it themselves.
void aimAtLimb(GameMessageHitEntry& p_Entry, const GameObject* p_Attacker, GameObject& p_Victim, const AIComponent* p_AI)
{
  const auto* aiming = p_Attacker != nullptr ? p_Attacker->findComponent<ActorControllerComponent>() : nullptr;
  if (aiming == nullptr)
    return;
  const uint32_t limb = aiming->getAimedLimbNumber();
  const Foundation::Name32 bone = aiming->getCurrentAimedBone();
  if (limb == 0u || limb > 8u || !bone.valid())
    return;
  const AIBehaviorData* data = p_AI != nullptr ? p_AI->getAIBehaviorData() : nullptr;
  if (data != nullptr)
  {
    const bool allowed = data->canLimbBeAimed(bone);
    CombatReport::limbAimAsked(p_Attacker, p_Victim, bone, allowed);
    if (!allowed)
      return;
  }
  p_Entry.boneName = bone;
  p_Entry.hitBones[0].object = p_Victim.getChildByName(bone);
  p_Entry.hitBones[0].hitZone = static_cast<uint8_t>(limb);
  p_Entry.hitBoneCount = 1u;
}

// A blow aimed at no limb strikes the hit object of the victim's body nearest its striker: of the
// bones of the victim's physics skeleton that are simulated (state 2), those the victim has a
// child object of the same name for. A victim without such bones is struck as a whole.
void touchNearestBone(GameMessageHitEntry& p_Entry, const GameObject* p_Attacker, GameObject& p_Victim)
{
  const auto* simulation = p_Victim.findComponent<PhysicsSimulationComponent>();
  const PhysicsSkeleton* skeleton =
      simulation != nullptr ? PhysicsSkeletonManager::getInstance()->getByName(simulation->getPhysicsSkeletonName()) : nullptr;
  if (p_Entry.hitBoneCount != 0u || p_Attacker == nullptr || skeleton == nullptr)
    return;
  float nearest = std::numeric_limits<float>::max();
  for (const PhysicsBone* bone : skeleton->getPhysicsBones())
  {
    if (bone->getIndex() >= PhysicsBone::ms_Datas.size() || PhysicsBone::ms_Datas[bone->getIndex()].state != kSimulatedBone)
      continue;
    GameObject* object = p_Victim.getChildByName(bone->getName());
    if (object == nullptr)
      continue;
    const glm::vec3 body = p_Victim.getWorldPosition() + p_Victim.getWorldOrientation() * bone->getOffset();
    const float distance = glm::length(body - p_Attacker->getWorldPosition());
    if (distance >= nearest)
      continue;
    nearest = distance;
    p_Entry.boneName = bone->getName();
    p_Entry.hitBones[0].object = object;
    p_Entry.hitBones[0].hitZone = 0u;
    p_Entry.hitBoneCount = 1u;
  }
}

// The share of health the victim has (0 for one without stats).
float healthOf(const GameObject& p_Victim)
{
  const auto* stats = p_Victim.findComponent<CharacterStatsComponent>();
  return stats != nullptr ? stats->getHealth() : 0.0f;
}

// One hit of the message on one victim, as the engine plays it: the combat rules fill the
// reaction record, the victim's health takes its change and the reaction plays, then the victim
// and its AI hear of it.
void strike(GameObject& p_Victim, GameMessage& p_Message, const GameMessageDesc& p_Desc, float p_Distance)
{
  auto* controller = p_Victim.findComponent<ActorControllerComponent>();
  if (controller == nullptr)
    return;
  auto* ai = p_Victim.findComponent<AIComponent>();
  SkillMessageReactionData reaction;
  GameMessageHitEntry entry;
  entry.position = p_Victim.getWorldPosition();
  aimAtLimb(entry, p_Desc.owner, p_Victim, ai);
  touchNearestBone(entry, p_Desc.owner, p_Victim);
  // The combat rules may take the victim's health themselves (a boss passes what its parts lose
  // on to its own health): the report gives what the hit took in all.
  const float healthBefore = healthOf(p_Victim);
  if (ActorControllerComponent::m_AffectedBySkillListener != nullptr)
    ActorControllerComponent::m_AffectedBySkillListener->onAffectedBySkill(controller, p_Desc.owner, &p_Message, &entry,
                                                                           p_Desc.creatingInstance, reaction);
  else if (ai != nullptr)
    ai->onHitReaction(controller, p_Desc.owner, &p_Message, &entry, p_Desc.creatingInstance, reaction);
  if (auto* stats = p_Victim.findComponent<CharacterStatsComponent>())
    stats->changeHealthRelative(reaction.relativeHealthChange, p_Desc.owner);
  CombatReport::hitStruck(p_Desc.owner, p_Victim, p_Desc.creatingInstance, reaction, healthOf(p_Victim) - healthBefore, p_Distance,
                          p_Desc.ranges[0]);
  // The victim shows the reaction before it hears of the hit, so that it may act out of it.
  controller->setKnockBackSource(p_Desc.position);
  controller->setStoredHitReactionData(reaction);
  controller->playStoredHitReaction();
  // A parried blow throws its striker back.
  if ((reaction.flags & ActorControllerComponent::kParriedReactionFlag) != 0u && p_Desc.owner != nullptr)
  {
    if (auto* attacker = p_Desc.owner->findComponent<ActorControllerComponent>())
      attacker->recoilFromParry();
  }
  controller->setSkillLastAffectedBy(p_Desc.creatingInstance, false);
  p_Desc.creatingInstance->recordDamage();
  ++p_Message.m_HitCount;
  p_Victim.fireEvent(ActorControllerComponent::EventHitBySkill,
                     new ObjectSkillEventArgs(&p_Victim, p_Desc.owner, p_Desc.skill));
  if (ai != nullptr)
    ai->sendHitBySkill(p_Desc.owner, p_Desc.creatingInstance, &p_Message);
}

// A body takes no more blows: the swings that reach it strike nothing and count for no one.
bool isDead(const GameObject& p_Object)
{
  const auto* controller = p_Object.findComponent<ActorControllerComponent>();
  return controller != nullptr && controller->getActorState() == ActorControllerComponent::kDeadActorState;
}

// An inactive object (or one below an inactive parent) is out of the scene: no message reaches
// it, as none reaches the player's inventory double that stands at the player's place.
bool reaches(const GameMessageDesc& p_Desc, const GameObject& p_Receiver)
{
  if (&p_Receiver == p_Desc.owner || !p_Receiver.getDerivedActive())
    return false;
  if (p_Desc.receiver != nullptr)
    return &p_Receiver == p_Desc.receiver;
  return glm::length(p_Receiver.getWorldPosition() - p_Desc.position) <= p_Desc.ranges[0];
}

float horizontalDistance(const GameMessageDesc& p_Desc, const GameObject& p_Victim)
{
  const glm::vec3 offset = p_Victim.getWorldPosition() - p_Desc.position;
  return std::sqrt(offset.x * offset.x + offset.z * offset.z);
}

// Where a blow leaves a victim it does not strike.
enum class Escape
{
  None,
  OutOfReach,
  OutsideArc,
  Evaded,
};

// Whether the blow's volume holds the victim: its reach and height about where the owner stood,
// its arc about the way the owner faced, and the victim's sides it can strike.
// How far above or below the blow's height band the victim's body is: 0 when the band
// (the blow's height either way from where it left) meets the body, which stands from the
// victim's feet up by its capsule's height. A blow from above (a hovering drone's) meets the
// head, not only the feet.
float verticalGap(const GameMessageDesc& p_Desc, const GameObject& p_Victim)
{
  const auto* character = p_Victim.findComponent<CharacterControllerComponent>();
  const float feet = p_Victim.getWorldPosition().y;
  const float top = feet + (character != nullptr ? std::max(character->m_CapsuleHeight, 0.0f) : 0.0f);
  const float from = p_Desc.position.y;
  return std::max({0.0f, feet - from, from - top});
}

Escape escapeOf(const GameMessageDesc& p_Desc, const GameObject& p_Victim)
{
  const glm::vec3 offset = p_Victim.getWorldPosition() - p_Desc.position;
  const float distance = horizontalDistance(p_Desc, p_Victim);
  if (distance > p_Desc.ranges[0] || (p_Desc.height > 0.0f && verticalGap(p_Desc, p_Victim) > p_Desc.height))
    return Escape::OutOfReach;
  const glm::vec2 facing(p_Desc.direction.x, p_Desc.direction.z);
  if (p_Desc.arc < 6.2831853f && distance > 1e-3f && glm::length(facing) > 1e-6f)
  {
    const float cosine = glm::dot(glm::normalize(facing), glm::vec2(offset.x, offset.z) / distance);
    if (std::acos(std::clamp(cosine, -1.0f, 1.0f)) > 0.5f * p_Desc.arc + 1e-4f)
      return Escape::OutsideArc;
  }
  if (p_Desc.zones != 0u && (ActorControllerComponent::getHitZone(p_Desc.owner, &p_Victim, false, nullptr) & p_Desc.zones) == 0u)
    return Escape::OutsideArc;
  const auto* controller = p_Victim.findComponent<ActorControllerComponent>();
  const SkillInstance* running = controller != nullptr ? controller->getCurrentSkillInstance() : nullptr;
  if (running != nullptr && running->isInsideEvasionTimeWindow())
    return Escape::Evaded;
  return Escape::None;
}

// A blow is meant for those its owner is hostile towards; an owner without stats (a trap, a
// level hazard) has no side and strikes everyone.
bool isFoe(const GameMessageDesc& p_Desc, const GameObject& p_Victim)
{
  const auto* own = p_Desc.owner != nullptr ? p_Desc.owner->findComponent<CharacterStatsComponent>() : nullptr;
  return own == nullptr || own->isHostileTowards(p_Victim.findComponent<CharacterStatsComponent>());
}

const char* escapeWord(Escape p_Escape)
{
  switch (p_Escape)
  {
  case Escape::OutOfReach:
    return "out-of-reach";
  case Escape::OutsideArc:
    return "outside-arc";
  case Escape::Evaded:
    return "evaded";
  default:
    return "";
  }
}
} // namespace

uint32_t GameMessageManager::deliver(const Level& p_Level)
{
  // Receivers may create messages of their own while they react; those wait for the next
  // delivery, so the messages to hand on are taken out first.
  std::vector<Record> handedOn;
  for (auto it = m_Messages.begin(); it != m_Messages.end();)
  {
    if (it->desc.ranges[0] > 0.0f || it->desc.receiver != nullptr)
    {
      handedOn.push_back(std::move(*it));
      it = m_Messages.erase(it);
    }
    else
    {
      ++it;
    }
  }
  uint32_t handed = 0u;
  // A receiver's reaction may add objects to the level: walk the objects as they were.
  const std::vector<Ptr<GameObject>> objects(p_Level.getObjects().begin(), p_Level.getObjects().end());
  for (Record& record : handedOn)
  {
    if (isHit(record.desc))
    {
      handed += strikeVolume(record, objects);
      continue;
    }
    for (const Ptr<GameObject>& object : objects)
    {
      GameObject* receiver = object.get();
      if (receiver == nullptr || !reaches(record.desc, *receiver))
        continue;
      // An attack is coming only for those it is meant for: its owner's allies about it do not
      // take its warning for an attack on them.
      if (isAttackWarning(record.desc) && !isFoe(record.desc, *receiver))
        continue;
      auto* ai = receiver->findComponent<AIComponent>();
      if (ai == nullptr)
        continue;
      ai->sendGameMessage(record.message.get());
      ++handed;
    }
  }
  return handed;
}

uint32_t GameMessageManager::strikeVolume(Record& p_Record, const std::vector<Ptr<GameObject>>& p_Objects)
{
  const GameMessageDesc& desc = p_Record.desc;
  uint32_t struck = 0u;
  for (const Ptr<GameObject>& object : p_Objects)
  {
    GameObject* victim = object.get();
    if (victim == nullptr || victim == desc.owner || !victim->getDerivedActive() ||
        victim->findComponent<ActorControllerComponent>() == nullptr || isDead(*victim) || !isFoe(desc, *victim))
      continue;
    const Escape escape = escapeOf(desc, *victim);
    if (escape == Escape::None)
    {
      strike(*victim, *p_Record.message, desc, horizontalDistance(desc, *victim));
      ++struck;
    }
    else if (escape != Escape::OutOfReach || victim == desc.target)
    {
      CombatReport::blowMissed(desc.owner, *victim, desc.creatingInstance, escapeWord(escape), horizontalDistance(desc, *victim),
                               desc.ranges[0]);
    }
  }
  return struck;
}

const GameMessageManager::Record* GameMessageManager::findRecord(const GameMessage* p_Message) const
{
  for (const Record& record : m_Messages)
    if (record.message.get() == p_Message)
      return &record;
  return nullptr;
}

GameMessage* GameMessageManager::findMessage(Foundation::Name32 p_Name) const
{
  for (const Record& record : m_Messages)
    if (record.desc.name == p_Name)
      return record.message.get();
  return nullptr;
}

GameMessage* GameMessageManager::findMessage(const void* p_Creator, Foundation::Name32 p_Name) const
{
  for (const Record& record : m_Messages)
    if (record.desc.creator == p_Creator && record.desc.name == p_Name)
      return record.message.get();
  return nullptr;
}

const GameMessageDesc* GameMessageManager::getDesc(const GameMessage* p_Message) const
{
  const Record* record = findRecord(p_Message);
  return record != nullptr ? &record->desc : nullptr;
}

bool GameMessageManager::contains(const GameMessage* p_Message) const
{
  return findRecord(p_Message) != nullptr;
}
} // namespace Tessel::Core
