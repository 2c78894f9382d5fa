// The player messages in a running game: which messages a level shows (tutorial, own,
// received and the offline fallback), which one wins where two overlap, what hides them, the
// author labels once names arrive, opening a message for reading, and the like reward.
#include "VTOnlinePlayerMessages.h"

#include "TesselCoreCameraComponent.h"
#include "TesselCoreDataManagers.h"
#include "TesselCoreQuest.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePlatformContext.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreSoundSystem.h"
#include "TesselNetworkingMasterserverConnection.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUISystem.h"
#include "TesselUIImageSet.h"
#include "TesselUIImageSetManager.h"
#include "VTHintComponents.h"
#include "VTMasterserverTestSupport.h"
#include "VTMasterserverConnection.h"
#include "VTNextMainGameState.h"
#include "VTTestWorld.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace
{
using Tessel::Foundation::Name32;
using Vantrel::OfflineMessage;
using Vantrel::OnlinePlayerMessageSlot;
using Vantrel::PlayerMessages;

// MessageWorld makes this the main level of its tests. The name is also part of a sheet name
// further down ("sheet_tutorial_test_message_level"), so renaming it here means renaming it there.
// kOtherLevel exists alongside it, so a record of another level has a real level to belong to.
const Name32 kLevel("test_message_level");
const Name32 kOtherLevel("test_other_level");

// The three trailing flags default to true, so a message built without them qualifies in each
// story phase. A test passes false for p_Default to get a tutorial that the starting phase leaves
// out.
OfflineMessage offline(const char* p_Identifier, Name32 p_Level, bool p_Tutorial, glm::vec3 p_Position,
                       bool p_Default = true, bool p_PostChange = true, bool p_ProphetPath = true)
{
  OfflineMessage message;
  // Copies at most size - 1 characters and fills the rest of that range with zeros. The last byte
  // is not written here and keeps whatever the struct was initialised with.
  std::strncpy(message.identifier, p_Identifier, sizeof(message.identifier) - 1u);
  message.tutorial = p_Tutorial;
  message.shownDefault = p_Default;
  message.shownPostChange = p_PostChange;
  message.shownProphetPath = p_ProphetPath;
  // Records hold the level as a name hash, not as a Name32. Tests that read it back wrap the hash
  // in Name32 again before comparing.
  message.record.levelName = p_Level.getHash();
  message.record.position = p_Position;
  message.record.words[0] = 2u;
  return message;
}

// Builds a record as the server would deliver it. The level name stays at its default, because the
// module fills it in. Words 4 and 5 and colour 2 are the values the shape and panel tests look up
// again.
OnlinePlayerMessageSlot received(int32_t p_Id, glm::vec3 p_Position, uint64_t p_Author = 7u)
{
  OnlinePlayerMessageSlot record;
  // A negative id makes the record invalid, so received(-1, ...) describes an empty answer that
  // must not take up a visible slot.
  record.valid = p_Id >= 0;
  record.messageId = p_Id;
  record.position = p_Position;
  record.words[0] = 4u;
  record.words[1] = 5u;
  record.partA = 2u;
  record.authorId = p_Author;
  record.tag = 9u;
  return record;
}

// Starts from a received record and changes what sets an own message apart. The level has to be
// given here: own messages of several levels are held side by side, and placement shows just those
// of the main level.
OnlinePlayerMessageSlot own(int32_t p_Id, Name32 p_Level, glm::vec3 p_Position)
{
  OnlinePlayerMessageSlot record = received(p_Id, p_Position, 1u);
  record.levelName = p_Level.getHash();
  record.storyPhase = 0u;
  record.flag1 = true;
  record.tag = 0u;
  return record;
}

// Far enough apart that no two message panels touch.
glm::vec3 spot(int p_Index) { return glm::vec3(static_cast<float>(p_Index) * 1000.0f, 0.0f, 0.0f); }

// A quest a test adds goes again with the test: a done checklist item would unlock its word in
// every later test of the run.
struct QuestLeftBehind
{
  Name32 name;
  explicit QuestLeftBehind(Name32 p_Name) : name(p_Name) {}
  // Running the removal in a destructor covers the early return of a failed ASSERT as well. The
  // tests declare the guard before they add the quest, so there is no gap in which the quest could
  // stay behind.
  ~QuestLeftBehind() { Tessel::Core::QuestManager::getInstance()->remove(name); }
  // A copy would remove the quest a second time, possibly while a test still uses it, so copying
  // is ruled out.
  QuestLeftBehind(const QuestLeftBehind&) = delete;
  QuestLeftBehind& operator=(const QuestLeftBehind&) = delete;
};

// Sets up the static message module for one test and tears it down again. Member order matters:
// the shape manager is built before the world and destroyed after it, and the destructor body
// shuts the messages down while both still exist.
struct MessageWorld
{
  // Creates a manager only if there is none. Otherwise the pointer stays null, and the existing
  // instance is neither replaced nor deleted along with this object.
  std::unique_ptr<Tessel::UI3D::ShapeManager> shapes{
      Tessel::UI3D::ShapeManager::hasInstance() ? nullptr : new Tessel::UI3D::ShapeManager()};
  VantrelTest::TestWorld world;
  Tessel::Core::Ptr<Tessel::Core::GameObject> player = world.makePlayer();

  // Takes the offline messages through the real byte format instead of placing them in the module
  // directly, so each test that passes some also exercises writing and reading them. With no
  // argument the offline list is empty.
  explicit MessageWorld(const std::list<OfflineMessage>& p_Offline = {})
  {
    Tessel::Core::LevelManager* levels = Tessel::Core::LevelManager::getInstance();
    levels->createLevel(kLevel);
    levels->createLevel(kOtherLevel);
    levels->setMainLevelName(kLevel);
    std::vector<uint8_t> bytes;
    PlayerMessages::writeOfflineData(p_Offline, bytes);
    // The bytes have to be in the container before init() below, since init() is what turns them
    // into ms_OfflineMessages. Data set afterwards would go unnoticed until the next shutdown and
    // init.
    Tessel::Core::OfflineDataContainer::getInstance()->setData(bytes.data(), bytes.size());
    // The connection state is static and shared by the tests. Starting offline gives each one the
    // same ground; those that need the server switch to StateOnline after construction.
    Tessel::Networking::MasterserverConnection::setState(Tessel::Networking::MasterserverConnection::StateOffline);
    // Shutting down first makes init() start over and read the container just filled, whatever the
    // module held before.
    PlayerMessages::shutdown();
    PlayerMessages::init();
  }
  ~MessageWorld()
  {
    // Has to run in the destructor body: the members, among them the shape manager and the world,
    // are destroyed right after it.
    PlayerMessages::shutdown();
    Tessel::Networking::MasterserverConnection::setState(Tessel::Networking::MasterserverConnection::StateOffline);
  }

  // A slot counts as shown only if the module's own flag and the shape agree. A slot whose root
  // shape was never created reads as hidden. The slot must be 0 to 99, as the index is cast
  // without a check.
  static bool shown(int32_t p_Slot)
  {
    Tessel::UI3D::Shape* root = PlayerMessages::ms_ReadShapes[static_cast<unsigned char>(p_Slot)].root;
    return PlayerMessages::ms_Visible[static_cast<size_t>(p_Slot)] && root != nullptr && root->getVisible();
  }
  // Tells which sort of author label the slot was given (offline, own, unnamed and so on),
  // independent of whether the slot is visible.
  static int32_t kind(int32_t p_Slot) { return PlayerMessages::ms_AuthorKinds[static_cast<size_t>(p_Slot)]; }
};

// The hundred slots form one array with fixed sections: offline messages from 0, own messages from
// 35, received ones from 50. The other tests rely on these offsets, so own index 1 is slot 36 and
// received index 1 is slot 51.
TEST(PlayerMessagePlacement, TheReadingSheetGivesEverySlotItsShapes)
{
  MessageWorld w;
  ASSERT_EQ(PlayerMessages::ms_ReadShapes.size(), 100u);
  ASSERT_EQ(PlayerMessages::ms_Colliders.size(), 100u);
  for (unsigned char i = 0u; i < 100u; ++i)
  {
    const Vantrel::ReadShapes& shapes = PlayerMessages::ms_ReadShapes[i];
    // ASSERT is used for root and words because a null pointer there would make later steps
    // meaningless or crash on the next line. The remaining shapes are only compared, so EXPECT
    // lets the loop report further slots.
    ASSERT_NE(shapes.root, nullptr) << int(i);
    EXPECT_NE(shapes.panel, nullptr) << int(i);
    ASSERT_NE(shapes.words, nullptr) << int(i);
    // One child for each of the up to three words a record carries in words[0] to words[2].
    EXPECT_EQ(shapes.words->getChildCount(), 3u);
    EXPECT_NE(shapes.wordShadows, nullptr) << int(i);
    EXPECT_NE(shapes.authorText, nullptr) << int(i);
    EXPECT_NE(shapes.ratingIcon, nullptr) << int(i);
  }
}

TEST(PlayerMessagePlacement, ALevelShowsItsTutorialOwnAndReceivedMessages)
{
  // Of these four, one qualifies for the offline section: the second belongs to another level, the
  // third is no tutorial, and the last has p_Default false.
  MessageWorld w({offline("tutorial here", kLevel, true, spot(1)), offline("tutorial elsewhere", kOtherLevel, true, spot(2)),
                  offline("hint here", kLevel, false, spot(3)), offline("tutorial of a later phase", kLevel, true, spot(4), false)});
  PlayerMessages::clearOwnMessages();
  PlayerMessages::setOwnMessage(0, own(11, kLevel, spot(5)));
  PlayerMessages::setOwnMessage(1, own(12, kOtherLevel, spot(6)));
  PlayerMessages::clearReceivedMessages(0, 19);
  PlayerMessages::setReceivedMessage(0, received(21, spot(7)));
  // This record is invalid from the start because received() sets valid from the sign of the id.
  // It checks that slot 51 stays empty although something was handed over for it.
  PlayerMessages::setReceivedMessage(1, received(-1, spot(8)));
  // Received index 50 would be slot 100, one past the end. The check of slot 99 below makes sure
  // the index is dropped and not clamped to the last slot.
  PlayerMessages::setReceivedMessage(50, received(23, spot(9)));
  // Placement comes first, then the names: a received message stays hidden after placement until
  // onPlayerNamesUpdated() has run, so without the second call slot 50 would fail below.
  PlayerMessages::placeMessagesForLevel();
  PlayerMessages::onPlayerNamesUpdated();

  // Only the tutorial of this level and phase takes an offline slot; the hint is no tutorial.
  EXPECT_TRUE(MessageWorld::shown(0));
  EXPECT_EQ(MessageWorld::kind(0), Vantrel::kAuthorOffline);
  // Accepted offline messages are packed from slot 0 upwards. Had any of the other three been
  // accepted, it would have landed in slot 1.
  EXPECT_FALSE(PlayerMessages::ms_Records[1].valid);
  EXPECT_TRUE(MessageWorld::shown(35)) << "the own message of this level";
  EXPECT_EQ(MessageWorld::kind(35), Vantrel::kAuthorOwn);
  EXPECT_FALSE(MessageWorld::shown(36)) << "the own message of another level";
  // The record is kept even though it is not shown, so the message can appear once its own level
  // is the main level.
  EXPECT_TRUE(PlayerMessages::ms_Records[36].valid);
  EXPECT_TRUE(MessageWorld::shown(50)) << "a received message of this level";
  // received() sets no level name, so this value can only come from the module, which assigns
  // received messages to the main level.
  EXPECT_EQ(Name32(PlayerMessages::ms_Records[50].levelName), kLevel);
  EXPECT_FALSE(MessageWorld::shown(51)) << "a negative id is no message";
  EXPECT_FALSE(PlayerMessages::ms_Records[51].valid);
  EXPECT_FALSE(PlayerMessages::ms_Records[99].valid) << "an index beyond the 50 received slots is ignored";

  // The words and colours reach the shapes.
  const Vantrel::ReadShapes& shapes = PlayerMessages::ms_ReadShapes[50];
  // Child 0 belongs to words[0]. received() put word 4 there and colour 2 in partA, which is where
  // the 4 and the 2 in the next expectations come from.
  auto* word = shapes.words->getChildByIndex(0u)->getComponentByName<Tessel::UI3D::ImageComponent>();
  ASSERT_NE(word, nullptr);
  EXPECT_EQ(word->getImageName(), PlayerMessages::getWords()[4].image);
  EXPECT_EQ(word->getImageColor(), PlayerMessages::getColour(2u).colour);
  EXPECT_EQ(shapes.root->getPosition3D(), spot(7));
}

// The fallback puts offline hints of the main level into the received section, packed from slot
// 50. Here hint a goes to 50, the hint of the other level is passed over, and hint b follows at
// 51.
TEST(PlayerMessagePlacement, WithoutTheServerTheLevelsHintsStandInForReceivedMessages)
{
  MessageWorld w({offline("hint a", kLevel, false, spot(1)), offline("tutorial", kLevel, true, spot(2)),
                  offline("hint elsewhere", kOtherLevel, false, spot(3)), offline("hint b", kLevel, false, spot(4))});
  PlayerMessages::setOwnMessage(0, own(11, kLevel, spot(5)));
  PlayerMessages::setReceivedMessage(0, received(21, spot(6)));
  // Both messages set above are thrown away by this call. It must come before placement, which
  // then fills the received section from the offline data.
  PlayerMessages::clearForOfflineFallback();
  PlayerMessages::placeMessagesForLevel();
  EXPECT_FALSE(PlayerMessages::ms_Records[35].valid) << "own messages go with the server's data";
  EXPECT_TRUE(MessageWorld::shown(0)) << "the tutorial";
  EXPECT_TRUE(MessageWorld::shown(50));
  EXPECT_TRUE(MessageWorld::shown(51));
  // The position identifies hint b and shows that the skipped hint leaves no gap. Offline messages
  // also need no author name from the platform, so slot 50 and 51 are visible without
  // onPlayerNamesUpdated().
  EXPECT_EQ(PlayerMessages::ms_Records[51].position, spot(4));
  EXPECT_EQ(MessageWorld::kind(50), Vantrel::kAuthorOffline);
  EXPECT_FALSE(PlayerMessages::ms_Records[52].valid);
}

TEST(PlayerMessagePlacement, TheThirtySixthTutorialOfALevelIsNotShown)
{
  std::list<OfflineMessage> many;
  // Indices 0 to 35 make 36 messages for 35 offline slots. spot(i) keeps them apart, so none is
  // hidden for overlapping and only the slot limit can drop one.
  for (int i = 0; i < 36; ++i)
    many.push_back(offline("tutorial", kLevel, true, spot(i)));
  MessageWorld w(many);
  PlayerMessages::placeMessagesForLevel();
  for (int32_t slot = 0; slot < 35; ++slot)
    EXPECT_TRUE(MessageWorld::shown(slot)) << slot;
  // Slots are filled in list order: the last slot holds the 35th message, at spot(34), so the one
  // left out is the last of the list.
  EXPECT_EQ(PlayerMessages::ms_Records[34].position, spot(34));
  EXPECT_FALSE(PlayerMessages::ms_Records[35].valid) << "the 36th does not spill into the own slots";
}

// Priority follows the slot number, which puts tutorials before own messages and own messages
// before received ones.
TEST(PlayerMessagePlacement, WhereTwoMessagesOverlapTheLowerSlotWins)
{
  struct Case
  {
    const char* label;
    glm::vec3 second;
    glm::quat secondRotation;
    bool secondShown;
  };
  // glm's quaternion constructor takes w first, so this is the identity: no rotation.
  const glm::quat upright(1.0f, 0.0f, 0.0f, 0.0f);
  // The panel's half extents are 83.2 and 39, so two upright panels part at 166.4 sideways and 78
  // upwards. 80 still overlaps, while 167 and 79 are just clear. In the turned case the centres
  // coincide, so the panels meet at any angle.
  const Case cases[] = {
      {"the same place", spot(1), upright, false},
      {"half a panel aside", spot(1) + glm::vec3(80.0f, 0.0f, 0.0f), upright, false},
      {"just beyond the panel's width", spot(1) + glm::vec3(167.0f, 0.0f, 0.0f), upright, true},
      {"above it, beyond its height", spot(1) + glm::vec3(0.0f, 79.0f, 0.0f), upright, true},
      {"turned across it on the same spot", spot(1), glm::angleAxis(0.7f, glm::vec3(0.0f, 1.0f, 0.0f)), false},
  };
  for (const Case& c : cases)
  {
    // A new world for each case reruns shutdown and init, so no case sees records or visibility
    // left by the one before.
    MessageWorld w({offline("tutorial", kLevel, true, spot(1))});
    OnlinePlayerMessageSlot mine = own(3, kLevel, c.second);
    // Gives the panel its orientation, which the overlap test takes from the record just like the
    // position.
    mine.rotation = c.secondRotation;
    PlayerMessages::setOwnMessage(0, mine);
    OnlinePlayerMessageSlot theirs = received(4, c.second);
    theirs.rotation = c.secondRotation;
    PlayerMessages::setReceivedMessage(0, theirs);
    PlayerMessages::placeMessagesForLevel();
    EXPECT_TRUE(MessageWorld::shown(0)) << c.label;
    EXPECT_EQ(MessageWorld::shown(35), c.secondShown) << c.label << ": own against tutorial";
    // The received message loses to the own message at the same place in any case.
    EXPECT_FALSE(MessageWorld::shown(50)) << c.label;
  }
}

TEST(PlayerMessagePlacement, DislikedDetachedAndSwitchedOffMessagesHide)
{
  MessageWorld w({offline("tutorial", kLevel, true, spot(1))});
  Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
  // Messages find the object they are attached to by its name hash, so this name has to match the
  // one written to textId below.
  Tessel::Core::Ptr<Tessel::Core::GameObject> crate(new Tessel::Core::GameObject(Name32("message_crate")));
  level->addObject(crate);
  // The level is the level manager's and outlives the test: the crate goes with the test, or the
  // next test's message would find this one (active) under its name.
  struct CrateRemoved
  {
    // Plain pointers are enough: the guard is declared after the crate and after the world, so it
    // is destroyed first and both are still alive when it removes the object.
    Tessel::Core::Level* level;
    Tessel::Core::GameObject* crate;
    ~CrateRemoved() { level->removeObject(crate); }
  } removed{level, crate.get()};

  OnlinePlayerMessageSlot disliked = received(1, spot(2));
  // A dislike takes two fields: rated says that there is a rating, ratingPositive which one. The
  // liked message below differs only in the second.
  disliked.rated = true;
  disliked.ratingPositive = false;
  OnlinePlayerMessageSlot liked = received(2, spot(3));
  liked.rated = true;
  liked.ratingPositive = true;
  OnlinePlayerMessageSlot attached = received(3, spot(4));
  // For an attached message this field holds the hash of the object's name. The message is shown
  // only while an object of that name is in the level and active.
  attached.textId = Name32("message_crate").getHash();
  OnlinePlayerMessageSlot onMissing = received(4, spot(5));
  onMissing.textId = Name32("no_such_object").getHash();
  PlayerMessages::setReceivedMessage(0, disliked);
  PlayerMessages::setReceivedMessage(1, liked);
  PlayerMessages::setReceivedMessage(2, attached);
  PlayerMessages::setReceivedMessage(3, onMissing);

  PlayerMessages::placeMessagesForLevel();
  // The authors' names arrive once; later layouts keep them.
  PlayerMessages::onPlayerNamesUpdated();
  EXPECT_FALSE(MessageWorld::shown(50)) << "a disliked message stays hidden at every level load";
  EXPECT_TRUE(MessageWorld::shown(51));
  EXPECT_TRUE(MessageWorld::shown(52)) << "its object is there and active";
  EXPECT_FALSE(MessageWorld::shown(53)) << "its object is missing";

  // The object's state is looked at during placement, which is why each change of the crate is
  // followed by a new layout before the slot is checked.
  crate->setActive(false);
  PlayerMessages::placeMessagesForLevel();
  EXPECT_FALSE(MessageWorld::shown(52)) << "its object is inactive";
  crate->setActive(true);
  PlayerMessages::placeMessagesForLevel();
  EXPECT_TRUE(MessageWorld::shown(52)) << "active again at the next layout";

  // The player's setting hides every message, the tutorial included, and brings them back.
  w.world.module->setPropertyValue(Name32("OnlineMessagesEnabled"), "false");
  // Applies the changed property on its own: slots 0 and 51 disappear and return without another
  // placement in between, so their records and positions survive being hidden.
  PlayerMessages::refreshHiddenState();
  EXPECT_TRUE(PlayerMessages::ms_MessagesHidden);
  EXPECT_FALSE(MessageWorld::shown(0));
  EXPECT_FALSE(MessageWorld::shown(51));
  w.world.module->setPropertyValue(Name32("OnlineMessagesEnabled"), "true");
  PlayerMessages::refreshHiddenState();
  EXPECT_TRUE(MessageWorld::shown(0));
  EXPECT_TRUE(MessageWorld::shown(51));
}

TEST(PlayerMessagePlacement, AuthorLabelsFollowTheNamesThatArrived)
{
  MessageWorld w({offline("tutorial", kLevel, true, spot(1))});
  // The labels are looked up by these two hashes, the first for an author without a known name and
  // the second for offline messages. Setting the texts here gives the comparisons below something
  // definite to find.
  Tessel::UI3D::TextComponent::setLocalizedString(Name32(0x145ace93u), "Unknown traveller");
  Tessel::UI3D::TextComponent::setLocalizedString(Name32(0xdc491d4bu), "The developers");
  // Author 4242 has no entry in the platform's name table, which leads to the unnamed kind and its
  // fallback text.
  PlayerMessages::setReceivedMessage(0, received(1, spot(2), 4242u));
  PlayerMessages::placeMessagesForLevel();
  EXPECT_FALSE(MessageWorld::shown(50)) << "a received message waits for its author's name";
  PlayerMessages::onPlayerNamesUpdated();
  // Without a name in the platform's table the fallback name shows.
  EXPECT_EQ(MessageWorld::kind(50), Vantrel::kAuthorUnnamed);
  EXPECT_TRUE(MessageWorld::shown(50));
  auto* label = PlayerMessages::ms_ReadShapes[50].authorText->getComponentByName<Tessel::UI3D::TextComponent>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getText(), "Unknown traveller");
  auto* tutorial = PlayerMessages::ms_ReadShapes[0].authorText->getComponentByName<Tessel::UI3D::TextComponent>();
  EXPECT_EQ(tutorial->getText(), "The developers");
}

