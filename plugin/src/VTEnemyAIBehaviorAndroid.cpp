/*
 * Drives an enemy that raises a horizontal or vertical guard while it waits between strikes and
 * can answer a lethal hit with a scripted collapse. The behaviour object holds the tuning values,
 * while timers, guard mode and event connections live in a data object for each actor. init resets
 * that data and connects three actor events, and deinit disconnects them. In between,
 * handleStateAttack picks the guards and changeState keeps their animation hint alive.
 * handleHitMessage takes over lethal hits when a death sequence is set, and a phase variable
 * stored on the actor decides how the enemy goes down.
 */
#include "VTEnemyAIBehaviorAndroid.h"

#include "VTGameObjectNames.h"
#include "VTGameStates.h"
#include "VTPrototypeGuard.h"

#include "TesselCoreAnimationPlaybackInfo.h"
#include "TesselCoreCombat.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselMath2.h"
#include "TesselMath2Util.h"

#include <cmath>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Core::GenericDataComponent;
using Tessel::Foundation::Name32;

// Event subscriptions, variable lookups and bone searches below go by these values, so changing
// one cuts the link to the events, variables or skeletons that carry it.
const Name32 EnemyAIBehaviorAndroid::kBoneCheckEvent(0x07A448A5u);
const Name32 EnemyAIBehaviorAndroid::kRealignEvent(0xA9955620u);
const Name32 EnemyAIBehaviorAndroid::kStateResetEvent(0xFE6B6E96u);
const Name32 EnemyAIBehaviorAndroid::kPhaseVariable(0x0CB625DFu);
const Name32 EnemyAIBehaviorAndroid::kTakedownVariable(0xE862864Cu);
const Name32 EnemyAIBehaviorAndroid::kTakedownSkill(0x8622C3A3u);
const Name32 EnemyAIBehaviorAndroid::kCollapseAnimation(0x31A728A0u);
const Name32 EnemyAIBehaviorAndroid::kReferenceBone(0x4E166D70u);
const Name32 EnemyAIBehaviorAndroid::kAlignBone(0x414AE8F9u);

namespace
{
// The hints double as the record of a raised guard: changeState preserves a hint other than "none"
// and "combat", so editing these two also changes what survives a change of state.
const Name32 kHintCombat("combat");
const Name32 kHintNone("none");
const Name32 kHintHorizontal("horizontal");
const Name32 kHintVertical("vertical");
const Name32 kMoveAnimation("move");
const Name32 kInnerUpperBody(0x62FEB7B0u);
const Name32 kNoTakedownReaction(0x2FE74FC1u);
const Name32 kTakedownReaction(0xAA0F9F49u);
constexpr uint32_t kQueryFlag = 0x1000000u;
// Actor state numbers as the controller reports them. 4 and 9 are the states a reset event may
// interrupt, 20 makes a lethal hit count as a takedown, and 22 is entered when that takedown does
// not end in the collapse.
constexpr uint32_t kStateMoving = 4u;
constexpr uint32_t kStateUsingSkill = 9u;
constexpr uint32_t kStateTakedown = 20u;
constexpr uint32_t kStateTakedownFall = 22u;

// Reaches the object through the controller, so a non-null result also shows that the data has a
// controller; onRealignEvent relies on this.
GameObject* actorOf(const EnemyAIBehaviorDataAndroid& p_Data)
{
  ActorControllerComponent* controller = p_Data.getActorController();
  return controller != nullptr ? controller->getGameObject() : nullptr;
}

// Accepts null and passes it on, so callers can chain it with actorOf and test one result for a
// missing actor, model or skeleton.
Tessel::Core::Skeleton* skeletonOf(GameObject* p_Actor)
{
  auto* model = p_Actor != nullptr ? p_Actor->findComponent<Tessel::Core::ModelComponent>() : nullptr;
  return model != nullptr ? model->getSkeleton() : nullptr;
}
} // namespace

// ---------------------------------------------------------------------------------------
// Descriptions.

