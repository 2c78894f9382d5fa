#pragma once
// The engine's component classes that the game looks up by type. Each is named by its class
// name without "Component" ("ActorController"); they carry state and behaviour only where
// the game relies on it.

#include "TesselCoreAIHitEntry.h"
#include "TesselCoreAISkillSelector.h"
#include "TesselCoreCombat.h"
#include "TesselCoreFrustum.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreItem.h"
#include "TesselCoreSkeletalAnimationPostEntry.h"
#include "TesselCoreSkeletalAnimationSystem.h"
#include "TesselCoreSkeleton.h"
#include "TesselCoreSoundLoop.h"
#include "TesselCoreVisibilityFlags.h"
#include "TesselFoundationNonRTTIAny.h"
#include "TesselMath2Types.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <memory>

#define TESSEL_CORE_COMPONENT_TYPE(p_TypeText)                                          \
  static Foundation::Name32 getComponentTypeName()                                     \
  {                                                                                    \
    static const Foundation::Name32 s_TypeName(p_TypeText);                            \
    return s_TypeName;                                                                 \
  }                                                                                    \
  Foundation::Name32 getTypeName() const override { return getComponentTypeName(); }

#define TESSEL_CORE_DECLARE_COMPONENT(p_Class, p_TypeText) \
  class p_Class : public GameObjectComponent               \
  {                                                        \
  public:                                                  \
    TESSEL_CORE_COMPONENT_TYPE(p_TypeText)                 \
  }

namespace Tessel::Core
{
class SkeletalAnimationComponent;
class AIBehavior;
class PathFinder;
class Model;
class TimedActionSequenceInstance;
class GameActionData;

// The actor's AI: the behaviour it runs (shared by every actor of its description) with the
// actor's own data, and the hit entry its behaviour installs (empty while it runs none).
class AIComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("AI")
  ~AIComponent() override;

  // Runs the behaviour for this actor: creates the actor's data (owned by the component),
  // then init and postInit, and installs the behaviour's hit entry. A behaviour running
  // before is stopped first. False when the behaviour made no data.
  bool startBehavior(AIBehavior* p_Behavior);
  // deinit, then the data is destroyed and the hit entry removed.
  void stopBehavior(bool p_KeepTarget = false);
  AIBehavior* getAIBehavior() const { return m_Behavior; }
  bool getAIActive() const { return m_Active; }
  // Switching calls the behaviour's onActivate or onDeactivate.
  void setAIActive(bool p_Active);
  // One frame of the actor's AI: updateNavigation, then update (nothing while inactive).
  void updateAI(float p_Seconds);
  // Hand-overs from the engine to the behaviour; false without one.
  bool sendGameMessage(GameMessage* p_Message);
  bool sendHitBySkill(GameObject* p_Attacker, SkillInstance* p_Skill, GameMessage* p_Message);
  // Only names in the behaviour's event list reach it.
  bool sendEvent(EventArgs& p_Args);
  bool sendReturnToBase(bool p_Flag1, bool p_Flag2);

  bool hasBehavior() const { return static_cast<bool>(m_HitReaction); }
  void setHitReaction(AIHitReaction p_Entry) { m_HitReaction = std::move(p_Entry); }
  bool onHitReaction(ActorControllerComponent* p_Victim, GameObject* p_Attacker, GameMessage* p_Message,
                     GameMessageHitEntry* p_Entry, SkillInstance* p_Skill, SkillMessageReactionData& p_Reaction) const
  {
    return m_HitReaction ? m_HitReaction(p_Victim, p_Attacker, p_Message, p_Entry, p_Skill, p_Reaction) : false;
  }

  // The height above its master at which a companion hovers (from the AI description).
  float m_HoverHeight = 0.0f;
  // The object a companion follows; null without one.
  void setMasterGameObject(GameObject* p_Master) { m_MasterGameObject = p_Master; }
  GameObject* getMasterGameObject() const { return m_MasterGameObject; }
  GameObject* m_MasterGameObject = nullptr;

  // The behaviour's per-actor data (not owned), null without one.
  AIBehaviorData* getAIBehaviorData() const { return m_BehaviorData; }
  void setAIBehaviorData(AIBehaviorData* p_Data) { m_BehaviorData = p_Data; }

private:
  AIHitReaction m_HitReaction;
  AIBehaviorData* m_BehaviorData = nullptr;
  AIBehavior* m_Behavior = nullptr;
  AIBehaviorData* m_OwnedData = nullptr;
  bool m_Active = true;
};
// The cloth simulation of a gear piece: its clothing asset, unless data overrides it.
class ApexClothComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("ApexCloth")

  Foundation::Name32 getClothingAssetName() const { return m_Asset; }
  void setClothingAssetName(Foundation::Name32 p_Name) { m_Asset = p_Name; }
  Foundation::Name32 getOverrideClothingAssetName() const { return m_Override; }
  void setOverrideClothingAssetName(Foundation::Name32 p_Name) { m_Override = p_Name; }

private:
  Foundation::Name32 m_Asset;
  Foundation::Name32 m_Override;
};

// A breakable object: the destruction flags the simulation reads (2: it breaks apart).
class ApexDestructibleComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("ApexDestructible")

  void setDestructibleFlags(uint32_t p_Flags) { m_DestructibleFlags = p_Flags; }
  uint32_t getDestructibleFlags() const { return m_DestructibleFlags; }

private:
  uint32_t m_DestructibleFlags = 0u;
};

// Objects attached to the bones of a character, found by name.
class AttachToBoneComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("AttachToBone")

  void attachObject(GameObject* p_Object) { m_Attached.push_back(p_Object); }
  // The attach entries by position (null past the end or for an entry without an object).
  uint32_t getAttachEntryCount() const { return static_cast<uint32_t>(m_Attached.size()); }
  GameObject* getAttachedObject(uint32_t p_Index) const { return p_Index < m_Attached.size() ? m_Attached[p_Index] : nullptr; }
  void detachObject(GameObject* p_Object)
  {
    m_Attached.erase(std::remove(m_Attached.begin(), m_Attached.end(), p_Object), m_Attached.end());
  }
  GameObject* getAttachedObjectByName(Foundation::Name32 p_Name) const
  {
    for (GameObject* object : m_Attached)
    {
      if (object != nullptr && object->getName() == p_Name)
        return object;
    }
    return nullptr;
  }
  // The description the component is made again from (a level change, a save game): the names
  // of the objects attached now, in attach order, as their owner leaves a level that may take
  // the objects with it.
  void updateInternalDescription();
  const std::vector<Foundation::Name32>& getDescribedObjectNames() const { return m_DescribedNames; }

private:
  std::vector<GameObject*> m_Attached;
  std::vector<Foundation::Name32> m_DescribedNames;
};
// Moves a camera through the influence nodes of the level (TesselCoreInfluenceNode.h); the
// stand-in keeps what the game sets, counts updates and configuration syncs, and a sync puts
// the camera where the nearest node in reach of the reference object says.
class InfluenceNodeControllerComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("InfluenceNodeController")

  void setInfluenceNodeMask(uint32_t p_Mask) { m_InfluenceNodeMask = p_Mask; }
  // How far the influence nodes have taken over the camera (0 none, 1 fully).
  void setBlendWeight(float p_Weight) { m_BlendWeight = p_Weight; }
  float getBlendWeight() const { return m_BlendWeight; }
  float m_BlendWeight = 0.0f;
  uint32_t getInfluenceNodeMask() const { return m_InfluenceNodeMask; }
  void setDefaultCustomObjectName(Foundation::Name32 p_Name) { m_DefaultCustomObjectName = p_Name; }
  Foundation::Name32 getDefaultCustomObjectName() const { return m_DefaultCustomObjectName; }
  void setPropertyName(Foundation::Name32 p_Name) { m_PropertyName = p_Name; }
  Foundation::Name32 getPropertyName() const { return m_PropertyName; }
  void setTimeSinceLastUpdate(float p_Seconds) { m_TimeSinceLastUpdate = p_Seconds; }
  float getTimeSinceLastUpdate() const { return m_TimeSinceLastUpdate; }
  void update(void*) { ++m_UpdateCount; }
  uint32_t getUpdateCount() const { return m_UpdateCount; }
  // Takes over the configuration of the place the reference object (the default custom object,
  // looked up in the main level) stands in: the owner object, the camera, moves at once to the
  // camera of the nearest influence node in reach, which is then in charge (blend weight 1);
  // with no node in reach, a node that a sync put in charge lets go (blend weight 0).
  void syncCameraConfiguration();
  uint32_t getSyncCount() const { return m_SyncCount; }
  // The camera used where no influence node decides, reached over the blend time.
  void setDefaultCameraName(Foundation::Name32 p_Name, float p_BlendSeconds)
  {
    m_DefaultCameraName = p_Name;
    m_DefaultCameraBlend = p_BlendSeconds;
  }
  Foundation::Name32 m_DefaultCameraName;
  float m_DefaultCameraBlend = 0.0f;
  // The controller's share in the camera (animated by the game), its enable byte, the node
  // that pulls the camera (none until set) and the largest share the camera may take.
  float m_Influence = 0.0f;
  uint8_t m_Enabled = 1u;
  GameObject* m_CameraInfluenceNode = nullptr;
  GameObject* getCameraInfluenceNode() const { return m_CameraInfluenceNode; }
  void setMaxInfluenceCamera(float p_Value) { m_MaxInfluenceCamera = p_Value; }
  float getMaxInfluenceCamera() const { return m_MaxInfluenceCamera; }
  // "MaxInfluenceCamera" and the smooth time as "GlobalSmoothTimeCamera" and "GlobalSmoothTime"
  // (Float) are animatable.
  void addPropertiesToList(PropertyList& p_List) const override;
  float m_MaxInfluenceCamera = 1.0f;
  // The smoothing time the controller blends with now, moved towards its target by the step.
  void updateCurrentSmoothTime(float p_Seconds) { m_CurrentSmoothTimeUpdate = p_Seconds; }
  float m_CurrentSmoothTimeUpdate = 0.0f;
  // The smoothing time of the camera over all nodes.
  void setGlobalSmoothTimeCamera(float p_Seconds) { m_GlobalSmoothTimeCamera = p_Seconds; }
  float getGlobalSmoothTimeCamera() const { return m_GlobalSmoothTimeCamera; }
  float m_GlobalSmoothTimeCamera = 0.2f;

private:
  uint32_t m_InfluenceNodeMask = 0u;
  Foundation::Name32 m_DefaultCustomObjectName;
  Foundation::Name32 m_PropertyName;
  float m_TimeSinceLastUpdate = 0.0f;
  uint32_t m_UpdateCount = 0u;
  uint32_t m_SyncCount = 0u;
};

// What the hero can interact with: the default interaction, the hotspot of the prompt (an
// offset in the object's frame), the engine's flag word and the flag that asks the prompt
// to reset its rotation.
class InteractionComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Interaction")

  Foundation::Name32 getDefaultInteractionName() const { return m_DefaultInteractionName; }
  void setDefaultInteractionName(Foundation::Name32 p_Name) { m_DefaultInteractionName = p_Name; }
  // The object's other interaction: its text id and the action it runs (null when the object
  // has none; the caller keeps the action data alive).
  Foundation::Name32 getAlternativeInteractionName() const { return m_AlternativeInteractionName; }
  void setAlternativeInteractionName(Foundation::Name32 p_Name) { m_AlternativeInteractionName = p_Name; }
  GameActionData* getAlternativeGameActionData() const { return m_AlternativeAction; }
  void setAlternativeGameActionData(GameActionData* p_Data) { m_AlternativeAction = p_Data; }
  // A collecting interaction: a counter towards a target (none while the target is not above
  // 0.000001) and the player property holding the player's stock of what it collects.
  float counterTarget = 0.0f;
  float counterValue = 0.0f;
  Foundation::Name32 counterPropertyName;
  const glm::vec3& getInteractorHotspotOffset() const { return m_HotspotOffset; }
  void setInteractorHotspotOffset(const glm::vec3& p_Offset) { m_HotspotOffset = p_Offset; }
  uint32_t m_FlagWord = 0u;
  bool m_PromptResetPending = false;
  // An ignored interactor is not offered the interaction.
  void setInteractorIgnored(bool p_Ignored) { m_InteractorIgnored = p_Ignored; }
  // A hold interaction fills up to its duration (0: instant) at the fill rate while the
  // player holds the button, consuming the player's property of the resource name; the
  // player may first walk to the attach point.
  float holdDuration = 0.0f;
  float holdProgress = 0.0f;
  float fillRate = 1.0f;
  Foundation::Name32 resourceName;
  bool moveToAttachPoint = false;
  bool isInteractorIgnored() const { return m_InteractorIgnored; }
  // Where and facing how the player stands to use the interactor: its object's place.
  glm::vec3 getAttachWorldPosition() const;
  glm::quat getAttachWorldRotation() const;
  // Fired on an interactor when someone performs its interaction (ObjectEventArgs: the actor
  // as sender, the interactor's object).
  static inline const Foundation::Name32 EventActionPerformed{"EventActionPerformed"};
  // Seconds the interaction must be held; above 0.000001 the HUD times its charge meter itself.
  float getHoldDuration() const { return m_HoldDuration; }
  void setHoldDuration(float p_Seconds) { m_HoldDuration = p_Seconds; }
  float m_HoldDuration = 0.0f;

private:
  bool m_InteractorIgnored = false;
  Foundation::Name32 m_DefaultInteractionName;
  Foundation::Name32 m_AlternativeInteractionName;
  GameActionData* m_AlternativeAction = nullptr;
  glm::vec3 m_HotspotOffset{0.0f};
};
// The object's scene node, as far as the game asks it: whether it hangs on a bone.
class NodeComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Node")

  // Moves and turns the node's object. Transform space 0 is the node's own (local) space,
  // 1 its parent's, 2 the world (the stand-in's objects hang in the world, so 1 and 2 agree).
  void move(const glm::vec3& p_Offset, int p_Space)
  {
    GameObject* object = getGameObject();
    if (object == nullptr)
      return;
    const glm::vec3 offset = p_Space == 0 ? object->getWorldOrientation() * p_Offset : p_Offset;
    object->setWorldPosition(object->getWorldPosition() + offset);
  }
  void pitch(float p_Radians, int p_Space) { rotate(glm::vec3(1.0f, 0.0f, 0.0f), p_Radians, p_Space); }
  void yaw(float p_Radians, int p_Space) { rotate(glm::vec3(0.0f, 1.0f, 0.0f), p_Radians, p_Space); }
  void rotate(const glm::vec3& p_Axis, float p_Radians, int p_Space)
  {
    GameObject* object = getGameObject();
    if (object == nullptr)
      return;
    const glm::quat turn = glm::angleAxis(p_Radians, p_Axis);
    const glm::quat& current = object->getWorldOrientation();
    object->setWorldOrientation(glm::normalize(p_Space == 0 ? current * turn : turn * current));
  }

  bool isAttachedToBone() const { return m_AttachedToBone; }
  void setAttachedToBone(bool p_Attached) { m_AttachedToBone = p_Attached; }
  // The point of the floor straight below the node (its world position when no floor lies
  // within 500 units below it), TesselCoreSceneObjects.cpp.
  glm::vec3 getWorldPositionOnFloor() const;
  // Lets go of the bone. With p_KeepWorldTransform the node stays where the bone held it
  // (the object's world transform is already that place); the detaches are counted.
  void detachFromBone(bool p_KeepWorldTransform)
  {
    m_AttachedToBone = false;
    ++m_BoneDetaches;
  }
  uint32_t getBoneDetachCount() const { return m_BoneDetaches; }
  // Hangs the node on a bone of another node with a transform relative to that bone: the
  // object's world transform follows from the bone's (the bone node's object stands in for a
  // bone its skeleton lacks) and the local transform.
  void attachToBone(NodeComponent* p_BoneNode, uint16_t p_Bone, const glm::vec3& p_Position,
                    const glm::quat& p_Orientation, bool p_Flag)
  {
    m_AttachedToBone = true;
    m_BoneNode = p_BoneNode;
    m_BoneIndex = p_Bone;
    setLocalTransform(p_Position, p_Orientation);
  }
  NodeComponent* getAttachBoneNode() const { return m_AttachedToBone ? m_BoneNode : nullptr; }
  // While attached, places the object again where the bone now holds it; the application does so
  // for the main level's objects every frame, after the actors moved.
  void followBone();
  uint16_t getAttachBoneIndex() const { return m_BoneIndex; }
  // The transform relative to the bone (while attached) or the world (else).
  const glm::vec3& getLocalPosition() const { return m_LocalPosition; }
  const glm::quat& getLocalOrientation() const { return m_LocalOrientation; }
  void setLocalTransform(const glm::vec3& p_Position, const glm::quat& p_Orientation);

  // Turns the node, and so the object it places.
  void setOrientation(const glm::quat& p_Orientation)
  {
    if (GameObject* object = getGameObject())
      object->setWorldOrientation(p_Orientation);
  }

  // The node's bounds in world space: none (a point), a box, or unbounded.
  enum class BoundsKind : uint8_t
  {
    None,
    Box,
    Infinite
  };
  void setBoundingBox(const glm::vec3& p_Min, const glm::vec3& p_Max)
  {
    m_BoundsKind = BoundsKind::Box;
    m_BoundsMin = p_Min;
    m_BoundsMax = p_Max;
  }
  void setInfiniteBounds() { m_BoundsKind = BoundsKind::Infinite; }
  BoundsKind getBoundsKind() const { return m_BoundsKind; }
  const glm::vec3& getBoundsMin() const { return m_BoundsMin; }
  const glm::vec3& getBoundsMax() const { return m_BoundsMax; }

