// The application module's own rules: number formatting, HUD rules, the notification
// list, the banner queue, the delayed autosave, delayed file-change reloads and the
// deferred despawn.

#include "TesselCoreCombat.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselCoreLog.h"
#include "VTAppAutosave.h"
#include "VTAppBanners.h"
#include "VTAppDeferredDespawn.h"
#include "VTAppFileChanges.h"
#include "VTAppHudRules.h"
#include "VTAppNotifications.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
using namespace Vantrel;
using Tessel::Core::GameObject;
using Tessel::Core::GameObjectComponent;
using Tessel::Core::Level;
using Tessel::Core::NodeComponent;
using Tessel::Core::SpawnPointComponent;
using Tessel::Core::Ptr;
using Tessel::Core::WeakPtr;
using Tessel::Foundation::String;

// Both helpers are pure functions, so each table row stands alone and the streamed value names the
// row that failed.
TEST(VTAppRules, ThousandsDotsAndTierFolding)
{
  // The rows sit at the edges of grouping: 999 takes no dot, 1000 takes its first, and 100000 must
  // not start with one. In -999 the sign does not count as a digit. INT32_MIN is there because its
  // magnitude, 2147483648, does not fit an int32_t, so negating it as one would overflow.
  const struct
  {
    int32_t value;
    const char* text;
  } numbers[] = {{0, "0"},          {999, "999"},           {1000, "1.000"},          {1234, "1.234"},
                 {-999, "-999"},    {-1234567, "-1.234.567"}, {1234567, "1.234.567"}, {100000, "100.000"},
                 {INT32_MIN, "-2.147.483.648"}};
  for (const auto& number : numbers)
    EXPECT_EQ(formatWithThousandsDots(number.value), number.text) << number.value;

  // Levels above ten fold back into 1 to 10, and zero stays zero. The positive rows follow (level
  // - 1) % 10 + 1: 35 gives 34 % 10 + 1 = 5 and 20 gives 19 % 10 + 1 = 10. A plain level % 10
  // would turn 10 and 20 into 0.
  const struct
  {
    int32_t level;
    int32_t tier;
  } tiers[] = {{0, 0}, {10, 10}, {11, 1}, {15, 5}, {20, 10}, {21, 1}, {35, 5}};
  for (const auto& tier : tiers)
    EXPECT_EQ(foldBannerTier(tier.level), tier.tier) << tier.level;
}

TEST(VTAppRules, HudRules)
{
  // Zero or negative line counts leave the box alone. The offset does not grow evenly (40, 70,
  // 110), so it cannot be replaced by one step per line. Ten lines reach 320, and the eleventh
  // keeps that offset and shrinks the text instead.
  const struct
  {
    int32_t lines;
    bool resize;
    float offset;
    bool shrink;
  } boxes[] = {{-1, false, 0.0f, false}, {0, false, 0.0f, false}, {1, true, 40.0f, false}, {2, true, 70.0f, false},
               {3, true, 110.0f, false}, {10, true, 320.0f, false}, {11, true, 320.0f, true}};
  for (const auto& box : boxes)
  {
    const TutorialTextBoxFit fit = fitTutorialTextBox(box.lines);
    EXPECT_EQ(fit.resize, box.resize) << box.lines;
    EXPECT_FLOAT_EQ(fit.verticalOffset, box.offset) << box.lines;
    EXPECT_EQ(fit.shrinkTextToBox, box.shrink) << box.lines;
  }

  // The language must match exactly: a capital letter, a trailing space or an empty string is
  // refused, so callers have to pass the lower-case name as it is.
  for (const char* language : {"english", "german"})
    EXPECT_TRUE(isSpeechLanguageSupported(language)) << language;
  for (const char* language : {"English", "french", "", "german "})
    EXPECT_FALSE(isSpeechLanguageSupported(language)) << language;

  // The value is rounded to the nearest whole number, 58.6 to 59 and 58.4 to 58. Red stays at 1
  // while the other channels drop out: white at 59, yellow at 58 and 29, red at 28. The row pairs
  // lie close on both sides of the two colour limits.
  const struct
  {
    float average;
    uint32_t value;
    float green;
    float blue;
  } rates[] = {{58.6f, 59u, 1.0f, 1.0f}, {58.4f, 58u, 1.0f, 0.0f}, {28.5f, 29u, 1.0f, 0.0f}, {28.4f, 28u, 0.0f, 0.0f}};
  for (const auto& rate : rates)
  {
    const FpsDisplay display = getFpsDisplay(rate.average);
    EXPECT_EQ(display.value, rate.value) << rate.average;
    EXPECT_EQ(display.color.r, 1.0f) << rate.average;
    EXPECT_EQ(display.color.g, rate.green) << rate.average;
    EXPECT_EQ(display.color.b, rate.blue) << rate.average;
  }
}