void EnemyAIBehaviorDescAndroid::setOwnDefaults()
{
  // A chance of 0.5 raises a guard on about half of the decisions, and x and y of the interval are
  // the shortest and longest wait before the next one. The blank death sequence leaves the
  // collapse in handleHitMessage switched off.
  m_BlockChance = 0.5f;
  m_BlockModeInterval = glm::vec2(4.0f, 8.0f);
  m_DeathActionSequence = Name32::Blank;
}

// No field names are passed, so the order of these calls is the data layout. Moving one would make
// data that was already saved load into the wrong fields.
void EnemyAIBehaviorDescAndroid::serialize(Tessel::Core::Serializer& p_Serializer)
{
  EnemyAIBehaviorDescAgile::serialize(p_Serializer);
  p_Serializer.serialize(m_BlockChance);
  serializeVec2(p_Serializer, m_BlockModeInterval);
  p_Serializer.serialize(m_DeathActionSequence);
}

void EnemyAIBehaviorDataAndroidDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  EnemyAIBehaviorDataAgileDesc::serialize(p_Serializer);
  p_Serializer.serialize(m_CustomValue);
}

// ---------------------------------------------------------------------------------------
// Per-actor data.

EnemyAIBehaviorDataAndroid::~EnemyAIBehaviorDataAndroid()
{
  // Data destroyed without a deinit must not leave its handlers on the actor's object.
  for (Tessel::Core::Ptr<Tessel::Core::Object::Connection>* connection :
       {&m_StateResetConnection, &m_RealignConnection, &m_BoneCheckConnection})
  {
    // A slot is empty if the event was never connected or disconnectEvents has already released
    // it.
    if (*connection)
      (*connection)->disconnect();
    *connection = Tessel::Core::Ptr<Tessel::Core::Object::Connection>();
  }
}

// A description of another type is accepted: the cast fails, m_CustomValue keeps its present value
// and the call still returns true.
bool EnemyAIBehaviorDataAndroid::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  EnemyAIBehaviorDataAgile::initFromDescription(p_Desc);
  if (const auto* desc = dynamic_cast<const EnemyAIBehaviorDataAndroidDesc*>(&p_Desc))
    m_CustomValue = desc->m_CustomValue;
  return true;
}

bool EnemyAIBehaviorDataAndroid::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  EnemyAIBehaviorDataAgile::saveToDescription(p_Desc);
  if (auto* desc = dynamic_cast<EnemyAIBehaviorDataAndroidDesc*>(&p_Desc))
    desc->m_CustomValue = m_CustomValue;
  return true;
}

void EnemyAIBehaviorDataAndroid::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  EnemyAIBehaviorDataAgile::addPropertiesToList(p_List);
  using D = EnemyAIBehaviorDataAndroid;
  // The property objects are static because the list stores their addresses. They are built on the
  // first call and shared by all data objects, so they must hold nothing that belongs to one
  // actor.
  static Tessel::Core::GenericProperty<D, float> s_Custom(Name32(0xE2B19C6Au), &D::setCustomValue, &D::getCustomValue);
  // Writing this property goes through setBlockMode, so it also changes the animation hint and
  // restarts the timer.
  static Tessel::Core::GenericEnumProperty<D> s_BlockMode(Name32(0x1C710C5Du), kGuardBlockModeNames, &D::setBlockMode,
                                                          &D::getBlockMode);
  static Tessel::Core::GenericReadOnlyProperty<D, float> s_Next(Name32(0x6FBB2506u), &D::getTimeToNextBlockMode);
  static Tessel::Core::GenericReadOnlyProperty<D, bool> s_BoneDown(Name32(0xB23B5722u), &D::getBoneZAxisDown);
  static Tessel::Core::GenericReadOnlyProperty<D, bool> s_Reset(Name32(0xB2116FE5u), &D::getStateResetByEvent);
  for (Tessel::Core::Property* property :
       std::initializer_list<Tessel::Core::Property*>{&s_Custom, &s_BlockMode, &s_Next, &s_BoneDown, &s_Reset})
    p_List.push_back(Tessel::Core::PropertyEntry{property, 0u});
}

