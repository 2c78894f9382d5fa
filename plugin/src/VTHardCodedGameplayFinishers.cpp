// Scripted moments that move or dress the player and its opponents: attacker and victim lined
// up for a finisher, a level object carried on a bone and let go again, the player riding the
// height of a moving platform, and the landing after a fall.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApexClothComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePhysics.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreTimer.h"
#include "TesselCoreTriggerComponent.h"
#include "VTApplicationModule.h"
#include "VTAppModuleAccess.h"
#include "VTGameObjectNames.h"
#include "VTGameplay.h"
#include "VTHintComponents.h"
#include "VTNextMainGameState.h"
#include "VTPropertyNames.h"
#include "VTWorldFrame.h"

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kPositionProperty(0xB1F68F0Eu);
const Name32 kVector3Type("Vector3");
// The square of 50 units, compared with a squared distance to spare the root.
constexpr float kTurnFirstDistanceSquared = 2500.0f;
constexpr float kStepUpSeconds = 0.25f;
constexpr float kPlaceVictimSeconds = 0.1f;
constexpr float kProbeRaise = 120.0f;
constexpr uint32_t kProbeMask = 0x7FFFFFF7u;
constexpr float kWallClearance = 60.0f;
constexpr uint32_t kFinisherPlaybackFlag = 0x800000u;

const Name32 kLeftHandBone(0x6DDF52FFu);
const Name32 kHeadBone("RigHead");
const Name32 kRightPalmBone("RigPalmRWeapon");
const Name32 kRightHandBone(0xF2E99A79u);
const Name32 kNamedBoneObject(0xFC68D0AFu);
const Name32 kLeftArmChild(0xAAA4A629u);
const Name32 kRightArmChild(0xAAA4A62Fu);
constexpr uint32_t kWornOnHeadItemFlag = 0x2000000u;
constexpr uint8_t kHeldObjectHintFlag = 0x4u;

constexpr float kPlatformRideTuningLimit = 0.5f;
// The square of 200 units, the farthest the player may be from a platform to ride it.
constexpr float kPlatformRideRangeSquared = 40000.0f;
constexpr uint32_t kPlatformRideActorFlag = 0x20000u;
constexpr float kPlatformRideCameraSensitivity = 999.0f;

const Name32 kHardFallSequence(0x21AF9266u);
const Name32 kSoftFallSequence(0x94351CA7u);
const Name32 kHardFallTriggerChild(0xDD9E77ACu);
constexpr float kHardFallHeight = 350.0f;

NextMainGameState* actionState()
{
  return NextMainGameState::hasInstance() ? NextMainGameState::getInstance() : nullptr;
}

GameObject* senderObject(const EventArgs* p_Args)
{
  // The cast yields null for a sender that is not a game object, so handlers need just one test
  // for missing arguments, a missing sender and a sender of another kind.
  return p_Args != nullptr ? dynamic_cast<GameObject*>(p_Args->getSender()) : nullptr;
}

// The offset an alignment event carries as its "Vector3" value.
bool offsetOf(const EventArgs* p_Args, glm::vec3& p_Offset)
{
  const Tessel::Foundation::NonRTTIAny* value = nullptr;
  if (p_Args == nullptr)
    return false;
  // The type tag vouches for the static cast; the other event class that carries a value is
  // recognised by the dynamic cast. Other events leave the value null.
  if (p_Args->getType() == EventArgs::kTypeAny)
    value = &static_cast<const AnyEventArgs*>(p_Args)->getValue();
  else if (const auto* objectAny = dynamic_cast<const ObjectAnyEventArgs*>(p_Args))
    value = &objectAny->getValue();
  // The stored type name is compared before the pointer is read as a vector. On failure the
  // caller's offset is left as it was.
  const glm::vec3* offset = value != nullptr && value->getTypeName() == kVector3Type ? value->getPointer<glm::vec3>() : nullptr;
  if (offset == nullptr)
    return false;
  p_Offset = *offset;
  return true;
}