TEST(VTAppNotifications, ListKeepsTheNewestFiveAndAgesThem)
{
  GenericNotificationList list;
  // The sixth add succeeds as well: a full list makes room by dropping its oldest entry, here
  // "note 0", instead of refusing the new one.
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(list.add(String("note ") + std::to_string(i).c_str(), Name32(), 5.0f, Name32(), false, Name32()));
  ASSERT_EQ(list.size(), 5u);
  // Entries are stored oldest first, while rows count from the newest. With five entries, row 0 is
  // index 4 and row 4 is index 0.
  EXPECT_EQ(list.getEntries()[0].text, "note 1");
  EXPECT_EQ(list.getRowEntry(0).text, "note 5");
  EXPECT_EQ(list.getRowEntry(4).text, "note 1");
  // The add passed blank names throughout, so this background is the default the list fills in.
  EXPECT_EQ(list.getEntries()[0].backgroundImage, Name32("tier1_background_32"));

  // Unresolved text ids are dropped.
  list.clearChanged();
  EXPECT_FALSE(list.add("0x1D0BA3A6", Name32(), 5.0f, Name32(), false, Name32()));
  EXPECT_EQ(list.size(), 5u);
  // The flag was cleared just before the rejected add, so this shows that a refused text does not
  // mark the list as changed.
  EXPECT_FALSE(list.isChanged());

  // Ageing removes an entry in the first frame past its duration.
  GenericNotificationList ageing;
  ageing.add("short", Name32(), 0.4f, Name32(), false, Name32());
  ageing.add("long", Name32(), 5.0f, Name32(), false, Name32());
  // Clears the flag raised by setting up the list, so that the check at the end can owe its result
  // only to ageing.
  ageing.clearChanged();
  // Elapsed time now equals the short entry's duration exactly, and the entry stays. The limit is
  // strict: the next 0.01 seconds bring it to 0.41, past 0.4, and remove it.
  ageing.age(0.4f);
  EXPECT_EQ(ageing.size(), 2u);
  ageing.age(0.01f);
  ASSERT_EQ(ageing.size(), 1u);
  EXPECT_EQ(ageing.getEntries()[0].text, "long");
  EXPECT_TRUE(ageing.isChanged());

  ageing.clear();
  EXPECT_EQ(ageing.size(), 0u);
  EXPECT_TRUE(ageing.isChanged());
}

TEST(VTAppNotifications, ReplaceSameAndRowFades)
{
  GenericNotificationList list;
  // The first two adds pass false, so equal texts stand side by side. The third passes true and
  // takes the place of the first entry: the 4 second one moves to index 0 and the new one goes to
  // the end, where a change in place would have kept the old order.
  list.add("same", Name32(), 5.0f, Name32(), false, Name32());
  list.add("same", Name32(), 4.0f, Name32(), false, Name32());
  list.add("same", Name32(), 5.0f, Name32(), true, Name32());
  list.age(0.01f);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.getEntries()[0].duration, 4.0f);
  // The replacement starts from zero elapsed time, so one call to age leaves it at exactly that
  // step.
  EXPECT_FLOAT_EQ(list.getEntries()[1].elapsed, 0.01f);

  // In the last half second alpha is the remaining time divided by 0.5: 5.0 - 4.7 leaves 0.3,
  // which gives 0.6. An entry shorter than half a second does not fade from its start: 0.29 into
  // 0.4 it is still opaque, and at 0.3 it falls straight to 0.1 / 0.5 = 0.2.
  const struct
  {
    float duration;
    float elapsed;
    float alpha;
  } rows[] = {{5.0f, 0.0f, 1.0f}, {5.0f, 4.5f, 1.0f}, {5.0f, 4.7f, 0.6f}, {0.4f, 0.29f, 1.0f}, {0.4f, 0.3f, 0.2f}, {0.4f, 0.4f, 0.0f}};
  for (const auto& row : rows)
  {
    GenericNotificationEntry entry;
    entry.duration = row.duration;
    entry.elapsed = row.elapsed;
    // The remaining time comes from subtracting two close floats, which loses digits, so the
    // comparison needs a wider tolerance than EXPECT_FLOAT_EQ gives.
    EXPECT_NEAR(GenericNotificationList::getRowAlpha(entry), row.alpha, 1e-5f) << row.duration << " " << row.elapsed;
  }
}

