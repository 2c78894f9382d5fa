// The HUD's hint lists against their steps: a focused hint that unloads takes the panel with it
// and leaves the other markers in order, and a level change empties the lists and shows the
// status bars, except for the levels that keep them as they are. The injectable slots light up
// when the player can pay for their skills, and a screen conversation turns the camera up and
// down as the player's vertical look setting has it.

#include "TesselCoreCameraComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreItem.h"
#include "TesselCorePhysics.h"
#include "TesselCoreSkillLibrary.h"
#include "TesselFoundationJsonUtil.h"
#include "TesselUI3DShape.h"
#include "TesselUISystem.h"
#include "VTConversationInstanceListenerNext.h"
#include "VTConversationTestWorld.h"
#include "VTHintComponents.h"
#include "VTHudWorld.h"
#include "VTImplantInstanceData.h"
#include "VTImplantItemData.h"
#include "VTNextMainGameState.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <string>
#include <vector>

namespace HudLetterTest
{
using namespace HudTest;
using Vantrel::HintComponent;
using Vantrel::HintFlags;
using Vantrel::HUD3D;

const Name32 kHintAdded(0xb17ecadfu);
const Name32 kHintRemoved(0x456531ffu);

// A main level with a camera at the origin looking along +z and hinted objects in front of it.
struct HintLevel : World
{
  HintLevel()
  {
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("hud_letter_level"))));
    camera = Ptr<GameObject>(new GameObject(Name32("hud_letter_camera")));
    camera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    LevelManager::getInstance()->getMainLevel()->setActiveCamera(camera.get());
    PhysicsScene::getInstance()->clear();
    GameObject::ms_LineOfSightTest = nullptr;
    hud->fillHintMarkerPool();
  }
  ~HintLevel() { PhysicsScene::getInstance()->clear(); }
  GameObject& addHint(const glm::vec3& p_Position)
  {
    Ptr<GameObject> object(new GameObject(Name32(("hud_letter_hinted_" + std::to_string(hinted.size())).c_str())));
    object->setWorldPosition(p_Position);
    object->addComponent(Ptr<GameObjectComponent>(new HintComponent(object.get(), nullptr)));
    object->getComponent<HintComponent>().getLive()->setHintFlags(HintFlags::Visible);
    object->fireEvent(kHintAdded, nullptr);
    hinted.push_back(object);
    return *object;
  }
  HintComponent* hintOf(size_t p_Index) const { return hinted[p_Index]->getComponent<HintComponent>().getLive(); }
  void update(float p_Seconds) { hud->updateHintMarkers(p_Seconds, glm::vec3(0.0f), nullptr, false); }

  Ptr<GameObject> camera;
  std::vector<Ptr<GameObject>> hinted;
};

// The nearest of three hints is focused; when it unloads the panel fades out, nothing stays
// focused, its marker goes back to the pool and the two others keep their order in both lists.
TEST(HudLetterHints, AFocusedHintThatUnloadsTakesThePanelWithIt)
{
  HintLevel world;
  HUD3D& hud = *world.hud;
  world.addHint(glm::vec3(-150.0f, 0.0f, 700.0f));
  world.addHint(glm::vec3(0.0f, 0.0f, 300.0f));
  world.addHint(glm::vec3(150.0f, 0.0f, 700.0f));
  world.update(0.25f);
  world.update(0.25f);
  ASSERT_EQ(hud.hintMarkers.size(), 3u);
  ASSERT_NE(hud.focusedHintMarker, nullptr);
  ASSERT_EQ(hud.focusedHintMarker->hint.getLive(), world.hintOf(1));
  ASSERT_FALSE(hud.hintPanelHidden);
  // An unfocused hint's removal leaves the panel and the focus alone.
  world.hinted[2]->fireEvent(kHintRemoved, nullptr);
  EXPECT_FALSE(hud.hintPanelHidden);
  ASSERT_NE(hud.focusedHintMarker, nullptr);
  EXPECT_EQ(hud.focusedHintMarker->hint.getLive(), world.hintOf(1));
  ASSERT_EQ(hud.hintMarkers.size(), 2u);

  const size_t freeBefore = hud.freeHintMarkerShapes.size();
  std::vector<HintComponent*> markersBefore;
  for (const HUD3D::HintMarkerEntry& entry : hud.hintMarkers)
    markersBefore.push_back(entry.hint.getLive());
  world.hinted[1]->fireEvent(kHintRemoved, nullptr);
  EXPECT_EQ(hud.focusedHintMarker, nullptr);
  EXPECT_TRUE(hud.hintPanelHidden);
  EXPECT_TRUE(world.shape(hud.hintPanelShape)->isPropertyAnimated(Name32("AlphaValue")));
  EXPECT_EQ(hud.freeHintMarkerShapes.size(), freeBefore + 1u);
  std::vector<HintComponent*> markersAfter;
  for (const HUD3D::HintMarkerEntry& entry : hud.hintMarkers)
    markersAfter.push_back(entry.hint.getLive());
  markersBefore.erase(std::find(markersBefore.begin(), markersBefore.end(), world.hintOf(1)));
  EXPECT_EQ(markersAfter, markersBefore);
  ASSERT_EQ(hud.hintComponents.size(), 1u);
  EXPECT_EQ(hud.hintComponents[0].getLive(), world.hintOf(0));
}

