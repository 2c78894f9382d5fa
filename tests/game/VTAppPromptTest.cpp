// The interaction prompt: its holds, its fade by camera distance and its turn towards the
// camera.

#include "TesselCoreCombat.h"
#include "TesselCoreConversation.h"
#include "TesselCoreConversationGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselMath2.h"
#include "TesselUI3DShapeManager.h"
#include "VTAppInteractionPrompt.h"
#include "VTGameStates.h"
#include "VTHUD3D.h"
#include "VTMathUtil.h"
#include "VTTestWorld.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <numbers>
#include <string>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
namespace Prompt = Vantrel::InteractionPrompt;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegree = kPi / 180.0f;

TEST(VTAppPromptMath, HoldsOfOtherInteractionsShrinkToOneSecond)
{
  struct Case
  {
    float hold;
    uint32_t interaction;
    float expected;
  };
  const Case cases[] = {
    {3.0f, 0x12345678u, 1.0f}, {3.0f, 0x72c59d13u, 3.0f}, {3.0f, 0x43567d34u, 3.0f}, {0.4f, 0x12345678u, 0.4f}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(Prompt::shortenHold(c.hold, Name32(c.interaction)), c.expected) << std::hex << c.interaction;
}

TEST(VTAppPromptMath, TheSheetTurnsTheShortWayWithoutOvershooting)
{
  // 179 degrees towards -179 degrees is a turn of 2 degrees.
  EXPECT_NEAR(Prompt::alignYaw(179.0f * kDegree, -179.0f * kDegree), -181.0f * kDegree, 1e-5f);
  EXPECT_NEAR(Prompt::alignYaw(-179.0f * kDegree, 179.0f * kDegree), 181.0f * kDegree, 1e-5f);
  EXPECT_NEAR(Prompt::alignYaw(3.0f * kPi, 0.5f), kPi, 1e-5f);

  float yaw = 0.0f;
  float velocity = 0.0f;
  const float target = 90.0f * kDegree;
  for (int frame = 0; frame < 120; ++frame)
  {
    const Prompt::YawStep step = Prompt::smoothYaw(yaw, target, velocity, 1.0f / 60.0f);
    EXPECT_GE(step.yaw, yaw - 1e-6f) << frame;
    EXPECT_LE(step.yaw, target + 1e-5f) << frame;
    yaw = step.yaw;
    velocity = step.velocity;
  }
  EXPECT_NEAR(yaw, target, 1e-3f);
}

TEST(VTAppPromptMath, TheFacingSideFollowsTheDirectionFromTheCamera)
{
  const float yaw = 0.3f;
  const glm::vec3 forward(std::sin(yaw), 0.0f, std::cos(yaw));
  const glm::vec3 right(std::cos(yaw), 0.0f, -std::sin(yaw));
  struct Case
  {
    const char* name;
    glm::vec3 direction;
    float expected;
  };
  const Case cases[] = {
    {"ahead", forward, kPi},
    {"behind", -forward, 0.0f},
    {"above", glm::vec3(0.0f, 1.0f, 0.0f), -kPi / 2.0f},
    {"below", glm::vec3(0.0f, -1.0f, 0.0f), -kPi / 2.0f},
    {"left", -right, kPi / 2.0f},
    {"ahead right", glm::normalize(forward + right), -3.0f * kPi / 4.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Prompt::facingOffset(c.direction, yaw), c.expected, 1e-5f) << c.name;
}

// The hero in "NextMain" in a level whose active camera looks at a master object that has
// an interaction component, with the prompt's sheet in the shape manager.
class VTAppPrompt : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_World = std::make_unique<VantrelTest::TestWorld>();
    m_Module = m_World->module;
    GameStateManager* states = GameStateManager::getInstance();
    states->popAllGameStates();
    states->pushGameState(Name32("NextMain"));
    m_Level = LevelManager::getInstance()->createLevel(Name32("prompt_level"));
    LevelManager::getInstance()->setMainLevelName(Name32("prompt_level"));
    m_Camera = Ptr<GameObject>(new GameObject(Name32("camera")));
    m_Camera->setWorldPosition(glm::vec3(0.0f, 0.0f, -500.0f));
    m_Level->setActiveCamera(m_Camera.get());
    m_Master = Ptr<GameObject>(new GameObject(Name32("terminal")));
    m_Master->addComponent(Ptr<GameObjectComponent>(new InteractionComponent()));
    m_Interactor = m_Master->findComponent<InteractionComponent>();
    m_Interactor->setDefaultInteractionName(Name32("ID_OPEN_TERMINAL"));
    Tessel::UI3D::TextComponent::setLocalizedString(Name32("ID_OPEN_TERMINAL"), "Open the terminal");
    auto* promptText = new Tessel::UI3D::Shape(Name32(0xb9c8dfbbu));
    m_PromptText = new Tessel::UI3D::TextComponent();
    promptText->addComponent(m_PromptText);
    m_Shapes.addShape(Ptr<Tessel::UI3D::Shape>(promptText));
    if (!Vantrel::HUD3D::hasInstance())
      m_Hud = std::make_unique<Vantrel::HUD3D>();

    // The prompt's sheet as the game ships it, loaded with the shared resources.
    m_Sheet = m_Shapes.getShapeByName(Name32("sheet_iactor"));
    ASSERT_NE(m_Sheet, nullptr);
    ASSERT_NE(m_Sheet->getComponentByName<Tessel::UI3D::SheetComponent>(), nullptr);
    m_Face = m_Sheet->getChildByIndex(0u);
    m_Rotating = m_Sheet->getChildByName(Name32(0x0c74be4cu));
    ASSERT_NE(m_Face, nullptr);
    ASSERT_NE(m_Rotating, nullptr);
    m_Rotating->setRotation(1.0f);
    TimedActionSequenceManager::getInstance()->clear();
  }
  void TearDown() override
  {
    m_Hud.reset();
    Tessel::UI3D::TextComponent::clearLocalizedStrings();
    m_World.reset();
    LevelManager::getInstance()->destroyLevels();
    TimedActionSequenceManager::getInstance()->clear();
  }

  bool setMaster()
  {
    m_Module->getPlayer()->findComponent<PlayerActionComponent>()->setMasterObject(m_Master->getComponent<InteractionComponent>());
    ObjectEventArgs args(m_Module->getPlayer(), m_Master.get(), 0u);
    return m_Module->onMasterObjectSet(args);
  }
  size_t countPlayed(uint32_t p_Sequence) const
  {
    size_t count = 0u;
    for (const auto& played : TimedActionSequenceManager::getInstance()->getPlayed())
      count += played.name == Name32(p_Sequence) ? 1u : 0u;
    return count;
  }
  Tessel::UI3D::SheetComponent* placement() const { return m_Sheet->getComponentByName<Tessel::UI3D::SheetComponent>(); }

  Tessel::UI3D::ShapeManager m_Shapes;
  std::unique_ptr<VantrelTest::TestWorld> m_World;
  Vantrel::VantrelAppModule* m_Module = nullptr;
  Level* m_Level = nullptr;
  Ptr<GameObject> m_Camera;
  Ptr<GameObject> m_Master;
  InteractionComponent* m_Interactor = nullptr;
  Tessel::UI3D::Shape* m_Sheet = nullptr;
  Tessel::UI3D::Shape* m_Face = nullptr;
  Tessel::UI3D::Shape* m_Rotating = nullptr;
  Tessel::UI3D::TextComponent* m_PromptText = nullptr;
  std::unique_ptr<Vantrel::HUD3D> m_Hud;
};