TEST(VTAppNotifications, InstantMessageLists)
{
  // The base red, 0.576, lies between the negative 0.627 and the positive 0.502, so the red
  // channel alone tells the outcomes apart. The alpha of 0.5 shows that transparency is carried
  // over from the base and not reset to opaque.
  const Tessel::Math2::Color base{0.57647f, 0.73725f, 0.74902f, 0.5f};
  const struct
  {
    uint32_t id;
    InstantMessageKind kind;
    // Neutral and unlisted ids both keep the base colour, so only the kind separates them.
    float red;
  } cases[] = {{0x419ca756u, InstantMessageKind::Negative, 160.0f / 255.0f},
               {0x386e5206u, InstantMessageKind::Negative, 160.0f / 255.0f},
               {0x2438be52u, InstantMessageKind::Positive, 128.0f / 255.0f},
               {0xc66515b3u, InstantMessageKind::Neutral, base.r},
               {0x12345678u, InstantMessageKind::None, base.r}};
  for (const auto& c : cases)
  {
    EXPECT_EQ(classifyInstantMessage(Name32(c.id)), c.kind) << std::hex << c.id;
    const Tessel::Math2::Color color = getInstantMessageColor(c.kind, base);
    EXPECT_FLOAT_EQ(color.r, c.red);
    EXPECT_EQ(color.a, base.a);
  }
}

// Stands in for the game around the queue. A test edits the set of playing sequences and the flags
// of the context, then asks the queue for its decision.
struct BannerWorld
{
  std::set<uint32_t> playing;
  BannerContext context()
  {
    BannerContext result;
    // The callback captures this and reads the set at call time, so a context made earlier sees
    // later changes to it. The BannerWorld must therefore outlive its contexts and stay at the
    // same address.
    result.isSequencePlaying = [this](Name32 p_Name) { return playing.count(p_Name.getHash()) != 0u; };
    result.mainGameStateActive = true;
    return result;
  }
};

TEST(VTAppBanners, QueueWaitsWhileBusyOrHeld)
{
  BannerWorld world;
  ItemBannerQueue queue;
  BannerContext context = world.context();
  // An empty queue answers None, which keeps "nothing to do" apart from "something is held back".
  EXPECT_EQ(queue.takeFront(context).action, BannerDecision::Action::None);

  // After the null pointer come the count, the kind and whether a busy hero may hold the entry
  // back. The deferrable entry goes in first so that the one behind it can be seen not to
  // overtake.
  queue.push({nullptr, 0, 9, true});
  queue.push({nullptr, 0, 3, false});
  // Busy: any banner or HUD sequence plays.
  world.playing.insert(BannerSequences::kStandard.getHash());
  EXPECT_EQ(queue.takeFront(context).action, BannerDecision::Action::Wait);
  world.playing.clear();

  // Held: a lock-on target holds everything; a busy hero holds deferrable entries only.
  context.playerLockedOnTarget = true;
  EXPECT_EQ(queue.takeFront(context).action, BannerDecision::Action::Wait);
  // Each hold is lifted before the next one is set, so every Wait here has a single cause.
  context.playerLockedOnTarget = false;
  context.heroActorFlags = ItemBannerQueue::kActorFlagBusy;
  EXPECT_EQ(queue.takeFront(context).action, BannerDecision::Action::Wait);
  // Waiting takes nothing out of the queue, and the second entry, which a busy hero could not
  // hold, still waits its turn behind the first.
  EXPECT_EQ(queue.size(), 2u);
  context.heroActorFlags = 0u;
  context.mainGameStateActive = false;
  EXPECT_EQ(queue.takeFront(context).action, BannerDecision::Action::Wait);
  context.mainGameStateActive = true;

  // One entry per frame.
  const BannerDecision first = queue.takeFront(context);
  EXPECT_EQ(first.action, BannerDecision::Action::Show);
  EXPECT_EQ(first.sequence, BannerSequences::kStandard);
  EXPECT_EQ(queue.size(), 1u);
  // The hero is busy again, but the front entry is now the one that cannot be deferred, so it is
  // shown all the same.
  context.heroActorFlags = ItemBannerQueue::kActorFlagBusy;
  const BannerDecision second = queue.takeFront(context);
  EXPECT_EQ(second.action, BannerDecision::Action::Show);
  EXPECT_EQ(second.sequence, BannerSequences::kShort);
  EXPECT_TRUE(queue.empty());
}