// The level's spawner of the message interaction objects, and the objects it spawns: a node,
// an interaction and a hint, as the level data describes them.
void addInteractionSpawner(Tessel::Core::Level* p_Level)
{
  // Registers the description first; the spawn point below refers to it by name. Node, Interaction
  // and Hint are the components the tests go on to read from the spawned objects.
  rapidjson::Document objects;
  objects.Parse(R"({"objects": [{"name": "message_interactor", "components": ["Node", "Interaction", "Hint"]}]})");
  // A failed ASSERT returns only from this helper, not from the test calling it. The callers' own
  // null checks on the rating object then end the test.
  ASSERT_TRUE(Tessel::Core::SpecialGameplayObjectsManager::load(objects));
  Tessel::Core::Ptr<Tessel::Core::GameObject> spawner(new Tessel::Core::GameObject(Name32(0xf88d70aeu)));
  auto* point = new Tessel::Core::SpawnPointComponent();
  point->setSpawnedObjectDescriptionName(Name32("message_interactor"));
  // The Ptr takes over the component created with a plain new, so point must not be deleted
  // separately.
  spawner->addComponent(Tessel::Core::Ptr<Tessel::Core::GameObjectComponent>(point));
  p_Level->addObject(spawner);
}

// The module hands out weak pointers to nodes. A node that is gone gives null here instead of a
// call through a dead pointer, so callers can simply assert on the result.
Tessel::Core::GameObject* objectOf(const Tessel::Core::WeakPtr<Tessel::Core::NodeComponent>& p_Node)
{
  return p_Node.getLive() != nullptr ? p_Node.getLive()->getGameObject() : nullptr;
}