private:
  bool m_AttachedToBone = false;
  uint32_t m_BoneDetaches = 0u;
  NodeComponent* m_BoneNode = nullptr;
  uint16_t m_BoneIndex = 0xFFFFu;
  glm::vec3 m_LocalPosition{0.0f};
  glm::quat m_LocalOrientation{1.0f, 0.0f, 0.0f, 0.0f};
  BoundsKind m_BoundsKind = BoundsKind::None;
  glm::vec3 m_BoundsMin{0.0f};
  glm::vec3 m_BoundsMax{0.0f};
};
// What an actor perceives: whether perception is on, and the height up to which it feels
// touches (the tactile perception height).
class PerceptionComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Perception")

  bool getPerceptionEnabled() const { return m_PerceptionEnabled; }
  void setPerceptionEnabled(bool p_Enabled) { m_PerceptionEnabled = p_Enabled; }
  float getTactilePerceptionHeight() const { return m_TactilePerceptionHeight; }
  void setTactilePerceptionHeight(float p_Height) { m_TactilePerceptionHeight = p_Height; }

  void setPerceptionFlags(uint32_t p_Flags) { m_PerceptionFlags = p_Flags; }
  uint32_t getPerceptionFlags() const { return m_PerceptionFlags; }

  bool m_PerceptionEnabled = true;
  float m_TactilePerceptionHeight = 0.0f;
  // Bits: 0x1 sight, 0x2 hearing, 0x4 the third sense the engine gives messages of type 4.
  uint32_t m_PerceptionFlags = 0u;
  // Sight reaches the radius within the half-range of directions around the actor's facing;
  // hearing reaches its radius in every direction. The turret sweeps over the half-range in
  // degrees, the drones compare against its cosine, so both views read one value.
  float getVisualPerceptionRadius() const { return m_VisualPerceptionRadius; }
  void setVisualPerceptionRadius(float p_Radius) { m_VisualPerceptionRadius = p_Radius; }
  Math2::Degree getVisualPerceptionDirRange() const { return m_VisualPerceptionDirRange; }
  void setVisualPerceptionDirRange(Math2::Degree p_Range) { m_VisualPerceptionDirRange = p_Range; }
  float getVisualPerceptionDirRangeCos() const
  {
    return std::cos(glm::radians(m_VisualPerceptionDirRange.valueDegrees()));
  }
  void setVisualPerceptionDirRangeCos(float p_Cos)
  {
    m_VisualPerceptionDirRange = Math2::Degree(glm::degrees(std::acos(glm::clamp(p_Cos, -1.0f, 1.0f))));
  }
  // The direction the actor looks in, in its own frame (its facing unless set).
  const glm::vec3& getVisualPerceptionDir() const { return m_VisualPerceptionDir; }
  void setVisualPerceptionDir(const glm::vec3& p_Direction) { m_VisualPerceptionDir = p_Direction; }
  float getAudioPerceptionRadius() const { return m_AudioPerceptionRadius; }
  void setAudioPerceptionRadius(float p_Radius) { m_AudioPerceptionRadius = p_Radius; }
  float m_VisualPerceptionRadius = 2000.0f;
  Math2::Degree m_VisualPerceptionDirRange{60.0f};
  glm::vec3 m_VisualPerceptionDir{0.0f, 0.0f, 1.0f};
  float m_AudioPerceptionRadius = 1000.0f;
};
// The physics simulation of a ragdoll or a rigid installation: its engine flag bits, the IK
// chains rebuilt from its current setup, and the game object whose left hand holds it (blank:
// no hand holds it).
class PhysicsSimulationComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("PhysicsSimulation")
  // The bones' bodies leave the physics scene with the simulation.
  ~PhysicsSimulationComponent() override;

  uint32_t getFlags() const { return m_Flags; }
  void setFlags(uint32_t p_Flags) { m_Flags = p_Flags; }
  // Rebuilds the IK chains from the flags and attachment points set now (counted here).
  void initIKChains() { ++m_IKChainBuilds; }
  uint32_t getIKChainBuildCount() const { return m_IKChainBuilds; }
  void setLeftHandAttachmentPoint(Foundation::Name32 p_Object) { m_LeftHandAttachmentPoint = p_Object; }
  Foundation::Name32 getLeftHandAttachmentPoint() const { return m_LeftHandAttachmentPoint; }

  uint32_t m_Flags = 0u;
  uint32_t m_IKChainBuilds = 0u;
  Foundation::Name32 m_LeftHandAttachmentPoint;
  // The ragdoll: the engine's setting word the game writes before switching it, and its
  // switch (every switching counted).
  int32_t m_RagdollSetting = 0;
  void setRagdollEnabled(bool p_Enabled)
  {
    m_RagdollEnabled = p_Enabled;
    ++m_RagdollSwitches;
  }
  bool isRagdollEnabled() const { return m_RagdollEnabled; }
  // The physics skeleton (PhysicsSkeletonManager) the ragdoll is built from, and the
  // collision group its bones join.
  Foundation::Name32 m_PhysicsSkeletonName;
  uint32_t m_CollisionGroup = 0u;
  Foundation::Name32 getPhysicsSkeletonName() const { return m_PhysicsSkeletonName; }
  uint32_t getCollisionGroup() const { return m_CollisionGroup; }
  bool m_RagdollEnabled = false;
  uint32_t m_RagdollSwitches = 0u;
};
// The player's choice of what to interact with: the master object's interaction component.
class PlayerActionComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("PlayerAction")

  static const Foundation::Name32 EventMasterObjectSet;
  static const Foundation::Name32 EventMasterObjectUnset;

  // Set while the player interacts with its master object (engine byte).
  uint8_t m_InteractionFlag = 0u;
  // What the player may do now (engine bits; 3 all of it).
  void setActionFlags(uint32_t p_Flags) { m_ActionFlags = p_Flags; }
  uint32_t getActionFlags() const { return m_ActionFlags; }
  uint32_t m_ActionFlags = 0u;
  // The timed action sequence the player's own actions play (null: none); not owned.
  TimedActionSequenceInstance* m_ActionSequence = nullptr;
  WeakPtr<InteractionComponent> getMasterObject() const { return m_MasterObject; }
  void setMasterObject(const WeakPtr<InteractionComponent>& p_Interactor) { m_MasterObject = p_Interactor; }
  // The interactions the player is near enough to be offered (the engine's proximity list).
  const std::vector<WeakPtr<InteractionComponent>>& getTrackedInteractions() const { return m_TrackedInteractions; }
  void trackInteraction(const WeakPtr<InteractionComponent>& p_Interaction) { m_TrackedInteractions.push_back(p_Interaction); }
  void clearTrackedInteractions() { m_TrackedInteractions.clear(); }
  // Runs the master object's interaction (the alternative one with the flag) from the
  // distance; the runs are kept in order.
  struct PerformedAction
  {
    float distance;
    bool alternative;
  };
  void performAction(float p_Distance, bool p_Alternative) { m_PerformedActions.push_back(PerformedAction{p_Distance, p_Alternative}); }
  std::vector<PerformedAction> m_PerformedActions;
  // Walks the player to the interactor's attach point before a hold interaction.
  void _moveToAttachPoint(const glm::vec3& p_Position, const glm::quat& p_Rotation, float p_Distance, bool p_Alternative)
  {
    ++m_AttachPointMoves;
  }
  uint32_t m_AttachPointMoves = 0u;
  // The engine flag a move to the attach point clears.
  bool m_AttachFlag = true;
  // Whether the player ends the skill it runs (a confirm press may then pass).
  bool isPlayerFinishingCurrentSkill() const { return m_FinishingCurrentSkill; }
  bool m_FinishingCurrentSkill = false;
  // Where the interaction component's object stands; the origin when it is gone.
  static glm::vec3 getInteractorWorldPosition(const WeakPtr<InteractionComponent>& p_Interactor)
  {
    InteractionComponent* interactor = p_Interactor.getLive();
    GameObject* object = interactor != nullptr ? interactor->getGameObject() : nullptr;
    return object != nullptr ? object->getWorldPosition() : glm::vec3(0.0f);
  }

private:
  WeakPtr<InteractionComponent> m_MasterObject;
  std::vector<WeakPtr<InteractionComponent>> m_TrackedInteractions;
};
// Spawns objects of one description up to a maximum count; the stand-in keeps the counts.
class SpawnPointComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("SpawnPoint")

  void setMaxSpawnCount(uint32_t p_Count) { m_MaxSpawnCount = p_Count; }
  uint32_t getMaxSpawnCount() const { return m_MaxSpawnCount; }
  void setTotalSpawnCount(uint32_t p_Count) { m_TotalSpawnCount = p_Count; }
  uint32_t getTotalSpawnCount() const { return m_TotalSpawnCount; }
  void setSpawnedObjectDescriptionName(Foundation::Name32 p_Name) { m_SpawnedObjectDescriptionName = p_Name; }
  Foundation::Name32 getSpawnedObjectDescriptionName() const { return m_SpawnedObjectDescriptionName; }
  void setSpawnedObjectSequenceName(Foundation::Name32 p_Name) { m_SpawnedObjectSequenceName = p_Name; }
  Foundation::Name32 getSpawnedObjectSequenceName() const { return m_SpawnedObjectSequenceName; }

  // Spawns one object of the description into the main level (TesselCoreSpawnPoint.cpp): the
  // special objects' description of that name gives its components, else it has a node and
  // an inventory. Null while the point holds its maximum. The arguments after the creator
  // are the engine's placement and naming choices, which the stand-in does not use.
  GameObject* spawnObject(GameObject* p_Creator, Foundation::Name32 p_Name, uint32_t p_Index, const glm::vec3& p_Direction,
                          const glm::vec3& p_Offset, Foundation::Name32 p_Sequence, uint32_t p_Mode);
  // Takes every spawned object out of the main level and forgets it.
  void despawnAll(bool p_Immediately);
  // Takes one spawned object out of the main level and forgets it; false for an object the
  // point did not spawn. Every call is counted.
  bool despawnObject(GameObject* p_Object, bool p_Immediately);
  uint32_t m_DespawnRequests = 0u;
  const std::vector<Ptr<GameObject>>& getSpawnedObjects() const { return m_Spawned; }
  // Fired on the component for every object it spawns (ObjectEventArgs: the spawn point's
  // game object as sender, the spawned object).
  static inline const Foundation::Name32 EventObjectSpawned{"EventObjectSpawned"};
  uint32_t getCurrentSpawnedObjectCount() const { return static_cast<uint32_t>(m_Spawned.size()); }
  // Blank while nothing is spawned.
  Foundation::Name32 getLastSpawnedObjectName() const;
  // The objects the level data lists with the spawn point, by name; the names are looked up
  // in the main level by whoever acts on them.
  void addListedObjectName(Foundation::Name32 p_Name) { m_ListedObjectNames.push_back(p_Name); }
  const std::vector<Foundation::Name32>& getListedObjectNames() const { return m_ListedObjectNames; }

private:
  uint32_t m_MaxSpawnCount = 0u;
  uint32_t m_TotalSpawnCount = 0u;
  Foundation::Name32 m_SpawnedObjectDescriptionName;
  Foundation::Name32 m_SpawnedObjectSequenceName;
  std::vector<Ptr<GameObject>> m_Spawned;
  std::vector<Ptr<GameObject>> m_Despawned;
  std::vector<Foundation::Name32> m_ListedObjectNames;
};
// The sounds of an object: its sound events are looked up in its sound event group (the
// sounds of one material or creature), which callers may swap for a moment.
class SoundComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Sound")
  void setSoundEventGroupName(Foundation::Name32 p_Group) { m_SoundEventGroupName = p_Group; }
  Foundation::Name32 getSoundEventGroupName() const { return m_SoundEventGroupName; }
  // The looping sounds the component plays, in the order they were added.
  void addSoundLoop(const SoundLoop& p_Loop) { m_SoundLoops.push_back(p_Loop); }
  uint32_t getSoundLoopCount() const { return static_cast<uint32_t>(m_SoundLoops.size()); }
  SoundLoop* getSoundLoop(uint32_t p_Index) { return p_Index < m_SoundLoops.size() ? &m_SoundLoops[p_Index] : nullptr; }
  std::vector<SoundLoop> m_SoundLoops;

private:
  Foundation::Name32 m_SoundEventGroupName;
};

// A speaker of conversations. Its update (the engine's, or the game's while no scene is
// rendered) advances the time its current line has been spoken.
class TalkComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Talk")
  // Whether a speaker goes back to its idle animation after a line that named no talk
  // animation.
  static inline bool ms_PlayIdleAfterTalkFinishedEvenIfNoTalkAnimGiven = true;

  void setTimeSinceLastUpdate(float p_Seconds) { m_TimeSinceLastUpdate = p_Seconds; }
  float getTimeSinceLastUpdate() const { return m_TimeSinceLastUpdate; }
  void update(void*)
  {
    m_SpokenSeconds += m_TimeSinceLastUpdate;
    m_TimeSinceLastUpdate = 0.0f;
    ++m_UpdateCount;
  }
  // Seconds of speech advanced by updates so far.
  float getSpokenSeconds() const { return m_SpokenSeconds; }
  uint32_t getUpdateCount() const { return m_UpdateCount; }
  // The name the speaker's lines go by; blank to use the game object's name.
  void setSpeakerAlias(Foundation::Name32 p_Alias) { m_SpeakerAlias = p_Alias; }
  Foundation::Name32 getSpeakerAlias() const { return m_SpeakerAlias; }
  // Set by the conversation playback from the start of the speaker's sentence to its end.
  void setTalking(bool p_Talking) { m_Talking = p_Talking; }
  bool isTalking() const { return m_Talking; }
  // The distance within which the player hears the speaker's talk lines (0: any distance).
  void setTalkRange(float p_Range) { m_TalkRange = p_Range; }
  float getTalkRange() const { return m_TalkRange; }
  // The kind of talk icon shown for the speaker (0 to 2) and the shape of its HUD icon.
  void setTalkIconKind(uint8_t p_Kind) { m_TalkIconKind = p_Kind; }
  uint8_t getTalkIconKind() const { return m_TalkIconKind; }
  void setTalkIconId(Foundation::Name32 p_Id) { m_TalkIconId = p_Id; }
  Foundation::Name32 getTalkIconId() const { return m_TalkIconId; }
  // The conversation the speaker starts when its start event fires (the level action
  // "StartConversation" sets both).
  void setConversationName(Foundation::Name32 p_Name) { m_ConversationName = p_Name; }
  Foundation::Name32 getConversationName() const { return m_ConversationName; }

private:
  Foundation::Name32 m_SpeakerAlias;
  Foundation::Name32 m_TalkIconId;
  Foundation::Name32 m_ConversationName;
  float m_TalkRange = 0.0f;
  uint8_t m_TalkIconKind = 0u;
  bool m_Talking = false;
  float m_TimeSinceLastUpdate = 0.0f;
  float m_SpokenSeconds = 0.0f;
  uint32_t m_UpdateCount = 0u;
};

