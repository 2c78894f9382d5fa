// The HUD item banner as the module draws it: the kind table's colours, frames, icons and
// texts, the copy panel, the found weapon's tier and comparison, the sequences and their
// clocks, the story panels that give way and the kinds that become text lines.

#include "TesselCoreApplication.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreTimer.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "TesselCoreScriptingEnvironment.h"
#include "TesselCoreSpawnPointComponent.h"
#include "VTGameStates.h"
#include "VTMasterserverConnection.h"
#include "VTMasterserverRecords.h"
#include "VTOnlineBuffedEnemies.h"
#include "VTOnlinePlayerBanners.h"
#include "VTTestWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
using Tessel::UI3D::ImageComponent;
using Tessel::UI3D::PanelComponent;
using Tessel::UI3D::Shape;
using Tessel::UI3D::TextComponent;

const Name32 kStandard(0x01334880u);
const Name32 kEnhanced(0xef2f7428u);
const Name32 kShort(0xdd9e7d28u);
const Name32 kFrameA(0x73b49a0eu);
const Name32 kFrameB(0x73b49a0fu);

Shape* makeShape(Name32 p_Name, Name32 p_Logical, std::initializer_list<const char*> p_Components)
{
  auto* shape = new Shape(p_Name);
  shape->setLogicalName(p_Logical);
  for (const char* component : p_Components)
    shape->addComponent(Name32(component));
  return shape;
}

class ItemBanner : public testing::Test
{
protected:
  void SetUp() override
  {
    // The banner and its copy panel as the HUD's sheet ships them, loaded by the module.
    Shape* banner = m_Shapes.getShapeByName(Name32(0xb7e7ee49u));
    Shape* copy = m_Shapes.getShapeByName(Name32(0x0e24b9f1u));
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(copy, nullptr);
    m_Header = banner->getChildShapeByLogicalName(Name32("header"));
    m_Panel = banner->getChildShapeByLogicalName(Name32(0xaf24931bu));
    m_Text = banner->getChildShapeByLogicalName(Name32("text"));
    m_Title = banner->getChildShapeByLogicalName(Name32("title"));
    m_Frame = banner->getChildShapeByLogicalName(Name32(0x17196610u));
    ASSERT_NE(m_Frame, nullptr);
    m_IconBackground = m_Frame->getChildShapeByLogicalName(Name32(0x0b5a2b2bu));
    m_Icon = m_Frame->getChildShapeByLogicalName(Name32("icon"));
    m_CopyText = copy->getChildShapeByLogicalName(Name32("text"));
    m_CopyTitle = copy->getChildShapeByLogicalName(Name32("title"));
    m_CopyIcon = copy->getChildShapeByLogicalName(Name32("icon"));
    for (Shape* part : {m_Header, m_Panel, m_Text, m_Title, m_IconBackground, m_Icon, m_CopyText, m_CopyTitle, m_CopyIcon})
      ASSERT_NE(part, nullptr);
    m_Player = m_World.makePlayer();
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("arena"))));
  }
  void TearDown() override
  {
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    TimedActionSequenceManager::getInstance()->clear();
    TextComponent::clearLocalizedStrings();
  }

  Vantrel::VantrelAppModule& module() { return *m_World.module; }
  // Shows one entry and lets its sequence end.
  Name32 show(const Vantrel::ItemBannerEntry& p_Entry)
  {
    module().addItemNotification(p_Entry);
    return showQueued();
  }
  // Shows the entry the game queued and lets its sequence end.
  Name32 showQueued()
  {
    module().updateItemBanners();
    const Name32 played = module().getLastBannerSequence();
    TimedActionSequenceManager::getInstance()->cancelAllSequences();
    return played;
  }
  Shape* named(uint32_t p_Name) const { return m_Shapes.getShapeByName(Name32(p_Name)); }
  static Name32 image(const Shape* p_Shape) { return p_Shape->getComponentByName<ImageComponent>()->getImageName(); }
  static Name32 imageSet(const Shape* p_Shape) { return p_Shape->getComponentByName<ImageComponent>()->getImageSetName(); }
  static TextComponent* text(const Shape* p_Shape) { return p_Shape->getComponentByName<TextComponent>(); }
  static String boxText(const Shape* p_Box) { return text(p_Box->getChildShapeByIndex(0u))->getText(); }

  Tessel::UI3D::ShapeManager m_Shapes;
  // The item types go after the world, whose action-driven state, deactivated as the world pops
  // its game states, refreshes the HUD with the hero's weapon type.
  struct ItemTypesAfterTheWorld
  {
    ~ItemTypesAfterTheWorld() { ItemTypeManager::getInstance()->clear(); }
  } m_ItemTypes;
  VantrelTest::TestWorld m_World;
  Ptr<GameObject> m_Player;
  Shape* m_Header = nullptr;
  Shape* m_Panel = nullptr;
  Shape* m_Text = nullptr;
  Shape* m_Title = nullptr;
  Shape* m_Frame = nullptr;
  Shape* m_IconBackground = nullptr;
  Shape* m_Icon = nullptr;
  Shape* m_CopyText = nullptr;
  Shape* m_CopyTitle = nullptr;
  Shape* m_CopyIcon = nullptr;
};

