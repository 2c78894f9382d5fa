// Item pick-up presentation: the tier of an item level, the comparison view (paused, at the
// better of the new and the equipped level, refused late, nothing for drone modules and
// implants, a conversation for conversation items), construction plans against paired
// armour slots, closing early, and whether an implant type could be installed.

#include "TesselCoreCombat.h"
#include "TesselCoreConversation.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTimer.h"
#include "TesselUI3DShapeManager.h"
#include "VTActionStateWorld.h"
#include "VTDroneModuleItemData.h"
#include "VTImplantItemData.h"
#include "VTMenuItemHelpers.h"
#include "VTNextUIMenuContext.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;
using Tessel::UI3D::Shape;

// The pick-up sequence is the one the fixture registers and plays as the running presentation. The
// compare sequence is only looked for in the played list, as the sign that a comparison took
// place.
const Name32 kPickupSequence(0xEF2F7428u);
const Name32 kCompareSequence(0x988E3769u);
// The tests tell from the presentation's clock which stage it is in: a comparison puts it on the
// first clock, which can be stopped, and closing moves it to the second.
const Name32 kPickupClock(0x5F6546F1u);
const Name32 kPickupEndClock(0x27061CEDu);
const Name32 kMainValueText(0xA201FD73u);
const Name32 kPlanValueText(0xA1F9FB7Au);
const Name32 kSecondValueText(0xA7F4BA00u);
const Name32 kTierText(0x588BD628u);
const Name32 kTierImage(0xFA6FFF70u);

// Sets up what the pick-up views write to: the text and image shapes, the presentation's clock and
// its sequence. Member order matters: state refers into world, so world must be constructed first,
// and it is also destroyed last. A test usually calls item, then present, then a view of the
// state, and reads the result back through the shapes, the clock or the played list.
struct PickupWorld
{
  World world;
  Vantrel::NextMainGameState& state = *world.state;
  Tessel::UI3D::ShapeManager shapes;
  Clock* clock = nullptr;

  PickupWorld()
  {
    // The provider is static and outlives the fixture, which is why the destructor takes the
    // factory out again.
    ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
        new ItemTypeAdditionalDataFactory<Vantrel::ItemDataConstructionPlan>(Name32("ItemDataConstructionPlan")));
    for (Name32 name : {kMainValueText, kPlanValueText, kSecondValueText})
    {
      Ptr<Shape> shape(new Shape(name));
      shape->addComponent(new Tessel::UI3D::TextComponent());
      // The child that the comparison animates; the tests reach it as child 0 of the value text.
      shape->addChild(new Shape(Name32("pop")));
      shapes.addShape(shape);
    }
    Ptr<Shape> label(new Shape(kTierText));
    label->addComponent(new Tessel::UI3D::TextComponent());
    // Starts hidden, so that finding it visible later proves that the view showed it.
    label->setVisible(false);
    shapes.addShape(label);
    Ptr<Shape> image(new Shape(kTierImage));
    image->addComponent(new Tessel::UI3D::ImageComponent());
    shapes.addShape(image);
    clock = ClockManager::getInstance()->createClock(kPickupClock);
    // The length of 10 s is what the closing times in the tests are worked out from: 10 - 1.01 =
    // 8.99.
    TimedActionSequenceManager::getInstance()->addSequence(kPickupSequence, Name32(), {}, 10.0f);
  }
  // The body runs before the members are destroyed, so the player and his inventory still exist
  // here. The managers used are global, and what this fixture put into them would otherwise reach
  // the next one.
  ~PickupWorld()
  {
    world.player->findComponent<InventoryComponent>()->removeAll(false);
    TimedActionSequenceManager::getInstance()->clear();
    ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Name32("ItemDataConstructionPlan"));
  }

  // Puts the state in the middle of a presentation: p_Type is the item shown and p_Time how far
  // the sequence has run. A null type is allowed and gives a presentation without an item, enough
  // for the closing tests. The sequence is played without a target object.
  TimedActionSequenceInstance* present(ItemType* p_Type, float p_Time = 0.0f)
  {
    state.m_PendingItemType = p_Type;
    TimedActionSequenceInstance* instance = TimedActionSequenceManager::getInstance()->playActionSequence(kPickupSequence, nullptr, 0u);
    instance->setCurrentTime(p_Time);
    return instance;
  }
  // Puts one item into the player's inventory at the given level. A type already known by that
  // name is reused, and then p_Flags has no effect.
  Ptr<ItemInstance> item(const char* p_Name, uint32_t p_Flags, int32_t p_Level)
  {
    ItemType* type = ItemTypeManager::getInstance()->getByName(Name32(p_Name));
    if (type == nullptr)
      type = ItemTypeManager::getInstance()->addItemType(Name32(p_Name), p_Flags);
    Ptr<ItemInstance> instance = world.player->findComponent<InventoryComponent>()->addItem(Name32(p_Name), 1u);
    instance->setItemLevel(p_Level);
    return instance;
  }
  Shape& shape(Name32 p_Name) const { return *shapes.getShapeByName(p_Name); }
  std::string text(Name32 p_Name) const
  {
    return shape(p_Name).getComponentByName<Tessel::UI3D::TextComponent>()->getText().c_str();
  }
  Name32 tierImage() const { return shape(kTierImage).getComponentByName<Tessel::UI3D::ImageComponent>()->getImageName(); }
  // Built from the full level, not the folded tier: level 12 gives ID_GUI_TIER12, while the
  // background image for the same level is that of tier 2.
  static std::string tierLabel(int32_t p_Level)
  {
    return Tessel::UI3D::TextComponent::getLocalizedStringFromName(Name32(("ID_GUI_TIER" + std::to_string(p_Level)).c_str())).c_str();
  }
  // Searches the whole list because the presentation's own sequence is started through the same
  // manager.
  bool played(Name32 p_Sequence) const
  {
    for (const auto& entry : TimedActionSequenceManager::getInstance()->getPlayed())
    {
      if (entry.name == p_Sequence)
        return true;
    }
    return false;
  }
};

