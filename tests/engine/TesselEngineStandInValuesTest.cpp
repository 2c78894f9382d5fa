// What the stand-in keeps of the values the game reaches for: a property nobody keeps warns once
// per object type and property; a character's level on its object; the turn smoothing the rest
// pose animates on a character's object; the placements a glide makes stay few; an attachment's
// description hangs its objects on their bones again when the component loads.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::NonRTTIAny;

namespace
{
// The default log's lines while it lives.
class StandInLogLines
{
public:
  StandInLogLines()
  {
    m_Previous = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      lines.push_back(std::to_string(p_Entry.level) + " " + p_Entry.text.c_str());
    });
  }
  ~StandInLogLines() { LogManager::getDefaultLog()->setListener(m_Previous); }
  std::vector<std::string> lines;

private:
  Log::Listener m_Previous;
};

std::string missingPropertyWarning(const char* p_Property, const char* p_Type)
{
  char hash[16];
  std::snprintf(hash, sizeof(hash), "0x%08X", Name32(p_Property).getHash());
  return std::string("3 no property ") + hash + " on '" + p_Type + "'";
}

// Every way of reaching a property warns when the object has none, once for its type; the
// type's other properties and other types warn on their own; a query does not warn.
TEST(StandInMissingProperty, WarnsOncePerObjectTypeAndProperty)
{
  // Each pair warns once per run: start the run's record afresh, as a repeat needs.
  Object::forgetReportedMissingProperties();
  const struct
  {
    const char* name;
    const char* property;
    void (*reach)(Object&, Name32);
  } cases[] = {
      {"read as text", "StandInMissingText", [](Object& p_Object, Name32 p_Name) { p_Object.getPropertyValue(p_Name); }},
      {"read with its dynamic values", "StandInMissingGet", [](Object& p_Object, Name32 p_Name) { p_Object.get(p_Name); }},
      {"read as a value", "StandInMissingAny", [](Object& p_Object, Name32 p_Name) { p_Object.getAny(p_Name); }},
      {"written as text", "StandInMissingSet",
       [](Object& p_Object, Name32 p_Name) { EXPECT_FALSE(p_Object.setPropertyValue(p_Name, "1")); }},
      {"written as a value", "StandInMissingSetAny",
       [](Object& p_Object, Name32 p_Name) {
         EXPECT_FALSE(p_Object.setAny(p_Name, Tessel::Foundation::NonRTTIAny(1.0f, Name32::Blank)));
       }},
      {"animated", "StandInMissingAnimate",
       [](Object& p_Object, Name32 p_Name) { EXPECT_EQ(p_Object.animate(p_Name, 1.0f, 0.5f, 0u), nullptr); }},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    GameObject first(Name32("first"));
    GameObject second(Name32("second"));
    ActorControllerComponent component;
    StandInLogLines log;
    EXPECT_FALSE(first.hasProperty(Name32(c.property)));
    EXPECT_TRUE(log.lines.empty()) << "asking is no reach";
    for (int frame = 0; frame < 5; ++frame)
    {
      c.reach(first, Name32(c.property));
      c.reach(second, Name32(c.property));
    }
    c.reach(component, Name32(c.property));
    EXPECT_EQ(log.lines, (std::vector<std::string>{missingPropertyWarning(c.property, "GameObject"), missingPropertyWarning(c.property, "ActorController")}));
  }
}