TEST_F(ItemBanner, KindsTakeTheirColourFrameTitleAndSequence)
{
  ItemType* sword = ItemTypeManager::getInstance()->addItemType(Name32("item_sword"), 0x2u);
  // The banner shows the large icon, never the small one the grids use.
  sword->setIconName(Name32("icon_sword"));
  sword->setIconNameSmall(Name32("icon_sword_small"));
  sword->setDescriptiveName(Name32("ID_SWORD"));
  const struct
  {
    int32_t kind;
    bool item;
    int red, green, blue;
    Name32 frame;
    uint32_t title;
    Name32 background;
    Name32 sequence;
  } cases[] = {
    {3, true, 200, 80, 80, kFrameB, 0x8aa1a838u, Name32(0xd2b21d1du), kShort},
    {9, true, 214, 233, 140, kFrameA, 0x9e8fc583u, Name32(0x121b2d28u), kStandard},
    {12, false, 156, 70, 76, kFrameB, 0x75657eb2u, Name32(0x534101bbu), kShort},
    {14, true, 139, 181, 220, kFrameB, 0x4747705bu, Name32(0x534101bbu), kStandard},
    {16, true, 214, 233, 140, kFrameA, 0xf5dad8a9u, Name32("tier0_background"), kStandard},
    {18, false, 156, 70, 76, kFrameB, 0xaf3b4a85u, Name32(0x534101bbu), kShort},
    {6, false, 95, 168, 133, kFrameA, 0x85f39c29u, Name32("tier0_background"), kStandard},
  };
  for (const auto& c : cases)
  {
    const Name32 played = show({c.item ? sword : nullptr, 1, c.kind, false});
    const glm::vec4 colour(c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, 1.0f);
    EXPECT_EQ(played, c.sequence) << c.kind;
    EXPECT_EQ(m_Header->getComponentByName<ImageComponent>()->getImageColor(), colour) << c.kind;
    EXPECT_EQ(m_Panel->getComponentByName<PanelComponent>()->getPanelColor(), colour) << c.kind;
    EXPECT_EQ(text(m_Title)->getColorText(), colour) << c.kind;
    EXPECT_EQ(text(m_Title)->getTextID(), Name32(c.title)) << c.kind;
    EXPECT_EQ(image(m_Frame), c.frame) << c.kind;
    if (c.kind != 6)
      EXPECT_EQ(image(m_IconBackground), c.background) << c.kind;
    EXPECT_EQ(m_IconBackground->isVisible(), c.kind != 6) << c.kind;
    if (c.item)
    {
      EXPECT_EQ(image(m_Icon), Name32("icon_sword")) << c.kind;
      EXPECT_EQ(imageSet(m_Icon), Name32("vt_ui_items")) << c.kind;
      EXPECT_EQ(m_Icon->getSize().offsetX, 110.0f) << c.kind;
      EXPECT_EQ(text(m_Text)->getTextID(), Name32("ID_SWORD")) << c.kind;
    }
    // The copy panel repeats the texts and the icon at half scale.
    EXPECT_EQ(text(m_CopyTitle)->getText(), text(m_Title)->getDisplayedText()) << c.kind;
    EXPECT_EQ(image(m_CopyIcon), image(m_Icon)) << c.kind;
    EXPECT_EQ(m_CopyIcon->getScale(), glm::vec3(0.5f, 0.5f, 1.0f)) << c.kind;
    // Standard banners without a comparison hide the value boxes.
    if (c.sequence == kStandard)
      EXPECT_FALSE(named(0xa201fd73u)->isVisible()) << c.kind;
  }
  EXPECT_TRUE(module().getPendingItemEvents().empty());
}

