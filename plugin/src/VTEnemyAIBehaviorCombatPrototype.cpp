#include "VTEnemyAIBehaviorCombatPrototype.h"

#include "VTCombatHelper.h"

#include "TesselCoreAnimationPlaybackInfo.h"
#include "TesselCoreCombat.h"
#include "TesselCoreLog.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselMath2Util.h"

#include <cmath>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

const char* const kGuardBlockModeNames = "DoNotBlock:BlockVerticalAttacks:BlockHorizontalAttacks";
const Name32 EnemyAIBehaviorCombatPrototype::kLeftGuardPartName(0xDE2075F3u);
const Name32 EnemyAIBehaviorCombatPrototype::kRightGuardPartName(0xDE2075F9u);
const Name32 EnemyAIBehaviorCombatPrototype::kCombatActionHint("combat");
const Name32 EnemyAIBehaviorCombatPrototype::kLayoutChangedEvent(0x726B997Au);

namespace
{
const Name32 kUnblockableAlias(0xAA0F9F49u);
const Name32 kSideReactionEvent(0x282A6575u);
const Name32 kCounterCueEvent(0xB42E308Cu);
const Name32 kParriedAttackerEvent(0xE710845Cu);
const Name32 kSideReactionAnimation(0x5AC0F618u);
constexpr uint8_t kModeNone = 0u;
constexpr uint8_t kModeVertical = 1u;
constexpr uint8_t kModeHorizontal = 2u;

float drawUnit()
{
  return Tessel::Math2::Util::randomFloat(0.0f, 1.0f);
}

void fireOn(GameObject* p_Target, Name32 p_Event, GameObject* p_Other)
{
  Tessel::Core::ObjectAnyEventArgs args(p_Target, p_Other, Tessel::Foundation::NonRTTIAny(), 0u);
  p_Target->fireAnimationEvent(p_Event, args, 2u);
}
} // namespace

// ---------------------------------------------------------------------------------------
// Descriptions.

void EnemyAIBehaviorDescCombatPrototype::setOwnDefaults()
{
  m_BlockChance = 0.5f;
  m_HorizontalBlockChance = 0.5f;
  m_BlockModeInterval = glm::vec2(4.0f, 8.0f);
  m_BlockRaiseTime = 0.25f;
  m_HorizontalBlockActionHint = Name32::Blank;
  m_VerticalBlockActionHint = Name32::Blank;
  m_SwitchChanceFirstHit = 0.5f;
  m_SwitchChanceSecondHit = 0.75f;
  m_SwitchChanceLaterHits = 1.0f;
}

void EnemyAIBehaviorDescCombatPrototype::setToDefault()
{
  setOwnDefaults();
  EnemyFamilyDesc::setToDefault();
}

void EnemyAIBehaviorDescCombatPrototype::serialize(Tessel::Core::Serializer& p_Serializer)
{
  EnemyAIBehaviorDescPassive::serialize(p_Serializer);
  p_Serializer.serialize(m_BlockChance);
  p_Serializer.serialize(m_HorizontalBlockChance);
  serializeVec2(p_Serializer, m_BlockModeInterval);
  p_Serializer.serialize(m_BlockRaiseTime);
  p_Serializer.serialize(m_HorizontalBlockActionHint);
  p_Serializer.serialize(m_VerticalBlockActionHint);
  p_Serializer.serialize(m_SwitchChanceFirstHit);
  p_Serializer.serialize(m_SwitchChanceSecondHit);
  p_Serializer.serialize(m_SwitchChanceLaterHits);
}

// ---------------------------------------------------------------------------------------
// Per-actor data.

void EnemyAIBehaviorDataCombatPrototype::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  EnemyAIBehaviorDataPassive::addPropertiesToList(p_List);
  using D = EnemyAIBehaviorDataCombatPrototype;
  static Tessel::Core::GenericEnumProperty<D> s_BlockMode(Name32(0x1C710C5Du), kGuardBlockModeNames, &D::setBlockMode,
                                                          &D::getBlockMode);
  static Tessel::Core::GenericReadOnlyProperty<D, float> s_Next(Name32(0x6FBB2506u), &D::getTimeToNextBlockMode);
  static Tessel::Core::GenericReadOnlyProperty<D, unsigned char> s_Hits(Name32(0x2554801Fu), &D::getHitsSinceGuardChange);
  p_List.push_back(Tessel::Core::PropertyEntry{&s_BlockMode, 0u});
  p_List.push_back(Tessel::Core::PropertyEntry{&s_Next, 0u});
  p_List.push_back(Tessel::Core::PropertyEntry{&s_Hits, 0u});
}

