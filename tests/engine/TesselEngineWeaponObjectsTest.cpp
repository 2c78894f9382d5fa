// The actors' weapon objects: made from the weapon names of their hands (or a managing combat
// gear's weapon slots), hung on the hand bones with the item type's model, replaced when the
// name changes and taken out of the level with their owner.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreSkeleton.h"
#include "TesselCoreWeapon.h"
#include "TesselCoreWeaponObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

const Name32 kBlade("test_weapon_blade");
const Name32 kShield("test_weapon_shield");
const Name32 kPlain("test_weapon_without_model");
const Name32 kUnknown("test_weapon_nobody_knows");

class AttachListener : public ActorControllerComponent::WeaponAttachToBoneListener
{
public:
  void onWeaponAttachedToBone(ActorControllerComponent*, GameObject* p_Weapon) override { heard.push_back(p_Weapon); }
  std::vector<GameObject*> heard;
};

class WorldOnScreenWeaponObjects : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    ItemTypeManager* types = ItemTypeManager::getInstance();
    if (types->getByName(kBlade) == nullptr)
      types->addItemType(kBlade, 2u)->setItemModelName(Name32("weapon_blade"));
    if (types->getByName(kShield) == nullptr)
    {
      ItemType* shield = types->addItemType(kShield, 2u);
      shield->setItemModelName(Name32("renderer_procedural_cube"));
      shield->setItemModelNameLeft(Name32("renderer_procedural_sphere"));
    }
    if (types->getByName(kPlain) == nullptr)
      types->addItemType(kPlain, 2u);
  }
  void SetUp() override
  {
    m_Level = Ptr<Level>(new Level(Name32("weapon_test_level")));
    m_Owner = Ptr<GameObject>(new GameObject(Name32("swordsman")));
    m_Owner->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    m_Owner->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    m_Owner->addComponent(Ptr<GameObjectComponent>(new CombatGearComponent()));
    m_Owner->setWorldPosition(glm::vec3(100.0f, 0.0f, -50.0f));
    actor()->setWeaponAttachToBoneListener(&m_Listener);
    m_Level->addObject(m_Owner);
  }
  void TearDown() override
  {
    WeaponObjects::update(*m_Level);
    m_Level->removeObject(m_Owner.get());
    WeaponObjects::update(*m_Level);
    WeaponObjects::clear();
  }
  ActorControllerComponent* actor() const { return m_Owner->findComponent<ActorControllerComponent>(); }
  CombatGearComponent* gear() const { return m_Owner->findComponent<CombatGearComponent>(); }
  GameObject* weapon(uint32_t p_Hand) const { return WeaponObjects::find(m_Owner.get(), p_Hand); }

  Ptr<Level> m_Level;
  Ptr<GameObject> m_Owner;
  AttachListener m_Listener;
};