// The actor's state machine as far as the game sets it: active skills, the actor state with
// its two names, the actor flags and the action flags.
class ActorControllerComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("ActorController")
  // The bones weapons attach to when a weapon names none.
  static inline Foundation::Name32 DefaultMainHandWeaponBoneName;
  static inline Foundation::Name32 DefaultOffHandWeaponBoneName;

  void activateSkill(Foundation::Name32 p_Skill) { m_ActiveSkills.push_back(p_Skill); }
  // Ends every active skill; the flag asks for their end effects to be played.
  void deactivateSkills(bool p_PlayEndEffects) { m_ActiveSkills.clear(); }
  // Ends the named skill: its running instance (current or further) stops; the names of the
  // deactivated skills are kept for callers to read.
  void deactivateSkill(Foundation::Name32 p_Skill);
  // Ends everything the actor runs: the current instance, the further running instances and
  // the skills activated by name; their names join the deactivated ones. Passive instances
  // (the skill manager's) stay.
  void deactivateActiveSkills();
  std::vector<Foundation::Name32> m_DeactivatedSkills;
  // A turn added to the actor's orientation (a lean into a slope, a scripted twist); zero
  // leaves the orientation as the movement gives it.
  void setRotationOffset(const Math2::Rotate& p_Offset) { m_RotationOffset = p_Offset; }
  const Math2::Rotate& getRotationOffset() const { return m_RotationOffset; }
  Math2::Rotate m_RotationOffset;
  uint32_t getActiveSkillCount() const { return static_cast<uint32_t>(m_ActiveSkills.size()); }

  void setActorState(uint32_t p_State, Foundation::Name32 p_Name1, Foundation::Name32 p_Name2)
  {
    const bool changed = p_State != m_ActorState;
    if (changed)
      m_StateTime = 0.0f;
    m_ActorState = p_State;
    m_ActorStateNames[0] = p_Name1;
    m_ActorStateNames[1] = p_Name2;
    if (changed && m_ActorStateListener != nullptr)
      m_ActorStateListener->onActorStateChanged(this, p_State, 0u, m_CurrentSkill);
  }
  // Told of every change of the actor state, with the skill instance the actor runs then.
  class ActorStateListener
  {
  public:
    virtual ~ActorStateListener() = default;
    virtual bool onActorStateChanged(ActorControllerComponent* p_Actor, uint32_t p_State, uint32_t p_Other,
                                     SkillInstance* p_Skill)
    {
      return false;
    }
    virtual void actorStateListenerHook() {}
    virtual bool firstActorStateQuery() = 0;
    virtual bool secondActorStateQuery() = 0;
  };
  void setActorStateListener(ActorStateListener* p_Listener) { m_ActorStateListener = p_Listener; }
  ActorStateListener* getActorStateListener() const { return m_ActorStateListener; }
  ActorStateListener* m_ActorStateListener = nullptr;
  uint32_t getActorState() const { return m_ActorState; }
  // Fired on the actor's object when it dies; the world's listeners of "EventDied" hear it after.
  static inline const Foundation::Name32 EventDied{"EventDied"};
  // Seconds in the current actor state (the controller's time counter); the engine advances
  // it each frame, the stand-in leaves that to its callers.
  float m_StateTime = 0.0f;
  Foundation::Name32 getActorStateName(uint32_t p_Index) const { return m_ActorStateNames[p_Index & 1u]; }

  void addActorFlags(uint32_t p_Flags) { m_ActorFlags |= p_Flags; }
  void removeActorFlags(uint32_t p_Flags) { m_ActorFlags &= ~p_Flags; }
  uint32_t getActorFlags() const { return m_ActorFlags; }
  // The two values that shape a catenary slide: the swing to one side (signed) and the second
  // value the game resets at each start. Engine fields the game writes directly.
  float m_SlideSwing = 0.0f;
  float m_SlideValue2 = 0.0f;
  void setActionFlags(uint32_t p_Flags) { m_ActionFlags = p_Flags; }
  uint32_t getActionFlags() const { return m_ActionFlags; }
  Foundation::Name32 getSkillSelectorName() const { return m_SkillSelectorName; }
  // The camera object the actor's movement and aiming are relative to; null when none.
  GameObject* getReferenceCamera() const { return m_ReferenceCamera; }
  void setReferenceCamera(GameObject* p_Camera) { m_ReferenceCamera = p_Camera; }
  GameObject* m_ReferenceCamera = nullptr;
  void setSkillSelectorName(Foundation::Name32 p_Name) { m_SkillSelectorName = p_Name; }
  Foundation::Name32 m_SkillSelectorName;
  // The actor's skill selector; null when it has none.
  SkillSelector* getSkillSelector() const { return m_SkillSelector; }
  SkillSelector* m_SkillSelector = nullptr;
  // The direction hint ("left", "top", ...) the skill selector picks skills by.
  Foundation::Name32 getSkillSelectorHint() const { return m_SkillSelectorHint; }
  void setSkillSelectorHint(Foundation::Name32 p_Hint) { m_SkillSelectorHint = p_Hint; }
  Foundation::Name32 m_SkillSelectorHint;
  // The instance of the actor's move animation ("move"); null while it plays none.
  SkeletalAnimationInstance* getMoveAnimationInstance() const { return m_MoveAnimationInstance; }
  void _setMoveAnimationInstance(SkeletalAnimationInstance* p_Instance) { m_MoveAnimationInstance = p_Instance; }
  SkeletalAnimationInstance* m_MoveAnimationInstance = nullptr;

  // Combat: the running skills, the hit sides and the durations of the hit states.
  using SkillMessageReactionData = Core::SkillMessageReactionData;

  // Notified when the actor attaches its weapon to a bone.
  class WeaponAttachToBoneListener
  {
  public:
    virtual ~WeaponAttachToBoneListener() = default;
    virtual void onWeaponAttachedToBone(ActorControllerComponent* p_Actor, GameObject* p_Weapon) = 0;
  };

  // Hit-zone bits: the side of the target that the source stands on, seen from the target
  // (its forward is its local +z, its left its local +x): 1 front (within 45 degrees of
  // forward), 16 left, 32 right, 8 behind (within 45 degrees of backward). The angle out
  // value runs from forward towards the left in [0, 2 pi). A source at the target's place
  // counts as front.
  static constexpr uint32_t kHitZoneFront = 1u;
  static constexpr uint32_t kHitZoneBehind = 8u;
  static constexpr uint32_t kHitZoneLeft = 16u;
  static constexpr uint32_t kHitZoneRight = 32u;
  static uint32_t getHitZone(const GameObject* p_Source, const GameObject* p_Target, bool p_Flag, float* p_Angle);

  // The skill instance the actor runs now; the stand-in keeps what the caller sets.
  SkillInstance* getCurrentSkillInstance() const { return m_CurrentSkill; }
  void setCurrentSkillInstance(SkillInstance* p_Instance) { m_CurrentSkill = p_Instance; }
  // Further running instances (passive ones, effects); found by skill name or cooldown alias.
  void addRunningSkillInstance(SkillInstance* p_Instance) { m_RunningSkills.push_back(p_Instance); }
  SkillInstance* getSkillInstanceBySkillName(Foundation::Name32 p_Name) const;
  SkillInstance* getSkillInstanceByCooldownAlias(Foundation::Name32 p_Alias) const;

  // Enters a state with its animation and direction name. The animation plays through the
  // object's skeleton (SkeletalAnimationComponent) when it has one, with its length from
  // SkeletalAnimationSystem::getAnimationLength; the instance is handed back, null without an
  // animation or a skeleton.
  SkeletalAnimationInstance* setActorState(uint32_t p_State, bool p_Force, Foundation::Name32 p_Animation,
                                           const SkillMessageReactionData* p_Reaction, Foundation::Name32 p_Direction);

  float _getAlreadyBlockedFromBeingHit() const { return m_AlreadyBlocked; }
  void _setAlreadyBlockedFromBeingHit(float p_Seconds) { m_AlreadyBlocked = p_Seconds; }
  void _setTargetBlockedDuration(float p_Seconds) { m_TargetBlockedDuration = p_Seconds; }
  // Names the object the actor turns its head to; the blank name drops the look-at target.
  void setLookAtTargetName(Foundation::Name32 p_Name)
  {
    m_LookAtTargetName = p_Name;
    if (!p_Name.valid())
      m_LookAtTarget = nullptr;
  }
  // Names the object and the bone of it the actor turns its head to.
  void setLookAtTargetName(Foundation::Name32 p_Name, Foundation::Name32 p_Bone)
  {
    setLookAtTargetName(p_Name);
    m_LookAtBoneName = p_Bone;
  }
  // The name last given as the look-at target (blank: none).
  Foundation::Name32 getRequestedLookAtTargetName() const { return m_LookAtTargetName; }
  Foundation::Name32 m_LookAtTargetName;
  // The actor's current ground speed and the top speed of its movement (units per second).
  void setCurrentSpeedValues(float p_Current, float p_Maximum)
  {
    m_CurrentSpeedValue = p_Current;
    m_MaximumSpeedValue = p_Maximum;
  }
  float getCurrentSpeedValue() const { return m_CurrentSpeedValue; }
  float getMaximumSpeedValue() const { return m_MaximumSpeedValue; }
  float m_CurrentSpeedValue = 0.0f;
  float m_MaximumSpeedValue = 0.0f;
  float _getTargetBlockedDuration() const { return m_TargetBlockedDuration; }
  void _setBeingHitStateDuration(float p_Seconds) { m_BeingHitDuration = p_Seconds; }
  float _getBeingHitStateDuration() const { return m_BeingHitDuration; }
  void _setDesiredMoveDirectionWorldSpace(const glm::vec3& p_Direction) { m_DesiredMoveDirection = p_Direction; }
  const glm::vec3& _getDesiredMoveDirectionWorldSpace() const { return m_DesiredMoveDirection; }
  // Jumping and falling: the engine asks one global jump listener and one custom-state
  // listener for every actor.
  struct JumpParameters
  {
    float verticalSpeed = 0.0f;
  };
  class JumpListener
  {
  public:
    virtual ~JumpListener() = default;
    virtual bool canJump(ActorControllerComponent* p_Actor) = 0;
    virtual bool onJumpStarted(ActorControllerComponent* p_Actor, class CharacterControllerComponent* p_Controller,
                               int32_t* p_Phase, void* p_Unused, const JumpParameters& p_Parameters) = 0;
    virtual bool onFallStarted(ActorControllerComponent* p_Actor, class CharacterControllerComponent* p_Controller, void* p_Unused,
                               int32_t* p_Phase) = 0;
    virtual bool onAirborneUpdate(ActorControllerComponent* p_Actor, class CharacterControllerComponent* p_Controller,
                                  int32_t* p_Phase) = 0;
    virtual bool onLanded(ActorControllerComponent* p_Actor, void* p_Unused1, void* p_Unused2, float* p_LandingValue,
                          int32_t* p_Phase) = 0;
    virtual bool onJumpQuery(ActorControllerComponent* p_Actor) { return false; }
    virtual void setScriptedJump(bool p_Scripted) {}
    virtual bool isScriptedJump() const { return false; }
    virtual void onActorRemoved(ActorControllerComponent* p_Actor) {}
  };
  class CustomStateListener
  {
  public:
    virtual ~CustomStateListener() = default;
    virtual bool onCustomStateEnter(ActorControllerComponent* p_Actor) = 0;
    virtual bool onCustomStateUpdate(ActorControllerComponent* p_Actor) = 0;
    virtual bool onCustomStateLeave(ActorControllerComponent* p_Actor) = 0;
  };
  static inline JumpListener* ms_JumpListener = nullptr;
  static inline CustomStateListener* ms_CustomStateListener = nullptr;
  static inline const Foundation::Name32 EventJumpStarted{"EventJumpStarted"};
  static inline const Foundation::Name32 EventJumpLanded{"EventJumpLanded"};
  static inline const Foundation::Name32 EventJumpLandedHard{"EventJumpLandedHard"};
  static inline const Foundation::Name32 EventFallToDeath{"EventFallToDeath"};

  // Plays an animation on the actor's skeleton; an animation starts (the result is live) only
  // when the object has a SkeletalAnimationComponent. It becomes the actor's current
  // animation, which plays on as the skeleton is updated (its length from the animation data).
  bool playAnimation(Foundation::Name32 p_Animation, float p_BlendTime);
  // The animation the actor plays now (played by playAnimation or with an actor state); null
  // before the first. The time in it is the animation time it played since it started.
  SkeletalAnimationInstance* getCurrentAnimationInstance() const { return m_CurrentAnimation; }
  float getTimeInCurrentAnimation() const { return m_CurrentAnimation != nullptr ? m_CurrentAnimation->getPlayedTime() : 0.0f; }
  SkeletalAnimationInstance* m_CurrentAnimation = nullptr;
  Foundation::Name32 getLastPlayedAnimation() const { return m_LastAnimation; }
  float getLastBlendTime() const { return m_LastBlendTime; }
  // Starts a skill of the skill manager; false when it knows no skill of that name.
  bool activateSkill(Foundation::Name32 p_Skill, Foundation::Name32 p_ActionHint);
  void syncCurrentYaw() { ++m_YawSyncs; }
  // Plays an animation with its playback settings and a name: a hit reaction's reaction name,
  // the action hint the animation is picked by, or none. The animations played this way are
  // kept (animation, name) for callers to read; with a skeletal animation component the
  // animation starts there, becomes the actor's current animation and its instance comes
  // back (null without one).
  SkeletalAnimationInstance* playAnimation(Foundation::Name32 p_Animation,
                                           const SkeletalAnimationInstance::PlaybackInfo& p_Playback,
                                           Foundation::Name32 p_Name = Foundation::Name32::Blank);
  std::vector<std::pair<Foundation::Name32, Foundation::Name32>> m_ReactionAnimations;
  // The ground types the actor's agent may walk on (engine byte).
  uint8_t getAllowanceGroundType() const { return m_AllowanceGroundType; }
  uint8_t m_AllowanceGroundType = 0u;
  // The reaction record of the latest hit as the behaviour hands it on for the engine to play.
  void setStoredHitReactionData(const SkillMessageReactionData& p_Reaction)
  {
    m_StoredHitReaction = p_Reaction;
    ++m_StoredHitReactionCount;
  }
  const SkillMessageReactionData& getStoredHitReactionData() const { return m_StoredHitReaction; }
  SkillMessageReactionData m_StoredHitReaction;
  uint32_t m_StoredHitReactionCount = 0u;
  // The takedown reaction's dismemberment check: when the hit dismembers, the animation and
  // reaction names become the dismembering ones. The stand-in dismembers nothing and counts
  // the checks.
  void backstabRiposteDismemberCheck(Foundation::Name32& p_Animation, Foundation::Name32& p_Reaction)
  {
    ++m_DismemberChecks;
  }
  uint32_t m_DismemberChecks = 0u;
  // Ends the running instance of the named skill (as deactivateSkill).
  void cancelSkill(Foundation::Name32 p_Skill) { deactivateSkill(p_Skill); }
  // Drops the follow target.
  void resetFollowTarget() { setFollowTarget(nullptr); }
  // The skill instance that last affected the actor (null none); the flag is the engine's.
  void setSkillLastAffectedBy(SkillInstance* p_Instance, bool p_Flag) { m_SkillLastAffectedBy = p_Instance; }
  // The path finder the actor's agent lives in: the main level's (TesselCoreActorController.cpp).
  PathFinder* getPathFinder() const;
  // The name of that skill; blank when none (TesselCoreActorController.cpp).
  Foundation::Name32 getSkillNameLastAffectedBy() const;
  // Fired on the actor's game object when a skill hits it.
  static inline const Foundation::Name32 EventHitBySkill{"EventHitBySkill"};
  SkillInstance* m_SkillLastAffectedBy = nullptr;
  uint32_t m_YawSyncs = 0u;
  float m_JumpValue = 0.0f;
  float m_ConfiguredJumpValue = 0.0f;
  int32_t m_HardLandingValue = -1;
  Foundation::Name32 m_LastAnimation;
  float m_LastBlendTime = 0.0f;

  // The hand the actor strikes with (0 main, 1 off) and the weapon objects and item names
  // of both hands.
  uint32_t m_ActiveHand = 0u;
  GameObject* m_WeaponObjects[2] = {nullptr, nullptr};
  Foundation::Name32 m_WeaponNames[2];
  // Slot 0 main hand, 1 off hand; the weapon object follows the name when it loads.
  void setWeaponName(Foundation::Name32 p_Name, uint32_t p_Slot)
  {
    if (p_Slot < 2u)
      m_WeaponNames[p_Slot] = p_Name;
  }
  void setPotentialTarget(GameObject* p_Target) { m_PotentialTarget = p_Target; }
  Foundation::Name32 getWeaponName() const { return m_WeaponNames[0]; }
  Foundation::Name32 getWeaponNameOffHand() const { return m_WeaponNames[1]; }
  // The validator the actor asks before it uses a skill.
  void setSkillValidator(class SkillValidator* p_Validator) { m_SkillValidator = p_Validator; }
  class SkillValidator* getSkillValidator() const { return m_SkillValidator; }
  class SkillValidator* m_SkillValidator = nullptr;
  // Set on a stunned actor; stun build-up gives it nothing while set.
  uint8_t m_StunFlag = 0u;
  // Set while something holds the actor's rank down: its rank displays show no pip lit.
  uint8_t getSuppressionFlag() const { return m_SuppressionFlag; }
  void setSuppressionFlag(uint8_t p_Flag) { m_SuppressionFlag = p_Flag; }
  uint8_t m_SuppressionFlag = 0u;

  // Skill hits and skill targets: one global listener each, filled by the game.
  class AffectedBySkillListener
  {
  public:
    virtual ~AffectedBySkillListener() = default;
    virtual bool onAffectedBySkill(ActorControllerComponent* p_Victim, GameObject* p_Attacker, GameMessage* p_Message,
                                   GameMessageHitEntry* p_Entry, SkillInstance* p_Skill,
                                   SkillMessageReactionData& p_Reaction) = 0;
    virtual bool onSkillEnergyGain(GameObject* p_Attacker, GameObject* p_Victim, SkillInstance* p_Skill,
                                   GameMessage* p_Message) = 0;
  };
  class SkillTargetPickListener
  {
  public:
    virtual ~SkillTargetPickListener() = default;
    virtual bool pickSkillTarget(ActorControllerComponent* p_Controller, void* p_Unused1, void* p_Unused2,
                                 GameObject*& p_Target) = 0;
  };
  static inline AffectedBySkillListener* m_AffectedBySkillListener = nullptr;
  static inline SkillTargetPickListener* m_SkillTargetPickListener = nullptr;
  void setSkillListener(SkillInstance::Listener* p_Listener) { m_SkillListener = p_Listener; }
  SkillInstance::Listener* getSkillListener() const { return m_SkillListener; }
  SkillInstance::Listener* m_SkillListener = nullptr;
  // The listener told when the actor attaches a weapon to a bone, and the actor's turning.
  void setWeaponAttachToBoneListener(WeaponAttachToBoneListener* p_Listener) { m_WeaponAttachListener = p_Listener; }
  WeaponAttachToBoneListener* getWeaponAttachToBoneListener() const { return m_WeaponAttachListener; }
  WeaponAttachToBoneListener* m_WeaponAttachListener = nullptr;
  // The body's pitch and roll (degrees) the actor eases toward: slope alignment and the tilt
  // into a motion.
  void setDesiredPitch(float p_Degrees) { m_DesiredBodyPitch = p_Degrees; }
  float getDesiredPitch() const { return m_DesiredBodyPitch; }
  void setDesiredRoll(float p_Degrees) { m_DesiredBodyRoll = p_Degrees; }
  float getDesiredRoll() const { return m_DesiredBodyRoll; }
  float m_DesiredBodyPitch = 0.0f;
  float m_DesiredBodyRoll = 0.0f;
  float m_TurnSpringSmoothTime = 0.0f;
  void setTurnSpringSmoothTime(float p_Seconds) { m_TurnSpringSmoothTime = p_Seconds; }
  float getTurnSpringSmoothTime() const { return m_TurnSpringSmoothTime; }
  // "TurnSpringSmoothTime" (Float) is animatable.
  void addPropertiesToList(PropertyList& p_List) const override;
  float m_TurnInterpolationTime = 0.0f;
  void setTurnInterpolationTime(float p_Seconds) { m_TurnInterpolationTime = p_Seconds; }
  float m_IdleTurnThreshold = 0.0f;
  float m_TurnMoveThreshold = 0.0f;
  // The target the controller's targeting keeps for its skills, and the closest target.
  GameObject* getSkillTarget() const { return m_SkillTarget; }
  void setSkillTarget(GameObject* p_Target) { m_SkillTarget = p_Target; }
  void setClosestTarget(GameObject* p_Target) { m_ClosestTarget = p_Target; }
  GameObject* getClosestTarget() const { return m_ClosestTarget; }
  GameObject* m_SkillTarget = nullptr;
  GameObject* m_ClosestTarget = nullptr;
  GameObject* getLookAtTarget() const { return m_LookAtTarget; }
  Foundation::Name32 getLookAtTargetName() const { return m_LookAtTarget != nullptr ? m_LookAtTarget->getName() : Foundation::Name32::Blank; }
  // The hit zone the actor has picked to aim its strikes at (0 none).
  uint32_t getTargetedZone() const { return m_TargetedZone; }
  uint32_t m_TargetedZone = 0u;
  // The skeletal animation component of the actor's object (null without one).
  SkeletalAnimationComponent* getSkeletalAnimationComponent() const;
  GameObject* m_LookAtTarget = nullptr;
  // The bone of the look-at target that aiming goes for, and the bone of a locked target that
  // skills measure their distance to; blank: the target's own position.
  Foundation::Name32 getLookAtBoneName() const { return m_LookAtBoneName; }
  void setLookAtBoneName(Foundation::Name32 p_Bone) { m_LookAtBoneName = p_Bone; }
  Foundation::Name32 getLockingReferenceBoneName() const { return m_LockingReferenceBoneName; }
  void setLockingReferenceBoneName(Foundation::Name32 p_Bone) { m_LockingReferenceBoneName = p_Bone; }
  Foundation::Name32 m_LookAtBoneName;
  Foundation::Name32 m_LockingReferenceBoneName;
  bool doesLockedTargetAllowSimplifiedTargetting() const { return m_LockedTargetAllowsSimplifiedTargetting; }
  bool m_LockedTargetAllowsSimplifiedTargetting = false;
  // What the skill hits on this actor leave behind: the hit zone, the struck child and the
  // counts of the player's hits on, off and without a targeted zone.
  void setLastHitChildName(Foundation::Name32 p_Name) { m_LastHitChildName = p_Name; }
  Foundation::Name32 getLastHitChildName() const { return m_LastHitChildName; }
  Foundation::Name32 m_LastHitChildName;
  int32_t m_LastHitZone = 0;
  int32_t m_HitsOnTargetedZone = 0;
  int32_t m_HitsOffTargetedZone = 0;
  int32_t m_HitsWithoutTargetedZone = 0;
  // Target searches around the actor. The stand-in has no world to search: it answers the
  // targets set on it and keeps the arguments of the last search.
  GameObject* _findPotentialTarget(bool p_Flag, float p_Range, float p_Angle, uint32_t p_Mask, bool p_Flag2,
                                   float p_Weight1, float p_Weight2)
  {
    m_LastSearchWeights[0] = p_Weight1;
    m_LastSearchWeights[1] = p_Weight2;
    m_LastSearchRange = p_Range;
    return m_PotentialTarget;
  }
  // Directions 0 to 2 of the closest-target search.
  GameObject* findClosestTarget(float p_Range, float p_Angle, uint32_t p_Direction, uint32_t p_FactionCheck,
                                uint32_t p_StatsCheck, bool p_Flag, uint32_t p_Mask, uint32_t p_LineOfSight,
                                float p_Weight1, float p_Weight2)
  {
    m_ClosestSearchDirections.push_back(p_Direction);
    m_LastSearchRange = p_Range;
    return p_Direction < 3u ? m_ClosestTargets[p_Direction] : nullptr;
  }
  GameObject* m_PotentialTarget = nullptr;
  GameObject* m_ClosestTargets[3] = {nullptr, nullptr, nullptr};
  float m_LastSearchWeights[2] = {0.0f, 0.0f};
  float m_LastSearchRange = 0.0f;
  std::vector<uint32_t> m_ClosestSearchDirections;
  // Turning towards a target: the yaw (radians, any turn) that faces it, the desired yaw in
  // degrees and the turn requests.
  bool getYawToFace(const GameObject* p_Target, float& p_Yaw, uint32_t p_Mode, bool p_Flag) const;
  void setDesiredYaw(float p_Degrees) { m_DesiredYaw = p_Degrees; }
  void _setDesiredYaw(float p_Degrees) { setDesiredYaw(p_Degrees); }
  float getDesiredYaw() const { return m_DesiredYaw; }
  void updateTurnDirection(bool p_Flag) { ++m_TurnUpdates; }
  float m_DesiredYaw = 0.0f;
  uint32_t m_TurnUpdates = 0u;
  // The world orientation that makes a direction in the actor's own frame its forward.
  glm::quat localMoveDirectionToWorldOrientation(const glm::vec3& p_Direction) const;
  // The rotation from the actor's own frame into the world: its object's world orientation.
  glm::quat getTransformLocalToWorld() const
  {
    const GameObject* object = getGameObject();
    return object != nullptr ? object->getWorldOrientation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  }
  // Turns the desired yaw towards the desired move direction; counted.
  void updateDesiredYaw() { ++m_DesiredYawUpdates; }
  uint32_t m_DesiredYawUpdates = 0u;

  // The AI's body: following a target at a distance and speed (a follow-speed provider,
  // when set, answers the speed instead), stopping, the desired speed and the current
  // movement speed, and starting skills for the AI.
  static inline const Foundation::Name32 EventTargetPositionReached{"EventTargetPositionReached"};
  class FollowSpeedProvider
  {
  public:
    virtual ~FollowSpeedProvider() = default;
    virtual float getFollowSpeed(ActorControllerComponent* p_Actor) = 0;
  };
  // Setting a target puts the actor in follow mode (1); clearing it leaves the mode (0).
  void setFollowTarget(GameObject* p_Target)
  {
    m_FollowTarget = p_Target;
    m_FollowMode = p_Target != nullptr ? 1u : 0u;
  }
  GameObject* getFollowTarget() const { return m_FollowTarget; }
  // The follow target by the name of its object in the main level; the blank name (or a name
  // the main level does not know) clears it.
  void setFollowTargetName(Foundation::Name32 p_Name);
  // The name of the follow target's object (blank without one).
  Foundation::Name32 getFollowTargetName() const
  {
    return m_FollowTarget != nullptr ? m_FollowTarget->getName() : Foundation::Name32::Blank;
  }
  // Asks the body to close in on its follow target again; the stand-in counts the calls.
  void tryToFollowTarget() { ++m_TryToFollowCount; }
  uint8_t m_FollowMode = 0u;
  uint32_t m_TryToFollowCount = 0u;
  void setFollowDistance(float p_Distance) { m_FollowDistance = p_Distance; }
  float getFollowDistance() const { return m_FollowDistance; }
  void setFollowSpeed(float p_Speed) { m_FollowSpeed = p_Speed; }
  float getFollowSpeed() { return m_FollowSpeedProvider != nullptr ? m_FollowSpeedProvider->getFollowSpeed(this) : m_FollowSpeed; }
  void setFollowAngle(float p_Angle) { m_FollowAngle = p_Angle; }
  float getFollowAngle() const { return m_FollowAngle; }
  void setFollowSpeedProvider(FollowSpeedProvider* p_Provider) { m_FollowSpeedProvider = p_Provider; }
  FollowSpeedProvider* getFollowSpeedProvider() const { return m_FollowSpeedProvider; }
  void stop(bool p_Flag1, bool p_Flag2)
  {
    ++m_StopCount;
    m_DesiredSpeed = 0.0f;
    m_PathFollowing.active = false;
  }
  // Walking to a point: the goal, the speed, the yaw to end with (degrees; NaN none), whether
  // to run and the time limit (negative none). The walk starts a movement instance when the
  // actor has none. The stand-in moves nothing: the walk is followed (hasPathFollowing) until
  // the actor stands within the arrival radius of the goal or is stopped.
  struct PathFollowing
  {
    bool active = false;
    glm::vec3 goal{0.0f};
    float speed = 0.0f;
    float yaw = 0.0f;
    bool run = false;
    float timeout = -1.0f;
  };
  void moveTo(const glm::vec3& p_Goal, float p_Speed, bool p_Run, float p_Timeout);
  void moveTo(const glm::vec3& p_Goal, float p_Speed, float p_Yaw, bool p_Run, float p_Timeout);
  // Turns round and walks the distance away from where the actor faced, to the nearest point
  // of the navigation mesh there (the straight-line point while the level has no mesh).
  void moveAway(float p_Distance, float p_Speed, bool p_Run, float p_Timeout);
  // Set by the engine when the navigation mesh under the actor changed; whoever keeps
  // positions on the mesh checks them and clears it.
  bool m_NavigationRefreshPending = false;
  bool hasPathFollowing();
  PathFollowing m_PathFollowing;
  // The path-following object's own flag (engine byte).
  uint8_t m_PathFollowingFlag = 1u;
  std::vector<PathFollowing> m_MoveRequests;
  float m_ArrivalRadius = 50.0f;
  // The actor's own movement while it moves on its own: what it keeps facing while it walks,
  // and the last movement (actor space) it was given.
  class MovementInstanceController
  {
  public:
    MovementInstanceController() = default;
    // A controller that blends the animation instance (may be none) of the object's
    // movement; the second object is the engine's and kept.
    MovementInstanceController(SkeletalAnimationInstance* p_Animation, GameObject* p_Object, GameObject* p_Second)
        : m_AnimationInstance(p_Animation), m_Object(p_Object), m_SecondObject(p_Second)
    {
    }
    void _setLastMovement(const glm::vec3& p_Movement) { m_LastMovement = p_Movement; }
    const glm::vec3& getLastMovement() const { return m_LastMovement; }
    // The speed the movement animations are made for, and the speed the object moves at now:
    // their ratio is the play speed of the blended group.
    void _setOverrideSpeedReference(float p_Speed) { m_OverrideSpeedReference = p_Speed; }
    void _setOverrideCurrentSpeed(float p_Speed) { m_OverrideCurrentSpeed = p_Speed; }
    void setTrackedObject(GameObject* p_Object) { m_TrackedObject = p_Object; }
    // The bone of the tracked object the movement faces (blank: its position).
    void setTrackedObjectBoneName(Foundation::Name32 p_Bone) { m_TrackedObjectBoneName = p_Bone; }
    Foundation::Name32 getTrackedObjectBoneName() const { return m_TrackedObjectBoneName; }
    Foundation::Name32 m_TrackedObjectBoneName;
    void _setAnimationInstance(SkeletalAnimationInstance* p_Instance) { m_AnimationInstance = p_Instance; }
    SkeletalAnimationInstance* getAnimationInstance() const { return m_AnimationInstance; }
    SkeletalAnimationInstance* m_AnimationInstance = nullptr;
    GameObject* m_Object = nullptr;
    GameObject* m_SecondObject = nullptr;
    float m_OverrideSpeedReference = 0.0f;
    float m_OverrideCurrentSpeed = 0.0f;
    // The engine's one-byte switch a behaviour sets when it creates the controller.
    uint8_t m_EngineSwitch = 0u;
    // Tracking marks of the controller: tracking the object, and the mark that follows it
    // (cleared whenever tracking is marked).
    bool m_Tracking = false;
    bool m_TrackingFollowUp = false;
    // The controller's mode word (3: the actor walks back on its own).
    uint32_t m_ModeWord = 0u;
    GameObject* m_TrackedObject = nullptr;
    bool m_FacingTarget = false;
    // Whether the tracked object turns the movement into side steps (off while the actor
    // sprints into the lock).
    bool m_StrafeTracked = false;
    // Whether the movement turns the actor with the stick, and whether it runs now.
    bool m_TurnFlag = true;
    bool m_Active = true;
    glm::vec3 m_LastMovement{0.0f};
    // The movement's motion data and its mode (1: the motion index follows the input),
    // the motion index of the last movement and the turn value the movement animates with.
    bool m_HasMotionData = false;
    uint32_t m_Mode = 0u;
    int32_t m_LastMotionIndex = 0;
    float m_TurnValue = 0.0f;
    // The motion index of a direction in actor space (x right, z back): 0 forward, counting
    // clockwise in eighths to 7 (forward left); -1 for a direction of no length.
    static int32_t getMotionIndex(const glm::vec3& p_Direction)
    {
      if (p_Direction.x * p_Direction.x + p_Direction.z * p_Direction.z < 1e-12f)
        return -1;
      const float angle = std::atan2(p_Direction.x, -p_Direction.z);
      const float eighths = angle / 0.785398163f;
      return (static_cast<int32_t>(std::lround(eighths)) + 8) % 8;
    }
  };
  MovementInstanceController* getMovementController() const { return m_MovementController.get(); }
  // Gives the actor a movement instance controller when it has none; the creations are
  // counted.
  void createMovementInstanceController()
  {
    if (!m_MovementController)
      m_MovementController = std::make_unique<MovementInstanceController>(nullptr, getGameObject(), nullptr);
    ++m_MovementControllerCreations;
  }
  uint32_t m_MovementControllerCreations = 0u;
  // Whether the actor plays its idle animation by itself while it stands.
  void setAutoPlayIdleAnimation(bool p_Auto) { m_AutoPlayIdleAnimation = p_Auto; }
  bool m_AutoPlayIdleAnimation = false;
  // Whether the current actor state lets the actor start new actions (walks, skills).
  bool getCurrentStateAllowsActions() const { return m_StateAllowsActions; }
  bool m_StateAllowsActions = true;
  // The move direction with its speed in a transform space (0 actor, 2 world); the last
  // space is kept. The desired move direction (world space) becomes the same direction.
  void setMoveDirection(const glm::vec3& p_Direction, float p_Speed, int p_Space)
  {
    setMoveDirection(p_Direction, p_Speed);
    m_MoveDirectionSpace = p_Space;
    m_DesiredMoveDirection = p_Space == 2 ? p_Direction : getTransformLocalToWorld() * p_Direction;
  }
  int m_MoveDirectionSpace = 0;
  std::unique_ptr<MovementInstanceController> m_MovementController;
  // Turning: the current yaw follows the desired one (degrees) as the actor animates toward
  // it; isTurning holds while they differ by more than the threshold (radians).
  bool isTurning(float p_Threshold) const;
  void animateTowardsDesiredYaw(float p_Seconds, float p_Factor, bool p_Flag)
  {
    ++m_YawAnimations;
    m_CurrentYaw = m_DesiredYaw;
  }
  float m_CurrentYaw = 0.0f;
  uint32_t m_YawAnimations = 0u;
  // The speed of a waypoint's move type: 1 walk, 2 run, any other the third.
  float getSpeedForMoveType(uint32_t p_MoveType) const
  {
    return p_MoveType == 1u ? m_MoveTypeSpeeds[0] : p_MoveType == 2u ? m_MoveTypeSpeeds[1] : m_MoveTypeSpeeds[2];
  }
  float m_MoveTypeSpeeds[3] = {150.0f, 450.0f, 300.0f};
  // How the actor moves now (engine values; 6 and 8 stand still at a goal, 9 off its mesh).
  uint32_t m_MovementMode = 0u;
  // A second body the actor carries (a rider, a turret), animated with it.
  GameObject* m_SecondaryGameObject = nullptr;
  // Lines: the kind of transport (4 a lift, anything else an exo line), the last
  // transportation trigger passed and the next link of the actor's way.
  int32_t m_TransportKind = 0;
  Foundation::Name32 m_LastTransportationTriggerName;
  void setNextLinkName(Foundation::Name32 p_Name) { m_NextLinkName = p_Name; }
  Foundation::Name32 m_NextLinkName;
  // A path to a point at the current desired speed.
  void createPath(const glm::vec3& p_Goal) { moveTo(p_Goal, m_DesiredSpeed, false, -1.0f); }
  uint32_t getStopCount() const { return m_StopCount; }
  void setDesiredSpeed(float p_Speed) { m_DesiredSpeed = p_Speed; }
  float getDesiredSpeed() const { return m_DesiredSpeed; }
  float getCurrentMoveSpeed() const { return m_CurrentMoveSpeed; }
  bool isBeingHit() const { return m_BeingHit; }
  // Starts the skill as the actor's current instance (owned by the controller); null
  // without a skill. The stand-in keeps every start for callers to read.
  struct SkillActivation
  {
    Skill* skill = nullptr;
    bool interrupt = false;
    Foundation::Name32 hint;
    GameObject* target = nullptr;
  };
  SkillInstance* activateSkill(Skill* p_Skill, bool p_Interrupt, Foundation::Name32 p_Hint, uint32_t p_Value,
                               Foundation::Name32 p_Name, float p_Speed1, float p_Speed2, GameObject* p_Target);
  // The same by skill name (the skill manager's skill, null when it knows none); the
  // instance keeps the name it was activated under.
  SkillInstance* activateSkill(Foundation::Name32 p_Skill, bool p_Interrupt, Foundation::Name32 p_Hint, uint32_t p_Value,
                               Foundation::Name32 p_Name, float p_Speed1, float p_Speed2, GameObject* p_Target);
  // While airborne (actor state 5): how far the jump has progressed, 0 to 1.
  float m_AirborneProgress = 0.0f;
  // The name of the skill the actor activated last (engine field) and its current turn value.
  Foundation::Name32 m_LastSkillName;
  float m_CurrentTurnValue = 0.0f;
  // Starts a jump (the flag: a standing jump); refused while the actor state allows no
  // actions. The jumps started are counted.
  bool jump(bool p_Standing)
  {
    if (!m_StateAllowsActions)
      return false;
    ++m_JumpsStarted;
    m_TimeSinceLastJump = 0.0f;
    return true;
  }
  // Airborne from a jump (actor state 5), and the seconds since the last jump started (the
  // movement update advances them).
  bool isJumping() const { return m_ActorState == 5u; }
  float getTimeSinceLastJump() const { return m_TimeSinceLastJump; }
  float m_TimeSinceLastJump = 100.0f;
  // The speeds that classify the actor's movement: below the walk threshold it walks, the top
  // speed is its fastest run.
  float getWalkSpeedThreshold() const { return m_WalkSpeedThreshold; }
  float getTopSpeed() const { return m_TopSpeed; }
  float m_WalkSpeedThreshold = 250.0f;
  float m_TopSpeed = 800.0f;
  uint32_t m_JumpsStarted = 0u;
  // The direction the player's input moves the actor in (actor space; zero stands).
  void setMoveDirection(const glm::vec3& p_Direction) { m_MoveDirection = p_Direction; }
  // The direction with the speed to move at.
  void setMoveDirection(const glm::vec3& p_Direction, float p_Speed)
  {
    m_MoveDirection = p_Direction;
    m_DesiredSpeed = p_Speed;
  }
  const glm::vec3& getMoveDirection() const { return m_MoveDirection; }
  glm::vec3 m_MoveDirection{0.0f};
  // One frame of movement: the object moves by the move direction (normalised, in its
  // space) at the desired speed; a direction of no length or no speed stands. While it
  // moves so, the current move speed is that speed, and 0 once it stands again (paths
  // leave the current speed to whoever follows them). The application moves the actors of
  // the main level after the game states' updates.
  // Without a move direction the actor closes in on its follow target along the ground at the
  // follow speed, up to the follow distance, never stepping off the navigation mesh.
  void updateMovement(float p_Seconds);
  bool followTarget(GameObject& p_Object, float p_Seconds);
  bool m_MovingByDirection = false;
  const std::vector<SkillActivation>& getSkillActivations() const { return m_SkillActivations; }
  // Ends the current instance (the engine does so when its skill is over).
  void finishCurrentSkillInstance() { m_CurrentSkill = nullptr; }
  GameObject* m_FollowTarget = nullptr;
  float m_FollowDistance = 0.0f;
  float m_FollowSpeed = 0.0f;
  float m_FollowAngle = 0.0f;
  FollowSpeedProvider* m_FollowSpeedProvider = nullptr;
  bool m_FollowTargetVisible = false;
  uint32_t m_StopCount = 0u;
  float m_DesiredSpeed = 0.0f;
  float m_CurrentMoveSpeed = 0.0f;
  // The speed the actor moves at when nothing else sets it.
  float m_MoveSpeed = 300.0f;
  bool m_BeingHit = false;
  // Moves the actor by the vector (space 2: world space); the speed at which a skill holds
  // its distance to the target.
  void _moveActor(const glm::vec3& p_Move, int p_Space)
  {
    if (GameObject* object = getGameObject())
      object->setWorldPosition(object->getWorldPosition() + p_Move);
  }
  float m_KeepDistanceStepSpeed = 200.0f;
  // The limb the actor aims at (0 none, else 1-based).
  uint32_t getAimedLimbNumber() const { return m_AimedLimb; }
  uint32_t m_AimedLimb = 0u;
  // The bone of the look-at target that the actor's strikes aim at (blank: none).
  void setCurrentAimedBone(Foundation::Name32 p_Bone) { m_CurrentAimedBone = p_Bone; }
  Foundation::Name32 getCurrentAimedBone() const { return m_CurrentAimedBone; }
  Foundation::Name32 m_CurrentAimedBone;
  // The aim value the engine keeps beside the aimed bone (the share of the aim at it).
  float m_CurrentAimedBoneValue = 0.0f;
  // The exo line the actor rides (named by the line's owner), the bone it hangs by, where on
  // the line it is (0 at its first point, 1 at its last) and whether it rides it now.
  void setExoLineName(Foundation::Name32 p_Name) { m_ExoLineName = p_Name; }
  Foundation::Name32 getExoLineName() const { return m_ExoLineName; }
  void setExoLineAttachmentBoneName(Foundation::Name32 p_Bone) { m_ExoLineAttachmentBone = p_Bone; }
  Foundation::Name32 getExoLineAttachmentBoneName() const { return m_ExoLineAttachmentBone; }
  Foundation::Name32 m_ExoLineName;
  Foundation::Name32 m_ExoLineAttachmentBone;
  float m_ExoLinePosition = 0.0f;
  bool m_RidingExoLine = false;
  // How far the actor's aim has turned to the aimed bone (0 not yet); a new aim starts at 0.
  float m_AimedBoneBlend = 0.0f;
  // Three counters of the actor's combat history that raise the chance of a finisher on it
  // to cut a limb (engine values, read in this order).
  int32_t m_FinisherChanceCounters[3] = {0, 0, 0};
  // The attack zone of the strike the actor is performing (0 none, else 1-based).
  uint32_t m_CurrentAttackZone = 0u;
  std::vector<SkillActivation> m_SkillActivations;
  std::vector<std::unique_ptr<SkillInstance>> m_StartedSkills;

