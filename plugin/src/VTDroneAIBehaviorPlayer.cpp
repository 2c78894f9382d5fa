// The companion drone: its descriptions and properties, its life cycle on the actor, the
// case (deploy, docking, settling, the return flight), the recall, the override item and
// the state changes that turn the base's state machine into the case's.

#include "VTDroneAIBehaviorPlayer.h"

#include "VTActionSequences.h"
#include "VTDroneModuleItemData.h"
#include "VTPropertyLists.h"
#include "VTPropertyNames.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSkillManager.h"
#include "TesselMath2.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTMathUtil.h"

#include <cmath>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Core::LevelManager;
using Tessel::Core::NodeComponent;
using Tessel::Core::TimedActionSequenceManager;
using Tessel::Foundation::Name32;
using Tessel::Foundation::ScopedCriticalSection;

namespace PlayerDroneEvents
{
// Built from a number rather than from text, so the identifier beside each value plays no part in
// matching. The orders connected in init and disconnected in deinit use these same constants.
const Name32 EventDroneUseModule(0x26E1F534u);
const Name32 EventDroneTrigger(0x59F69A01u);
const Name32 EventDroneCancel(0xABC89FF3u);
const Name32 EventTargetLimbSelected(0xCA128893u);
const Name32 EventDroneAmmoUsed(0xCFDB5D9Eu);
const Name32 EventDroneOutOfAmmo(0x16A80E33u);
const Name32 EventDroneTargetNotEngageable(0xBD9AF73Cu);
const Name32 EventDroneNoLineOfFire(0xE6C75685u);
const Name32 EventDroneDocked(0x20C5F1DAu);
} // namespace PlayerDroneEvents

namespace
{
const Name32 kPlayerTypeName("DroneAIBehaviorPlayer");
const Name32 kPlayerDataTypeName("DroneAIBehaviorPlayerData");
const Name32 kNoneItem("none");
const Name32 kCombatHint("combat");
const Name32 kNoneHint("none");
// The case object among the master's bone attachments.
const Name32 kCaseObjectName(0x250C5FF7u);
// The recall sequence that plays on the master.
const Name32 kRecallSequence(0x94351CA7u);
// A drone object that turns to its case as the actor controller faces objects.
const Name32 kFacesCaseObjectName(0xC329FBDCu);
const Name32 kShapeAlpha(0x7E03A593u);
const Name32 kPowerStateSequence("GLBL_as_emp_grenade_power_state_change");
// deployFromCase adds these actor flags on a launch and beginDocking removes them, so both must
// use the same mask.
constexpr uint32_t kCaseFlags = 0x1u | 0x8000000u;
constexpr uint32_t kCodeNodeFlagDrone = 2048u;
// Height of the docking point over the case. The return flight measures it along the case's own up
// axis in world space, while settling adds it to the case's position in bone space.
constexpr float kCaseHeight = 70.0f;

// The components go through without a key or label, so the order x, y, z is the data layout.
void serializeVec3(Tessel::Core::Serializer& p_Serializer, glm::vec3& p_Value)
{
  p_Serializer.serialize(p_Value.x);
  p_Serializer.serialize(p_Value.y);
  p_Serializer.serialize(p_Value.z);
}

void logDrone(int p_Level, const char* p_Function, int p_Line, const Tessel::Foundation::String& p_Text)
{
  Tessel::Core::LogManager::getDefaultLog()->logMessage("plugin/src/VTDroneAIBehaviorPlayer.cpp", p_Function, p_Line,
                                                        p_Level, p_Text);
}
} // namespace

// Gives null for null data as well as for data of another drone type, since dynamic_cast passes
// null through. Callers therefore need a single check.
DroneAIBehaviorPlayerData* asPlayerDroneData(Tessel::Core::AIBehaviorData* p_Data)
{
  return dynamic_cast<DroneAIBehaviorPlayerData*>(asDroneData(p_Data));
}

// ---------------------------------------------------------------------------------------
// Descriptions.

DroneAIBehaviorPlayerDesc::DroneAIBehaviorPlayerDesc()
{
  setPlayerDefaults();
}

// Kept apart from setToDefault so that the constructor can fill in this class's own fields without
// resetting the base part a second time.
void DroneAIBehaviorPlayerDesc::setPlayerDefaults()
{
  TimeOut = 10.0f;
  ReturnSpeed = 100.0f;
  DeploySequenceName = Name32::Blank;
  DockSequenceName = Name32::Blank;
  setTypeName(kPlayerTypeName);
}

void DroneAIBehaviorPlayerDesc::setToDefault()
{
  // The base reset runs first, so the type name left in place is the one setPlayerDefaults writes.
  // initFromDescription and saveToDescription refuse a description with another type name.
  DroneAIBehaviorDesc::setToDefault();
  setPlayerDefaults();
}

// Fields are written without names, so their order here is the layout. A field moved or inserted
// in the middle shifts the ones after it in data already stored.
void DroneAIBehaviorPlayerDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  DroneAIBehaviorDesc::serialize(p_Serializer);
  p_Serializer.serialize(TimeOut);
  p_Serializer.serialize(ReturnSpeed);
  p_Serializer.serialize(DeploySequenceName);
  p_Serializer.serialize(DockSequenceName);
}

DroneAIBehaviorPlayerDataDesc::DroneAIBehaviorPlayerDataDesc()
{
  setPlayerDefaults();
}

void DroneAIBehaviorPlayerDataDesc::setPlayerDefaults()
{
  AuxOffset = glm::vec3(0.0f);
  AuxValue = 0.0f;
  ReturnSpeedScale = 0.0f;
  AuxFlag = false;
  OverrideDroneItemName = Name32::Blank;
  setTypeName(kPlayerDataTypeName);
}

void DroneAIBehaviorPlayerDataDesc::setToDefault()
{
  DroneAIBehaviorDataDesc::setToDefault();
  setPlayerDefaults();
}

void DroneAIBehaviorPlayerDataDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  DroneAIBehaviorDataDesc::serialize(p_Serializer);
  // AuxFlag sits between AuxOffset and AuxValue here, unlike in setPlayerDefaults. This order is
  // the one that counts for stored data.
  serializeVec3(p_Serializer, AuxOffset);
  p_Serializer.serialize(AuxFlag);
  p_Serializer.serialize(AuxValue);
  p_Serializer.serialize(ReturnSpeedScale);
  p_Serializer.serialize(OverrideDroneItemName);
}

// ---------------------------------------------------------------------------------------
// Per-drone data.

DroneAIBehaviorPlayerData::DroneAIBehaviorPlayerData()
    : m_HeightByDistance(0.0f, 1.0f, 0.0f, 1.0f), m_ChargeRingShadowShape(Name32(0x41A65139u)),
      m_ChargeRingShape(Name32(0xFE67B753u))
{
}

Name32 DroneAIBehaviorPlayerData::getTypeName() const
{
  return kPlayerDataTypeName;
}

void DroneAIBehaviorPlayerData::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  DroneAIBehaviorData::addPropertiesToList(p_List);
  using D = DroneAIBehaviorPlayerData;
  // The property objects are function statics: they are built on the first call, describe the
  // class rather than one drone, and outlive any list they are pushed into.
  static Tessel::Core::GenericProperty<D, bool> s_AuxFlag(Name32(0x7B2A9102u), &D::setAuxFlag, &D::getAuxFlag);
  static Tessel::Core::GenericProperty<D, float> s_AuxValue(Name32(0x2AEF3D7Fu), &D::setAuxValue, &D::getAuxValue);
  static Tessel::Core::GenericProperty<D, float> s_ReturnSpeedScale(Name32(0x8A9D5886u), &D::setReturnSpeedScale,
                                                                    &D::getReturnSpeedScale);
  static Tessel::Core::GenericPropertyConstRef<D, glm::vec3> s_AuxOffset(Name32(0x76349DF3u), &D::setAuxOffset,
                                                                         &D::getAuxOffset);
  // The property binds its own setter, setOverrideDroneItemNameProperty, and not
  // setOverrideDroneItemName, which game code such as handleStateIdle calls.
  static Tessel::Core::GenericPropertyConstRef<D, Name32> s_Override(
      Name32(0x959EDA32u), &D::setOverrideDroneItemNameProperty, &D::getOverrideDroneItemName);
  pushProperty(p_List, s_AuxFlag);
  pushProperty(p_List, s_AuxValue);
  pushProperty(p_List, s_ReturnSpeedScale);
  pushProperty(p_List, s_AuxOffset);
  pushProperty(p_List, s_Override);
}

bool DroneAIBehaviorPlayerData::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  const auto* desc = dynamic_cast<const DroneAIBehaviorPlayerDataDesc*>(&p_Desc);
  // The cast alone would accept a class derived from this description. Comparing the type name as
  // well rejects it, and a rejected description leaves the data untouched because the test comes
  // before the base call.
  if (desc == nullptr || desc->getTypeName() != kPlayerDataTypeName)
    return false;
  DroneAIBehaviorData::initFromDescription(p_Desc);
  // The override item comes only through its property.
  m_AuxOffset = desc->AuxOffset;
  m_AuxValue = desc->AuxValue;
  m_ReturnSpeedScale = desc->ReturnSpeedScale;
  m_AuxFlag = desc->AuxFlag;
  return true;
}

bool DroneAIBehaviorPlayerData::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  auto* desc = dynamic_cast<DroneAIBehaviorPlayerDataDesc*>(&p_Desc);
  if (desc == nullptr || desc->getTypeName() != kPlayerDataTypeName)
    return false;
  DroneAIBehaviorData::saveToDescription(p_Desc);
  desc->AuxOffset = m_AuxOffset;
  desc->AuxValue = m_AuxValue;
  desc->ReturnSpeedScale = m_ReturnSpeedScale;
  desc->AuxFlag = m_AuxFlag;
  return true;
}

Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> DroneAIBehaviorPlayerData::createDescriptionObject() const
{
  return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new DroneAIBehaviorPlayerDataDesc());
}

// After the case node is cleared, updateNavigation looks for the case on the new master. Until it
// is found, snapToCase does nothing and handleStateCustom asks for Idle.
void DroneAIBehaviorPlayerData::setMasterName(Name32 p_Name)
{
  DroneAIBehaviorData::setMasterName(p_Name);
  // The new master carries its own case.
  m_CaseNode = Tessel::Core::WeakPtr<NodeComponent>();
}

// Resolves the item in three steps: an override of "none" gives a blank name, any other valid
// override wins, and a blank override falls back to the drone's own item. With item A and override
// B the result is B; with override "none" it is blank, not A.
Name32 DroneAIBehaviorPlayerData::getEffectiveDroneItemName() const
{
  if (m_OverrideDroneItemName == kNoneItem)
    return Name32::Blank;
  return m_OverrideDroneItemName.valid() ? m_OverrideDroneItemName : m_DroneItemName;
}

void DroneAIBehaviorPlayerData::setOverrideDroneItemName(Name32 p_Name)
{
  // Overriding with the item already carried is the same as no override, so it is stored as blank.
  // With item A and a pending override B, asking for A cancels the change to B.
  if (p_Name == m_DroneItemName)
    m_OverrideDroneItemName = Name32::Blank;
  else
    m_OverrideDroneItemName = p_Name;
  // Queued on each call, even when the override ends up with the value it had.
  queueEvent(DroneEvents::EventDroneItemChanged, nullptr);
}

