/*
 * Runs an enemy that can spawn a creature out of its own health and that offers an interaction
 * when it is hurt. Until the enemy is dead, each update looks for the creature and the interaction
 * child, then opens or closes the offer; a completed interaction moves the enemy to Custom0.
 * onHitBySkill activates the spawn skill once, and the spawn event then divides the health between
 * the two. With player-hit mode set, that skill is not activated and the ragdoll is reset after a
 * certain skill instead. Event handlers are connected in init and removed in deinit or, failing
 * that, in the destructor.
 */
#include "VTEnemyAIBehaviorNanomass.h"

#include "VTGameStates.h"

#include "TesselCoreAnimationPlaybackInfo.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameState.h"
#include "TesselCoreLevel.h"
#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::CharacterStatsComponent;
using Tessel::Core::EventArgs;
using Tessel::Core::EventHandler;
using Tessel::Core::GameObject;
using Tessel::Core::InteractionComponent;
using Tessel::Core::SpawnPointComponent;
using Tessel::Foundation::Name32;

const Name32 EnemyAIBehaviorNanomass::kInteractionChild(0x9D9FC98Au);
// A state name of the child's state machine. controlInteraction only reads this one, while it
// switches the machine between the offline and offered states itself.
const Name32 EnemyAIBehaviorNanomass::kInteractionCompleted(0x042EEC02u);
const Name32 EnemyAIBehaviorNanomass::kInteractionOffline("offline");
const Name32 EnemyAIBehaviorNanomass::kInteractionOffered(0xCA9AA2C3u);
const Name32 EnemyAIBehaviorNanomass::kSpawnSkill(0x33A1C935u);
// Compared in two places: with the skill that last affected the player, and with the enemy's own
// skill when it finishes.
const Name32 EnemyAIBehaviorNanomass::kPlayerHitSkill(0x3328102Bu);

namespace
{
// The actor state of the interaction pose, and the ragdoll setting a reset starts from.
constexpr uint32_t kInteractionPoseState = 29u;
constexpr int32_t kRagdollResetSetting = 25;

// The stored type name is tested as well as the C++ type, so a description derived from this
// layout but named otherwise is turned down. Callers rely on a true result for their static_cast.
bool isNanomassDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  const auto* desc = dynamic_cast<const Tessel::Core::AIBehaviorDesc*>(&p_Desc);
  return desc != nullptr && desc->getTypeName() == Name32(EnemyAIBehaviorDescNanomass::kTypeName) &&
         dynamic_cast<const EnemyAIBehaviorDescNanomass*>(&p_Desc) != nullptr;
}

// The same double test for the description of the per-enemy data, whose type name is read through
// AIBehaviorDataDesc.
bool isNanomassDataDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  const auto* desc = dynamic_cast<const Tessel::Core::AIBehaviorDataDesc*>(&p_Desc);
  return desc != nullptr && desc->getTypeName() == Name32(EnemyAIBehaviorDataNanomassDesc::kTypeName) &&
         dynamic_cast<const EnemyAIBehaviorDataNanomassDesc*>(&p_Desc) != nullptr;
}

// The player object the key-driven main state holds; null without that state or player.
GameObject* mainStatePlayer()
{
  // Asked first so that a call made while no manager exists, for example from a late destructor,
  // ends with null.
  if (!Tessel::Core::GameStateManager::hasInstance())
    return nullptr;
  auto* main = dynamic_cast<MainGameState*>(
      Tessel::Core::GameStateManager::getInstance()->getGameStateByName(Name32("Main")));
  return main != nullptr ? main->m_Player : nullptr;
}
} // namespace

void EnemyAIBehaviorDescNanomass::setOwnDefaults()
{
  // Compared with getHealth, not with getHealthAbsolute, so it must be given on the scale of the
  // former.
  m_InteractionHealthThreshold = 0.5f;
  m_InteractionAnimation = Name32::Blank;
  m_SpawnDeathSequence = Name32::Blank;
}