private:
  std::vector<Foundation::Name32> m_ActiveSkills;
  uint32_t m_ActorState = 0u;
  Foundation::Name32 m_ActorStateNames[2];
  uint32_t m_ActorFlags = 0u;
  uint32_t m_ActionFlags = 0u;
  SkillInstance* m_CurrentSkill = nullptr;
  std::vector<SkillInstance*> m_RunningSkills;
  float m_AlreadyBlocked = 0.0f;
  float m_TargetBlockedDuration = 0.0f;
  float m_BeingHitDuration = 0.0f;
  glm::vec3 m_DesiredMoveDirection{0.0f};
};

// The movement-instance controller is the actor controller's own.
using MovementInstanceController = ActorControllerComponent::MovementInstanceController;

// The animations playing on a skeleton, by name; the stand-in does not advance them.
class SkeletalAnimationComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("SkeletalAnimation")
  // The animation events that reach listeners (a bit per event class; all by default).
  static inline uint32_t ms_AnimationEventFilterMask = 0xFFFFFFFFu;

  void playAnimation(Foundation::Name32 p_Animation) { m_Playing.push_back(p_Animation); }
  void stopAllAnimations() { m_Playing.clear(); }
  // The animation events let through are filtered by this mask's bits.
  void addToAnimationEventFilterMask(uint32_t p_Bits) { m_AnimationEventFilterMask |= p_Bits; }
  void removeFromAnimationEventFilterMask(uint32_t p_Bits) { m_AnimationEventFilterMask &= ~p_Bits; }
  uint32_t getAnimationEventFilterMask() const { return m_AnimationEventFilterMask; }
  uint32_t m_AnimationEventFilterMask = 0u;
  // The skeleton the animations move: the model's (ModelComponent::getSkeleton) when the object
  // carries a model, else the component's own. Bone ids and names are the skeleton's.
  Skeleton& getSkeleton();
  const Skeleton& getSkeleton() const;
  // A bone's bind pose (and pose): an offset from the owner in its local frame; a name the
  // skeleton lacks adds the bone at the end of its table.
  void setBoneLocalPosition(Foundation::Name32 p_Bone, const glm::vec3& p_Offset);
  bool hasBone(Foundation::Name32 p_Bone) const { return getSkeleton().getBoneIndex(p_Bone) != Skeleton::kNoBone; }
  // The bind-pose offset of the skeleton's first bone (zero without bones).
  glm::vec3 getFirstBoneLocalPosition() const { return getSkeleton().getDerivedInitialPosition(0u); }
  // The bone that stands for the whole skeleton (aiming, lock-on); blank when it has none.
  Foundation::Name32 getDefaultBoneName() const { return m_DefaultBoneName; }
  void setDefaultBoneName(Foundation::Name32 p_Bone) { m_DefaultBoneName = p_Bone; }
  Foundation::Name32 m_DefaultBoneName;
  // The bone's world position through the owner's transform; false (position untouched) for
  // a bone the skeleton lacks or a component without an owner.
  bool getBoneWorldPosition(Foundation::Name32 p_Bone, glm::vec3& p_Position) const
  {
    const Skeleton& skeleton = getSkeleton();
    return skeleton.getBoneWorldPosition(skeleton.getBoneIndex(p_Bone), p_Position);
  }
  uint32_t getPlayingAnimationCount() const { return static_cast<uint32_t>(m_Playing.size()); }
  Foundation::Name32 getAnimationSelectorName() const { return m_AnimationSelectorName; }
  void setAnimationSelectorName(Foundation::Name32 p_Name) { m_AnimationSelectorName = p_Name; }
  Foundation::Name32 m_AnimationSelectorName;
  // Plays through the skeleton's animation system with the engine's playback settings.
  SkeletalAnimationInstance* playAnimation(Foundation::Name32 p_Animation, Foundation::Name32 p_ActionHint,
                                           const SkeletalAnimationInstance::PlaybackInfo& p_Playback, bool p_Flag)
  {
    return m_AnimationSystem.play(p_Animation, p_ActionHint, p_Playback, p_Flag);
  }
  // The instance of the animation when the system plays it; null otherwise.
  SkeletalAnimationInstance* isAnimationPlaying(Foundation::Name32 p_Animation) const
  {
    return m_AnimationSystem.findPlaying(p_Animation);
  }
  Foundation::Name32 getAnimationSelectorActionHint() const { return m_AnimationSelectorActionHint; }
  // A new hint starts the selector's "idle" for it, blending in (TesselCoreSkeleton.cpp).
  void setAnimationSelectorActionHint(Foundation::Name32 p_Hint);
  // The idle animation controller: its flag lets the idle variations play.
  struct IdleController
  {
    bool flag = true;
  };
  IdleController* getIdleController() { return m_HasIdleController ? &m_IdleController : nullptr; }
  void setHasIdleController(bool p_Has) { m_HasIdleController = p_Has; }
  IdleController m_IdleController;
  bool m_HasIdleController = true;
  Foundation::Name32 m_AnimationSelectorActionHint;
  // The hint the animation info selector picks the skeleton's animation infos by.
  Foundation::Name32 getAnimationInfoSelectorHint() const { return m_AnimationInfoSelectorHint; }
  void setAnimationInfoSelectorHint(Foundation::Name32 p_Hint) { m_AnimationInfoSelectorHint = p_Hint; }
  Foundation::Name32 m_AnimationInfoSelectorHint;
  // The animation selector (when the skeleton has one): the selection it gives for an action
  // under a hint, blank when it has none.
  struct Selection
  {
    Foundation::Name32 action;
    Foundation::Name32 hint;
    Foundation::Name32 selection;
  };
  bool m_HasAnimationSelector = false;
  std::vector<Selection> m_Selections;
  Foundation::Name32 getAnimationSelection(Foundation::Name32 p_Action, Foundation::Name32 p_Hint) const
  {
    for (const Selection& entry : m_Selections)
    {
      if (entry.action == p_Action && entry.hint == p_Hint)
        return entry.selection;
    }
    return Foundation::Name32::Blank;
  }
  // The animation set: groups of animations by name; null for an unknown group.
  struct AnimationGroup
  {
    Foundation::Name32 name;
    std::vector<Foundation::Name32> animations;
  };
  std::vector<AnimationGroup> m_AnimationGroups;
  const std::vector<Foundation::Name32>* getAnimationGroup(Foundation::Name32 p_Name) const
  {
    for (const AnimationGroup& group : m_AnimationGroups)
    {
      if (group.name == p_Name)
        return &group.animations;
    }
    return nullptr;
  }
  SkeletalAnimationSystem& getAnimationSystem() { return m_AnimationSystem; }
  // The post entries (rotations applied to bones after the animations) and the look-at
  // entries (bones turned toward a target); the component owns them.
  SkeletalAnimationPostEntry* findPostEntry(Foundation::Name32 p_EntryID)
  {
    for (SkeletalAnimationPostEntry& entry : m_PostEntries)
    {
      if (entry.getEntryID() == p_EntryID)
        return &entry;
    }
    return nullptr;
  }
  SkeletalAnimationPostEntry* addPostEntry() { return &m_PostEntries.emplace_back(); }
  uint32_t getPostEntryCount() const { return static_cast<uint32_t>(m_PostEntries.size()); }
  uint32_t getLookAtEntryCount() const { return static_cast<uint32_t>(m_LookAtEntries.size()); }
  SkeletalAnimationPostEntryLookAt* getLookAtEntry(uint32_t p_Index)
  {
    return p_Index < m_LookAtEntries.size() ? &m_LookAtEntries[p_Index] : nullptr;
  }
  SkeletalAnimationPostEntryLookAt* addLookAtEntry() { return &m_LookAtEntries.emplace_back(); }
  std::deque<SkeletalAnimationPostEntry> m_PostEntries;
  std::deque<SkeletalAnimationPostEntryLookAt> m_LookAtEntries;
  // One frame of the skeleton's animation system, its post-animation processor included: each
  // post entry turns its bone (world space) from the bone's animated orientation.
  void update(float p_Seconds);
  // The animation the skeleton plays for an action hint ("move", ...); blank when the
  // animation data names none.
  std::map<uint32_t, Foundation::Name32> m_AnimationNames;
  Foundation::Name32 getAnimationName(Foundation::Name32 p_Hint) const
  {
    const auto found = m_AnimationNames.find(p_Hint.getHash());
    return found != m_AnimationNames.end() ? found->second : Foundation::Name32::Blank;
  }
  // Told that game code changed the pose after the animation step (counted).
  void notifyPoseChanged() { ++m_PoseChangedNotifications; }
  uint32_t m_PoseChangedNotifications = 0u;
  SkeletalAnimationSystem m_AnimationSystem;

