// Photo mode against the SDK stand-in: when a session may start, what it changes and what
// its end restores; and the gameplay clock it holds, which the gameplay states' own time
// (their highlights, the slow motion they run beside) counts once.

#include "TesselCoreCameraComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreLevel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePhotoMode.h"
#include "TesselCoreRenderer.h"
#include "TesselCoreRendererInterface.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTimer.h"
#include "VTGameStates.h"
#include "VTLimbHighlighting.h"
#include "VTTestWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

class PhotoModeSession : public testing::Test
{
protected:
  void SetUp() override
  {
    PhotoModeSdk::reset();
    PhotoModeSdk::setAvailable(true);
    m_World = std::make_unique<VantrelTest::TestWorld>();
    m_Level = Ptr<Level>(new Level(Name32("arena")));
    m_Camera = Ptr<GameObject>(new GameObject(Name32("levelCamera")));
    m_Camera->setWorldPosition(glm::vec3(1.0f, 2.0f, 3.0f));
    m_Level->setActiveCamera(m_Camera.get());
    LevelManager::getInstance()->setMainLevel(m_Level);
    m_Clock = ClockManager::getInstance()->createClock(Name32(0x22E2545Bu));
  }
  void TearDown() override
  {
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    m_World.reset();
    PhotoModeSdk::reset();
    RenderTask::ms_IsAnselSessionActive = false;
    RenderTask::enableUIRenderPasses(true);
    RenderTask::enableTAARenderPasses(true);
  }
  void showOnly(std::initializer_list<const char*> p_Stack)
  {
    GameStateManager::getInstance()->popAllGameStates();
    for (const char* name : p_Stack)
      GameStateManager::getInstance()->pushGameState(Name32(name));
  }

  std::unique_ptr<VantrelTest::TestWorld> m_World;
  Ptr<Level> m_Level;
  Ptr<GameObject> m_Camera;
  Clock* m_Clock = nullptr;
};

TEST_F(PhotoModeSession, ConfiguredOnlyWhenAvailable)
{
  const PhotoModeSdk::Configuration* configuration = PhotoModeSdk::getConfiguration();
  ASSERT_NE(configuration, nullptr);
  EXPECT_FLOAT_EQ(configuration->translationalSpeedInWorldUnitsPerSecond, 500.0f);
  EXPECT_FLOAT_EQ(configuration->rotationalSpeedInDegreesPerSecond, 160.0f);
  EXPECT_EQ(configuration->captureSettleLatency, 10u);
  EXPECT_FLOAT_EQ(configuration->forward.z, -1.0f);
  EXPECT_EQ(configuration->fovType, 1u);
  EXPECT_EQ(configuration->titleNameUtf8, "Ostrakon 2");

  PhotoModeSdk::reset();
  Vantrel::PhotoMode unavailable;
  unavailable.configure("title");
  EXPECT_EQ(PhotoModeSdk::getConfiguration(), nullptr);
}

TEST_F(PhotoModeSession, RefusedOutsideGameplay)
{
  for (auto stack : {std::initializer_list<const char*>{"NextMain", "Menu"}, {"NextMain", "NextUI"}, {"Menu"}})
  {
    showOnly(stack);
    EXPECT_FALSE(PhotoModeSdk::startSession());
    EXPECT_TRUE(PhotoModeSdk::getUserControls().empty());
    EXPECT_FALSE(RenderTask::ms_IsAnselSessionActive);
  }
}

TEST_F(PhotoModeSession, RefusedWhileThePlayerGlides)
{
  const Name32 kGlide(0xB1F68F0Eu);
  Ptr<GameObject> player = m_World->makePlayer();
  player->animate(kGlide, Tessel::Foundation::NonRTTIAny(glm::vec3(3.0f), Name32::Blank), 1.0f, 0u);
  showOnly({"NextMain"});
  EXPECT_FALSE(PhotoModeSdk::startSession());
  EXPECT_FALSE(RenderTask::ms_IsAnselSessionActive);
  player->stopAnimatingProperty(kGlide);
  EXPECT_TRUE(PhotoModeSdk::startSession());
  PhotoModeSdk::stopSession();
}