TEST(ActionStatePickup, DetailsShowTheTierOfTheUnfoldedLevel)
{
  struct Case
  {
    int32_t level;
    // Tiers repeat every ten levels, as (level - 1) % 10 + 1: level 10 stays 10, 11 starts again
    // at 1, and 35 gives 34 % 10 + 1 = 5.
    int32_t tier;
  } cases[] = {{1, 1}, {10, 10}, {11, 1}, {20, 10}, {21, 1}, {35, 5}};
  for (const Case& c : cases)
  {
    PickupWorld pickup;
    Ptr<ItemInstance> weapon = pickup.item("blade", 0x2u, c.level);
    pickup.present(weapon->getItemType());
    // Stopped beforehand, as a comparison would leave it, so that the multiplier of 1 below can
    // only come from the details view.
    pickup.clock->setSpeedMultiplier(0.0f);
    pickup.state.showItemPickupDetails();
    EXPECT_EQ(Vantrel::NextMainGameState::getItemTier(c.level), c.tier) << c.level;
    EXPECT_EQ(pickup.tierImage(), Name32(("tier" + std::to_string(c.tier) + "_background").c_str())) << c.level;
    EXPECT_EQ(pickup.shape(kTierImage).getComponentByName<Tessel::UI3D::ImageComponent>()->getImageSetName(), Name32("vt_ui_items"));
    EXPECT_EQ(pickup.text(kTierText), PickupWorld::tierLabel(c.level)) << c.level;
    EXPECT_TRUE(pickup.shape(kTierText).isVisible()) << c.level;
    EXPECT_FLOAT_EQ(pickup.clock->getSpeedMultiplier(), 1.0f) << "the details view resumes the presentation";
    EXPECT_EQ(SoundSystem::getLastUISound(), Name32(0x769E87BCu));
  }
}