void EnemyAIBehaviorDescNanomass::setToDefault()
{
  EnemyFamilyDesc::setToDefault();
  setOwnDefaults();
}

void EnemyAIBehaviorDescNanomass::serialize(Tessel::Core::Serializer& p_Serializer)
{
  BaseEnemyAIBehaviorDesc::serialize(p_Serializer);
  p_Serializer.serialize(m_InteractionHealthThreshold);
  p_Serializer.serialize(m_InteractionAnimation);
  p_Serializer.serialize(m_SpawnDeathSequence);
}

void EnemyAIBehaviorDataNanomassDesc::setOwnDefaults()
{
  m_PlayerHitMode = false;
  m_PlayerHitSequence = Name32::Blank;
  // Zero switches the spawn skill off, because onHitBySkill asks for at least 1e-6.
  m_SpawnHealthThreshold = 0.0f;
  // The part of the current health that goes to the creature. With 1.0 all of it does: of 80
  // points, 80 are handed over and 0 remain.
  m_SpawnHealthShare = 1.0f;
  m_InteractionManaCost = 20;
}

void EnemyAIBehaviorDataNanomassDesc::setToDefault()
{
  EnemyFamilyDesc::setToDefault();
  setOwnDefaults();
}

// The settings of both modes are stored whatever the mode is, so those of the mode not in use
// survive saving and loading. The order of the calls is the stored layout.
void EnemyAIBehaviorDataNanomassDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  BaseEnemyAIBehaviorDataDesc::serialize(p_Serializer);
  p_Serializer.serialize(m_PlayerHitMode);
  p_Serializer.serialize(m_PlayerHitSequence);
  p_Serializer.serialize(m_SpawnHealthThreshold);
  p_Serializer.serialize(m_SpawnHealthShare);
  p_Serializer.serialize(m_InteractionManaCost);
}

// The handlers are bound to this object by plain pointer, so an event fired after its end would
// call into freed memory. The spawn part needs no test, since its weak pointer tells whether there
// is a spawn point to leave.
EnemyAIBehaviorDataNanomass::~EnemyAIBehaviorDataNanomass()
{
  // A data object that goes without its deinit leaves no handler behind on a live object.
  disconnectSpawnHandler(nullptr);
  if (m_HandlersConnected)
    disconnectPlayerHitHandler();
}

// Another kind of description is refused before anything is changed, so false means that the data
// is as it was.
bool EnemyAIBehaviorDataNanomass::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  if (!isNanomassDataDescription(p_Desc))
    return false;
  BaseEnemyAIBehaviorData::initFromDescription(p_Desc);
  const auto& desc = static_cast<const EnemyAIBehaviorDataNanomassDesc&>(p_Desc);
  // The setter is used instead of the field because a change of mode must also connect or
  // disconnect the player handler.
  setPlayerHitMode(desc.m_PlayerHitMode);
  m_PlayerHitSequence = desc.m_PlayerHitSequence;
  m_SpawnHealthThreshold = desc.m_SpawnHealthThreshold;
  m_SpawnHealthShare = desc.m_SpawnHealthShare;
  m_InteractionManaCost = desc.m_InteractionManaCost;
  // Loading a description gives the enemy its single spawn skill back. saveToDescription does not
  // store this flag.
  m_SpawnSkillUsed = false;
  return true;
}

// The description must already carry the right type name, since it is tested and not set here.
bool EnemyAIBehaviorDataNanomass::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  if (!isNanomassDataDescription(p_Desc))
    return false;
  BaseEnemyAIBehaviorData::saveToDescription(p_Desc);
  auto& desc = static_cast<EnemyAIBehaviorDataNanomassDesc&>(p_Desc);
  desc.m_PlayerHitMode = m_PlayerHitMode;
  desc.m_PlayerHitSequence = m_PlayerHitSequence;
  desc.m_SpawnHealthThreshold = m_SpawnHealthThreshold;
  desc.m_SpawnHealthShare = m_SpawnHealthShare;
  desc.m_InteractionManaCost = m_InteractionManaCost;
  return true;
}

