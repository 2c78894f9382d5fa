// The in-game menu running: held input actions as the engine reports them, the hold bar of the
// trade pages, menu mode's music, and the trader's menu opened by its event in a running game,
// buying one item by a held button over frames and closed again with the clocks restored.

#include "TesselCoreActionBindings.h"
#include "TesselCoreInfluenceNodeComponent.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreStringTable.h"
#include "TesselCoreTimer.h"
#include "TesselFoundationAssert.h"
#include "TesselFoundationJsonParse.h"
#include "TesselUI3DShape.h"
#include "TesselUISystem.h"
#include "VTGameStates.h"
#include "VTDroneModuleItemData.h"
#include "VTGameplay.h"
#include "VTNextUIHelper.h"
#include "VTNextUIItemDetails.h"
#include "VTNextUIItemGrid.h"
#include "VTNextUIItemImages.h"
#include "VTNextUIMenuMode.h"
#include "VTNextUIPageBuyItem.h"
#include "VTNextUIStatusBar.h"
#include "VTNextUITextFormat.h"
#include "VTNextUITradeRules.h"
#include "VTWeaponItemData.h"
#include "VTMenuGameWorld.h"
#include "game/VTTestWorld.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;
using Tessel::Foundation::String;
namespace UI = Tessel::UI;

// These names must equal the action strings in the JSON of SetUp below, where all three are bound
// to the space key and differ only in their trigger. One key report therefore drives a press, a
// hold and a release, and the tests tell them apart by these names.
const Name32 kHold("menu_test_hold");
const Name32 kPress("menu_test_press");
const Name32 kRelease("menu_test_release");

// Records what the input system hands the top state.
class RecordingState : public GameState
{
public:
  RecordingState() : GameState(nullptr) {}
  // Returning true reports the action as handled. The recorder keeps the order of arrival, so a
  // test can compare the whole list and also notice an action that came twice or too early.
  bool onInputAction(Name32 p_Action, uint32_t, float) override
  {
    actions.push_back(p_Action);
    return true;
  }
  // The action name is dropped and only the value kept. That is enough here because the set binds
  // a single hold action, so each recorded value belongs to kHold; with a second hold in the set
  // the values could no longer be told apart.
  bool onInputPushed(Name32 p_Action, float p_Value) override
  {
    progress.push_back(p_Value);
    return true;
  }
  std::vector<Name32> actions;
  std::vector<float> progress;
};

// Time moves only through frame(), so the tests are exact about seconds without waiting for them.
// GoogleTest builds a new fixture for each test, which gives every test its own input system and
// an empty recorder.
class IngameMenuHeldAction : public testing::Test
{
protected:
  void SetUp() override
  {
    const char* text = R"({"actions": [
      {"action": "menu_test_press", "category": "menu_test", "inputs": ["key_space"], "trigger": "press"},
      {"action": "menu_test_hold", "category": "menu_test", "inputs": ["key_space"], "trigger": "hold"},
      {"action": "menu_test_release", "category": "menu_test", "inputs": ["key_space"], "trigger": "release"}]})";
    rapidjson::Document document;
    ASSERT_TRUE(Tessel::Foundation::JsonParse::parse<0>(document, text, std::strlen(text)));
    ASSERT_TRUE(input.setActiveInputActionBindingSet(document, Name32("menu_test"), true, true));
    // With frames of 0.1 s a hold of 0.5 s takes five frames, and each frame adds 0.1 / 0.5 = 0.2
    // to the progress. The expected counts and values in the tests below follow from this number.
    input.setUserInputActionEventBindingTimeout(kHold, 0.5f);
  }
  // One frame as the application runs it: the holds advance, then both queues are delivered.
  void frame(float p_Seconds)
  {
    // Advancing comes before delivery so that the time of this frame already shows in what the
    // state receives in the same frame: the first frame after a key press reports 0.2, not 0.
    // Swapping the order would deliver each step one frame late and break the counts below.
    input.advanceHeldActions(p_Seconds);
    input.deliverQueuedActions(&state);
    input.deliverPolledEvents(&state);
  }

  Next::InputSystem input;
  RecordingState state;
};

TEST_F(IngameMenuHeldAction, AHoldReportsItsProgressAndFiresOnceWhenItsTimeIsUp)
{
  // The key is reported down once and stays down for the input system until it is reported up. The
  // eight frames make 0.8 s, three frames more than the hold needs, so a hold that fired again or
  // went on reporting progress would show.
  input.reportInput("key_space", true);
  for (int i = 0; i < 8; ++i)
    frame(0.1f);
  // The press fires at once; the hold after 0.5 s; nothing more while the key stays down.
  ASSERT_EQ(state.actions, (std::vector<Name32>{kPress, kHold}));
  // Five values for eight frames: 0.2, 0.4, 0.6, 0.8 and 1.0, then silence although the key is
  // still down. The last value is the full 1.0, so a progress bar driven by it fills before the
  // reports end. The size is asserted first because the next lines index the list.
  ASSERT_EQ(state.progress.size(), 5u);
  EXPECT_NEAR(state.progress[0], 0.2f, 1e-5f);
  EXPECT_NEAR(state.progress[4], 1.0f, 1e-5f);
  input.reportInput("key_space", false);
  frame(0.1f);
  EXPECT_EQ(state.actions.back(), kRelease);
  EXPECT_FALSE(input.isHoldRunning(kHold));
}

// Five frames complete the first hold of 0.5 s. The time is then cut to 0.2 s and the progress
// reset, so two more frames of 0.1 s complete a second hold without the key ever going up. Without
// the reset the finished hold would stay silent, as the test above shows.
TEST_F(IngameMenuHeldAction, ResettingTheProgressRepeatsAHoldWithTheNewTime)
{
  input.reportInput("key_space", true);
  for (int i = 0; i < 5; ++i)
    frame(0.1f);
  input.setUserInputActionEventBindingTimeout(kHold, 0.2f);
  input.resetActionIdProgress(kHold);
  for (int i = 0; i < 2; ++i)
    frame(0.1f);
  EXPECT_EQ(std::count(state.actions.begin(), state.actions.end(), kHold), 2);
  // Released before completing: no further hold.
  input.resetActionIdProgress(kHold);
  // One frame reaches 0.1 of 0.2 s, half of the hold. Letting go there must drop the hold, so the
  // count stays at two after the next frame.
  frame(0.1f);
  input.reportInput("key_space", false);
  frame(0.1f);
  EXPECT_EQ(std::count(state.actions.begin(), state.actions.end(), kHold), 2);
}

TEST_F(IngameMenuHeldAction, ACoolingDownActionIsHeldBackUntilItsTimeRunsOutOrIsReset)
{
  // The press is dropped while its cool-down runs; the hold makes no progress meanwhile.
  input.setActionIdCooldown(kPress, 0.25f);
  // Both cool-downs run from 0.25 s in steps of 0.1 s: 0.15 is left after the first frame, 0.05
  // after the second, and the third ends them. The press arrives in the first frame, inside its
  // cool-down, and is lost for good; it isn't delivered later.
  input.setActionIdCooldown(kHold, 0.25f);
  input.reportInput("key_space", true);
  frame(0.1f);
  EXPECT_TRUE(state.actions.empty());
  EXPECT_TRUE(state.progress.empty());
  frame(0.1f);
  frame(0.1f);
  // The cool-down stops at zero instead of going to 0.25 - 0.3 = -0.05. The frame that ends it
  // also counts in full for the hold, which is why the last progress is already 0.2 after this
  // third frame.
  EXPECT_FLOAT_EQ(input.getActionIdCooldown(kHold), 0.0f) << "run out after 0.3 s";
  EXPECT_NEAR(state.progress.back(), 0.2f, 1e-5f);
  // A reset cool-down lets the next hold of a held button start at once.
  for (int i = 0; i < 4; ++i)
    frame(0.1f);
  // Four more frames take the hold from 0.2 to 1.0, so it fires once. Comparing the whole list
  // also proves that the press never came after its cool-down ended, although the key was down all
  // the time.
  ASSERT_EQ(state.actions, std::vector<Name32>{kHold});
  input.setActionIdCooldown(kHold, 5.0f);
  input.resetActionIdProgress(kHold);
  frame(0.1f);
  // Still the five values of the first hold: the frame after the reset adds none while the new
  // cool-down of 5 s runs. Resetting that cool-down lets the five frames that follow complete a
  // second hold, with the key held since the start.
  EXPECT_EQ(state.progress.size(), 5u) << "no progress while cooling down";
  input.resetActionIdCooldown(kHold);
  for (int i = 0; i < 5; ++i)
    frame(0.1f);
  EXPECT_EQ(std::count(state.actions.begin(), state.actions.end(), kHold), 2);
}

TEST(IngameMenuBindings, ATriggerOtherThanPressReleaseOrHoldRefusesTheSet)
{
  ActionBindingSet set;
  String error;
  const char* text = R"({"actions": [{"action": "a", "category": "c", "inputs": ["key_space"], "trigger": "twice"}]})";
  // An unknown trigger fails the whole parse rather than leaving out the one action, and the error
  // text has to name the field at fault. Only the word is searched for, so the rest of the message
  // may be reworded.
  EXPECT_FALSE(ActionBindingSet::parse(text, std::strlen(text), set, error));
  EXPECT_NE(error.find("trigger"), String::npos);
}