TEST_F(ItemBanner, TextsWithNumbersAndNames)
{
  TextComponent::setLocalizedString(Name32(0x549bbcf8u), "You got $techScrapReward$ scrap, $foundPercentage$% found");
  TextComponent::setLocalizedString(Name32(0xfd3291aau), "Message from $playerName$");
  EXPECT_EQ(show({nullptr, 1234567, 5, false}), kStandard);
  EXPECT_EQ(text(m_Text)->getText(), "1.234.567  <img image=vt_ui_hud:techscrap_64 scale=0.75>");
  EXPECT_EQ(text(m_CopyText)->getText(), text(m_Text)->getText());
  EXPECT_EQ(image(m_Icon), Name32("item_banner_techscrap"));

  // The own banner retired after 8 shows and 1 find: its reward script gives 12345.9. Its
  // banner waits for the action-driven state in front: the game is under way, the menu has left
  // (as a new game leaves it).
  GameStateManager::getInstance()->popGameState(true);
  Level* level = LevelManager::getInstance()->getMainLevel();
  Ptr<GameObject> point(new GameObject(Vantrel::PlayerBanners::kBannerSpawnPoint));
  auto* spawner = new SpawnPointComponent();
  spawner->setSpawnedObjectDescriptionName(Name32("obj_online_banner"));
  point->addComponent(Ptr<GameObjectComponent>(spawner));
  level->addObject(point);
  Application::getInstance()->getScriptingEnvironment()->runScript(
      "_G['0x9104F067'] = function(found, playthrough) return 12345.9 end", "owner_reward");
  Vantrel::VTMasterserverConnection::setRewardedBannerId(-1);
  Vantrel::PlayerBanners::init();
  Vantrel::PlayerBanners::onLevelLoaded();
  Vantrel::OnlineBannerRecord own;
  own.bannerId = 4;
  own.timesShown = 8u;
  own.timesFound = 1u;
  own.bannerRetired = true;
  Vantrel::PlayerBanners::setOwnBanner(own);
  Vantrel::PlayerBanners::refreshOwnBannerIfChanged();
  EXPECT_EQ(showQueued(), kShort) << "the reward queued its banner";
  EXPECT_EQ(text(m_Text)->getText(), "You got 12.345 scrap, 13% found");
  EXPECT_FALSE(m_Icon->isVisible());
  Vantrel::PlayerBanners::init();

  // The avenged player's name: the name table has none, so the localised fallback shows.
  TextComponent::setLocalizedString(Name32(0x145ace93u), "Ada");
  Vantrel::BuffedEnemies::updateData(1, Name32("spawner").getHash(), 5u, 0u);
  Vantrel::BuffedEnemies::onPlayerNamesUpdated();
  EXPECT_EQ(show({nullptr, 0, 27, false}), kShort);
  EXPECT_EQ(text(m_Text)->getText(), "Message from Ada");
  EXPECT_EQ(m_CopyIcon->getScale(), glm::vec3(1.0f));
  Vantrel::BuffedEnemies::init();
}