TEST(PlayerMessageReading, TheFocusedMessageGetsTheObjectThatOffersItsInteractions)
{
  // A level of its own, because levels outlive the test in the level manager: a spawner added to
  // kLevel would still be there for later tests.
  const Name32 focusLevel("test_focus_level");
  MessageWorld w({offline("tutorial", focusLevel, true, spot(1))});
  // The level the player enters has the spawner; the game rebuilds the objects as it loads.
  Tessel::Core::LevelManager* levels = Tessel::Core::LevelManager::getInstance();
  // The spawner has to be in the level before setMainLevelName(), because entering the level is
  // what creates the interaction objects from it.
  addInteractionSpawner(levels->createLevel(focusLevel));
  levels->setMainLevelName(focusLevel);
  // Fetched only after the level change, since that is when the objects are rebuilt. An earlier
  // pointer would refer to the state before it.
  Tessel::Core::GameObject* rating = objectOf(PlayerMessages::getRatingObject());
  Tessel::Core::GameObject* view = objectOf(PlayerMessages::getViewObject());
  ASSERT_NE(rating, nullptr);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(objectOf(PlayerMessages::getPlacingObject()), nullptr);
  EXPECT_FALSE(rating->isActive()) << "the objects wait inactive";
  PlayerMessages::setOwnMessage(0, own(5, focusLevel, spot(2)));
  PlayerMessages::setReceivedMessage(0, received(6, spot(3)));
  PlayerMessages::placeMessagesForLevel();
  PlayerMessages::onPlayerNamesUpdated();

  // rateable decides which of the two objects is expected to be in use: the rating object for
  // another player's message, the view object for a tutorial or an own message. hintText is the
  // hash of the author text expected in the hint.
  struct Case
  {
    const char* label;
    int32_t slot;
    bool rateable;
    uint32_t hintText;
  };
  const Case cases[] = {
      {"a tutorial shows its author", 0, false, 0xdc491d4bu},
      {"an own message shows its author", 35, false, 0xb4e3c0deu},
      {"another player's message offers the rating", 50, true, 0x145ace93u},
  };
  for (const Case& c : cases)
  {
    PlayerMessages::focusMessage(c.slot, true);
    Tessel::Core::GameObject* used = c.rateable ? rating : view;
    Tessel::Core::GameObject* other = c.rateable ? view : rating;
    EXPECT_TRUE(used->isActive()) << c.label;
    EXPECT_FALSE(other->isActive()) << c.label;
    // One pair of objects serves all messages, so focusing has to move the object to the message
    // in question. The position is compared with the record, not with a constant.
    EXPECT_EQ(used->getWorldPosition(), PlayerMessages::ms_Records[static_cast<size_t>(c.slot)].position) << c.label;
    auto* hint = used->findComponent<Vantrel::HintComponent>();
    ASSERT_NE(hint, nullptr) << c.label;
    EXPECT_TRUE(hint->getHintVisible()) << c.label;
    EXPECT_EQ(hint->getHintDescription(), Name32(c.hintText)) << c.label;
    auto* interaction = used->findComponent<Tessel::Core::InteractionComponent>();
    ASSERT_NE(interaction, nullptr);
    // The view object shows only a hint, so its interaction ignores the player. The rating object
    // must accept it, or no rating could be given.
    EXPECT_EQ(interaction->isInteractorIgnored(), !c.rateable) << c.label;
    if (c.rateable)
      EXPECT_EQ(interaction->getDefaultInteractionName(), Name32(0xa0bc76d9u)) << c.label;
    // Unfocused, both objects are put away; the view object's hint goes.
    PlayerMessages::focusMessage(c.slot, false);
    EXPECT_FALSE(rating->isActive()) << c.label;
    EXPECT_FALSE(view->isActive()) << c.label;
    EXPECT_FALSE(view->findComponent<Vantrel::HintComponent>()->getHintVisible()) << c.label;
  }

  // The HUD's author hint names the focused author, or the player for an own message.
  Tessel::Core::PlatformContext::setPlatformPlayerName("Me");
  // Set directly, without focusMessage(), because only the name lookup is of interest here. Slot
  // 35 is an own message, so the name comes from the platform's player and not from the author id
  // in the record.
  PlayerMessages::ms_FocusIndex = 35;
  EXPECT_EQ(PlayerMessages::getFocusedAuthorName(), "Me");
  // The focus index, the player name and the loaded object descriptions are static. They are put
  // back so that they do not reach into the next test.
  PlayerMessages::ms_FocusIndex = -1;
  Tessel::Core::PlatformContext::setPlatformPlayerName("");
  Tessel::Core::SpecialGameplayObjectsManager::clear();
}