TEST_F(VTAppPrompt, AMasterObjectShowsThePromptOverItsHotspotFacingTheCamera)
{
  m_Master->setWorldPosition(glm::vec3(0.0f, 0.0f, 100.0f));
  m_Interactor->setInteractorHotspotOffset(glm::vec3(10.0f, 0.0f, 0.0f));
  EXPECT_FALSE(setMaster());
  EXPECT_EQ(m_Module->getCurrentInteractor().getLive(), m_Interactor);
  EXPECT_EQ(m_Module->getHintTarget().getLive(), m_Interactor);
  EXPECT_EQ(countPlayed(0xa0479d4cu), 1u);
  EXPECT_TRUE(m_Sheet->isVisible());
  EXPECT_EQ(m_Sheet->getAlphaValue(), 0.0f);
  EXPECT_EQ(placement()->getPosition3D(), glm::vec3(10.0f, 25.0f, 100.0f));
  // The reset flag turned the rotating child back once.
  EXPECT_EQ(m_Rotating->getRotation(), 0.0f);
  EXPECT_FALSE(m_Interactor->m_PromptResetPending);
  // Snapped: the camera looks along +z at the hotspot, so the sheet faces back at once.
  EXPECT_NEAR(std::fabs(Tessel::Math2::getYaw(placement()->getOrientation3D()).valueRadians()), kPi, 1e-3f);
  // The HUD's prompt names the master object's interaction.
  EXPECT_EQ(m_PromptText->getText(), "Open the terminal");
  EXPECT_EQ(m_PromptText->getColorText(), glm::vec4(1.0f));

  m_Module->onMasterObjectUnset(*std::make_unique<EventArgs>(nullptr, Name32::Blank, 0u));
  EXPECT_EQ(m_Module->getHintTarget().getLive(), nullptr);
  EXPECT_EQ(countPlayed(0x3957a33cu), 1u);
}