// A cell of the trade grids: the progress display below it.
class IngameMenuProgressTracker : public testing::Test
{
protected:
  void SetUp() override
  {
    // Two cells of the same build: each has one hidden child that holds the bar. The tests reach
    // them by child index, so the order in this text matters. The bar of the first cell has the
    // uneven scale 1, 0.5, 2, which makes a change of height or depth visible when only the width
    // should move.
    const char* text = R"({"name": "tracker_test_cells", "children": [
      {"name": "cell_a", "components": [{"type": "Panel"}], "children": [
        {"name": "0xE21A12E5", "visible": false, "children": [{"name": "0x28A945BF", "scale": [1, 0.5, 2],
                                                              "components": [{"type": "Panel"}]}]}]},
      {"name": "cell_b", "components": [{"type": "Panel"}], "children": [
        {"name": "0xE21A12E5", "visible": false, "children": [{"name": "0x28A945BF", "components": [{"type": "Panel"}]}]}]}]})";
    rapidjson::Document document;
    ASSERT_TRUE(Tessel::Foundation::JsonParse::parse<0>(document, text, std::strlen(text)));
    String error;
    root = UI::System::createShape(document, Ref::Invalid, error);
    ASSERT_TRUE(root.valid()) << error.c_str();
    cellA = UI::Shape::getChildByIndex(root, 0u);
    cellB = UI::Shape::getChildByIndex(root, 1u);
    progressRoot = UI::Shape::getChildByIndex(cellA, 0u);
    bar = UI::Shape::getChildByIndex(progressRoot, 0u);
  }
  // Destroying the root takes the whole tree down, so the cell and bar references kept beside it
  // are not to be used afterwards.
  void TearDown() override { UI::System::destroyShape(root); }

  Ref root;
  Ref cellA;
  Ref cellB;
  Ref progressRoot;
  Ref bar;
  Vantrel::UINext::ProgressTracker tracker;
};

// Each case feeds one progress value to a freshly armed tracker and checks four results together:
// whether the bar is visible, its width, whether the cell is still tracked, and whether the hold
// sound is playing.
TEST_F(IngameMenuProgressTracker, TheBarShowsTheHoldAndHidesBelowItsThreshold)
{
  struct Case
  {
    float progress;
    bool shown;
    float scaleX;
    bool armedAfter;
    bool soundPlaying;
  };
  // The values sit close to both limits. 0.0000011 still counts as a hold, 0.0000005 does not: it
  // hides the bar, leaves the width alone and disarms. 0.9999995 is already taken as complete, so
  // the sound ends while the cell stays tracked, and 1.7 is cut to a width of 1.
  const Case cases[] = {
      {0.5f, true, 0.5f, true, true},        {0.0000011f, true, 0.0000011f, true, true},
      {0.9999995f, true, 0.9999995f, true, false}, {1.7f, true, 1.0f, true, false},
      {0.0000005f, false, 1.0f, false, false},
  };
  for (const Case& c : cases)
  {
    // The tracker and the bar are shared by all cases, so each starts with a reset, finds its
    // shapes again, arms the cell and gets the bar's scale back. For the last case this makes the
    // expected width 1.0 mean untouched, not left over from the case of 1.7.
    tracker.reset();
    tracker.setUIRefsFromShape(cellA);
    tracker.setTrackedShape(cellA);
    UI::Shape::setScale(bar, glm::vec3(1.0f, 0.5f, 2.0f));
    tracker.updateProgress(c.progress);
    EXPECT_EQ(UI::Shape::getVisible(progressRoot), c.shown) << c.progress;
    // The tolerance of 1e-6 is wider than the distance of 0.9999995 from 1, so this line accepts
    // either width there; what separates that case from a running hold is the sound check below.
    EXPECT_NEAR(UI::Shape::getScale(bar).x, c.scaleX, 1e-6f) << c.progress;
    // Only the width follows the progress.
    EXPECT_EQ(UI::Shape::getScale(bar).y, 0.5f);
    EXPECT_EQ(UI::Shape::getScale(bar).z, 2.0f);
    EXPECT_EQ(tracker.isTrackedShape(cellA), c.armedAfter) << c.progress;
    EXPECT_EQ(SoundSystem::isPlaying(tracker.soundInstance), c.soundPlaying) << c.progress;
  }
}

// A refusal is shown as a full bar whatever progress the hold had, and it ends the tracking, so
// the cell must be armed again before another hold can draw on the bar.
TEST_F(IngameMenuProgressTracker, ARefusalFillsTheBarInItsColourAndDisarms)
{
  tracker.setUIRefsFromShape(cellA);
  tracker.setTrackedShape(cellA);
  tracker.showError();
  EXPECT_TRUE(UI::Shape::getVisible(progressRoot));
  EXPECT_EQ(UI::Shape::getScale(bar).x, 1.0f);
  EXPECT_FALSE(tracker.isTrackedShape(cellA));
  EXPECT_EQ(SoundSystem::getLastUISound(), Vantrel::UINext::ProgressTracker::kSoundHoldRefused);
  // Moving to another cell hides the old bar; the new cell's stays hidden until a hold.
  tracker.onShapeCursorIsOverChanged(cellB, cellA);
  // The cell now under the cursor is the first argument above and the one just left is the second.
  // The bar of the old cell was left visible by the refusal, so this proves that the move itself
  // hides it.
  EXPECT_FALSE(UI::Shape::getVisible(progressRoot));
  EXPECT_FALSE(UI::Shape::getVisible(UI::Shape::getChildByIndex(cellB, 0u)));
}

// Menu mode takes over exclusive slot 9 for its own music and slot 1 for the sound it is given,
// and remembers what slot 9 was playing. Leaving has to undo all of it: the pause, the sound in
// slot 1 and the music in slot 9.
TEST(IngameMenuMode, LeavingRestartsTheRememberedMusicOnceWhereItStopped)
{
  const Name32 music("menu_test_music");
  SoundEventInstance* playing = SoundSystem::playExclusive(9, music);
  ASSERT_NE(playing, nullptr);
  // A position and a parameter value that a newly started sound would not have. They let the
  // checks after leaving tell music that was carried on from music that merely began again under
  // the same name.
  playing->setTimePosition(12.5f);
  playing->setParameterValue(7u, 0.25f);
  // Without the main game state there is no world camera to keep: reported, and the sound
  // steps still run.
  const uint64_t reports = Tessel::Foundation::Assert::getFatalAssertionCount();
  // The missing camera raises a fatal assertion that is counted and then returned from, so the
  // call goes on. The count is compared with the one taken just before, since earlier tests in the
  // same process may have raised it too.
  Vantrel::UINext::enterMenuMode(Name32("menu_test_sound"));
  EXPECT_GT(Tessel::Foundation::Assert::getFatalAssertionCount(), reports);
  EXPECT_TRUE(SoundSystem::areSoundsPaused());
  EXPECT_EQ(SoundSystem::getExclusive(9), Name32(0xfd41fbbcu));
  EXPECT_EQ(SoundSystem::getExclusive(1), Name32("menu_test_sound"));
  Vantrel::UINext::leaveMenuMode();
  EXPECT_FALSE(SoundSystem::areSoundsPaused());
  EXPECT_EQ(SoundSystem::getExclusive(1), Name32::Blank);
  // The instance is asked for again because the pointer from the start belongs to the sound that
  // menu mode replaced. Name, position and parameter have to match what was remembered on
  // entering.
  const SoundEventInstance* restarted = SoundSystem::getExclusiveInstance(9);
  ASSERT_NE(restarted, nullptr);
  EXPECT_EQ(restarted->description, music);
  EXPECT_EQ(restarted->getTimePosition(), 12.5f);
  EXPECT_EQ(restarted->getParameterValue(7u), 0.25f);
  // A second leave has nothing left to restart.
  SoundSystem::stopExclusive(9);
  // Slot 9 was emptied just before. If the first leave had kept the remembered music, this second
  // one would fill the slot again, and the game would get its old music back each time menu mode
  // is left.
  Vantrel::UINext::leaveMenuMode();
  EXPECT_EQ(SoundSystem::getExclusiveInstance(9), nullptr);
}

using IngameMenuTrader = VTMenuTest::MenuGame;

// This runs the whole purchase through the game's frame loop: the event opens the menu, the cursor
// picks the cell, a held key buys, and the close action returns to play. The frames between the
// steps let each one take effect before the next relies on it.
TEST_F(IngameMenuTrader, TheTraderEventOpensTheBuyPageAndAHeldButtonBuysOneUnit)
{
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->hasSheets());
  // The clock is fetched before the menu opens and the same pointer is checked again after
  // closing, so both checks speak of one clock that was stopped and then released.
  Clock* clockA = clock(0x36a2aa21u);
  trader->fireEvent(Vantrel::NextUIGameState::kEventOpenTrader, new ObjectEventArgs(trader.get(), trader.get(), 0u));
  ASSERT_EQ(states().getTopGameState(), menu);
  EXPECT_EQ(Vantrel::NextUIGameState::getCurrentPageSet(), 2u);
  EXPECT_TRUE(clockA->isStopped());
  // Opening the menu also switches the key bindings to its own set. The space key reported below
  // acts as the buy button through that set.
  EXPECT_EQ(input().getActionBindings().getActiveBindingSetName(), Name32("NextUI"));
  frames(3);
  pointAt(Name32("menu_trader_stim"));
  frames(1);

  // Press and hold the buy button for 1.2 s: one stim bought for 40, banked pool first.
  input().reportInput("key_space", true);
  // 72 frames are 1.2 s at 60 frames a second: past the first hold of 1.0 s but well short of a
  // second unit, which would need 0.9 s more and so about 1.9 s in all. The margins keep the
  // result at one unit even if a frame is lost at the start.
  frames(72);
  InventoryComponent* inventory = player->findComponent<InventoryComponent>();
  Ptr<ItemInstance> bought = inventory->getItem(Name32("menu_trader_stim"));
  ASSERT_TRUE(bought);
  EXPECT_EQ(bought->getQuantity(), 1u);
  // The player starts with 50 banked and 30 carried. The price of 40 fits into the banked pool,
  // which drops to 10, and the carried 30 are not touched.
  EXPECT_EQ(stats->getBankedExperience(), 10.0f);
  EXPECT_EQ(stats->getCurrentExperience(), 30.0f);
  // Holding on, the next unit needs 0.9 s; releasing first buys nothing more.
  input().reportInput("key_space", false);
  frames(60);
  EXPECT_EQ(inventory->getItem(Name32("menu_trader_stim"))->getQuantity(), 1u);
  // The hold time shrinks for repeated buying while the key stays down, so it has to be back at
  // 1.0 after the release, or the next purchase would start with the shortened time.
  EXPECT_FLOAT_EQ(Vantrel::UINext::BuyItemPage::buyHoldTimeout, 1.0f);

  // The close action closes the menu; the clocks run again.
  input().queueInputAction(Vantrel::NextUIGameState::kActionCloseMenu, 0u);
  // A queued action does nothing until a frame delivers it, so the state and the clocks may be
  // checked only after this frame.
  frames(1);
  EXPECT_NE(states().getTopGameState(), menu);
  EXPECT_FALSE(clockA->isStopped());
}

