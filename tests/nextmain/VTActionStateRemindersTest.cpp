// Tutorial reminders and refusal feedback: which equipped injectables count, the reminder
// timer's holds, the reminder chosen after ten minutes, out-of-date reminder texts, the
// refusal sequence with its growing hint threshold and the refusal message.

#include "TesselCoreAISkillSelector.h"
#include "TesselCoreCombat.h"
#include "TesselCoreSoundSystem.h"
#include "VTActionStateWorld.h"
#include "VTImplantInstanceData.h"
#include "VTImplantItemData.h"
#include "VTTutorialBoards.h"
#include "VTTutorialHints.h"
#include "TesselUISystem.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;

// These names must equal the ones the state itself uses: the tests recognise a reminder, a refusal
// or a hidden text only by finding its name among the played sequences.
const Name32 kInjectionSkill(0x9C9C14B5u);
const Name32 kEnergyReminderText(0xC3188733u);
const Name32 kFullHealthReminderText(0xC3198769u);
const Name32 kInjectableReminderText(0xC319876Au);
const Name32 kEnergyReminderSequence(0x9770B7DAu);
const Name32 kFullHealthReminderSequence(0x7271DA75u);
const Name32 kInjectableReminderSequence(0xDE9B636Cu);
const Name32 kHideSequence(0x3617F2D7u);
const Name32 kAnsweredSequence(0x1EDFB61Eu);
const Name32 kRefusedSequence(0x59B4704Bu);
const Name32 kRefusalHintSequence(0x4B051D6Bu);
const Name32 kRefusedSound(0xC152C7A5u);