// Called from handleStateIdle on each idle update. It attaches the drone to the case's bone only
// if it hangs on no bone, then copies the case's local transform, so a drone already attached
// follows a case that is moved on its bone. An attachment to some other bone is not replaced here;
// updateNavigation detaches the drone when it finds a new case.
void DroneAIBehaviorPlayerData::snapToCase()
{
  NodeComponent* caseNode = m_CaseNode.getLive();
  NodeComponent* node = m_Self != nullptr ? m_Self->findComponent<NodeComponent>() : nullptr;
  if (caseNode == nullptr || node == nullptr)
    return;
  if (!node->isAttachedToBone())
    node->attachToBone(caseNode->getAttachBoneNode(), caseNode->getAttachBoneIndex(), caseNode->getLocalPosition(),
                       caseNode->getLocalOrientation(), false);
  node->setLocalTransform(caseNode->getLocalPosition(), caseNode->getLocalOrientation());
}

// Takes over what the master looks at and aims at. The drone's own aimed bone and limb are cleared
// first, so nothing stale remains if the master has no actor controller. The request's target is
// different: it keeps its earlier value when the look-at name is invalid or names no object in the
// level.
void DroneAIBehaviorPlayerData::copyMasterTarget()
{
  ActorControllerComponent* actor = actorController.getLive();
  if (actor != nullptr)
  {
    actor->setCurrentAimedBone(Name32::Blank);
    actor->m_AimedLimb = 0u;
  }
  ActorControllerComponent* masterActor = m_Master != nullptr ? m_Master->findComponent<ActorControllerComponent>() : nullptr;
  if (masterActor == nullptr)
    return;
  const Name32 lookAt = masterActor->getLookAtTargetName();
  Tessel::Core::Level* level = LevelManager::getInstance()->getMainLevel();
  if (lookAt.valid() && level != nullptr)
  {
    if (GameObject* target = level->getByName(lookAt))
      m_CustomSkillRequest.target = target->getComponent<NodeComponent>();
  }
  if (actor != nullptr)
  {
    actor->setCurrentAimedBone(masterActor->getCurrentAimedBone());
    actor->m_AimedLimb = masterActor->getAimedLimbNumber();
  }
}

// Only a player master can recall the drone. updateNavigation uses the answer to enter the recall
// state and handleStateCustom uses it to leave, so the two agree on when the recall is over.
bool DroneAIBehaviorPlayerData::isMasterRecallPlaying() const
{
  if (m_Master == nullptr || !m_Master->_isPlayer())
    return false;
  const Tessel::Core::TimedActionSequenceInstance* instance =
      TimedActionSequenceManager::getInstance()->getActionSequenceInstance(kRecallSequence, m_Master);
  if (instance == nullptr)
    return false;
  const float length = instance->getSequenceLength();
  // An instance may still exist with its time at the end, so the progress decides and not the
  // instance alone. A 2 s sequence at 1.5 s gives 0.75 and is playing; at 2 s it gives 1.0 and is
  // over. A length near zero gives 0 instead of a division by zero and counts as playing while the
  // instance exists.
  const float progress = length > 1e-6f ? instance->getCurrentTime() / length : 0.0f;
  return progress < 1.0f;
}

// Null when the drone's behaviour is not the player kind, so the result needs a check.
DroneAIBehaviorPlayer* DroneAIBehaviorPlayerData::getPlayerBehavior() const
{
  return dynamic_cast<DroneAIBehaviorPlayer*>(getDroneBehavior());
}

// ---------------------------------------------------------------------------------------
// The behaviour.

DroneAIBehaviorPlayer::DroneAIBehaviorPlayer(const Tessel::Core::ObjectDesc* p_Desc) : DroneAIBehavior(p_Desc)
{
  // A description of another type leaves the description defaults.
  if (const auto* desc = dynamic_cast<const DroneAIBehaviorPlayerDesc*>(p_Desc);
      desc != nullptr && desc->getTypeName() == kPlayerTypeName)
    copyFromPlayerDesc(*desc);
}

Name32 DroneAIBehaviorPlayer::getTypeName() const
{
  return kPlayerTypeName;
}

Tessel::Core::ObjectDesc* DroneAIBehaviorPlayer::createDescriptionObject() const
{
  return new DroneAIBehaviorPlayerDesc();
}

void DroneAIBehaviorPlayer::copyFromPlayerDesc(const DroneAIBehaviorPlayerDesc& p_Desc)
{
  m_TimeOut = p_Desc.TimeOut;
  m_ReturnSpeed = p_Desc.ReturnSpeed;
  m_DeploySequenceName = p_Desc.DeploySequenceName;
  m_DockSequenceName = p_Desc.DockSequenceName;
}

void DroneAIBehaviorPlayer::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  DroneAIBehavior::addPropertiesToList(p_List);
  using B = DroneAIBehaviorPlayer;
  static Tessel::Core::GenericProperty<B, float> s_TimeOut(Name32(0xCC7ADA01u), &B::setTimeOut, &B::getTimeOut);
  static Tessel::Core::GenericProperty<B, float> s_ReturnSpeed(Name32(0x71A91098u), &B::setReturnSpeed,
                                                               &B::getReturnSpeed);
  static Tessel::Core::GenericPropertyConstRef<B, Name32> s_Deploy(Name32(0xAE51E6B7u), &B::setDeploySequenceName,
                                                                   &B::getDeploySequenceName);
  static Tessel::Core::GenericPropertyConstRef<B, Name32> s_Dock(Name32(0x3DE39CA1u), &B::setDockSequenceName,
                                                                 &B::getDockSequenceName);
  pushProperty(p_List, s_TimeOut);
  pushProperty(p_List, s_ReturnSpeed);
  pushProperty(p_List, s_Deploy);
  pushProperty(p_List, s_Dock);
}