TEST(VTAppBanners, ForwardedKindsAndSequences)
{
  BannerWorld world;
  const BannerContext context = world.context();
  // Forwarded kinds become messages and not banners. Kinds 21 and 22 have fixed text ids, kinds 24
  // to 26 carry the text hash in the count field (a count of 0x1111 comes back as text 0x1111),
  // and kind 19 asks the callback. Kinds 25 and 26 also differ in their message flags.
  const struct
  {
    int32_t kind;
    int32_t count;
    uint32_t textId;
    uint8_t flags;
  } forwarded[] = {{21, 0, Name32("ID_GUI_COMBAT_ZONE_ENTERED").getHash(), 1u},
                   {22, 0, 0x3cc7ad15u, 1u},
                   {24, 0x1111, 0x1111u, 1u},
                   {25, 0x2222, 0x2222u, 2u},
                   {26, 0x3333, 0x3333u, 4u},
                   {19, 0, 0xABCDu, 1u}};
  for (const auto& f : forwarded)
  {
    ItemBannerQueue queue;
    queue.push({nullptr, f.count, f.kind, false});
    // The callback is passed for every row, so the rows whose text is not 0xABCD also show that
    // its answer is not used for their kinds.
    const BannerDecision decision = queue.takeFront(context, [](const ItemBannerEntry&) { return Name32(0xABCDu); });
    EXPECT_EQ(decision.action, BannerDecision::Action::Forward) << f.kind;
    EXPECT_EQ(decision.textId.getHash(), f.textId) << f.kind;
    EXPECT_EQ(decision.messageFlags, f.flags) << f.kind;
    EXPECT_TRUE(queue.empty());
  }

  // A repeated message cuts in while only a hint sequence plays.
  world.playing.insert(0x4f4531aau);
  ItemBannerQueue queue;
  queue.push({nullptr, 0, 22, false});
  queue.push({nullptr, 0, 5, false});
  EXPECT_EQ(queue.takeFront(context).action, BannerDecision::Action::Forward);
  // The forwarded message has left the queue, and the banner behind it meets the same playing
  // sequence and has to wait.
  EXPECT_EQ(queue.takeFront(context).action, BannerDecision::Action::Wait);

  // For kinds 2 and 8 the enhanced plate needs the flag, and kind 8 without an item falls back to
  // the standard sequence even with it. Kind 23 gets the plate with the flag off, and kind 27 gets
  // the short sequence.
  const struct
  {
    int32_t kind;
    bool hasItem;
    bool enhanced;
    Name32 sequence;
  } sequences[] = {{2, true, false, BannerSequences::kStandard},        {2, true, true, BannerSequences::kEnhancedLootPlate},
                   {23, true, false, BannerSequences::kEnhancedLootPlate}, {8, false, true, BannerSequences::kStandard},
                   {8, true, true, BannerSequences::kEnhancedLootPlate},   {27, false, false, BannerSequences::kShort},
                   {5, false, true, BannerSequences::kStandard},           {40, false, false, BannerSequences::kStandard}};
  for (const auto& s : sequences)
    EXPECT_EQ(getBannerSequence(s.kind, s.hasItem, s.enhanced), s.sequence) << s.kind;
}

// Records the autosave's log lines.
struct LogLines
{
  // The listener captures this, so a LogLines must not be copied or moved while it is installed.
  LogLines()
  {
    previous = Tessel::Core::LogManager::getDefaultLog()->setListener(
      [this](const Tessel::Core::LogEntry& p_Entry) { lines.emplace_back(p_Entry.text.c_str()); });
  }
  // Puts back the listener that was there before. Without this the default log, which outlives the
  // test, would go on calling into a destroyed object.
  ~LogLines() { Tessel::Core::LogManager::getDefaultLog()->setListener(previous); }
  Tessel::Core::Log::Listener previous;
  std::vector<std::string> lines;
};