// A master object set while a conversation holds the game: a playing conversation goes on, a
// suspended one is stopped, and a conversation state left without a conversation goes.
TEST_F(VTAppPrompt, GameCoreLetterAConversationOnTopIsEndedOnlyWhenItIsStale)
{
  rapidjson::Document document;
  document.Parse(R"({"conversations": [{"name": "prompt_talk", "exitBlock": -1, "blocks": [
    {"sentences": [{"table": "npc_prompt", "text": "hello", "seconds": 30}]}]}]})");
  ConversationManager& conversations = *ConversationManager::getInstance();
  ASSERT_TRUE(conversations.createFrom(document));
  GameStateManager& states = *GameStateManager::getInstance();
  const Name32 conversationState("ConversationGameState");
  const struct
  {
    const char* name;
    bool playing;
    bool suspended;
    bool conversationAfter;
    bool stateAfter;
  } cases[] = {
      {"a playing conversation", true, false, true, true},
      {"a suspended conversation", true, true, false, true},
      {"no conversation", false, false, false, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    ConversationManager::stopAllConversations();
    conversations.update(0.0f);
    states.popAllGameStates();
    states.pushGameState(Name32("NextMain"));
    if (c.playing)
    {
      ConversationInstance* instance = conversations.startConversation(Name32("prompt_talk"));
      ASSERT_NE(instance, nullptr);
      if (c.suspended)
        instance->suspend();
    }
    ASSERT_TRUE(ConversationGameState::enter());
    // The state reaches the stack at the frame's update of the stack.
    states.update(0.0f);
    ASSERT_EQ(states.getTopGameStateName(), conversationState);
    setMaster();
    EXPECT_EQ(conversations.isConversationPlaying(Name32("prompt_talk")), c.conversationAfter);
    EXPECT_EQ(states.getTopGameStateName() == conversationState, c.stateAfter);
  }
  ConversationManager::stopAllConversations();
  conversations.clear();
}

TEST_F(VTAppPrompt, HidingCutsTheShowSequenceShort)
{
  auto* sequences = TimedActionSequenceManager::getInstance();
  sequences->addSequence(Name32(0xa0479d4cu), Name32::Blank, {}, 0.3f);
  sequences->addSequence(Name32(0x3957a33cu), Name32::Blank, {}, 0.3f);
  EXPECT_FALSE(setMaster());
  ASSERT_TRUE(sequences->isActionSequencePlaying(Name32(0xa0479d4cu)));
  m_Module->onMasterObjectUnset(*std::make_unique<EventArgs>(nullptr, Name32::Blank, 0u));
  EXPECT_FALSE(sequences->isActionSequencePlaying(Name32(0xa0479d4cu)));
  EXPECT_TRUE(sequences->isActionSequencePlaying(Name32(0x3957a33cu)));
  // The hide sequence ends by itself once its length has passed.
  sequences->update(0.2f);
  EXPECT_TRUE(sequences->isActionSequencePlaying(Name32(0x3957a33cu)));
  sequences->update(0.2f);
  EXPECT_FALSE(sequences->isActionSequencePlaying(Name32(0x3957a33cu)));
}