// Opening passes two gates in order. A missing connection is answered with the back sound; a
// message out of view is refused silently.
TEST(PlayerMessageReading, AMessageOpensOnlyWithTheServerAndInView)
{
  MessageWorld w;
  PlayerMessages::setReceivedMessage(0, received(1, spot(2)));
  PlayerMessages::placeMessagesForLevel();
  // Not connected: nothing opens, the back sound plays.
  EXPECT_FALSE(PlayerMessages::openMessage(50));
  EXPECT_EQ(Tessel::Core::SoundSystem::getLastUISound(), Name32(0xcfec276cu));
  EXPECT_EQ(PlayerMessages::ms_ReadIndex, -1);
  // Connected, but no camera of the main game state sees it.
  Tessel::Networking::MasterserverConnection::setState(Tessel::Networking::MasterserverConnection::StateOnline);
  // Overwrites the last sound recorded. If it still reads "reset" after the attempt, nothing was
  // played, which could not be told apart from the sound of the first attempt otherwise.
  Tessel::Core::SoundSystem::playUISound(Name32("reset"), false);
  EXPECT_FALSE(PlayerMessages::openMessage(50));
  EXPECT_EQ(Tessel::Core::SoundSystem::getLastUISound(), Name32("reset")) << "no sound for a message out of view";
  EXPECT_FALSE(PlayerMessages::isPanelActive());
  // The slots run from 0 to 99, so these are the first index past either end. Both must be refused
  // before anything is looked up with them.
  EXPECT_FALSE(PlayerMessages::openMessage(100));
  EXPECT_FALSE(PlayerMessages::openMessage(-1));
}