// A change of the main level empties the hint lists; the status bars are shown again for every
// level but "intro_plane" and the one other level that keeps them as they were.
TEST(HudLetterHints, ALevelChangeEmptiesTheHintsAndShowsTheBarsOutsideTheIntro)
{
  struct Case
  {
    Name32 level;
    bool barsShown;
  };
  const Case cases[] = {{Name32("intro_plane"), false}, {Name32(0x687aa501u), false}, {Name32("park"), true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.level.toString().c_str());
    HintLevel world;
    HUD3D& hud = *world.hud;
    world.addHint(glm::vec3(0.0f, 0.0f, 300.0f));
    world.addHint(glm::vec3(100.0f, 0.0f, 400.0f));
    world.update(0.25f);
    world.update(0.25f);
    ASSERT_FALSE(hud.hintMarkers.empty());
    for (const ObjectID& bar : {hud.healthBarShape, hud.staminaBarShape, hud.energyBarShape})
    {
      ASSERT_NE(world.shape(bar), nullptr);
      world.shape(bar)->setVisible(false);
    }
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(c.level)));
    EXPECT_TRUE(hud.hintMarkers.empty());
    EXPECT_TRUE(hud.hintComponents.empty());
    EXPECT_EQ(hud.focusedHintMarker, nullptr);
    for (const ObjectID& bar : {hud.healthBarShape, hud.staminaBarShape, hud.energyBarShape})
      EXPECT_EQ(world.shape(bar)->isVisible(), c.barsShown);
  }
}