private:
  // The skeleton of an object without a model; its owner is set whenever it is handed out.
  mutable Skeleton m_OwnSkeleton;
  std::vector<Foundation::Name32> m_Playing;
};

class CameraComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Camera")

  // Vertical field of view in radians.
  void setFOVy(float p_Radians) { m_FOVy = p_Radians; }
  float getFOVy() const { return m_FOVy; }
  // Whether a world point lies inside the camera's view: in front of it (its forward is the
  // object's +z) within half the field of view vertically and half the widened field
  // horizontally.
  bool isVisible(const glm::vec3& p_Point) const
  {
    const GameObject* object = getGameObject();
    if (object == nullptr)
      return false;
    const glm::vec3 local = glm::inverse(object->getWorldOrientation()) * (p_Point - object->getWorldPosition());
    if (local.z <= 0.0f)
      return false;
    const float tanHalf = std::tan(m_FOVy * 0.5f);
    return std::fabs(local.y) <= local.z * tanHalf && std::fabs(local.x) <= local.z * tanHalf * m_AspectRatio;
  }
  float m_AspectRatio = 16.0f / 9.0f;
  // The view volume from the object's place and orientation (identity without an object).
  Frustum getFrustum() const
  {
    const GameObject* object = getGameObject();
    return object != nullptr ? Frustum(object->getWorldPosition(), object->getWorldOrientation(), m_FOVy, m_AspectRatio)
                             : Frustum(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), m_FOVy, m_AspectRatio);
  }

  // The near and far planes of the 3D UI's projection, metres.
  static constexpr float kUiNearPlane = 0.1f;
  static constexpr float kUiFarPlane = 1000.0f;
  // A world point on the 3D UI's plane: x and y from 0 to 1 across the view (0, 0 top left),
  // p_Depth the perspective depth from 0 at the near plane to 1 at the far plane (a point 1 m
  // in front lies at about 0.9; behind the camera it is -1). The camera is the
  // given object's camera, else the main level's active camera; without one the point maps
  // to the centre with depth -1.
  static glm::vec2 getTransformedPositionFor3DUI(const glm::vec3& p_World, const GameObject* p_Camera, float* p_Depth);

  // The view's clip planes and the range of the shadows of the lights it sees (world units).
  void setNearClipDistance(float p_Distance) { m_NearClip = p_Distance; }
  void setFarClipDistance(float p_Distance) { m_FarClip = p_Distance; }
  void setShadowLightRange(float p_Distance) { m_ShadowLightRange = p_Distance; }
  float getNearClipDistance() const { return m_NearClip; }
  float getFarClipDistance() const { return m_FarClip; }
  float getShadowLightRange() const { return m_ShadowLightRange; }

private:
  float m_FOVy = 0.8726646f;
  float m_NearClip = 10.0f;
  float m_FarClip = 100000.0f;
  float m_ShadowLightRange = 10000.0f;
};

class CameraControllerComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("CameraController")

  // The controller's type (the engine's numbers; 4 and 5 follow a locked enemy) and the
  // enemy node it keeps in view.
  uint32_t m_CameraControllerType = 0u;
  GameObject* m_EnemyNode = nullptr;
  // The enemy node's node component; empty without an enemy node or when it has none.
  WeakPtr<NodeComponent> getEnemyNodeComponent() const
  {
    return m_EnemyNode != nullptr ? WeakPtr<NodeComponent>(m_EnemyNode->getComponent<NodeComponent>()) : WeakPtr<NodeComponent>();
  }
  // Whether the controller follows its reference object (engine byte).
  uint8_t m_FollowFlag = 1u;
  // Whether a camera placed around the player at an offset, a distance and a yaw angle (radians)
  // keeps a free view of it within the tolerance angle; the stand-in answers the probe hook
  // (free everywhere without one) and keeps every probe asked.
  struct CameraProbe
  {
    glm::vec3 offset{0.0f};
    float distance = 0.0f;
    float angle = 0.0f;
    float tolerance = 0.0f;
    bool flagA = false;
    bool flagB = false;
  };
  bool checkCameraConfiguration(const glm::vec3& p_Offset, float p_Distance, float p_Angle, float p_Tolerance, bool p_FlagA,
                                bool p_FlagB)
  {
    m_CameraProbes.push_back(CameraProbe{p_Offset, p_Distance, p_Angle, p_Tolerance, p_FlagA, p_FlagB});
    return !m_CameraProbeHook || m_CameraProbeHook(m_CameraProbes.back());
  }
  std::vector<CameraProbe> m_CameraProbes;
  std::function<bool(const CameraProbe&)> m_CameraProbeHook;
  // Whether the controller may move the camera on its own (engine byte).
  uint8_t m_CameraMoveFlag = 1u;
  void setCameraMoveFlag(bool p_Allowed) { m_CameraMoveFlag = p_Allowed ? 1u : 0u; }
  bool getCameraMoveFlag() const { return m_CameraMoveFlag != 0u; }
  uint32_t getCameraControllerConfigFlags() const { return m_ConfigFlags; }
  void setCameraControllerConfigFlags(uint32_t p_Flags) { m_ConfigFlags = p_Flags; }
  uint32_t m_ConfigFlags = 0u;
  void setManualYawPitchAdjustEnabled(bool p_Enabled) { m_ManualYawPitchAdjust = p_Enabled; }
  bool isManualYawPitchAdjustEnabled() const { return m_ManualYawPitchAdjust; }
  void setDesiredPitch(float p_Pitch) { m_DesiredPitch = p_Pitch; }
  // The bone of a locked enemy the lock-on camera aims at (blank: the enemy's position) and
  // the height added to that point.
  void setEnemyReferenceBone(Foundation::Name32 p_Bone) { m_EnemyReferenceBone = p_Bone; }
  Foundation::Name32 getEnemyReferenceBone() const { return m_EnemyReferenceBone; }
  void setEnemyHeightOffset(float p_Height) { m_EnemyHeightOffset = p_Height; }
  float getEnemyHeightOffset() const { return m_EnemyHeightOffset; }
  Foundation::Name32 m_EnemyReferenceBone;
  float m_EnemyHeightOffset = 0.0f;
  // The camera's roll set by hand and its closest distance to the followed object.
  void setManualRoll(float p_Degrees) { m_ManualRoll = p_Degrees; }
  float getManualRoll() const { return m_ManualRoll; }
  void setMinimumDistance(float p_Distance) { m_MinimumDistance = p_Distance; }
  float getMinimumDistance() const { return m_MinimumDistance; }
  float m_ManualRoll = 0.0f;
  float m_MinimumDistance = 0.0f;
  // The adjusts that the game adds to the desired yaw and pitch (degrees).
  void setManualYawAdjust(float p_Degrees) { m_ManualYawAdjust = p_Degrees; }
  void setManualPitchAdjust(float p_Degrees) { m_ManualPitchAdjust = p_Degrees; }
  float getManualYawAdjust() const { return m_ManualYawAdjust; }
  float getManualPitchAdjust() const { return m_ManualPitchAdjust; }
  float m_ManualYawAdjust = 0.0f;
  float m_ManualPitchAdjust = 0.0f;
  void setDesiredYaw(float p_Yaw) { m_DesiredYaw = p_Yaw; }
  float getDesiredPitch() const { return m_DesiredPitch; }
  // Added to the desired pitch by the camera's own adjustments (degrees).
  float m_PitchOffset = 0.0f;
  float getDesiredYaw() const { return m_DesiredYaw; }
  uint32_t getCameraControllerType() const { return m_CameraControllerType; }
  void setCameraControllerType(uint32_t p_Type) { m_CameraControllerType = p_Type; }
  // The type to return to after a temporary one (engine byte).
  uint8_t m_SavedControllerType = 0u;
  // The yaw about the followed object (degrees).
  void setDesiredYawLocal(float p_Degrees) { m_DesiredYaw = p_Degrees; }
  // The yaw and pitch of the previous frame (degrees) and turning by a step.
  float getPreviousYaw() const { return m_PreviousYaw; }
  float getPreviousPitch() const { return m_PreviousPitch; }
  float m_PreviousYaw = 0.0f;
  float m_PreviousPitch = 0.0f;
  void adjustYawBy(float p_Degrees) { m_DesiredYaw += p_Degrees; }
  void adjustPitchBy(float p_Degrees) { m_DesiredPitch += p_Degrees; }
  // The distance the camera keeps to the followed object.
  float m_DesiredDistance = 400.0f;
  float getDesiredDistance() const { return m_DesiredDistance; }
  // The distance the camera keeps from its target now (it closes in when geometry is in the
  // way), the distance its last update measured to the target, and the target point.
  float getCurrentDistance() const { return m_CurrentDistance; }
  float m_CurrentDistance = 400.0f;
  float getLastDistanceToTarget() const { return m_LastTargetDistance; }
  float m_LastTargetDistance = 400.0f;
  const glm::vec3& getTargetPosition() const { return m_TargetPosition; }
  glm::vec3 m_TargetPosition{0.0f};
  // Offset of the point looked at from the target (photo mode moves it).
  void setLookAtDisplacement(const glm::vec3& p_Offset) { m_LookAtDisplacement = p_Offset; }
  const glm::vec3& getLookAtDisplacement() const { return m_LookAtDisplacement; }
  glm::vec3 m_LookAtDisplacement{0.0f};
  // Seconds since the last update; a long age lets the next update apply its targets at once.
  void setTimeSinceLastUpdate(float p_Seconds) { m_TimeSinceLastUpdate = p_Seconds; }
  float getTimeSinceLastUpdate() const { return m_TimeSinceLastUpdate; }
  float m_TimeSinceLastUpdate = 0.0f;
  void update(void*) { ++m_UpdateCount; }
  uint32_t m_UpdateCount = 0u;
  // The controller's mode follows its reference object and the current camera setting again;
  // counted.
  void followReferenceObject() { ++m_ReferenceFollows; }
  uint32_t m_ReferenceFollows = 0u;
  // The object the controller follows (its name; "char_hero" for the player).
  Foundation::Name32 getReferenceObjectName() const { return m_ReferenceObjectName; }
  void setReferenceObjectName(Foundation::Name32 p_Name) { m_ReferenceObjectName = p_Name; }
  Foundation::Name32 m_ReferenceObjectName;
  // The pitch range (degrees) and the distance the camera keeps.
  void setMinimumPitch(float p_Degrees) { m_MinimumPitch = p_Degrees; }
  void setMaximumPitch(float p_Degrees) { m_MaximumPitch = p_Degrees; }
  float m_MinimumPitch = -89.0f;
  float m_MaximumPitch = 89.0f;
  void setDesiredDistance(float p_Distance) { m_DesiredDistance = p_Distance; }
  // How quickly the camera follows motion, rotation (yaw, pitch) and zoom.
  void setSensitivityMotion(float p_Value) { m_SensitivityMotion = p_Value; }
  void setSensitivityRotation(float p_Yaw, float p_Pitch)
  {
    m_SensitivityRotation[0] = p_Yaw;
    m_SensitivityRotation[1] = p_Pitch;
  }
  void setSensitivityZoom(float p_Value) { m_SensitivityZoom = p_Value; }
  float m_SensitivityMotion = 0.0f;
  float m_SensitivityRotation[2] = {0.0f, 0.0f};
  float m_SensitivityZoom = 0.0f;
  // Whether the camera collided with the level during its last update.
  bool m_CollidedLastUpdate = false;
  // Whether the camera stops at the level's geometry instead of passing through it.
  void setWorldCollision(bool p_Enabled) { m_WorldCollision = p_Enabled; }
  bool getWorldCollision() const { return m_WorldCollision; }
  bool m_WorldCollision = false;
  // The bone of the followed object the camera looks at (blank: the object's position).
  Foundation::Name32 getTrackedBoneName() const { return m_TrackedBoneName; }
  void setTrackedBoneName(Foundation::Name32 p_Bone) { m_TrackedBoneName = p_Bone; }
  Foundation::Name32 m_TrackedBoneName;
  // The engine's flag that a game state took over or gave back the controller (set by the
  // state on activation and deactivation; the engine clears it when it has reacted).
  void setGameStateChanged() { m_GameStateChanged = 1u; }
  uint8_t m_GameStateChanged = 0u;

