// The security boss: its classes and settings, set-up and teardown, the per-frame tables of
// legs and stun parts, the leg speed flags, the physics bones of legs and stun parts, the
// stun reaction and the stunned state.

#include "VTBossAIBehaviorSecurity.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCorePhysicsSkeleton.h"
#include "TesselCoreProperty.h"
#include "TesselCoreRangedCombatComponent.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSkeleton.h"

#include <glm/gtc/quaternion.hpp>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

// Runs a boss with two legs and five stun parts whose physics bones are switched on and off with
// its state. A stun request event plays a reaction, enters the Stunned state and turns the leg
// bones off; while stunned, the stun parts on the side facing the target are turned on, and update
// restores the legs once it sees that the state was left. Bone switches write to a static table
// and raise ragdollRefreshPending, which update answers with one ragdoll rebuild per frame.
// Everything that belongs to one boss lives in its SecurityData.
const char* const kSecurityFlagNames = "None:RocketjumpAllowed:EvadeAllowed:LegsDamagedByHit:IgnoreHits:CannonDeactivated";

namespace SecurityNames
{
// The leg arrays are parallel: one index means the same leg in all of them and in the legStats,
// legBoneIndex and legBoneFast tables of the data.
const Name32 legChildNames[kLegCount] = {Name32(0x60E31DDFu), Name32(0x47DAE3E4u)};
const Name32 legBoneNames[kLegCount] = {Name32(0x2B7746E1u), Name32(0xC30180E7u)};
const Name32 legSpeedBoneNames[kLegCount] = {Name32(0x93283FE5u), Name32(0x85C2B3EBu)};
// Picked by the lowest bit of the index given to playStunReaction; the stun request event uses the
// second.
const Name32 stunReactionAnimations[2] = {Name32(0x1B1CA660u), Name32(0x1B1CA666u)};
// Parallel to stunPartBoneNames. The order matters, since handleStateStunned addresses parts by
// number: 1 for a target that is not behind, 2 for one behind, 3 and 4 for the two sides.
const Name32 stunPartChildNames[kStunPartCount] = {Name32(0x8AEB0BDCu), Name32(0x21D51424u), Name32(0x144202EEu),
                                                    Name32(0xBEC4092Eu), Name32(0x20BEF8D5u)};
const Name32 stunPartBoneNames[kStunPartCount] = {Name32(0xC0B978BFu), Name32(0x5CE54F87u), Name32(0x21FF200Au),
                                                   Name32(0x0F62B680u), Name32(0x376B43FAu)};
const uint32_t stunPartHitZones[kStunPartCount][3] = {{4u, 1u, 2u}, {4u, 1u, 2u}, {16u, 8u, 32u}, {16u, 4u, 1u}, {32u, 2u, 1u}};
// When this skill starts, onSkillInstanceStarted marks a follow-up skill as due.
const Name32 kTriggerSkill(0x8A3F4045u);
const Name32 kEvadeSkill(0x593E18F9u);
const Name32 kRocketJumpSkill(0x6EBE92E1u);
const Name32 kStunRequestEvent(0xCD4F7787u);
const Name32 kNoRagdollObject(0x8498D74Du);
const Name32 kLegHitEvent(0x3CE26EA1u);
const Name32 kPartHitEvent(0x224DDFBEu);
const Name32 kLegDamageCounter(0x76FA922Au);
} // namespace SecurityNames

namespace
{
// The physics-bone states: simulated or not.
constexpr uint8_t kBoneActive = 2u;
constexpr uint8_t kBoneInactive = 0u;
// Playback flags of the stun reaction.
constexpr uint32_t kStunPlaybackFlags = 0x200u | 0x1000u;
// Within 30 degrees of straight behind.
constexpr float kBehindCos = -0.866f;
// The ranged-combat entry words: the delay before the next shot and its base.
constexpr uint32_t kRangedDelayWord = 19u;
constexpr uint32_t kRangedBaseWord = 20u;

// init and deinit both get their handler here, so the disconnect names the same method and object
// as the connect did.
Tessel::Core::EventHandler stunRequestHandler(BossAIBehaviorSecurity* p_Behavior)
{
  return Tessel::Core::EventHandler::bind<&BossAIBehaviorSecurity::onStunRequestEvent>(p_Behavior);
}
} // namespace