void EnemyAIBehaviorDataNanomass::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  BaseEnemyAIBehaviorData::addPropertiesToList(p_List);
  using D = EnemyAIBehaviorDataNanomass;
  static Tessel::Core::GenericProperty<D, bool> s_Mode(Name32(0xA7017453u), &D::setPlayerHitMode, &D::getPlayerHitMode);
  static Tessel::Core::GenericPropertyConstRef<D, Name32> s_Sequence(Name32(0xD6D8240Eu), &D::setPlayerHitSequence,
                                                                     &D::getPlayerHitSequence);
  static Tessel::Core::GenericProperty<D, float> s_Threshold(Name32(0x52A91295u), &D::setSpawnHealthThreshold,
                                                             &D::getSpawnHealthThreshold);
  static Tessel::Core::GenericProperty<D, float> s_Share(Name32(0x457FCEEEu), &D::setSpawnHealthShare,
                                                         &D::getSpawnHealthShare);
  static Tessel::Core::GenericProperty<D, int32_t> s_ManaCost(Name32(0x9E3872EFu), &D::setInteractionManaCost,
                                                              &D::getInteractionManaCost);
  // Listed in both modes, so that the mode can be switched back from either listing.
  p_List.push_back(Tessel::Core::PropertyEntry{&s_Mode, 0u});
  // Each mode lists only the settings it uses.
  if (m_PlayerHitMode)
  {
    p_List.push_back(Tessel::Core::PropertyEntry{&s_Sequence, 0u});
    return;
  }
  for (Tessel::Core::Property* property : std::initializer_list<Tessel::Core::Property*>{&s_Threshold, &s_Share, &s_ManaCost})
    p_List.push_back(Tessel::Core::PropertyEntry{property, 0u});
}

// Handlers are touched only when the value really changes. The event is fired on each call because
// addPropertiesToList gives other entries in each mode, so a listing taken before a change is out
// of date.
void EnemyAIBehaviorDataNanomass::setPlayerHitMode(bool p_Value)
{
  if (m_PlayerHitMode && !p_Value)
    disconnectPlayerHitHandler();
  else if (!m_PlayerHitMode && p_Value)
    connectPlayerHitHandler();
  m_PlayerHitMode = p_Value;
  if (GameObject* actor = getActorGameObject())
    actor->fireEvent(Tessel::Core::Object::EventPropertiesChanged, nullptr);
}

// Both handlers are requested whatever the mode is. Each helper returns early if its handler is
// already connected, so a repeated call does not register it twice.
void EnemyAIBehaviorDataNanomass::connectEventHandlers(GameObject* p_Object)
{
  connectSpawnHandler(p_Object);
  connectPlayerHitHandler();
}

void EnemyAIBehaviorDataNanomass::disconnectEventHandlers(GameObject* p_Object)
{
  disconnectSpawnHandler(p_Object);
  disconnectPlayerHitHandler();
}

// The spawn point is remembered only after the handler is connected, and only weakly, so that
// disconnecting can tell whether it still exists.
void EnemyAIBehaviorDataNanomass::connectSpawnHandler(GameObject* p_Object)
{
  if (p_Object == nullptr || isSpawnHandlerConnected())
    return;
  Tessel::Core::WeakPtr<SpawnPointComponent> spawnPoint = p_Object->getComponent<SpawnPointComponent>();
  if (SpawnPointComponent* point = spawnPoint.getLive())
  {
    point->connect(SpawnPointComponent::EventObjectSpawned,
                   EventHandler::bind<&EnemyAIBehaviorDataNanomass::onObjectSpawned>(this));
    m_SpawnPoint = spawnPoint;
  }
}