// Stores the mode, then mirrors it into the animation hint if a skeletal component can be reached;
// without one the mode still changes and the timer still restarts. A mode above 2 is stored but
// leaves the hint as it was.
void EnemyAIBehaviorDataAndroid::setBlockMode(unsigned char p_Mode)
{
  m_BlockMode = p_Mode;
  ActorControllerComponent* controller = getActorController();
  if (auto* skeleton = controller != nullptr ? controller->getSkeletalAnimationComponent() : nullptr)
  {
    // The hints name the swing the guard is held across.
    if (p_Mode == 0u)
      skeleton->setAnimationSelectorActionHint(kHintCombat);
    else if (p_Mode == 1u)
    {
      skeleton->setAnimationSelectorActionHint(kHintHorizontal);
      m_ParryStanceTime = 0.0f;
    }
    else if (p_Mode == 2u)
    {
      skeleton->setAnimationSelectorActionHint(kHintVertical);
      m_ParryStanceTime = 0.0f;
    }
  }
  // Restarting here makes m_NextBlockModeTime count from the latest change, whoever made it.
  m_BlockModeTimer = 0.0f;
}

// Gives 0 both for a stored 0 and for a missing actor, component or variable; only p_Exists tells
// these cases apart.
int32_t EnemyAIBehaviorDataAndroid::readPhase(bool& p_Exists) const
{
  GameObject* actor = actorOf(*this);
  auto* generic = actor != nullptr ? actor->findComponent<GenericDataComponent>() : nullptr;
  p_Exists = generic != nullptr && generic->hasVariable(EnemyAIBehaviorAndroid::kPhaseVariable);
  return p_Exists ? generic->getIntVariable(EnemyAIBehaviorAndroid::kPhaseVariable) : 0;
}

// The variable must exist as well as be 0, so an actor that carries no phase variable gets false
// here.
bool EnemyAIBehaviorDataAndroid::canBeFinished()
{
  bool exists = false;
  const int32_t phase = readPhase(exists);
  return exists && phase == 0;
}

// Goes straight to the skill-based base and passes over handling in the classes between.
bool EnemyAIBehaviorDataAndroid::onSkillInstanceFinished(Tessel::Core::SkillInstance* p_Instance)
{
  return SkillBasedAIBehaviorData::onSkillInstanceFinished(p_Instance);
}

// Each connection is made only if its slot is empty, so a second call adds no duplicate handlers.
// The handlers are bound to this object's address, so the connections must be dropped before the
// data goes away.
void EnemyAIBehaviorDataAndroid::connectEvents(GameObject* p_Actor)
{
  GameObject* actor = p_Actor;
  if (actor == nullptr)
    return;
  using Tessel::Core::EventHandler;
  if (!m_BoneCheckConnection)
    m_BoneCheckConnection = actor->connect(EnemyAIBehaviorAndroid::kBoneCheckEvent,
                                           EventHandler::bind<&EnemyAIBehaviorDataAndroid::onBoneCheckEvent>(this), 0u);
  if (!m_RealignConnection)
    m_RealignConnection = actor->connect(EnemyAIBehaviorAndroid::kRealignEvent,
                                         EventHandler::bind<&EnemyAIBehaviorDataAndroid::onRealignEvent>(this), 0u);
  if (!m_StateResetConnection)
    m_StateResetConnection = actor->connect(EnemyAIBehaviorAndroid::kStateResetEvent,
                                            EventHandler::bind<&EnemyAIBehaviorDataAndroid::onStateResetEvent>(this), 0u);
}

// Empties the slots as well as disconnecting, because connectEvents takes a filled slot as already
// connected and would skip it on the next init.
void EnemyAIBehaviorDataAndroid::disconnectEvents()
{
  for (Tessel::Core::Ptr<Tessel::Core::Object::Connection>* connection :
       {&m_BoneCheckConnection, &m_RealignConnection, &m_StateResetConnection})
  {
    if (*connection)
    {
      (*connection)->disconnect();
      *connection = Tessel::Core::Ptr<Tessel::Core::Object::Connection>();
    }
  }
  EnemyAIBehaviorDataAgile::disconnectEvents();
}