// Properties the object has, reflected or dynamic, never warn; nor does a text set for later.
TEST(StandInMissingProperty, AKeptValueDoesNotWarn)
{
  GameObject object(Name32("kept"));
  object.addDynamicValue(Name32("StandInKeptValue"), Tessel::Foundation::NonRTTIAny(2.0f, Name32("Float")));
  StandInLogLines log;
  object.get(Name32("StandInKeptValue"));
  object.getAny(Name32("StandInKeptValue"));
  EXPECT_TRUE(object.setPropertyValue(Name32("StandInKeptValue"), "3"));
  object.getPropertyValue(Name32("Position"));
  // A text set on an object it does not know yet becomes its own value, parsed when it loads.
  object.set(Name32("StandInSetLater"), "7");
  EXPECT_EQ(object.get(Name32("StandInSetLater")), "7");
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// A kept number copies from one value to another by its text, as the game copies the hero's
// rise and fall gravities into the one its jumps fall by; a kept value of another type has no
// text to copy.
TEST(StandInMissingProperty, AKeptNumberCopiesByItsText)
{
  GameObject object(Name32("kept"));
  object.addDynamicValue(Name32("StandInRise"), Tessel::Foundation::NonRTTIAny(2000.0f, Name32("Float")));
  object.addDynamicValue(Name32("StandInUsed"), Tessel::Foundation::NonRTTIAny(1.0f, Name32("Float")));
  object.addDynamicValue(Name32("StandInCount"), Tessel::Foundation::NonRTTIAny(3, Name32("Int")));
  EXPECT_TRUE(object.setPropertyValue(Name32("StandInUsed"), object.getPropertyValue(Name32("StandInRise"))));
  ASSERT_NE(object.getAny(Name32("StandInUsed")).getPointer<float>(), nullptr);
  EXPECT_FLOAT_EQ(*object.getAny(Name32("StandInUsed")).getPointer<float>(), 2000.0f);
  EXPECT_TRUE(object.getPropertyValue(Name32("StandInCount")).empty());
}

// A character's object reflects its stats' character level as "CharacterLevel" (what the start
// of a new playthrough logs of the player); an object without stats reads 0 and warns of nothing.
TEST(StandInCharacterLevel, TheObjectReadsItsStatsCharacterLevel)
{
  GameObject character(Name32("levelled"));
  character.addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
  character.findComponent<CharacterStatsComponent>()->setCharacterLevel(17u);
  GameObject plain(Name32("unlevelled"));
  StandInLogLines log;
  EXPECT_EQ(character.getPropertyValue(Name32("CharacterLevel")), "17");
  EXPECT_EQ(plain.getPropertyValue(Name32("CharacterLevel")), "0");
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// The rest pose of a character eases its turn smoothing on its object: the value is the actor
// controller's, the animation reaches it and warns of nothing.
TEST(StandInTurnSmoothing, TheCharactersObjectAnimatesItsActorsTurnSmoothing)
{
  InterpolatorManager::getInstance()->clear();
  GameObject character(Name32("turner"));
  character.addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
  auto* actor = character.findComponent<ActorControllerComponent>();
  actor->setTurnSpringSmoothTime(1.0f);
  StandInLogLines log;
  const Name32 property(0x45160C45u);
  ASSERT_TRUE(character.hasProperty(property));
  Interpolator* pose = character.animate(property, 0.3f, 0.35f, 0u);
  ASSERT_NE(pose, nullptr);
  pose->setClock(nullptr);
  InterpolatorManager::getInstance()->update(0.2f);
  EXPECT_LT(actor->getTurnSpringSmoothTime(), 1.0f);
  EXPECT_GT(actor->getTurnSpringSmoothTime(), 0.3f);
  InterpolatorManager::getInstance()->update(0.2f);
  EXPECT_FLOAT_EQ(actor->getTurnSpringSmoothTime(), 0.3f);
  EXPECT_EQ(character.getPropertyValue(property), character.getPropertyValue(Name32("TurnSpringSmoothTime")));
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  InterpolatorManager::getInstance()->clear();
}

// The camera values the game animates by hash reach the camera: the controller's point looked at
// and rotation sensitivity, and the field of view through the camera's object; none warns.
TEST(StandInCameraValues, TheAnimatedCameraValuesReachTheCamera)
{
  InterpolatorManager::getInstance()->clear();
  GameObject camera(Name32("camera"));
  camera.addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
  camera.addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
  auto* view = camera.findComponent<CameraComponent>();
  auto* controller = camera.findComponent<CameraControllerComponent>();
  view->setFOVy(1.2f);
  controller->setSensitivityRotation(10.0f, 10.0f);
  StandInLogLines log;
  const struct
  {
    Object* object;
    uint32_t property;
    NonRTTIAny target;
  } animations[] = {
      {controller, 0x99029CA9u, NonRTTIAny(glm::vec3(0.0f, 155.0f, 0.0f), Name32("Vector3"))},
      {controller, 0xA78A85FDu, NonRTTIAny(glm::vec2(25.0f, 25.0f), Name32("Vector2"))},
      {&camera, 0xE019F2ACu, NonRTTIAny(0.87266463f, Name32("Float"))},
  };
  for (const auto& animation : animations)
  {
    SCOPED_TRACE(animation.property);
    Interpolator* interpolator = animation.object->animate(Name32(animation.property), animation.target, 0.5f, 0u);
    ASSERT_NE(interpolator, nullptr);
    interpolator->setClock(nullptr);
  }
  InterpolatorManager::getInstance()->update(0.25f);
  EXPECT_GT(controller->getLookAtDisplacement().y, 0.0f);
  EXPECT_LT(controller->getLookAtDisplacement().y, 155.0f);
  EXPECT_GT(controller->getSensitivityRotationPair().x, 10.0f);
  EXPECT_LT(view->getFOVy(), 1.2f);
  InterpolatorManager::getInstance()->update(0.3f);
  EXPECT_EQ(controller->getLookAtDisplacement(), glm::vec3(0.0f, 155.0f, 0.0f));
  EXPECT_EQ(controller->getSensitivityRotationPair(), glm::vec2(25.0f, 25.0f));
  EXPECT_FLOAT_EQ(view->getFOVy(), 0.87266463f);
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  InterpolatorManager::getInstance()->clear();
}

// A glide places its character every frame: the record keeps the latest placements only.
TEST(StandInPlacements, AGlideKeepsOnlyItsLatestPlacements)
{
  GameObject glider(Name32("glider"));
  glider.addComponent(Ptr<GameObjectComponent>(new CharacterControllerComponent()));
  auto* controller = glider.findComponent<CharacterControllerComponent>();
  for (int frame = 1; frame <= 3000; ++frame)
    controller->setCharacterControllerPosition(glm::vec3(static_cast<float>(frame), 0.0f, 0.0f));
  EXPECT_EQ(controller->m_Placements.size(), CharacterControllerComponent::kKeptPlacements);
  EXPECT_EQ(controller->m_Placements.back(), glm::vec3(3000.0f, 0.0f, 0.0f));
  EXPECT_EQ(controller->m_Placements.front(),
            glm::vec3(static_cast<float>(3001 - CharacterControllerComponent::kKeptPlacements), 0.0f, 0.0f));
  EXPECT_EQ(glider.getWorldPosition(), glm::vec3(3000.0f, 0.0f, 0.0f));
}

// The description taken before a level change hangs the objects on their bones again when the
// component loads in the next level: the one still listed, and one the level holds by name.
TEST(StandInAttachDescription, LoadingHangsTheDescribedObjectsOnTheirBonesAgain)
{
  LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("attach_level"))));
  Level* level = LevelManager::getInstance()->getMainLevel();
  Ptr<GameObject> owner(new GameObject(Name32("owner")));
  owner->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  owner->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
  owner->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
  owner->addComponent(Ptr<GameObjectComponent>(new AttachToBoneComponent()));
  owner->findComponent<ModelComponent>()->getSkeleton()->addBone(Name32("hand"), glm::vec3(0.0f, 100.0f, 0.0f),
                                                                   glm::quat(1.0f, 0.0f, 0.0f, 0.0f), Skeleton::kNoBone);
  level->addObject(owner);
  std::vector<Ptr<GameObject>> items;
  for (const char* name : {"sword", "lamp"})
  {
    Ptr<GameObject> item(new GameObject(Name32(name)));
    item->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    level->addObject(item);
    items.push_back(item);
  }
  auto* attach = owner->findComponent<AttachToBoneComponent>();
  const glm::vec3 grip(0.0f, 0.0f, 12.0f);
  attach->attachToBone(items[0].get(), Name32("hand"), grip, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false);
  attach->attachToBone(items[1].get(), Name32("hand"), glm::vec3(5.0f, 0.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false);
  attach->updateInternalDescription();
  EXPECT_EQ(attach->getDescribedObjectNames(), (std::vector<Name32>{Name32("sword"), Name32("lamp")}));

  // The level change lets the objects go from the bone; the lamp leaves the list as well.
  attach->unload();
  for (const Ptr<GameObject>& item : items)
    item->findComponent<NodeComponent>()->detachFromBone(true);
  attach->detachObject(items[1].get());
  attach->load();
  for (const Ptr<GameObject>& item : items)
  {
    SCOPED_TRACE(item->getName().getString().c_str());
    const auto* node = item->findComponent<NodeComponent>();
    EXPECT_TRUE(node->isAttachedToBone());
    EXPECT_EQ(node->getAttachBoneNode(), owner->findComponent<NodeComponent>());
    EXPECT_EQ(attach->getAttachedBoneName(item.get()), Name32("hand"));
  }
  EXPECT_EQ(items[0]->findComponent<NodeComponent>()->getLocalPosition(), grip);
  EXPECT_EQ(attach->getAttachEntryCount(), 2u);
  for (const Ptr<GameObject>& item : items)
    attach->detachObject(item.get());
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
}
} // namespace