// Disconnecting takes a handler bound to the same method and object as the one connected, so an
// equal one is built here. If the spawn point is gone, only the pointer is reset.
void EnemyAIBehaviorDataNanomass::disconnectSpawnHandler(GameObject* p_Object)
{
  // The handler leaves the spawn point it was connected to, whichever object asks.
  if (SpawnPointComponent* point = m_SpawnPoint.getLive())
    point->disconnect(SpawnPointComponent::EventObjectSpawned,
                      EventHandler::bind<&EnemyAIBehaviorDataNanomass::onObjectSpawned>(this));
  m_SpawnPoint.reset();
}

// Without a main state or a player the flag stays false, so a later call can try again.
void EnemyAIBehaviorDataNanomass::connectPlayerHitHandler()
{
  if (m_HandlersConnected)
    return;
  GameObject* player = mainStatePlayer();
  if (player == nullptr)
    return;
  player->connect(ActorControllerComponent::EventHitBySkill,
                  EventHandler::bind<&EnemyAIBehaviorDataNanomass::onPlayerHitBySkill>(this));
  m_HandlersConnected = true;
}

void EnemyAIBehaviorDataNanomass::disconnectPlayerHitHandler()
{
  if (!m_HandlersConnected)
    return;
  GameObject* player = mainStatePlayer();
  if (player == nullptr)
    return;
  player->disconnect(ActorControllerComponent::EventHitBySkill,
                     EventHandler::bind<&EnemyAIBehaviorDataNanomass::onPlayerHitBySkill>(this));
  m_HandlersConnected = false;
}

// Moves health from the enemy to the new creature. It returns false on every path, whether or not
// health was moved.
bool EnemyAIBehaviorDataNanomass::onObjectSpawned(EventArgs& p_Args)
{
  // The type tag is checked before the static_cast, because reading other arguments as
  // ObjectEventArgs would be undefined behaviour.
  auto* args = p_Args.getType() == EventArgs::kTypeObject ? static_cast<Tessel::Core::ObjectEventArgs*>(&p_Args) : nullptr;
  auto* nanomass = args != nullptr ? dynamic_cast<GameObject*>(args->getSender()) : nullptr;
  auto* spawned = args != nullptr ? dynamic_cast<GameObject*>(args->getObject()) : nullptr;
  // Written as a negated comparison so that a NaN share is refused along with zero and negative
  // ones.
  if (nanomass == nullptr || spawned == nullptr || !(m_SpawnHealthShare > 0.0f))
    return false;
  auto* own = nanomass->findComponent<CharacterStatsComponent>();
  auto* creature = spawned->findComponent<CharacterStatsComponent>();
  if (own == nullptr || creature == nullptr)
    return false;
  const int32_t health = own->getHealthAbsolute();
  // The cast drops the fraction: 75 points with a share of 0.5 give 37 to the creature. The enemy
  // keeps 75 - 37 = 38, so the sum stays 75 despite the rounding.
  const auto part = static_cast<int32_t>(static_cast<float>(health) * m_SpawnHealthShare);
  creature->setHealthAbsolute(part);
  own->setHealthAbsolute(health - part);
  return false;
}

// The sequence plays on this enemy, although the event comes from the player. It needs a valid
// sequence name, a loaded main level and a player last affected by kPlayerHitSkill.
bool EnemyAIBehaviorDataNanomass::onPlayerHitBySkill(EventArgs& p_Args)
{
  ActorControllerComponent* controller = getActorController();
  GameObject* actor = controller != nullptr ? controller->getGameObject() : nullptr;
  if (actor == nullptr || !m_PlayerHitSequence.valid() || Tessel::Core::LevelManager::getInstance()->getMainLevel() == nullptr)
    return false;
  Tessel::Core::Object* sender = p_Args.getSender();
  // The static_cast below rests on this comparison of type names, so a sender with another type
  // name is turned away.
  if (sender == nullptr || sender->getTypeName() != Name32("GameObject"))
    return false;
  auto* player = static_cast<GameObject*>(sender);
  if (!player->_isPlayer())
    return false;
  auto* playerController = player->findComponent<ActorControllerComponent>();
  // The skill is not read from the event arguments but asked of the player's controller.
  if (playerController == nullptr || playerController->getSkillNameLastAffectedBy() != EnemyAIBehaviorNanomass::kPlayerHitSkill)
    return false;
  Tessel::Core::TimedActionSequenceManager::getInstance()->playActionSequence(m_PlayerHitSequence, actor, 0u);
  return false;
}