bool EnemyAIBehaviorDataAndroid::onBoneCheckEvent(Tessel::Core::EventArgs&)
{
  Tessel::Core::Skeleton* skeleton = skeletonOf(actorOf(*this));
  if (skeleton == nullptr)
    return true;
  const uint16_t bone = skeleton->getBoneIndex(EnemyAIBehaviorAndroid::kReferenceBone);
  // A skeleton without the bone keeps the last result rather than reading past its table.
  if (bone == Tessel::Core::Skeleton::kNoBone)
  {
    reportMissingBone(EnemyAIBehaviorAndroid::kReferenceBone);
    return true;
  }
  // glm::quat takes w first, so this is the identity rotation.
  glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
  skeleton->getBoneWorldOrientation(bone, q);
  // This is the world Y component of the bone's local Z axis, so a negative value means the axis
  // points below the horizon. A quarter turn about X has x = w = 0.707 and gives 2 * (0 - 0.5) =
  // -1, hence true; the identity gives 0, hence false.
  m_BoneZAxisDown = 2.0f * (q.y * q.z - q.x * q.w) < 0.0f;
  return true;
}

// Snaps the actor to the heading of the line from the align bone to the reference bone, taken from
// the current pose. If either bone is missing, the actor is not turned.
bool EnemyAIBehaviorDataAndroid::onRealignEvent(Tessel::Core::EventArgs&)
{
  GameObject* actor = actorOf(*this);
  Tessel::Core::Skeleton* skeleton = skeletonOf(actor);
  if (skeleton == nullptr)
    return true;
  const uint16_t reference = skeleton->getBoneIndex(EnemyAIBehaviorAndroid::kReferenceBone);
  const uint16_t align = skeleton->getBoneIndex(EnemyAIBehaviorAndroid::kAlignBone);
  if (reference == Tessel::Core::Skeleton::kNoBone || align == Tessel::Core::Skeleton::kNoBone)
  {
    reportMissingBone(reference == Tessel::Core::Skeleton::kNoBone ? EnemyAIBehaviorAndroid::kReferenceBone
                                                                   : EnemyAIBehaviorAndroid::kAlignBone);
    return true;
  }
  glm::vec3 a(0.0f);
  glm::vec3 b(0.0f);
  skeleton->getBoneWorldPosition(reference, a);
  skeleton->getBoneWorldPosition(align, b);
  // Dropping the height keeps the actor upright. With a = (3, 1, 4) and b = (0, 5, 0) the
  // direction is (3, 0, 4), its length is 5 and the normalised result is (0.6, 0, 0.8).
  glm::vec3 direction(a.x - b.x, 0.0f, a.z - b.z);
  const float length = glm::length(direction);
  // Avoids dividing by zero when one bone lies straight above the other.
  if (length > 1e-8f)
    direction /= length;
  if (auto* node = actor->findComponent<Tessel::Core::NodeComponent>())
  {
    const glm::quat q = Tessel::Math2::lookRotation(direction, glm::vec3(0.0f, 1.0f, 0.0f));
    node->setOrientation(q);
    // The actor was reached through this controller, so it is not null here. Its desired and
    // current yaw are brought in line with the new orientation so that no leftover turn remains
    // between them.
    ActorControllerComponent* controller = getActorController();
    controller->_setDesiredYaw(Tessel::Math2::getYaw(q, true).valueRadians());
    controller->syncCurrentYaw();
  }
  return true;
}

