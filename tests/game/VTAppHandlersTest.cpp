// The module's handlers of engine events: kills that heal the hero, chunk loading, the
// tutorial box fit, changed data files and the engagement screen.

#include "TesselCoreCombat.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreLog.h"
#include "TesselCorePlatformContext.h"
#include "TesselCoreSpawnPoint.h"
#include "TesselUI3DShapeManager.h"
#include "VTGameStates.h"
#include "VTGameplay.h"
#include "VTTestWorld.h"
#include "VTUIMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::NonRTTIAny;
using VantrelTest::TestWorld;

// Gives each test a module and a hero in a world of its own, since the test framework makes a new
// fixture object per test. Globals such as g_ImplantModifierTotals are not part of it, so a test
// that changes one sets it back itself.
class VTAppHandlers : public ::testing::Test
{
protected:
  Vantrel::VantrelAppModule& module() { return *m_World.module; }
  GameObject& hero() { return *module().getPlayer(); }
  // Fires from a sender that is neither the platform context nor the application. A handler bound
  // to one of those must not react, so the result is false for their events and true where the
  // module listens to any sender.
  bool fire(const char* p_Event, EventArgs* p_Args)
  {
    Object sender(Name32("sender"));
    return sender.fireEvent(Name32(p_Event), p_Args);
  }

  // The chunk events come from the platform context, which exists before the module.
  SteamPlatformContext m_Platform{0, false};
  // Declared after the platform context, so it is built after it and also destroyed before it.
  TestWorld m_World;
};