// Built anew for each case where earlier equipment or timer values would matter. The sequence
// manager, the item data factories and the tutorial hint outlive a World, so the constructor
// clears or registers them and the destructor takes its registrations back.
struct ReminderWorld
{
  World world;
  // Bound to the state inside world, so world has to stay declared before it.
  Vantrel::NextMainGameState& state = *world.state;
  ReminderWorld()
  {
    // Both factories carry the name that equip() passes to createAdditionalData(), so they must be
    // registered before the first item is made.
    ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
        new ItemTypeAdditionalDataFactory<Vantrel::ItemDataImplant>(Name32("ItemDataImplant")));
    ItemInstance::ms_ItemInstanceAdditionalDataProvider.registerFactory(
        new ItemInstanceAdditionalDataFactory<Vantrel::ItemInstanceDataImplant>(Name32("ItemDataImplant")));
    world.addSkill(kInjectionSkill);
    world.addSkill(Name32("plain_skill"));
    // Full health and 100 energy are the starting point; cases that need a hurt or tired player
    // change them after construction.
    world.stats().setHealth(1.0f);
    world.stats().setManaAbsolute(100);
    TimedActionSequenceManager::getInstance()->clear();
    world.module->clearNotifications();
    Vantrel::TutorialHints::showOverlayHint(Name32());
    m_Selector.m_Entries.push_back({kInjectionSkill, Name32(), {kInjectionSkill}});
    // The actor gets a plain pointer to a member of this fixture. m_Selector is declared after
    // world and so destroyed before it, which is why the destructor sets the pointer back to null
    // first.
    world.actor().m_SkillSelector = &m_Selector;
  }
  ~ReminderWorld()
  {
    world.actor().m_SkillSelector = nullptr;
    TimedActionSequenceManager::getInstance()->clear();
    // The items go while the factories that made their additional data are still registered.
    world.player->findComponent<InventoryComponent>()->removeAll(false);
    ItemInstance::ms_ItemInstanceAdditionalDataProvider.removeFactory(Name32("ItemDataImplant"));
    ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Name32("ItemDataImplant"));
  }
  // An injectable in the entry whose item names the skill, with its injections left.
  void equip(int32_t p_Entry, Name32 p_Skill, uint32_t p_Charges = 2u)
  {
    // The entry number makes the type name unique, so two entries in one case, such as 0 and 3,
    // get separate item types and can name different skills.
    const std::string name = "injectable" + std::to_string(p_Entry);
    ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32(name.c_str()), 0x200u);
    Vantrel::ItemDataImplantDesc desc;
    desc.ImplantType = 7u;
    desc.NumberOfInjections = 3u;
    type->createAdditionalData(Name32("ItemDataImplant"), &desc);
    type->setItemSkillName(p_Skill);
    Ptr<ItemInstance> item = world.player->findComponent<InventoryComponent>()->addItem(Name32(name.c_str()), 1u);
    item->setEquipped(true);
    // The cast relies on the instance factory registered in the constructor under the same name.
    // Of three injections two are left by default; passing 0 gives an injectable that is equipped
    // but empty.
    static_cast<Vantrel::ItemInstanceDataImplant*>(item->getAdditionalData().getLive())->setRemainingInjections(p_Charges);
    // The entry holds only a weak reference and the local pointer ends with this method, so the
    // item lives on through the inventory. Emptying the inventory therefore also empties the
    // entry.
    state.m_Injectables[p_Entry].item = WeakPtr<ItemInstance>(item);
  }
  // Ten minutes without a reminder while hurt bring one up and start the reminder time
  // again; after it, the healed player plays on for the seconds given, nothing locked, no
  // text or hint up (every reminder means still to be taught).
  void playOnAfterAReminder(float p_Seconds)
  {
    world.stats().setHealth(0.5f);
    // The first reminder time starts at 595 s, so ten frames of 0.5 s reach 600 s on the last one
    // and the timer starts again from 0. Steps of 0.5 add up exactly in a float.
    for (float t = 0.0f; t < 5.0f; t += 0.5f)
      state.updateHealingReminders(0.5f);
    // A failed ASSERT leaves only this method, not the calling test, so the caller checks the
    // timer again itself.
    ASSERT_TRUE(played(kInjectableReminderSequence)) << "the reminder came up";
    world.stats().setHealth(1.0f);
    // Forgets the reminder just played, so that played() answers only for what follows.
    TimedActionSequenceManager::getInstance()->clear();
    for (float t = 0.0f; t < p_Seconds; t += 0.5f)
      state.updateHealingReminders(0.5f);
  }
  void showText(Name32 p_Text)
  {
    world.module->setTutorialTextState(true, true);
    world.module->setLastTutorialTextId(p_Text);
  }
  SkillSelector m_Selector;
  bool played(Name32 p_Sequence) const
  {
    // Finds any sequence started since the last clear(), including those a test starts itself, so
    // tests clear the manager before the step they want to observe.
    for (const auto& entry : TimedActionSequenceManager::getInstance()->getPlayed())
    {
      if (entry.name == p_Sequence)
        return true;
    }
    return false;
  }
};

TEST(ActionStateReminders, AnyMatchingInjectableCounts)
{
  // Entry by entry, the last occupied entry used to decide: an earlier match was overridden.
  struct Case
  {
    const char* label;
    // Pairs of entry index and skill name, equipped in this order.
    std::vector<std::pair<int32_t, Name32>> entries;
    bool expected;
  } cases[] = {{"match then plain", {{0, kInjectionSkill}, {3, Name32("plain_skill")}}, true},
               {"plain then match", {{1, Name32("plain_skill")}, {4, kInjectionSkill}}, true},
               {"plain only", {{2, Name32("plain_skill")}}, false},
               {"skill the manager does not know", {{0, Name32(0x404BAFBEu)}}, false},
               {"nothing equipped", {}, false}};
  for (const Case& c : cases)
  {
    // A new world for each case keeps the entries filled by the one before from counting here.
    ReminderWorld reminders;
    for (const auto& [entry, skill] : c.entries)
      reminders.equip(entry, skill);
    EXPECT_EQ(reminders.state.hasInjectionSkillEquipped(), c.expected) << c.label;
  }
}