// One flag serves both bones and both events, so repeated events do not fill the log, but a second
// missing bone is not named after the first.
void EnemyAIBehaviorDataAndroid::reportMissingBone(Name32 p_Bone)
{
  if (m_MissingBoneReported)
    return;
  m_MissingBoneReported = true;
  GameObject* actor = actorOf(*this);
  Tessel::Core::LogManager::getDefaultLog()->logMessage(
      "plugin/src/VTEnemyAIBehaviorAndroid", "Vantrel::EnemyAIBehaviorDataAndroid::onBoneEvent", __LINE__, 2,
      Tessel::Foundation::String(actor != nullptr ? actor->getName().getString() : "?") + " has no bone " +
          p_Bone.getString() + "; its bone events leave it as it is.");
}

// Cuts short only moving or using a skill. In other states, such as a takedown or the fall after
// it, the event changes nothing.
bool EnemyAIBehaviorDataAndroid::onStateResetEvent(Tessel::Core::EventArgs&)
{
  ActorControllerComponent* controller = getActorController();
  if (controller != nullptr && (controller->getActorState() == kStateMoving || controller->getActorState() == kStateUsingSkill))
  {
    // Raised before the state changes, so code that runs inside setActorState can already tell the
    // cause.
    m_StateResetByEvent = true;
    controller->setActorState(0u, false, Name32::Blank, nullptr, Name32::Blank);
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// The behaviour.

EnemyAIBehaviorAndroid::EnemyAIBehaviorAndroid(const Tessel::Core::ObjectDesc* p_Desc) : EnemyFamilyBehavior(p_Desc)
{
  if (p_Desc != nullptr)
    copyOwnFields(*p_Desc);
}

// Shared by the constructor and initFromDescription; a description of another type changes
// nothing.
void EnemyAIBehaviorAndroid::copyOwnFields(const Tessel::Core::ObjectDesc& p_Desc)
{
  if (const auto* desc = dynamic_cast<const EnemyAIBehaviorDescAndroid*>(&p_Desc))
  {
    m_BlockChance = desc->m_BlockChance;
    m_BlockModeInterval = desc->m_BlockModeInterval;
    m_DeathActionSequence = desc->m_DeathActionSequence;
  }
}

void EnemyAIBehaviorAndroid::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  EnemyAIBehaviorAgile::addPropertiesToList(p_List);
  using C = EnemyAIBehaviorAndroid;
  // These values sit on the behaviour and not in the actor's data, so a write reaches each actor
  // that this object drives.
  static Tessel::Core::GenericProperty<C, float> s_Block(Name32(0x6F620271u), &C::setBlockChance, &C::getBlockChance);
  static Tessel::Core::GenericPropertyConstRef<C, glm::vec2> s_Interval(Name32(0xA45DAB46u), &C::setBlockModeInterval,
                                                                        &C::getBlockModeInterval);
  static Tessel::Core::GenericPropertyConstRef<C, Name32> s_Death(Name32(0x3849C6A3u), &C::setDeathActionSequence,
                                                                  &C::getDeathActionSequence);
  for (Tessel::Core::Property* property : std::initializer_list<Tessel::Core::Property*>{&s_Block, &s_Interval, &s_Death})
    p_List.push_back(Tessel::Core::PropertyEntry{property, 0u});
}

bool EnemyAIBehaviorAndroid::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  EnemyAIBehaviorAgile::initFromDescription(p_Desc);
  copyOwnFields(p_Desc);
  return true;
}

bool EnemyAIBehaviorAndroid::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  EnemyAIBehaviorAgile::saveToDescription(p_Desc);
  // Set after the base save, so the name from getTypeName() is the one left in the description.
  if (auto* header = dynamic_cast<Tessel::Core::AIBehaviorDesc*>(&p_Desc))
    header->setTypeName(getTypeName());
  if (auto* desc = dynamic_cast<EnemyAIBehaviorDescAndroid*>(&p_Desc))
  {
    desc->m_BlockChance = m_BlockChance;
    desc->m_BlockModeInterval = m_BlockModeInterval;
    desc->m_DeathActionSequence = m_DeathActionSequence;
  }
  return true;
}