TEST(ActionStatePickup, ComparisonPausesAndUsesTheBetterLevel)
{
  PickupWorld pickup;
  Ptr<ItemInstance> fresh = pickup.item("blade", 0x2u, 3);
  Ptr<ItemInstance> equipped = pickup.item("axe", 0x2u, 12);
  // The gear slot is given only the item's type; the level of 12 sits on the instance in the
  // inventory. It beats the new blade's 3, so the label shows 12 and the image tier 2.
  pickup.world.gear().setCombatGearSlotItemType(0u, equipped->getItemType());
  TimedActionSequenceInstance* instance = pickup.present(fresh->getItemType());
  pickup.state.showItemPickupComparison();
  EXPECT_TRUE(pickup.played(kCompareSequence));
  EXPECT_EQ(instance->getClockName(), kPickupClock);
  EXPECT_FLOAT_EQ(pickup.clock->getSpeedMultiplier(), 0.0f);
  EXPECT_EQ(SoundSystem::getLastUISound(), Name32(0xF412AB80u));
  EXPECT_EQ(pickup.text(kTierText), PickupWorld::tierLabel(12));
  EXPECT_EQ(pickup.tierImage(), Name32("tier2_background"));
  EXPECT_EQ(pickup.text(kMainValueText), "0") << "a weapon without weapon data has no values";
  // The value pops on real time, so it shows while the presentation is paused.
  Shape& pop = *pickup.shape(kMainValueText).getChildShapeByIndex(0u);
  // The pop starts at double size and is back at 1 after 0.2 s. The interpolators are advanced by
  // hand while the pick-up clock stands still, so an animation tied to that clock would stay at 2.
  EXPECT_EQ(pop.getScale(), glm::vec3(2.0f));
  EXPECT_TRUE(pop.isPropertyAnimated(Name32("Scale")));
  Tessel::Core::InterpolatorManager::getInstance()->update(0.2f);
  EXPECT_EQ(pop.getScale(), glm::vec3(1.0f));
}

// The time limit excludes its own value: 7.4 s still compares, 7.5 s does not. The drone module
// and the implant are tried at 0 s, so their refusal comes from the item's flags and not from the
// time.
TEST(ActionStatePickup, ComparisonIsRefusedForSomeItemsAndLate)
{
  struct Case
  {
    const char* label;
    uint32_t flags;
    float time;
    bool compared;
  } cases[] = {{"weapon early", 0x2u, 7.4f, true},
               {"weapon at 7.5 s", 0x2u, 7.5f, false},
               {"drone module", 0x4000000u, 0.0f, false},
               {"implant", 0x200u, 0.0f, false},
               {"other item", 0x1u, 0.0f, true}};
  for (const Case& c : cases)
  {
    // A new fixture for each case, so that a comparison played by one case is not found by the
    // next.
    PickupWorld pickup;
    Ptr<ItemInstance> fresh = pickup.item("thing", c.flags, 1);
    pickup.present(fresh->getItemType(), c.time);
    pickup.state.showItemPickupComparison();
    EXPECT_EQ(pickup.played(kCompareSequence), c.compared) << c.label;
  }
  PickupWorld nothing;
  nothing.state.m_PendingItemType = nullptr;
  nothing.state.showItemPickupComparison();
  nothing.state.showItemPickupDetails();
  // present was not called in this fixture, so not even the pick-up sequence may be on the list.
  EXPECT_TRUE(TimedActionSequenceManager::getInstance()->getPlayed().empty()) << "no presented item";
}

TEST(ActionStatePickup, ConversationItemPlaysItsConversationAndCloses)
{
  PickupWorld pickup;
  Vantrel::HardCodedGameplay& gameplay = *Vantrel::HardCodedGameplay::getInstance();
  // Set to a value other than zero so that the reset is visible; the new mark on the item is set
  // for the same reason.
  gameplay.m_ReceivedItemTimer = 3.0f;
  Ptr<ItemInstance> note = pickup.item("note", 0x4000u, 1);
  note->setNew(true);
  note->getItemType()->setShortDescription(Name32("talk_note"));
  TimedActionSequenceInstance* instance = pickup.present(note->getItemType(), 2.0f);
  pickup.state.showItemPickupComparison();
  EXPECT_FALSE(note->isNew());
  EXPECT_FLOAT_EQ(gameplay.m_ReceivedItemTimer, 0.0f);
  EXPECT_FALSE(pickup.played(kCompareSequence));
  EXPECT_EQ(instance->getClockName(), kPickupEndClock);
  // Closing jumps to 1.01 s before the end: from 2 s straight to 8.99 s of the 10.
  EXPECT_FLOAT_EQ(instance->getCurrentTime(), 10.0f - 1.01f);
}