// Each case starts at 200 s and runs one frame of 0.5 s. The timer either advances to 200.5, holds
// at 200, or is set to a fixed time by another text or hint.
TEST(ActionStateReminders, TimerHoldsAndAdvances)
{
  struct Case
  {
    const char* label;
    // Copied into m_TutorialCounters. With another text up, three zeros put the timer at 595, five
    // seconds short of a reminder, while a 1 in the middle puts it at 400, leaving 200 seconds.
    int32_t counters[3];
    bool locked;
    Name32 text;
    Name32 hint; // the hint board asked for (blank: none)
    bool injectable;
    // A lock alone holds the timer at 200, but a lock together with a text still gives 595: the
    // text rule applies even while locked.
    float expected;
  } cases[] = {{"advances", {0, 0, 0}, false, Name32(), Name32(), true, 200.5f},
               {"all means used", {1, 1, 1}, false, Name32(), Name32(), true, 200.0f},
               {"no injection skill", {0, 0, 0}, false, Name32(), Name32(), false, 200.0f},
               {"locked on", {0, 0, 0}, true, Name32(), Name32(), true, 200.0f},
               {"locked on with a text", {0, 0, 0}, true, Name32("other_text"), Name32(), true, 595.0f},
               {"another text, never used", {0, 0, 0}, false, Name32("other_text"), Name32(), true, 595.0f},
               {"another text, used once", {0, 1, 0}, false, Name32("other_text"), Name32(), true, 400.0f},
               {"a tutorial hint", {0, 0, 0}, false, Name32(), Name32("hint"), true, 595.0f},
               // The key-binding hint asks for a board the level may not have: nothing is shown.
               {"a hint no board of the level carries", {0, 0, 0}, false, Name32(), Name32("ID_CIT_HINT_TUTORIAL_03_MK"), true,
                200.5f},
               {"a reminder text", {0, 0, 0}, false, kEnergyReminderText, Name32(), true, 200.5f}};
  for (const Case& c : cases)
  {
    ReminderWorld reminders;
    reminders.equip(0, kInjectionSkill);
    // 200 s into the reminder time; then the frame of the case.
    reminders.playOnAfterAReminder(200.0f);
    ASSERT_FLOAT_EQ(reminders.state.m_HintTimer, 200.0f) << c.label;
    if (!c.injectable)
    {
      // Done after the warm-up, which needs the injection skill to bring its reminder up. Entry 0
      // loses its item here, leaving only the plain skill in entry 1.
      reminders.world.player->findComponent<InventoryComponent>()->removeAll(false);
      reminders.equip(1, Name32("plain_skill"));
    }
    // The counters, the lock and the text are set only now, because the warm-up counts on untaught
    // means and a timer that nothing holds.
    std::copy(std::begin(c.counters), std::end(c.counters), reminders.state.m_TutorialCounters);
    Ptr<GameObject> enemy = reminders.world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 300.0f));
    if (c.locked)
      reminders.state.setLockedTarget(enemy.get());
    if (c.text.valid())
      reminders.showText(c.text);
    // The level's tutorial sheet holds one board, "hint".
    rapidjson::Document sheet;
    // The sheet's name ends in the level name given to onMainLevelChanged() below, and the sheet
    // is created before that call. The hint "hint" has a board here; the key-binding hint has none
    // and so must not affect the timer.
    sheet.Parse(R"({"name": "sheet_tutorial_reminder_level", "children": [{"name": "hint"}]})");
    Tessel::Foundation::String error;
    ASSERT_TRUE(Tessel::UI::System::createShape(sheet, Tessel::Foundation::Ref::Invalid, error).valid()) << error;
    Vantrel::TutorialHints::onMainLevelChanged(Name32("reminder_level"));
    Vantrel::TutorialHints::showOverlayHint(c.hint);
    reminders.state.updateHealingReminders(0.5f);
    EXPECT_FLOAT_EQ(reminders.state.m_HintTimer, c.expected) << c.label;
    // The hint, the shapes and the boards are not part of ReminderWorld, so they are reset by hand
    // before the next case.
    Vantrel::TutorialHints::showOverlayHint(Name32());
    Tessel::UI::System::destroyAllShapes();
    Vantrel::TutorialHints::ms_Boards = Vantrel::TutorialHints::BoardState();
  }
}