bool EnemyAIBehaviorAndroid::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  auto* data = familyData(p_Data);
  if (data != nullptr)
  {
    // Written directly and not through setBlockMode, so the animation hint is not touched. The
    // zero next time further down makes the first qualifying frame in handleStateAttack choose a
    // guard at once.
    data->m_BlockMode = 0u;
    data->m_BoneZAxisDown = false;
    data->m_BlockModeTimer = 0.0f;
    data->m_NextBlockModeTime = 0.0f;
    data->m_StateResetByEvent = false;
  }
  GameObject* actor = p_Component != nullptr ? p_Component->getGameObject() : nullptr;
  // connectEvents does nothing for a null actor, so only the data needs a check.
  if (data != nullptr)
    data->connectEvents(actor);
  if (actor != nullptr)
    actor->addQueryFlags(kQueryFlag);
  return EnemyAIBehaviorAgile::init(p_Component, p_Data);
}

// The connections go first, so these events cannot reach the data while the base takes it down.
bool EnemyAIBehaviorAndroid::deinit(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget)
{
  if (auto* data = familyData(p_Data))
    data->disconnectEvents();
  return BaseEnemyAIBehavior::deinit(p_Component, p_Data, p_KeepTarget);
}

void EnemyAIBehaviorAndroid::onActivate(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  if (auto* stats = EnemyFamily::actorComponent<Tessel::Core::CharacterStatsComponent>(p_Component))
    stats->m_ActivationValue = 50.0f;
  if (auto* controller = EnemyFamily::actorComponent<ActorControllerComponent>(p_Component))
  {
    controller->setActorStateListener(this);
    controller->setSkillLastAffectedBy(nullptr, false);
  }
  if (auto* data = familyData(p_Data))
  {
    data->m_DodgeRequested = false;
    data->m_LastHealth = 1.0f;
    data->m_LowHealthTriggered = false;
  }
  // Only an enemy without a death sequence starts the finisher timer on the shared game state; the
  // others get their ending from the sequence that handleHitMessage plays.
  if (!m_DeathActionSequence.valid())
  {
    if (MainGameState* main = MainGameState::getInstancePtr())
      main->m_FinisherActiveTimer = 0.5f;
  }
}

// A pending parry stance lasts only while the phase variable exists and is 0. It is dropped ahead
// of the base update, so the base does not act on a stance that the phase has already ended.
void EnemyAIBehaviorAndroid::update(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds)
{
  if (auto* data = familyData(p_Data); data != nullptr && data->m_ParryStancePending)
  {
    bool exists = false;
    const int32_t phase = data->readPhase(exists);
    if (!(exists && phase == 0))
      data->m_ParryStancePending = false;
  }
  EnemyAIBehaviorAgile::update(p_Component, p_Data, p_Seconds);
}

// Settles the guard first and then lets the base run the attack, so a guard picked in this frame
// is already in force there.
void EnemyAIBehaviorAndroid::handleStateAttack(AIComponent* p_Component, Data* p_Data, float p_Seconds,
                                               bool p_KeepStrikeWait)
{
  auto* data = familyData(p_Data);
  ActorControllerComponent* controller = p_Data != nullptr ? p_Data->getActorController() : nullptr;
  if (data != nullptr && controller != nullptr)
  {
    // Guards are chosen only while the attack handler keeps the actor circling its target
    // between two strikes, not while it closes in or the countdown merely runs.
    if (m_BlockChance > 1e-6f && data->m_WaitingForStrike && controller->getCurrentSkillInstance() == nullptr)
    {
      data->m_BlockModeTimer += p_Seconds;
      if (data->m_BlockModeTimer >= data->m_NextBlockModeTime)
      {
        const float r = Tessel::Math2::Util::randomFloat(0.0f, 1.0f);
        // With a chance of 0.5, r = 0.7 lowers the guard and r = 0.3 draws mode 1 or 2. The draw
        // may repeat the present mode, which still restarts the timer.
        const uint8_t mode = r > m_BlockChance ? 0u : static_cast<uint8_t>(Tessel::Math2::Util::randomInt(1, 2));
        // Has to come before setBlockMode, which puts the stance time back to 0 for modes 1 and 2
        // when a skeletal component is present.
        data->m_ParryStanceTime = m_ParryStanceRampTime;
        data->setBlockMode(mode);
        // The timer was just zeroed, so with an interval of (4, 8) and a draw of 5.5 the next
        // choice comes after 5.5 seconds of waiting.
        data->m_NextBlockModeTime = Tessel::Math2::Util::randomFloat(m_BlockModeInterval.x, m_BlockModeInterval.y);
      }
    }
    else
    {
      // Zero makes the next wait between strikes begin with an immediate choice instead of
      // finishing an old interval.
      data->m_NextBlockModeTime = 0.0f;
      // Checked so that the combat hint is not written again on each frame spent outside the wait.
      if (data->m_BlockMode != 0u)
      {
        data->m_ParryStanceTime = m_ParryStanceRampTime;
        data->setBlockMode(0u);
      }
    }
  }
  EnemyAIBehaviorAgile::handleStateAttack(p_Component, p_Data, p_Seconds, p_KeepStrikeWait);
}