// ---------------------------------------------------------------------------------------
// Descriptions and data.

void BossAIBehaviorSecurityDataDesc::setOwnDefaults()
{
  // Own fields only; setToDefault resets the base fields first and then calls this.
  legDamageThreshold = 200.0f;
  securityFlags = SecurityFlags::kRocketjumpAllowed | SecurityFlags::kEvadeAllowed;
  boneSpeedLimit = 1.0f;
}

void BossAIBehaviorSecurityDataDesc::setToDefault()
{
  BaseBossAIBehaviorDataDesc::setToDefault();
  setOwnDefaults();
}

void BossAIBehaviorSecurityDataDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  BaseBossAIBehaviorDataDesc::serialize(p_Serializer);
  p_Serializer.serialize(legDamageThreshold);
  p_Serializer.serialize(securityFlags);
  p_Serializer.serialize(boneSpeedLimit);
}

Name32 BossAIBehaviorSecurityData::getTypeName() const
{
  static const Name32 s_Name(BossAIBehaviorSecurityDataDesc::kTypeName);
  return s_Name;
}

Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> BossAIBehaviorSecurityData::createDescriptionObject() const
{
  return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new BossAIBehaviorSecurityDataDesc());
}

bool BossAIBehaviorSecurityData::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  BaseBossAIBehaviorData::initFromDescription(p_Desc);
  // The three settings travel with the description too, so that saved values come back.
  if (const auto* desc = dynamic_cast<const BossAIBehaviorSecurityDataDesc*>(&p_Desc))
  {
    // A description of another type leaves the settings as they are, and the method still returns
    // true.
    settings.legDamageThreshold = desc->legDamageThreshold;
    settings.securityFlags = desc->securityFlags;
    settings.boneSpeedLimit = desc->boneSpeedLimit;
  }
  return true;
}

bool BossAIBehaviorSecurityData::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  BaseBossAIBehaviorData::saveToDescription(p_Desc);
  if (auto* desc = dynamic_cast<BossAIBehaviorSecurityDataDesc*>(&p_Desc))
  {
    desc->legDamageThreshold = settings.legDamageThreshold;
    desc->securityFlags = settings.securityFlags;
    desc->boneSpeedLimit = settings.boneSpeedLimit;
  }
  return true;
}

void BossAIBehaviorSecurityData::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  BaseBossAIBehaviorData::addPropertiesToList(p_List);
  using D = BossAIBehaviorSecurityData;
  // The list keeps the addresses of these properties, hence static storage; all instances share
  // them.
  static Tessel::Core::GenericProperty<D, float> s_Threshold(Name32(0x0C5A136Au), &D::setLegDamageThreshold,
                                                             &D::getLegDamageThreshold);
  static Tessel::Core::GenericBitMaskProperty<D, uint32_t> s_Flags(Name32(0x97069F3Au), kSecurityFlagNames,
                                                                   &D::setSecurityFlags, &D::getSecurityFlags);
  static Tessel::Core::GenericProperty<D, float> s_Speed(Name32(0x4B869EDDu), &D::setBoneSpeedLimit, &D::getBoneSpeedLimit);
  static Tessel::Core::GenericProperty<D, bool> s_Player(Name32(0xA5F6574Cu), &D::setTargetPlayer, &D::getTargetPlayer);
  static Tessel::Core::GenericProperty<D, float> s_Leg0(Name32(0x95B15421u), &D::setLegDamage0, &D::getLegDamage0);
  static Tessel::Core::GenericProperty<D, float> s_Leg1(Name32(0x7CDC3E22u), &D::setLegDamage1, &D::getLegDamage1);
  // Read-only, because update works out these two flags anew each frame and would overwrite a
  // written value.
  static Tessel::Core::GenericReadOnlyProperty<D, bool> s_Fast0(Name32(0x369B7D67u), &D::getLegBoneFast0);
  static Tessel::Core::GenericReadOnlyProperty<D, bool> s_Fast1(Name32(0x3FC2665Cu), &D::getLegBoneFast1);
  for (Tessel::Core::Property* property : std::initializer_list<Tessel::Core::Property*>{
           &s_Threshold, &s_Flags, &s_Speed, &s_Player, &s_Leg0, &s_Leg1, &s_Fast0, &s_Fast1})
    p_List.push_back(Tessel::Core::PropertyEntry{property, 0u});
}