TEST_F(ItemBanner, AFoundWeaponShowsItsTierAndTheComparison)
{
  ItemType* rifle = ItemTypeManager::getInstance()->addItemType(Name32("item_rifle"), 0x2u);
  TextComponent::setLocalizedString(Name32("ID_GUI_TIER15"), "Tier XV");
  TextComponent::setLocalizedString(Name32("ID_GUI_TIER1"), "Tier I");
  const struct
  {
    int32_t level;
    const char* background;
  } cases[] = {{15, "tier5_background"}, {20, "tier10_background"}, {21, "tier1_background"}, {7, "tier7_background"}};
  auto* inventory = m_Player->findComponent<InventoryComponent>();
  Ptr<ItemInstance> owned = inventory->addItem(Name32("item_rifle"), 1u);
  for (const auto& c : cases)
  {
    owned->setItemLevel(c.level);
    module().setPropertyValue(Name32("EnhancedLootPlateEnabled"), "false");
    EXPECT_EQ(show({rifle, 1, 2, false}), kStandard) << c.level;
    EXPECT_EQ(image(m_IconBackground), Name32(c.background)) << c.level;
    EXPECT_EQ(image(m_Frame), kFrameB) << c.level;
    EXPECT_EQ(text(named(0x001205fau))->getTextID(), Name32(0x8ae2c223u)) << c.level;
    EXPECT_TRUE(named(0xa201fd73u)->isVisible()) << c.level;
    EXPECT_FALSE(named(0xa1f9fb7au)->isVisible()) << c.level;
    EXPECT_TRUE(named(0x506b7e15u)->isVisible()) << c.level;
    EXPECT_FALSE(named(0xe142db62u)->isVisible()) << c.level;
  }
  EXPECT_EQ(text(named(0x588bd628u))->getText(), "Tier VII");
  owned->setItemLevel(15);
  show({rifle, 1, 2, false});
  EXPECT_EQ(text(named(0x588bd628u))->getText(), "Tier XV");
  EXPECT_EQ(Vantrel::NextMainGameState::getInstance()->getOfferedItemType(), rifle);
  // Without an equipped weapon the first column stays as it was; its value box is the extra one.
  EXPECT_EQ(image(named(0x0c6c4e1eu)), Name32(0x967360a9u));
  EXPECT_EQ(imageSet(named(0x0c6c4e1eu)), Name32(0x2326da33u));
  // With a weapon in the hero's hand the first column shows it: its icon (the large one, as
  // the banner's), its name, its tier.
  ItemType* sabre = ItemTypeManager::getInstance()->addItemType(Name32("item_sabre"), 0x2u);
  sabre->setIconName(Name32("icon_sabre"));
  sabre->setIconNameSmall(Name32("icon_sabre_small"));
  sabre->setDescriptiveName(Name32("ID_SABRE"));
  m_Player->findComponent<CombatGearComponent>()->setCombatGearSlotItemInstance(0u, Ptr<ItemInstance>(new ItemInstance(sabre)));
  show({rifle, 1, 2, false});
  EXPECT_EQ(image(named(0xb1eedc2au)), Name32("icon_sabre"));
  EXPECT_TRUE(named(0xb1eedc2au)->isVisible());
  EXPECT_EQ(text(named(0x596707b6u))->getTextID(), Name32("ID_SABRE"));
  EXPECT_TRUE(named(0x22628bf6u)->isVisible());

  // The enhanced loot plate when asked for, and always for kind 23 at one and a half speed.
  Clock* clock = Application::getClockManager()->createClock(Name32(0x5f6546f1u));
  module().setPropertyValue(Name32("EnhancedLootPlateEnabled"), "true");
  EXPECT_EQ(show({rifle, 1, 2, false}), kEnhanced);
  EXPECT_FLOAT_EQ(clock->getSpeedMultiplier(), 1.0f);
  module().setPropertyValue(Name32("EnhancedLootPlateEnabled"), "false");
  EXPECT_EQ(show({rifle, 1, 23, false}), kEnhanced);
  EXPECT_FLOAT_EQ(clock->getSpeedMultiplier(), 1.5f);
  EXPECT_EQ(text(named(0x001205fau))->getTextID(), Name32(0x8a5103d7u));
  bool played = false;
  for (const auto& entry : TimedActionSequenceManager::getInstance()->getPlayed())
    played = played || entry.name == kEnhanced;
  EXPECT_TRUE(played);
}

TEST_F(ItemBanner, BannersWaitForTheLastOneAndPushTheStoryPanelsAside)
{
  Shape* story = makeShape(Name32("hud_panel_the_story_so_far"), Name32::Blank, {});
  m_Shapes.addShape(Ptr<Shape>(story));
  module().addItemNotification({nullptr, 0, 12, false});
  module().addItemNotification({nullptr, 0, 18, false});
  module().updateItemBanners();
  EXPECT_EQ(module().getPendingItemEvents().size(), 1u);
  EXPECT_TRUE(story->isPropertyAnimated(Name32("AlphaValue")));
  EXPECT_EQ(text(m_Title)->getTextID(), Name32(0x75657eb2u));
  // The short banner still plays: the second entry waits.
  module().updateItemBanners();
  EXPECT_EQ(module().getPendingItemEvents().size(), 1u);
  TimedActionSequenceManager::getInstance()->cancelAllSequences();
  module().updateItemBanners();
  EXPECT_TRUE(module().getPendingItemEvents().empty());
  EXPECT_EQ(text(m_Title)->getTextID(), Name32(0xaf3b4a85u));
}

