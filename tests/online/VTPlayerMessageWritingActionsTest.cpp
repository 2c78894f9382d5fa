// The write and rate actions: registered under their type names, their data and descriptions,
// what a run opens, and what it refuses.
#include "VTPlayerMessageWritingWorld.h"

#include "TesselCoreInteractionComponent.h"
#include "TesselCoreLog.h"
#include "TesselCorePlayerActionComponent.h"
#include "VTPlayerMessageActions.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace PlayerMessageWriting;
using Vantrel::RatePlayerMessageAction;
using Vantrel::RatePlayerMessageActionData;
using Vantrel::WritePlayerMessageAction;
using Vantrel::WritePlayerMessageActionData;

// The default log's warnings while one lives.
class Warnings
{
public:
  Warnings()
  {
    // setListener returns the listener it replaces, which is kept for the destructor. The new one
    // captures this, so it must be gone before the object is.
    m_Previous = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      if (p_Entry.level <= 2)
        m_Lines.push_back(std::string(p_Entry.text.c_str()));
    });
  }
  // Puts the earlier listener back; otherwise the log would go on calling into a destroyed object.
  // Objects whose lifetimes overlap must end in reverse order of creation.
  ~Warnings() { LogManager::getDefaultLog()->setListener(m_Previous); }
  const std::vector<std::string>& lines() const { return m_Lines; }

private:
  Log::Listener m_Previous;
  std::vector<std::string> m_Lines;
};

TEST(PlayerMessageActions, BothActionsAreRegisteredUnderTheirTypeNamesWithTheirData)
{
  struct Case
  {
    Name32 name;
    GameAction* action;
  } cases[] = {{Name32(0x24e70107u), &WritePlayerMessageAction::getInstance()},
               {Name32(0xa18ef186u), &RatePlayerMessageAction::getInstance()}};
  // Ties the literal hashes to the readable names, so a changed name or hash shows here before the
  // lookups below.
  EXPECT_EQ(cases[0].name, Name32("WritePlayerMessage"));
  EXPECT_EQ(cases[1].name, Name32("RatePlayerMessage"));
  for (const Case& c : cases)
  {
    // Compares addresses: the lookup must give the very instance that getInstance returns, and the
    // data created from it must point back to the same one.
    EXPECT_EQ(GameAction::findByName(c.name), c.action);
    Ptr<GameActionData> data = c.action->createData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->getTypeName(), c.name);
    EXPECT_EQ(data->getGameAction(), c.action);
    Ptr<GameActionDataDesc> desc = data->createDescriptionObject();
    ASSERT_TRUE(desc);
    EXPECT_EQ(desc->typeName, c.name);
    EXPECT_EQ(desc->getName(), c.name);
  }
  Ptr<GameActionData> rate = RatePlayerMessageAction::getInstance().createData();
  EXPECT_EQ(static_cast<RatePlayerMessageActionData*>(rate.get())->getMessageIndex(), 0);
}

TEST(PlayerMessageActions, TheMessageIndexIsItsDatasOnlyReflectedProperty)
{
  RatePlayerMessageActionData data;
  PropertyList properties;
  data.addPropertiesToList(properties);
  ASSERT_EQ(properties.size(), 1u) << "the base's properties are not offered";
  // Set by hash here and read by name below: both reach the same property, and the values travel
  // as text in both directions.
  EXPECT_TRUE(data.setPropertyValue(Name32(0x2c92724bu), "42"));
  EXPECT_EQ(data.getMessageIndex(), 42);
  data.setMessageIndex(17);
  EXPECT_EQ(data.getPropertyValue(Name32("MessageIndex")), "17");
}