TEST_F(PhotoModeSession, SessionFreezesAndRestores)
{
  Application& application = *m_World->application;
  application.setRendererBloomIntensity(0.7f);
  application.setRendererBrightness(1.2f);
  showOnly({"NextMain"});
  // The state's activation made the game camera the level's; the free camera starts where it is.
  GameObject* gameCamera = m_Level->getActiveCamera();
  ASSERT_NE(gameCamera, nullptr);
  EXPECT_EQ(gameCamera, m_World->module->getGameCamera());
  gameCamera->setWorldPosition(glm::vec3(1.0f, 2.0f, 3.0f));
  ASSERT_TRUE(PhotoModeSdk::startSession());
  EXPECT_EQ(PhotoModeSdk::getUserControls().size(), 6u);
  EXPECT_TRUE(m_Clock->isStopped());
  EXPECT_TRUE(RenderTask::ms_IsAnselSessionActive);
  EXPECT_FALSE(RenderTask::ms_UIRenderPassesEnabled);
  EXPECT_EQ(m_Level->getActiveCamera()->getName(), Name32("freeCamera"));
  EXPECT_EQ(m_Level->getActiveCamera()->getWorldPosition(), glm::vec3(1.0f, 2.0f, 3.0f));

  const float bloom = 3.0f;
  const bool taa = false;
  const bool visible = false;
  PhotoModeSdk::changeUserControl(3u, &bloom);
  PhotoModeSdk::changeUserControl(0u, &taa);
  PhotoModeSdk::changeUserControl(1u, &visible);
  EXPECT_FLOAT_EQ(application.getRendererBloomIntensity(), 3.0f);

  PhotoModeSdk::stopSession();
  EXPECT_TRUE(PhotoModeSdk::getUserControls().empty());
  EXPECT_FALSE(m_Clock->isStopped());
  EXPECT_FALSE(RenderTask::ms_IsAnselSessionActive);
  EXPECT_TRUE(RenderTask::ms_UIRenderPassesEnabled);
  EXPECT_FLOAT_EQ(application.getRendererBloomIntensity(), 0.7f);
  EXPECT_FLOAT_EQ(application.getRendererBrightness(), 1.2f);
  // The anti-aliasing switch is the player's choice and stays.
  EXPECT_FALSE(application.getRendererTAAEnabled());
  EXPECT_FALSE(RenderTask::ms_TAARenderPassesEnabled);
  EXPECT_EQ(m_Level->getActiveCamera(), m_World->module->getGameCamera());
}


// The "Player Visible" control starts as the player's model stands and shows or hides it; the
// session's end leaves the model as the control left it.
TEST_F(PhotoModeSession, PlayerVisibleStartsAsTheModelStandsAndShowsOrHidesIt)
{
  // The state keeps the player it last took up: each player lives for the whole test.
  std::vector<Ptr<GameObject>> players;
  for (const bool shown : {true, false})
  {
    SCOPED_TRACE(shown ? "model shown" : "model hidden");
    Ptr<GameObject> player = players.emplace_back(m_World->makePlayer());
    Ptr<GameObject> model(new GameObject(Name32("body")));
    player->addChild(model);
    model->setActive(shown);
    showOnly({"NextMain"});
    ASSERT_TRUE(PhotoModeSdk::startSession());
    const PhotoModeSdk::UserControlDesc* control = nullptr;
    for (const PhotoModeSdk::UserControlDesc& desc : PhotoModeSdk::getUserControls())
    {
      if (desc.id == 1u)
        control = &desc;
    }
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(control->label, "Player Visible");
    EXPECT_EQ(*static_cast<const bool*>(control->value), shown);
    const bool flipped = !shown;
    PhotoModeSdk::changeUserControl(1u, &flipped);
    EXPECT_EQ(model->isActive(), flipped);
    PhotoModeSdk::stopSession();
    EXPECT_EQ(model->isActive(), flipped);
  }
}
TEST_F(PhotoModeSession, DynamicResolutionIsOffForTheSessionOnly)
{
  showOnly({"NextMain"});
  for (const bool enabled : {true, false})
  {
    Renderer::setDynamicResolutionSettings(glm::uvec2(960u, 540u), enabled, 1);
    const uint32_t updates = Renderer::getDynamicResolutionUpdateCount();
    ASSERT_TRUE(PhotoModeSdk::startSession());
    DynamicResolutionSettings during = Renderer::getDynamicResolutionSettings();
    EXPECT_FALSE(during.enabled);
    EXPECT_EQ(during.minBackbufferSize, glm::uvec2(960u, 540u));
    EXPECT_TRUE(during.scaleOnlyWidth);
    EXPECT_EQ(Renderer::getDynamicResolutionUpdateCount(), updates + 1u);
    PhotoModeSdk::stopSession();
    const DynamicResolutionSettings after = Renderer::getDynamicResolutionSettings();
    EXPECT_EQ(after.enabled, enabled);
    EXPECT_EQ(after.minBackbufferSize, glm::uvec2(960u, 540u));
    EXPECT_TRUE(after.scaleOnlyWidth);
    EXPECT_EQ(Renderer::getDynamicResolutionUpdateCount(), updates + 2u);
  }
  Renderer::setDynamicResolutionSettings(glm::uvec2(1280u, 720u), false, 1);
}