void EnemyAIBehaviorDataCombatPrototype::setBlockMode(unsigned char p_Mode)
{
  if (p_Mode == m_BlockMode)
    return;
  m_BlockMode = p_Mode;
  ActorControllerComponent* controller = getActorController();
  if (auto* skeleton = controller != nullptr ? controller->getSkeletalAnimationComponent() : nullptr)
  {
    if (p_Mode == kModeNone)
    {
      skeleton->setAnimationSelectorActionHint(EnemyAIBehaviorCombatPrototype::kCombatActionHint);
      m_ActionHint = EnemyAIBehaviorCombatPrototype::kCombatActionHint;
    }
    else
    {
      skeleton->setAnimationSelectorActionHint(m_ActionHint);
      m_GuardRaiseTimer = 0.0f;
    }
  }
  m_BlockModeTimer = 0.0f;
}

// ---------------------------------------------------------------------------------------
// The behaviour.

EnemyAIBehaviorCombatPrototype::EnemyAIBehaviorCombatPrototype(const Tessel::Core::ObjectDesc* p_Desc)
    : EnemyFamilyBehavior(p_Desc)
{
  if (p_Desc != nullptr)
    copyOwnFields(*p_Desc);
}

void EnemyAIBehaviorCombatPrototype::copyOwnFields(const Tessel::Core::ObjectDesc& p_Desc)
{
  const auto* desc = dynamic_cast<const EnemyAIBehaviorDescCombatPrototype*>(&p_Desc);
  if (desc == nullptr)
    return;
  m_BlockChance = desc->m_BlockChance;
  m_HorizontalBlockChance = desc->m_HorizontalBlockChance;
  m_BlockModeInterval = desc->m_BlockModeInterval;
  m_BlockRaiseTime = desc->m_BlockRaiseTime;
  m_HorizontalBlockActionHint = desc->m_HorizontalBlockActionHint;
  m_VerticalBlockActionHint = desc->m_VerticalBlockActionHint;
  m_SwitchChanceFirstHit = desc->m_SwitchChanceFirstHit;
  m_SwitchChanceSecondHit = desc->m_SwitchChanceSecondHit;
  m_SwitchChanceLaterHits = desc->m_SwitchChanceLaterHits;
}

void EnemyAIBehaviorCombatPrototype::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  EnemyAIBehaviorPassive::addPropertiesToList(p_List);
  using C = EnemyAIBehaviorCombatPrototype;
  using Tessel::Core::GenericProperty;
  using Tessel::Core::GenericPropertyConstRef;
  static GenericProperty<C, float> s_Block(Name32(0x6F620271u), &C::setBlockChance, &C::getBlockChance);
  static GenericProperty<C, float> s_Horizontal(Name32(0x04D3370Du), &C::setHorizontalBlockChance,
                                                &C::getHorizontalBlockChance);
  static GenericPropertyConstRef<C, glm::vec2> s_Interval(Name32(0xA45DAB46u), &C::setBlockModeInterval,
                                                          &C::getBlockModeInterval);
  static GenericProperty<C, float> s_Raise(Name32(0x86FFDA01u), &C::setBlockRaiseTime, &C::getBlockRaiseTime);
  static GenericPropertyConstRef<C, Name32> s_HorizontalHint(Name32(0xF48ECB03u), &C::setHorizontalBlockActionHint,
                                                             &C::getHorizontalBlockActionHint);
  static GenericPropertyConstRef<C, Name32> s_VerticalHint(Name32(0xC878D4D1u), &C::setVerticalBlockActionHint,
                                                           &C::getVerticalBlockActionHint);
  static GenericProperty<C, float> s_First(Name32(0xCB305B54u), &C::setSwitchChanceFirstHit, &C::getSwitchChanceFirstHit);
  static GenericProperty<C, float> s_Second(Name32(0xCB305B55u), &C::setSwitchChanceSecondHit,
                                            &C::getSwitchChanceSecondHit);
  static GenericProperty<C, float> s_Later(Name32(0x41BEEFD3u), &C::setSwitchChanceLaterHits, &C::getSwitchChanceLaterHits);
  for (Tessel::Core::Property* property : std::initializer_list<Tessel::Core::Property*>{
           &s_Block, &s_Horizontal, &s_Interval, &s_Raise, &s_HorizontalHint, &s_VerticalHint, &s_First, &s_Second, &s_Later})
    p_List.push_back(Tessel::Core::PropertyEntry{property, 0u});
}