// The menu shows the menu character through the camera of the influence node that serves it;
// a nearer node of a kind the menu leaves out does not move the camera, and closing the menu
// lets the node go.
TEST_F(IngameMenuTrader, OpeningTheMenuMovesTheGameCameraToTheMenuCharactersNode)
{
  ASSERT_NE(menu, nullptr);
  Level* level = LevelManager::getInstance()->getMainLevel();
  GameObject* camera = world.module->getGameCamera();
  InfluenceNodeControllerComponent* influence = world.module->getInfluenceNodeCameraController().getLive();
  ASSERT_NE(level, nullptr);
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(influence, nullptr);
  // The test's main level holds no hero: a stand of the menu character's name takes its place.
  Ptr<GameObject> menuCharacter(new GameObject(Name32("char_hero_inventory")));
  // The character stands far from the origin, and both nodes and the camera target are placed
  // around this point. The nodes' distances below are measured from here: 100 units for the menu's
  // node and 10 for the other.
  menuCharacter->setWorldPosition(glm::vec3(2000.0f, 0.0f, 0.0f));
  level->addObject(menuCharacter);
  // Builds an object that carries one influence node and puts it into the main level. Both nodes
  // share the radius of 300, the reference object and the target; they differ only in mask, place
  // and camera position, so the choice between them depends on nothing else.
  const auto addNode = [&](const char* p_Name, uint32_t p_Mask, const glm::vec3& p_At, const glm::vec3& p_Camera) {
    Ptr<GameObject> object(new GameObject(Name32(p_Name)));
    object->setWorldPosition(p_At);
    // The node is created raw, filled in, and then handed to a Ptr for the object to hold. It is
    // complete before the object enters the level, so no update can see it half set up.
    auto* node = new InfluenceNodeComponent();
    node->m_NodeMask = p_Mask;
    node->m_Radius = 300.0f;
    node->m_ReferenceObjectName = menuCharacter->getName();
    node->m_CameraPosition = p_Camera;
    node->m_CameraTarget = glm::vec3(2000.0f, 110.0f, 0.0f);
    object->addComponent(Ptr<GameObjectComponent>(node));
    level->addObject(object);
    return object;
  };
  const glm::vec3 menuView(2090.0f, 150.0f, -260.0f);
  // Both nodes are within their radius of the character. A choice by distance alone would take the
  // second one, at 10 units, and send the camera to (-500, -500, -500); its mask 0x20 must keep it
  // out, leaving the node with mask 0x1.
  Ptr<GameObject> menuNode = addNode("menu_test_camera_node", 0x1u, glm::vec3(2100.0f, 0.0f, 0.0f), menuView);
  Ptr<GameObject> playNode = addNode("menu_test_play_node", 0x20u, glm::vec3(2010.0f, 0.0f, 0.0f), glm::vec3(-500.0f));
  // A start position far from the expected view, so that the check below can't pass with a camera
  // that never moved.
  const glm::vec3 before(7.0f, 8.0f, 9.0f);
  camera->setWorldPosition(before);

  trader->fireEvent(Vantrel::NextUIGameState::kEventOpenTrader, new ObjectEventArgs(trader.get(), trader.get(), 0u));
  ASSERT_EQ(states().getTopGameState(), menu);
  frames(2);
  // After two frames the camera is already at the node's position within a thousandth of a unit,
  // and the blend weight below is a full 1. The menu's view is taken at once, with no slow blend
  // from the play camera.
  EXPECT_LT(glm::length(camera->getWorldPosition() - menuView), 1.0e-3f);
  // The camera looks along its local +Z axis. The direction from the view to the target is (-90,
  // -40, 260) before scaling to length one, and a dot product above 0.999 allows an error of
  // roughly 2.5 degrees.
  const glm::vec3 view = camera->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
  EXPECT_GT(glm::dot(view, glm::normalize(glm::vec3(2000.0f, 110.0f, 0.0f) - menuView)), 0.999f);
  EXPECT_EQ(influence->getCameraInfluenceNode(), menuNode.get());
  EXPECT_EQ(influence->getBlendWeight(), 1.0f);

  // The menu ignores a close that comes soon after it opened; another test here sees it refused
  // after 5 frames and accepted after 35. With these 60 the close below is sure to be taken.
  frames(60);
  input().queueInputAction(Vantrel::NextUIGameState::kActionCloseMenu, 0u);
  frames(1);
  ASSERT_NE(states().getTopGameState(), menu);
  // Closing must let go of the node and bring the weight to zero, or the menu's view would go on
  // pulling at the camera during play.
  EXPECT_EQ(influence->getCameraInfluenceNode(), nullptr);
  EXPECT_EQ(influence->getBlendWeight(), 0.0f);
  for (const Ptr<GameObject>& object : {menuNode, playNode, menuCharacter})
    level->removeObject(object.get());
}

// A purchase's notification shows the item's small icon on the small background its kind and
// level choose (a kind that has none is shown without one, not on the list's default); a tech
// scrap gain shows the amount in near white before the currency's name, with the currency's
// icon and no background.
TEST_F(IngameMenuTrader, NotificationsShowTheBoughtItemOnItsBackgroundAndTheGainedAmount)
{
  // The menu level shows no notifications by text id: a level of the game takes its place.
  LevelManager& levels = *LevelManager::getInstance();
  // The manager gives the main level as a plain pointer, but putting it back takes a Ptr. The loop
  // finds the Ptr in the level list that holds that same level, and it also keeps the level alive
  // while the other one stands in its place.
  Ptr<Level> previous;
  for (const Ptr<Level>& level : levels.getLevels())
    previous = level.get() == levels.getMainLevel() ? level : previous;
  levels.setMainLevel(Ptr<Level>(new Level(Name32("menu_test_shop"))));
  struct Case
  {
    const char* name;
    uint32_t flags;
    int32_t level;
    Name32 background;
  };
  // The level in a case is not the tier in the image name: the weapon at level 12 gets the tier 2
  // image, the implant at level 3 the tier 3 one. The last two cases share the quest bit 0x400;
  // the two further bits of the last one turn the white background into none.
  const Case cases[] = {
      {"menu_note_material", 0x2000u, 7, Name32(0x1af3e9d9u)},
      {"menu_note_implant", 0x200u, 3, Name32("tier3_background_32")},
      {"menu_note_weapon", 0x2u, 12, Name32("tier2_background_32")},
      {"menu_note_quest", 0x400u, 1, Vantrel::UINext::kWhiteBackground},
      {"menu_note_unshown", 0x400u | 0x400000u | 0x200000u, 1, Name32::UNDEFINED},
  };
  const Vantrel::GenericNotificationList& notes = world.module->getNotifications();
  for (const Case& c : cases)
  {
    ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32(c.name), c.flags);
    type->setItemLevel(c.level);
    type->setIconNameSmall(Name32("icon_note_small"));
    // The size is taken before each purchase, so growth proves that this call added an entry. Row
    // 0 is the newest entry, which is why the same index is read in every round and again for the
    // scrap gain.
    const unsigned char before = notes.size();
    Vantrel::VTHelper::notifyItemBought(type);
    ASSERT_GT(notes.size(), before) << c.name;
    const Vantrel::GenericNotificationEntry& entry = notes.getRowEntry(0u);
    EXPECT_EQ(entry.backgroundImage, c.background) << c.name;
    EXPECT_EQ(entry.iconImage, Name32("icon_note_small")) << c.name;
    EXPECT_EQ(entry.imageSet, Name32("vt_ui_items")) << c.name;
  }
  Vantrel::VTHelper::notifyTechScrapGained(1234);
  const Vantrel::GenericNotificationEntry& gain = notes.getRowEntry(0u);
  // The amount 1234 appears as 1.234, with a dot between the thousands, and only the sign and
  // number are inside the colour tag. The currency's name is read from the string table here as
  // well, so the check holds in whatever language is loaded.
  EXPECT_EQ(std::string(gain.text.c_str()),
            std::string("<fx color=0xFFF8F8F8> + 1.234</fx> ") +
                Vantrel::Helper::getLocalizedString(Name32(0x499d1d63u), Vantrel::Helper::kInterfaceTable).c_str());
  EXPECT_EQ(gain.iconImage, Name32("icon_char_techscrap"));
  EXPECT_EQ(gain.backgroundImage, Name32::UNDEFINED);
  EXPECT_EQ(gain.imageSet, Name32("vt_ui_next"));
  // The level manager is shared with the other tests, so the former main level goes back before
  // this one ends.
  levels.setMainLevel(previous);
}