// A session stills the world for the photo: the level's camera shakes end, the sounds pause
// (and play on after it), and the scene's free camera takes the game camera's place and view.
TEST_F(PhotoModeSession, GameCoreLetterASessionStillsShakesAndSoundsAndTakesTheCamerasView)
{
  showOnly({"NextMain"});
  GameObject* gameCamera = m_Level->getActiveCamera();
  ASSERT_NE(gameCamera, nullptr);
  auto* gameLens = gameCamera->findComponent<CameraComponent>();
  ASSERT_NE(gameLens, nullptr);
  gameLens->setFOVy(0.75f);
  m_Level->getCameraShakeEffectManager().createEffect();
  ASSERT_EQ(m_Level->getCameraShakeEffectManager().getEffectCount(), 1u);
  ASSERT_FALSE(SoundSystem::areSoundsPaused());

  ASSERT_TRUE(PhotoModeSdk::startSession());
  EXPECT_EQ(m_Level->getCameraShakeEffectManager().getEffectCount(), 0u);
  EXPECT_TRUE(SoundSystem::areSoundsPaused());
  GameObject* freeCamera = m_Level->getActiveCamera();
  EXPECT_EQ(freeCamera, m_World->module->getFreeCamera()) << "the scene's own free camera";
  auto* freeLens = freeCamera != nullptr ? freeCamera->findComponent<CameraComponent>() : nullptr;
  ASSERT_NE(freeLens, nullptr);
  EXPECT_FLOAT_EQ(freeLens->getFOVy(), 0.75f);

  m_Level->getCameraShakeEffectManager().createEffect();
  PhotoModeSdk::stopSession();
  EXPECT_EQ(m_Level->getCameraShakeEffectManager().getEffectCount(), 0u);
  EXPECT_FALSE(SoundSystem::areSoundsPaused());
  EXPECT_EQ(m_Level->getActiveCamera(), m_World->module->getGameCamera());
}
} // namespace

namespace
{
// The action-driven game runs on the gameplay clock: while a session holds that clock, the
// state's own time stands (the frames go on), and it moves again once the session ends.
TEST_F(PhotoModeSession, GameCoreLetterTheActionGameStandsStillThroughASession)
{
  showOnly({"NextMain"});
  Vantrel::NextMainGameState* game = Vantrel::NextMainGameState::getInstance();
  ASSERT_NE(game, nullptr);
  Application& application = *m_World->application;
  const float kFrame = 1.0f / 30.0f;
  struct Phase
  {
    const char* label;
    bool session;
    float advance;
  };
  const Phase phases[] = {{"before the session", false, 3.0f * kFrame},
                          {"during the session", true, 0.0f},
                          {"after the session", false, 3.0f * kFrame}};
  for (const Phase& phase : phases)
  {
    if (phase.session)
      ASSERT_TRUE(PhotoModeSdk::startSession()) << phase.label;
    else if (RenderTask::ms_IsAnselSessionActive)
      PhotoModeSdk::stopSession();
    const float before = game->m_TimeSinceActivation;
    for (int frame = 0; frame < 3; ++frame)
      application.runFrame(kFrame);
    EXPECT_NEAR(game->m_TimeSinceActivation - before, phase.advance, 1e-5f) << phase.label;
  }
}
} // namespace