// Here the skill is one the enemy itself has finished. The base is called in every case, after the
// ragdoll has been reset.
bool EnemyAIBehaviorDataNanomass::onSkillInstanceFinished(Tessel::Core::SkillInstance* p_Instance)
{
  ActorControllerComponent* controller = getActorController();
  const Tessel::Core::Skill* skill = p_Instance != nullptr ? p_Instance->getSkill() : nullptr;
  if (m_PlayerHitMode && controller != nullptr && skill != nullptr && skill->getName() == EnemyAIBehaviorNanomass::kPlayerHitSkill)
  {
    GameObject* actor = controller->getGameObject();
    if (auto* physics = actor != nullptr ? actor->findComponent<Tessel::Core::PhysicsSimulationComponent>() : nullptr)
    {
      // The setting is written first so that it is in place for both calls. Switching the ragdoll
      // off and on again starts it anew instead of leaving a running one as it is.
      physics->m_RagdollSetting = kRagdollResetSetting;
      physics->setRagdollEnabled(false);
      physics->setRagdollEnabled(true);
    }
  }
  return BaseEnemyAIBehaviorData::onSkillInstanceFinished(p_Instance);
}

// The type is tested before the casts, and a description of another type is skipped in this body
// for the base part as well as for the own fields.
EnemyAIBehaviorNanomass::EnemyAIBehaviorNanomass(const Tessel::Core::ObjectDesc* p_Desc) : EnemyFamilyBehavior(p_Desc, false)
{
  if (p_Desc != nullptr && isNanomassDescription(*p_Desc))
  {
    BaseEnemyAIBehavior::initFromDescription(*p_Desc);
    copyOwnFields(static_cast<const EnemyAIBehaviorDescNanomass&>(*p_Desc));
  }
}

// Takes the concrete type and makes no test, so callers must have passed isNanomassDescription
// before casting.
void EnemyAIBehaviorNanomass::copyOwnFields(const EnemyAIBehaviorDescNanomass& p_Desc)
{
  m_InteractionHealthThreshold = p_Desc.m_InteractionHealthThreshold;
  m_InteractionAnimation = p_Desc.m_InteractionAnimation;
  m_SpawnDeathSequence = p_Desc.m_SpawnDeathSequence;
}

// The test comes before the base call, so a refused description changes neither the base fields
// nor the own ones.
bool EnemyAIBehaviorNanomass::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  if (!isNanomassDescription(p_Desc))
    return false;
  BaseEnemyAIBehavior::initFromDescription(p_Desc);
  copyOwnFields(static_cast<const EnemyAIBehaviorDescNanomass&>(p_Desc));
  return true;
}

// On false the description has not been written to, since the test precedes the base call too.
bool EnemyAIBehaviorNanomass::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  if (!isNanomassDescription(p_Desc))
    return false;
  BaseEnemyAIBehavior::saveToDescription(p_Desc);
  auto& desc = static_cast<EnemyAIBehaviorDescNanomass&>(p_Desc);
  desc.m_InteractionHealthThreshold = m_InteractionHealthThreshold;
  desc.m_InteractionAnimation = m_InteractionAnimation;
  desc.m_SpawnDeathSequence = m_SpawnDeathSequence;
  return true;
}