TEST(PlayerMessageActions, RateOpensTheSlotOfItsDataAndRefusesOthers)
{
  WritingWorld world;
  // In view of the camera, which looks along +z.
  Messages::ms_Records[60].valid = true;
  Messages::ms_Records[60].position = glm::vec3(0.0f, 0.0f, 300.0f);
  Messages::ms_Visible[60] = true;
  struct Case
  {
    const char* label;
    int32_t index;
    bool otherData;
    bool noData;
    int32_t opened;
    bool warned;
  } cases[] = {
      {"a received message", 60, false, false, 60, false},
      {"past the table", 100, false, false, -1, true},
      {"below it", -1, false, false, -1, true},
      {"data of the write action", 60, true, false, -1, false},
      {"no data", 60, false, true, -1, false},
  };
  for (const Case& c : cases)
  {
    // The read index and the panel flags are static and outlive a case, so each case starts with
    // nothing read, a closed panel and a connection. A refusal can then only come from the index
    // or the data.
    Messages::ms_ReadIndex = -1;
    Messages::resetPanelFlags();
    Tessel::Networking::MasterserverConnection::setState(Tessel::Networking::MasterserverConnection::StateOnline);
    RatePlayerMessageActionData rate;
    rate.setMessageIndex(c.index);
    WritePlayerMessageActionData write;
    // noData wins over otherData. The write action's data reaches the rate action through the same
    // base pointer, so the action has to check what it was given: the case is refused although
    // slot 60 could be read.
    GameActionData* data = c.noData ? nullptr : (c.otherData ? static_cast<GameActionData*>(&write) : &rate);
    // Created right before the run so that only its warnings are collected. A bad index is logged;
    // wrong or absent data is refused silently.
    Warnings warnings;
    RatePlayerMessageAction::getInstance().run(nullptr, data);
    EXPECT_EQ(Messages::ms_ReadIndex, c.opened) << c.label;
    EXPECT_EQ(!warnings.lines().empty(), c.warned) << c.label;
  }
}

TEST(PlayerMessageActions, TheRatingObjectsInteractionRunsTheActionWithTheFocusedSlot)
{
  WritingWorld world;
  Messages::ms_Records[64].valid = true;
  Messages::ms_Records[64].position = glm::vec3(0.0f, 0.0f, 300.0f);
  Messages::ms_Visible[64] = true;
  Tessel::Networking::MasterserverConnection::setState(Tessel::Networking::MasterserverConnection::StateOnline);
  Ptr<GameObject> rating(new GameObject(Name32("message_rating")));
  auto* interaction = new InteractionComponent();
  rating->addComponent(Ptr<GameObjectComponent>(interaction));
  // Naming the action also creates its data, which the focus then fills in.
  interaction->setDefaultGameAction(Name32("RatePlayerMessage"));
  ASSERT_NE(interaction->getDefaultGameActionData(), nullptr);
  // Focusing writes the slot into the action's data by its reflected name.
  EXPECT_TRUE(interaction->getDefaultGameActionData()->setPropertyValue(Name32("MessageIndex"), "64"));
  // From here control runs through the player: the chooser takes the rating object's interaction
  // as its master, performAction runs that interaction's default action with its data, and the 64
  // in the data becomes the read index.
  auto* chooser = new PlayerActionComponent();
  world.player->addComponent(Ptr<GameObjectComponent>(chooser));
  chooser->setMasterObject(rating->getComponent<InteractionComponent>());
  chooser->performAction(150.0f, false);
  EXPECT_EQ(Messages::ms_ReadIndex, 64);
  // Naming the same action again keeps the data and its slot.
  GameActionData* kept = interaction->getDefaultGameActionData();
  interaction->setDefaultGameAction(Name32("RatePlayerMessage"));
  // Fresh data starts at index 0, so rebuilding it here would lose the focused slot.
  EXPECT_EQ(interaction->getDefaultGameActionData(), kept);
  interaction->setDefaultGameAction(Name32("NoSuchAction"));
  // An unknown action name clears the data instead of leaving that of the previous action behind.
  EXPECT_EQ(interaction->getDefaultGameActionData(), nullptr);
}

TEST(PlayerMessageActions, WriteOpensThePanelForAnyData)
{
  WritingWorld world;
  // Null data is enough here, while the rate action refuses it: writing starts without a slot.
  WritePlayerMessageAction::getInstance().run(world.player.get(), nullptr);
  EXPECT_TRUE(Messages::isPanelActive());
  EXPECT_TRUE(Messages::isPanelEditing());
  // Writing and reading share one panel; -1 tells that no message is being read.
  EXPECT_EQ(Messages::ms_ReadIndex, -1);
}
} // namespace