TEST(ActionStateReminders, ReminderChosenAfterTenMinutes)
{
  struct Case
  {
    const char* label;
    float health;
    int32_t energy;
    // A 1 in the last place silences the full health reminder and leaves the timer at 600. With
    // {1, 1, 0} a hurt player gets no reminder either, yet the timer starts again from 0.
    int32_t counters[3];
    uint32_t charges;
    Name32 level;
    Name32 sequence;
    // 0 means the reminder time was started again; 600 means it stays at the limit with nothing
    // chosen.
    float timer;
  } cases[] = {
      {"full health", 1.0f, 100, {0, 0, 0}, 2u, Name32("test_level"), kFullHealthReminderSequence, 0.0f},
      {"full health, taught", 1.0f, 100, {0, 0, 1}, 2u, Name32("test_level"), Name32(), 600.0f},
      {"hurt with injections", 0.5f, 100, {0, 0, 0}, 2u, Name32("test_level"), kInjectableReminderSequence, 0.0f},
      {"hurt without injections", 0.5f, 100, {0, 0, 0}, 0u, Name32("test_level"), kEnergyReminderSequence, 0.0f},
      {"hurt, energy taught", 0.5f, 100, {1, 1, 0}, 2u, Name32("test_level"), Name32(), 0.0f},
      {"energy short", 0.5f, 90, {0, 0, 0}, 2u, Name32("test_level"), Name32(), 600.0f},
      {"dead", 0.0f, 100, {0, 0, 0}, 2u, Name32("test_level"), Name32(), 600.0f},
      {"special rules level", 0.5f, 100, {0, 0, 0}, 2u, Name32(0x68304B1Du), Name32(), 600.0f}};
  const Name32 reminders3[3] = {kFullHealthReminderSequence, kInjectableReminderSequence, kEnergyReminderSequence};
  for (const Case& c : cases)
  {
    ReminderWorld reminders;
    reminders.world.setMainLevel(c.level);
    reminders.equip(0, kInjectionSkill, c.charges);
    reminders.world.stats().setHealth(c.health);
    reminders.world.stats().setManaAbsolute(c.energy);
    std::copy(std::begin(c.counters), std::end(c.counters), reminders.state.m_TutorialCounters);
    // The state's first reminder time runs from 595 s: a frame short of ten minutes, then the
    // frame that reaches them.
    reminders.state.updateHealingReminders(4.9f);
    EXPECT_FALSE(reminders.played(kFullHealthReminderSequence) || reminders.played(kInjectableReminderSequence) ||
                 reminders.played(kEnergyReminderSequence))
        << c.label;
    reminders.state.updateHealingReminders(0.1f);
    // A blank expected name equals none of the three, so such a case demands that no reminder was
    // played. Otherwise exactly the named one must be.
    for (Name32 sequence : reminders3)
      EXPECT_EQ(reminders.played(sequence), sequence == c.sequence) << c.label;
    // 4.9 and 0.1 have no exact float value, so the sum may miss 600 by a rounding step; hence the
    // tolerance.
    EXPECT_NEAR(reminders.state.m_HintTimer, c.timer, 1e-3f) << c.label;
  }
}