// The shipped skills keep a cost as a negative energy value: an injectable whose skill costs
// energy lights up once the player's energy covers it, one whose skill gives energy never, and
// a free one while it holds injections.
TEST(HudLetterSlots, AnInjectableLightsUpWhenThePlayerCanPayForItsShippedSkill)
{
  struct ShippedSkills
  {
    ShippedSkills()
    {
      rapidjson::Document skills;
      EXPECT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile("bin/SkillManager.bin", skills));
      SkillLibrary::load(skills, "SkillManager.bin");
      ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
          new ItemTypeAdditionalDataFactory<Vantrel::ItemDataImplant>(Name32("ItemDataImplant")));
      ItemInstance::ms_ItemInstanceAdditionalDataProvider.registerFactory(
          new ItemInstanceAdditionalDataFactory<Vantrel::ItemInstanceDataImplant>(Name32("ItemDataImplant")));
    }
    ~ShippedSkills()
    {
      ItemInstance::ms_ItemInstanceAdditionalDataProvider.removeFactory(Name32("ItemDataImplant"));
      ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Name32("ItemDataImplant"));
      SkillLibrary::clear();
    }
  } shipped;
  World world;
  InventoryComponent& inventory = *world.player->findComponent<InventoryComponent>();
  // Slot by slot: the shipped skill the implant uses, its capacity and the injections it holds.
  struct Slot
  {
    const char* item;
    const char* skill;
    uint32_t capacity, remaining;
  };
  const Slot slots[] = {{"hud_letter_implant_costly", "player_finisher", 3u, 2u}, // costs 20 of 300
                        {"hud_letter_implant_giving", "player_attack_heavy_1", 3u, 2u},
                        {"hud_letter_implant_free", "player_attack_light_1", 3u, 2u},
                        {"hud_letter_implant_free_empty", "player_attack_light_1", 3u, 0u},
                        {"hud_letter_implant_free_endless", "player_attack_light_1", 0u, 0u}};
  HUD3D::InjectableTable injectables;
  std::vector<Ptr<ItemInstance>> items;
  for (const Slot& slot : slots)
  {
    ASSERT_NE(SkillManager::getInstance()->getSkillByName(Name32(slot.skill)), nullptr) << slot.skill;
    ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32(slot.item), 0x200u);
    Vantrel::ItemDataImplantDesc desc;
    desc.NumberOfInjections = slot.capacity;
    type->createAdditionalData(Name32("ItemDataImplant"), &desc);
    type->setItemSkillName(Name32(slot.skill));
    items.push_back(inventory.addItem(Name32(slot.item), 1u));
    static_cast<Vantrel::ItemInstanceDataImplant*>(items.back()->getAdditionalData().getLive())
        ->setRemainingInjections(slot.remaining);
    Vantrel::InjectableData entry;
    entry.item = items.back();
    injectables.push_back(entry);
  }
  auto lit = [&](int32_t p_Slot) {
    const Shape* parent = world.shape(world.hud->actionSlotBurstShapes[p_Slot])->getParentShape();
    return parent->getComponentByName<Tessel::UI3D::ParticleEffectComponent>()->isParticleEffectEnabled();
  };
  // A skill that gives energy leaves the slot's effect as it was (-1).
  const bool before = lit(1);
  struct Case
  {
    float energy;
    int lit[5];
  };
  const Case cases[] = {{0.05f, {0, -1, 1, 0, 1}}, // 15 of 300: short of the cost
                        {0.1f, {1, -1, 1, 0, 1}}};
  for (const Case& c : cases)
  {
    world.stats().setMana(c.energy);
    world.hud->refreshHud(true, false, false, &injectables, nullptr);
    for (int32_t i = 0; i < 5; ++i)
      EXPECT_EQ(lit(i), c.lit[i] < 0 ? before : c.lit[i] == 1) << slots[i].item << " at energy " << c.energy;
  }
}

class HudLetterConversation : public ConversationTestWorld
{
protected:
  void TearDown() override
  {
    listener.reset();
    ConversationTestWorld::TearDown();
    Tessel::UI::System::destroyAllShapes();
    InterpolatorManager::getInstance()->clear();
  }
  std::unique_ptr<Vantrel::Cobble::ConversationInstanceListener> listener;
};

// The vertical look setting, not the horizontal one, decides whether the camera's up and down
// are inverted while a screen conversation runs, for the stick and for the mouse.
TEST_F(HudLetterConversation, AScreenConversationTurnsTheCameraByTheVerticalLookSetting)
{
  const Name32 kCamera(0x514EB665u);
  const Name32 kCameraMouse(0x0D6F0E2Bu);
  setTexts({"hello"});
  struct Case
  {
    bool vertical, horizontal;
  };
  const Case cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.vertical ? "vertical look inverted" : "horizontal look inverted");
    // The settings as the module reads them at start-up, before the input system exists.
    Globals::inputSystem = nullptr;
    world.module->setVerticalLookInverted(c.vertical);
    world.module->setHorizontalLookInverted(c.horizontal);
    Globals::inputSystem = &m_Input;
    listener = std::make_unique<Vantrel::Cobble::ConversationInstanceListener>();
    ConversationInstance::setListener(listener.get());
    ConversationInstance* instance = start(R"({"conversations": [{"name": "talk", "screen": true, "blocks": [
        {"sentences": [{"table": "npc_mara", "text": "hello", "seconds": 5}]}]}]})");
    ASSERT_EQ(listener->getCurrentInstance(), instance);
    EXPECT_EQ(m_Input.getUserInputPollEventBindingYInverted(kCamera), c.vertical);
    EXPECT_EQ(m_Input.getUserInputPollEventBindingYInverted(kCameraMouse), c.vertical);
    ConversationInstance::setListener(nullptr);
    ConversationManager::stopAllConversations();
    ConversationManager::getInstance()->clear();
    listener.reset();
  }
}
} // namespace HudLetterTest