TEST(VTAppAutosave, CountdownPostponeAndCancel)
{
  DelayedAutosave autosave;
  DelayedAutosave::Verdict verdict = DelayedAutosave::Verdict::Save;
  std::vector<String> saved;
  // Captures the verdict by reference, so the test can change the answer between two updates
  // without building a new callback.
  const auto check = [&]() { return verdict; };
  const auto save = [&](const String& p_Name) {
    saved.push_back(p_Name);
    return true;
  };
  EXPECT_EQ(autosave.update(1.0f, check, save), DelayedAutosave::Outcome::Idle);

  autosave.request("autosave");
  // The order matters: the request supplies the name, then this call sets the countdown to five
  // seconds.
  autosave.onDisableMenu(true);
  EXPECT_FLOAT_EQ(autosave.getCountdown(), 5.0f);
  EXPECT_TRUE(autosave.isPending());
  // Four of the five seconds pass. The verdict is already Save, yet nothing is saved, because the
  // countdown has to run out first.
  EXPECT_EQ(autosave.update(4.0f, check, save), DelayedAutosave::Outcome::Waiting);
  verdict = DelayedAutosave::Verdict::Postpone;
  // The last second runs out and the check says to postpone, which sets a fresh countdown of one
  // second, not five. The request and its name survive, so the next one-second step can save.
  EXPECT_EQ(autosave.update(1.0f, check, save), DelayedAutosave::Outcome::Postponed);
  EXPECT_FLOAT_EQ(autosave.getCountdown(), 1.0f);
  verdict = DelayedAutosave::Verdict::Save;
  EXPECT_EQ(autosave.update(1.0f, check, save), DelayedAutosave::Outcome::Saved);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0], "autosave");
  EXPECT_FALSE(autosave.isPending());
  // One request gives one save: with the pending flag down, further updates stay idle.
  EXPECT_EQ(autosave.update(1.0f, check, save), DelayedAutosave::Outcome::Idle);

  // A checklist item done when the countdown runs out drops the request and its name.
  autosave.request("second");
  verdict = DelayedAutosave::Verdict::Cancel;
  // onDisableMenu was not called for this request, so the two-second step shows that the countdown
  // started by the request alone is no longer than that.
  EXPECT_EQ(autosave.update(2.0f, check, save), DelayedAutosave::Outcome::Cancelled);
  EXPECT_TRUE(autosave.getName().empty());
  EXPECT_EQ(autosave.update(5.0f, check, save), DelayedAutosave::Outcome::Idle);

  // The player's death cancels but keeps the pending flag.
  autosave.request("third");
  autosave.onDisableMenu(true);
  autosave.cancel();
  EXPECT_EQ(autosave.getCountdown(), 0.0f);
  EXPECT_TRUE(autosave.isPending());
  // Still the one save from the first request: neither the cancelled check nor the player's death
  // reached the save callback.
  EXPECT_EQ(saved.size(), 1u);
}

TEST(VTAppAutosave, RefusedRequestLeavesNothingPending)
{
  DelayedAutosave autosave;
  autosave.onDisableMenu(false);
  EXPECT_EQ(autosave.getCountdown(), 0.0f);
  EXPECT_FALSE(autosave.isPending());
  int saves = 0;
  const auto save = [&](const String&) { return ++saves > 0; };
  // Ten one-second frames are twice the five-second countdown, so a countdown started by mistake
  // would have run out within the loop and been counted.
  for (int frame = 0; frame < 10; ++frame)
    autosave.update(1.0f, [] { return DelayedAutosave::Verdict::Save; }, save);
  EXPECT_EQ(saves, 0);
}

TEST(VTAppAutosave, FailingSaveIsRetriedABoundedNumberOfTimes)
{
  LogLines log;
  DelayedAutosave autosave;
  autosave.request("autosave");
  autosave.onDisableMenu(true);
  int attempts = 0;
  const auto check = [] { return DelayedAutosave::Verdict::Save; };
  const auto fail = [&](const String&) {
    ++attempts;
    return false;
  };
  std::vector<DelayedAutosave::Outcome> outcomes;
  // Twenty one-second frames cover the first countdown and the retries, and leave frames over in
  // which a further attempt would show up in the count.
  for (int frame = 0; frame < 20; ++frame)
  {
    const DelayedAutosave::Outcome outcome = autosave.update(1.0f, check, fail);
    // Keeps only the frames in which something was decided, so the list holds one outcome for each
    // failed attempt, with GaveUp as the last.
    if (outcome != DelayedAutosave::Outcome::Waiting && outcome != DelayedAutosave::Outcome::Idle)
      outcomes.push_back(outcome);
  }
  EXPECT_EQ(attempts, static_cast<int>(DelayedAutosave::kMaxFailedAttempts));
  ASSERT_EQ(outcomes.size(), DelayedAutosave::kMaxFailedAttempts);
  EXPECT_EQ(outcomes.back(), DelayedAutosave::Outcome::GaveUp);
  EXPECT_FALSE(autosave.isPending());
  EXPECT_TRUE(autosave.getName().empty());
  // One line is logged per failed attempt. The listener hears the whole default log, so any other
  // line written there during the test would upset this count.
  ASSERT_EQ(log.lines.size(), DelayedAutosave::kMaxFailedAttempts);
  EXPECT_NE(log.lines.back().find("giving up"), std::string::npos);
}