// The amount due is the smaller of the new likes (received minus baseline) and a cap from play
// time, less what was rewarded already. In the first case 10 - 4 is 6, 600 seconds allow 3, none
// was paid, so 3 likes at 125 experience give 375.
TEST(PlayerMessageLikes, LikesAreRewardedOncePerLikeAndNoFasterThanPlayAllows)
{
  struct Case
  {
    const char* label;
    uint16_t received;
    uint16_t baseline;
    double secondsPlayed;
    uint16_t alreadyRewarded;
    uint16_t rewardedAfter;
    float experienceGained;
  };
  // The rows agree with a cap of one like per 180 seconds: 600 seconds give 3, 179 give 0 and 3600
  // give 20. In the third row 6 new likes less 4 already rewarded leave 2, worth 250, and the
  // stored count rises to 6.
  const Case cases[] = {
      {"ten minutes of play cap six new likes at three", 10u, 4u, 600.0, 0u, 3u, 375.0f},
      {"all new likes within the cap", 10u, 8u, 3600.0, 0u, 2u, 250.0f},
      {"only likes beyond those rewarded", 10u, 4u, 3600.0, 4u, 6u, 250.0f},
      {"nothing new beyond the baseline", 4u, 4u, 3600.0, 0u, 0u, 0.0f},
      {"already rewarded up to the cap", 10u, 0u, 600.0, 3u, 3u, 0.0f},
      {"under three minutes of play", 10u, 0u, 179.0, 0u, 0u, 0.0f},
  };
  Tessel::UI3D::TextComponent::setLocalizedString(Name32(0x0402ceaau), "$likeCount$ likes: $techScrapReward$ scrap");
  for (const Case& c : cases)
  {
    MessageWorld w;
    auto* stats = w.player->findComponent<Tessel::Core::CharacterStatsComponent>();
    // Only the difference is checked, so the experience the test player starts with does not
    // matter.
    const float before = stats->getCurrentExperience();
    w.world.module->setTimePlayed(c.secondsPlayed);
    Vantrel::VTMasterserverConnection::setRewardedLikeCount(c.alreadyRewarded);
    // Clearing the list first makes the size checked below count this case alone. However many
    // likes are paid, one notification covers them together.
    w.world.module->clearNotifications();
    PlayerMessages::setLikeCounts(c.received, c.baseline);
    PlayerMessages::rewardLikes();
    EXPECT_EQ(Vantrel::VTMasterserverConnection::getRewardedLikeCount(), c.rewardedAfter) << c.label;
    EXPECT_FLOAT_EQ(stats->getCurrentExperience() - before, c.experienceGained) << c.label;
    EXPECT_EQ(w.world.module->getNotifications().getEntries().size(), c.experienceGained > 0.0f ? 1u : 0u) << c.label;
    // A second reward of the same counts pays nothing more.
    PlayerMessages::rewardLikes();
    EXPECT_FLOAT_EQ(stats->getCurrentExperience() - before, c.experienceGained) << c.label;
  }
  // The rewarded count is static and would lower the reward in whichever test runs next.
  Vantrel::VTMasterserverConnection::setRewardedLikeCount(0u);
}

TEST(PlayerMessageReading, AMessageInViewOpensInThePanelWithItsWords)
{
  MessageWorld w;
  Tessel::Networking::MasterserverConnection::setState(Tessel::Networking::MasterserverConnection::StateOnline);
  // The main game state's camera looks down +z from the origin.
  Tessel::Core::Ptr<Tessel::Core::GameObject> eye(new Tessel::Core::GameObject(Name32("message_test_camera")));
  eye->addComponent(Tessel::Core::Ptr<Tessel::Core::GameObjectComponent>(new Tessel::Core::CameraComponent()));
  Vantrel::NextMainGameState* state = Vantrel::NextMainGameState::getInstancePtr();
  ASSERT_NE(state, nullptr);
  // The in-view check uses this camera. The game state outlives the test while the camera dies
  // with eye, so the pointer is emptied again at the end.
  state->m_Camera = eye->getComponent<Tessel::Core::CameraComponent>();

  // Straight ahead of the camera, 500 away. With words[2] and partB added, the record uses all
  // three word slots and both colours, which the panel's writing slots are compared against.
  OnlinePlayerMessageSlot theirs = received(8, glm::vec3(0.0f, 0.0f, 500.0f));
  theirs.words[2] = 9u;
  theirs.partB = 5u;
  // This flag selects the vertical layout; ms_Vertical is expected to take it over when the
  // message is opened.
  theirs.flag0 = true;
  PlayerMessages::setReceivedMessage(0, theirs);
  // In view but 400 further back and a little higher, so it does not touch the received message.
  // Own index 1 on the next line sits behind the camera instead.
  PlayerMessages::setOwnMessage(0, own(9, kLevel, glm::vec3(0.0f, 100.0f, 900.0f)));
  PlayerMessages::setOwnMessage(1, own(10, kLevel, glm::vec3(0.0f, 0.0f, -500.0f)));
  PlayerMessages::placeMessagesForLevel();
  PlayerMessages::onPlayerNamesUpdated();

  // Behind the camera: nothing opens.
  EXPECT_FALSE(PlayerMessages::openMessage(36));
  // A refused message must leave the read index at -1, as other code could otherwise take slot 36
  // for the message being read.
  EXPECT_EQ(PlayerMessages::ms_ReadIndex, -1);

  ASSERT_TRUE(PlayerMessages::openMessage(50));
  EXPECT_EQ(PlayerMessages::ms_ReadIndex, 50);
  EXPECT_TRUE(PlayerMessages::isPanelActive());
  EXPECT_FALSE(PlayerMessages::ms_ConfirmStep);
  EXPECT_TRUE(PlayerMessages::ms_Vertical) << "the panel takes the message's layout";
  EXPECT_EQ(Tessel::Core::SoundSystem::getLastUISound(), Name32(0x072e6d71u));
  EXPECT_FALSE(PlayerMessages::ms_ReadShapes[50].root->getVisible()) << "the panel stands in for the message";
  // The panel for writing is reused for reading: its slots are filled from the record, words 4, 5
  // and 9, with colour 2 from partA on the first and colour 5 from partB on the second.
  ASSERT_EQ(PlayerMessages::ms_WritingSlots.size(), 3u);
  EXPECT_EQ(PlayerMessages::ms_WritingSlots[0].wordId, 4);
  EXPECT_EQ(PlayerMessages::ms_WritingSlots[2].wordId, 9);
  EXPECT_EQ(PlayerMessages::ms_WritingSlots[0].colourId, 2);
  EXPECT_EQ(PlayerMessages::ms_WritingSlots[1].colourId, 5);

  // An own message opens and closes again at the next update: it cannot be rated.
  PlayerMessages::ms_PanelActive = false;
  PlayerMessages::ms_ReadIndex = -1;
  EXPECT_FALSE(PlayerMessages::openMessage(35));
  // The return value is false, yet the index is set. The two differ for own messages: false says
  // that no panel came up, not that the slot was left untouched.
  EXPECT_EQ(PlayerMessages::ms_ReadIndex, 35);
  EXPECT_FALSE(PlayerMessages::isPanelActive());
  EXPECT_EQ(Tessel::Core::SoundSystem::getLastUISound(), Name32(0xcfec276cu));
  PlayerMessages::ms_ReadIndex = -1;
  state->m_Camera = Tessel::Core::WeakPtr<Tessel::Core::CameraComponent>();
}

// Three likes pay 3000 here, so 1000 each, against 125 each in a first playthrough. An hour of
// play allows more than three likes, so the time cap plays no part.
TEST(PlayerMessageLikes, ALaterPlaythroughPaysMoreForALike)
{
  Tessel::UI3D::TextComponent::setLocalizedString(Name32(0x0402ceaau), "$likeCount$ likes: $techScrapReward$ scrap");
  MessageWorld w;
  const QuestLeftBehind added(Name32("GLBL_new_game_plus"));
  Tessel::Core::Quest* newGamePlus = Tessel::Core::QuestManager::getInstance()->add(Name32("GLBL_new_game_plus"));
  // The reward depends on this variable of the quest and not on the quest's presence alone. It
  // goes back to 0 below, before the guard removes the quest.
  newGamePlus->setCustomVariable(Name32("PlaythroughNumber"), 1);
  auto* stats = w.player->findComponent<Tessel::Core::CharacterStatsComponent>();
  const float before = stats->getCurrentExperience();
  w.world.module->setTimePlayed(3600.0);
  Vantrel::VTMasterserverConnection::setRewardedLikeCount(0u);
  PlayerMessages::setLikeCounts(3u, 0u);
  PlayerMessages::rewardLikes();
  EXPECT_FLOAT_EQ(stats->getCurrentExperience() - before, 3000.0f);
  newGamePlus->setCustomVariable(Name32("PlaythroughNumber"), 0);
  Vantrel::VTMasterserverConnection::setRewardedLikeCount(0u);
}