// The same hold of 72 frames that buys a stim in the test above is used on the blade. It runs to
// its end here too, so the unchanged pools come from the refusal and not from a hold that was too
// short.
TEST_F(IngameMenuTrader, AnUnaffordableItemIsRefusedAndNothingChanges)
{
  ASSERT_NE(menu, nullptr);
  trader->fireEvent(Vantrel::NextUIGameState::kEventOpenTrader, new ObjectEventArgs(trader.get(), trader.get(), 0u));
  frames(3);
  pointAt(Name32("menu_trader_blade"));
  frames(1);
  input().reportInput("key_space", true);
  frames(72);
  input().reportInput("key_space", false);
  frames(2);
  EXPECT_FALSE(player->findComponent<InventoryComponent>()->getItem(Name32("menu_trader_blade")));
  EXPECT_EQ(stats->getBankedExperience(), 50.0f);
  EXPECT_EQ(stats->getCurrentExperience(), 30.0f);
  // The key has been released and two frames have run by now, and the refusal is still the last
  // sound of the interface: letting go after a refusal plays nothing of its own.
  EXPECT_EQ(SoundSystem::getLastUISound(), Vantrel::UINext::ProgressTracker::kSoundHoldRefused);
}

// Two guards of the menu. An object with an inventory but no buy-back child can't open it at all,
// and an open menu turns down a close action in its first moments, so that input from the opening
// can't shut it again.
TEST_F(IngameMenuTrader, ATraderWithoutBuyBackChildOpensNothingAndACloseTooSoonIsIgnored)
{
  ASSERT_NE(menu, nullptr);
  Ptr<GameObject> plain(new GameObject(Name32("menu_plain_trader")));
  plain->addComponent(Ptr<GameObjectComponent>(new InventoryComponent()));
  plain->fireEvent(Vantrel::NextUIGameState::kEventOpenTrader, new ObjectEventArgs(plain.get(), plain.get(), 0u));
  EXPECT_NE(states().getTopGameState(), menu);

  trader->fireEvent(Vantrel::NextUIGameState::kEventOpenTrader, new ObjectEventArgs(trader.get(), trader.get(), 0u));
  ASSERT_EQ(states().getTopGameState(), menu);
  frames(5);
  // The action goes straight to the menu instead of through the queue, because the return value is
  // what shows the refusal. Five frames, about 0.08 s, are too soon; after 30 more, about 0.58 s,
  // the same call is accepted. The limit lies somewhere between.
  EXPECT_FALSE(menu->onInputAction(Vantrel::NextUIGameState::kActionCloseMenu, 0u, 1.0f));
  EXPECT_EQ(states().getTopGameState(), menu);
  frames(30);
  EXPECT_TRUE(menu->onInputAction(Vantrel::NextUIGameState::kActionCloseMenu, 0u, 1.0f));
  EXPECT_NE(states().getTopGameState(), menu);
}
} // namespace

namespace
{
// The buy page's first filter offers name, newest and level; it opens on newest.
TEST_F(IngameMenuTrader, TheSortRowCyclesAndTakesClicksOnItsIcons)
{
  ASSERT_NE(menu, nullptr);
  // Sorting by name goes by the displayed text, so both types get a descriptive name and the loop
  // below enters a text for each. Blade comes before Stim, the reverse of the newest-first order,
  // so the two sort modes can't be mistaken for each other.
  ItemTypeManager::getInstance()->getByName(Name32("menu_trader_blade"))->setDescriptiveName(Name32("Blade"));
  ItemTypeManager::getInstance()->getByName(Name32("menu_trader_stim"))->setDescriptiveName(Name32("Stim"));
  for (const char* name : {"Blade", "Stim"})
    StringMultiTable::obtain().addStringTable(StringMultiTable::kInterfaceTable)->setString(Name32(name), name);
  trader->fireEvent(Vantrel::NextUIGameState::kEventOpenTrader, new ObjectEventArgs(trader.get(), trader.get(), 0u));
  frames(3);
  auto* grid = static_cast<Vantrel::UINext::ItemGrid*>(menu->getWidget(Vantrel::UINext::kWidgetItemGrid));
  // Reads the grid's list afresh at each call, since sorting changes it. The second bound stops at
  // the end of a shorter list, which then simply fails the comparison instead of reading past the
  // end.
  const auto firstTwo = [grid] {
    std::vector<std::string> names;
    for (size_t i = 0u; i < 2u && i < grid->getItems().size(); ++i)
      names.emplace_back(grid->getItems()[i]->getItemType()->getName().getString());
    return names;
  };
  // The sort modes are single bits: 0x1 is name, 0x2 newest and 0x4 level. Stepping on from newest
  // gives 0x4, and the click on the first icon gives 0x1.
  EXPECT_EQ(grid->getCurrentSortMode(), 0x2u);
  EXPECT_EQ(firstTwo(), (std::vector<std::string>{"menu_trader_stim", "menu_trader_blade"})) << "the newest first";
  EXPECT_EQ(grid->getSortModeCount(), 3u);
  EXPECT_EQ(UI::Component::Text::getText(grid->getSortTitle()), "Sorted by newest");
  const std::string row = UI::Component::Text::getText(grid->getSortModeRow()).c_str();
  EXPECT_NE(row.find("sort_name_infield"), std::string::npos) << row;
  // The space at the end belongs to the search. The icons of the modes not in use end in _infield,
  // as the line above finds for name, and the space makes sure that newest is drawn with the plain
  // image of the chosen mode.
  EXPECT_NE(row.find("vt_ui_next:sort_newest "), std::string::npos) << row;

  input().queueInputAction(Vantrel::UINext::kActionNextSortMode, 0u);
  frames(1);
  EXPECT_EQ(grid->getCurrentSortMode(), 0x4u);
  EXPECT_EQ(UI::Component::Text::getText(grid->getSortTitle()), "Sorted by level");
  EXPECT_EQ(SoundSystem::getLastUISound(), Name32(0xf412ab80u));

  // A click on the first icon of the row (56 of the row's units per icon, laid out with the
  // sheet) chooses sorting by name.
  const Ref sortRow = grid->getSortModeRow();
  const Tessel::UI3D::ScreenRect rowRect = UI::System::getShape(sortRow)->getScreenRect(UI::System::getScreenSize());
  // 28 is the middle of the first icon, which is 56 units wide. Dividing by the row's width gives
  // a share of the row that can be applied to its width on screen: for a row of 168 units it would
  // be 28 / 168, a sixth of the way across.
  const float firstIcon = 28.0f / UI::Shape::getSize(sortRow).offsetX;
  UI::System::setCursorPosition(glm::vec2(rowRect.min.x + rowRect.size().x * firstIcon, rowRect.center().y));
  // Checks that the cursor really hits the row before the select action is sent, so a failure
  // further down points to the sorting and not to the layout.
  ASSERT_EQ(UI::System::getShapeCursorIsOver(), sortRow);
  input().queueInputAction(Vantrel::UINext::kActionSelect, 0u);
  frames(1);
  EXPECT_EQ(grid->getCurrentSortMode(), 0x1u);
  EXPECT_EQ(firstTwo(), (std::vector<std::string>{"menu_trader_blade", "menu_trader_stim"}));
  EXPECT_EQ(UI::Component::Text::getText(grid->getSortTitle()), "Sorted by name");
}
} // namespace