TEST_F(VTAppHandlers, KillsThatCountForThePlayerHealTheHeroOnce)
{
  // The module's rules object keeps the implant totals.
  ASSERT_EQ(Vantrel::HardCodedGameplay::getInstancePtr(), &module().getGameplay());
  Vantrel::g_ImplantModifierTotals.KillHealAmount = 0.1f;
  // A ghost that waits with experience gets more time for each kill that counts.
  Vantrel::PlayerGhost& ghost = module().getPlayerGhost();
  ASSERT_NE(ghost.getGhostObject(), nullptr);
  ghost.getGhostObject()->setActive(true);
  ghost.getGhostObject()->findComponent<CharacterStatsComponent>()->setCurrentExperience(50.0f);
  auto* stats = hero().findComponent<CharacterStatsComponent>();

  // Every object stays alive for the whole test, so none is taken for an earlier one.
  std::vector<Ptr<GameObject>> objects;
  // Returns a plain pointer and leaves the ownership with the vector. When the vector grows, the
  // Ptr elements move but the objects do not, so pointers handed out earlier stay valid.
  auto make = [&](const char* p_Name) {
    objects.push_back(Ptr<GameObject>(new GameObject(Name32(p_Name))));
    return objects.back().get();
  };
  GameObject* heroSkills = make("0x7e4d7b9d");
  // Set again from the number, so that the object carries exactly this value whatever the text
  // form gives.
  heroSkills->setName(Name32(0x7e4d7b9du));
  GameObject* turret = make("turret");
  // The creator is the turret's only link to the hero's skills, and the kill is expected to count
  // through it.
  turret->setCreator(heroSkills);
  GameObject* ally = make("ally");
  ally->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
  // The stats component with this flag is what sets the ally apart from the enemy below, which
  // gets no stats component at all.
  ally->findComponent<CharacterStatsComponent>()->m_StatsFlags = 0x2000u;
  GameObject* enemy = make("enemy");
  struct Case
  {
    const char* name;
    GameObject* killer;
    bool heals;
  };
  const Case cases[] = {{"by the hero", &hero(), true},        {"by itself", nullptr, true},
                        {"by a hero skill", turret, true},     {"by an ally", ally, true},
                        {"by another enemy", enemy, false},    {"without a killer", nullptr, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    GameObject* dead = make("victim");
    // A null killer in the table stands for two cases: with heals set the victim is its own
    // killer, without it there is no killer. The victim is made in the loop, so the table cannot
    // name it.
    GameObject* killer = c.killer != nullptr ? c.killer : (c.heals ? dead : nullptr);
    // Put back for each case, so that a result of 0.6 comes from this kill and not from an earlier
    // one.
    stats->setHealth(0.5f);
    // The ghost's time adds up over the cases, 20 for each of the four that count, so only the
    // difference is compared.
    const float ghostTime = ghost.m_Countdown;
    dead->fireEvent(Name32("EventDied"), new ObjectEventArgs(dead, killer, 0u));
    EXPECT_FLOAT_EQ(stats->getHealth(), c.heals ? 0.6f : 0.5f);
    EXPECT_FLOAT_EQ(ghost.m_Countdown - ghostTime, c.heals ? 20.0f : 0.0f);
    // The same death reported again within 30 frames heals no more.
    dead->fireEvent(Name32("EventDied"), new ObjectEventArgs(dead, killer, 0u));
    // No frame passes between the two reports; a second heal would show as 0.7.
    EXPECT_FLOAT_EQ(stats->getHealth(), c.heals ? 0.6f : 0.5f);
  }
  Vantrel::g_ImplantModifierTotals.KillHealAmount = 0.0f;
}

// A type of its own gives the test a separate suite name; everything else is inherited.
class ReliabilityRound6Deaths : public VTAppHandlers
{
};

// An object freed after its death and another made in its memory: the second is a new object,
// and its death heals the hero as the first one's did, however soon it comes.
TEST_F(ReliabilityRound6Deaths, AnObjectMadeWhereAFreedVictimWasCountsAsANewKill)
{
  Vantrel::g_ImplantModifierTotals.KillHealAmount = 0.1f;
  auto* stats = hero().findComponent<CharacterStatsComponent>();
  // Both victims are built in this buffer, which makes sure that they share one address; two heap
  // objects might not.
  alignas(GameObject) unsigned char memory[sizeof(GameObject)];
  for (const char* victim : {"first victim", "second victim"})
  {
    SCOPED_TRACE(victim);
    GameObject* dead = ::new (static_cast<void*>(memory)) GameObject(Name32(victim));
    stats->setHealth(0.5f);
    dead->fireEvent(Name32("EventDied"), new ObjectEventArgs(dead, &hero(), 0u));
    // On the second pass this shows that the address alone does not mark a death as already
    // counted: no frame has passed, and a match by address would leave 0.5.
    EXPECT_FLOAT_EQ(stats->getHealth(), 0.6f);
    // The buffer is not heap memory, so the destructor is called by hand, and before the next
    // victim is built in the same place.
    dead->~GameObject();
  }
  Vantrel::g_ImplantModifierTotals.KillHealAmount = 0.0f;
}

TEST_F(VTAppHandlers, ChunkLoadingEventsAreConsumed)
{
  // Only the platform context's events count.
  EXPECT_FALSE(fire("EventChunksLoadingProgressChange", new AnyEventArgs(nullptr, NonRTTIAny(9u, Name32("UInt32")))));
  // The refused event carried 9 and the accepted one below carries 7, so the count also tells
  // which of the two arrived.
  EXPECT_EQ(module().getChunkLoadingCount(), 0u);
  EXPECT_TRUE(m_Platform.fireEvent(Name32("EventChunksLoadingProgressChange"),
                                   new AnyEventArgs(nullptr, NonRTTIAny(7u, Name32("UInt32")))));
  EXPECT_EQ(module().getChunkLoadingCount(), 7u);
  // Both values are sent, so the flag is seen to follow the event's value and not merely its
  // arrival.
  for (const auto& [value, flag] : {std::pair{0u, false}, std::pair{1u, true}})
  {
    EXPECT_TRUE(m_Platform.fireEvent(Name32("EventChunksFinishedLoading"),
                                     new AnyEventArgs(nullptr, NonRTTIAny(value, Name32("UInt32")))));
    EXPECT_EQ(module().getGameplayOptionFlag(), flag);
  }
  // This event is taken from a sender the module does not know, and without arguments.
  EXPECT_TRUE(fire("EventEnableMenu", nullptr));
}

TEST_F(VTAppHandlers, TheTutorialBoxFitsTheLinesOfItsText)
{
  Tessel::UI3D::ShapeManager shapes;
  auto* shape = new Tessel::UI3D::Shape(Name32("tutorial_text"));
  auto* text = new Tessel::UI3D::TextComponent();
  shape->addComponent(text);
  shapes.addShape(Ptr<Tessel::UI3D::Shape>(shape));
  // The text's shape is entered in the first tutorial slot before the event asks for a fit.
  module().m_TutorialShapeIds[0] = ObjectID("tutorial_text");
  // The box is the tutorial panel: its height follows the lines, the rest of its size stays.
  auto* box = new Tessel::UI3D::Shape(Name32("hud_panel_tutorial"));
  // Four different numbers, so that a mix-up of the axes or of scale and offset would show. Only
  // offsetY, 40 here, is expected to change.
  box->setSize(Tessel::Math2::UVector2{0.25f, 12.0f, 0.5f, 40.0f});
  shapes.addShape(Ptr<Tessel::UI3D::Shape>(box));
  struct Case
  {
    int32_t lines;
    float offset;
    uint8_t autoFit;
  };
  // The heights fit 40 per line less 10: 2 lines give 70, 3 give 110. For 11 lines that would be
  // 430, but the box stops at 320 and the text's fit mode turns to 3. No lines leave the previous
  // height, so that case must follow the one with 110.
  for (const Case& c : {Case{2, 70.0f, 0u}, Case{3, 110.0f, 0u}, Case{0, 110.0f, 0u}, Case{11, 320.0f, 3u}})
  {
    text->setLineCount(c.lines);
    fire("EventAutoResizeTutorialTextBox", nullptr);
    EXPECT_FLOAT_EQ(module().getTutorialTextBoxOffset(), c.offset) << c.lines;
    EXPECT_EQ(text->getAutoFitMode(), c.autoFit) << c.lines;
    EXPECT_FLOAT_EQ(box->getSize().offsetY, c.offset) << c.lines;
    EXPECT_FLOAT_EQ(box->getSize().scaleX, 0.25f);
    EXPECT_FLOAT_EQ(box->getSize().offsetX, 12.0f);
    EXPECT_FLOAT_EQ(box->getSize().scaleY, 0.5f);
  }
}

TEST_F(VTAppHandlers, ChangedBindingsAndTemplatesReloadWhatReadsThem)
{
  auto* menu = dynamic_cast<Vantrel::UIMenu*>(GameStateManager::getInstance()->getGameStateByName(Name32("Menu")));
  ASSERT_NE(menu, nullptr);
  module().onFileChanged("input_binding_sets/NextMain.input_bindings.json");
  module().onFileChanged("input_binding_sets/NextMain.input_bindings.json");
  // The menu holds the bindings file it read again.
  EXPECT_TRUE(menu->bindingsDocument.IsObject());
  // The same file was reported twice, yet one entry waits: the second report does not add another.
  ASSERT_EQ(module().getPendingFileChanges().getEntries().size(), 1u);
  EXPECT_FLOAT_EQ(module().getPendingFileChanges().getEntries()[0].delay, 0.34f);

  // The counter is static and may already have counted other loads, so the check is for one more
  // than before.
  const uint32_t before = SpawnPoint::getSpawnTemplateInitCount();
  module().onFileChanged("spawn_templates/crates.template.json");
  EXPECT_EQ(SpawnPoint::getSpawnTemplateInitCount(), before + 1u);
  EXPECT_TRUE(SpawnPoint::isSpawnTemplateArrayInitialized());
}

TEST_F(VTAppHandlers, TheEngagementScreenReturnsToTheMainMenu)
{
  auto* menu = dynamic_cast<Vantrel::UIMenu*>(GameStateManager::getInstance()->getGameStateByName(Name32("Menu")));
  // Only the application's event counts.
  EXPECT_FALSE(fire("EventShowEngagementScreen", nullptr));
  EXPECT_TRUE(m_World.application->fireEvent(Application::EventShowEngagementScreen, nullptr));
  // The menu goes on to its press-start page.
  ASSERT_TRUE(menu->isActive());
  // Searched from the back, because the start may have queued pushes of its own and other commands
  // may follow this one.
  const auto push = std::find_if(menu->commandQueue.rbegin(), menu->commandQueue.rend(),
                                 [](const Vantrel::MenuCommand& p_Command) { return p_Command.kind == Vantrel::MenuCommand::PushPage; });
  // Without this stop the next line would read past the end of the queue when no page was pushed.
  ASSERT_NE(push, menu->commandQueue.rend());
  EXPECT_EQ(push->page, Vantrel::UIMenu::PagePressStart);
}
} // namespace

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::UI3D::MessageBoxGameState;