// The name an event names: a held "ObjectName" value, else the event's own name.
Name32 nameArgument(const EventArgs* p_Args)
{
  if (p_Args == nullptr)
    return Name32::Blank;
  const Tessel::Foundation::NonRTTIAny* value = nullptr;
  if (p_Args->getType() == EventArgs::kTypeAny)
    value = &static_cast<const AnyEventArgs*>(p_Args)->getValue();
  else if (const auto* objectAny = dynamic_cast<const ObjectAnyEventArgs*>(p_Args))
    value = &objectAny->getValue();
  // A value of another type is ignored and the event's own name is used, so an event can name its
  // object or bone either way.
  if (value != nullptr && value->getTypeName() == kObjectNameType)
  {
    if (const Name32* name = value->getPointer<Name32>())
      return *name;
  }
  return p_Args->getName();
}

GameObject* mainLevelObject(Name32 p_Name)
{
  // A blank name is not looked up, and a missing main level gives null, which the callers take as
  // nothing to do.
  Level* level = p_Name.valid() ? LevelManager::getInstance()->getMainLevel() : nullptr;
  return level != nullptr ? level->getByName(p_Name) : nullptr;
}

// The heading (degrees, about the vertical, 0 along +z) from one point towards another.
float headingDegrees(const glm::vec3& p_From, const glm::vec3& p_To)
{
  // Height plays no part. An offset along +x gives 90 degrees, one along -z gives 180, and two
  // points on the same spot give 0.
  const glm::vec3 offset = p_To - p_From;
  return glm::degrees(std::atan2(offset.x, offset.z));
}

// Turns the character to the heading, its actor controller with it.
void turnTo(GameObject& p_Character, float p_Degrees)
{
  // The orientation and the actor controller's yaw are set together; otherwise the controller
  // would still hold the old heading as the one it wants.
  p_Character.setWorldOrientation(glm::angleAxis(glm::radians(p_Degrees), kUp));
  if (ActorControllerComponent* actor = p_Character.findComponent<ActorControllerComponent>())
  {
    actor->setDesiredYaw(p_Degrees);
    actor->syncCurrentYaw();
  }
}

// The character controller follows where the character was put.
void syncCharacterController(GameObject& p_Character)
{
  if (CharacterControllerComponent* controller = p_Character.findComponent<CharacterControllerComponent>())
  {
    controller->setCharacterControllerPosition(p_Character.getWorldPosition());
    controller->onPositionSet(p_Character.findComponent<NodeComponent>(), p_Character.getWorldPosition());
  }
}

// Moves the character to the goal over the seconds, on real time (a finisher slows the game).
void moveCharacter(GameObject& p_Character, const glm::vec3& p_Goal, float p_Seconds)
{
  if (Interpolator* move = p_Character.animate(kPositionProperty, Tessel::Foundation::NonRTTIAny(p_Goal, kVector3Type), p_Seconds, 0u))
    move->setClock(nullptr);
  syncCharacterController(p_Character);
}

// Marks only the animations present at the time of the call; one started later does not get the
// flag.
void flagAnimationsForFinisher(GameObject& p_Character)
{
  SkeletalAnimationComponent* skeleton = p_Character.findComponent<SkeletalAnimationComponent>();
  if (skeleton == nullptr)
    return;
  SkeletalAnimationSystem& animations = skeleton->getAnimationSystem();
  for (uint32_t i = 0u; i < animations.getInstanceCount(); ++i)
    animations.getInstanceByIndex(i)->m_Playback.addAnimationFlags(kFinisherPlaybackFlag);
}

// The body part that wears what a bone carries: the arms for the hand bones, the head.
Name32 bodyPartOfBone(Name32 p_Bone)
{
  // Both right hand bones belong to the same arm. A bone outside this list gives a blank name,
  // which onEventAttachObjectToNamedBone takes as no body part.
  if (p_Bone == kRightHandBone || p_Bone == kRightPalmBone)
    return kRightArmChild;
  if (p_Bone == kLeftHandBone)
    return kLeftArmChild;
  if (p_Bone == kHeadBone)
    return kHeadChild;
  return Name32::Blank;
}