void BossAIBehaviorSecurityData::setTargetPlayer(bool p_Value)
{
  targetPlayer = p_Value;
  // Switching the option off only clears the flag; the target node chosen earlier stays.
  if (!p_Value)
    return;
  // hasInstance is asked first, so getInstance is not called when there is no application. Without
  // an application or a player the flag stays set and the target is unchanged.
  Tessel::Core::Application* application =
      Tessel::Core::Application::hasInstance() ? Tessel::Core::Application::getInstance() : nullptr;
  GameObject* player = application != nullptr ? application->getPlayer(0u) : nullptr;
  if (player == nullptr)
    return;
  Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> node = player->getComponent<Tessel::Core::NodeComponent>();
  if (node.getLive() != targetNode.getLive())
    targetNode = node;
}

bool BossAIBehaviorSecurityData::onSkillInstanceStarted(Tessel::Core::SkillInstance* p_Instance)
{
  const Tessel::Core::Skill* skill = p_Instance != nullptr ? p_Instance->getSkill() : nullptr;
  // Only a note is made here, since the trigger skill is just starting; update starts the
  // follow-up once no skill is running.
  if (skill != nullptr && skill->getName() == SecurityNames::kTriggerSkill)
    followUpSkillPending = true;
  return BaseBossAIBehaviorData::onSkillInstanceStarted(p_Instance);
}

// ---------------------------------------------------------------------------------------
// Behaviour: classes.

Name32 BossAIBehaviorSecurity::getTypeName() const
{
  static const Name32 s_Name(BossAIBehaviorSecurityDesc::kTypeName);
  return s_Name;
}

Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> BossAIBehaviorSecurity::createAIBehaviorDataDesc() const
{
  return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new BossAIBehaviorSecurityDataDesc());
}

// ---------------------------------------------------------------------------------------
// Set-up and teardown.

bool BossAIBehaviorSecurity::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  SecurityData* data = securityData(p_Data);
  // Data of another type gets the base set-up alone: no event connection and no bone changes.
  if (data == nullptr)
    return BaseBossAIBehavior::init(p_Component, p_Data);
  data->lastSeenState = 0;
  // Has to be lowered before the setPartBonesActive call below, which may raise it again for the
  // first update to act on.
  data->ragdollRefreshPending = false;
  data->followUpSkillPending = false;
  // deinit clears this list, so repeated init and deinit pairs do not pile up the same name.
  data->noRagdollObjectNames.push_back(SecurityNames::kNoRagdollObject);
  if (GameObject* actor = p_Component != nullptr ? p_Component->getGameObject() : nullptr)
    actor->connect(SecurityNames::kStunRequestEvent, stunRequestHandler(this));
  BaseBossAIBehavior::init(p_Component, p_Data);
  // Legs start out simulated, whatever state an earlier run left in the bone table.
  setPartBonesActive(data, SecurityNames::legBoneNames, SecurityNames::kLegCount, true);
  return true;
}