TEST(VTAppFileChanges, ReloadsAfterTheQuietTime)
{
  PendingFileChanges changes;
  std::vector<String> reloads;
  const auto reload = [&](const String& p_Name) { reloads.push_back(p_Name); };
  // The result tells whether the file is one that gets tracked: a level file is turned down and
  // adds no entry.
  EXPECT_FALSE(changes.onFileChanged("levels/level.json"));
  EXPECT_TRUE(changes.onFileChanged("bindings/pad.input_bindings.json"));
  changes.update(0.2f, reload);
  // A second change to a tracked file restarts its quiet time and adds no second entry, hence the
  // two entries below for three accepted changes.
  EXPECT_TRUE(changes.onFileChanged("bindings/pad.input_bindings.json"));
  EXPECT_TRUE(changes.onFileChanged("data/property_metadata.json"));
  ASSERT_EQ(changes.getEntries().size(), 2u);
  // It is 0.4 seconds since the first change to the pad file but 0.2 since the last, and the last
  // one counts. The next step brings that to 0.35, which is past the quiet time.
  changes.update(0.2f, reload);
  EXPECT_TRUE(reloads.empty());
  changes.update(0.15f, reload);
  // Both entries expire together, but only the bindings file reaches the reload callback. The
  // metadata file leaves the list without a call.
  ASSERT_EQ(reloads.size(), 1u);
  EXPECT_EQ(reloads[0], "pad");
  EXPECT_TRUE(changes.getEntries().empty());

  // The name is what remains after the directories and the ".input_bindings.json" ending are cut
  // off. A path without that ending gives an empty name.
  const struct
  {
    const char* path;
    const char* name;
  } names[] = {{"bindings/pad.input_bindings.json", "pad"},
               {"NextMain.input_bindings.json", "NextMain"},
               {"a/b/keyboard.input_bindings.json", "keyboard"},
               {"property_metadata.json", ""}};
  for (const auto& n : names)
    EXPECT_EQ(PendingFileChanges::getBindingsName(n.path), n.name) << n.path;
}

