// The gameplay object itself: its one instance, the events it answers, the properties the
// set-property-to-save action marks, and what it leaves behind when it goes.

#include "VTHardCodedGameplay.h"
#include "VTApplicationModule.h"
#include "VTInputBindingAdjustListener.h"

#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreSetPropertyToSaveAction.h"
#include "TesselFoundationAssert.h"
#include "TesselUI3DShape.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hard_coded_gameplay_object_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Vantrel::HardCodedGameplay;

// The lines one log receives while the recorder lives.
class LogLines
{
public:
  explicit LogLines(Log* p_Log) : m_Log(p_Log)
  {
    m_Previous = m_Log->setListener([this](const LogEntry& p_Entry) { m_Entries.push_back(p_Entry); });
  }
  ~LogLines() { m_Log->setListener(m_Previous); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  size_t count(const std::string& p_Text) const
  {
    size_t found = 0u;
    for (const LogEntry& entry : m_Entries)
      found += entry.text.c_str() == p_Text ? 1u : 0u;
    return found;
  }
  const std::vector<LogEntry>& entries() const { return m_Entries; }
  void clear() { m_Entries.clear(); }

private:
  Log* m_Log;
  Log::Listener m_Previous;
  std::vector<LogEntry> m_Entries;
};

// The events in the order the object connects them, with what firing one shows: the save
// state flag, the debug line of a rule not built yet, or (for rules whose bodies live with
// their own features) only the connection itself.
enum class Observed
{
  SaveStateFlag,
  NotHandledLine,
  Connection,
};

struct EventRow
{
  Name32 event;
  Observed observed;
  const char* line;
};

std::vector<EventRow> connectedEvents()
{
  const Observed N = Observed::NotHandledLine;
  const Observed C = Observed::Connection;
  return {
      {Name32(0x40C9B7CDu), Observed::SaveStateFlag, ""},
      {Name32(0x90278DD5u), N, "EventRaiseEnergyDecayCooldown"},
      {Name32(0xE580610Bu), N, "EventShowGenericNotification"},
      {Name32(0x473F9645u), N, "EventHideShapeGroup"},
      {Name32(0xE6807EE1u), N, "EventShowShapeGroupFirst"},
      {Name32(0x15C627ADu), N, "EventShowShapeGroupSecond"},
      {Name32(0xD27B338Cu), N, "EventShowShape"},
      {Name32(0x374E41C7u), N, "EventHideShape"},
      {Name32(0x50A6DB05u), C, ""},
      {Name32(0xD36F0B4Bu), C, ""},
      {Name32(0xA5BAF8FCu), C, ""},
      {Name32(0xD7E22810u), N, "EventReturnPlayerToSavedPosition"},
      {Name32(0xD7E6D7B0u), N, "EventResetEnergyDecayCooldown"},
      {Name32(0xA74A36A3u), N, "EventNotifyItemReceived"},
      {Name32(0xFA62C7E1u), N, "EventStoreFlaggedItemCount"},
      {Name32(0x268B13E3u), N, "EventMuteSounds"},
      {Name32(0x26A18BCAu), N, "EventActivateInfluenceNode"},
      {Name32(0x6E4D7EA8u), N, "EventMarkItemFavorite"},
      {Name32(0xEE65B34Fu), C, ""},
      {Name32(0xD34D2509u), N, "EventDeactivateInfluenceNode"},
      {Name32(0x5130198Du), N, "EventTimeDilation"},
      {Name32(0xAE5D33FEu), N, "EventForcedTimeDilation"},
      {Name32(0x4EAE27FFu), N, "EventCameraTimeDilation"},
      {Name32(0x7FE3EB76u), N, "EventTimeDilation"},
      {Name32(0xAAA9F09Cu), C, ""},
      {Name32(0x8B3A409Bu), C, ""},
      {Name32(0x6B478465u), N, "EventSuspendTargetPhysicsValue"},
      {Name32(0xB3207D71u), N, "EventRestoreTargetPhysicsValue"},
      {Name32(0x5F69E346u), N, "EventTrackTargetBone"},
      {Name32(0x95C2C7C6u), N, "EventActivateBodyPartInteractor"},
      {Name32(0x8A54114Fu), N, "EventCountFinisherKill"},
      {Name32(0x407BA636u), N, "EventCountFinisherKill"},
      {Name32(0x2F6984B0u), C, ""},
      {Name32("EventSpawnedObjectAboutToBeLoaded"), N, "EventSpawnedObjectAboutToBeLoaded"},
      {Name32(0x5FE519A1u), N, "EventCharacterCreated"},
      {Name32(0x47853EE0u), N, "EventReleaseBuffedEnemy"},
      {Name32("EventDied"), N, "EventDied"},
      {Name32(0x484252E3u), N, "EventDied"},
      {Name32(0x0B586DD9u), N, "EventShowEnemyArchetype"},
      {Name32(0x8732886Fu), N, "EventShowLocationTitle"},
      {Name32(0xFC96B7F2u), N, "EventPlayOrQueuePartnerSequence"},
      {Name32(0xFCCB2A30u), N, "EventPlayOrQueueSequence"},
      {Name32("EventItemAddedToInventory"), N, "EventItemAddedToInventory"},
      {Name32(0xBC785BA2u), C, ""},
      {Name32(0xA450F49Bu), C, ""},
      {Name32(0x17D16DCFu), C, ""},
      {Name32(0x3FB361DBu), C, ""},
      {Name32(0x301F15F0u), C, ""},
      {Name32(0x7A117DD8u), C, ""},
      {Name32(0x40A9A745u), C, ""},
      {Name32(0x21A5E042u), C, ""},
      {Name32(0xF721E757u), N, "EventPrepareLevelResources"},
      {Name32(0x5EA5EEF7u), N, "EventPreloadLevelResources"},
      {Name32(0x3E41FC45u), N, "EventAddGroupDefinitionsToPartiallyLoadedSets"},
      {Name32(0xF228F9ACu), N, "EventEnableLoadingLevel"},
      {Name32(0x0FC6F3EBu), N, "EventDisableLoadingLevel"},
      {Name32(0x646A0C89u), N, "EventUnequipAndRemoveItem"},
      {Name32(0x38A0ABF6u), N, "EventSpawnDressedCharacter"},
      {Name32(0x45BEE278u), N, "EventPlayHeightSequences"},
      {Name32(0xE8EDBCD0u), N, "EventHighlightLimbs"},
      {Name32(0x40E93768u), N, "EventStoreStaminaRegeneration"},
      {Name32("EventSetPlayerOutfitIndex"), C, ""},
      {Name32(0xB86FC1E2u), N, "EventUseExoLineAlternate"},
      {Name32(0x341F1D69u), N, "EventUseExoLine"},
      {Name32(0x7D56278Fu), N, "EventCharacterUseExoLineAlternate"},
      {Name32(0xBE2286C8u), N, "EventCharacterUseExoLine"},
      {Name32(0x944E057Fu), N, "EventReaddItem"},
      {Name32(0xA4A1C9B4u), N, "EventReapplyEquipmentSet"},
      {Name32(0x786A808Au), C, ""},
      {Name32(0x58970BC4u), N, "EventClearCharacterControllerFlag"},
  };
}

std::string notHandled(const char* p_Event)
{
  return std::string("not handled yet: ") + p_Event;
}

TEST(HardCodedGameplayEvents, EachOfTheSeventyEventsReachesItsRuleOnce)
{
  const std::vector<EventRow> rows = connectedEvents();
  ASSERT_EQ(rows.size(), 70u);
  HardCodedGameplay gameplay;
  GameObject sender(Name32("sender"));
  LogLines debug(LogManager::getDefaultDebugLog());
  for (size_t i = 0u; i < rows.size(); ++i)
  {
    const EventRow& row = rows[i];
    const std::string what = "row " + std::to_string(i + 1u) + " " + row.event.getString().c_str();
    EXPECT_EQ(Object::getGlobalConnectionCountForObject(row.event, &gameplay), 1u) << what;
    debug.clear();
    gameplay.m_SaveStateFlag = false;
    if (row.observed == Observed::Connection)
    {
      // The rule of its own feature runs; it is not one of those not built yet.
      sender.fireEvent(row.event, nullptr);
      EXPECT_EQ(debug.entries().size(), 0u) << what;
      continue;
    }
    EXPECT_FALSE(sender.fireEvent(row.event, nullptr)) << what;
    if (row.observed == Observed::SaveStateFlag)
    {
      EXPECT_TRUE(gameplay.m_SaveStateFlag) << what;
      EXPECT_TRUE(debug.entries().empty()) << what;
    }
    else
    {
      ASSERT_EQ(debug.entries().size(), 1u) << what;
      EXPECT_EQ(debug.entries()[0].text.c_str(), notHandled(row.line)) << what;
      EXPECT_EQ(debug.entries()[0].level, 1) << what;
      EXPECT_FALSE(gameplay.m_SaveStateFlag) << what;
    }
  }
}

TEST(HardCodedGameplayEvents, NoEventReachesTheObjectAfterItIsGone)
{
  const std::vector<EventRow> rows = connectedEvents();
  const void* address = nullptr;
  {
    HardCodedGameplay gameplay;
    address = &gameplay;
    EXPECT_EQ(SetPropertyToSaveAction::ms_Listener, static_cast<SetPropertyToSaveAction::Listener*>(&gameplay));
    EXPECT_NE(Tessel::UI3D::TextComponent::ms_InputBindingAdjustListener, nullptr);
  }
  EXPECT_FALSE(HardCodedGameplay::hasInstance());
  EXPECT_EQ(SetPropertyToSaveAction::ms_Listener, nullptr);
  EXPECT_EQ(Tessel::UI3D::TextComponent::ms_InputBindingAdjustListener, nullptr);
  GameObject sender(Name32("sender"));
  LogLines debug(LogManager::getDefaultDebugLog());
  for (const EventRow& row : rows)
  {
    EXPECT_EQ(Object::getGlobalConnectionCountForObject(row.event, address), 0u) << row.event.getString().c_str();
    if (row.observed != Observed::Connection)
      sender.fireEvent(row.event, nullptr);
  }
  EXPECT_TRUE(debug.entries().empty());
}

TEST(HardCodedGameplayEvents, SaveStateFlagStaysRaisedUntilCleared)
{
  HardCodedGameplay gameplay;
  GameObject sender(Name32("sender"));
  EXPECT_FALSE(gameplay.getSaveStateFlag());
  EXPECT_FALSE(sender.fireEvent(Name32(0x40C9B7CDu), nullptr));
  EXPECT_TRUE(gameplay.getSaveStateFlag());
  gameplay.resetForNewGame();
  EXPECT_TRUE(gameplay.getSaveStateFlag());
  gameplay.clearSaveStateFlag();
  EXPECT_FALSE(gameplay.getSaveStateFlag());
}

std::vector<std::string> assertionMessages;
void recordAssertion(const Tessel::Foundation::Assert::FatalAssertionReport& p_Report)
{
  assertionMessages.push_back(p_Report.message);
}

TEST(HardCodedGameplaySingleton, ASecondObjectAndADeleteWithoutOneAreReported)
{
  assertionMessages.clear();
  const auto previous = Tessel::Foundation::Assert::setFatalAssertionHandler(&recordAssertion);
  {
    HardCodedGameplay first;
    EXPECT_EQ(HardCodedGameplay::getInstance(), &first);
    EXPECT_TRUE(assertionMessages.empty());
    {
      HardCodedGameplay second;
      EXPECT_EQ(assertionMessages, std::vector<std::string>{"Tried to create already existing Singleton object"});
    }
  }
  Tessel::Foundation::Assert::setFatalAssertionHandler(previous);
  EXPECT_EQ(assertionMessages, (std::vector<std::string>{"Tried to create already existing Singleton object",
                                                         "Tried to delete 0 Singleton"}));
  EXPECT_FALSE(HardCodedGameplay::hasInstance());
}

TEST(HardCodedGameplaySingleton, TheApplicationModuleOwnsTheOneObject)
{
  {
    Vantrel::VantrelAppModule module(Name32("Ostrakon 2"));
    ASSERT_TRUE(HardCodedGameplay::hasInstance());
    EXPECT_EQ(HardCodedGameplay::getInstance(), &module.getGameplay());
    GameObject sender(Name32("sender"));
    sender.fireEvent(Name32(0x40C9B7CDu), nullptr);
    EXPECT_TRUE(module.getGameplay().getSaveStateFlag());
  }
  EXPECT_FALSE(HardCodedGameplay::hasInstance());
}

// The prompts are shown as written until they follow the player's device.
TEST(HardCodedGameplayEvents, InputPromptsPassThroughUnchanged)
{
  HardCodedGameplay gameplay;
  Tessel::UI3D::TextComponent::setLocalizedString(Name32("ID_TEST_PROMPT"), "Press <img image=gui_buttons:btn_x_64>");
  Tessel::UI3D::TextComponent text;
  text.setTextID(Name32("ID_TEST_PROMPT"));
  EXPECT_EQ(text.getDisplayedText(), "Press <img image=gui_buttons:btn_x_64>");
  Tessel::UI3D::TextInlineImage image{ObjectID(Name32("gui_buttons:btn_x_64")), 0.7f};
  Tessel::UI3D::TextComponent::ms_InputBindingAdjustListener->adjustInlineImage(&text, Name32("ID_TEST_PROMPT"), image);
  EXPECT_EQ(image.image, ObjectID(Name32("gui_buttons:btn_x_64")));
  Tessel::UI3D::TextComponent::clearLocalizedStrings();
}

// --- the properties the set-property-to-save action marks ---

struct MarkStep
{
  const char* object;
  const char* property;
  bool save;
};

struct MarkCase
{
  const char* what;
  std::vector<MarkStep> steps;
  std::vector<std::pair<const char*, const char*>> expected;
};

TEST(HardCodedGameplayPropertiesToSave, TheListFollowsTheMarksInOrder)
{
  const MarkCase cases[] = {
      {"the same property twice is kept once", {{"door", "Open", true}, {"door", "Open", true}}, {{"door", "Open"}}},
      {"removing a property that is not listed changes nothing",
       {{"door", "Open", true}, {"lamp", "Lit", false}, {"door", "Lit", false}},
       {{"door", "Open"}}},
      {"removing the middle of three keeps the other two in order",
       {{"door", "Open", true}, {"lamp", "Lit", true}, {"crate", "Loot", true}, {"lamp", "Lit", false}},
       {{"door", "Open"}, {"crate", "Loot"}}},
      {"a property removed and marked again goes to the end",
       {{"door", "Open", true}, {"lamp", "Lit", true}, {"door", "Open", false}, {"door", "Open", true}},
       {{"lamp", "Lit"}, {"door", "Open"}}},
  };
  for (const MarkCase& c : cases)
  {
    HardCodedGameplay gameplay;
    Level level(Name32("level_test"));
    std::vector<Ptr<GameObject>> objects;
    for (const MarkStep& step : c.steps)
    {
      GameObject* object = level.getByName(Name32(step.object));
      if (object == nullptr)
      {
        level.addObject(Ptr<GameObject>(new GameObject(Name32(step.object))));
        object = level.getByName(Name32(step.object));
      }
      SetPropertyToSaveAction::execute(&level, object, Name32(step.property), step.save);
    }
    ASSERT_EQ(gameplay.m_AdditionalPropertiesToSave.size(), c.expected.size()) << c.what;
    for (size_t i = 0u; i < c.expected.size(); ++i)
    {
      const HardCodedGameplay::AdditionalPropertyToSave& record = gameplay.m_AdditionalPropertiesToSave[i];
      EXPECT_EQ(record.levelName, Name32("level_test")) << c.what;
      EXPECT_EQ(record.objectName, Name32(c.expected[i].first)) << c.what;
      EXPECT_EQ(record.propertyName, Name32(c.expected[i].second)) << c.what;
      EXPECT_TRUE(level.isPropertyToSave(Name32(c.expected[i].first), Name32(c.expected[i].second))) << c.what;
    }
  }
}

TEST(HardCodedGameplayPropertiesToSave, ANewGameEmptiesTheListAndLevelsKeepTheirMarksWithoutTheObject)
{
  Level level(Name32("level_test"));
  level.addObject(Ptr<GameObject>(new GameObject(Name32("door"))));
  {
    HardCodedGameplay gameplay;
    SetPropertyToSaveAction::execute(&level, level.getByName(Name32("door")), Name32("Open"), true);
    ASSERT_EQ(gameplay.m_AdditionalPropertiesToSave.size(), 1u);
    gameplay.clearAdditionalPropertiesToSave();
    EXPECT_TRUE(gameplay.m_AdditionalPropertiesToSave.empty());
    EXPECT_TRUE(level.isPropertyToSave(Name32("door"), Name32("Open")));
  }
  // With the object gone the action still marks the level, and nothing listens.
  SetPropertyToSaveAction::execute(&level, level.getByName(Name32("door")), Name32("Lit"), true);
  EXPECT_TRUE(level.isPropertyToSave(Name32("door"), Name32("Lit")));
  SetPropertyToSaveAction::execute(&level, level.getByName(Name32("door")), Name32("Open"), false);
  EXPECT_FALSE(level.isPropertyToSave(Name32("door"), Name32("Open")));
}
} // namespace hard_coded_gameplay_object_test