bool DroneAIBehaviorPlayer::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  auto* desc = dynamic_cast<DroneAIBehaviorPlayerDesc*>(&p_Desc);
  if (desc == nullptr || desc->getTypeName() != kPlayerTypeName)
    return false;
  DroneAIBehavior::saveToDescription(p_Desc);
  desc->TimeOut = m_TimeOut;
  desc->ReturnSpeed = m_ReturnSpeed;
  desc->DeploySequenceName = m_DeploySequenceName;
  desc->DockSequenceName = m_DockSequenceName;
  return true;
}

bool DroneAIBehaviorPlayer::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  const auto* desc = dynamic_cast<const DroneAIBehaviorPlayerDesc*>(&p_Desc);
  // As for the per-drone data, a description of another type is refused before the base or this
  // class has changed anything.
  if (desc == nullptr || desc->getTypeName() != kPlayerTypeName)
    return false;
  DroneAIBehavior::initFromDescription(p_Desc);
  copyFromPlayerDesc(*desc);
  return true;
}

Tessel::Core::AIBehaviorData* DroneAIBehaviorPlayer::createAIBehaviorData(AIComponent* p_Component) const
{
  return new DroneAIBehaviorPlayerData();
}

Name32 DroneAIBehaviorPlayer::getAIBehaviorDataTypeName() const
{
  return kPlayerDataTypeName;
}

Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> DroneAIBehaviorPlayer::createAIBehaviorDataDesc() const
{
  return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new DroneAIBehaviorPlayerDataDesc());
}

bool DroneAIBehaviorPlayer::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  // A component that is already active gets its activation here, ahead of the resets below and of
  // the base init.
  if (p_Component != nullptr && p_Component->getAIActive())
    onActivate(p_Component, p_Data);
  DroneAIBehaviorPlayerData* data = asPlayerDroneData(p_Data);
  GameObject* self = p_Component != nullptr ? p_Component->getGameObject() : nullptr;
  if (data != nullptr)
  {
    // Weak references and the animation offset from an earlier life are dropped before the base
    // init runs. The case is found again in updateNavigation.
    data->m_SkillTargetNode = Tessel::Core::WeakPtr<NodeComponent>();
    data->m_CaseNode = Tessel::Core::WeakPtr<NodeComponent>();
    data->m_AnimationOffset = glm::vec3(0.0f);
  }
  if (self != nullptr)
    self->addCodeNodeFlags(kCodeNodeFlagDrone);
  const bool result = DroneAIBehavior::init(p_Component, p_Data);
  if (data == nullptr || self == nullptr)
    return result;
  restoreDirectionSync(data);

  using Handler = Tessel::Core::EventHandler;
  // The handlers are bound to the data object, not to this behaviour. deinit has to disconnect the
  // same event and method pairs, or the game object would keep handlers that point at data no
  // longer in use.
  self->connect(PlayerDroneEvents::EventDroneUseModule, Handler::bind<&DroneAIBehaviorPlayerData::onUseModuleOrder>(data));
  self->connect(PlayerDroneEvents::EventDroneTrigger, Handler::bind<&DroneAIBehaviorPlayerData::onTriggerOrder>(data));
  self->connect(PlayerDroneEvents::EventDroneCancel, Handler::bind<&DroneAIBehaviorPlayerData::onCancelOrder>(data));
  self->connect(PlayerDroneEvents::EventTargetLimbSelected,
                Handler::bind<&DroneAIBehaviorPlayerData::onRetargetOrder>(data));

  const ItemDataDroneModule* module = data->getModule();
  // The drone's weapon in gear slot 0 comes from its module. Without a module the slot is left as
  // it is.
  if (auto* gear = self->findComponent<Tessel::Core::CombatGearComponent>(); gear != nullptr && module != nullptr)
    gear->setCombatGearSlotItemType(
        0u, Tessel::Core::ItemTypeManager::getInstance()->getByName(module->getDesc().DroneSkillWeaponType));
  if (auto* ranged = self->findComponent<Tessel::Core::RangedCombatComponent>())
    ranged->setListener(data);

  const TimedActionSequenceManager::Sequence* power = TimedActionSequenceManager::getInstance()->getByName(kPowerStateSequence);
  // The duration follows the sequence's own length, with 3 seconds as the fallback if the sequence
  // is not found.
  data->m_PowerStateDuration = power != nullptr ? power->length : 3.0f;
  data->m_Grenade = nullptr;
  return result;
}

// Undoes init: handlers, ranged listener, grenade references and bone attachment go before the
// base tears down its part. It returns true whatever the base call returns.
bool DroneAIBehaviorPlayer::deinit(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget)
{
  DroneAIBehaviorPlayerData* data = asPlayerDroneData(p_Data);
  GameObject* self = p_Component != nullptr ? p_Component->getGameObject() : nullptr;
  if (data != nullptr && self != nullptr)
  {
    using Handler = Tessel::Core::EventHandler;
    self->disconnect(PlayerDroneEvents::EventDroneUseModule,
                     Handler::bind<&DroneAIBehaviorPlayerData::onUseModuleOrder>(data));
    self->disconnect(PlayerDroneEvents::EventDroneTrigger, Handler::bind<&DroneAIBehaviorPlayerData::onTriggerOrder>(data));
    self->disconnect(PlayerDroneEvents::EventDroneCancel, Handler::bind<&DroneAIBehaviorPlayerData::onCancelOrder>(data));
    self->disconnect(PlayerDroneEvents::EventTargetLimbSelected,
                     Handler::bind<&DroneAIBehaviorPlayerData::onRetargetOrder>(data));
    // The listener is cleared only if it is still this data, so one that somebody else has set in
    // the meantime survives.
    if (auto* ranged = self->findComponent<Tessel::Core::RangedCombatComponent>();
        ranged != nullptr && ranged->getListener() == data)
      ranged->setListener(nullptr);
    data->m_Grenade = nullptr;
    data->m_GrenadeAnchor = Tessel::Core::WeakPtr<NodeComponent>();
    if (auto* node = self->findComponent<NodeComponent>(); node != nullptr && node->isAttachedToBone())
      node->detachFromBone(true);
  }
  DroneAIBehavior::deinit(p_Component, p_Data, p_KeepTarget);
  return true;
}