TEST_F(VTAppHandlers, MissingGameplayDataAsksAndAHeadlessRunAnswersFromItsSetting)
{
  auto* menu = dynamic_cast<Vantrel::UIMenu*>(GameStateManager::getInstance()->getGameStateByName(Name32("Menu")));
  // The default answer starts a load that fades out the slot page, so that page has to be on the
  // stack.
  menu->pageStack.push_back(Vantrel::UIMenu::PageLoadGame);
  std::vector<std::string> log;
  const Log::Listener previous =
    LogManager::getDefaultLog()->setListener([&](const LogEntry& p_Entry) { log.emplace_back(p_Entry.text.c_str()); });
  struct Case
  {
    const char* answer;
    bool noGameMode;
    size_t commands;
    size_t sequences;
  };
  // With no answer set the load is queued as five commands; "cancel" does nothing; "continue"
  // without a game mode plays one sequence and queues no command.
  const Case cases[] = {{nullptr, false, 5u, 0u}, {"cancel", false, 0u, 0u}, {"continue", true, 0u, 1u}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.answer != nullptr ? c.answer : "default");
    if (c.answer != nullptr)
      setenv("TESSEL_MESSAGE_BOX_ANSWER", c.answer, 1);
    module().setNoGameMode(c.noGameMode);
    // The played sequences are cleared for each case and can be counted outright; the command
    // queue keeps growing, so its size before the event is noted instead.
    TimedActionSequenceManager::getInstance()->clear();
    const size_t before = menu->commandQueue.size();
    GameObject owner(Name32("loader"));
    EXPECT_TRUE(owner.fireEvent(Name32("EventGameplayDataNotLoaded"), nullptr));
    // Unset at once, so that no later case or test inherits the answer.
    unsetenv("TESSEL_MESSAGE_BOX_ANSWER");

    const Tessel::UI3D::MessageBoxDesc& desc = MessageBoxGameState::getShownDesc();
    EXPECT_EQ(desc.titleTextId, Name32(0xafbaffcfu));
    EXPECT_EQ(desc.messageTextId, Name32(c.noGameMode ? 0xd13b994eu : 0xebe5adc8u));
    EXPECT_EQ(desc.optionMode, 4u);
    EXPECT_EQ(desc.lastValue, 100u);
    // The box is given the address of the module's own counter, not a copy of its value. The cast
    // selects the const overload of the accessor.
    EXPECT_EQ(desc.progressSource, &static_cast<const Vantrel::VantrelAppModule&>(module()).getChunkLoadingCountRef());
    // A headless box is already answered when the event returns, while its description can still
    // be read.
    EXPECT_FALSE(MessageBoxGameState::isShowing());
    // Must stop on a wrong count, since the script below steps back five entries from the end.
    ASSERT_EQ(menu->commandQueue.size() - before, c.commands);
    if (c.commands == 5u)
    {
      // The load fades the slot page out behind the overlay, then loads.
      std::vector<std::tuple<int32_t, int32_t, float>> script;
      for (auto command = std::prev(menu->commandQueue.end(), 5); command != menu->commandQueue.end(); ++command)
        script.emplace_back(command->kind, command->page, command->duration);
      EXPECT_EQ(script, (std::vector<std::tuple<int32_t, int32_t, float>>{
                            {14, 5, 0.0f}, {5, 5, 0.3f}, {2, 5, 0.0f}, {7, 0, 0.0f}, {23, 0, 0.0f}}));
    }
    const auto& played = TimedActionSequenceManager::getInstance()->getPlayed();
    ASSERT_EQ(played.size(), c.sequences);
    if (c.sequences == 1u)
    {
      EXPECT_EQ(played[0].name, Name32(0xe2bfbceau));
      // The sequence runs on the object that sent the event, which is still alive here.
      EXPECT_EQ(played[0].object, &owner);
    }
  }
  LogManager::getDefaultLog()->setListener(previous);
  // Named by its title's text in the shipped tables the world's start read.
  const std::string expected = "Message box 'Game data still loading' answered with option 0 (headless)";
  EXPECT_NE(std::find(log.begin(), log.end(), expected), log.end());
  // The entry played last still holds the address of an owner that has gone out of scope.
  TimedActionSequenceManager::getInstance()->clear();
}
} // namespace