bool BossAIBehaviorSecurity::deinit(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget)
{
  if (SecurityData* data = securityData(p_Data))
  {
    data->noRagdollObjectNames.clear();
    data->noRagdollPositions.clear();
  }
  // Undoes the connection from init; it does not depend on the data's type, so it also runs for
  // data that init did not connect.
  if (GameObject* actor = p_Component != nullptr ? p_Component->getGameObject() : nullptr)
    actor->disconnect(SecurityNames::kStunRequestEvent, stunRequestHandler(this));
  return BaseBossAIBehavior::deinit(p_Component, p_Data, p_KeepTarget);
}

void BossAIBehaviorSecurity::onDeactivate(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  SecurityData* data = securityData(p_Data);
  if (data != nullptr && data->getActorController() != nullptr)
  {
    // A boss deactivated in the middle of a stun would otherwise keep its leg bones off.
    setPartBonesActive(data, SecurityNames::legBoneNames, SecurityNames::kLegCount, true);
    // Done at once instead of waiting for update to act on ragdollRefreshPending.
    rebuildRagdoll(data);
  }
  BaseBossAIBehavior::onDeactivate(p_Component, p_Data);
}

void BossAIBehaviorSecurity::rebuildRagdoll(SecurityData* p_Data) const
{
  GameObject* actor = p_Data->getActorGameObject();
  if (auto* physics = actor != nullptr ? actor->findComponent<Tessel::Core::PhysicsSimulationComponent>() : nullptr)
  {
    // Off and on again, because a ragdoll that is already enabled has to be restarted after its
    // bone rows changed.
    physics->setRagdollEnabled(false);
    physics->setRagdollEnabled(true);
  }
}

// ---------------------------------------------------------------------------------------
// Physics bones.

void BossAIBehaviorSecurity::setPartBonesActive(SecurityData* p_Data, const Name32* p_Names, uint32_t p_Count,
                                                bool p_Active) const
{
  // Bails out quietly if the actor, its physics component or the physics skeleton is missing; no
  // row is changed and no refresh is requested then.
  GameObject* actor = p_Data->getActorGameObject();
  auto* physics = actor != nullptr ? actor->findComponent<Tessel::Core::PhysicsSimulationComponent>() : nullptr;
  if (physics == nullptr)
    return;
  Tessel::Core::PhysicsSkeleton* skeleton =
      Tessel::Core::PhysicsSkeletonManager::getInstance()->getByName(physics->getPhysicsSkeletonName());
  if (skeleton == nullptr)
    return;
  const uint8_t state = p_Active ? kBoneActive : kBoneInactive;
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    Tessel::Core::PhysicsBone* bone = skeleton->getPhysicsBone(p_Names[i]);
    // A bone the skeleton lacks, or one whose index lies outside the data table, is skipped and
    // the remaining names are still handled.
    if (bone == nullptr || bone->getIndex() >= Tessel::Core::PhysicsBone::ms_Datas.size())
      continue;
    Tessel::Core::PhysicsBone::Data& row = Tessel::Core::PhysicsBone::ms_Datas[bone->getIndex()];
    // The row also follows the component's collision group, so a call that leaves the state alone
    // can still ask for a refresh.
    if (row.group != physics->getCollisionGroup())
    {
      row.group = physics->getCollisionGroup();
      p_Data->ragdollRefreshPending = true;
    }
    // Only a real change asks for a rebuild. handleStateStunned repeats its calls every frame, and
    // without this test the ragdoll would be rebuilt every frame of the stun.
    if (row.state != state)
    {
      row.state = state;
      p_Data->ragdollRefreshPending = true;
    }
  }
}

void BossAIBehaviorSecurity::setStunPartActive(SecurityData* p_Data, uint32_t p_Part, bool p_Active) const
{
  // Passes one element as an array of length 1. p_Part must be below kStunPartCount, as it is not
  // checked here.
  setPartBonesActive(p_Data, &SecurityNames::stunPartBoneNames[p_Part], 1u, p_Active);
}

bool BossAIBehaviorSecurity::isStunPartLockable(SecurityData* p_Data, uint32_t p_Part) const
{
  Tessel::Core::CharacterStatsComponent* stats = p_Data->stunPartStats[p_Part].getLive();
  // A part whose stats were not found or are gone counts as not lockable, so it is not switched
  // on.
  return stats != nullptr && stats->getLockable();
}