bool EnemyAIBehaviorCombatPrototype::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  EnemyAIBehaviorPassive::initFromDescription(p_Desc);
  copyOwnFields(p_Desc);
  return true;
}

bool EnemyAIBehaviorCombatPrototype::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  EnemyAIBehaviorPassive::saveToDescription(p_Desc);
  if (auto* header = dynamic_cast<Tessel::Core::AIBehaviorDesc*>(&p_Desc))
    header->setTypeName(getTypeName());
  if (auto* desc = dynamic_cast<EnemyAIBehaviorDescCombatPrototype*>(&p_Desc))
  {
    desc->m_BlockChance = m_BlockChance;
    desc->m_HorizontalBlockChance = m_HorizontalBlockChance;
    desc->m_BlockModeInterval = m_BlockModeInterval;
    desc->m_BlockRaiseTime = m_BlockRaiseTime;
    desc->m_HorizontalBlockActionHint = m_HorizontalBlockActionHint;
    desc->m_VerticalBlockActionHint = m_VerticalBlockActionHint;
    desc->m_SwitchChanceFirstHit = m_SwitchChanceFirstHit;
    desc->m_SwitchChanceSecondHit = m_SwitchChanceSecondHit;
    desc->m_SwitchChanceLaterHits = m_SwitchChanceLaterHits;
  }
  return true;
}

bool EnemyAIBehaviorCombatPrototype::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  if (auto* data = familyData(p_Data))
  {
    data->m_BlockMode = kModeNone;
    data->m_HitsSinceGuardChange = 0u;
    data->m_BlockModeTimer = 0.0f;
    data->m_NextBlockModeTime = 0.0f;
    data->m_GuardRaiseTimer = 0.0f;
    data->m_PartsApart = false;
    data->m_PartCheckCountdown = 0.5f;
  }
  if (GameObject* actor = p_Component != nullptr ? p_Component->getGameObject() : nullptr)
    actor->addQueryFlags(0x80000000u);
  return EnemyAIBehaviorPassive::init(p_Component, p_Data);
}

void EnemyAIBehaviorCombatPrototype::reportMissingGuardPart(EnemyAIBehaviorDataCombatPrototype& p_Data, const char* p_What)
{
  if (p_Data.m_MissingGuardPartReported)
    return;
  p_Data.m_MissingGuardPartReported = true;
  GameObject* actor = p_Data.getActorGameObject();
  Tessel::Core::LogManager::getDefaultLog()->logMessage(
      "plugin/src/VTEnemyAIBehaviorCombatPrototype", "Vantrel::EnemyAIBehaviorCombatPrototype::update", __LINE__, 2,
      Tessel::Foundation::String(actor != nullptr ? actor->getName().getString() : "?") + " has no guard part " + p_What +
          "; its weak points stay as they are.");
}