// The hint is read before the base call and put back afterwards, so a guard pose lasts through the
// change of state whatever the base does to the hint.
bool EnemyAIBehaviorAndroid::changeState(Data* p_Data, eEnemyState p_State, AIComponent* p_Component)
{
  ActorControllerComponent* controller = p_Data != nullptr ? p_Data->getActorController() : nullptr;
  auto* skeleton = controller != nullptr ? controller->getSkeletalAnimationComponent() : nullptr;
  const Name32 hint = skeleton != nullptr ? skeleton->getAnimationSelectorActionHint() : Name32::Blank;
  const bool result = EnemyAIBehaviorAgile::changeState(p_Data, p_State, p_Component);
  if (skeleton != nullptr && hint != kHintNone && hint != kHintCombat)
  {
    skeleton->setAnimationSelectorActionHint(hint);
    // The move animation is started again so that it is chosen with the restored hint. A non-null
    // skeleton implies a controller, so none is checked for here.
    if (controller->getActorState() == kStateMoving)
      skeleton->playAnimation(kMoveAnimation, hint, Tessel::Core::AnimationPlaybackInfo::DEFAULT, true);
  }
  return result;
}

// Lets the base handle the hit, then steps in only if a death sequence is set and the hit is
// lethal. Phase 0 brings the full collapse. In other phases a takedown plays its animation and
// enters the fall state, while a plain lethal hit only has its reaction replaced. Every path
// returns true, and p_Victim must not be null.
bool EnemyAIBehaviorAndroid::handleHitMessage(ActorControllerComponent* p_Victim, GameObject* p_Attacker,
                                              Tessel::Core::GameMessage* p_Message,
                                              Tessel::Core::GameMessageHitEntry* p_Entry,
                                              Tessel::Core::SkillInstance* p_Skill,
                                              Tessel::Core::SkillMessageReactionData& p_Reaction)
{
  SkillBasedAIBehavior::handleHitMessage(p_Victim, p_Attacker, p_Message, p_Entry, p_Skill, p_Reaction);
  GameObject* actor = p_Victim->getGameObject();
  auto* data = dynamic_cast<EnemyAIBehaviorDataAndroid*>(EnemyFamily::victimData(p_Victim));
  Tessel::Core::CharacterStatsComponent* stats = data != nullptr ? data->ownStats.getLive() : nullptr;
  if (!m_DeathActionSequence.valid() || stats == nullptr || data == nullptr)
    return true;
  // Foresees the health after the hit: with 30 left, a change of -20 gives 10 and returns here,
  // while -30 gives 0 and goes on.
  if (stats->getHealthAbsolute() + p_Reaction.healthChange > 0)
    return true;

  Tessel::Core::AnimationPlaybackInfo playback;
  playback.playCount = 0u;
  playback.blendTime = 0.0f;
  playback.addAnimationFlags(0x200u);
  Name32 animation = kCollapseAnimation;
  Name32 reaction = p_Reaction.reactionName;
  bool takedown = false;
  const Tessel::Core::SkillInstance* sending = p_Message != nullptr ? p_Message->m_SendingInstance : nullptr;
  const bool takedownSkill = sending != nullptr && sending->getSkillName() == kTakedownSkill;
  if (p_Reaction.reactionName != kNoTakedownReaction && (takedownSkill || p_Victim->getActorState() == kStateTakedown))
  {
    takedown = true;
    // Stored in full before the check that follows; further down the reaction is replaced and its
    // details are lost.
    p_Victim->setStoredHitReactionData(p_Reaction);
    reaction = kTakedownReaction;
    p_Victim->backstabRiposteDismemberCheck(animation, reaction);
  }

  bool phaseExists = false;
  const int32_t phase = data->readPhase(phaseExists);
  auto* generic = actor != nullptr ? actor->findComponent<GenericDataComponent>() : nullptr;
  // A missing phase variable also reads as 0, so an actor without one takes this branch.
  if (phase == 0)
  {
    auto* ai = actor != nullptr ? actor->findComponent<AIComponent>() : nullptr;
    changeState(data, eEnemyState::Custom0, ai);
    if (Tessel::Core::SkillInstance* current = p_Victim->getCurrentSkillInstance())
      p_Victim->cancelSkill(current->getSkillName());
    if (takedownSkill && generic != nullptr && generic->hasVariable(kTakedownVariable))
      generic->setBoolVariable(kTakedownVariable, true);
    p_Victim->setActorState(0u, false, Name32::Blank, nullptr, Name32::Blank);
    p_Victim->resetFollowTarget();
    // The takedown branch may have set other values, but the collapse uses its own animation and
    // the hit's own reaction name. p_Reaction must not have been replaced yet.
    animation = kCollapseAnimation;
    reaction = p_Reaction.reactionName;
    Tessel::Core::TimedActionSequenceManager::getInstance()->playActionSequence(m_DeathActionSequence,
                                                                                stats->getGameObject(), 0u);
  }
  // Drops what the hit had worked out and keeps just the chosen name, then overwrites the stored
  // copy to match.
  p_Reaction = Tessel::Core::SkillMessageReactionData();
  p_Reaction.reactionName = reaction;
  p_Victim->setStoredHitReactionData(p_Reaction);
  if (phase == 0 || takedown)
  {
    p_Victim->playAnimation(animation, playback, reaction);
    // The collapse has already put the actor in state 0, so the fall state is kept for the other
    // phases.
    if (takedown && phase != 0)
      p_Victim->setActorState(kStateTakedownFall, false, Name32::Blank, nullptr, Name32::Blank);
  }
  return true;
}