namespace
{
// Two weapons are built so that each is better in one value: the light one has the lower damage,
// 10 against 20, and the higher energy gain, 1.2 against 1.0. A single comparison must then show a
// loss in one line and a gain in another.
TEST_F(IngameMenuTrader, TheDetailsPanelComparesValuesAndFillsItsLineAreas)
{
  ASSERT_NE(menu, nullptr);
  ItemTypeManager& types = *ItemTypeManager::getInstance();
  for (const auto& [name, damage, energy] : {std::tuple{"menu_details_light", 10, 1.2f}, {"menu_details_heavy", 20, 1.0f}})
  {
    ItemType* type = types.getByName(Name32(name));
    // The item type manager outlives a single test, so a type that is already registered is taken
    // up again rather than added twice. Other tests in this file follow the same pattern.
    if (type == nullptr)
      type = types.addItemType(Name32(name), 0x2u);
    Vantrel::ItemDataWeaponDesc desc;
    desc.BaseDamagePhysical = damage;
    desc.EnergyGenerateModifier = energy;
    ASSERT_TRUE(type->createAdditionalData(Name32("ItemDataWeapon"), &desc));
  }
  trader->fireEvent(Vantrel::NextUIGameState::kEventOpenTrader, new ObjectEventArgs(trader.get(), trader.get(), 0u));
  frames(3);
  auto* details = static_cast<Vantrel::UINext::PanelItemDetails*>(menu->getWidget(Vantrel::UINext::kWidgetDetailsA));
  ItemInstance light(types.getByName(Name32("menu_details_light")));
  ItemInstance heavy(types.getByName(Name32("menu_details_heavy")));
  light.setItemLevel(3);
  heavy.setItemLevel(3);
  const auto text = [](Ref p_Shape) { return std::string(UI::Component::Text::getText(p_Shape).c_str()); };

  // Compared with a heavier weapon: the lower damage is red, the higher energy gain green.
  details->setDisplayFlags(Vantrel::UINext::PanelItemDetails::kCompare);
  details->setItem(&light, 3, &heavy, 3, 2u);
  EXPECT_NE(text(details->getMainStatText()).find(std::string("<fx color=0x") + Vantrel::Helper::kColorNegative), std::string::npos)
      << text(details->getMainStatText());
  // At level 3 the base damage of 10 is shown as 11, and the heavy weapon's 20 becomes 22 further
  // down. The panel shows values scaled by the item's level, not those of the type's description.
  EXPECT_NE(text(details->getMainStatText()).find("11"), std::string::npos);
  ASSERT_GE(details->getMainLineCount(), 3u);
  EXPECT_EQ(details->getElementLineCount(), 0u) << "no elemental damage: the zero line is not shown";
  // The energy line is searched for by its text, as its place among the lines is not fixed here.
  // The modifier 1.2 is shown as its distance from 1, so +20%, and the flag makes sure that the
  // colour check inside the loop has run at all.
  bool energyShown = false;
  for (uint32_t i = 0u; i < details->getMainLineCount(); ++i)
  {
    const std::string value = text(details->getMainLine(i).value);
    if (value.find("+20%") != std::string::npos)
    {
      energyShown = true;
      EXPECT_NE(value.find(Vantrel::Helper::kColorPositive), std::string::npos) << value;
    }
    EXPECT_TRUE(UI::Shape::getVisible(details->getMainLine(i).root));
  }
  EXPECT_TRUE(energyShown);

  // The same item previewed at the next tier: the tier and the damage point up.
  details->setDisplayFlags(Vantrel::UINext::PanelItemDetails::kUpgradePreview);
  // The item itself was set to level 3, and 4 is passed as the level to show. That difference is
  // what the arrow in the tier text reports, even though the same item stands on both sides.
  details->setItem(&light, 4, &light, 4, 2u);
  EXPECT_NE(text(details->getTierText()).find("diff_arrow_up"), std::string::npos) << text(details->getTierText());
  details->setItem(&light, 3, &heavy, 3, 1u);
  EXPECT_NE(text(details->getMainStatDiffText()).find("diff_arrow_up"), std::string::npos);
  // The closing bracket in the search text ties the number to the end of the difference, so 22 has
  // to be the value reached and not just digits somewhere in the text.
  EXPECT_NE(text(details->getMainStatDiffText()).find("22]"), std::string::npos) << text(details->getMainStatDiffText());

  // Nothing to show: the empty text alone, every line hidden.
  details->setItem(nullptr, 0, nullptr, 0, 0u);
  EXPECT_EQ(details->getMainLineCount(), 0u);
  EXPECT_FALSE(UI::Shape::getVisible(details->getMainLine(0u).root));
  EXPECT_EQ(text(details->getMainStatText()), "");
  EXPECT_EQ(text(details->getTierText()), "");
}
} // namespace