// Counterpart of deployFromCase, which sets the direction sync to 0 for flight. It runs from init
// and on entering the settling state.
void DroneAIBehaviorPlayer::restoreDirectionSync(DroneAIBehaviorPlayerData* p_Data)
{
  if (auto* controller = p_Data->m_CharacterController.getLive())
    controller->setSyncDirection(1u);
  p_Data->m_PlayMovementAnimations = false;
}

// ---------------------------------------------------------------------------------------
// State changes.

bool DroneAIBehaviorPlayer::changeState(BaseDroneAIBehaviorData* p_Data, uint8_t p_NewState, AIComponent* p_Component)
{
  // Turns a requested state into the one the companion needs, does the work of leaving or
  // entering, and then hands the result to the base. That work comes before the base call, so
  // m_CurrentState still holds the state being left, and deployFromCase depends on this. Callers
  // may therefore ask for Idle and get the return flight instead.
  auto* data = dynamic_cast<DroneAIBehaviorPlayerData*>(p_Data);
  if (data == nullptr)
    return DroneAIBehavior::changeState(p_Data, p_NewState, p_Component);
  uint8_t state = p_NewState;
  const uint8_t current = data->m_CurrentState;
  bool returnFlight = false;
  switch (state)
  {
  // Attack is refused outright: the drone stays in its state and the caller gets false.
  case static_cast<uint8_t>(DroneState::Attack):
    return false;
  case static_cast<uint8_t>(DroneState::Idle):
    // A deployed drone that finishes its work must fly home before it may idle in the case. A
    // request for Idle from Interacting becomes kReturnFlight, while the same request from
    // kReturnFlight, kSettling or kRecall passes unchanged. That is how handleSettling can end in
    // Idle without sending the drone off again.
    if (data->m_Deployed &&
        (current == static_cast<uint8_t>(DroneState::Interacting) ||
         current == static_cast<uint8_t>(DroneState::CustomSkill) ||
         current == static_cast<uint8_t>(DroneState::SeekingOwner) || current == PlayerDroneState::kFiring))
    {
      state = PlayerDroneState::kReturnFlight;
      returnFlight = true;
    }
    break;
  case static_cast<uint8_t>(DroneState::Interact):
    data->m_HeightMapReady = false;
    deployFromCase(data);
    break;
  case static_cast<uint8_t>(DroneState::PreparingCustomSkill):
    // A module with kStayInCase prepares its skill while the drone is still docked, so it is not
    // detached and m_Deployed keeps its value.
    if ((data->getModuleFlags() & DroneModuleFlag::kStayInCase) == 0u)
    {
      data->m_HeightMapReady = false;
      deployFromCase(data);
    }
    break;
  case PlayerDroneState::kSettling:
    restoreDirectionSync(data);
    // beginDocking clears m_Deployed, so entering this state again without a new deployment does
    // not replay the docking.
    if (data->m_Deployed)
      beginDocking(data);
    break;
  case PlayerDroneState::kRecall:
  {
    ActorControllerComponent* actor = data->actorController.getLive();
    if (actor != nullptr && actor->getCurrentSkillInstance() != nullptr)
      actor->cancelSkill(actor->getCurrentSkillInstance()->getSkillName());
    const ItemDataDroneModule* module = data->getModule();
    // If shots were fired, the module's loop-end skill is requested and fired so that the firing
    // loop gets its closing part. It is skipped when that skill is already the current request,
    // and with a shot count of 0 there is no loop to close.
    if (module != nullptr && data->hasModuleSkills() && data->m_ShotCount > 0u &&
        !data->isRequestSkill(module->getDesc().DroneSkillLoopEndName))
    {
      setRequestSkill(data, module->getDesc().DroneSkillLoopEndName);
      fireRequestSkill(p_Component, data);
    }
    // On a recall the docking sequence plays on the master. beginDocking plays it on the drone
    // later, when the recall gives way to settling.
    playSequenceOn(m_DockSequenceName, data->m_Master);
    break;
  }
  default:
    break;
  }
  DroneAIBehavior::changeState(p_Data, state, p_Component);
  // Done after the base has changed the state, so the flight home starts with its movement reset.
  if (returnFlight)
  {
    data->m_KeepHeight = false;
    resetMovement(data);
  }
  return true;
}