// The entries point at the property objects, which must therefore outlive this call; as statics
// they are shared by all behaviours of this type.
void EnemyAIBehaviorNanomass::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  BaseEnemyAIBehavior::addPropertiesToList(p_List);
  using C = EnemyAIBehaviorNanomass;
  static Tessel::Core::GenericProperty<C, float> s_Threshold(Name32(0xC6D3FF47u), &C::setInteractionHealthThreshold,
                                                             &C::getInteractionHealthThreshold);
  static Tessel::Core::GenericPropertyConstRef<C, Name32> s_Animation(Name32(0xE89488E7u), &C::setInteractionAnimation,
                                                                      &C::getInteractionAnimation);
  static Tessel::Core::GenericPropertyConstRef<C, Name32> s_Sequence(Name32(0xBBBE9DC0u), &C::setSpawnDeathSequence,
                                                                     &C::getSpawnDeathSequence);
  for (Tessel::Core::Property* property : std::initializer_list<Tessel::Core::Property*>{&s_Threshold, &s_Animation, &s_Sequence})
    p_List.push_back(Tessel::Core::PropertyEntry{property, 0u});
}

// The references are cleared before onActivate and the base init run, so neither meets a creature
// or an interaction from an earlier run. m_SpawnSkillUsed is not cleared, so a new init alone does
// not allow a second spawn.
bool EnemyAIBehaviorNanomass::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  if (auto* data = familyData(p_Data))
  {
    data->m_InteractionStateMachine = nullptr;
    data->m_Interaction.reset();
    data->m_SpawnedActor.reset();
    if (p_Component != nullptr && p_Component->getAIActive())
      onActivate(p_Component, p_Data);
    // A null object is allowed: the spawn part then returns at once, while the player part does
    // not depend on it.
    data->connectEventHandlers(p_Component != nullptr ? p_Component->getGameObject() : nullptr);
  }
  return BaseEnemyAIBehavior::init(p_Component, p_Data);
}

bool EnemyAIBehaviorNanomass::deinit(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget)
{
  if (auto* data = familyData(p_Data))
  {
    // This is a plain pointer that cannot notice the end of its state machine, unlike the two weak
    // pointers below, so it must not be kept past this point.
    data->m_InteractionStateMachine = nullptr;
    data->m_Interaction.reset();
    data->m_SpawnedActor.reset();
    data->disconnectEventHandlers(p_Component != nullptr ? p_Component->getGameObject() : nullptr);
  }
  return BaseEnemyAIBehavior::deinit(p_Component, p_Data, p_KeepTarget);
}

// The own steps come before the base update, so a state change caused by a completed interaction
// is made before the base runs in the same frame.
void EnemyAIBehaviorNanomass::update(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds)
{
  if (auto* data = familyData(p_Data))
  {
    if (data->getState() == eEnemyState::Dead)
    {
      InteractionComponent* interaction = data->m_Interaction.getLive();
      // The flag is read first so that the setter is called only for a real change and not in each
      // frame after death.
      if (interaction != nullptr && !interaction->isInteractorIgnored())
        interaction->setInteractorIgnored(true);
    }
    else
    {
      // The order matters: controlInteraction decides by the creature and the interaction that the
      // two calls before it bring up to date.
      trackSpawnedActor(*data);
      findInteraction(*data);
      controlInteraction(p_Component, *data);
    }
  }
  BaseEnemyAIBehavior::update(p_Component, p_Data, p_Seconds);
}

// Finds the creature by the name of the last spawned object, looked up in the main level. Until
// the spawn skill has been used there is nothing to look for, and the search ends early.
void EnemyAIBehaviorNanomass::trackSpawnedActor(EnemyAIBehaviorDataNanomass& p_Data)
{
  ActorControllerComponent* controller = p_Data.getActorController();
  GameObject* actor = controller != nullptr ? controller->getGameObject() : nullptr;
  auto* spawnPoint = actor != nullptr && p_Data.m_SpawnSkillUsed ? actor->findComponent<SpawnPointComponent>() : nullptr;
  if (spawnPoint == nullptr)
    return;
  const uint32_t count = spawnPoint->getCurrentSpawnedObjectCount();
  // While a creature is held, only the count is watched. When it reaches 0 the pointer is dropped,
  // which lets controlInteraction offer the interaction again. A pointer that has expired by
  // itself leads on to a new search instead.
  if (p_Data.m_SpawnedActor.getLive() != nullptr)
  {
    if (count == 0u)
      p_Data.m_SpawnedActor.reset();
    return;
  }
  Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
  if (count == 0u || level == nullptr)
    return;
  if (GameObject* creature = level->getByName(spawnPoint->getLastSpawnedObjectName()))
  {
    Tessel::Core::WeakPtr<ActorControllerComponent> creatureController = creature->getComponent<ActorControllerComponent>();
    if (creatureController.getLive() != p_Data.m_SpawnedActor.getLive())
      p_Data.m_SpawnedActor = creatureController;
  }
}