// What each hand holds after its name is set: an object only for a known type with a model,
// drawing the hand's model, named after its owner and hand, in the level and pointed at by the
// controller and the gear.
TEST_F(WorldOnScreenWeaponObjects, AHandsNameMakesItsWeaponWithTheTypesModel)
{
  struct Case
  {
    const char* what;
    Name32 type;
    uint32_t hand;
    const char* model;
    const char* name;
  };
  const Case cases[] = {
    {"a blade in the main hand", kBlade, 0u, "weapon_blade", "swordsman_weapon_r"},
    {"a shield in the off hand takes the left model", kShield, 1u, "renderer_procedural_sphere", "swordsman_weapon_l"},
    {"the same type in the main hand takes the right one", kShield, 0u, "renderer_procedural_cube", "swordsman_weapon_r"},
    {"a type without a model", kPlain, 0u, nullptr, nullptr},
    {"a type nobody knows", kUnknown, 1u, nullptr, nullptr},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    actor()->setWeaponName(c.type, c.hand);
    WeaponObjects::update(*m_Level);
    GameObject* made = weapon(c.hand);
    if (c.model == nullptr)
    {
      EXPECT_EQ(made, nullptr);
      EXPECT_EQ(actor()->m_WeaponObjects[c.hand], nullptr);
    }
    else
    {
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(made->getName(), Name32(c.name));
      EXPECT_TRUE(m_Level->containsObject(made));
      const auto* model = made->findComponent<ModelComponent>();
      ASSERT_NE(model, nullptr);
      EXPECT_EQ(model->getModelName(), Name32(c.model));
      const auto* item = made->findComponent<WeaponComponent>();
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->getWeaponItemTypeName(), c.type);
      EXPECT_EQ(WeaponObjects::handOf(made), int32_t(c.hand));
      EXPECT_EQ(WeaponObjects::handOf(m_Owner.get()), -1) << "the owner counts as a weapon";
      EXPECT_EQ(actor()->m_WeaponObjects[c.hand], made);
      EXPECT_EQ(gear()->getWeapon(c.hand), made);
      const auto* node = made->findComponent<NodeComponent>();
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(node->getAttachBoneNode(), m_Owner->findComponent<NodeComponent>());
      ASSERT_FALSE(m_Listener.heard.empty());
      EXPECT_EQ(m_Listener.heard.back(), made);
    }
    actor()->setWeaponName(Name32(), c.hand);
    WeaponObjects::update(*m_Level);
    EXPECT_EQ(weapon(c.hand), nullptr);
    EXPECT_EQ(WeaponObjects::handOf(made), -1) << "a weapon taken away still counts as one";
  }
  EXPECT_EQ(WeaponObjects::getCount(), 0u) << "a cleared name left its weapon behind";
}

// A new name puts the new weapon in the old one's place; the same name kept over frames keeps
// the same object (and the listener hears one attachment).
TEST_F(WorldOnScreenWeaponObjects, ANewNameReplacesTheWeaponAndTheSameNameKeepsIt)
{
  actor()->setWeaponName(kBlade, 0u);
  WeaponObjects::update(*m_Level);
  GameObject* first = weapon(0u);
  ASSERT_NE(first, nullptr);
  // Kept apart from the level, so that the new weapon cannot take the old one's place in memory.
  Ptr<GameObject> kept;
  for (const Ptr<GameObject>& object : m_Level->getObjects())
  {
    if (object.get() == first)
      kept = object;
  }
  const size_t objects = m_Level->getObjects().size();
  for (int frame = 0; frame < 3; ++frame)
    WeaponObjects::update(*m_Level);
  EXPECT_EQ(weapon(0u), first);
  EXPECT_EQ(m_Level->getObjects().size(), objects);
  EXPECT_EQ(m_Listener.heard.size(), 1u);

  actor()->setWeaponName(kShield, 0u);
  WeaponObjects::update(*m_Level);
  GameObject* second = weapon(0u);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_FALSE(m_Level->containsObject(first)) << "the old weapon stayed in the level";
  EXPECT_EQ(m_Level->getObjects().size(), objects) << "the old weapon stayed in the level beside the new one";
  EXPECT_EQ(actor()->m_WeaponObjects[0], second);
  EXPECT_EQ(WeaponObjects::getCount(), 1u);
}

// The owner leaving the level takes its weapons out too, and nothing points at them any more;
// back in the level it holds them again.
TEST_F(WorldOnScreenWeaponObjects, WeaponsLeaveTheLevelWithTheirOwner)
{
  actor()->setWeaponName(kBlade, 0u);
  actor()->setWeaponName(kShield, 1u);
  WeaponObjects::update(*m_Level);
  ASSERT_EQ(WeaponObjects::getCount(), 2u);
  ASSERT_EQ(m_Level->getObjects().size(), 3u);
  m_Level->removeObject(m_Owner.get());
  WeaponObjects::update(*m_Level);
  EXPECT_TRUE(m_Level->getObjects().empty()) << "a weapon stayed in the level its owner left";
  EXPECT_EQ(WeaponObjects::getCount(), 0u) << "a weapon outlived its owner's leaving";
  EXPECT_EQ(actor()->m_WeaponObjects[0], nullptr);
  EXPECT_EQ(gear()->getWeapon(1u), nullptr);

  m_Level->addObject(m_Owner);
  WeaponObjects::update(*m_Level);
  EXPECT_EQ(WeaponObjects::getCount(), 2u);
  EXPECT_EQ(m_Level->getObjects().size(), 3u);
}