TEST_F(ItemBanner, ShortDescriptionsBecomeTextLinesWithTheirPrefix)
{
  ItemType* chip = ItemTypeManager::getInstance()->addItemType(Name32("item_chip"), 0x2u);
  chip->setShortDescription(Name32("ID_CHIP_SHORT"));
  TextComponent::setLocalizedString(Name32("ID_CHIP_SHORT"), "A chip");
  const size_t before = module().getNotifications().size();
  module().addItemNotification({chip, 1, 19, false});
  module().updateItemBanners();
  EXPECT_TRUE(module().getPendingItemEvents().empty());
  EXPECT_EQ(module().getLastBannerSequence(), Name32::Blank);
  EXPECT_EQ(module().getLastInstantMessage(), Name32("ID_CHIP_SHORT"));
  EXPECT_EQ(module().getNotifications().size(), before);
}
} // namespace

namespace
{
// The banner as the game ships it: the hero receives shipped items in the action-driven game,
// the module's own frames queue, fill and animate the banner of the HUD's sheet.
class GameCoreLetterShippedBanner : public testing::Test
{
protected:
  void SetUp() override
  {
    m_World = std::make_unique<VantrelTest::TestWorld>();
    GameStateManager* states = GameStateManager::getInstance();
    states->popAllGameStates();
    states->pushGameState(Name32("NextMain"));
    m_Level = LevelManager::getInstance()->createLevel(Name32("banner_level"));
    LevelManager::getInstance()->setMainLevelName(Name32("banner_level"));
    m_Hero = m_World->module->getPlayer();
    ASSERT_NE(m_Hero, nullptr);
    m_Banner = m_Shapes.getShapeByName(Name32(0xb7e7ee49u));
    m_Copy = m_Shapes.getShapeByName(Name32(0x0e24b9f1u));
  }
  void TearDown() override
  {
    m_World.reset();
    LevelManager::getInstance()->destroyLevels();
  }
  void frames(int p_Count)
  {
    for (int i = 0; i < p_Count; ++i)
      m_World->application->runFrame(1.0f / 30.0f);
  }
  void receive(const char* p_Item)
  {
    m_Hero->findComponent<InventoryComponent>()->addItem(Name32(p_Item), 1u, true, true, false, false, 1.0f, -1, -1, 0);
  }
  static TextComponent* text(const Shape* p_Shape) { return p_Shape->getComponentByName<TextComponent>(); }
  // Shown on screen: the shape and every shape above it visible, at an alpha above 0.
  static bool onScreen(const Shape* p_Shape)
  {
    for (const Shape* shape = p_Shape; shape != nullptr; shape = shape->getParentShape())
    {
      if (!shape->isVisible() || (shape == p_Shape && !(shape->getAlphaValue() > 0.0f)))
        return false;
    }
    return true;
  }