namespace
{
// Both gameplay states fade the limb highlights on the gameplay clock once: with the clock at
// half speed, 0.3 s of real frames take 0.15 s off a highlight, at full speed the whole 0.3 s.
TEST_F(PhotoModeSession, GameCoreLetterLimbHighlightsFadeOnTheGameplayClockOnce)
{
  struct Case
  {
    const char* state;
    float speed;
  } cases[] = {{"NextMain", 0.5f}, {"NextMain", 1.0f}, {"Main", 0.5f}, {"Main", 1.0f}};
  Application& application = *m_World->application;
  for (const Case& c : cases)
  {
    showOnly({c.state});
    Vantrel::LimbHighlighting::clearAll();
    Ptr<GameObject> arm(new GameObject(Name32("arm")));
    auto* model = new ModelComponent();
    model->setModelName(Name32("model"));
    model->setMeshInstanceRef(RendererInterface::createMeshInstance().toBits());
    arm->addComponent(Ptr<GameObjectComponent>(model));
    Vantrel::LimbHighlighting::highlightObject(1, 0, Vantrel::HighlightSelf, 10.0f, Tessel::Math2::Color{1.0f, 0.0f, 0.0f, 1.0f},
                                               arm.get(), Name32());
    m_Clock->setSpeedMultiplier(c.speed);
    for (int frame = 0; frame < 3; ++frame)
      application.runFrame(0.1f);
    m_Clock->setSpeedMultiplier(1.0f);
    ASSERT_EQ(Vantrel::LimbHighlighting::entries().size(), 1u) << c.state << " " << c.speed;
    EXPECT_NEAR(Vantrel::LimbHighlighting::entries().begin()->timeLeft, 10.0f - 0.3f * c.speed, 1e-4f)
        << c.state << " at speed " << c.speed;
    Vantrel::LimbHighlighting::clearAll();
  }
}
} // namespace

namespace
{
// A slow motion asked for at 0.3 for one second lasts one second of the dilated clock: 3.4 s
// of real frames, whichever gameplay state runs, and then the clock is back at full speed.
TEST_F(PhotoModeSession, GameCoreLetterASlowMotionLastsItsDurationOnTheDilatedClock)
{
  Application& application = *m_World->application;
  Clock* dilated = ClockManager::getInstance()->getClock(Name32("DefaultCombatClock"));
  ASSERT_NE(dilated, nullptr);
  for (const char* state : {"NextMain", "Main"})
  {
    showOnly({state});
    Ptr<GameObject> sender(new GameObject(Name32("hit_sender")));
    sender->fireEvent(Name32(0xAE5D33FEu),
                      new AnyEventArgs(sender.get(), Tessel::Foundation::NonRTTIAny(glm::vec3(0.3f, 1.0f, 0.7f), Name32("Vector3"))));
    ASSERT_FLOAT_EQ(dilated->getSpeedMultiplier(), 0.3f) << state;
    for (int frame = 0; frame < 33; ++frame)
      application.runFrame(0.1f);
    EXPECT_FLOAT_EQ(dilated->getSpeedMultiplier(), 0.3f) << state << ": 0.99 s of the dilated clock";
    application.runFrame(0.1f);
    EXPECT_FLOAT_EQ(dilated->getSpeedMultiplier(), 1.0f) << state << ": 1.02 s of the dilated clock";
    dilated->setSpeedMultiplier(1.0f);
  }
}
} // namespace