// A combat gear that manages its objects arms the hand whose controller names nothing with the
// weapon type in its slot; a gear that does not manage them arms nothing, and a name the
// controller gives wins over the slot.
TEST_F(WorldOnScreenWeaponObjects, AManagingCombatGearArmsTheHandsFromItsSlots)
{
  gear()->setCombatGearSlotItemType(0u, ItemTypeManager::getInstance()->getByName(kBlade));
  WeaponObjects::update(*m_Level);
  EXPECT_EQ(weapon(0u), nullptr) << "a gear that does not manage its objects was armed";

  gear()->m_GameObjectManagementEnabled = true;
  WeaponObjects::update(*m_Level);
  ASSERT_NE(weapon(0u), nullptr);
  EXPECT_EQ(weapon(0u)->findComponent<WeaponComponent>()->getWeaponItemTypeName(), kBlade);
  EXPECT_EQ(gear()->getMainWeaponObject(), weapon(0u));

  actor()->setWeaponName(kShield, 0u);
  WeaponObjects::update(*m_Level);
  ASSERT_NE(weapon(0u), nullptr);
  EXPECT_EQ(weapon(0u)->findComponent<WeaponComponent>()->getWeaponItemTypeName(), kShield);
}

// The weapon hangs on the hand's bone, where the owner's skeleton holds the hand.
TEST_F(WorldOnScreenWeaponObjects, TheWeaponHangsOnTheHandBone)
{
  auto* model = new ModelComponent();
  m_Owner->addComponent(Ptr<GameObjectComponent>(model));
  Skeleton& skeleton = *model->getSkeleton();
  const uint16_t hand = skeleton.addBone(WeaponObjects::handBone(0u), glm::vec3(-27.0f, 84.0f, 0.0f));
  actor()->setWeaponName(kBlade, 0u);
  WeaponObjects::update(*m_Level);
  GameObject* blade = weapon(0u);
  ASSERT_NE(blade, nullptr);
  const NodeComponent* node = blade->findComponent<NodeComponent>();
  EXPECT_EQ(node->getAttachBoneIndex(), hand);
  glm::vec3 held(0.0f);
  ASSERT_TRUE(skeleton.getBoneWorldPosition(hand, held));
  EXPECT_NEAR(glm::length(blade->getWorldPosition() - held), 0.0f, 1e-3f);
}

// An actor asked to show its weapons holds what its gear slots name at once, without waiting for
// the frame's weapon update; a cleared slot takes the weapon away as quickly, and an owner in no
// level holds nothing.
class AiStepsWeaponVisibility : public WorldOnScreenWeaponObjects
{
};

TEST_F(AiStepsWeaponVisibility, TheGearsWeaponsShowAtOnce)
{
  gear()->m_GameObjectManagementEnabled = true;
  // The frame's update has seen the owner in its level once.
  WeaponObjects::update(*m_Level);
  ASSERT_EQ(weapon(0u), nullptr);

  gear()->setCombatGearSlotItemType(0u, ItemTypeManager::getInstance()->getByName(kBlade));
  actor()->updateWeaponVisibility();
  ASSERT_NE(weapon(0u), nullptr);
  EXPECT_EQ(weapon(0u)->findComponent<WeaponComponent>()->getWeaponItemTypeName(), kBlade);
  EXPECT_EQ(m_Level->getByName(weapon(0u)->getName()), weapon(0u)) << "in the owner's level";
  EXPECT_EQ(gear()->getMainWeaponObject(), weapon(0u));

  gear()->setCombatGearSlotItemType(0u, nullptr);
  actor()->updateWeaponVisibility();
  EXPECT_EQ(weapon(0u), nullptr);
  EXPECT_EQ(gear()->getMainWeaponObject(), nullptr);

  Ptr<GameObject> stray(new GameObject(Name32("stray_swordsman")));
  stray->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
  stray->findComponent<ActorControllerComponent>()->setWeaponName(kBlade, 0u);
  stray->findComponent<ActorControllerComponent>()->updateWeaponVisibility();
  EXPECT_EQ(WeaponObjects::find(stray.get(), 0u), nullptr);
}
} // namespace