namespace
{
TEST_F(IngameMenuTrader, TheStatusBarShowsWeightAndEnergyCells)
{
  ASSERT_NE(menu, nullptr);
  // The status bar's limits come from these values: the weight capacity equals the character level
  // of 12, and each energy cell stands for 100 mana, so 700 and 300 make the text 3/7.
  stats->setCharacterLevel(12u);
  stats->setMaxMana(700);
  stats->setManaAbsolute(300);
  trader->fireEvent(Vantrel::NextUIGameState::kEventOpenTrader, new ObjectEventArgs(trader.get(), trader.get(), 0u));
  frames(3);
  auto* bar = static_cast<Vantrel::UINext::StatusBar*>(menu->getWidget(Vantrel::UINext::kWidgetStatusBar));
  const auto text = [](Ref p_Shape) { return std::string(UI::Component::Text::getText(p_Shape).c_str()); };
  // If the shape has no text component the lambda returns -1 in every channel. No expected colour
  // has that value, so the comparison fails with a message instead of the test crashing on a null
  // pointer.
  const auto color = [](Ref p_Shape) {
    const auto* component = UI::System::getShape(p_Shape)->getComponentByName<Tessel::UI3D::TextComponent>();
    return component != nullptr ? component->getColorText() : glm::vec4(-1.0f);
  };
  EXPECT_EQ(text(bar->getWeightText()), "0/12");
  EXPECT_EQ(text(bar->getEnergyText()), "3/7");
  struct Case
  {
    int32_t maximum;
    int32_t charged;
    // One letter for each of the five cells. With 700 and 300 there would be seven cells, but the
    // row holds five, so three full and two empty ones remain; 400 and 200 give two full, two
    // empty and one hidden. The text, by contrast, shows the true 3/7.
    const char* cells; // f full, e empty, - hidden
  } const cases[] = {{700, 300, "fffee"}, {400, 200, "ffee-"}, {0, 0, "-----"}};
  for (const Case& c : cases)
  {
    stats->setMaxMana(c.maximum);
    stats->setManaAbsolute(c.charged);
    // The bar is updated by hand, since no frame runs between the changed stats and the check.
    bar->updateCharacterStats();
    std::string shown;
    for (uint32_t i = 0u; i < Vantrel::UINext::StatusBar::kMaxBatteryCount; ++i)
      shown += UI::Shape::getVisible(bar->getFullCell(i)) ? 'f' : (UI::Shape::getVisible(bar->getEmptyCell(i)) ? 'e' : '-');
    EXPECT_EQ(shown, c.cells) << c.charged << " of " << c.maximum;
  }
  // A preview beyond the capacity turns the weight red.
  bar->updateWeightGauge(13);
  // The limit counts as allowed: 13 of 12 is red, 12 of 12 is white again. The second call also
  // shows that the colour is put back and doesn't stick once it was red.
  EXPECT_EQ(color(bar->getWeightText()), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
  bar->updateWeightGauge(12);
  EXPECT_EQ(color(bar->getWeightText()), glm::vec4(1.0f));
}
} // namespace

namespace
{
// Values and removal must agree on which items count. If they differed, the player could lose
// items that were never paid for, or be paid for items that stay in the inventory.
TEST_F(IngameMenuTrader, ConvertibleItemsAreWorthTheirSellValueAndCanBeRemoved)
{
  // The game's rules object, the application module's.
  Vantrel::HardCodedGameplay* rules = Vantrel::HardCodedGameplay::getInstancePtr();
  ASSERT_NE(rules, nullptr);
  ItemTypeManager& types = *ItemTypeManager::getInstance();
  types.getByName(Name32("menu_trader_stim"))->setSellValue(7u);
  ItemType* pack = types.getByName(Name32("menu_convertible_pack"));
  if (pack == nullptr)
    pack = types.addItemType(Name32("menu_convertible_pack"), 0x20200000u);
  pack->setSellValue(100u);
  InventoryComponent* inventory = player->findComponent<InventoryComponent>();
  // The rules object belongs to the application and is shared, so it is pointed at this test's
  // player first. Both calls under test work on this inventory.
  rules->m_Player.inventory = player->getComponent<InventoryComponent>();
  inventory->removeAll(false);
  EXPECT_EQ(rules->getConvertibleItemsValue(), 0);
  inventory->addItem(Name32("menu_trader_stim"), 3u, false, false, false, false, 1.0f, -1, -1, 0);
  inventory->addItem(Name32("menu_convertible_pack"), 2u, false, false, false, false, 1.0f, -1, -1, 0);
  // Only types whose flags are the consumable flag alone count.
  EXPECT_EQ(rules->getConvertibleItemsValue(), 21);
  rules->removeConvertibleItems();
  EXPECT_FALSE(inventory->getItem(Name32("menu_trader_stim")));
  EXPECT_TRUE(inventory->getItem(Name32("menu_convertible_pack")));
  EXPECT_EQ(rules->getConvertibleItemsValue(), 0);
}
} // namespace

namespace
{
// The grid cell's background by the item's kind: locked plans and quest notes of states 1 and 2
// stand on a plain image; an item kept in another equipment set is marked at its kept level only.
TEST_F(IngameMenuTrader, GridCellsShowPlainBackgroundsAndTheOtherSetsMarkByLevel)
{
  ASSERT_NE(menu, nullptr);
  trader->fireEvent(Vantrel::NextUIGameState::kEventOpenTrader, new ObjectEventArgs(trader.get(), trader.get(), 0u));
  frames(3);
  auto* grid = static_cast<Vantrel::UINext::ItemGrid*>(menu->getWidget(Vantrel::UINext::kWidgetItemGrid));
  ASSERT_NE(grid->getSetup(), nullptr);
  // The cell is taken by reference and given items directly, without the trader's stock.
  // updateSingleGridCell then redraws just this cell, so each case needs neither a new page nor a
  // frame.
  Vantrel::UINext::ItemGridCell& cell = grid->getCell(0u, 0u);
  struct Case
  {
    uint32_t flags;
    int32_t level;
    Name32 image;
    uint32_t imageFlags;
  };
  // For plans and quest notes the item level serves as a state, so the same flags give different
  // images: 0x1000000 is plain at 0 but not at 2, and 0x4400 is plain at 2 but not at 3. The plain
  // white image always comes with image flags 32, the others with 0.
  const Case cases[] = {{0x1000000u, 0, Name32("white"), 32u},
                        {0x1000000u, 2, Name32(0x1fc8b4bau), 0u},
                        {0x4400u, 2, Name32("white"), 32u},
                        {0x4400u, 3, Name32(0x4c6c79b7u), 0u},
                        {0x400u, 1, Name32("white"), 32u},
                        {0x4000000u, 1, Name32(0x1926d955u), 0u},
                        {0x2u, 3, Vantrel::Helper::getTierBackgroundImage(3), 0u}};
  int index = 0;
  std::vector<Ptr<ItemInstance>> items;
  for (const Case& c : cases)
  {
    const Name32 name(("menu_cell_kind_" + std::to_string(index++)).c_str());
    ItemType* type = ItemTypeManager::getInstance()->getByName(name);
    if (type == nullptr)
    {
      type = ItemTypeManager::getInstance()->addItemType(name, c.flags);
      // A plan needs to know the item it builds, so types with the plan flag get the blade as
      // their target before an instance is drawn in the cell.
      if ((c.flags & Vantrel::VTHelper::kItemFlagConstructionPlan) != 0u)
      {
        Vantrel::ItemDataConstructionPlanDesc plan;
        plan.ItemTypeName = Name32("menu_trader_blade");
        ASSERT_TRUE(type->createAdditionalData(Name32("ItemDataConstructionPlan"), &plan));
      }
    }
    // The cell holds only a plain pointer to its item. Keeping every instance in the vector means
    // the pointer stays good when the next case replaces it and until the cell is emptied at the
    // end.
    items.emplace_back(new ItemInstance(type));
    items.back()->setItemLevel(c.level);
    cell.item = items.back().get();
    grid->updateSingleGridCell(&cell);
    EXPECT_EQ(UI::Component::Image::getImageName(cell.backgroundShape), c.image) << name.getString();
    EXPECT_EQ(UI::Component::Image::getImageFlags(cell.backgroundShape), c.imageFlags) << name.getString();
  }

  Vantrel::UINext::ItemGridSetup& setup = *grid->getSetup();
  const uint32_t display = setup.displayFlags;
  setup.displayFlags |= Vantrel::UINext::ShowEquippedMark;
  Vantrel::EquipmentSets& sets = *Vantrel::VTHelper::getEquipmentSets();
  // The equipment sets and the grid's setup are live data of the running game. A full copy of the
  // sets and the old display flags are kept here and written back at the end, so later pages see
  // nothing of the test's entries.
  const Vantrel::EquipmentSets saved = sets;
  sets.activeSet = 0u;
  Ptr<ItemInstance> blade(new ItemInstance(ItemTypeManager::getInstance()->getByName(Name32("menu_trader_blade"))));
  blade->setItemLevel(4);
  sets.gearItemTypeNames[1][0] = Name32("menu_trader_blade");
  // The blade in the cell is level 4 and set 1 holds a blade while set 0 is active. Kept at level
  // 3 it is a different item and gets no mark; kept at level 4 it is marked.
  for (const auto& [keptLevel, marked] : {std::pair{3, false}, std::pair{4, true}})
  {
    sets.gearItemLevels[1][0] = keptLevel;
    cell.item = blade.get();
    grid->updateSingleGridCell(&cell);
    EXPECT_EQ(UI::Shape::getVisible(cell.equippedMark), marked) << keptLevel;
    if (marked)
    {
      EXPECT_EQ(UI::Component::Image::getImageColor(cell.equippedMark), glm::vec4(0.314f, 0.0f, 0.0f, 1.0f));
    }
  }
  // The active set's own entry is no other set.
  sets.activeSet = 1u;
  // The entry itself is unchanged and still matches at level 4; just the active set has moved to
  // 1. The mark must vanish, since it stands for items kept in a set other than the one in use.
  grid->updateSingleGridCell(&cell);
  EXPECT_FALSE(UI::Shape::getVisible(cell.equippedMark));
  sets = saved;
  setup.displayFlags = display;
  // The items of this test are released when it ends, so the cell must drop its plain pointer
  // first. Refreshing then fills the cells from the page's own list again.
  cell.item = nullptr;
  grid->refreshCells();
}

// The cells refilled from a template cell (here a copy of the first cell's shapes) get new
// shapes of the same names, and the cell records point at them.
TEST_F(IngameMenuTrader, GridCellsAreRefilledFromTheTemplateCell)
{
  ASSERT_NE(menu, nullptr);
  trader->fireEvent(Vantrel::NextUIGameState::kEventOpenTrader, new ObjectEventArgs(trader.get(), trader.get(), 0u));
  frames(3);
  auto* grid = static_cast<Vantrel::UINext::ItemGrid*>(menu->getWidget(Vantrel::UINext::kWidgetItemGrid));
  const Ref row = UI::Shape::findChildByName(grid->getGridArea(), Name32(0xa6af1dcbu));
  ASSERT_TRUE(row.valid());
  const char* text = R"({"name": "0x107DED37", "visible": false})";
  rapidjson::Document document;
  ASSERT_TRUE(Tessel::Foundation::JsonParse::parse<0>(document, text, std::strlen(text)));
  String error;
  // The template is created under the grid's row and starts hidden and empty. It then receives a
  // copy of the first cell's children, so the shapes a rebuilt cell should have are known exactly.
  const Ref cellTemplate = UI::System::createShape(document, row, error);
  ASSERT_TRUE(cellTemplate.valid()) << error.c_str();
  Vantrel::Helper::copyShapeChildren(grid->getCell(0u, 0u).cellShape, cellTemplate);
  // Lists the children's names as hashes in their order, so comparing two lists checks number,
  // names and order of the shapes at once.
  const auto childNames = [](Ref p_Shape) {
    std::vector<uint32_t> names;
    for (uint32_t i = 0u; i < UI::Shape::getChildCount(p_Shape); ++i)
      names.push_back(UI::Shape::getName(UI::Shape::getChildByIndex(p_Shape, i)).getHash());
    return names;
  };
  const std::vector<uint32_t> expected = childNames(cellTemplate);
  ASSERT_FALSE(expected.empty());
  // Kept from before the rebuild to show afterwards that the old shapes were destroyed and not
  // just left unused beside the new ones.
  const Ref oldBackground = grid->getCell(2u, 3u).backgroundShape;

  grid->rebuildCellsFromTemplate();
  for (uint32_t column = 0u; column < 5u; ++column)
  {
    for (uint32_t rowIndex = 0u; rowIndex < 5u; ++rowIndex)
    {
      // All 25 cells are checked. Equal child names prove that the shapes were copied; the parent
      // and alive checks prove that the cell record points at the new shapes of its own cell, not
      // at the destroyed ones or at those of the template.
      const Vantrel::UINext::ItemGridCell& cell = grid->getCell(column, rowIndex);
      EXPECT_EQ(childNames(cell.cellShape), expected) << column << "," << rowIndex;
      EXPECT_EQ(UI::Shape::getParent(cell.backgroundShape), cell.cellShape);
      EXPECT_TRUE(UI::Shape::isAlive(cell.iconShape));
      EXPECT_TRUE(UI::Shape::isAlive(cell.quantityText));
    }
  }
  EXPECT_FALSE(UI::Shape::isAlive(oldBackground));
  // The template was added by this test alone, so it is taken out of the row again before the grid
  // fills its new cells.
  UI::Shape::destroyHierarchy(cellTemplate);
  grid->refreshCells();
}
} // namespace

namespace
{
// Entering a filled cell starts the icon's lift; leaving it loops the default effect on the
// hover frame and lowers the icon again.
TEST_F(IngameMenuTrader, HoveringACellLiftsItsIconAndLeavingLoopsTheFrameEffect)
{
  ASSERT_NE(menu, nullptr);
  trader->fireEvent(Vantrel::NextUIGameState::kEventOpenTrader, new ObjectEventArgs(trader.get(), trader.get(), 0u));
  frames(3);
  auto* grid = static_cast<Vantrel::UINext::ItemGrid*>(menu->getWidget(Vantrel::UINext::kWidgetItemGrid));
  pointAt(Name32("menu_trader_stim"));
  frames(1);
  Vantrel::UINext::ItemGridCell* cell = Vantrel::UINext::getGridCellData(UI::System::getShapeCursorIsOver());
  ASSERT_NE(cell, nullptr);
  ASSERT_NE(cell->item, nullptr);
  // The animation exists but has not moved the icon yet: the depth offset is still 0 one frame
  // after the cursor arrived. The lift is a movement over time and not a jump.
  EXPECT_TRUE(Interpolation::isAlive(cell->hoverAnimation));
  EXPECT_FLOAT_EQ(UI::Shape::getDepthOffset(cell->iconShape), 0.0f);
  // Leaving the cell puts another animation into the same field, so the lift's reference is copied
  // here. Without the copy the test could not tell that the lift was ended and a second animation
  // started.
  const Ref lift = cell->hoverAnimation;

  // A point in the corner of the screen, away from the grid, so that the cursor leaves the cell
  // without entering another one.
  UI::System::setCursorPosition(glm::vec2(1.0f, 1.0f));
  frames(1);
  EXPECT_FALSE(Interpolation::isAlive(lift));
  EXPECT_TRUE(Interpolation::isAlive(cell->hoverAnimation)) << "the icon goes down again";
  using Effect = UI::Component::ParticleEffect;
  ASSERT_TRUE(Effect::isAlive(cell->hoverFrame));
  EXPECT_EQ(Effect::getParticleEffectName(cell->hoverFrame), Vantrel::Helper::kDefaultFxEffect);
  // The effect is alive but its frame is hidden once the cursor is gone. Running and visible are
  // separate states here, so both are checked.
  EXPECT_FALSE(UI::Shape::getVisible(cell->hoverFrame));
  (void)grid;
}

// Leaving a cell of a page that marks new items asks the menu to count its page markers again,
// whether the item was new (its mark goes) or not.
namespace
{
// Counts the events and returns false, which leaves the event open for the handlers after it. The
// menu's own handler therefore still does its work while the test is listening.
struct MarkerRefreshCount
{
  bool onRefresh(EventArgs&)
  {
    ++count;
    return false;
  }
  int count = 0;
};
} // namespace

TEST_F(IngameMenuTrader, LeavingACellRefreshesThePageMarkersWhetherOrNotItsItemWasNew)
{
  ASSERT_NE(menu, nullptr);
  trader->fireEvent(Vantrel::NextUIGameState::kEventOpenTrader, new ObjectEventArgs(trader.get(), trader.get(), 0u));
  frames(3);
  for (const bool wasNew : {true, false})
  {
    SCOPED_TRACE(wasNew ? "new item" : "seen item");
    pointAt(Name32("menu_trader_stim"));
    frames(1);
    Vantrel::UINext::ItemGridCell* cell = Vantrel::UINext::getGridCellData(UI::System::getShapeCursorIsOver());
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->item, nullptr);
    // The mark is set after the cursor has entered the cell, so it is the leaving that has to
    // clear it. With false the refresh must come all the same.
    cell->item->setNew(wasNew);
    MarkerRefreshCount refreshes;
    // The handler points at a counter that lives for one round of the loop, so it must be
    // disconnected before the round ends. Nothing between connecting and disconnecting may leave
    // the test early; checks that can return belong before or after that stretch.
    const EventHandler handler = EventHandler::bind<&MarkerRefreshCount::onRefresh>(&refreshes);
    // Ahead of the menu's own handler, which takes the event.
    Object::Connect(Vantrel::NextUIGameState::kEventRefreshNavigationMarkers, handler, 1u, false, false, nullptr);
    UI::System::setCursorPosition(glm::vec2(1.0f, 1.0f));
    frames(1);
    Object::Disconnect(Vantrel::NextUIGameState::kEventRefreshNavigationMarkers, handler);
    EXPECT_EQ(refreshes.count, 1);
    EXPECT_FALSE(cell->item->isNew());
  }
}

// Scrolling moves the handle down the track: at the last row its bottom meets the track's.
TEST_F(IngameMenuTrader, ScrollingMovesTheHandleDownTheTrack)
{
  ASSERT_NE(menu, nullptr);
  InventoryComponent* stock = trader->findComponent<InventoryComponent>();
  for (int i = 0; i < 20; ++i)
  {
    const Name32 name(("menu_scroll_item_" + std::to_string(i)).c_str());
    if (ItemTypeManager::getInstance()->getByName(name) == nullptr)
      ItemTypeManager::getInstance()->addItemType(name, 0x20u)->setValue(10);
    // The stock is filled before the menu opens, so the page counts all of it. With the blade and
    // the stim already there, 22 items need five rows of five, the last one with two items.
    stock->addItem(name, 1u, false, false, false, false, 1.0f, -1, -1, 0);
  }
  trader->fireEvent(Vantrel::NextUIGameState::kEventOpenTrader, new ObjectEventArgs(trader.get(), trader.get(), 0u));
  frames(3);
  auto* grid = static_cast<Vantrel::UINext::ItemGrid*>(menu->getWidget(Vantrel::UINext::kWidgetItemGrid));
  // 22 items on 5 columns and 3 rows: 5 rows, two of them scroll.
  ASSERT_EQ(grid->getTotalRows(), 5);
  const Ref handle = grid->getScrollHandle();
  const float height = UI::Shape::getSize(handle).scaleY;
  // The handle covers the visible share of the rows, 3 of 5, so 0.6 of the track.
  EXPECT_FLOAT_EQ(height, 0.6f);
  EXPECT_FLOAT_EQ(UI::Shape::getPosition(handle).scaleY, 0.0f);
  // Each row scrolled moves the handle by 1 / 5 = 0.2. The third step asks for more than the two
  // rows that can scroll and changes nothing: 0.4 + 0.6 = 1 is the end of the track.
  const float expected[] = {0.2f, 0.4f, 0.4f};
  for (const float y : expected)
  {
    grid->onInputAction(Vantrel::UINext::kActionGridScrollDown);
    EXPECT_NEAR(UI::Shape::getPosition(handle).scaleY, y, 1e-5f) << grid->getScrollRow();
  }
  EXPECT_EQ(grid->getScrollRow(), 2);
  grid->onInputAction(Vantrel::UINext::kActionGridScrollUp);
  EXPECT_NEAR(UI::Shape::getPosition(handle).scaleY, 0.2f, 1e-5f);
}
} // namespace