// Covers the object and its direct children, not deeper levels.
void updateClothSkeletons(GameObject& p_Object)
{
  if (ApexClothComponent* cloth = p_Object.findComponent<ApexClothComponent>())
    cloth->updateSkeletonState();
  for (uint32_t i = 0u; i < p_Object.getChildCount(); ++i)
  {
    if (ApexClothComponent* cloth = p_Object.getChildByIndex(i)->findComponent<ApexClothComponent>())
      cloth->updateSkeletonState();
  }
}

} // namespace

// The sender is the attacker and the game state supplies the victim. The attacker does the moving
// here; nothing happens without a target or without an offset in the event.
bool HardCodedGameplay::onEventAlignToFinisherTarget(const EventArgs* p_Args)
{
  NextMainGameState* state = actionState();
  GameObject* victim = state != nullptr ? state->getFinisherTarget() : nullptr;
  glm::vec3 offset(0.0f);
  if (victim != nullptr && offsetOf(p_Args, offset))
    alignForFinisher(offset, senderObject(p_Args), victim, state->getFinisherGearPiece(), false);
  return false;
}

bool HardCodedGameplay::onEventAlignFinisherTargetToAttacker(const EventArgs* p_Args)
{
  NextMainGameState* state = actionState();
  GameObject* victim = state != nullptr ? state->getFinisherTarget() : nullptr;
  glm::vec3 offset(0.0f);
  // The sender is still the attacker, but the last argument chooses the other mode, in which the
  // victim is moved to the offset.
  if (victim != nullptr && offsetOf(p_Args, offset))
    alignForFinisher(offset, senderObject(p_Args), victim, state->getFinisherGearPiece(), true);
  return false;
}

// Works in two modes. Without facing each other, the attacker approaches the targeted limb and the
// victim stays put; with it, both are turned and the victim is placed relative to the attacker.
// Both modes need a live gear piece, though only the first reads its bone.
void HardCodedGameplay::alignForFinisher(const glm::vec3& p_Offset, GameObject* p_Attacker, GameObject* p_Victim,
                                         WeakPtr<CombatGearPieceComponent> p_TargetPiece, bool p_FaceEachOther)
{
  const CombatGearPieceComponent* piece = p_TargetPiece.getLive();
  if (piece == nullptr || p_Attacker == nullptr || p_Victim == nullptr)
    return;
  const glm::vec3 attackerPosition = p_Attacker->getWorldPosition();
  if (!p_FaceEachOther)
  {
    // The attacker steps up to the targeted limb.
    glm::vec3 target = p_Victim->getWorldPosition();
    // The victim's own position serves as the target when it has no skeleton to give the limb's
    // place.
    if (SkeletalAnimationComponent* skeleton = p_Victim->findComponent<SkeletalAnimationComponent>())
      skeleton->getBoneWorldPosition(piece->getWeakpointBoneName(), target);
    // Levelling the target keeps the attacker at its own height and makes the distance below
    // purely horizontal.
    target.y = attackerPosition.y;
    glm::vec3 towards = target - attackerPosition;
    // A limb 80 units away (6400 squared) makes the attacker turn towards it; one 30 units away
    // (900) does not, as a heading taken over so short a distance could swing it around sharply.
    if (glm::dot(towards, towards) >= kTurnFirstDistanceSquared)
    {
      turnTo(*p_Attacker, headingDegrees(attackerPosition, target));
    }
    else
    {
      // Close enough: it keeps its facing and slides along it.
      towards = p_Attacker->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
      if (ActorControllerComponent* actor = p_Attacker->findComponent<ActorControllerComponent>())
      {
        // The heading of a direction is measured from the origin. Setting it as the desired yaw
        // stops any turn the controller still had under way.
        actor->setDesiredYaw(headingDegrees(glm::vec3(0.0f), towards));
        actor->syncCurrentYaw();
      }
    }
    const float length = glm::length(towards);
    // The length test avoids dividing by zero; a vanishing direction puts the attacker on the
    // target itself.
    const glm::vec3 direction = length > 1e-8f ? towards / length : glm::vec3(0.0f);
    // Only the offset's z counts in this mode, as the distance kept from the limb: with the limb
    // 200 units ahead and z at 90, the attacker moves 110.
    moveCharacter(*p_Attacker, target - direction * p_Offset.z, kStepUpSeconds);
    return;
  }

  // Both turn to face each other and the victim is placed at the offset from the attacker.
  const glm::vec3 victimPosition = p_Victim->getWorldPosition();
  turnTo(*p_Attacker, headingDegrees(attackerPosition, victimPosition));
  turnTo(*p_Victim, headingDegrees(victimPosition, attackerPosition));
  // Must follow the attacker's turn, because the offset is given in the attacker's own axes: (0,
  // 0, 100) means 100 units straight ahead of its new facing.
  glm::vec3 place = attackerPosition + p_Attacker->getWorldOrientation() * p_Offset;
  glm::vec3 path = place - victimPosition;
  const float pathLength = glm::length(path);
  // Left unscaled when the victim is already in place, which avoids dividing by zero.
  if (pathLength > 1e-8f)
    path /= pathLength;
  // A wall on the way keeps the victim short of it; the attacker closes the rest of the gap.
  const float wall = PhysXHelper::distanceToGeometry(victimPosition + glm::vec3(0.0f, kProbeRaise, 0.0f), path, false, pathLength,
                                                     nullptr, kProbeMask, false);
  // The wall matters only when the victim would end up farther from the attacker than it is now; a
  // victim drawn closer keeps its planned place.
  if (wall > 0.0f && glm::length(place - attackerPosition) > glm::length(victimPosition - attackerPosition))
  {
    const float reach = wall - kWallClearance;
    place = victimPosition + path * reach;
    // The attacker shifts back by exactly what the victim falls short, so the offset between them
    // is kept. With a path of 200 and a wall at 150, the victim goes 90 and the attacker moves 110
    // the opposite way.
    moveCharacter(*p_Attacker, attackerPosition - path * (pathLength - reach), kPlaceVictimSeconds);
  }
  // A victim without a character controller is set down at once; one with it glides there.
  if (p_Victim->findComponent<CharacterControllerComponent>() != nullptr)
    moveCharacter(*p_Victim, place, kPlaceVictimSeconds);
  else
    p_Victim->setWorldPosition(place);
  // Reached only in the mode where both face each other; the approach to a limb returns earlier
  // and flags nothing.
  flagAnimationsForFinisher(*p_Attacker);
  flagAnimationsForFinisher(*p_Victim);
}