// Walks one word through its states: quest missing, item open, item done, and done again after the
// new mark was cleared. The first two must both leave it locked.
TEST(PlayerMessageVocabularyUnlocks, AQuestGatedWordUnlocksOnceItsChecklistItemIsDone)
{
  MessageWorld w;
  PlayerMessages::resetWordUnlocks();
  const Name32 quest(0x0bc67103u);
  const QuestLeftBehind added(quest);
  const Name32 item(0xdc596fa4u);
  // No quest, or an item not yet done: the word stays locked.
  PlayerMessages::unlockWordByQuest(66, quest, item);
  EXPECT_EQ(PlayerMessages::getWords()[66].unlocked, 0u);
  Tessel::Core::Quest* gate = Tessel::Core::QuestManager::getInstance()->add(quest);
  gate->addChecklistItem(item, false);
  PlayerMessages::unlockWordByQuest(66, quest, item);
  EXPECT_EQ(PlayerMessages::getWords()[66].unlocked, 0u);
  EXPECT_EQ(PlayerMessages::getWords()[66].isNew, 0u);
  // Done: unlocked and new, and only the first time.
  gate->setDone(item, true);
  PlayerMessages::unlockWordByQuest(66, quest, item);
  EXPECT_EQ(PlayerMessages::getWords()[66].unlocked, 1u);
  EXPECT_EQ(PlayerMessages::getWords()[66].isNew, 1u);
  // Takes the mark off, as seeing the word would. The repeated call below can then show that an
  // unlocked word is not marked a second time.
  PlayerMessages::clearWordNew(66);
  PlayerMessages::unlockWordByQuest(66, quest, item);
  EXPECT_EQ(PlayerMessages::getWords()[66].isNew, 0u) << "already unlocked: not new again";
  // No expectation follows: with the item done, the call for index 100 only has to return.
  PlayerMessages::unlockWordByQuest(100, quest, item);
  // The unlock table is static, so word 66 would stay unlocked for later tests that expect it
  // locked.
  PlayerMessages::resetWordUnlocks();
}

TEST(PlayerMessageLikes, TheRewardNotificationNamesTheLikesAndTheScrap)
{
  Tessel::UI3D::TextComponent::setLocalizedString(Name32(0x0402ceaau), "$likeCount$ likes: $techScrapReward$ scrap");
  MessageWorld w;
  // Ten hours of play put the cap far above the ten likes (12 - 2), so all of them are paid.
  w.world.module->setTimePlayed(3600.0 * 10.0);
  Vantrel::VTMasterserverConnection::setRewardedLikeCount(0u);
  w.world.module->clearNotifications();
  PlayerMessages::setLikeCounts(12u, 2u);
  PlayerMessages::rewardLikes();
  ASSERT_EQ(w.world.module->getNotifications().getEntries().size(), 1u);
  // Ten likes at 125 make 1250, and the text shows it with a dot between the thousands. Both
  // placeholders of the localised string set above are replaced.
  EXPECT_EQ(w.world.module->getNotifications().getEntries()[0].text, "10 likes: 1.250 scrap");
  EXPECT_EQ(w.world.module->getNotifications().getEntries()[0].iconImage, Name32(0x276313a1u));
  EXPECT_EQ(w.world.module->getNotifications().getEntries()[0].imageSet, Name32("vt_ui_items"));
  Vantrel::VTMasterserverConnection::setRewardedLikeCount(0u);
}
} // namespace

namespace
{
// The profile interaction shows the author's page: the action's data carries the author's id, for
// a message not yet rated as the alternative interaction, for a rated one as the default.
TEST(OnlineLetterMessages, TheProfileActionOfAFocusedMessageCarriesItsAuthor)
{
  const Name32 focusLevel("test_profile_level");
  MessageWorld w;
  Tessel::Core::LevelManager* levels = Tessel::Core::LevelManager::getInstance();
  addInteractionSpawner(levels->createLevel(focusLevel));
  levels->setMainLevelName(focusLevel);
  Tessel::Core::GameObject* rating = objectOf(PlayerMessages::getRatingObject());
  ASSERT_NE(rating, nullptr);
  // Switched on for this test and off again at its end; the setting belongs to the platform
  // context and would otherwise carry over.
  Tessel::Core::PlatformContext::setPlayerProfilesAvailable(true);
  std::vector<std::pair<std::string, std::string>> requests;
  // Records the request and its argument in the local vector. The lambda holds a reference to it,
  // so the recorder is replaced by an empty one before the vector goes out of scope.
  Tessel::Core::PlatformContext::setLaunchRecorder(
      [&requests](const char* p_Request, const Tessel::Foundation::String& p_Argument) { requests.emplace_back(p_Request, p_Argument); });
  // The ids need more than 32 bits, and more than the 53 a double holds exactly. An id narrowed on
  // its way into the action data would show up in the string comparison below.
  OnlinePlayerMessageSlot rated = received(7, spot(4), 76561198000000123ull);
  rated.rated = true;
  rated.ratingPositive = true;
  PlayerMessages::setReceivedMessage(0, received(6, spot(3), 76561198000000042ull));
  PlayerMessages::setReceivedMessage(1, rated);
  PlayerMessages::placeMessagesForLevel();

  struct Case
  {
    const char* label;
    int32_t slot;
    bool alternative;
    const char* author;
  };
  const Case cases[] = {
      {"not yet rated: the alternative interaction", 50, true, "76561198000000042"},
      {"rated: the default interaction", 51, false, "76561198000000123"},
  };
  for (const Case& c : cases)
  {
    requests.clear();
    PlayerMessages::focusMessage(c.slot, true);
    auto* interaction = rating->findComponent<Tessel::Core::InteractionComponent>();
    ASSERT_NE(interaction, nullptr);
    EXPECT_TRUE(rating->isActive()) << c.label;
    // For an unrated message the default interaction is taken by the rating, so the profile moves
    // to the alternative one. Once rated, the default is free for it.
    Tessel::Core::GameActionData* data =
        c.alternative ? interaction->getAlternativeGameActionData() : interaction->getDefaultGameActionData();
    ASSERT_NE(data, nullptr) << c.label;
    EXPECT_EQ(data->getTypeName(), Name32(0x838ed6ebu)) << c.label;
    EXPECT_EQ(c.alternative ? interaction->getAlternativeInteractionName() : interaction->getDefaultInteractionName(),
              Name32(0x0c870890u))
        << c.label;
    // The player takes the interaction: the platform is asked for that author's page.
    EXPECT_TRUE(Tessel::Core::GameAction::runData(rating, data)) << c.label;
    // The vector is cleared for each case, so one entry means exactly one request came from this
    // interaction.
    ASSERT_EQ(requests.size(), 1u) << c.label;
    EXPECT_EQ(requests[0].first, "showPlayerProfile") << c.label;
    EXPECT_EQ(requests[0].second, c.author) << c.label;
    // Both cases use the same rating object. Putting it away in between makes the second focus
    // fill it anew.
    PlayerMessages::focusMessage(c.slot, false);
  }
  Tessel::Core::PlatformContext::setLaunchRecorder({});
  Tessel::Core::PlatformContext::setPlayerProfilesAvailable(false);
  Tessel::Core::SpecialGameplayObjectsManager::clear();
}
} // namespace