namespace
{
// A player whose only plan is not built yet opens the crafting menu on the construct page; the
// first two weapons at level 1 open it on the upgrade page.
TEST_F(IngameMenuTrader, TheCraftingMenuOpensOnThePageTheFirstItemsNeed)
{
  ASSERT_NE(menu, nullptr);
  InventoryComponent* inventory = player->findComponent<InventoryComponent>();
  inventory->removeAll(false);
  ItemTypeManager& types = *ItemTypeManager::getInstance();
  if (types.getByName(Name32("menu_first_plan")) == nullptr)
  {
    ItemType* plan = types.addItemType(Name32("menu_first_plan"), Vantrel::VTHelper::kItemFlagConstructionPlan);
    Vantrel::ItemDataConstructionPlanDesc desc;
    desc.ItemTypeName = Name32("menu_trader_stim");
    ASSERT_TRUE(plan->createAdditionalData(Name32("ItemDataConstructionPlan"), &desc));
  }
  // The pages are numbered 0 to 2 within the crafting set. A plan alone leads to page 1 and two
  // level 1 blades to page 2; with the second blade at level 2 neither case applies and the menu
  // opens on page 0.
  struct Case
  {
    std::vector<std::pair<const char*, int32_t>> items;
    uint8_t page;
  };
  const Case cases[] = {{{{"menu_first_plan", 1}}, 1u},
                        {{{"menu_trader_blade", 1}, {"menu_trader_blade", 1}}, 2u},
                        {{{"menu_trader_blade", 1}, {"menu_trader_blade", 2}}, 0u}};
  for (const Case& c : cases)
  {
    inventory->removeAll(false);
    for (const auto& [name, level] : c.items)
      inventory->addItem(Name32(name), 1u, false, false, false, false, 1.0f, level, -1, 0);
    player->fireEvent(Vantrel::NextUIGameState::kEventOpenCraftingMenu, new EventArgs(player, Name32::Blank, 0u));
    ASSERT_EQ(states().getTopGameState(), menu);
    EXPECT_EQ(Vantrel::NextUIGameState::getCurrentPageSet(), 1u);
    EXPECT_EQ(Vantrel::NextUIGameState::getPageSet(1u).currentPage, c.page) << c.items.size();
    // The menu is taken down after each case. Otherwise it would still be the top state, and the
    // check after the next event would pass without the event having opened anything.
    states().popGameState();
  }
}
} // namespace

