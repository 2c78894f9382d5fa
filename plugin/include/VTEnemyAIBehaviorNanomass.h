/*
 * Divides the nanomass between description classes that hold the serialized settings, a data
 * object with the state of one actor, and a behavior whose AI methods are handed that data.
 * Settings pass from a description through initFromDescription into the behavior or the data, and
 * back through saveToDescription. Between init and deinit, update and onHitBySkill work on the
 * data, while onObjectSpawned and onPlayerHitBySkill are event callbacks that arrive at the data
 * object itself. State of a single actor therefore belongs in the data, because a value kept in
 * the behavior is common to the actors it serves.
 */
#pragma once
// A nanotech mass whose conduct follows its own health: weakened (and with no creature of
// its own alive) it regenerates and offers its interaction, which once completed stops it
// and costs its target mana; a hit below a second threshold makes it spawn a creature that
// takes a share of its health; in player-hit mode it answers one skill's hits on the player
// with an action sequence instead.

#include "VTEnemyAIBehaviorFamily.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselCoreStateMachine.h"

namespace Vantrel
{
namespace EnemyTypeID
{
// The behavior returns this from getTypeID and the data class takes it as a template argument, so
// the two agree through one constant. A new type must not reuse the value 11.
constexpr uint32_t kNanomass = 11u;
} // namespace EnemyTypeID

class EnemyAIBehaviorDescNanomass : public EnemyFamilyDesc<BaseEnemyAIBehaviorDesc, 0xAD09EB2Au>
{
public:
  // setOwnDefaults is private and not virtual, so the constructor can call it without depending on
  // dispatch; the base part is already constructed by then. setToDefault is the virtual entry for
  // resetting an existing description.
  EnemyAIBehaviorDescNanomass() { setOwnDefaults(); }
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  // These three settings have counterparts of the same name in EnemyAIBehaviorNanomass. A further
  // setting needs a field in both classes and a place in serialize, copyOwnFields,
  // saveToDescription and addPropertiesToList, or it is lost on one of those ways.
  float m_InteractionHealthThreshold = 0.5f;
  Tessel::Foundation::Name32 m_InteractionAnimation;
  Tessel::Foundation::Name32 m_SpawnDeathSequence;

private:
  void setOwnDefaults();
};

class EnemyAIBehaviorDataNanomassDesc : public EnemyFamilyDesc<BaseEnemyAIBehaviorDataDesc, 0xFF7CE4B4u>
{
public:
  EnemyAIBehaviorDataNanomassDesc() { setOwnDefaults(); }
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  bool m_PlayerHitMode = false;
  // At 0 no health above zero lies below the threshold, so hits on a living mass spawn nothing
  // until a higher value is set.
  float m_SpawnHealthThreshold = 0.0f;
  float m_SpawnHealthShare = 1.0f;
  int32_t m_InteractionManaCost = 20;
  Tessel::Foundation::Name32 m_PlayerHitSequence;

private:
  void setOwnDefaults();
};

class EnemyAIBehaviorDataNanomass
    : public EnemyFamilyData<BaseEnemyAIBehaviorData, EnemyAIBehaviorDataNanomassDesc, EnemyTypeID::kNanomass>
{
public:
  // Both event handlers run on this object, so neither may still be connected once it is gone.
  ~EnemyAIBehaviorDataNanomass() override;

  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool onSkillInstanceFinished(Tessel::Core::SkillInstance* p_Instance) override;

  // Not a plain inline store like the setters below. Writing the public field directly bypasses
  // this method, so change the mode through here.
  void setPlayerHitMode(bool p_Value);
  bool getPlayerHitMode() const { return m_PlayerHitMode; }
  void setPlayerHitSequence(const Tessel::Foundation::Name32& p_Name) { m_PlayerHitSequence = p_Name; }
  const Tessel::Foundation::Name32& getPlayerHitSequence() const { return m_PlayerHitSequence; }
  void setSpawnHealthThreshold(float p_Value) { m_SpawnHealthThreshold = p_Value; }
  float getSpawnHealthThreshold() const { return m_SpawnHealthThreshold; }
  void setSpawnHealthShare(float p_Value) { m_SpawnHealthShare = p_Value; }
  float getSpawnHealthShare() const { return m_SpawnHealthShare; }
  void setInteractionManaCost(int32_t p_Value) { m_InteractionManaCost = p_Value; }
  int32_t getInteractionManaCost() const { return m_InteractionManaCost; }

  // The handlers on the actor's own spawn point and on the player. Each connection is kept
  // by itself, with the object it was made on, so a failed one never strands the other.
  void connectEventHandlers(Tessel::Core::GameObject* p_Object);
  void disconnectEventHandlers(Tessel::Core::GameObject* p_Object);
  void connectSpawnHandler(Tessel::Core::GameObject* p_Object);
  void disconnectSpawnHandler(Tessel::Core::GameObject* p_Object);
  void connectPlayerHitHandler();
  void disconnectPlayerHitHandler();
  bool onObjectSpawned(Tessel::Core::EventArgs& p_Args);
  bool onPlayerHitBySkill(Tessel::Core::EventArgs& p_Args);
  // Derived from the weak pointer and not from a flag: once the spawn point is destroyed this
  // turns false without a disconnect. The player side relies on m_HandlersConnected, which does
  // not change by itself when the player object goes away.
  bool isSpawnHandlerConnected() const { return m_SpawnPoint.getLive() != nullptr; }

  // A raw pointer, unlike the weak references after it: it does not become null when the instance
  // is destroyed, so it has to be reset wherever the interaction is lost or replaced.
  Tessel::Core::StateMachineInstance* m_InteractionStateMachine = nullptr;
  Tessel::Core::WeakPtr<Tessel::Core::InteractionComponent> m_Interaction;
  // Does not keep the creature alive. An expired reference has to count as having no living
  // creature, since that is a condition for offering the interaction.
  Tessel::Core::WeakPtr<Tessel::Core::ActorControllerComponent> m_SpawnedActor;
  float m_SpawnHealthThreshold = 0.0f;
  float m_SpawnHealthShare = 0.0f;
  int32_t m_InteractionManaCost = 20;
  Tessel::Foundation::Name32 m_PlayerHitSequence;
  bool m_PlayerHitMode = false;
  // The player-hit handler is connected.
  bool m_HandlersConnected = false;
  bool m_SpawnSkillUsed = false;

private:
  // Where each handler is connected now.
  Tessel::Core::WeakPtr<Tessel::Core::SpawnPointComponent> m_SpawnPoint;
  Tessel::Core::WeakPtr<Tessel::Core::GameObject> m_Player;
};

class EnemyAIBehaviorNanomass
    : public EnemyFamilyBehavior<BaseEnemyAIBehavior, EnemyAIBehaviorDataNanomass, EnemyAIBehaviorDescNanomass,
                                 EnemyAIBehaviorDataNanomassDesc>
{
public:
  // These names are defined in a source file, so static initializers in other source files should
  // not rely on them being ready.
  static const Tessel::Foundation::Name32 kInteractionChild;
  static const Tessel::Foundation::Name32 kInteractionCompleted;
  static const Tessel::Foundation::Name32 kInteractionOffline;
  static const Tessel::Foundation::Name32 kInteractionOffered;
  static const Tessel::Foundation::Name32 kSpawnSkill;
  static const Tessel::Foundation::Name32 kPlayerHitSkill;

  explicit EnemyAIBehaviorNanomass(const Tessel::Core::ObjectDesc* p_Desc);
  uint32_t getTypeID() const override { return EnemyTypeID::kNanomass; }

  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;

  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  bool deinit(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget) override;
  void update(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds) override;
  // Covers hits on the mass itself. Hits on the player come in through onPlayerHitBySkill of the
  // data, so a change to one path does not affect the other.
  bool onHitBySkill(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                    Tessel::Core::GameObject* p_Attacker, Tessel::Core::SkillInstance* p_Skill,
                    Tessel::Core::GameMessage* p_Message) override;
  bool changeState(Data* p_Data, eEnemyState p_State, Tessel::Core::AIComponent* p_Component) override;
  using BaseEnemyAIBehavior::getFollowSpeed;
  // The using-declaration keeps the base overloads callable; without it this override would hide
  // them by name.
  float getFollowSpeed(Tessel::Core::AIComponent* p_Component, Data* p_Data) override;

  void setInteractionHealthThreshold(float p_Value) { m_InteractionHealthThreshold = p_Value; }
  float getInteractionHealthThreshold() const { return m_InteractionHealthThreshold; }
  void setInteractionAnimation(const Tessel::Foundation::Name32& p_Name) { m_InteractionAnimation = p_Name; }
  const Tessel::Foundation::Name32& getInteractionAnimation() const { return m_InteractionAnimation; }
  void setSpawnDeathSequence(const Tessel::Foundation::Name32& p_Name) { m_SpawnDeathSequence = p_Name; }
  const Tessel::Foundation::Name32& getSpawnDeathSequence() const { return m_SpawnDeathSequence; }

  float m_InteractionHealthThreshold = 0.5f;
  Tessel::Foundation::Name32 m_InteractionAnimation;
  Tessel::Foundation::Name32 m_SpawnDeathSequence;

private:
  // Takes the concrete description type, whereas initFromDescription receives a general
  // ObjectDesc, so the type has to be established before this is called.
  void copyOwnFields(const EnemyAIBehaviorDescNanomass& p_Desc);
  void trackSpawnedActor(EnemyAIBehaviorDataNanomass& p_Data);
  void findInteraction(EnemyAIBehaviorDataNanomass& p_Data);
  // The offer depends on health and on the spawned creature, so m_SpawnedActor and m_Interaction
  // have to be current before this runs. With a threshold of 0.5, a mass at 0.4 can offer its
  // interaction, but not while its creature lives; at 0.6 it does not.
  void controlInteraction(Tessel::Core::AIComponent* p_Component, EnemyAIBehaviorDataNanomass& p_Data);
};
} // namespace Vantrel