  // The UI's shape manager, which the module loads its sheets into.
  Tessel::UI3D::ShapeManager m_Shapes;
  std::unique_ptr<VantrelTest::TestWorld> m_World;
  Level* m_Level = nullptr;
  GameObject* m_Hero = nullptr;
  Shape* m_Banner = nullptr;
  Shape* m_Copy = nullptr;
};

TEST_F(GameCoreLetterShippedBanner, TheHudSheetCarriesTheBannerAndItsCopyPanel)
{
  ASSERT_NE(m_Banner, nullptr);
  ASSERT_NE(m_Copy, nullptr);
  EXPECT_EQ(m_Banner->getParentShape(), m_Shapes.getShapeByName(Name32("sheet_hud")));
  EXPECT_FALSE(m_Banner->isVisible());
  EXPECT_FALSE(m_World->module->isItemBannerShown());
  // The children the banner fills, by logical name, with the components it fills.
  const struct
  {
    Shape* parent;
    Name32 logical;
    const char* component;
  } parts[] = {{m_Banner, Name32("header"), "Image"}, {m_Banner, Name32(0xaf24931bu), "Panel"},
               {m_Banner, Name32("text"), "Text"},    {m_Banner, Name32("title"), "Text"},
               {m_Banner, Name32(0x17196610u), "Image"}, {m_Copy, Name32("text"), "Text"},
               {m_Copy, Name32("title"), "Text"},     {m_Copy, Name32("icon"), "Image"}};
  for (const auto& part : parts)
  {
    const Shape* child = part.parent->getChildShapeByLogicalName(part.logical);
    ASSERT_NE(child, nullptr) << part.logical.getString();
    EXPECT_NE(child->getComponentByName(Name32(part.component)), nullptr) << part.logical.getString();
  }
  const Shape* frame = m_Banner->getChildShapeByLogicalName(Name32(0x17196610u));
  for (Name32 logical : {Name32(0x0b5a2b2bu), Name32("icon")})
  {
    const Shape* child = frame->getChildShapeByLogicalName(logical);
    ASSERT_NE(child, nullptr) << logical.getString();
    EXPECT_NE(child->getComponentByName<ImageComponent>(), nullptr) << logical.getString();
  }
  // The hint and the comparison, by name; a value box shows its number in its first child.
  for (uint32_t name : {0x001205fau, 0x588bd628u, 0x596707b6u, 0x22628bf6u, 0xe251a483u, 0xfd4f08c3u})
  {
    const Shape* shape = m_Shapes.getShapeByName(Name32(name));
    ASSERT_NE(shape, nullptr) << Name32(name).getString();
    EXPECT_NE(text(shape), nullptr) << Name32(name).getString();
  }
  for (uint32_t name : {0xa201fd73u, 0xa1f9fb7au, 0xa7f4ba00u, 0xce6f0d6bu, 0xe851df24u, 0x0c6c4e1eu, 0x22c81fb8u, 0xb16ba4f1u,
                        0x0e4a36ebu})
  {
    const Shape* box = m_Shapes.getShapeByName(Name32(name));
    ASSERT_NE(box, nullptr) << Name32(name).getString();
    EXPECT_NE(box->getComponentByName<ImageComponent>(), nullptr) << Name32(name).getString();
    ASSERT_NE(box->getChildShapeByIndex(0u), nullptr) << Name32(name).getString();
    EXPECT_NE(text(box->getChildShapeByIndex(0u)), nullptr) << Name32(name).getString();
  }
  for (uint32_t name : {0x506b7e15u, 0xe142db62u, 0x870144aeu, 0xb1eedc2au, 0xe8ace57bu, 0x054e7ef7u})
    EXPECT_NE(m_Shapes.getShapeByName(Name32(name)), nullptr) << Name32(name).getString();
}

TEST_F(GameCoreLetterShippedBanner, AReceivedItemComesUpInTheBannerAndGoesAgain)
{
  ASSERT_NE(m_Banner, nullptr);
  Shape* title = m_Banner->getChildShapeByLogicalName(Name32("title"));
  Shape* body = m_Banner->getChildShapeByLogicalName(Name32("text"));
  Shape* compare = m_Shapes.getShapeByName(Name32("hud_item_banner_compare"));
  ASSERT_NE(compare, nullptr);
  auto* sequences = TimedActionSequenceManager::getInstance();
  // A found weapon comes up in the enhanced loot plate with its comparison; the focus
  // implant, which waits for the plate to go, follows it in the same plate.
  receive("item_weapon_demo_blade");
  receive("item_implant_demo_focus");
  frames(2);
  EXPECT_TRUE(sequences->isActionSequencePlaying(Name32(0xef2f7428u)));
  EXPECT_EQ(m_World->module->getPendingItemEvents().size(), 1u);
  const struct
  {
    const char* title;
    const char* body;
    const char* hint;
  } banners[] = {{"Weapon found", "Demo blade", "Equip it in the gear menu"},
                 {"Implant found", "Focus implant", "Install it at a medbay"}};
  for (const auto& banner : banners)
  {
    frames(15);
    EXPECT_TRUE(onScreen(m_Banner)) << banner.title;
    EXPECT_FLOAT_EQ(m_Banner->getAlphaValue(), 1.0f) << banner.title;
    EXPECT_TRUE(m_World->module->isItemBannerShown()) << banner.title;
    EXPECT_TRUE(onScreen(compare)) << banner.title;
    EXPECT_EQ(text(title)->getDisplayedText(), banner.title);
    EXPECT_EQ(text(body)->getDisplayedText(), banner.body);
    EXPECT_EQ(text(m_Shapes.getShapeByName(Name32(0x001205fau)))->getDisplayedText(), banner.hint);
    // Held, faded out and taken away; the next entry comes up once the plate has gone.
    frames(30 * 5 + 16);
  }
  EXPECT_TRUE(m_World->module->getPendingItemEvents().empty());
  EXPECT_FALSE(m_Banner->isVisible());
  EXPECT_FALSE(compare->isVisible());
  EXPECT_FALSE(m_World->module->isItemBannerShown());
}
} // namespace