TEST(ActionStatePickup, PlanComparesWithTheBetterOfTwoEquippedPieces)
{
  struct Case
  {
    const char* label;
    // A level of 0 means that the piece is not put on at all. With neither worn, the label falls
    // back to level 1.
    int32_t levels[2];
    int32_t level;
  } cases[] = {{"both worn", {4, 13}, 13}, {"one worn", {0, 6}, 6}, {"none worn", {0, 0}, 1}};
  for (const Case& c : cases)
  {
    PickupWorld pickup;
    ItemTypeManager::getInstance()->addItemType(Name32("greaves"), 0x8u);
    ItemType* plan = ItemTypeManager::getInstance()->addItemType(Name32("greaves_plan"), 0x1000000u);
    Vantrel::ItemDataConstructionPlanDesc desc;
    desc.ItemTypeName = Name32("greaves");
    // Links the plan to the type it builds, by name. This needs the factory that the fixture's
    // constructor registered.
    plan->createAdditionalData(Name32("ItemDataConstructionPlan"), &desc);
    // The worn pieces hang on child objects of the player with these two names, one for each side.
    const Name32 slots[2] = {Name32(0x35FFC47Bu), Name32(0x35FFC481u)};
    for (int i = 0; i < 2; ++i)
    {
      if (c.levels[i] == 0)
        continue;
      Ptr<GameObject> child(new GameObject(slots[i]));
      // The raw pointer stays usable because the component is owned by the child, which the local
      // Ptr keeps alive until the player has it.
      auto* piece = new CombatGearPieceComponent();
      child->addComponent(Ptr<GameObjectComponent>(piece));
      piece->setItemInstance(pickup.item(i == 0 ? "left_greave" : "right_greave", 0x8u, c.levels[i]));
      pickup.world.player->addChild(child);
    }
    pickup.present(plan);
    pickup.state.showItemPickupComparison();
    EXPECT_EQ(pickup.text(kTierText), PickupWorld::tierLabel(c.level)) << c.label;
    EXPECT_EQ(pickup.tierImage(), Name32(("tier" + std::to_string(Vantrel::NextMainGameState::getItemTier(c.level)) + "_background").c_str()))
        << c.label;
    EXPECT_EQ(pickup.text(kPlanValueText), "0") << c.label;
    // The details view leaves the worn pieces out: after a comparison at level 13 the label goes
    // back to 1, and the image becomes one fixed picture whatever the case.
    pickup.state.showItemPickupDetails();
    EXPECT_EQ(pickup.text(kTierText), PickupWorld::tierLabel(1)) << c.label;
    EXPECT_EQ(pickup.tierImage(), Name32(0x80F67B7Au)) << c.label;
  }
}

TEST(ActionStatePickup, ClosingPlaysTheLastSecond)
{
  // Closing only moves forward: from 2 s it jumps to 8.99 s, but 9.5 s is already past that point
  // and stays. The tutorial text is hidden only when its id is one of the two pick-up tutorials.
  struct Case
  {
    const char* label;
    float time;
    float expected;
    Name32 tutorialText;
    bool textHidden;
  } cases[] = {{"early, pick-up tutorial", 2.0f, 8.99f, Name32(0x904FA7FAu), true},
               {"late, second pick-up tutorial", 9.5f, 9.5f, Name32(0xC31A87B0u), true},
               {"another tutorial stays", 2.0f, 8.99f, Name32("other_tutorial"), false}};
  for (const Case& c : cases)
  {
    PickupWorld pickup;
    Vantrel::HardCodedGameplay& gameplay = *Vantrel::HardCodedGameplay::getInstance();
    gameplay.m_ReceivedItemTimer = 1.0f;
    TimedActionSequenceInstance* instance = pickup.present(nullptr, c.time);
    pickup.world.module->setTutorialTextState(true, true);
    pickup.world.module->setLastTutorialTextId(c.tutorialText);
    // A free function that gets no instance: it has to find the running presentation itself, and
    // does so here without a pending item type.
    Vantrel::closeItemPickupPreview();
    EXPECT_NEAR(instance->getCurrentTime(), c.expected, 1e-4f) << c.label;
    EXPECT_EQ(instance->getClockName(), kPickupEndClock) << c.label;
    EXPECT_EQ(!pickup.world.module->isTutorialTextVisible(), c.textHidden) << c.label;
    EXPECT_FLOAT_EQ(gameplay.m_ReceivedItemTimer, 0.0f) << c.label;
  }
}