namespace
{
// The buy page's thirteen filters over a blade and a stack of stims: cycling skips the empty
// filters both ways and never skips the first; a pad moves the cursor from cell to cell and
// stays inside the grid, a mouse user's cursor stays where the mouse put it.
TEST_F(IngameMenuTrader, FiltersSkipTheEmptyOnesAndThePadMovesTheCursorByCells)
{
  ASSERT_NE(menu, nullptr);
  trader->fireEvent(Vantrel::NextUIGameState::kEventOpenTrader, new ObjectEventArgs(trader.get(), trader.get(), 0u));
  frames(3);
  auto* grid = static_cast<Vantrel::UINext::ItemGrid*>(menu->getWidget(Vantrel::UINext::kWidgetItemGrid));
  Vantrel::UINext::ItemGridSetup& setup = *grid->getSetup();
  ASSERT_EQ(setup.filterCount, 13u);
  // Sorts the names and skips empty entries, so the comparison depends on which items a filter
  // lets through and not on the sort mode in use.
  const auto shown = [grid] {
    std::vector<std::string> names;
    for (const ItemInstance* item : grid->getItems())
      if (item != nullptr)
        names.emplace_back(item->getItemType()->getName().getString());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> both{"menu_trader_blade", "menu_trader_stim"};
  struct Step
  {
    Name32 action;
    uint8_t filter;
    std::vector<std::string> items;
  };
  // Of the thirteen filters only 0, 1 and 8 have something to show. Forwards the path is 0, 1, 8
  // and, as 9 to 12 are empty, round to 0; backwards it goes from 0 over the end to 8, then 1,
  // then 0.
  const Step steps[] = {{Vantrel::UINext::kActionNextFilter, 1u, {"menu_trader_blade"}},
                        {Vantrel::UINext::kActionNextFilter, 8u, {"menu_trader_stim"}},
                        {Vantrel::UINext::kActionNextFilter, 0u, both},
                        {Vantrel::UINext::kActionPreviousFilter, 8u, {"menu_trader_stim"}},
                        {Vantrel::UINext::kActionPreviousFilter, 1u, {"menu_trader_blade"}},
                        {Vantrel::UINext::kActionPreviousFilter, 0u, both}};
  EXPECT_EQ(shown(), both);
  for (const Step& step : steps)
  {
    EXPECT_FALSE(grid->onInputAction(step.action)) << "the grid reports no action as used";
    EXPECT_EQ(setup.currentFilter, step.filter);
    EXPECT_EQ(shown(), step.items) << int(step.filter);
  }

  // A pad: the cursor moves by cells and stays inside the used rows and columns.
  const uint32_t device = input().getInputDeviceTypeUsedLast();
  input().setInputDeviceTypeUsedLast(Next::InputSystem::kControllerDevice);
  // Gives column and row of the cell below the cursor, or -1 for both when the cursor is over no
  // cell, so a cursor that slipped out of the grid fails the comparison.
  const auto cellUnderCursor = [] {
    const Vantrel::UINext::ItemGridCell* cell = Vantrel::UINext::getGridCellData(UI::System::getShapeCursorIsOver());
    return cell != nullptr ? std::pair<int, int>{cell->column, cell->row} : std::pair<int, int>{-1, -1};
  };
  Vantrel::UINext::moveCursorToShape(grid->getCell(0u, 0u).cellShape);
  ASSERT_EQ(cellUnderCursor(), (std::pair<int, int>{0, 0}));
  struct Move
  {
    Name32 action;
    std::pair<int, int> cell;
  };
  // The repeated moves test the edges: a second step down from row 2, left from column 0 or up
  // from row 0 stays in place and doesn't wrap. The path also crosses empty cells, since there are
  // two items but the cursor reaches the third row.
  const Move moves[] = {{Vantrel::UINext::kActionGridRight, {1, 0}}, {Vantrel::UINext::kActionGridDown, {1, 1}},
                        {Vantrel::UINext::kActionGridDown, {1, 2}},  {Vantrel::UINext::kActionGridDown, {1, 2}},
                        {Vantrel::UINext::kActionGridLeft, {0, 2}},  {Vantrel::UINext::kActionGridLeft, {0, 2}},
                        {Vantrel::UINext::kActionGridUp, {0, 1}},    {Vantrel::UINext::kActionGridUp, {0, 0}},
                        {Vantrel::UINext::kActionGridUp, {0, 0}}};
  for (const Move& move : moves)
  {
    grid->onInputAction(move.action);
    EXPECT_EQ(cellUnderCursor(), move.cell) << move.action.getHash();
  }
  EXPECT_EQ(grid->getScrollRow(), 0) << "two items never scroll";

  // Mouse and keys: the direction actions leave the pointer where it is.
  input().setInputDeviceTypeUsedLast(0u);
  // The pointer is put on the second cell first, so a step to the right would be seen as column 2
  // if the mouse user's cursor were moved after all.
  UI::System::setCursorPosition(UI::Shape::getScreenPosition(grid->getCell(1u, 0u).cellShape));
  grid->onInputAction(Vantrel::UINext::kActionGridRight);
  EXPECT_EQ(cellUnderCursor(), (std::pair<int, int>{1, 0}));
  input().setInputDeviceTypeUsedLast(device);
}
} // namespace

namespace
{
// An item type without an icon of its own shows the shipped fallback icon, found by its
// hash; a new item's corner carries the new mark.
TEST_F(IngameMenuTrader, IngameMenuLetterCellsFallBackToTheShippedIconAndMarkNewItems)
{
  ASSERT_NE(menu, nullptr);
  trader->fireEvent(Vantrel::NextUIGameState::kEventOpenTrader, new ObjectEventArgs(trader.get(), trader.get(), 0u));
  frames(3);
  auto* grid = static_cast<Vantrel::UINext::ItemGrid*>(menu->getWidget(Vantrel::UINext::kWidgetItemGrid));
  ASSERT_NE(grid->getSetup(), nullptr);
  Vantrel::UINext::ItemGridCell& cell = grid->getCell(0u, 0u);
  ItemType* type = ItemTypeManager::getInstance()->getByName(Name32("menu_letter_iconless"));
  if (type == nullptr)
    type = ItemTypeManager::getInstance()->addItemType(Name32("menu_letter_iconless"), 0x2u);
  Ptr<ItemInstance> item(new ItemInstance(type));
  item->setNew(true);
  cell.item = item.get();
  Vantrel::UINext::ItemGridSetup& setup = *grid->getSetup();
  const uint32_t display = setup.displayFlags;
  // The page's setup decides whether new marks are drawn, so the flag is switched on for this
  // check and the old flags are put back below. The cell also drops the local item before it is
  // released.
  setup.displayFlags |= Vantrel::UINext::ShowNewMark;
  grid->updateSingleGridCell(&cell);
  EXPECT_EQ(UI::Component::Image::getImageName(cell.iconShape), Name32(0x7da830d6u));
  EXPECT_EQ(UI::Component::Image::getImageName(cell.cornerMark), Name32(0x888e77a2u));
  setup.displayFlags = display;
  cell.item = nullptr;
  grid->refreshCells();
}

// The menu's pointer mode follows the device in use: the mouse points, a pad does not.
TEST_F(IngameMenuTrader, ShippedScreensThePointerModeFollowsTheDevice)
{
  ASSERT_NE(menu, nullptr);
  trader->fireEvent(Vantrel::NextUIGameState::kEventOpenTrader, new ObjectEventArgs(trader.get(), trader.get(), 0u));
  frames(3);
  // Going to the pad, back, and to the pad again covers the change in both directions. The input
  // system and the menu are both told of the device, as the menu is called directly here and no
  // frame passes the change on.
  for (const bool pad : {true, false, true})
  {
    SCOPED_TRACE(pad ? "pad" : "keyboard");
    input().setInputDeviceTypeUsedLast(pad ? 2u : 1u);
    menu->onInputDeviceChanged(pad ? 2u : 1u);
    EXPECT_EQ(menu->isCursorShown(), !pad);
  }
}

// The details panel's prompt follows the device: the button image of the device and its looping
// effect, the pad's own effect for a pad.
TEST_F(IngameMenuTrader, IngameMenuLetterThePromptTakesTheDevicesImageAndEffect)
{
  ASSERT_NE(menu, nullptr);
  trader->fireEvent(Vantrel::NextUIGameState::kEventOpenTrader, new ObjectEventArgs(trader.get(), trader.get(), 0u));
  frames(3);
  auto* details = static_cast<Vantrel::UINext::PanelItemDetails*>(menu->getWidget(Vantrel::UINext::kWidgetDetailsA));
  ASSERT_TRUE(details->getPromptShape().valid());
  details->setDisplayFlags(Vantrel::UINext::PanelItemDetails::kShowPrompt);
  // The keyboard comes first, so the round for the pad has to replace an image and an effect that
  // are already there, not just set them.
  for (const bool pad : {false, true})
  {
    SCOPED_TRACE(pad ? "pad" : "keyboard");
    input().setInputDeviceTypeUsedLast(pad ? 2u : 1u);
    details->onInputDeviceChanged(pad);
    EXPECT_EQ(UI::Component::Image::getImageName(details->getPromptImage()), pad ? Name32(0xe26838c1u) : Name32(0xded2fbdau));
    // The effect is looked up through its shape in each round and not kept from the one before,
    // because the change of device may have put another effect in its place.
    const Ref effect = UI::Component::ParticleEffect::findRefByShape(details->getPromptShape());
    ASSERT_TRUE(UI::Component::ParticleEffect::isAlive(effect));
    EXPECT_EQ(UI::Component::ParticleEffect::getParticleEffectName(effect), pad ? Name32(0x1f4fcc7fu) : Vantrel::Helper::kDefaultFxEffect);
  }
  input().setInputDeviceTypeUsedLast(1u);
}

// The special consumables' category line reads the string table's id.
TEST_F(IngameMenuTrader, IngameMenuLetterSpecialConsumablesNameTheirCategoryByTheTablesId)
{
  ItemType* type = ItemTypeManager::getInstance()->getByName(Name32("menu_letter_special"));
  if (type == nullptr)
    type = ItemTypeManager::getInstance()->addItemType(Name32("menu_letter_special"), 0x400u | 0x600000u);
  const ItemInstance item(type);
  // The category is worked out from the item's type flags alone, so no menu is opened and the
  // instance can live on the stack.
  EXPECT_EQ(Vantrel::UINext::getItemCategoryStringId(&item), Name32(0x0488cad3u));
}
} // namespace

namespace
{
// The assertion handler below is a lambda without captures and so can't reach the test's local
// variables. The messages go into this static list instead; it outlives the test, which is why it
// is cleared before use.
std::vector<std::string>& reportedAssertions()
{
  static std::vector<std::string> s_Messages;
  return s_Messages;
}

// A sheet whose details panel lacks its parts is reported when the panel finds its shapes.
TEST_F(IngameMenuTrader, IngameMenuLetterAPanelWithoutItsPartsIsReported)
{
  const char* text = R"({"name": "menu_letter_page", "children": [{"name": "menu_letter_panel"}]})";
  rapidjson::Document document;
  ASSERT_TRUE(Tessel::Foundation::JsonParse::parse<0>(document, text, std::strlen(text)));
  String error;
  const Ref page = UI::System::createShape(document, Ref::Invalid, error);
  ASSERT_TRUE(page.valid()) << error.c_str();
  reportedAssertions().clear();
  // The handler is replaced just around initShapes and put back before the checks, so a failing
  // check can't leave it installed for other tests. It records the message and returns, so the
  // panel carries on after the first missing part.
  const auto previous = Tessel::Foundation::Assert::setFatalAssertionHandler(
      [](const Tessel::Foundation::Assert::FatalAssertionReport& p_Report) { reportedAssertions().push_back(p_Report.message); });
  Vantrel::UINext::PanelItemDetails panel;
  panel.initShapes(page, Name32("menu_letter_panel"));
  Tessel::Foundation::Assert::setFatalAssertionHandler(previous);
  UI::System::destroyShape(page);
  ASSERT_FALSE(reportedAssertions().empty());
  // Several parts may be missing and each can be reported, so only the first message is compared.
  // The prompt image must be left as an invalid reference, which is how later code can tell that
  // the part was not found.
  EXPECT_EQ(reportedAssertions().front(), "Not able to retrieve component.");
  EXPECT_FALSE(panel.getPromptImage().valid());
}
} // namespace
