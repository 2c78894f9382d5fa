#pragma once
// The engine's component classes that the game looks up by type. Each is named by its class
// name without "Component" ("ActorController"); they carry behaviour only where a later
// part of the game needs it.

#include "TesselCoreGameObject.h"

#define TESSEL_CORE_DECLARE_COMPONENT(p_Class, p_TypeText)                                     \
  class p_Class : public GameObjectComponent                                                   \
  {                                                                                            \
  public:                                                                                      \
    static Foundation::Name32 getComponentTypeName()                                           \
    {                                                                                          \
      static const Foundation::Name32 s_TypeName(p_TypeText);                                  \
      return s_TypeName;                                                                       \
    }                                                                                          \
    Foundation::Name32 getTypeName() const override { return getComponentTypeName(); }         \
  }

namespace Tessel::Core
{
TESSEL_CORE_DECLARE_COMPONENT(AIComponent, "AI");
TESSEL_CORE_DECLARE_COMPONENT(ActorControllerComponent, "ActorController");
TESSEL_CORE_DECLARE_COMPONENT(ApexClothComponent, "ApexCloth");
TESSEL_CORE_DECLARE_COMPONENT(AttachToBoneComponent, "AttachToBone");
TESSEL_CORE_DECLARE_COMPONENT(CameraComponent, "Camera");
TESSEL_CORE_DECLARE_COMPONENT(CameraControllerComponent, "CameraController");
TESSEL_CORE_DECLARE_COMPONENT(CharacterControllerComponent, "CharacterController");
TESSEL_CORE_DECLARE_COMPONENT(CharacterStatsComponent, "CharacterStats");
TESSEL_CORE_DECLARE_COMPONENT(CombatGearComponent, "CombatGear");
TESSEL_CORE_DECLARE_COMPONENT(CombatGearPieceComponent, "CombatGearPiece");
TESSEL_CORE_DECLARE_COMPONENT(GenericDataComponent, "GenericData");
TESSEL_CORE_DECLARE_COMPONENT(InfluenceNodeComponent, "InfluenceNode");
TESSEL_CORE_DECLARE_COMPONENT(InfluenceNodeControllerComponent, "InfluenceNodeController");
TESSEL_CORE_DECLARE_COMPONENT(InteractionComponent, "Interaction");
TESSEL_CORE_DECLARE_COMPONENT(InventoryComponent, "Inventory");
TESSEL_CORE_DECLARE_COMPONENT(ModelComponent, "Model");
TESSEL_CORE_DECLARE_COMPONENT(MorphMeshComponent, "MorphMesh");
TESSEL_CORE_DECLARE_COMPONENT(NodeComponent, "Node");
TESSEL_CORE_DECLARE_COMPONENT(PerceptionComponent, "Perception");
TESSEL_CORE_DECLARE_COMPONENT(PhysicsSimulationComponent, "PhysicsSimulation");
TESSEL_CORE_DECLARE_COMPONENT(PlayerActionComponent, "PlayerAction");
TESSEL_CORE_DECLARE_COMPONENT(SkeletalAnimationComponent, "SkeletalAnimation");
TESSEL_CORE_DECLARE_COMPONENT(SpawnPointComponent, "SpawnPoint");
TESSEL_CORE_DECLARE_COMPONENT(TalkComponent, "Talk");
} // namespace Tessel::Core