void EnemyAIBehaviorCombatPrototype::checkPartLayout(EnemyAIBehaviorDataCombatPrototype& p_Data)
{
  GameObject* actor = p_Data.getActorGameObject();
  auto* model = actor != nullptr ? actor->findComponent<Tessel::Core::ModelComponent>() : nullptr;
  Tessel::Core::Skeleton* skeleton = model != nullptr ? model->getSkeleton() : nullptr;
  if (skeleton == nullptr)
  {
    reportMissingGuardPart(p_Data, "skeleton");
    return;
  }
  glm::vec3 left(0.0f);
  glm::vec3 right(0.0f);
  // A name the bone table lacks gives no bone: the check is skipped, never read past the table.
  if (!skeleton->getBoneWorldPosition(skeleton->getBoneIndex(kLeftGuardPartName), left) ||
      !skeleton->getBoneWorldPosition(skeleton->getBoneIndex(kRightGuardPartName), right))
  {
    reportMissingGuardPart(p_Data, "bone");
    return;
  }
  const bool apart = std::fabs(left.y - right.y) > 100.0f;
  if (apart == p_Data.m_PartsApart)
    return;
  GameObject* leftPart = actor->getChildByName(kLeftGuardPartName);
  GameObject* rightPart = actor->getChildByName(kRightGuardPartName);
  auto* leftPiece = leftPart != nullptr ? leftPart->findComponent<Tessel::Core::CombatGearPieceComponent>() : nullptr;
  auto* rightPiece = rightPart != nullptr ? rightPart->findComponent<Tessel::Core::CombatGearPieceComponent>() : nullptr;
  if (leftPiece == nullptr || rightPiece == nullptr)
  {
    reportMissingGuardPart(p_Data, "object or gear piece");
    return;
  }
  leftPiece->setWeakpointSlot(apart ? 1u : 3u);
  rightPiece->setWeakpointSlot(apart ? 0u : 2u);
  actor->fireEvent(kLayoutChangedEvent, nullptr);
  p_Data.m_PartsApart = apart;
}

void EnemyAIBehaviorCombatPrototype::update(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds)
{
  if (auto* data = familyData(p_Data))
  {
    if (data->m_GuardRaiseTimer < m_BlockRaiseTime)
      data->m_GuardRaiseTimer += p_Seconds;
    // The counter lock runs out like the other countdowns, so one result 15 does not end
    // countering for the rest of the actor's life.
    if (data->m_CounterLock > 0.0f)
      data->m_CounterLock -= p_Seconds;
    data->m_PartCheckCountdown -= p_Seconds;
    if (!(data->m_PartCheckCountdown > 0.0f))
    {
      data->m_PartCheckCountdown = 0.5f;
      checkPartLayout(*data);
    }
  }
  EnemyAIBehaviorPassive::update(p_Component, p_Data, p_Seconds);
}

void EnemyAIBehaviorCombatPrototype::handleStateAttack(AIComponent* p_Component, Data* p_Data, float p_Seconds,
                                                       bool p_KeepStrikeWait)
{
  auto* data = familyData(p_Data);
  ActorControllerComponent* controller = p_Data->getActorController();
  if (data != nullptr && controller != nullptr)
  {
    if (m_BlockChance <= 1e-6f || controller->getCurrentSkillInstance() != nullptr)
    {
      data->m_NextBlockModeTime = 0.0f;
      data->m_GuardRaiseTimer = m_BlockRaiseTime;
    }
    else if (!(glm::dot(m_BlockModeInterval, m_BlockModeInterval) < 1e-12f && data->m_BlockMode != kModeNone))
    {
      data->m_BlockModeTimer += p_Seconds;
      if (data->m_BlockModeTimer >= data->m_NextBlockModeTime)
      {
        Name32 hint = kCombatActionHint;
        uint8_t mode = kModeNone;
        if (drawUnit() <= m_BlockChance)
        {
          mode = drawUnit() <= m_HorizontalBlockChance ? kModeHorizontal : kModeVertical;
          hint = mode == kModeHorizontal ? m_HorizontalBlockActionHint : m_VerticalBlockActionHint;
          data->m_GuardRaiseTimer = m_BlockRaiseTime;
          if (mode != data->m_BlockMode)
            data->m_HitsSinceGuardChange = 0u;
        }
        data->m_ActionHint = hint;
        data->setBlockMode(mode);
        data->m_NextBlockModeTime = Tessel::Math2::Util::randomFloat(m_BlockModeInterval.x, m_BlockModeInterval.y);
      }
    }
    if (auto* skeleton = controller->getSkeletalAnimationComponent();
        skeleton != nullptr && skeleton->getAnimationSelectorActionHint() != data->m_ActionHint)
      skeleton->setAnimationSelectorActionHint(data->m_ActionHint);
  }
  BaseEnemyAIBehavior::handleStateAttack(p_Component, p_Data, p_Seconds, p_KeepStrikeWait);
}