TEST(VTAppDeferredDespawn, RemovesOnlyUnseenObjects)
{
  Ptr<Level> level(new Level(Name32("despawn_level")));
  Ptr<GameObject> spawner(new GameObject(Name32("spawner")));
  // The spawner owns the component once it is added. The raw pointer is kept for comparison only
  // and is valid as long as the spawner lives.
  auto* point = new SpawnPointComponent();
  spawner->addComponent(Ptr<GameObjectComponent>(point));
  // Tracking is done through an object's node component, so each object needs one before it can be
  // handed to the despawn lists.
  const auto makeObject = [&](const char* p_Name) {
    Ptr<GameObject> object(new GameObject(Name32(p_Name)));
    object->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    level->addObject(object);
    return object;
  };
  Ptr<GameObject> spawned = makeObject("spawned");
  Ptr<GameObject> orphan = makeObject("orphan");
  Ptr<GameObject> corpse = makeObject("corpse");
  Ptr<GameObject> gone = makeObject("gone");
  spawned->setCreator(spawner.get());
  spawned->setVisibleLastFrame(true);
  corpse->setVisibleLastFrame(true);

  DeferredDespawn despawn;
  despawn.trackSpawned(spawned->getComponent<NodeComponent>());
  despawn.trackSpawned(orphan->getComponent<NodeComponent>());
  despawn.trackUnspawned(corpse->getComponent<NodeComponent>());
  despawn.trackUnspawned(gone->getComponent<NodeComponent>());
  // Leaving the level and then dropping this handle ends the object while it is still tracked, so
  // the next flush has to discard its entry without reaching the object.
  level->removeObject(gone.get());
  gone = Ptr<GameObject>();

  despawn.flushUnseenDespawns(false, level.get());
  EXPECT_TRUE(level->getQueuedDespawns().empty());
  // List A keeps the visible spawned object and loses the orphan. List B keeps the visible corpse
  // and loses the entry whose object no longer exists.
  EXPECT_EQ(despawn.getTrackedObjectsA().size(), 1u);
  EXPECT_EQ(despawn.getTrackedObjectsB().size(), 1u);
  EXPECT_NE(level->getByName(Name32("orphan")), nullptr) << "an object without a creator is only dropped from the list";

  spawned->setVisibleLastFrame(false);
  // Once out of view, the object is queued for despawn together with its creator's spawn point,
  // and not removed on the spot.
  despawn.flushUnseenDespawns(false, level.get());
  ASSERT_EQ(level->getQueuedDespawns().size(), 1u);
  EXPECT_EQ(level->getQueuedDespawns()[0].objectName, Name32("spawned"));
  EXPECT_EQ(level->getQueuedDespawns()[0].spawnPoint.getLive(), point);

  // A level change drops list A silently and forces list B out, visible or not.
  despawn.trackSpawned(spawned->getComponent<NodeComponent>());
  // The spawned object is out of view, so an ordinary flush would have queued it a second time.
  // The count staying at one shows that list A was dropped without queueing.
  despawn.onMainLevelAboutToChange(level.get());
  EXPECT_EQ(level->getQueuedDespawns().size(), 1u);
  EXPECT_EQ(level->getByName(Name32("corpse")), nullptr);
  EXPECT_TRUE(despawn.getTrackedObjectsA().empty());
  EXPECT_TRUE(despawn.getTrackedObjectsB().empty());
}
} // namespace

namespace
{
// A dead pooled body without a spawner, out of view, is taken apart and returned to its pool.
TEST(GameCoreLetterDeferredDespawn, AnUnspawnedObjectIsTakenApartAndReturnedToItsPool)
{
  using namespace Tessel::Core;
  Ptr<Level> level(new Level(Name32("pool_level")));
  Ptr<GameObject> body(new GameObject(Name32("pooled_body")));
  body->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  Ptr<GameObject> weaponTrail(new GameObject(Name32("trail")));
  // Only the trail carries the query flag that marks children for removal. The helmet has none and
  // must still be attached afterwards.
  weaponTrail->addQueryFlags(DeferredDespawn::kRemovedChildrenQueryFlags);
  Ptr<GameObject> helmet(new GameObject(Name32("helmet")));
  body->addChild(weaponTrail);
  body->addChild(helmet);
  Ptr<GameObject> someone(new GameObject(Name32("someone")));
  // The creator and the position away from the origin are set so that their reset can be seen: the
  // checks below expect no creator and a zero position.
  body->setCreator(someone.get());
  body->setWorldPosition(glm::vec3(100.0f, 0.0f, 50.0f));
  level->addObject(body);
  level->getSpawnedObjectPool().adopt(body);
  // The sequence manager is shared by the whole process, so sequences of earlier tests are cleared
  // before this one is added.
  TimedActionSequenceManager::getInstance()->clear();
  TimedActionSequenceManager::Sequence fall;
  fall.name = Name32("fall_over");
  // No time is advanced in this test, so a ten-second sequence cannot end by itself, and its
  // cancellation must come from the despawn.
  fall.length = 10.0f;
  TimedActionSequenceManager::getInstance()->addSequence(fall);
  TimedActionSequenceInstance* falling =
      TimedActionSequenceManager::getInstance()->playActionSequence(Name32("fall_over"), body.get(), 0u);
  ASSERT_NE(falling, nullptr);

  DeferredDespawn despawn;
  despawn.trackUnspawned(body->getComponent<NodeComponent>());
  despawn.flushUnseenDespawns(false, level.get());

  EXPECT_TRUE(despawn.getTrackedObjectsB().empty());
  EXPECT_FALSE(body->isLoaded());
  EXPECT_FALSE(body->findComponent<NodeComponent>()->isLoaded());
  EXPECT_FALSE(body->isOwnedByManager());
  EXPECT_EQ(body->getCreator(), nullptr);
  ASSERT_EQ(body->getChildCount(), 1u) << "the children of the removed query flag go";
  EXPECT_EQ(body->getChildByIndex(0u), helmet.get());
  EXPECT_EQ(weaponTrail->getParent(), nullptr);
  EXPECT_FALSE(body->isInSceneManager());
  EXPECT_EQ(body->getWorldPosition(), glm::vec3(0.0f));
  EXPECT_TRUE(falling->isCancelled());
  // The body has changed hands: it is no longer in the level but waits in the level's pool. The
  // local Ptr keeps it alive for these checks.
  EXPECT_FALSE(level->containsObject(body.get()));
  EXPECT_TRUE(level->getSpawnedObjectPool().isWaiting(body.get()));
  EXPECT_FALSE(body->isActive());
  TimedActionSequenceManager::getInstance()->clear();
}

// The queued despawn of a spawned object carries the creator's spawn point, which takes the
// object back at the level's next update.
TEST(GameCoreLetterDeferredDespawn, AQueuedDespawnReachesTheCreatorsSpawnPoint)
{
  using namespace Tessel::Core;
  Ptr<Level> level(new Level(Name32("spawn_level")));
  LevelManager::getInstance()->setMainLevel(level);
  Ptr<GameObject> spawner(new GameObject(Name32("spawner")));
  auto* point = new SpawnPointComponent();
  spawner->addComponent(Ptr<GameObjectComponent>(point));
  point->setMaxSpawnCount(2u);
  level->addObject(spawner);
  GameObject* spawned = point->spawnObject(nullptr, Name32("spawned_one"), 0u, glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f),
                                           Name32::Blank, 0u);
  ASSERT_NE(spawned, nullptr);
  ASSERT_EQ(spawned->getCreator(), spawner.get());
  // The despawn lists take a node component, so one is added if spawning did not provide it.
  if (spawned->findComponent<NodeComponent>() == nullptr)
    spawned->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  spawned->setVisibleLastFrame(true);