// The event's sender is the character and its name argument is the level object. When either is
// missing, the handler leaves before touching the held-object flags, so an earlier state remains.
bool HardCodedGameplay::onEventAttachObjectToLeftHand(const EventArgs* p_Args)
{
  GameObject* character = senderObject(p_Args);
  GameObject* object = character != nullptr ? mainLevelObject(nameArgument(p_Args)) : nullptr;
  if (object == nullptr)
    return false;
  if (AttachToBoneComponent* attachments = character->findComponent<AttachToBoneComponent>())
  {
    // A zero offset and the identity rotation put the object exactly on the bone.
    attachments->attachToBone(object, kLeftHandBone, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false);
    object->setActive(true);
    m_HeldObjectHint = object->getComponent<HintComponent>();
  }
  // Of the three flags at most one is set at a time, so each handler that sets one clears the
  // other two.
  m_HeldObjectInHand = true;
  m_HeldObjectOnHead = false;
  m_HeldObjectElsewhere = false;
  return false;
}

bool HardCodedGameplay::onEventAttachObjectToHead(const EventArgs* p_Args)
{
  GameObject* character = senderObject(p_Args);
  GameObject* object = character != nullptr ? mainLevelObject(nameArgument(p_Args)) : nullptr;
  if (object == nullptr)
    return false;
  if (AttachToBoneComponent* attachments = character->findComponent<AttachToBoneComponent>())
  {
    attachments->attachToBone(object, kHeadBone, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false);
    object->setActive(true);
    m_HeldObjectHint = object->getComponent<HintComponent>();
  }
  // Set even if the character has no attachment component; the flags tell where the object
  // belongs, not that the attachment took place.
  m_HeldObjectOnHead = true;
  m_HeldObjectInHand = false;
  m_HeldObjectElsewhere = false;
  return false;
}