// ---------------------------------------------------------------------------------------
// Per frame.

void BossAIBehaviorSecurity::refreshPartTables(SecurityData* p_Data) const
{
  GameObject* actor = p_Data->getActorGameObject();
  auto* attach = actor != nullptr ? actor->findComponent<Tessel::Core::AttachToBoneComponent>() : nullptr;
  // Nothing is filled in before the attachments are loaded; update calls again in the next frame
  // while its first slots are empty.
  if (attach == nullptr || !attach->isLoaded())
    return;
  for (uint32_t i = 0u; i < attach->getAttachEntryCount(); ++i)
  {
    GameObject* object = attach->getAttachedObject(i);
    if (object == nullptr)
      continue;
    const Name32 name = object->getNameAsChild();
    // Finds the table slot that belongs to the object's child name, legs first and then stun
    // parts. Both loops stop at the first match, and an object with no match is skipped.
    Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent>* slot = nullptr;
    for (uint32_t leg = 0u; leg < SecurityNames::kLegCount && slot == nullptr; ++leg)
      if (name == SecurityNames::legChildNames[leg])
        slot = &p_Data->legStats[leg];
    for (uint32_t part = 0u; part < SecurityNames::kStunPartCount && slot == nullptr; ++part)
      if (name == SecurityNames::stunPartChildNames[part])
        slot = &p_Data->stunPartStats[part];
    if (slot == nullptr)
      continue;
    Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> stats = object->getComponent<Tessel::Core::CharacterStatsComponent>();
    if (stats.getLive() != slot->getLive())
      *slot = stats;
    // Set for every matched leg or stun part, even if its slot was already filled.
    object->setTicking(true);
  }
  Tessel::Core::Skeleton* skeleton = BossUtil::skeletonOf(actor);
  if (skeleton == nullptr)
    return;
  // Kept as indices, so that update can read the bone positions each frame without looking names
  // up.
  for (uint32_t leg = 0u; leg < SecurityNames::kLegCount; ++leg)
    p_Data->legBoneIndex[leg] = skeleton->getBoneIndex(SecurityNames::legSpeedBoneNames[leg]);
}

void BossAIBehaviorSecurity::update(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds)
{
  SecurityData* data = securityData(p_Data);
  if (data == nullptr)
  {
    BaseBossAIBehavior::update(p_Component, p_Data, p_Seconds);
    return;
  }
  // The first slot of each table stands for the whole table: while either is empty or its object
  // is gone, everything is looked up again.
  if (data->legStats[0].getLive() == nullptr || data->stunPartStats[0].getLive() == nullptr)
    refreshPartTables(data);

  const int32_t state = data->m_CurrentState;
  // lastSeenState trails the real state, so the end of a stun is noticed here whichever path led
  // out of it, and the leg bones that playStunReaction switched off come back.
  if (data->lastSeenState != state)
  {
    if (data->lastSeenState == static_cast<int32_t>(eBossState::Stunned))
      setPartBonesActive(data, SecurityNames::legBoneNames, SecurityNames::kLegCount, true);
    data->lastSeenState = state;
  }

  Tessel::Core::Skeleton* skeleton = BossUtil::skeletonOf(data->getActorGameObject());
  for (uint32_t leg = 0u; leg < SecurityNames::kLegCount; ++leg)
  {
    // A leg bone the skeleton lacks (0xFFFF) is not read: its flag stays down.
    const uint16_t bone = data->legBoneIndex[leg];
    if (skeleton == nullptr || bone == Tessel::Core::Skeleton::kNoBone || bone >= skeleton->getBoneCount())
    {
      data->legBoneFast[leg] = false;
      continue;
    }
    glm::vec3 position(0.0f);
    skeleton->getBoneWorldPosition(bone, position);
    const glm::vec3 moved = position - data->legBonePosition[leg];
    data->legBoneFast[leg] =
        glm::dot(moved, moved) * p_Seconds > data->settings.boneSpeedLimit * data->settings.boneSpeedLimit;
    // Stored after the comparison, so the next frame measures its movement from here.
    data->legBonePosition[leg] = position;
  }

  ActorControllerComponent* controller = data->getActorController();
  // Waits until the controller has no running skill, so the follow-up does not cut into the skill
  // that asked for it.
  if (data->followUpSkillPending && controller != nullptr && controller->getCurrentSkillInstance() == nullptr)
  {
    Tessel::Core::Skill* skill = chooseEscapeSkill(data, false);
    // The note is cleared only after a successful start; if no skill is chosen or activation
    // fails, the next frame tries again.
    if (skill != nullptr && activateSkillWithoutTarget(p_Component, data, skill, true, 0u) != nullptr)
      data->followUpSkillPending = false;
  }

  // Gathers all bone changes since the last frame into one rebuild. For example, two legs switched
  // back on above cause one restart, not two. A change made after this point waits for the next
  // update.
  if (data->ragdollRefreshPending)
  {
    rebuildRagdoll(data);
    data->ragdollRefreshPending = false;
  }
  BaseBossAIBehavior::update(p_Component, p_Data, p_Seconds);
}