TEST_F(VTAppPrompt, HoldsKeepThePromptBackUntilTheyRunOut)
{
  // A dead hero holds it for a second; the refresh after that shows it.
  auto* stats = m_Module->getPlayer()->findComponent<CharacterStatsComponent>();
  stats->setHealth(0.0f);
  setMaster();
  EXPECT_FLOAT_EQ(m_Module->getHudSequenceTimer(), 1.0f);
  EXPECT_EQ(m_Module->getCurrentInteractor().getLive(), nullptr);
  stats->setHealth(1.0f);
  m_Module->updateInteractionPromptHold(0.6f);
  EXPECT_EQ(m_Module->getCurrentInteractor().getLive(), nullptr);
  m_Module->updateInteractionPromptHold(0.6f);
  EXPECT_EQ(m_Module->getCurrentInteractor().getLive(), m_Interactor);
  EXPECT_EQ(countPlayed(0xa0479d4cu), 1u);

  // A long hold shrinks for an ordinary interaction and stays for the two that keep it.
  for (const auto& [interaction, expected] : {std::pair{0x11111111u, 1.0f}, std::pair{0x43567d34u, 3.0f}})
  {
    m_Interactor->setDefaultInteractionName(Name32(interaction));
    m_Module->setHudSequenceTimer(3.0f);
    setMaster();
    EXPECT_FLOAT_EQ(m_Module->getHudSequenceTimer(), expected) << std::hex << interaction;
  }

  // A busy hero (actor flag 0x4000) holds it for half a second.
  m_Module->setHudSequenceTimer(0.0f);
  m_Module->getPlayer()->findComponent<ActorControllerComponent>()->addActorFlags(0x4000u);
  setMaster();
  EXPECT_FLOAT_EQ(m_Module->getHudSequenceTimer(), 0.5f);
}

TEST_F(VTAppPrompt, ItFadesOutWhenTheCameraComesCloseAndBackWhenItLeaves)
{
  setMaster();
  m_Face->setAlphaValue(1.0f);
  m_Camera->setWorldPosition(glm::vec3(0.0f, 0.0f, -80.0f));
  m_Module->placeInteractionPrompt(false);
  EXPECT_FLOAT_EQ(m_Face->getAlphaValue(), 0.98f);
  EXPECT_TRUE(m_Face->getAlphaAnimation().running);
  EXPECT_EQ(m_Face->getAlphaAnimation().target, 0.0f);
  EXPECT_FLOAT_EQ(m_Face->getAlphaAnimation().seconds, 0.25f);

  m_Face->setAlphaValue(0.0f);
  m_Camera->setWorldPosition(glm::vec3(0.0f, 0.0f, -90.0f));
  m_Module->placeInteractionPrompt(false);
  EXPECT_FLOAT_EQ(m_Face->getAlphaValue(), 1e-6f);
  EXPECT_EQ(m_Face->getAlphaAnimation().target, 1.0f);
}

TEST_F(VTAppPrompt, AnInteractionThatShowsNoPromptIsStillRemembered)
{
  m_Interactor->m_FlagWord = 0x20000000u;
  setMaster();
  EXPECT_EQ(m_Module->getCurrentInteractor().getLive(), m_Interactor);
  EXPECT_EQ(countPlayed(0xa0479d4cu), 0u);
}

// The prompt as the running game shows it: the engine offers the terminal as the hero walks up
// to it, the module sets the shipped sheet up over it and the show sequence fades it in;
// walking off hides it, and coming back while the hide still plays keeps it shown.
class GameCoreLetterPromptWalk : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_World = std::make_unique<VantrelTest::TestWorld>();
    GameStateManager* states = GameStateManager::getInstance();
    states->popAllGameStates();
    states->pushGameState(Name32("NextMain"));
    m_Level = LevelManager::getInstance()->createLevel(Name32("prompt_walk"));
    LevelManager::getInstance()->setMainLevelName(Name32("prompt_walk"));
    m_Camera = Ptr<GameObject>(new GameObject(Name32("camera")));
    m_Camera->setWorldPosition(glm::vec3(0.0f, 200.0f, -300.0f));
    m_Level->setActiveCamera(m_Camera.get());
    Ptr<GameObject> terminal(new GameObject(Name32("walk_terminal")));
    m_Terminal = new InteractionComponent();
    terminal->addComponent(Ptr<GameObjectComponent>(m_Terminal));
    terminal->setWorldPosition(glm::vec3(0.0f, 0.0f, 1000.0f));
    m_Level->addObject(terminal);
    m_Hero = m_World->module->getPlayer();
    ASSERT_NE(m_Hero, nullptr);
  }
  void TearDown() override
  {
    m_World.reset();
    LevelManager::getInstance()->destroyLevels();
  }
  // Frames of the game with the hero at a place.
  void walk(const glm::vec3& p_At, int p_Frames)
  {
    m_Hero->setWorldPosition(p_At);
    for (int i = 0; i < p_Frames; ++i)
      m_World->application->runFrame(1.0f / 30.0f);
  }

  // The UI's shape manager, which the module loads its sheets into.
  Tessel::UI3D::ShapeManager m_Shapes;
  std::unique_ptr<VantrelTest::TestWorld> m_World;
  Level* m_Level = nullptr;
  Ptr<GameObject> m_Camera;
  InteractionComponent* m_Terminal = nullptr;
  GameObject* m_Hero = nullptr;
};