private:
  bool m_ManualYawPitchAdjust = false;
  float m_DesiredPitch = 0.0f;
  float m_DesiredYaw = 0.0f;
};

// Camera controllers that follow a grid of camera nodes or influence nodes. Synchronising
// takes over the node configuration of the object's current place; the stand-in counts it.
class GridNodeCameraControllerComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("GridNodeCameraController")

  Foundation::Name32 getDefaultCameraName() const { return m_DefaultCameraName; }
  void setDefaultCameraName(Foundation::Name32 p_Name) { m_DefaultCameraName = p_Name; }
  void syncCameraConfiguration() { ++m_SyncCount; }
  uint32_t getSyncCount() const { return m_SyncCount; }

private:
  Foundation::Name32 m_DefaultCameraName;
  uint32_t m_SyncCount = 0u;
};

class InfluenceNodeCameraControllerComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("InfluenceNodeCameraController")

  void syncCameraConfiguration() { ++m_SyncCount; }
  uint32_t getSyncCount() const { return m_SyncCount; }

private:
  uint32_t m_SyncCount = 0u;
};

class CharacterControllerComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("CharacterController")
  // The capsule leaves the physics scene with the controller.
  ~CharacterControllerComponent() override;
  // "CharacterControllerPosition": the object's position; set, it places the controller.
  void addPropertiesToList(PropertyList& p_List) const override;

  // Set while the controller slides down a slope too steep to stand on.
  bool m_Sliding = false;

  // The radius the capsule is made with is m_CapsuleRadius; a skill may give the capsule
  // another one for a while (negative: the made one). The physics scene takes the one it has.
  float getCapsuleRadius() const { return m_CurrentCapsuleRadius >= 0.0f ? m_CurrentCapsuleRadius : m_CapsuleRadius; }
  void setCapsuleRadius(float p_Radius) { m_CurrentCapsuleRadius = p_Radius; }
  float m_CapsuleRadius = 0.0f;
  float m_CurrentCapsuleRadius = -1.0f;
  // The capsule's height from its bottom to its top, the object's position at its bottom; the
  // main level's physics scene holds the capsule where the object stands (Level).
  float m_CapsuleHeight = 0.0f;
  // The controller's flag byte that holds its character from evading (engine byte).
  uint8_t m_EvadeHoldFlag = 0u;
  // The collision group the character's capsule belongs to (a bit index).
  uint32_t getCollisionGroup() const { return m_CollisionGroup; }
  void setCollisionGroup(uint32_t p_Group) { m_CollisionGroup = p_Group; }
  // The groups the capsule collides with (one bit per group; all of them by default).
  uint32_t getCollisionMask() const { return m_CollisionMask; }
  void setCollisionMask(uint32_t p_Mask) { m_CollisionMask = p_Mask; }
  uint32_t m_CollisionMask = 0xFFFFFFFFu;
  // Places the character (and so its object) at the point; the placements are kept.
  void setCharacterControllerPosition(const glm::vec3& p_Position);
  // Where the character stands: its object's position (the origin without an object).
  glm::vec3 getCharacterControllerPosition() const;
  std::vector<glm::vec3> m_Placements;
  // How strongly the character pushes vegetation aside as it moves (1 normal).
  void setVegetationForceFactor(float p_Factor) { m_VegetationForceFactor = p_Factor; }
  float getVegetationForceFactor() const { return m_VegetationForceFactor; }
  float m_VegetationForceFactor = 1.0f;
  uint32_t m_CollisionGroup = 0u;
  // Moves the character (and so its object) by the offset; the spaces are the engine's and
  // all move in world space here. Every move is kept.
  void move(const glm::vec3& p_Offset, int p_Space);
  // The offset of the last move.
  const glm::vec3& getLastDisplacement() const { return m_LastDisplacement; }
  glm::vec3 m_LastDisplacement{0.0f};
  std::vector<glm::vec3> m_Moves;
  // The highest step the character climbs (metres; behaviours use it x 100 as an eye height).
  float getStepOffset() const { return m_StepOffset; }
  float m_StepOffset = 0.5f;
  // The character's path-finding agent: whether it has one, and the agent's integer
  // position (x, and the world's -z) as the path engine keeps it.
  struct PathEngineAgent
  {
    int32_t x = 0;
    int32_t y = 0;
  };
  bool hasPathFindingAgent() const { return m_HasPathFindingAgent; }
  // The agent at the object's position; null without an agent. The flag is the engine's.
  const PathEngineAgent* getPathEngineAgent(bool p_Flag);
  bool m_HasPathFindingAgent = false;
  PathEngineAgent m_PathEngineAgent;

  bool isAffectedByGravity() const { return m_AffectedByGravity; }
  bool getAffectedByGravity() const { return m_AffectedByGravity; }
  float getVerticalSpeed() const { return m_VerticalSpeed; }
  glm::vec3 m_Velocity{0.0f};
  void setVerticalSpeed(float p_Speed) { m_VerticalSpeed = p_Speed; }
  float m_VerticalSpeed = 0.0f;
  void setAffectedByGravity(bool p_Affected) { m_AffectedByGravity = p_Affected; }
  // The stand-in keeps one ground state whatever the probe mode.
  bool isOnGround(int p_Mode) const { return m_OnGround; }
  void setOnGround(bool p_OnGround) { m_OnGround = p_OnGround; }
  void setStickToGround(bool p_Stick) { m_StickToGround = p_Stick; }
  bool isStickToGround() const { return m_StickToGround; }
  // Set while the character fights (engine byte).
  uint8_t m_InCombat = 0u;

  // Moves the character by the step (transform space 2: world): the object moves the whole
  // step, without collision. The frame's steps add up to its velocity (endFrame).
  void move(const glm::vec3& p_Step, uint32_t p_Space)
  {
    m_FrameStep += p_Step;
    ++m_MoveCount;
    if (GameObject* object = getGameObject())
      object->setWorldPosition(object->getWorldPosition() + p_Step);
  }
  // The velocity of the last finished frame, in units per second.
  const glm::vec3& getCurrentVelocity() const { return m_Velocity; }
  void endFrame(float p_Seconds)
  {
    m_Velocity = p_Seconds > 1e-6f ? m_FrameStep / p_Seconds : glm::vec3(0.0f);
    m_FrameStep = glm::vec3(0.0f);
  }
  glm::vec3 m_FrameStep{0.0f};
  uint32_t m_MoveCount = 0u;
  // The character was put somewhere else than its moves took it.
  void onPositionSet(NodeComponent* p_Node, const glm::vec3& p_Position) { ++m_PositionSets; }
  uint32_t m_PositionSets = 0u;
  // Whether the character turns with its direction of travel (0 off).
  void setSyncDirection(uint32_t p_Sync) { m_SyncDirection = p_Sync; }
  uint32_t m_SyncDirection = 1u;
  // The engine's byte that keeps the character's shape active while its AI runs.
  uint8_t m_AIActiveFlag = 1u;

private:
  bool m_AffectedByGravity = true;
  bool m_OnGround = true;
  bool m_StickToGround = true;
};

// Saved: health, mana, stamina, character level, experience and the XP gain modifier. The
// weapon proficiencies (one per weapon kind, 0 to 9) are not part of the saved state.
class CharacterStatsComponent : public GameObjectComponent
{
public:
  // How external modifiers combine: 0 multiplies, 1 adds.
  static inline uint8_t EXTERNAL_DAMAGE_MODIFIER_MODE = 1u;
  static inline uint8_t EXTERNAL_HEALTH_MODIFIER_MODE = 1u;
  static inline uint8_t EXTERNAL_MANA_MODIFIER_MODE = 1u;
  static inline uint8_t EXTERNAL_CRIT_CHANCE_MODIFIER_MODE = 0u;
  static inline uint8_t EXTERNAL_KNOCKBACK_CHANCE_MODIFIER_MODE = 0u;
  static inline uint8_t EXTERNAL_STUN_CHANCE_MODIFIER_MODE = 0u;
  static inline uint8_t EXTERNAL_EXPERIENCE_MODIFIER_MODE = 0u;
  TESSEL_CORE_COMPONENT_TYPE("CharacterStats")

  // Attribute points added on top of the blueprint's (level scaling of AI actors).
  int32_t m_AdditionalAgility = 0;
  int32_t m_AdditionalEndurance = 0;
  int32_t m_AdditionalIntelligence = 0;
  int32_t m_AdditionalStability = 0;
  int32_t m_AdditionalStrength = 0;
  int32_t m_AdditionalVitality = 0;
  // Points added to the combined maxima of health, stamina and energy by the character's
  // equipment (the player's implants), and the factor the character's stats are scaled by.
  void setAdditionalHealth(int32_t p_Value) { m_AdditionalHealth = p_Value; }
  int32_t getAdditionalHealth() const { return m_AdditionalHealth; }
  int32_t m_AdditionalHealth = 0;
  int32_t m_AdditionalStamina = 0;
  int32_t m_AdditionalEnergy = 0;
  float m_StatMultiplier = 1.0f;

  static constexpr uint32_t kWeaponKindCount = 10u;

  // 0 for a kind outside 0 to 9; setting one is ignored.
  float getWeaponProficiency(uint8_t p_WeaponKind) const
  {
    return p_WeaponKind < kWeaponKindCount ? m_WeaponProficiency[p_WeaponKind] : 0.0f;
  }
  void setWeaponProficiency(uint8_t p_WeaponKind, float p_Value)
  {
    if (p_WeaponKind < kWeaponKindCount)
      m_WeaponProficiency[p_WeaponKind] = p_Value;
  }

  // A weapon kind's proficiency as its reached level (the whole part) and the progress
  // toward the next (the fraction).
  int32_t getCurrentWeaponProficiencyInt(uint8_t p_WeaponKind) const
  {
    return static_cast<int32_t>(std::floor(std::max(getWeaponProficiency(p_WeaponKind), 0.0f)));
  }
  float getCurrentWeaponProficiencyProgress(uint8_t p_WeaponKind) const
  {
    const float value = std::max(getWeaponProficiency(p_WeaponKind), 0.0f);
    return value - std::floor(value);
  }

  float getHealth() const { return m_Health; }
  void setHealth(float p_Value) { m_Health = p_Value; }
  // Ends the damage over time the character takes (poison, burning); the ends are counted.
  void cancelDamageOverTime()
  {
    m_DamageOverTime = 0.0f;
    ++m_DamageOverTimeCancels;
  }
  float m_DamageOverTime = 0.0f;
  uint32_t m_DamageOverTimeCancels = 0u;
  // Heals the amount (absolute health) over the seconds; the last request is kept.
  void applyHealOverTime(float p_Amount, float p_Seconds)
  {
    m_HealOverTimeAmount = p_Amount;
    m_HealOverTimeSeconds = p_Seconds;
  }
  float m_HealOverTimeAmount = 0.0f;
  float m_HealOverTimeSeconds = 0.0f;
  // One update of the stats after a change (derived values, death checks); counted.
  void update(void*) { ++m_StatsUpdates; }
  uint32_t m_StatsUpdates = 0u;
  // Whether the health grows back by itself.
  bool getRegenerateHealth() const { return m_RegenerateHealth; }
  void setRegenerateHealth(bool p_Value) { m_RegenerateHealth = p_Value; }
  bool m_RegenerateHealth = false;
  // The health regained per second while it grows back (0: none).
  void setRegenerateHealthValue(float p_PerSecond) { m_RegenerateHealthValue = p_PerSecond; }
  float getRegenerateHealthValue() const { return m_RegenerateHealthValue; }
  float m_RegenerateHealthValue = 0.0f;
  float getMana() const { return m_Mana; }
  void setMana(float p_Value) { m_Mana = p_Value; }
  float getStamina() const { return m_Stamina; }
  void setStamina(float p_Value) { m_Stamina = p_Value; }
  // The maximum values as fractions of the combined maxima (1.0 the full maximum).
  void setMaxHealthValue(float p_Value) { m_MaxValues[0] = p_Value; }
  void setMaxManaValue(float p_Value) { m_MaxValues[1] = p_Value; }
  void setMaxStaminaValue(float p_Value) { m_MaxValues[2] = p_Value; }
  float getMaxHealthValue() const { return m_MaxValues[0]; }
  float getMaxManaValue() const { return m_MaxValues[1]; }
  float getMaxStaminaValue() const { return m_MaxValues[2]; }
  // Brings the current values back within their maxima after the maxima changed (a maximum
  // of 0 is not set and bounds nothing).
  virtual void refreshStats()
  {
    if (m_MaxValues[0] > 0.0f)
      m_Health = std::min(m_Health, m_MaxValues[0]);
    if (m_MaxValues[1] > 0.0f)
      m_Mana = std::min(m_Mana, m_MaxValues[1]);
    if (m_MaxValues[2] > 0.0f)
      m_Stamina = std::min(m_Stamina, m_MaxValues[2]);
  }
  // Costs booked by skills are taken from mana and stamina when they are consumed (never
  // below 0).
  void bookManaCost(float p_Cost) { m_PendingManaCost += p_Cost; }
  void bookStaminaCost(float p_Cost) { m_PendingStaminaCost += p_Cost; }
  void consumeMana()
  {
    m_Mana = std::max(m_Mana - m_PendingManaCost, 0.0f);
    m_PendingManaCost = 0.0f;
  }
  void consumeStamina()
  {
    m_Stamina = std::max(m_Stamina - m_PendingStaminaCost, 0.0f);
    m_PendingStaminaCost = 0.0f;
  }
  uint32_t getCharacterLevel() const { return m_CharacterLevel; }
  void setCharacterLevel(uint32_t p_Level) { m_CharacterLevel = p_Level; }
  uint32_t getStatsValue() const { return m_StatsValue; }
  void setStatsValue(uint32_t p_Value) { m_StatsValue = p_Value; }
  float getCurrentExperience() const { return m_Experience; }
  void setCurrentExperience(float p_Value) { m_Experience = p_Value; }
  // The experience kept in the bank: safe from loss on death, spent before the carried pool.
  float getBankedExperience() const { return m_BankedExperience; }
  void setBankedExperience(float p_Value) { m_BankedExperience = p_Value; }
  float getCombatXPGainModifier() const { return m_XPGainModifier; }
  void setCombatXPGainModifier(float p_Value) { m_XPGainModifier = p_Value; }

  int32_t _getOverrideCombinedHealth() const { return m_OverrideHealth; }
  int32_t _getOverrideCombinedStamina() const { return m_OverrideStamina; }
  int32_t _getOverrideCombinedEnergy() const { return m_OverrideEnergy; }
  void _setOverrideCombinedHealth(int32_t p_Value) { m_OverrideHealth = p_Value; }
  void _setOverrideCombinedStamina(int32_t p_Value) { m_OverrideStamina = p_Value; }
  void _setOverrideCombinedEnergy(int32_t p_Value) { m_OverrideEnergy = p_Value; }

  float getRegenerateManaValue() const { return m_RegenerateMana; }
  void setRegenerateManaValue(float p_Value) { m_RegenerateMana = p_Value; }
  void setMaxRegenerationValue(float p_Value) { m_MaxRegeneration = p_Value; }
  float getMaxRegenerationValue() const { return m_MaxRegeneration; }
  void setManaRegenerationEnabled(bool p_Enabled) { m_ManaRegeneration = p_Enabled; }
  bool isManaRegenerationEnabled() const { return m_ManaRegeneration; }
  void setStaminaRegenerationEnabled(bool p_Enabled) { m_StaminaRegeneration = p_Enabled; }
  void setHealthRegenerationEnabled(bool p_Enabled) { m_HealthRegeneration = p_Enabled; }
  bool isHealthRegenerationEnabled() const { return m_HealthRegeneration; }
  bool m_HealthRegeneration = true;
  bool isStaminaRegenerationEnabled() const { return m_StaminaRegeneration; }

  void serialize(Serializer& p_Serializer) override;

  // Combat. Health, energy (mana) and stamina are kept as fractions above; the absolute
  // values are the fractions of the combined maxima, rounded to integers.
  class Listener
  {
  public:
    virtual ~Listener() = default;
    // An experience change (source 1: combat) that the listener may scale.
    virtual void onExperienceGained(CharacterStatsComponent* p_Stats, int32_t& p_Change, uint32_t p_Source) {}
    // Adds the part of an amount that passes a reduction in per mille to the running total.
    virtual void onReducedDamage(float p_Amount, float& p_Total, float p_Reduction) {}
  };
  static inline Listener* ms_Listener = nullptr;

  int32_t _getExternalCombinedHealth() const { return m_MaxHealth; }
  void _setExternalCombinedHealth(int32_t p_Value) { m_MaxHealth = p_Value; }
  int32_t getHealthAbsolute() const { return toAbsolute(m_Health, m_MaxHealth); }
  void setHealthAbsolute(int32_t p_Value) { m_Health = toFraction(p_Value, m_MaxHealth); }
  int32_t getManaAbsolute() const { return toAbsolute(m_Mana, m_MaxMana); }
  void setManaAbsolute(int32_t p_Value) { m_Mana = toFraction(p_Value, m_MaxMana); }
  // Changes stop at 0.
  void changeManaAbsolute(int32_t p_Change) { setManaAbsolute(std::max(0, getManaAbsolute() + p_Change)); }
  void setMaxMana(int32_t p_Value) { m_MaxMana = p_Value; }
  int32_t _getExternalCombinedMana() const { return m_MaxMana; }
  int32_t getStaminaAbsolute() const { return toAbsolute(m_Stamina, m_MaxStamina); }
  void setStaminaAbsolute(int32_t p_Value) { m_Stamina = toFraction(p_Value, m_MaxStamina); }
  void changeStaminaAbsolute(int32_t p_Change) { setStaminaAbsolute(std::max(0, getStaminaAbsolute() + p_Change)); }
  void setMaxStamina(int32_t p_Value) { m_MaxStamina = p_Value; }
  bool getConsumingStamina() const { return m_ConsumingStamina; }
  int32_t _getExternalCombinedStamina() const { return m_MaxStamina; }
  // Whether skills take energy from this character.
  bool getConsumingEnergy() const { return m_ConsumingEnergy; }
  void setConsumingEnergy(bool p_Value) { m_ConsumingEnergy = p_Value; }
  bool m_ConsumingEnergy = true;
  void setConsumingStamina(bool p_Value) { m_ConsumingStamina = p_Value; }
  // An injury forbids injecting below full health while above 0; the energy an injection
  // costs without charges left. Engine values without accessors of their own.
  float m_InjuryValue = 0.0f;
  float m_InjectionEnergy = 0.0f;