bool BossAIBehaviorSecurity::changeState(Data* p_Data, eBossState p_State, AIComponent* p_Component)
{
  SecurityData* data = securityData(p_Data);
  // Tested before the base call, while the data still holds the old state. Entering and leaving a
  // stun both switch all stun parts off, so each stun begins with none active and none stays on
  // afterwards.
  if (data != nullptr && (data->isInState(eBossState::Stunned) || p_State == eBossState::Stunned))
    setPartBonesActive(data, SecurityNames::stunPartBoneNames, SecurityNames::kStunPartCount, false);
  return BaseBossAIBehavior::changeState(p_Data, p_State, p_Component);
}

// ---------------------------------------------------------------------------------------
// The stun.

void BossAIBehaviorSecurity::playStunReaction(AIComponent* p_Component, uint32_t p_AnimationIndex)
{
  if (p_Component == nullptr)
    return;
  SecurityData* data = securityData(p_Component->getAIBehaviorData());
  // A boss that is already stunned ignores further requests, so the reaction is not restarted and
  // the stun is not prolonged.
  if (data == nullptr || data->isInState(eBossState::Stunned))
    return;
  ActorControllerComponent* controller = data->getActorController();
  // The actor state is reset before the boss state changes and the reaction is played.
  if (controller != nullptr)
    controller->setActorState(0u, true, Name32::Blank, nullptr, Name32::Blank);
  changeState(data, eBossState::Stunned, p_Component);
  if (controller != nullptr)
  {
    Tessel::Core::SkeletalAnimationInstance::PlaybackInfo playback;
    playback.addAnimationFlags(kStunPlaybackFlags);
    playback.priority = 1u;
    // The mask keeps the index inside the two-entry array: 2 selects entry 0 and 3 selects entry
    // 1. The returned instance is kept, because handleStateStunned ends the stun when it has
    // finished.
    Tessel::Core::SkeletalAnimationInstance* instance =
        controller->playAnimation(SecurityNames::stunReactionAnimations[p_AnimationIndex & 1u], playback);
    if (instance != data->reactionAnimation)
      data->reactionAnimation = instance;
  }
  GameObject* actor = data->getActorGameObject();
  if (auto* ranged = actor != nullptr ? actor->findComponent<Tessel::Core::RangedCombatComponent>() : nullptr)
  {
    // Bounded by the entry count and by kMaxEntries, whichever is smaller.
    for (uint32_t i = 0u; i < ranged->getEntryCount() && i < Tessel::Core::RangedCombatComponent::kMaxEntries; ++i)
    {
      auto& words = ranged->getEntry(i).words;
      // Sets the delay from the base and does not add to the running delay: a base of 2.5 gives
      // 3.5, however much was left.
      words[kRangedDelayWord] = words[kRangedBaseWord] + 1.0f;
    }
  }
  // changeState above handles the stun parts only, so the legs are switched off separately. The
  // refresh this asks for is carried out by the next update.
  setPartBonesActive(data, SecurityNames::legBoneNames, SecurityNames::kLegCount, false);
}