bool HardCodedGameplay::onEventAttachObjectToNamedBone(const EventArgs* p_Args)
{
  // Cleared before any test, unlike in the two handlers above, so an event that finds no character
  // or object leaves all three flags off.
  m_HeldObjectOnHead = false;
  m_HeldObjectInHand = false;
  m_HeldObjectElsewhere = false;
  GameObject* character = senderObject(p_Args);
  GameObject* object = character != nullptr ? mainLevelObject(kNamedBoneObject) : nullptr;
  if (object == nullptr)
    return false;
  // The name argument means the bone here, while the object is a fixed one looked up by
  // kNamedBoneObject.
  const Name32 bone = nameArgument(p_Args);
  // What the body part on that bone wears tells whether the object sits on the head or in hand.
  const Name32 part = bodyPartOfBone(bone);
  const GameObject* bodyPart = part.valid() ? character->getChildByName(part) : nullptr;
  const CombatGearPieceComponent* piece = bodyPart != nullptr ? bodyPart->findComponent<CombatGearPieceComponent>() : nullptr;
  if (const ItemType* item = piece != nullptr ? piece->getItemType() : nullptr)
  {
    // The item's flag decides, not the bone: an item marked as worn on the head counts as on the
    // head even when the bone is a hand. Without a body part, gear piece or item, both flags stay
    // off and the object counts as elsewhere.
    m_HeldObjectOnHead = (item->getItemFlags() & kWornOnHeadItemFlag) != 0u;
    m_HeldObjectInHand = !m_HeldObjectOnHead;
  }
  if (!m_HeldObjectOnHead && !m_HeldObjectInHand)
    m_HeldObjectElsewhere = true;
  if (AttachToBoneComponent* attachments = character->findComponent<AttachToBoneComponent>())
  {
    attachments->attachToBone(object, bone, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false);
    object->setActive(true);
    m_HeldObjectHint = object->getComponent<HintComponent>();
    // The bit is added to the hint's flags so that those already set survive.
    if (HintComponent* hint = m_HeldObjectHint.getLive())
      hint->setHintFlags(static_cast<uint8_t>(hint->getHintFlags() | kHeldObjectHintFlag));
  }
  return false;
}

bool HardCodedGameplay::onEventDetachAttachedObject(const EventArgs* p_Args)
{
  // The sender is the attached object here, not the character. The character is found through the
  // bone node the object hangs on, so an object that is not attached changes nothing.
  GameObject* object = senderObject(p_Args);
  const NodeComponent* node = object != nullptr ? object->findComponent<NodeComponent>() : nullptr;
  const NodeComponent* boneNode = node != nullptr ? node->getAttachBoneNode() : nullptr;
  GameObject* character = boneNode != nullptr ? boneNode->getGameObject() : nullptr;
  if (character == nullptr)
    return false;
  if (AttachToBoneComponent* attachments = character->findComponent<AttachToBoneComponent>())
  {
    attachments->detachFromBone(object, false, false);
    object->setActive(false);
  }
  m_HeldObjectOnHead = false;
  m_HeldObjectInHand = false;
  m_HeldObjectElsewhere = false;
  return false;
}

bool HardCodedGameplay::onEventBeginPlatformRide(const EventArgs* p_Args)
{
  const NextMainGameState* state = actionState();
  GameObject* platform = senderObject(p_Args);
  GameObject* player = m_Player.player;
  // The negated comparison also refuses a value that is not a number; the distance test below is
  // written the same way.
  if (state == nullptr || !(state->getTuningValue() < kPlatformRideTuningLimit) || platform == nullptr || player == nullptr)
    return false;
  const glm::vec3 offset = platform->getWorldPosition() - player->getWorldPosition();
  if (!(glm::dot(offset, offset) < kPlatformRideRangeSquared))
    return false;
  // Remembering the node is what switches the ride on: onEventSyncPlatformRide does nothing while
  // there is no live node.
  m_PlatformRideNode = platform->getComponent<NodeComponent>();
  if (ActorControllerComponent* actor = m_Player.actorController.getLive())
    actor->addActorFlags(kPlatformRideActorFlag);
  // The camera keeps its place behind the player however the platform lurches.
  if (CameraControllerComponent* camera = m_Cameras.cameraController.getLive())
    camera->setSensitivityMotion(kPlatformRideCameraSensitivity);
  return false;
}