TEST_F(GameCoreLetterPromptWalk, TheOfferedTerminalGetsTheShippedSheetWhichAReturnKeepsShown)
{
  Tessel::UI3D::Shape* sheet = m_Shapes.getShapeByName(Name32("sheet_iactor"));
  ASSERT_NE(sheet, nullptr);
  Vantrel::VantrelAppModule& module = *m_World->module;
  auto* sequences = TimedActionSequenceManager::getInstance();
  const glm::vec3 far(0.0f, 0.0f, 0.0f);
  const glm::vec3 near(0.0f, 0.0f, 850.0f);
  walk(far, 3);
  EXPECT_FALSE(module.isInteractorShapeShown());
  EXPECT_EQ(module.getCurrentInteractor().getLive(), nullptr);

  // Near: offered, set up over its hotspot and faded in by the show sequence.
  walk(near, 2);
  EXPECT_EQ(module.getCurrentInteractor().getLive(), m_Terminal);
  EXPECT_TRUE(sequences->isActionSequencePlaying(Name32(0xa0479d4cu)));
  EXPECT_EQ(sheet->getComponentByName<Tessel::UI3D::SheetComponent>()->getPosition3D(), glm::vec3(0.0f, 25.0f, 1000.0f));
  walk(near, 10);
  EXPECT_TRUE(module.isInteractorShapeShown());
  EXPECT_FLOAT_EQ(sheet->getAlphaValue(), 1.0f);

  // Off and straight back: the hide that began is cut short and the sheet stays.
  walk(far, 1);
  EXPECT_TRUE(sequences->isActionSequencePlaying(Name32(0x3957a33cu)));
  walk(near, 1);
  EXPECT_FALSE(sequences->isActionSequencePlaying(Name32(0x3957a33cu)));
  walk(near, 15);
  EXPECT_TRUE(module.isInteractorShapeShown()) << "the hide's end must not take the new prompt away";
  EXPECT_FLOAT_EQ(sheet->getAlphaValue(), 1.0f);

  // Off for good: the hide fades the sheet out and takes it away.
  walk(far, 15);
  EXPECT_FALSE(module.isInteractorShapeShown());
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(module.getHintTarget().getLive(), nullptr);
}
// The interact key and button carry both the interaction and the message interaction: whatever
// the hero walks up to, a terminal or another player's message, one press once its prompt has
// come up uses it exactly once.
TEST_F(GameCoreLetterPromptWalk, OnePressOfTheInteractKeyUsesTheOfferedInteractorOnce)
{
  const Name32 kUsed("EventUsedByTheTest");
  int used = 0;
  const auto countUse = [](void* p_Count, EventArgs&) {
    ++*static_cast<int*>(p_Count);
    return false;
  };
  Ptr<GameObject> message(new GameObject(Name32(0x92C85B32u)));
  auto* messageInteraction = new InteractionComponent();
  message->addComponent(Ptr<GameObjectComponent>(messageInteraction));
  message->setWorldPosition(glm::vec3(0.0f, 0.0f, 3000.0f));
  m_Level->addObject(message);
  m_Terminal->setUseEventName(kUsed);
  messageInteraction->setUseEventName(kUsed);
  m_Terminal->getGameObject()->connect(kUsed, EventHandler(&used, countUse));
  message->connect(kUsed, EventHandler(&used, countUse));
  Next::InputSystem* input = Globals::inputSystem;
  ASSERT_NE(input, nullptr);
  const struct
  {
    const char* key;
    glm::vec3 at;
    const char* interactor;
  } cases[] = {{"key_e", {0.0f, 0.0f, 850.0f}, "terminal"},
               {"pad_dpad_up", {0.0f, 0.0f, 850.0f}, "terminal"},
               {"key_e", {0.0f, 0.0f, 2850.0f}, "message"},
               {"pad_dpad_up", {0.0f, 0.0f, 2850.0f}, "message"}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.key) + " at the " + c.interactor);
    // Away from both, then up to the interactor until its prompt has faded in.
    walk(glm::vec3(0.0f, 0.0f, -2000.0f), 15);
    walk(c.at, 15);
    ASSERT_TRUE(m_World->module->isInteractorShapeShown());
    used = 0;
    input->reportInput(c.key, true);
    walk(c.at, 2);
    input->reportInput(c.key, false);
    walk(c.at, 2);
    EXPECT_EQ(used, 1);
  }
}
} // namespace