// Hits on an enemy in Custom0, the state entered by the collapse, stop here and do not reach the
// base.
bool EnemyAIBehaviorAndroid::onHitBySkill(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                          GameObject* p_Attacker, Tessel::Core::SkillInstance* p_Skill,
                                          Tessel::Core::GameMessage* p_Message)
{
  auto* data = familyData(p_Data);
  if (data != nullptr && data->getState() == eEnemyState::Custom0)
    return true;
  return EnemyAIBehaviorAgile::onHitBySkill(p_Component, p_Data, p_Attacker, p_Skill, p_Message);
}

// Moves the name one step, from inner upper body to upper body or from upper body to lower body.
// The tests exclude each other, so an inner name does not run on to lower body.
void EnemyAIBehaviorAndroid::checkDismembermentLogicalName(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                                           Name32& p_Name) const
{
  if (p_Name == kUpperBody)
    p_Name = kLowerBody;
  else if (p_Name == kInnerUpperBody)
    p_Name = kUpperBody;
}

// Both arguments are ignored, so the distance does not depend on the data passed in.
float EnemyAIBehaviorAndroid::getFollowDistance(AIComponent* p_Component, Data* p_Data)
{
  return SkillBasedAIBehavior::getFollowDistance();
}
} // namespace Vantrel