TEST(ActionStateReminders, OutOfDateReminderTextIsHidden)
{
  struct Case
  {
    const char* label;
    Name32 text;
    float health;
    int32_t energy;
    uint32_t charges;
    // Whether kAnsweredSequence is playing during the frame. In that case the energy text stays up
    // even though the player is at full health.
    bool answered;
    bool hidden;
  } cases[] = {{"full health text, hurt", kFullHealthReminderText, 0.5f, 100, 2u, false, true},
               {"full health text, still full", kFullHealthReminderText, 1.0f, 100, 2u, false, false},
               {"injectable text, healed", kInjectableReminderText, 1.0f, 100, 2u, false, true},
               {"injectable text, empty", kInjectableReminderText, 0.5f, 100, 0u, false, true},
               {"injectable text, still hurt", kInjectableReminderText, 0.5f, 100, 2u, false, false},
               {"energy text, energy gone", kEnergyReminderText, 0.5f, 80, 2u, false, true},
               {"energy text, while answered", kEnergyReminderText, 1.0f, 100, 2u, true, false}};
  for (const Case& c : cases)
  {
    ReminderWorld reminders;
    reminders.equip(0, kInjectionSkill, c.charges);
    reminders.world.stats().setHealth(c.health);
    reminders.world.stats().setManaAbsolute(c.energy);
    reminders.showText(c.text);
    if (c.answered)
    {
      // Its three seconds outlast the 0.1 s frame below, so the sequence is still running when the
      // text is judged.
      TimedActionSequenceManager::getInstance()->addSequence(kAnsweredSequence, Name32(), {}, 3.0f);
      TimedActionSequenceManager::getInstance()->playActionSequence(kAnsweredSequence, nullptr, 0u);
    }
    // Well inside the state's first reminder time: no reminder comes up with the frame.
    reminders.state.updateHealingReminders(0.1f);
    EXPECT_EQ(reminders.played(kHideSequence), c.hidden) << c.label;
  }
}

TEST(ActionStateReminders, RefusalsBringUpAtMostTwoHints)
{
  ReminderWorld reminders;
  // Threshold and count are static and outlive any one state, so the test sets them before it
  // starts and puts them back at the end.
  Vantrel::NextMainGameState::ms_RefusalHintThreshold = 2.0f;
  Vantrel::NextMainGameState::ms_RefusalHintCount = 0;
  const Vantrel::ActionSkillRequest request(Name32("attack_light"), 0u, 0u);
  uint32_t hints = 0u;
  // Clearing first matters: a refusal sequence that is still playing would make the state ignore
  // the next refusal. Returns how many sounds this one refusal made and adds any hint to the
  // running total.
  auto refuse = [&]() {
    TimedActionSequenceManager::getInstance()->clear();
    const uint32_t sounds = SoundSystem::getUISoundCount();
    reminders.state.notifyActionRefused(&request);
    hints += reminders.played(kRefusalHintSequence) ? 1u : 0u;
    return SoundSystem::getUISoundCount() - sounds;
  };
  // The first refusal plays only the refusal; the second reaches the threshold and the hint.
  EXPECT_EQ(refuse(), 1u);
  EXPECT_TRUE(reminders.played(kRefusedSequence));
  EXPECT_EQ(SoundSystem::getLastUISound(), kRefusedSound);
  EXPECT_EQ(hints, 0u);
  refuse();
  EXPECT_EQ(hints, 1u);
  // The hint drops the count to -100 and raises the threshold by 5, from 2 to 7.
  EXPECT_FLOAT_EQ(reminders.state.m_CounterA, -100.0f);
  EXPECT_FLOAT_EQ(Vantrel::NextMainGameState::ms_RefusalHintThreshold, 7.0f);
  // The next hint needs the count to climb from -100 to the grown threshold.
  int32_t refusals = 0;
  // The limit of 200 ends the loop should the second hint never come.
  while (hints < 2u && refusals < 200)
  {
    refuse();
    ++refusals;
  }
  // One per refusal from -100 up to 7 makes 107.
  EXPECT_EQ(refusals, 107);
  EXPECT_EQ(Vantrel::NextMainGameState::ms_RefusalHintCount, 2);
  EXPECT_EQ(refuse(), 0u) << "silent for the rest of the run";
  EXPECT_FALSE(reminders.played(kRefusedSequence));
  Vantrel::NextMainGameState::ms_RefusalHintThreshold = 2.0f;
  Vantrel::NextMainGameState::ms_RefusalHintCount = 0;
}