bool HardCodedGameplay::onEventSyncPlatformRide(const EventArgs* p_Args)
{
  const NodeComponent* node = m_PlatformRideNode.getLive();
  GameObject* player = m_Player.player;
  if (node == nullptr || node->getGameObject() == nullptr || player == nullptr)
    return false;
  glm::vec3 position = player->getWorldPosition();
  // Only the height comes from the platform; the player keeps its own place on the ground plane
  // and is not carried sideways.
  position.y = node->getGameObject()->getWorldPosition().y;
  player->setWorldPosition(position);
  // The character controller keeps a position of its own and has to be told as well, or it would
  // disagree with where the player was just put.
  if (CharacterControllerComponent* controller = m_Player.characterController.getLive())
    controller->setCharacterControllerPosition(position);
  // Comes after the move so that the cloth takes its skeleton state from the new position.
  updateClothSkeletons(*player);
  if (InfluenceNodeControllerComponent* influence = m_Cameras.influenceNodeController.getLive())
  {
    // The influence nodes are brought up to date at once with this frame's time, so they match the
    // player's new height without waiting for another update.
    influence->setTimeSinceLastUpdate(Timer::getInstance()->getFrameSeconds());
    influence->update(nullptr);
  }
  return false;
}

bool HardCodedGameplay::onEventEndPlatformRide(const EventArgs* p_Args)
{
  // With the node gone, later sync events leave at their first test and the player's height is no
  // longer touched.
  m_PlatformRideNode.reset();
  if (ActorControllerComponent* actor = m_Player.actorController.getLive())
    actor->removeActorFlags(kPlatformRideActorFlag);
  return false;
}

bool HardCodedGameplay::onEventForceHardLanding(const EventArgs* p_Args)
{
  // A scripted jump lands hard, whatever the height.
  if (VantrelAppModule* module = appModule())
    module->getJumpHandler().setScriptedJump(true);
  return false;
}

// Picks the hard or the soft landing by how far the player fell, or by the trigger last touched.
// It needs the player and the module, since the module's jump handler holds the height the fall
// began at.
bool HardCodedGameplay::onEventPlayFallSequence(const EventArgs* p_Args)
{
  GameObject* player = m_Player.player;
  VantrelAppModule* module = appModule();
  if (player == nullptr || module == nullptr)
    return false;
  bool found = false;
  // The found flag tells whether a start height was recorded; without one the computed height
  // means nothing and cannot make the landing hard.
  const float startHeight = module->getJumpHandler().getPlayerJumpStartHeight(&found);
  float reference = player->getWorldPosition().y;
  const ActorControllerComponent* actor = m_Player.actorController.getLive();
  const GameObject* trigger = actor != nullptr ? mainLevelObject(actor->m_LastTriggerObjectName) : nullptr;
  if (const TriggerComponent* volume = trigger != nullptr ? trigger->findComponent<TriggerComponent>() : nullptr)
  {
    // A fall into a pit counts from the pit's trigger, not from where the player stands.
    if (volume->m_TriggerType == 2u || volume->m_TriggerType == 6u)
      reference = trigger->getWorldPosition().y;
  }
  // From a start at 500, a player standing at 300 fell 200 and lands softly. If the pit's trigger
  // lies at 100, the fall counts as 400, which is over the limit of 350, and the landing is hard.
  const float fallHeight = startHeight - reference;
  // A trigger with the hard-fall name forces the hard landing whatever the height, even when no
  // start height was found.
  const bool hard = (trigger != nullptr && trigger->getNameAsChild() == kHardFallTriggerChild) || (fallHeight > kHardFallHeight && found);
  TimedActionSequenceManager::getInstance()->playActionSequence(hard ? kHardFallSequence : kSoftFallSequence, player, 0u);
  return false;
}
} // namespace Vantrel