  // The super-armour meter (0 to 1) and the armour values that feed the hit's super armour.
  float getSuperArmor() const { return m_SuperArmorMeter; }
  void setSuperArmor(float p_Value) { m_SuperArmorMeter = p_Value; }
  void changeSuperArmorRelative(float p_Change) { m_SuperArmorMeter = std::max(0.0f, m_SuperArmorMeter + p_Change); }
  int32_t _getExternalCombinedSuperArmor() const { return m_ExternalSuperArmor; }
  void _setExternalCombinedSuperArmor(int32_t p_Value) { m_ExternalSuperArmor = p_Value; }
  float getSuperArmorFactor() const { return m_SuperArmorFactor; }
  void setSuperArmorFactor(float p_Value) { m_SuperArmorFactor = p_Value; }

  // The engine's combined stats: the rate at which a character's attacks come (1 unless the
  // character's combined stats set it).
  struct CombineStatsInfos
  {
    float getRate(const CharacterStatsComponent* p_Stats) const
    {
      return p_Stats != nullptr ? p_Stats->m_CombinedAttackRate : 1.0f;
    }
  };
  static inline CombineStatsInfos ms_CombineStatsInfos;
  float m_CombinedAttackRate = 1.0f;
  // The kind value of the character's profile (its blueprint); 0 without one.
  uint32_t getCharacterKind() const;

  // Hostile when the factions differ.
  bool isHostileTowards(const CharacterStatsComponent* p_Other) const { return p_Other != nullptr && p_Other->m_Faction != m_Faction; }
  void setFaction(uint32_t p_Faction) { m_Faction = p_Faction; }
  // Whether others may attack the character, and its threat tier against the player (a
  // whole number kept as a float; 0 until the level event sets it).
  bool getAttackable() const { return m_Attackable; }
  void setAttackable(bool p_Attackable) { m_Attackable = p_Attackable; }
  float getThreatTier() const { return m_ThreatTier; }
  void setThreatTier(float p_Tier) { m_ThreatTier = p_Tier; }
  bool m_Attackable = true;
  float m_ThreatTier = 0.0f;
  uint8_t getAnatomyHint() const { return m_AnatomyHint; }
  void setAnatomyHint(uint8_t p_Hint) { m_AnatomyHint = p_Hint; }
  bool getKillable() const { return m_Killable; }
  bool getLockable() const { return m_Lockable; }
  // An engine value of the stats that the android's activation sets to 50; its meaning is
  // the engine's.
  float m_ActivationValue = 0.0f;
  void setLockable(bool p_Lockable) { m_Lockable = p_Lockable; }
  bool m_Lockable = true;
  uint32_t getFlags() const { return m_StatsFlags; }
  void setStatsFlags(uint32_t p_Flags) { m_StatsFlags = p_Flags; }
  uint32_t m_StatsFlags = 0u;
  bool m_RegenerateInCombat = false;
  // The engine's own reaction to a skill hit on an actor without AI; counted.
  void onAffectedBySkillMessage(GameMessage* p_Message, GameMessageHitEntry* p_Entry) { ++m_SkillMessagesTaken; }
  uint32_t m_SkillMessagesTaken = 0u;
  void setKillable(bool p_Value) { m_Killable = p_Value; }
  // Whether the character's skills draw on its mana.
  void setConsumingMana(bool p_Value) { m_ConsumingMana = p_Value; }
  bool getConsumingMana() const { return m_ConsumingMana; }
  bool m_ConsumingMana = true;
  // What the character's drone pays for its skills, as a share of their energy cost.
  float m_DroneCostFactor = 1.0f;
  bool getVulnerable() const { return m_Vulnerable; }
  void setVulnerable(bool p_Value) { m_Vulnerable = p_Value; }
  float getAdditionalDefense(uint32_t p_Type) const { return p_Type < kDamageTypeCount ? m_AdditionalDefense[p_Type] : 0.0f; }
  void setAdditionalDefense(uint32_t p_Type, float p_Value)
  {
    if (p_Type < kDamageTypeCount)
      m_AdditionalDefense[p_Type] = p_Value;
  }
  uint32_t _calculateCurrentCharacterLevelForDisplay() const { return m_CharacterLevel; }
  int32_t _getExternalCombinedMaxCombatGearWeight() const { return m_MaxGearWeight; }
  void _setExternalCombinedMaxCombatGearWeight(int32_t p_Value) { m_MaxGearWeight = p_Value; }
  int32_t m_MaxGearWeight = 1;
  // The highest item level among the character's weapons, kept by the game.
  int32_t m_WeaponReferenceLevel = 0;
  // Health changes; the flag and attacker are the engine's bookkeeping.
  void changeHealthAbsolute(int32_t p_Change, int32_t p_Unused, GameObject* p_Attacker, bool p_Flag)
  {
    setHealthAbsolute(std::max(0, getHealthAbsolute() + p_Change));
  }
  // A change as a fraction of the maximum health, kept between empty and full; the instigator
  // (null: none) is the engine's bookkeeping.
  void changeHealthRelative(float p_Change, GameObject* p_Instigator)
  {
    m_Health = std::clamp(m_Health + p_Change, 0.0f, 1.0f);
  }
  // The experience the character gives when killed by a character of the level.
  float getXPReward(uint32_t p_Level) const { return m_XPReward; }
  void changeExperienceAbsolute(float p_Change, uint32_t p_Source) { m_Experience += p_Change; }
  float m_XPReward = 0.0f;
  bool m_ExperienceGranted = false;
  // Energy a finishing move costs per cost unit.
  float getEnergyCostFactor() const { return m_EnergyCostFactor; }
  void setEnergyCostFactor(float p_Value) { m_EnergyCostFactor = p_Value; }
  // Stacked hits that slow the stun build-up and raise one skill's damage.
  float getStackCounter() const { return m_StackCounter; }
  void setStackCounter(float p_Value) { m_StackCounter = p_Value; }

  // The character's rank (its displays show rank + 1 pips) and the health segments of its
  // screen bar: their count (0 to 3) and the two inner limits, fractions of the health.
  float getRankValue() const { return m_RankValue; }
  void setRankValue(float p_Value) { m_RankValue = p_Value; }
  uint8_t getHealthSegmentCount() const { return m_HealthSegmentCount; }
  void setHealthSegmentCount(uint8_t p_Count) { m_HealthSegmentCount = p_Count; }
  float getHealthSegmentLimit(uint32_t p_Index) const { return p_Index < 2u ? m_HealthSegmentLimits[p_Index] : 1.0f; }
  void setHealthSegmentLimits(float p_First, float p_Second)
  {
    m_HealthSegmentLimits[0] = p_First;
    m_HealthSegmentLimits[1] = p_Second;
  }
  float m_RankValue = 0.0f;
  uint8_t m_HealthSegmentCount = 1u;
  float m_HealthSegmentLimits[2] = {1.0f, 1.0f};

  CharacterStatsBlueprint* getCharacterStatsBlueprint() const { return m_Blueprint; }
  void setCharacterStatsBlueprint(CharacterStatsBlueprint* p_Blueprint) { m_Blueprint = p_Blueprint; }
  Foundation::Name32 getCharacterStatsBlueprintName() const { return m_Blueprint != nullptr ? m_Blueprint->getName() : Foundation::Name32(); }
  ElementalDmgEntryArray& getElementalDmgEntries() { return m_ElementalEntries; }
  GameObject* getLastElementalAffector() const { return m_LastElementalAffector; }
  void _setLastElementalAffector(GameObject* p_Object) { m_LastElementalAffector = p_Object; }

private:
  float m_MaxValues[3] = {1.0f, 1.0f, 1.0f};
  float m_PendingManaCost = 0.0f;
  float m_PendingStaminaCost = 0.0f;

  static int32_t toAbsolute(float p_Fraction, int32_t p_Max) { return static_cast<int32_t>(std::lround(p_Fraction * static_cast<float>(p_Max))); }
  static float toFraction(int32_t p_Value, int32_t p_Max) { return p_Max > 0 ? static_cast<float>(p_Value) / static_cast<float>(p_Max) : 0.0f; }

  int32_t m_MaxHealth = 100;
  int32_t m_MaxMana = 100;
  int32_t m_MaxStamina = 100;
  bool m_ConsumingStamina = false;
  float m_SuperArmorMeter = 1.0f;
  int32_t m_ExternalSuperArmor = 0;
  float m_SuperArmorFactor = 0.0f;
  uint32_t m_Faction = 0u;
  uint8_t m_AnatomyHint = 0u;
  bool m_Killable = true;
  bool m_Vulnerable = true;
  float m_AdditionalDefense[kDamageTypeCount] = {};
  float m_EnergyCostFactor = 1.0f;
  float m_StackCounter = 0.0f;
  CharacterStatsBlueprint* m_Blueprint = nullptr;
  ElementalDmgEntryArray m_ElementalEntries;
  GameObject* m_LastElementalAffector = nullptr;

  float m_Health = 1.0f;
  float m_Mana = 1.0f;
  float m_Stamina = 1.0f;
  uint32_t m_CharacterLevel = 1u;
  uint32_t m_StatsValue = 0u;
  float m_Experience = 0.0f;
  float m_BankedExperience = 0.0f;
  float m_XPGainModifier = 1.0f;
  int32_t m_OverrideHealth = 0;
  int32_t m_OverrideStamina = 0;
  int32_t m_OverrideEnergy = 0;
  float m_RegenerateMana = 0.0f;
  float m_MaxRegeneration = 0.0f;
  bool m_ManaRegeneration = false;
  bool m_StaminaRegeneration = true;
  float m_WeaponProficiency[kWeaponKindCount] = {};
};

class CombatGearComponent : public GameObjectComponent
{
public:
  // Seconds the energy decay waits after an injection (a gear value).
  float m_EnergyDecayCooldown = 0.0f;
  TESSEL_CORE_COMPONENT_TYPE("CombatGear")

  // Recomputes the combat values from the worn gear; the stand-in counts the requests.
  void _forceGearCombatValueUpdate() { ++m_ForcedGearUpdates; }
  // How much noise the worn gear makes (1 normal).
  void setNoiseFactor(float p_Factor) { m_NoiseFactor = p_Factor; }
  float getNoiseFactor() const { return m_NoiseFactor; }
  float m_NoiseFactor = 1.0f;
  // What the worn gear does to the wearer's movement: its speed factor (below 0.5 no sprint),
  // the extra stamina a sprint costs (0 none) and the loudness of its footsteps.
  float m_MovementSpeedFactor = 1.0f;
  float m_SprintStaminaCostFactor = 0.0f;
  float m_FootstepFactor = 1.0f;
  // How heavily the worn gear loads the character (0 none); sprinting costs more with it.
  float m_LoadFactor = 0.0f;
  // How ready the gear lets its wearer evade (engine value; an evade needs at least 0.5).
  float m_EvadeReadiness = 1.0f;
  // The gear's share in what the wearer's drone pays for its skills.
  float m_DroneCostFactor = 1.0f;
  uint32_t m_ForcedGearUpdates = 0u;

  // Whether the gear creates and removes the objects of its equipped pieces.
  bool m_GameObjectManagementEnabled = false;

  // Notified when the equipment of a character changes.
  class Listener
  {
  public:
    virtual void onCombatGearChanged(CombatGearComponent* p_Gear) = 0;
    virtual ~Listener() = default;
  };
  static inline Listener* ms_Listener = nullptr;

  static constexpr uint32_t kSlotCount = 16u;

  // Slot 0 holds the main-hand weapon, slot 1 the off hand (shield).
  void setCombatGearSlotItemInstance(uint32_t p_Slot, const Ptr<ItemInstance>& p_Item)
  {
    if (p_Slot < kSlotCount)
      m_Slots[p_Slot] = p_Item;
  }
  WeakPtr<ItemInstance> getCombatGearSlotItemInstance(uint32_t p_Slot) const
  {
    return p_Slot < kSlotCount ? WeakPtr<ItemInstance>(m_Slots[p_Slot]) : WeakPtr<ItemInstance>();
  }
  // The buffs of the item-set bonuses the wearer has reached: the items of the owner's gear
  // pieces are counted per item set, and every bonus row of a set whose piece count is reached
  // adds its buff, in the set's row order.
  void getActiveSetBoniBuffNames(std::vector<Foundation::Name32>& p_Names) const;
  ItemType* getCombatGearSlotItemType(uint32_t p_Slot) const
  {
    if (p_Slot >= kSlotCount)
      return nullptr;
    return m_Slots[p_Slot] ? m_Slots[p_Slot]->getItemType() : m_SlotTypes[p_Slot];
  }
  // A slot may name an item type without an instance (the engine's equipped type).
  void setCombatGearSlotItemType(uint32_t p_Slot, ItemType* p_Type)
  {
    if (p_Slot < kSlotCount)
      m_SlotTypes[p_Slot] = p_Type;
  }
  // The weapon type of one hand (0 main, 1 off).
  ItemType* getEquippedWeaponItemType(uint32_t p_Hand) const { return getCombatGearSlotItemType(p_Hand); }
  // The object of the main-hand weapon; null while none is attached.
  GameObject* getMainWeaponObject() const { return m_MainWeaponObject; }
  GameObject* m_MainWeaponObject = nullptr;
  // The object of the weapon of one hand (0 main, 1 off); null while none is attached.
  GameObject* getWeaponObject(uint32_t p_Hand) const { return p_Hand == 0u ? m_MainWeaponObject : p_Hand == 1u ? m_OffHandWeaponObject : nullptr; }
  GameObject* m_OffHandWeaponObject = nullptr;

  // The gear's buff entries; entries with an engine flag are the engine's own and are left
  // alone by the game's gear-buff rule.
  struct BuffEntry
  {
    Foundation::Name32 name;
    uint8_t engineFlag = 0u;
    // Seconds the buff has run.
    float runningTime = 0.0f;
  };
  void setBuffRunningTime(Foundation::Name32 p_Name, float p_Seconds)
  {
    for (BuffEntry& entry : m_Buffs)
    {
      if (entry.name == p_Name)
        entry.runningTime = p_Seconds;
    }
  }
  bool hasBuff(Foundation::Name32 p_Name) const
  {
    return std::any_of(m_Buffs.begin(), m_Buffs.end(), [p_Name](const BuffEntry& p_Entry) { return p_Entry.name == p_Name; });
  }
  void addBuff(Foundation::Name32 p_Name, bool p_Flag1 = true, bool p_Flag2 = false) { m_Buffs.push_back(BuffEntry{p_Name, 0u}); }
  void addEngineBuff(Foundation::Name32 p_Name) { m_Buffs.push_back(BuffEntry{p_Name, 1u}); }
  // Removes the first entry of that name.
  void removeBuff(Foundation::Name32 p_Name)
  {
    auto found = std::find_if(m_Buffs.begin(), m_Buffs.end(), [p_Name](const BuffEntry& p_Entry) { return p_Entry.name == p_Name; });
    if (found != m_Buffs.end())
      m_Buffs.erase(found);
  }
  const std::vector<BuffEntry>& getBuffEntries() const { return m_Buffs; }

  // Damage per type of the equipped weapon, two rows (the skill instance picks one).
  int32_t m_DamageTable[2][kDamageTypeCount] = {};
  float m_AttackPowerFactor = 1.0f;
  float m_AttackPowerBonus = 0.0f;
  float m_DamageFactorArmored = 1.0f;
  float m_DamageFactorUnarmored = 1.0f;
  float m_SuperArmorBonus = 0.0f;
  float m_DamageReductions[kDamageTypeCount] = {};
  float m_SpecialDamageFactor = 1.0f;
  // Values the equipment recomputation writes for the engine's movement, stamina and skills.
  float m_DodgeStaminaFactor = 0.0f;
  float m_RunStaminaFactor = 0.0f;
  float m_DroneEnergyFactor = 1.0f;
  float m_StaminaConsumption = 1.0f;
  float m_AttackSpeed = 1.0f;
  float m_MoveSpeed = 1.0f;
  float m_EnergyGeneration = 1.0f;
  float m_WeaponValue = 1.0f;
  float m_ArmorProduct = 1.0f;
  float m_CriticalDamage = 1.0f;
  float m_ConstantValue = 1.0f;
  // The stats of the gear's owner.
  WeakPtr<CharacterStatsComponent> getCharacterStatsComponent() const;

  void setCurrentOffHandWeaponType(uint8_t p_Type) { m_OffHandWeaponType = p_Type; }
  uint8_t getCurrentOffHandWeaponType() const { return m_OffHandWeaponType; }
  void forceGearChangedOnAllSlots() { ++m_ForcedGearChanges; }
  uint32_t getForcedGearChangeCount() const { return m_ForcedGearChanges; }

private:
  uint8_t m_OffHandWeaponType = 0u;
  uint32_t m_ForcedGearChanges = 0u;
  Ptr<ItemInstance> m_Slots[kSlotCount];
  ItemType* m_SlotTypes[kSlotCount] = {};
  std::vector<BuffEntry> m_Buffs;
};

class CombatGearPieceComponent : public GameObjectComponent
{
public:
  // The sound event group of the piece's material (blank: the wearer's own).
  void setSoundEventGroupName(Foundation::Name32 p_Group) { m_SoundEventGroupName = p_Group; }
  Foundation::Name32 getSoundEventGroupName() const { return m_SoundEventGroupName; }
  Foundation::Name32 m_SoundEventGroupName;
  TESSEL_CORE_COMPONENT_TYPE("CombatGearPiece")

  void setItemInstance(const Ptr<ItemInstance>& p_Item) { m_Item = p_Item; }
  const Ptr<ItemInstance>& getItemInstance() const { return m_Item; }
  void setGearName(Foundation::Name32 p_Name) { m_GearName = p_Name; }
  Foundation::Name32 getGearName() const { return m_GearName; }
  void setFlag(bool p_Flag) { m_Flag = p_Flag; }
  bool getFlag() const { return m_Flag; }