namespace
{
// The game reads the offline data file at start-up: a file that ends inside an entry keeps the
// entries before it, and says that it could not be read.
TEST(OnlineLetterMessages, OfflineDataCutShortKeepsTheEntriesReadBeforeItsEnd)
{
  MessageWorld w;
  const std::list<OfflineMessage> three = {offline("first", kLevel, true, spot(1)), offline("second", kLevel, true, spot(2)),
                                           offline("third", kLevel, true, spot(3))};
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(PlayerMessages::writeOfflineData(three, bytes));
  // The cut takes 40 bytes off the third entry and leaves the first two whole, which is why two
  // messages are expected and the last of them is "second".
  bytes.resize(bytes.size() - 40u);
  Tessel::Core::OfflineDataContainer::getInstance()->setData(bytes.data(), bytes.size());
  // Has to exist before init() runs, because the message it counts is logged while the data is
  // read.
  Testing::LogCapture log;
  PlayerMessages::shutdown();
  PlayerMessages::init();
  ASSERT_EQ(PlayerMessages::ms_OfflineMessages.size(), 2u);
  EXPECT_STREQ(PlayerMessages::ms_OfflineMessages.back().identifier, "second");
  EXPECT_EQ(log.count("Could not read offline message data.", 1), 1u);
}
} // namespace

namespace
{
// A level's tutorial boards stand in the world, and no message may cover a board the player can
// see: the level change collects the boards of its tutorial sheet, the main game state turns
// them into blockers, and the layout hides every message that touches one (with a margin of
// 19.5 around the board), but not for a hidden board nor in a level without the sheet.
TEST(OnlineLetterMessages, MessagesKeepClearOfTheLevelsVisibleTutorialBoards)
{
  namespace UI = Tessel::UI;
  MessageWorld w;
  Tessel::Core::LevelManager* levels = Tessel::Core::LevelManager::getInstance();
  // A board 400 x 200 at (0, 0, 3000) in the level's tutorial sheet, facing +z.
  rapidjson::Document document;
  // The name ties the sheet to its level: "sheet_tutorial_" followed by the level name.
  // kOtherLevel has no such sheet, which the end of the test makes use of.
  document.Parse(R"({"name": "sheet_tutorial_test_message_level", "children": [)"
                 R"({"name": "message_test_board", "logicalName": "message_test_area", "size": [0, 400, 0, 200]}]})");
  Tessel::Foundation::String error;
  const Tessel::Foundation::Ref sheet = UI::System::createShape(document, Tessel::Foundation::Ref::Invalid, error);
  ASSERT_TRUE(sheet.valid()) << error.c_str();
  const Tessel::Foundation::Ref board = UI::System::findShapeByName(Name32("message_test_board"));
  const glm::vec3 centre(0.0f, 0.0f, 3000.0f);
  // Position and world matrix are set before the level change below, so the board already stands
  // in its final place when it is collected.
  UI::Shape::setDerivedPosition3D(board, centre);
  UI::Shape::updateWorldMatrixAndUpdateChildTransforms(board);
  // kLevel is the main level already, and the boards are collected on a change of level. Going to
  // the other level and back brings that change about after the sheet was created.
  levels->setMainLevelName(kOtherLevel);
  levels->setMainLevelName(kLevel);
  ASSERT_EQ(PlayerMessages::ms_Blockers.size(), 1u) << "the level's one board";

  struct Case
  {
    const char* label;
    glm::vec3 offset;
    bool boardVisible;
    bool shown;
  };
  // The message's own half extents are 83.2 and 39: it touches the board's box up to 200 + 19.5 +
  // 83.2 aside and 100 + 19.5 + 39 above the board's centre.
  const Case cases[] = {
      {"on the board", glm::vec3(0.0f), true, false},
      {"in the margin beside it", glm::vec3(298.0f, 0.0f, 0.0f), true, false},
      {"beyond the margin beside it", glm::vec3(306.0f, 0.0f, 0.0f), true, true},
      {"in the margin above it", glm::vec3(0.0f, 155.0f, 0.0f), true, false},
      {"beyond the margin above it", glm::vec3(0.0f, 162.0f, 0.0f), true, true},
      {"on a hidden board", glm::vec3(0.0f), false, true},
  };
  for (const Case& c : cases)
  {
    // Only the visibility changes, not the list of blockers: a hidden board stays in ms_Blockers,
    // and the layout looks at its visibility each time.
    UI::Shape::setVisible(board, c.boardVisible);
    PlayerMessages::clearOwnMessages();
    PlayerMessages::setOwnMessage(0, own(3, kLevel, centre + c.offset));
    PlayerMessages::placeMessagesForLevel();
    EXPECT_EQ(MessageWorld::shown(35), c.shown) << c.label;
  }

  // The next level has no tutorial sheet: the board blocks nothing there.
  UI::Shape::setVisible(board, true);
  levels->setMainLevelName(kOtherLevel);
  EXPECT_TRUE(PlayerMessages::ms_Blockers.empty());
  PlayerMessages::setOwnMessage(0, own(3, kOtherLevel, centre));
  PlayerMessages::placeMessagesForLevel();
  EXPECT_TRUE(MessageWorld::shown(35));
  // The sheet belongs to the UI system, not to this test's objects. Left behind, it would give
  // kLevel a blocker in later tests.
  UI::System::destroyShape(sheet);
}
} // namespace