// Frees the drone from the case and readies it for flight. The launch itself, with its turn and
// deploy sequence, happens only from Idle or settling; a drone already in the air gets a fresh set
// of flight values and no second launch. It must run before m_CurrentState changes.
void DroneAIBehaviorPlayer::deployFromCase(DroneAIBehaviorPlayerData* p_Data)
{
  GameObject* self = p_Data->m_Self;
  if (self == nullptr)
    return;
  NodeComponent* node = self->findComponent<NodeComponent>();
  if (node != nullptr)
    node->detachFromBone(true);
  // While docked, the drone was carried by the bone. The character controller is given the present
  // world position after the detach, so that it takes over from where the drone really is.
  if (auto* controller = p_Data->m_CharacterController.getLive())
  {
    controller->onPositionSet(node, self->getWorldPosition());
    controller->setSyncDirection(0u);
  }
  if (auto* model = self->findComponent<Tessel::Core::ModelComponent>())
  {
    if (const Tessel::Core::ItemType* type = Tessel::Core::ItemTypeManager::getInstance()->getByName(p_Data->m_DroneItemName))
      model->setSubModelVisibilityFlags(type->getItemSubModelVisibilityFlags());
  }
  // Still the state being left, because changeState calls this ahead of the base.
  const uint8_t current = p_Data->m_CurrentState;
  if ((current == static_cast<uint8_t>(DroneState::Idle) || current == PlayerDroneState::kSettling) &&
      p_Data->m_Master != nullptr)
  {
    glm::quat facing = p_Data->m_Master->getWorldOrientation();
    // The drone faces its skill target if it has one, else the object it is to interact with, else
    // the way the master faces.
    GameObject* face = p_Data->getRequestTargetObject();
    if (face == nullptr)
      face = p_Data->getInteractionTargetObject();
    if (face != nullptr)
    {
      glm::vec3 direction = face->getWorldPosition() - self->getWorldPosition();
      // Height is dropped so that only the heading counts. With the drone at (0, 2, 0) and the
      // target at (3, 0, 4) the direction is (3, 0, 4), its length 5 and the unit vector (0.6, 0,
      // 0.8). A target straight above or below leaves a length of about zero, and the master's
      // facing stays in use.
      direction.y = 0.0f;
      const float length = glm::length(direction);
      if (length > 1e-8f)
        facing = Tessel::Math2::lookRotation(direction / length, glm::vec3(0.0f, 1.0f, 0.0f));
    }
    if (ActorControllerComponent* actor = p_Data->actorController.getLive())
    {
      actor->addActorFlags(kCaseFlags);
      actor->_setDesiredYaw(Tessel::Math2::getYaw(facing).valueRadians());
      actor->updateTurnDirection(true);
      // Brings the current yaw to the desired one at once, so the drone leaves the case already
      // facing its goal.
      actor->syncCurrentYaw();
    }
    p_Data->m_HoverHeight = p_Data->m_CustomSkillRequest.offset.y;
    playSequenceOn(m_DeploySequenceName, self);
  }
  // From here on a request for Idle may become a return flight, and handleStateIdle holds back a
  // pending override until docking clears the flag. The shot count starts again at 0, which the
  // recall reads to tell whether a firing loop needs closing.
  p_Data->m_Deployed = true;
  p_Data->m_Firing = false;
  p_Data->m_ShotCount = 0u;
  p_Data->m_LastHoverPosition = self->getWorldPosition();
  p_Data->m_PitchCorrection = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// Takes back what the deployment set on the actor, plays the docking sequence on the drone and
// brings the charge ring's parent shape back to full alpha. changeState calls it only for a
// deployed drone.
void DroneAIBehaviorPlayer::beginDocking(DroneAIBehaviorPlayerData* p_Data)
{
  if (ActorControllerComponent* actor = p_Data->actorController.getLive())
  {
    actor->setDesiredPitch(0.0f);
    actor->removeActorFlags(kCaseFlags);
  }
  if (auto* skeleton = p_Data->m_SkeletalAnimation.getLive(); skeleton != nullptr && !skeleton->m_PostEntries.empty())
    skeleton->m_PostEntries.clear();
  playSequenceOn(m_DockSequenceName, p_Data->m_Self);
  p_Data->m_Deployed = false;
  // The shape manager, the shadow shape and its parent may each be missing. The chain then ends in
  // null and the fade is skipped, while docking goes on.
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  Tessel::UI3D::Shape* shadow = shapes != nullptr ? shapes->getObjectByID(p_Data->m_ChargeRingShadowShape.getName().getHash())
                                                 : nullptr;
  if (Tessel::UI3D::Shape* parent = shadow != nullptr ? shadow->getParentShape() : nullptr)
  {
    // Real time: a slowed or stopped game clock does not hold the ring's frame.
    if (Tessel::Core::Interpolator* fade = parent->animate(kShapeAlpha, 1.0f, 0.2f, 10u))
      fade->setClock(nullptr);
  }
}

// ---------------------------------------------------------------------------------------
// Idle (docked) and the custom states.

void DroneAIBehaviorPlayer::handleStateIdle(AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data, float p_Seconds)
{
  auto* data = dynamic_cast<DroneAIBehaviorPlayerData*>(p_Data);
  if (data == nullptr)
    return;
  // Only the combat hint is replaced; any other hint stays.
  if (auto* skeleton = data->m_SkeletalAnimation.getLive();
      skeleton != nullptr && skeleton->getAnimationSelectorActionHint() == kCombatHint)
    skeleton->setAnimationSelectorActionHint(kNoneHint);
  // An override is put in place only while the drone is in its case, so the module does not change
  // in mid-flight. It waits in m_OverrideDroneItemName until then.
  if (!data->m_Deployed && data->m_OverrideDroneItemName.valid())
  {
    Name32 item;
    const Tessel::Core::ItemType* type = nullptr;
    // Both "none" and an unknown name leave item blank and type null, so the drone carries no
    // module. Only the unknown name is logged.
    if (data->m_OverrideDroneItemName != kNoneItem)
    {
      type = Tessel::Core::ItemTypeManager::getInstance()->getByName(data->m_OverrideDroneItemName);
      if (type != nullptr)
        item = data->m_OverrideDroneItemName;
      else
        logDrone(2, "Vantrel::DroneAIBehaviorPlayer::handleStateIdle", __LINE__,
                 "Unknown drone module " + data->m_OverrideDroneItemName.getString() + ", the drone carries none");
    }
    if (auto* model = data->m_Self->findComponent<Tessel::Core::ModelComponent>())
      model->setSubModelVisibilityFlags(type != nullptr ? type->getItemSubModelVisibilityFlags() : 3u);
    data->setDroneItem(item);
    // Clearing the override keeps this block from running again on the next update. The setter
    // also queues EventDroneItemChanged, which is why it comes after setDroneItem.
    data->setOverrideDroneItemName(Name32::Blank);
  }
  data->snapToCase();
}

void DroneAIBehaviorPlayer::handleStateCustom(int32_t p_Index, AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                                              float p_Seconds)
{
  auto* data = dynamic_cast<DroneAIBehaviorPlayerData*>(p_Data);
  if (data == nullptr)
    return;
  // The handlers below use the case node without a check of their own, so this test has to stay
  // ahead of the dispatch.
  if (data->m_Master == nullptr || data->m_CaseNode.getLive() == nullptr)
  {
    changeState(data, static_cast<uint8_t>(DroneState::Idle), p_Component);
    return;
  }
  // Both are switched off on each update before the handler runs, so a handler that wants one of
  // them must set it again itself.
  data->m_KeepHeight = false;
  data->m_AvoidObstacles = false;
  switch (p_Index)
  {
  case 0:
    handleSettling(data, p_Seconds);
    break;
  case 1:
    handleReturnFlight(p_Component, data, p_Seconds);
    break;
  case 2:
    // The qualified call goes round this class's own handleStateIdle, which would snap the drone
    // to its case.
    BaseDroneAIBehavior::handleStateIdle(p_Component, data, p_Seconds);
    break;
  case 3:
    handleFiring(p_Component, data, p_Seconds);
    break;
  case 4:
    handleGrenadePowered(p_Component, data, p_Seconds);
    break;
  case 5:
  {
    // The recall lasts until the master is below the dead state and the recall sequence is over.
    // Changing to kSettling then starts the docking, since m_Deployed is still set for a drone
    // that was out.
    ActorControllerComponent* masterActor = data->m_Master->findComponent<ActorControllerComponent>();
    if (masterActor != nullptr && masterActor->getActorState() < DroneConst::kDeadActorState &&
        !data->isMasterRecallPlaying())
      changeState(data, PlayerDroneState::kSettling, p_Component);
    break;
  }
  default:
    break;
  }
}

// Draws the attached drone towards a point above the case for as long as the docking sequence
// runs, then hands over to Idle, whose snapToCase sets the final position. It works in the bone's
// local space, so the drone moves along with the master.
void DroneAIBehaviorPlayer::handleSettling(DroneAIBehaviorPlayerData* p_Data, float p_Seconds)
{
  NodeComponent* caseNode = p_Data->m_CaseNode.getLive();
  NodeComponent* node = p_Data->m_Self->findComponent<NodeComponent>();
  if (auto* skeleton = p_Data->m_SkeletalAnimation.getLive())
  {
    const Tessel::Core::SkeletalAnimationInstance* instance = skeleton->m_AnimationSystem.getFirstPlayingAnimation();
    // The offset is how far the playing animation has moved from its first key, so the anchor
    // follows the animation's motion. If no position track is playing, the last offset is kept;
    // the return flight sets it to zero before settling.
    if (const Tessel::Core::Vector3AnimationTrack* track = instance != nullptr ? instance->getPositionTrack() : nullptr)
      p_Data->m_AnimationOffset = track->getValue(instance->getTimePosition()) - track->getValue(0.0f);
  }
  if (node != nullptr)
  {
    const glm::vec3 anchor = caseNode->getLocalPosition() + glm::vec3(0.0f, kCaseHeight, 0.0f) + p_Data->m_AnimationOffset;
    // Not clamped: a long frame overshoots the anchor for that frame.
    const float blend = 8.0f * p_Seconds;
    // Each update covers a share of the distance that is left, so the approach slows towards the
    // anchor. At 1/60 s the blend is about 0.133, and 3 units short becomes 2.6.
    const glm::vec3 position = (1.0f - blend) * node->getLocalPosition() + blend * anchor;
    const glm::quat orientation =
        Tessel::Math2::nlerp(node->getLocalOrientation(), caseNode->getLocalOrientation(), 4.0f * p_Seconds, true);
    node->setLocalTransform(position, orientation);
  }
  // A blank docking sequence ends the settling on its first update. Otherwise the end comes when
  // no instance of the sequence is left.
  if (!m_DockSequenceName.valid() ||
      TimedActionSequenceManager::getInstance()->getActionSequenceInstance(m_DockSequenceName) == nullptr)
  {
    // The drone is sent to Idle first and the docked event is queued after that.
    changeState(p_Data, static_cast<uint8_t>(DroneState::Idle), p_Data->getAIComponent());
    p_Data->queueEvent(PlayerDroneEvents::EventDroneDocked, nullptr);
  }
}

// Flies the master path back to the case, then attaches the drone to the case's bone and goes on
// to settling. It ends in one of two ways: followPath reports that there is no more movement, or
// the time in this state reaches m_TimeOut, in which case the drone is put straight into the case.
void DroneAIBehaviorPlayer::handleReturnFlight(AIComponent* p_Component, DroneAIBehaviorPlayerData* p_Data,
                                               float p_Seconds)
{
  NodeComponent* caseNode = p_Data->m_CaseNode.getLive();
  GameObject* caseObject = caseNode->getGameObject();
  ActorControllerComponent* actor = p_Data->actorController.getLive();
  if (actor != nullptr && caseObject != nullptr)
  {
    const glm::quat caseOrientation = caseObject->getWorldOrientation();
    if (p_Data->m_Self->getName() == kFacesCaseObjectName)
    {
      float yaw = 0.0f;
      // If no yaw can be worked out, the last desired yaw stays.
      if (actor->getYawToFace(caseObject, yaw, 0u, false))
        actor->_setDesiredYaw(yaw);
      actor->setDesiredPitch(0.0f);
    }
    else
    {
      actor->_setDesiredYaw(Tessel::Math2::getYaw(caseOrientation).valueRadians());
      // 57.29578 is 180 / pi, so a pitch of 0.5 radians is passed as about 28.6 degrees. The yaw
      // above is passed in radians.
      actor->setDesiredPitch(quaternionToEulerAngles(caseOrientation).x * 57.29578f);
    }
    actor->updateTurnDirection(true);
  }
  if (caseObject != nullptr)
  {
    const glm::vec3 goal =
        caseObject->getWorldPosition() + caseObject->getWorldOrientation() * glm::vec3(0.0f, kCaseHeight, 0.0f);
    // The case moves with the master, so the last path point is moved to it on each update and the
    // points before it stay. The lock ends with this block, before followPath is called. An empty
    // path gets no point added.
    ScopedCriticalSection lock(p_Data->m_PathLock);
    if (!p_Data->m_MasterPath.m_Points.empty())
      p_Data->m_MasterPath.m_Points.back() = goal;
  }
  const bool moving = followPath(p_Data, p_Data->m_MasterPath, m_ReturnSpeed, p_Seconds);
  if (moving && p_Data->timeInState < m_TimeOut)
  {
    // Scaling the move and setting the smoothing to the inverse keeps their product at one: a
    // scale of 0.5 halves the move and gives a smoothing of 2. A scale near zero leaves the
    // smoothing alone and avoids the division.
    p_Data->m_DesiredMove *= p_Data->m_ReturnSpeedScale;
    if (std::fabs(p_Data->m_ReturnSpeedScale) > 1e-6f)
      p_Data->m_SmoothingScale = 1.0f / p_Data->m_ReturnSpeedScale;
    return;
  }
  NodeComponent* node = p_Data->m_Self->findComponent<NodeComponent>();
  if (node != nullptr)
  {
    // On the bone the drone keeps its place; settling takes it to the case.
    NodeComponent* boneNode = caseNode->getAttachBoneNode();
    const GameObject* bone = boneNode != nullptr ? boneNode->getGameObject() : nullptr;
    // Starts as the world transform and is brought into the bone's space when there is a bone.
    // With an unrotated bone at (10, 0, 0) and the drone at (12, 5, 0) the local position is (2,
    // 5, 0), so attaching causes no visible jump.
    glm::vec3 local = p_Data->m_Self->getWorldPosition();
    glm::quat localOrientation = p_Data->m_Self->getWorldOrientation();
    if (bone != nullptr)
    {
      const glm::quat inverse = glm::inverse(bone->getWorldOrientation());
      local = inverse * (local - bone->getWorldPosition());
      localOrientation = inverse * localOrientation;
    }
    node->attachToBone(boneNode, caseNode->getAttachBoneIndex(), local, localOrientation, true);
    // Still moving at this point means the time ran out. The drone is then placed at the case's
    // transform and grown from a hundredth of its size to full size, wherever it was. A drone that
    // arrived keeps its place.
    if (moving)
    {
      node->setLocalTransform(caseNode->getLocalPosition(), caseNode->getLocalOrientation());
      p_Data->m_Self->setScale(glm::vec3(0.01f));
      // Real time: the pop ends in a second whatever the game clock does.
      if (Tessel::Core::Interpolator* pop =
              p_Data->m_Self->animate(kScale, Tessel::Foundation::NonRTTIAny(glm::vec3(1.0f), Name32("Vector3")), 1.0f, 0u))
        pop->setClock(nullptr);
    }
  }
  // Clears the offset before settling adds it to its anchor, so a value from an earlier docking
  // cannot shift it.
  p_Data->m_AnimationOffset = glm::vec3(0.0f);
  changeState(p_Data, PlayerDroneState::kSettling, p_Component);
}

// ---------------------------------------------------------------------------------------
// The frame.

void DroneAIBehaviorPlayer::updateNavigation(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                             float p_Seconds)
{
  DroneAIBehaviorPlayerData* data = asPlayerDroneData(p_Data);
  if (data == nullptr || data->m_Self == nullptr)
  {
    DroneAIBehavior::updateNavigation(p_Component, p_Data, p_Seconds);
    return;
  }
  // The companion never returns to a base.
  data->m_ReturnToBaseRequested.store(false, std::memory_order_release);
  GameObject* master = data->m_Master;
  // The search is repeated on each update until the master has the case among its attachments, so
  // a case that appears late is still picked up.
  if (master != nullptr && data->m_CaseNode.getLive() == nullptr)
  {
    auto* bones = master->findComponent<Tessel::Core::AttachToBoneComponent>();
    if (GameObject* caseObject = bones != nullptr ? bones->getAttachedObjectByName(kCaseObjectName) : nullptr)
    {
      data->m_CaseNode = caseObject->getComponent<NodeComponent>();
      caseObject->setActive(true);
      // snapToCase attaches only a drone that hangs on no bone. Without this detach the drone
      // would stay on the bone of the earlier case.
      if (auto* node = data->m_Self->findComponent<NodeComponent>(); node != nullptr && node->isAttachedToBone())
        node->detachFromBone(true);
    }
  }
  const bool masterIsPlayer = master != nullptr && master->_isPlayer();
  const uint8_t state = data->m_CurrentState;
  // A dead player master or a running recall calls the drone back from any state but two: in Idle
  // it is already home, and in kRecall a new change would cancel skills and play the sequence
  // again on each update.
  if (masterIsPlayer && state != static_cast<uint8_t>(DroneState::Idle) && state != PlayerDroneState::kRecall)
  {
    ActorControllerComponent* masterActor = master->findComponent<ActorControllerComponent>();
    if ((masterActor != nullptr && masterActor->getActorState() == DroneConst::kDeadActorState) ||
        data->isMasterRecallPlaying())
      changeState(data, PlayerDroneState::kRecall, p_Component);
  }
  // Reads m_CurrentState afresh, because the recall above may just have changed it.
  if (masterIsPlayer && data->m_CurrentState != static_cast<uint8_t>(DroneState::Idle))
    updateChargeRing(data);
  data->m_FeedbackTimer += p_Seconds;
  // The base update comes last, so it already sees the case node, the cleared return request and
  // any recall from this update.
  DroneAIBehavior::updateNavigation(p_Component, p_Data, p_Seconds);
}
} // namespace Vantrel