  // Combat: the piece's armour item, weak point and wear.
  // The item instance's type, else the type set without an instance.
  ItemType* getItemType() const { return m_Item ? m_Item->getItemType() : m_ItemType; }
  void setItemType(ItemType* p_Type) { m_ItemType = p_Type; }
  // The name of the piece's item type as the level data gives it.
  void setItemTypeName(Foundation::Name32 p_Name) { m_ItemTypeName = p_Name; }
  Foundation::Name32 getItemTypeName() const { return m_ItemTypeName; }
  Foundation::Name32 m_ItemTypeName;
  // State bits: 0x2 item and weak point disregarded, 0x4 limb covered by its raised guard,
  // 0x8 weak point can be active, 0x10 no spread wear, 0x20 weak-point state 1, 0x400 no
  // limb highlight.
  uint32_t getStateFlags() const { return m_StateFlags; }
  void setStateFlags(uint32_t p_Flags) { m_StateFlags = p_Flags; }
  uint8_t getWeakpointSlot() const { return m_WeakpointSlot; }
  void setWeakpointSlot(uint8_t p_Slot) { m_WeakpointSlot = p_Slot; }
  // The body part (1 to 8) the weak-point slot stands for.
  uint32_t getHitZoneFromWeakpointSlot() const { return m_WeakpointSlot + 1u; }
  Foundation::Name32 getWeakpointName() const { return m_WeakpointName; }
  void setWeakpointName(Foundation::Name32 p_Name) { m_WeakpointName = p_Name; }
  Foundation::Name32 getWeakpointBoneName() const { return m_WeakpointBoneName; }
  void setWeakpointBoneName(Foundation::Name32 p_Name) { m_WeakpointBoneName = p_Name; }
  // Aim range in degrees from straight up, positive to the right.
  float getWeakpointAngleStart() const { return m_AngleRange[0]; }
  float getWeakpointAngleEnd() const { return m_AngleRange[1]; }
  void setWeakpointAngleRange(float p_Start, float p_End)
  {
    m_AngleRange[0] = p_Start;
    m_AngleRange[1] = p_End;
  }
  uint32_t getHitZoneMask() const { return m_HitZoneMask; }
  void setHitZoneMask(uint32_t p_Mask) { m_HitZoneMask = p_Mask; }
  bool isWeakpointEnabled() const { return m_WeakpointEnabled; }
  void setWeakpointEnabled(bool p_Enabled) { m_WeakpointEnabled = p_Enabled; }
  bool canWeakpointBeFinished() const { return m_CanBeFinished; }
  // The event fired on the piece's object when a finisher through its weak point ends the
  // owner (blank: none), and the engine's 64-bit value kept beside it for that finish.
  Foundation::Name32 getWeakpointFinishedEventName() const { return m_WeakpointFinishedEventName; }
  void setWeakpointFinishedEventName(Foundation::Name32 p_Name) { m_WeakpointFinishedEventName = p_Name; }
  Foundation::Name32 m_WeakpointFinishedEventName;
  uint64_t m_WeakpointFinishedValue = 0u;
  // How often a finishing move picks this piece against the others (0: by wear alone).
  int32_t m_FinisherWeight = 0;
  void setWeakpointCanBeFinished(bool p_Value) { m_CanBeFinished = p_Value; }
  float getDismembermentThreshold() const { return m_DismembermentThreshold; }
  void setDismembermentThreshold(float p_Value) { m_DismembermentThreshold = p_Value; }
  // Durability as a fraction (1 new). A loss is a negative fraction, scaled by the
  // multiplier when that is above 0.
  void changeDurability(float p_Loss, float p_Multiplier)
  {
    m_Durability = std::max(0.0f, m_Durability + p_Loss * (p_Multiplier > 0.0f ? p_Multiplier : 1.0f));
    ++m_DurabilityChanges;
  }
  float getDurability() const { return m_Durability; }
  void setDurability(float p_Value) { m_Durability = p_Value; }
  // The durability of what is attached to the piece (a held shield), as a fraction; a
  // change is a negative fraction scaled by the attachment factor by the caller.
  void setDurabilityAttachment(float p_Value) { m_DurabilityAttachment = p_Value; }
  float getDurabilityAttachment() const { return m_DurabilityAttachment; }
  void changeDurabilityAttachment(float p_Change) { m_DurabilityAttachment = std::max(0.0f, m_DurabilityAttachment + p_Change); }
  float m_DurabilityAttachment = 1.0f;
  float m_AttachmentFactor = 1.0f;
  uint32_t getDurabilityChangeCount() const { return m_DurabilityChanges; }
  // The hits the player's aimed attacks landed on the piece in the current main level.
  int32_t m_HitCounter = 0;
  // The main level changes: what the piece counted in the leaving level goes with it.
  void onMainLevelAboutToChange() { m_HitCounter = 0; }
  // The new main level is in place: the piece starts it with no hit counted.
  void onMainLevelChanged() { m_HitCounter = 0; }

private:
  ItemType* m_ItemType = nullptr;
  uint32_t m_StateFlags = 0u;
  uint8_t m_WeakpointSlot = 0u;
  Foundation::Name32 m_WeakpointName;
  Foundation::Name32 m_WeakpointBoneName;
  float m_AngleRange[2] = {0.0f, 0.0f};
  uint32_t m_HitZoneMask = 0u;
  bool m_WeakpointEnabled = false;
  bool m_CanBeFinished = false;
  float m_DismembermentThreshold = 1.0f;
  float m_Durability = 1.0f;
  uint32_t m_DurabilityChanges = 0u;
  Ptr<ItemInstance> m_Item;
  Foundation::Name32 m_GearName;
  bool m_Flag = false;
};

// Named integer variables of one game object. Saved: the count and the name-value pairs.
class GenericDataComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("GenericData")

  bool hasVariable(Foundation::Name32 p_Name) const { return m_Variables.count(p_Name) != 0u; }
  int32_t getIntVariable(Foundation::Name32 p_Name) const;
  void setIntVariable(Foundation::Name32 p_Name, int32_t p_Value) { m_Variables[p_Name] = p_Value; }
  void setBoolVariable(Foundation::Name32 p_Name, bool p_Value) { m_Variables[p_Name] = p_Value ? 1 : 0; }
  // The variable's storage (its bits), which stays where it is while the variable exists;
  // null when there is no variable of that name.
  int32_t* getVariableSlot(Foundation::Name32 p_Name)
  {
    const auto found = m_Variables.find(p_Name);
    return found != m_Variables.end() ? &found->second : nullptr;
  }
  // A float variable keeps its bits in the same slot as an integer one.
  float getFloatVariable(Foundation::Name32 p_Name) const
  {
    const int32_t bits = getIntVariable(p_Name);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
  }
  void setFloatVariable(Foundation::Name32 p_Name, float p_Value)
  {
    int32_t bits = 0;
    std::memcpy(&bits, &p_Value, sizeof(bits));
    m_Variables[p_Name] = bits;
  }

  void serialize(Serializer& p_Serializer) override;

  // Typed variables of the data container (initializeDataContainer sizes it; the stand-in
  // keeps the sizes only). Not part of the saved state.
  // Boolean entries of the data container by name: false for an entry it does not hold.
  bool getDataContainerFlag(Foundation::Name32 p_Name) const
  {
    const auto found = m_ContainerFlags.find(p_Name);
    return found != m_ContainerFlags.end() && found->second;
  }
  void setDataContainerFlag(Foundation::Name32 p_Name, bool p_Value) { m_ContainerFlags[p_Name] = p_Value; }
  std::map<Foundation::Name32, bool> m_ContainerFlags;
  void initializeDataContainer(uint32_t p_IntCount, uint32_t p_FloatCount, uint32_t p_OtherCount)
  {
    m_ContainerSizes[0] = p_IntCount;
    m_ContainerSizes[1] = p_FloatCount;
    m_ContainerSizes[2] = p_OtherCount;
  }
  uint32_t getDataContainerSize(uint32_t p_Index) const { return p_Index < 3u ? m_ContainerSizes[p_Index] : 0u; }
  void addVariable(Foundation::Name32 p_Name, const Foundation::NonRTTIAny& p_Value) { m_TypedVariables[p_Name] = p_Value; }
  // Empty when there is no typed variable of that name.
  Foundation::NonRTTIAny getVariable(Foundation::Name32 p_Name) const
  {
    const auto found = m_TypedVariables.find(p_Name);
    return found != m_TypedVariables.end() ? found->second : Foundation::NonRTTIAny();
  }

private:
  std::map<Foundation::Name32, int32_t> m_Variables;
  std::map<Foundation::Name32, Foundation::NonRTTIAny> m_TypedVariables;
  uint32_t m_ContainerSizes[3] = {0u, 0u, 0u};
};

using ItemInstanceList = std::vector<Ptr<ItemInstance>, STLMemoryAllocator<Ptr<ItemInstance>>>;

// Items of one character. Saved: the amount, the item count, and per item its type name,
// instance flags, level, quantity and equipped state.
class InventoryComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Inventory")

  // Fired on the owner when items left the inventory; the arguments name the item type.
  static inline const Foundation::Name32 EventItemRemovedFromInventory{"EventItemRemovedFromInventory"};
  // Queued on the owner when units went into the bank (ObjectNameIntEventArgs: the owner, the
  // item type, the units).
  static inline const Foundation::Name32 EventItemAddedToBank{"EventItemAddedToBank"};

  // An item of a type known to the ItemTypeManager; empty for an unknown type.
  Ptr<ItemInstance> addItem(Foundation::Name32 p_TypeName, uint32_t p_Quantity);
  // The engine's full form; the flags, weight and slot numbers after the count are the
  // engine's bookkeeping, which the stand-in does not keep.
  // A stackable type joins the stack the inventory already holds; any other item is a new
  // instance with the durability and, when the level is not negative, that item level.
  Ptr<ItemInstance> addItem(Foundation::Name32 p_TypeName, uint32_t p_Quantity, bool p_Flag1, bool p_Flag2, bool p_Flag3,
                            bool p_Flag4, float p_Durability, int32_t p_Level, int32_t p_Slot2, int32_t p_Extra);
  // Empties the inventory; with the flag, EventItemRemovedFromInventory is fired once per
  // item that left.
  void removeAll(bool p_FireEvents);
  void removeItem(const Ptr<ItemInstance>& p_Item);
  // Takes the quantity of the type (at the level, when it is not negative) out of the
  // inventory: from a stack, or whole instances; false, and nothing removed, when the
  // inventory holds fewer. With the flag, EventItemRemovedFromInventory is fired once for the
  // type after the removal.
  bool removeItem(Foundation::Name32 p_TypeName, uint32_t p_Quantity, bool p_FireEvents, int32_t p_Level);
  // The items whose type carries any bit of the include mask and none of the exclude mask,
  // and whose instance carries every bit of the instance mask and none of the instance
  // exclude mask (the engine's argument order; the fifth mask is unused by the stand-in).
  ItemInstanceList getItemArrayMatching(uint32_t p_InstanceMask, uint32_t p_IncludeMask, uint32_t p_ExcludeMask,
                                        uint32_t p_InstanceExcludeMask, uint32_t p_Unused) const;
  // The first item of that type.
  Ptr<ItemInstance> getItem(Foundation::Name32 p_TypeName) const;
  // Items whose type carries every bit of the flags.
  ItemInstanceList getItemListMatching(uint32_t p_TypeFlags) const;
  // Items whose type carries any bit of the include mask and none of the exclude mask, in
  // inventory order.
  ItemInstanceList getItemListMatching(uint32_t p_IncludeMask, uint32_t p_ExcludeMask) const;
  // The favourite items among those (the flag asks for new items first, which the stand-in
  // does not sort by).
  ItemInstanceList getItemListFavorite(uint32_t p_IncludeMask, uint32_t p_ExcludeMask, bool p_NewFirst) const
  {
    ItemInstanceList list = getItemListMatching(p_IncludeMask, p_ExcludeMask);
    std::erase_if(list, [](const Ptr<ItemInstance>& p_Item) { return !p_Item->isFavorite(); });
    return list;
  }
  ItemInstanceList getItemListEquipped() const;
  // The equipped items among those matching the masks as getItemListMatching takes them. Every
  // caller passes both trailing flags false, and the list comes out the same whatever they are.
  ItemInstanceList getItemListEquipped(uint32_t p_IncludeMask, uint32_t p_ExcludeMask, bool p_FlagA, bool p_FlagB) const
  {
    ItemInstanceList list = getItemListMatching(p_IncludeMask, p_ExcludeMask);
    std::erase_if(list, [](const Ptr<ItemInstance>& p_Item) { return !p_Item->isEquipped(); });
    return list;
  }
  const ItemInstanceList& getItems() const { return m_Items; }
  uint32_t countItems(Foundation::Name32 p_TypeName) const;
  bool hasItem(const ItemType* p_Type) const { return p_Type != nullptr && getItem(p_Type->getName()).isValid(); }

  float getAmount() const { return m_Amount; }
  void setAmount(float p_Amount) { m_Amount = p_Amount; }

  // The loot type the inventory is filled from when first opened; bit 0 of the flags marks
  // loot already generated.
  Foundation::Name32 getInitialLootTypeName() const { return m_InitialLootTypeName; }
  void setInitialLootTypeName(Foundation::Name32 p_Name) { m_InitialLootTypeName = p_Name; }
  uint32_t m_InventoryFlags = 0u;

  void serialize(Serializer& p_Serializer) override;

private:
  ItemInstanceList m_Items;
  float m_Amount = 0.0f;
  Foundation::Name32 m_InitialLootTypeName;
};

// A trigger volume. update re-evaluates the volume (against one object, or against all when
// given none) and fires EventTriggerUpdated on the trigger's game object, which a muted
// object does not pass on.
class TriggerComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Trigger")

  static const Foundation::Name32 EventTriggerUpdated;

  void update(GameObject* p_Object);
  uint32_t getUpdateCount() const { return m_UpdateCount; }

  // Area triggers (types 1 and 5) cover a sphere around their object; the trigger records
  // the name of the object that set it off last. Switching a trigger on again lets it fire
  // for an object still inside.
  bool isInsideAreaTrigger(const GameObject* p_Object) const
  {
    const GameObject* owner = getGameObject();
    if (owner == nullptr || p_Object == nullptr)
      return false;
    const glm::vec3 offset = p_Object->getWorldPosition() - owner->getWorldPosition();
    return glm::dot(offset, offset) <= m_AreaRadius * m_AreaRadius;
  }
  void setTriggerActive(bool p_Active)
  {
    if (p_Active && !m_TriggerActive)
      ++m_Activations;
    m_TriggerActive = p_Active;
  }
  uint32_t m_TriggerType = 1u;
  float m_AreaRadius = 100.0f;
  bool m_TriggerActive = true;
  uint32_t m_Activations = 0u;
  Foundation::Name32 m_RecordedObjectName;

private:
  uint32_t m_UpdateCount = 0u;
};

class ModelComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Model")
  // The size the culling's bounding sphere is scaled by (1 as loaded).
  void setBoundingSphereSizeHint(float p_Hint) { m_BoundingSphereSizeHint = p_Hint; }
  float getBoundingSphereSizeHint() const { return m_BoundingSphereSizeHint; }
  float m_BoundingSphereSizeHint = 1.0f;

  // The height of the model's bounding box (units).
  void setBoundingBoxHeight(float p_Height) { m_BoundingBoxHeight = p_Height; }
  float getBoundingBoxHeight() const { return m_BoundingBoxHeight; }
  float m_BoundingBoxHeight = 0.0f;
  // The model's skeleton, placed through the object that carries the model.
  Skeleton* getSkeleton()
  {
    m_Skeleton.setOwner(getGameObject());
    return &m_Skeleton;
  }
  Skeleton m_Skeleton;

  // Bit names of the sub-model visibility masks (TesselCoreVisibilityFlags.h).
  static constexpr const char* SubModelVisibilityFlagsString = kSubModelVisibilityFlagsString;

  Foundation::Name32 getModelName() const { return m_ModelName; }
  // "parent": the model is skinned by its parent's skeleton. Each set is counted, as the
  // engine rebinds the skeleton on every set.
  Foundation::Name32 getExternalSkeletonObjectName() const { return m_ExternalSkeletonObjectName; }
  void setExternalSkeletonObjectName(Foundation::Name32 p_Name)
  {
    m_ExternalSkeletonObjectName = p_Name;
    ++m_ExternalSkeletonSets;
  }
  Foundation::Name32 m_ExternalSkeletonObjectName;
  uint32_t m_ExternalSkeletonSets = 0u;
  void setModelName(Foundation::Name32 p_Name) { m_ModelName = p_Name; }
  uint32_t getSubModelVisibilityFlags() const { return m_SubModelFlags; }
  void setSubModelVisibilityFlags(uint32_t p_Flags) { m_SubModelFlags = p_Flags; }
  // Whether the model is drawn at all (a cloaked character's is not).
  bool getModelVisible() const { return m_ModelVisible; }
  void setModelVisible(bool p_Visible) { m_ModelVisible = p_Visible; }
  bool m_ModelVisible = true;
  // Whether the renderer draws the model's outline (pickups light up this way).
  void setModelOutlineEnabled(bool p_Enabled) { m_ModelOutlineEnabled = p_Enabled; }
  bool isModelOutlineEnabled() const { return m_ModelOutlineEnabled; }
  bool m_ModelOutlineEnabled = false;
  uint32_t m_SubModelFlags = 0xFFFFFFFFu;
  // The model of the model manager named by the model name; null when there is none.
  Model* getModel() const;
  // The renderer mesh instance that draws the model (a renderer Ref as 64 bits; the invalid
  // Ref's bits while it has none).
  uint64_t getMeshInstanceRef() const { return m_MeshInstanceRef; }
  void setMeshInstanceRef(uint64_t p_Ref) { m_MeshInstanceRef = p_Ref; }

private:
  Foundation::Name32 m_ModelName;
  uint64_t m_MeshInstanceRef = 0xFFFEFFFFFFFFFFFFull;
};

class MorphMeshComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("MorphMesh")
  // The size the culling's bounding sphere is scaled by (1 as loaded).
  void setBoundingSphereSizeHint(float p_Hint) { m_BoundingSphereSizeHint = p_Hint; }
  float getBoundingSphereSizeHint() const { return m_BoundingSphereSizeHint; }
  float m_BoundingSphereSizeHint = 1.0f;

  // Bit names of the morph add-on visibility masks (TesselCoreVisibilityFlags.h).
  static constexpr const char* MorphAddOnVisibilityFlagsEnumStr = kMorphAddOnVisibilityFlagsEnumStr;
  uint8_t getMorphAddOnVisibilityFlags() const { return m_AddOnFlags; }
  void setMorphAddOnVisibilityFlags(uint8_t p_Flags) { m_AddOnFlags = p_Flags; }
  uint8_t m_AddOnFlags = 0xFFu;
  // Whether the morph mesh is drawn.
  void setMorphMeshVisible(bool p_Visible) { m_MorphMeshVisible = p_Visible; }
  bool isMorphMeshVisible() const { return m_MorphMeshVisible; }
  bool getMorphMeshVisible() const { return m_MorphMeshVisible; }
  bool m_MorphMeshVisible = true;
  // The morph configuration the mesh is built from; blank while none is set.
  Foundation::Name32 getBaseMorphMeshConfigurationName() const { return m_BaseConfigurationName; }
  void setBaseMorphMeshConfigurationName(Foundation::Name32 p_Name) { m_BaseConfigurationName = p_Name; }
  Foundation::Name32 m_BaseConfigurationName;
  // The renderer mesh instance of the morph mesh (a renderer Ref as 64 bits).
  uint64_t getMeshInstanceRef() const { return m_MeshInstanceRef; }
  void setMeshInstanceRef(uint64_t p_Ref) { m_MeshInstanceRef = p_Ref; }
  uint64_t m_MeshInstanceRef = 0xFFFEFFFFFFFFFFFFull;
};
} // namespace Tessel::Core