namespace
{
// The shipped data of the city centre: its tutorial sheet's board, the quest whose checklist
// records a message left in the level, and the quest whose checklist gates further words.
const Name32 kCityCentre("city_center");

TEST(OnlineLetterShippedData, MessagesKeepClearOfTheCityCentresTutorialBoard)
{
  MessageWorld w;
  Tessel::Core::LevelManager* levels = Tessel::Core::LevelManager::getInstance();
  levels->createLevel(kCityCentre);
  levels->setMainLevelName(kCityCentre);
  ASSERT_EQ(PlayerMessages::ms_Blockers.size(), 1u) << "the board of the shipped sheet";
  // The position is read from the blocker itself, so the test holds if the shipped sheet moves its
  // board.
  const glm::vec3 board = Tessel::UI::Shape::getDerivedPosition3D(PlayerMessages::ms_Blockers.front().shape);
  PlayerMessages::setOwnMessage(0, own(3, kCityCentre, board));
  // 2000 to the side of the message on the board, to show that the board hides what touches it and
  // not each message of the level.
  PlayerMessages::setOwnMessage(1, own(4, kCityCentre, board + glm::vec3(2000.0f, 0.0f, 0.0f)));
  PlayerMessages::placeMessagesForLevel();
  EXPECT_FALSE(MessageWorld::shown(35)) << "on the board";
  EXPECT_TRUE(MessageWorld::shown(36)) << "far from it";
  levels->setMainLevelName(kLevel);
  EXPECT_TRUE(PlayerMessages::ms_Blockers.empty()) << "another level's board blocks nothing";
}

// The tick happens as the own message is set, with no placement needed. It takes the marker word
// and picks the item by the level in the record, which need not be the main level: here that is
// still kLevel.
TEST(OnlineLetterShippedData, AMessageWithTheMarkerWordTicksTheItemOfItsLevelOnly)
{
  MessageWorld w;
  Tessel::Core::Quest* quest = Tessel::Core::QuestManager::getInstance()->getByName(Name32(0xED56ABA7u));
  ASSERT_NE(quest, nullptr) << "the shipped quest";
  const Name32 cityCentreItem(0x6649F485u);
  const Name32 harbourItem(0x3963B286u);
  OnlinePlayerMessageSlot plain = own(3, kCityCentre, spot(1));
  PlayerMessages::setOwnMessage(0, plain);
  EXPECT_FALSE(quest->isDone(cityCentreItem)) << "no marker word";
  OnlinePlayerMessageSlot marked = plain;
  // The marker goes in the second word, so the check cannot be limited to the first. The rest of
  // the record equals the plain message, which ticked nothing.
  marked.words[1] = PlayerMessages::kMarkerWord;
  PlayerMessages::setOwnMessage(1, marked);
  EXPECT_TRUE(quest->isDone(cityCentreItem));
  EXPECT_FALSE(quest->isDone(harbourItem));
}

// beginWriting() is where the quest gates are evaluated, so an item ticked while the panel is
// closed takes effect the next time it opens.
TEST(OnlineLetterShippedData, OpeningThePanelUnlocksAWordOnceTheShippedQuestsItemIsDone)
{
  MessageWorld w;
  PlayerMessages::resetWordUnlocks();
  Tessel::Core::Quest* quest = Tessel::Core::QuestManager::getInstance()->getByName(Name32(0x0BC67103u));
  ASSERT_NE(quest, nullptr) << "the shipped quest";
  ASSERT_TRUE(PlayerMessages::beginWriting());
  EXPECT_EQ(PlayerMessages::getWords()[13].unlocked, 0u) << "its item not yet done";
  // Closed before the item is ticked, so that the second beginWriting() is a real opening and runs
  // the unlocks again.
  PlayerMessages::closePanel(false);
  // The story ticks the item of word 13.
  quest->setDone(Name32(0xDC596FA5u), true);
  ASSERT_TRUE(PlayerMessages::beginWriting());
  EXPECT_EQ(PlayerMessages::getWords()[13].unlocked, 1u);
  EXPECT_EQ(PlayerMessages::getWords()[13].isNew, 1u);
  // Word 66 hangs on another item (0xdc596fa4) of the same quest, so one finished item must not
  // unlock the other's word.
  EXPECT_EQ(PlayerMessages::getWords()[66].unlocked, 0u) << "another item's word";
  PlayerMessages::closePanel(false);
  PlayerMessages::resetWordUnlocks();
}

// The texels of an image of a set's atlas (an RGBA8 DDS file, as the data ships them) that are
// clear and that are opaque.
struct ImageInk
{
  // Texels with an alpha between 1 and 254 fall in neither count, so the two need not add up to
  // the area of the image.
  uint32_t clear = 0u;
  uint32_t opaque = 0u;
};

// Counts by alpha over the image's rectangle in the atlas, where x and y are its corner and z and
// w its size. A missing or cut-off file gives zero for both counts, which fails the callers'
// greater-than checks instead of passing unnoticed.
ImageInk inkOf(const Tessel::UI::ImageSet& p_Set, const Tessel::UI::ImageSet::Image& p_Image)
{
  std::ifstream file(p_Set.getTextureName().c_str(), std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ImageInk ink;
  // The 4 byte magic number, the 124 byte DDS header and the 20 byte DX10 extension. The texels
  // are expected directly behind them, at byte 148.
  constexpr size_t kHeader = 4u + 124u + 20u;
  if (bytes.size() < kHeader)
    return ink;
  uint32_t width = 0u;
  // The width stands at byte 16, after the magic number and the size, flags and height fields.
  // memcpy avoids reading a uint32_t through a char pointer that may not be aligned for it.
  std::memcpy(&width, bytes.data() + 16, sizeof(width));
  for (int32_t y = 0; y < static_cast<int32_t>(p_Image.rect.w); ++y)
    for (int32_t x = 0; x < static_cast<int32_t>(p_Image.rect.z); ++x)
    {
      // Four bytes per texel, and + 3 picks the alpha. In an atlas 64 wide, the texel at (2, 1)
      // has its alpha at 148 + (1 * 64 + 2) * 4 + 3 = 415.
      const size_t at = kHeader + ((static_cast<size_t>(p_Image.rect.y) + y) * width + static_cast<size_t>(p_Image.rect.x) + x) * 4u + 3u;
      if (at >= bytes.size())
        return ImageInk();
      const auto alpha = static_cast<uint8_t>(bytes[at]);
      ink.clear += alpha == 0u ? 1u : 0u;
      ink.opaque += alpha == 255u ? 1u : 0u;
    }
  return ink;
}

// A category holding a word the player has not seen yet glints on its picker, and a new word on
// the word cursor: a glint of the words' image set over the image, clear around it so that the
// image still reads (not a plain rectangle laid over it). Seeing the word takes the glints away.
TEST(OnlineLetterShippedData, ACategoryWithANewWordGlintsOnItsPickerUntilTheWordIsSeen)
{
  using Tessel::UI3D::ImageComponent;
  using Tessel::UI3D::Shape;
  MessageWorld w;
  PlayerMessages::resetWordUnlocks();
  Tessel::Core::Quest* quest = Tessel::Core::QuestManager::getInstance()->getByName(Name32(0x0BC67103u));
  ASSERT_NE(quest, nullptr) << "the shipped quest";
  // The story ticks the item of word 13, a word of the second category.
  const Name32 item(0xDC596FA5u);
  // Ticked before the panel opens, since opening is what unlocks the word and marks it new.
  quest->setDone(item, true);
  ASSERT_TRUE(PlayerMessages::beginWriting());
  const Vantrel::WritingPanelShapes& panel = PlayerMessages::ms_WritingPanel;
  // The glint is the first child of the image it lies on, both for the pickers' images and for the
  // cursor icon.
  const auto glint = [](const Shape* p_Image) { return p_Image->getChildByIndex(0u); };
  // The panel opens on the first category, so the previous picker wraps round to the last one and
  // the next picker stands for the second, which holds word 13.
  const Shape* previous = glint(panel.previousPicker->getChildByIndex(2u));
  const Shape* next = glint(panel.nextPicker->getChildByIndex(2u));
  const Shape* cursor = glint(panel.cursorIcon);
  EXPECT_TRUE(next->isVisible()) << "the second category, right of the first";
  EXPECT_FALSE(previous->isVisible()) << "the last category has no new word";

  // The cursor's glint is not visible yet, but its image is already assigned, so both can be
  // checked for how they are drawn.
  for (const Shape* shown : {next, cursor})
  {
    const ImageComponent* image = shown->getComponentByName<ImageComponent>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getImageFlags() & ImageComponent::kImageFlagPlain, 0u) << shown->getName().getString();
    // Loads the set from its shipped file, with a path relative to the working directory, so that
    // the lookup by name below finds it.
    ASSERT_TRUE(Tessel::UI::ImageSet::loadFromFile("media-next/ui/imagesets/vt_ui_message_words.json"));
    const Tessel::UI::ImageSet* set = Tessel::UI::ImageSetManager::findObjectByName(image->getImageSetName(), false);
    ASSERT_NE(set, nullptr) << shown->getName().getString();
    const Tessel::UI::ImageSet::Image* drawn = set->getImageByName(image->getImageName());
    ASSERT_NE(drawn, nullptr) << shown->getName().getString();
    const ImageInk ink = inkOf(*set, *drawn);
    // For an image of 64 by 64, 4096 texels, this asks for more than 81 opaque and more than 2048
    // clear ones. A filled rectangle fails the second check and an empty image the first.
    const uint32_t texels = static_cast<uint32_t>(drawn->rect.z * drawn->rect.w);
    EXPECT_GT(ink.opaque, texels / 50u) << "a glint that shows";
    EXPECT_GT(ink.clear, texels / 2u) << "most of the image under it stays in view";
  }

  // Onto the second category and down its words to word 13 (after the empty word and 10, 11, 12).
  PlayerMessages::changeCategory(1);
  EXPECT_FALSE(cursor->isVisible()) << "the empty word";
  for (int i = 0; i < 4; ++i)
    PlayerMessages::navigate(4);
  // Four steps down pass 10, 11 and 12 and stop on 13. The assertion guards the steps after it,
  // which mean nothing if the cursor is on another word.
  ASSERT_EQ(PlayerMessages::ms_WritingSlots[0].wordId, 13);
  EXPECT_TRUE(cursor->isVisible()) << "the new word under the cursor";
  // Back to the first category: the word was seen, its category no longer glints.
  PlayerMessages::changeCategory(-1);
  // Only moving the cursor onto the word and away again lies between this and the first check, so
  // the glint goes without the panel being closed or opened anew.
  EXPECT_FALSE(next->isVisible());
  PlayerMessages::closePanel(false);
  // The shipped quest is not this test's own, so its item is set back instead of the quest being
  // removed. The unlock table is reset for the same reason.
  quest->setDone(item, false);
  PlayerMessages::resetWordUnlocks();
}
} // namespace