  DeferredDespawn despawn;
  despawn.trackSpawned(spawned->getComponent<NodeComponent>());
  despawn.flushUnseenDespawns(false, level.get());
  EXPECT_TRUE(level->getQueuedDespawns().empty()) << "in view: it waits";
  spawned->setVisibleLastFrame(false);
  despawn.flushUnseenDespawns(false, level.get());
  ASSERT_EQ(level->getQueuedDespawns().size(), 1u);
  EXPECT_EQ(level->getQueuedDespawns()[0].spawnPoint.getLive(), point);
  // Queueing alone leaves the object in the level. It goes in the level's next update.
  EXPECT_NE(level->getByName(Name32("spawned_one")), nullptr);

  // From here on the object is looked up by name, because the raw pointer from spawnObject does
  // not keep it alive through the update.
  level->update(0.016f);
  EXPECT_TRUE(level->getQueuedDespawns().empty());
  EXPECT_EQ(level->getByName(Name32("spawned_one")), nullptr);
  EXPECT_EQ(point->getCurrentSpawnedObjectCount(), 0u);
  // The spawn point was asked exactly once, and its count is back at zero, so the slot is free
  // again.
  EXPECT_EQ(point->m_DespawnRequests, 1u);
  // The level manager outlives the test and would otherwise keep this level as the main one for
  // the tests that follow.
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
}
} // namespace

namespace
{
// A pooled body that outlives its level's pool is not handed back to a pool that is gone.
TEST(GameCoreLetterDeferredDespawn, ABodyOutlivingItsPoolIsOnlyTakenApart)
{
  using namespace Tessel::Core;
  // Declared outside the inner block, so this handle keeps the body alive when the level and its
  // pool are destroyed.
  Ptr<GameObject> body(new GameObject(Name32("pooled_body")));
  body->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  {
    Ptr<Level> level(new Level(Name32("short_level")));
    level->addObject(body);
    level->getSpawnedObjectPool().adopt(body);
    // Adoption leaves a link to the pool in the user data. It has to be cleared when the pool
    // dies, or the despawn would follow it to a destroyed pool.
    ASSERT_NE(body->getUserData(), nullptr);
  }
  EXPECT_EQ(body->getUserData(), nullptr);
  DeferredDespawn despawn;
  despawn.trackUnspawned(body->getComponent<NodeComponent>());
  // There is no level left to pass, so the flush must cope with a null one and still unload the
  // body and empty the list.
  despawn.flushUnseenDespawns(true, nullptr);
  EXPECT_TRUE(despawn.getTrackedObjectsB().empty());
  EXPECT_FALSE(body->isLoaded());
}
} // namespace