// Called in each update but leaves at the first test once both parts are known. If the interaction
// has expired, the machine is looked up again along with it, as both come from the same child.
void EnemyAIBehaviorNanomass::findInteraction(EnemyAIBehaviorDataNanomass& p_Data)
{
  ActorControllerComponent* controller = p_Data.getActorController();
  if ((p_Data.m_InteractionStateMachine != nullptr && p_Data.m_Interaction.getLive() != nullptr) || controller == nullptr)
    return;
  GameObject* actor = controller->getGameObject();
  GameObject* child = actor != nullptr ? actor->getChildByName(kInteractionChild) : nullptr;
  if (child == nullptr)
    return;
  if (auto* machine = child->findComponent<Tessel::Core::StateMachineComponent>())
    p_Data.m_InteractionStateMachine = machine->getFSMInstance();
  p_Data.m_Interaction = child->getComponent<InteractionComponent>();
}

void EnemyAIBehaviorNanomass::controlInteraction(AIComponent* p_Component, EnemyAIBehaviorDataNanomass& p_Data)
{
  Tessel::Core::StateMachineInstance* machine = p_Data.m_InteractionStateMachine;
  InteractionComponent* interaction = p_Data.m_Interaction.getLive();
  if (machine == nullptr || interaction == nullptr)
    return;
  // Completion is handled before the offer is weighed, so a finished interaction ends here
  // whatever the health is. The state test keeps changeState, which takes the mana, from running
  // again in each following update.
  if (machine->getCurrentStateName() == kInteractionCompleted)
  {
    if (p_Data.getState() != eEnemyState::Custom0)
      changeState(&p_Data, eEnemyState::Custom0, p_Component);
    return;
  }
  CharacterStatsComponent* stats = p_Data.ownStats.getLive();
  if (stats == nullptr)
    return;
  // The comparison is strict: with a threshold of 0.5, a health of 0.4 regenerates and one of
  // exactly 0.5 does not. A live creature rules it out at any health.
  const bool regenerate = stats->getHealth() < m_InteractionHealthThreshold && p_Data.m_SpawnedActor.getLive() == nullptr;
  CharacterStatsComponent* targetStats = p_Data.targetStats.getLive();
  // The offer asks for more than regeneration does. With a cost of 20 and a target holding 15 mana
  // there is no offer, yet health still regenerates. Without target stats the mana is not asked.
  const bool offer = regenerate && (targetStats == nullptr || targetStats->getManaAbsolute() >= p_Data.m_InteractionManaCost);
  if (offer)
  {
    // Only the offline state is moved on. A machine in another state is left alone, so an
    // interaction already under way is not set back.
    if (machine->getCurrentStateName() == kInteractionOffline)
      machine->setCurrentStateName(kInteractionOffered);
    if (interaction->isInteractorIgnored())
      interaction->setInteractorIgnored(false);
  }
  else
  {
    // Only an offer not yet taken up is withdrawn; other states run on, though the interactor is
    // ignored from here.
    if (machine->getCurrentStateName() == kInteractionOffered)
      machine->setCurrentStateName(kInteractionOffline);
    if (!interaction->isInteractorIgnored())
      interaction->setInteractorIgnored(true);
  }
  if (stats->getRegenerateHealth() != regenerate)
    stats->setRegenerateHealth(regenerate);
}