// All four cases share one state, so each compares the count with its value just before the call.
// None may add to it, which leaves the last part of the test to start from an unchanged count.
TEST(ActionStateReminders, RefusalsThatDoNotCount)
{
  ReminderWorld reminders;
  Vantrel::NextMainGameState::ms_RefusalHintThreshold = 2.0f;
  Vantrel::NextMainGameState::ms_RefusalHintCount = 0;
  struct Case
  {
    const char* label;
    uint32_t inputFlags;
    bool queued;
    bool sequencePlaying;
  } cases[] = {{"queued again by the state", 0x1u, false, false},
               {"passed through", 0x2u, false, false},
               {"queued", 0u, true, false},
               {"refusal still playing", 0u, false, true}};
  for (const Case& c : cases)
  {
    TimedActionSequenceManager::getInstance()->clear();
    if (c.sequencePlaying)
    {
      // No frame is run between starting this sequence and the refusal, so it is certain to be
      // still playing.
      TimedActionSequenceManager::getInstance()->addSequence(kRefusedSequence, Name32(), {}, 1.0f);
      TimedActionSequenceManager::getInstance()->playActionSequence(kRefusedSequence, nullptr, 0u);
    }
    Vantrel::ActionSkillRequest request(Name32("attack_light"), c.inputFlags, 0u);
    request.m_Queued = c.queued ? 1u : 0u;
    const uint32_t sounds = SoundSystem::getUISoundCount();
    const float counted = reminders.state.m_CounterA;
    reminders.state.notifyActionRefused(&request);
    EXPECT_EQ(SoundSystem::getUISoundCount(), sounds) << c.label;
    EXPECT_FLOAT_EQ(reminders.state.m_CounterA, counted) << c.label;
  }
  // A tutorial text keeps the hint away but the refusal still counts: one refusal short of
  // the threshold, then the one that reaches it while a text is up.
  const Vantrel::ActionSkillRequest request(Name32("attack_light"), 0u, 0u);
  TimedActionSequenceManager::getInstance()->clear();
  reminders.state.notifyActionRefused(&request);
  ASSERT_FALSE(reminders.played(kRefusalHintSequence));
  // Without this the refusal sequence from the call above would still be playing and the second
  // refusal would not count.
  TimedActionSequenceManager::getInstance()->clear();
  reminders.showText(Name32("other_text"));
  const float counted = reminders.state.m_CounterA;
  reminders.state.notifyActionRefused(&request);
  EXPECT_FLOAT_EQ(reminders.state.m_CounterA, counted + 1.0f);
  // Shows that the text held the hint back, not a count that was still too low.
  EXPECT_GE(reminders.state.m_CounterA, Vantrel::NextMainGameState::ms_RefusalHintThreshold) << "the threshold is reached";
  EXPECT_FALSE(reminders.played(kRefusalHintSequence));
}

TEST(ActionStateReminders, RefusalMessageIsANotificationLine)
{
  struct Case
  {
    const char* label;
    // No string is registered for "ID_NOT_THERE", so the second case must fall back to the general
    // text set under the hashed name below.
    const char* textId;
    const char* shown;
  } cases[] = {{"translated", "ID_NO_STAMINA", "Not enough stamina"}, {"untranslated", "ID_NOT_THERE", "Not possible"}};
  for (const Case& c : cases)
  {
    ReminderWorld reminders;
    Tessel::UI3D::TextComponent::setLocalizedString(Name32("ID_NO_STAMINA"), "Not enough stamina");
    // Registered in both cases, so the first one also shows that a text with its own translation
    // does not use the fallback.
    Tessel::UI3D::TextComponent::setLocalizedString(Name32(0xAB77CA5Du), "Not possible");
    reminders.state.showRefusalMessage(Name32(c.textId));
    EXPECT_EQ(SoundSystem::getLastUISound(), kRefusedSound) << c.label;
    // The constructor cleared the notifications, so the single entry must come from this call. The
    // size is asserted because the next line reads entry 0.
    ASSERT_EQ(reminders.world.module->getNotifications().size(), 1u) << c.label;
    const auto& entry = reminders.world.module->getNotifications().getEntries()[0];
    EXPECT_EQ(entry.text, c.shown) << c.label;
    EXPECT_FLOAT_EQ(entry.duration, 5.0f) << c.label;
    EXPECT_FALSE(entry.iconImage.valid()) << c.label;
    // The strings are shared between worlds, so they are removed before the next case registers
    // them again.
    Tessel::UI3D::TextComponent::clearLocalizedStrings();
  }
}
} // namespace