bool BossAIBehaviorSecurity::onStunRequestEvent(Tessel::Core::EventArgs& p_Args)
{
  // The boss is taken from the event's sender and not from this behaviour, which keeps no per-boss
  // state for the stun. A sender that is not a GameObject or has no AIComponent is ignored.
  auto* sender = dynamic_cast<GameObject*>(p_Args.getSender());
  auto* ai = sender != nullptr ? sender->findComponent<AIComponent>() : nullptr;
  if (ai == nullptr)
    return true;
  playStunReaction(ai, 1u);
  return true;
}

void BossAIBehaviorSecurity::handleStateStunned(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  SecurityData* data = securityData(p_Data);
  if (data == nullptr)
    return;
  // The reaction animation sets the length of the stun. If none was kept, the stun ends on the
  // first call instead of lasting forever.
  if (data->reactionAnimation == nullptr || data->reactionAnimation->hasEnded())
  {
    changeState(data, eBossState::Attack, p_Component);
    return;
  }
  GameObject* actor = data->getActorGameObject();
  GameObject* target = data->getTargetGameObject();
  // Without a target there is no side to choose: the stun parts stay as they are and the base
  // handler is not called.
  if (actor == nullptr || target == nullptr)
    return;
  glm::vec3 direction = target->getWorldPosition() - actor->getWorldPosition();
  // When both positions coincide the vector stays zero instead of being divided by its length;
  // both dot products are then 0, which selects parts 1 and 3.
  if (glm::length(direction) > 0.00000001f)
    direction = glm::normalize(direction);
  const glm::vec3 forward = BossUtil::localAxis(*actor, glm::vec3(0.0f, 0.0f, 1.0f));
  const glm::vec3 right = BossUtil::localAxis(*actor, glm::vec3(1.0f, 0.0f, 0.0f));
  // True unless the target is within 30 degrees of straight behind. With forward along Z, a target
  // at (1, 0, 1) gives about 0.707 for both axes and so parts 1 and 3; a target at (0, 0, -1)
  // gives -1 and goes to the other branch.
  if (glm::dot(direction, forward) > kBehindCos)
  {
    // With the cannon deactivated, part 1 is not switched on; the test does not switch it off
    // either.
    if (!data->hasSecurityFlag(SecurityFlags::kCannonDeactivated) && isStunPartLockable(data, 1u))
      setStunPartActive(data, 1u, true);
    setStunPartActive(data, 2u, false);
    // Exactly in front counts as the positive X side, so one of parts 3 and 4 is always the one
    // considered.
    if (glm::dot(direction, right) >= 0.0f)
    {
      // A part that is not lockable is merely not switched on here; switching off is done by the
      // opposite side, the other branch or changeState.
      if (isStunPartLockable(data, 3u))
        setStunPartActive(data, 3u, true);
      setStunPartActive(data, 4u, false);
    }
    else
    {
      setStunPartActive(data, 3u, false);
      if (isStunPartLockable(data, 4u))
        setStunPartActive(data, 4u, true);
    }
  }
  else
  {
    // Behind the boss only part 2 can be active, so the front part and both side parts are
    // switched off.
    if (isStunPartLockable(data, 2u))
      setStunPartActive(data, 2u, true);
    setStunPartActive(data, 3u, false);
    setStunPartActive(data, 4u, false);
    setStunPartActive(data, 1u, false);
  }
  // Runs after the parts are chosen, and only while the reaction is still playing and a target
  // exists.
  BaseBossAIBehavior::handleStateStunned(p_Component, p_Data, p_Seconds);
}
} // namespace Vantrel