// The base handles the hit first, and its result is returned on every path, whether or not a spawn
// follows.
bool EnemyAIBehaviorNanomass::onHitBySkill(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                           GameObject* p_Attacker, Tessel::Core::SkillInstance* p_Skill,
                                           Tessel::Core::GameMessage* p_Message)
{
  const bool result = BaseEnemyAIBehavior::onHitBySkill(p_Component, p_Data, p_Attacker, p_Skill, p_Message);
  auto* data = familyData(p_Data);
  if (data == nullptr || data->m_PlayerHitMode || data->m_SpawnSkillUsed)
    return result;
  GameObject* actor = p_Component != nullptr ? p_Component->getGameObject() : nullptr;
  auto* stats = actor != nullptr ? actor->findComponent<CharacterStatsComponent>() : nullptr;
  auto* controller = actor != nullptr ? actor->findComponent<ActorControllerComponent>() : nullptr;
  // The lower bound of 1e-6 makes a threshold of zero mean that no spawn is wanted. The negated
  // form refuses NaN as well.
  if (stats == nullptr || controller == nullptr || !(data->m_SpawnHealthThreshold >= 1e-6f))
    return result;
  if (stats->getHealth() < data->m_SpawnHealthThreshold)
  {
    controller->activateSkill(kSpawnSkill, true, Name32::Blank, 0u, Name32::Blank, 1.0f, 1.0f, nullptr);
    // Set whatever activateSkill returned, so the skill is tried once only. From now on
    // trackSpawnedActor looks for the creature.
    data->m_SpawnSkillUsed = true;
  }
  return result;
}

// Adds the effects of entering Custom0 and Dead before the base makes the change. It does not test
// whether the enemy is already in that state, so a caller that repeats Custom0 takes the mana
// again.
bool EnemyAIBehaviorNanomass::changeState(Data* p_Data, eEnemyState p_State, AIComponent* p_Component)
{
  auto* data = familyData(p_Data);
  if (data != nullptr && p_State == eEnemyState::Custom0)
  {
    if (ActorControllerComponent* controller = data->getActorController())
    {
      // Movement and the follow target are ended before the pose is set, so that the enemy does
      // not go on following while it holds the pose.
      controller->stop(true, true);
      controller->resetFollowTarget();
      controller->setActorState(kInteractionPoseState, false, Name32::Blank, nullptr, Name32::Blank);
      GameObject* actor = controller->getGameObject();
      auto* skeleton = actor != nullptr ? actor->findComponent<Tessel::Core::SkeletalAnimationComponent>() : nullptr;
      if (m_InteractionAnimation.valid() && skeleton != nullptr)
        skeleton->playAnimation(m_InteractionAnimation, Name32::Blank, Tessel::Core::AnimationPlaybackInfo::DEFAULT, true);
    }
    // The cost is taken when the interaction has been completed, not when it is offered. A cost of
    // 20 changes the target's mana by -20.
    if (CharacterStatsComponent* targetStats = data->targetStats.getLive())
      targetStats->changeManaAbsolute(-data->m_InteractionManaCost);
  }
  else if (data != nullptr && p_State == eEnemyState::Dead)
  {
    // The sequence plays on the spawned creature and not on the dying enemy. If the creature is
    // already gone, nothing is played.
    ActorControllerComponent* creature = data->m_SpawnedActor.getLive();
    if (m_SpawnDeathSequence.valid() && creature != nullptr && creature->getGameObject() != nullptr)
      Tessel::Core::TimedActionSequenceManager::getInstance()->playActionSequence(m_SpawnDeathSequence,
                                                                                  creature->getGameObject(), 0u);
  }
  return BaseEnemyAIBehavior::changeState(p_Data, p_State, p_Component);
}

// The family helper works out the speed from this behaviour and the data alone; p_Component has no
// part in it.
float EnemyAIBehaviorNanomass::getFollowSpeed(AIComponent* p_Component, Data* p_Data)
{
  return EnemyFamily::plainFollowSpeed(*this, p_Data);
}
} // namespace Vantrel