GameObject* EnemyAIBehaviorCombatPrototype::findStruckGuardPart(const Tessel::Core::GameMessageHitEntry* p_Entry, int& p_Side)
{
  if (p_Entry == nullptr)
    return nullptr;
  const uint32_t count = std::min<uint32_t>(p_Entry->hitBoneCount, Tessel::Core::GameMessageHitEntry::kMaxHitBones);
  for (uint32_t i = 0u; i < count; ++i)
  {
    GameObject* bone = p_Entry->hitBones[i].object;
    if (bone == nullptr)
      continue;
    const Name32 name = bone->getNameAsChild();
    if (name != kRightGuardPartName && name != kLeftGuardPartName)
      continue;
    p_Side = name == kRightGuardPartName ? 1 : 2;
    GameObject* owner = bone->getParent() != nullptr ? bone->getParent() : bone;
    return owner->getChildByName(name);
  }
  return nullptr;
}

bool EnemyAIBehaviorCombatPrototype::handleHitMessage(ActorControllerComponent* p_Victim, GameObject* p_Attacker,
                                                      Tessel::Core::GameMessage* p_Message,
                                                      Tessel::Core::GameMessageHitEntry* p_Entry,
                                                      Tessel::Core::SkillInstance* p_Skill,
                                                      Tessel::Core::SkillMessageReactionData& p_Reaction)
{
  GameObject* victim = p_Victim->getGameObject();
  auto* data = dynamic_cast<EnemyAIBehaviorDataCombatPrototype*>(EnemyFamily::victimData(p_Victim));
  auto* ai = victim != nullptr ? victim->findComponent<AIComponent>() : nullptr;
  const auto* chances = ai != nullptr ? dynamic_cast<const EnemyAIBehaviorCombatPrototype*>(ai->getAIBehavior()) : nullptr;
  if (chances == nullptr)
    chances = this;
  const uint32_t state = p_Victim->getActorState();
  const uint32_t zone = ActorControllerComponent::getHitZone(p_Attacker, victim, false, nullptr);
  const Tessel::Core::Skill* skill = p_Skill != nullptr ? p_Skill->getSkill() : nullptr;
  const bool charged = p_Skill != nullptr && p_Skill->isChargedAttack();

  bool matches = false;
  if (data != nullptr && data->m_GuardRaiseTimer >= m_BlockRaiseTime && p_Message != nullptr)
  {
    const glm::vec3& d = p_Message->getMessageDirection();
    const bool horizontal = std::fabs(d.x) > std::fabs(d.y);
    matches = data->m_BlockMode == kModeHorizontal ? horizontal : data->m_BlockMode == kModeVertical && !horizontal;
  }
  bool counter = data != nullptr && (state == 0u || state == 1u || state == 4u || state == 16u) &&
                 EnemyFamily::isBlockableZone(zone) && matches && data->m_CounterLock <= 0.0f && data->hasLiveTarget() &&
                 (skill == nullptr || skill->getCooldownAlias() != kUnblockableAlias);
  CombatHelper::CombatantComponents attacker = CombatHelper::CombatantComponents::of(p_Attacker);
  CombatHelper::CombatantComponents defender = CombatHelper::CombatantComponents::of(victim);

  auto* attackerController = p_Attacker != nullptr ? p_Attacker->findComponent<ActorControllerComponent>() : nullptr;
  const uint32_t aimedZone = attackerController != nullptr ? attackerController->getTargetedZone() : 0u;
  const bool aimed = data != nullptr && attackerController != nullptr && victim != nullptr &&
                     attackerController->getLookAtTargetName() == victim->getName() &&
                     (data->m_PartsApart ? (aimedZone == 1u || aimedZone == 2u) : (aimedZone == 3u || aimedZone == 4u));

  int side = 0;
  bool absorbed = false;
  bool sideReaction = false;
  bool counterCue = true;
  if (aimed && matches)
  {
    absorbed = true;
    if (!charged)
    {
      p_Reaction.flags |= 0x48u;
      counter = false;
    }
  }
  else if (aimed)
  {
    p_Reaction.flags |= 0xC0u;
    side = aimedZone == 1u || aimedZone == 3u ? 1 : 2;
    sideReaction = true;
    absorbed = true;
    counterCue = false;
    fireOn(victim, kSideReactionEvent, p_Attacker);
  }
  else if (matches)
  {
    if (GameObject* part = findStruckGuardPart(p_Entry, side))
    {
      if (charged)
      {
        if (auto* piece = part->findComponent<Tessel::Core::CombatGearPieceComponent>())
          piece->changeDurability(-0.05f, CombatHelper::getDurabilityLossMultiplier(p_Skill));
        sideReaction = true;
      }
      else
      {
        p_Reaction.flags |= 0x48u;
        counter = false;
      }
      absorbed = true;
    }
    else
    {
      p_Reaction.flags |= 0x40u;
      if (data != nullptr && p_Entry != nullptr && p_Entry->hitBoneCount > 0u)
        reportMissingGuardPart(*data, "object");
    }
  }
  else
    p_Reaction.flags |= 0x40u;

  if (data != nullptr && (counter || (p_Reaction.flags & 0x08u) != 0u))
  {
    data->timeSinceStrike = computeNextStrikeInterval(data) - 0.5f;
    if (counterCue)
    {
      p_Reaction.flags |= 0x80u;
      fireOn(victim, kCounterCueEvent, p_Attacker);
    }
  }
  if ((p_Reaction.flags & 0x08u) != 0u && p_Attacker != nullptr)
    fireOn(p_Attacker, kParriedAttackerEvent, victim);

  int32_t result = CombatHelper::processHitMessage(p_Message, p_Entry, p_Skill, attacker, defender, p_Reaction);
  p_Reaction.reactionType = result;
  if (result == 15 && data != nullptr)
    data->m_CounterLock = 6.0f;
  if (absorbed)
  {
    p_Reaction.relativeHealthChange = 0.0f;
    p_Reaction.healthChange = 0;
  }
  if (sideReaction || result == 2)
  {
    p_Reaction.reactionName = Name32::Blank;
    p_Reaction.reactionType = 0;
    result = 0;
    if (auto* skeleton = p_Victim->getSkeletalAnimationComponent())
    {
      Tessel::Core::AnimationPlaybackInfo playback;
      playback.flags &= ~1u;
      playback.playCount = 1u;
      playback.blendTime = 0.0f;
      skeleton->playAnimation(kSideReactionAnimation, Name32(side == 1 ? "right" : side == 2 ? "left" : "none"), playback,
                              true);
    }
  }
  if (!aimed && (!matches || !absorbed))
  {
    p_Reaction.reactionType = 1;
    result = 1;
  }
  if (data != nullptr && !((p_Reaction.flags & 0x40u) != 0u && absorbed))
  {
    ++data->m_HitsSinceGuardChange;
    const float chance = data->m_HitsSinceGuardChange == 1u   ? chances->m_SwitchChanceFirstHit
                         : data->m_HitsSinceGuardChange == 2u ? chances->m_SwitchChanceSecondHit
                                                              : chances->m_SwitchChanceLaterHits;
    if (chance > 1e-6f && drawUnit() <= chance)
    {
      if (data->m_BlockMode == kModeHorizontal)
      {
        data->m_ActionHint = m_VerticalBlockActionHint;
        data->setBlockMode(kModeVertical);
      }
      else
      {
        data->m_ActionHint = m_HorizontalBlockActionHint;
        data->setBlockMode(kModeHorizontal);
      }
      data->m_GuardRaiseTimer = m_BlockRaiseTime;
      data->m_NextBlockModeTime = Tessel::Math2::Util::randomFloat(m_BlockModeInterval.x, m_BlockModeInterval.y);
      data->m_HitsSinceGuardChange = 0u;
    }
  }
  if (result == 7 || result == 9 || result == 15)
    CombatHelper::processBlockedHitMessage(p_Message, p_Skill, attacker, defender, p_Reaction);
  return true;
}
} // namespace Vantrel