// Being hurt closes the presentation the same way as the player's own closing: the jump to 8.99 s
// and the change to the end clock.
TEST(ActionStatePickup, HurtPlayerEndsThePresentation)
{
  PickupWorld pickup;
  TimedActionSequenceInstance* instance = pickup.present(nullptr, 1.0f);
  pickup.state.onPlayerHurt();
  EXPECT_NEAR(instance->getCurrentTime(), 8.99f, 1e-4f);
  EXPECT_EQ(instance->getClockName(), kPickupEndClock);
}

// The reason is written as 1 when the weight does not fit and 2 when no slot is free. The other
// refusals leave it at -1, so a caller cannot tell these from success by the reason alone and has
// to look at the result.
TEST(ActionStatePickup, ImplantInstallQueryNamesTheReason)
{
  PickupWorld pickup;
  ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
      new ItemTypeAdditionalDataFactory<Vantrel::ItemDataImplant>(Name32("ItemDataImplant")));
  // Makes an implant type with the given power cost and puts one item of it into the inventory,
  // worn or not. It needs the implant factory registered above.
  auto implant = [&](const char* p_Name, int32_t p_Cost, bool p_Equipped) {
    ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32(p_Name), 0x200u);
    Vantrel::ItemDataImplantDesc desc;
    desc.PowerConsumption = p_Cost;
    type->createAdditionalData(Name32("ItemDataImplant"), &desc);
    Ptr<ItemInstance> item = pickup.world.player->findComponent<InventoryComponent>()->addItem(Name32(p_Name), 1u);
    item->setEquipped(p_Equipped);
    return type;
  };
  // Two implant slots and a gear weight capacity of 5 (the character level, nothing lifts it).
  Vantrel::UINext::MenuContext context;
  context.player = pickup.world.player.get();
  context.playerInventory = pickup.world.player->getComponent<InventoryComponent>();
  context.playerStats = pickup.world.player->getComponent<CharacterStatsComponent>();
  context.implantSlotCount = 2;
  pickup.world.stats().setCharacterLevel(5u);
  // The global menu context now points to a local variable, so it has to be set back to null
  // before this test ends.
  Vantrel::UINext::setMenuContext(&context);
  // The worn implant uses 3 of the capacity of 5. The cheap one brings it to 3 + 2 = 5, which
  // still fits; the dear one would make 3 + 3 = 6 and is refused.
  ItemType* worn = implant("worn", 3, true);
  ItemType* cheap = implant("cheap", 2, false);
  ItemType* dear = implant("dear", 3, false);
  // Flagged as an implant, but no item of it is in the inventory, which alone is enough for a
  // refusal.
  ItemType* absent = ItemTypeManager::getInstance()->addItemType(Name32("absent"), 0x200u);
  ItemType* blade = ItemTypeManager::getInstance()->addItemType(Name32("blade"), 0x2u);
  struct Case
  {
    const char* label;
    ItemType* type;
    bool result;
    int32_t reason;
  } cases[] = {{"fits", cheap, true, -1},    {"too dear", dear, false, 1}, {"already worn", worn, false, -1},
               {"not held", absent, false, -1}, {"no implant", blade, false, -1}, {"no type", nullptr, false, -1}};
  // The used slots are not counted by the query, so this has to run again whenever an implant is
  // equipped, as it does after the second one below.
  Vantrel::updateUsedImplantSlots(context);
  for (const Case& c : cases)
  {
    int32_t reason = -1;
    EXPECT_EQ(pickup.state.canInstallImplantType(c.type, &reason), c.result) << c.label;
    EXPECT_EQ(reason, c.reason) << c.label;
  }
  implant("second", 1, true);
  Vantrel::updateUsedImplantSlots(context);
  int32_t reason = -1;
  EXPECT_FALSE(pickup.state.canInstallImplantType(cheap, &reason));
  // By weight the cheap implant would now be refused too: 3 + 1 + 2 = 6 of 5. That the reason is 2
  // shows that full slots take precedence over weight.
  EXPECT_EQ(reason, 2) << "both slots taken";
  Vantrel::UINext::setMenuContext(nullptr);
  // The fixture's destructor removes only the construction plan factory, so this one is taken out
  // here.
  ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Name32("ItemDataImplant"));
}
} // namespace
