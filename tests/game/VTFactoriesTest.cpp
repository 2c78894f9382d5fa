// The factories of the game's types: every factory is registered under the type name its
// objects report, creates what its key names, and the base operations report themselves.

#include "TesselCoreErrorTracker.h"
#include "TesselCoreGameState.h"
#include "TesselCoreItem.h"
#include "TesselCoreTimer.h"
#include "VTAIBehaviors.h"
#include "VTGameStates.h"
#include "VTHintComponents.h"
#include "VTItems.h"
#include "VTTestWorld.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace
{
using namespace VantrelTest;
using Tessel::Foundation::String;

// Every registered key goes through both forms of creation, the Ptr overload and the raw pointer
// overload, and each product is handed back to the same factory. A behaviour registered under a
// key other than the type name it reports fails at the first name check.
TEST(VTFactories, BehaviourFactoriesMakeTheTypeTheirKeyNames)
{
  TestWorld world;
  std::vector<Name32> keys = AIBehaviorManager::getObjectFactoryKeys();
  // Pins the registry's size and its two ends, so adding, removing or reordering a registered
  // behaviour means changing these lines. The size is asserted first because front() and back() on
  // an empty vector are undefined.
  ASSERT_EQ(keys.size(), 30u);
  EXPECT_EQ(keys.front(), Name32("EnemyAIBehaviorAggressive"));
  EXPECT_EQ(keys.back(), Name32("DroneAIBehaviorRanged"));
  for (const Name32& key : keys)
  {
    AIBehaviorManager::Factory* factory = AIBehaviorManager::getObjectFactory(key);
    Ptr<ObjectDesc> desc;
    factory->createDesc(desc);
    ASSERT_TRUE(desc);
    Ptr<AIBehavior> behavior;
    factory->create(desc.get(), behavior);
    ASSERT_TRUE(behavior);
    EXPECT_EQ(behavior->getTypeName(), key) << key.getString();
    // One strong reference and a total of one mean that the caller's Ptr is the sole holder: the
    // factory keeps no reference to what it made.
    EXPECT_EQ(behavior.getRefCounts()->getStrong(), 1);
    EXPECT_EQ(behavior.getRefCounts()->getTotal(), 1);
    // The factory's description is the class the behaviour itself makes.
    ObjectDesc* own = behavior->createDescriptionObject();
    // typeid on a reference to a polymorphic object yields its dynamic type, so the comparison is
    // between the most derived description classes, not ObjectDesc with itself.
    const ObjectDesc& ownDesc = *own;
    const ObjectDesc& factoryDesc = *desc;
    EXPECT_EQ(typeid(ownDesc), typeid(factoryDesc)) << key.getString();
    // createDescriptionObject returns a plain pointer that this test owns. The check before it is
    // an EXPECT, so a mismatch still reaches the delete.
    delete own;
    // The raw overload gives no Ptr to count references, so the object has to go back through
    // destroy. The Ptr overload of destroy also empties the pointer it is given, which the last
    // check of the loop reads.
    AIBehavior* raw = nullptr;
    factory->create(desc.get(), raw);
    ASSERT_NE(raw, nullptr);
    factory->destroy(raw);
    factory->destroy(behavior);
    EXPECT_FALSE(behavior);
  }
  const auto& godmother = *AIBehaviorManager::getObjectFactory(Name32("BossAIBehaviorGodmother"));
  // Compares exact types: a factory class derived from this specialization would not pass.
  EXPECT_TRUE(typeid(godmother) ==
              typeid(AIBehaviorManager::SpecializedFactory<Vantrel::BossAIBehaviorGodmother>));
}

// Compares the registered keys with kStates position by position, after evening out the two
// differences that earlier tests of the process can cause.
TEST(VTFactories, GameStatesAreMadeUnderTheirNames)
{
  TestWorld world;
  // The engine's own two states, then the game's in the order the module registers them.
  const char* const kStates[] = {"VirtualKeyboardGameState", "AnnotationGameState", "LevelSelection", "LevelLoading",
                                 "NextUI", "Main", "NextMain", "CharacterEditor", "Menu", "WaitForInputEvent",
                                 "MessageBoxGameState", "VideoGameState", "CreditsGameState",
                                 "ShowOnlineStatisticsGameState", "DevDebugGameState"};
  // The keys are edited below as a local vector, so the erasing and reordering leaves the registry
  // itself alone.
  std::vector<Name32> keys = GameStateManager::getObjectFactoryKeys();
  // The engine registers its conversation state at the first conversation, which an earlier test
  // of the process may have held; the registry lives as long as the process.
  keys.erase(std::remove(keys.begin(), keys.end(), Name32("ConversationGameState")), keys.end());
  // For the same reason the engine's two states follow the game's when an earlier test started
  // the game's module without the engine's start: they are still registered, in their order.
  for (const Name32 engineState : {Name32(kStates[1]), Name32(kStates[0])})
  {
    // Each name is moved to the front, second name first: with keys {LevelSelection, ...,
    // VirtualKeyboardGameState, AnnotationGameState}, the first pass puts AnnotationGameState in
    // front and the second puts VirtualKeyboardGameState before it, as kStates lists them.
    const auto found = std::find(keys.begin(), keys.end(), engineState);
    // Must stop the test here, since erasing the end iterator is undefined.
    ASSERT_NE(found, keys.end()) << engineState.getString().c_str();
    keys.erase(found);
    keys.insert(keys.begin(), engineState);
  }
  // An ASSERT, because the loop below indexes kStates with the size of keys and would run past the
  // array if there were more keys.
  ASSERT_EQ(keys.size(), std::size(kStates));
  for (size_t i = 0u; i < keys.size(); ++i)
  {
    EXPECT_EQ(keys[i], Name32(kStates[i]));
    // A registered factory is not enough: the manager must also hold an instance of the state
    // under the same name.
    EXPECT_NE(GameStateManager::getInstance()->getGameStateByName(keys[i]), nullptr) << kStates[i];
    Ptr<TaskDesc> desc;
    GameStateManager::getObjectFactory(keys[i])->createDesc(desc);
    ASSERT_TRUE(desc);
    // A new description starts with the blank name; createDesc does not fill in the factory's key.
    EXPECT_EQ(desc->getName(), Name32::Blank);
  }
  // The hashes are written out as literals, so a changed hash function fails here, while
  // comparisons between two Name32 values built from text would still agree.
  EXPECT_EQ(Name32("LevelSelection").getHash(), 0x73ec1528u);
  EXPECT_EQ(Name32("LevelLoading").getHash(), 0x806e1a98u);
  EXPECT_EQ(Name32("Main").getHash(), 0x2EB9C399u);
  EXPECT_EQ(Name32("NextMain").getHash(), 0x88F6A6ACu);
  EXPECT_EQ(Name32("WaitForInputEvent"), Name32(Tessel::Foundation::hashName32("WaitForInputEvent")));
  // The first frames ran the update jobs of the states on the stack.
  GameStateManager* states = GameStateManager::getInstance();
  EXPECT_EQ(states->getTopGameState(), states->getGameStateByName(Name32("Menu")));
}

// Clocks are compared by address: two separate clocks showing the same time would not count as
// shared.
TEST(VTFactories, MainStatesShareOneEngineClock)
{
  TestWorld world;
  GameStateManager* states = GameStateManager::getInstance();
  Clock* clock = states->getGameStateByName(Name32("Main"))->getClock();
  // Without this, a null clock could equal another state's null clock and pass for sharing.
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(clock, ClockManager::getInstance()->getClock(Vantrel::VantrelAppModule::kGameClockName));
  struct Case
  {
    const char* state;
    bool shares;
  };
  for (const Case& testCase : {Case{"NextMain", true}, Case{"CharacterEditor", true}, Case{"Menu", false},
                               Case{"NextUI", false}})
    EXPECT_EQ(states->getGameStateByName(Name32(testCase.state))->getClock() == clock, testCase.shares)
        << testCase.state;
}

TEST(VTFactories, BaseOperationsReportNotImplemented)
{
  using BaseFactory = ObjectFactory<Name32, GameState, TaskDesc>;
  // The line is where the base operation reports its error in include/TesselCoreObjectManager.h,
  // so an edit that moves those reports there needs new numbers here.
  struct Case
  {
    const char* operation;
    int line;
  };
  BaseFactory factory(Name32("Unused"));
  ErrorTracker* tracker = ErrorTracker::getInstance();
  Ptr<GameState> state;
  // A made-up address that is never dereferenced. Being neither null nor a real object, it shows
  // at the end that the failed create neither cleared nor replaced the caller's pointer.
  GameState* raw = reinterpret_cast<GameState*>(0x10);
  Ptr<TaskDesc> desc;
  TaskDesc* rawDesc = nullptr;
  // The rows follow the branches of the loop below: row 0 is create into a Ptr, row 1 create into
  // a raw pointer, row 2 createDesc into a Ptr, row 3 createDesc into a raw pointer. Reorder both
  // together.
  const Case cases[] = {{"create", 114}, {"create", 109}, {"createDesc", 148}, {"createDesc", 142}};
  for (int i = 0; i < 4; ++i)
  {
    // Read anew on each pass, so exactly one new error per call is required and getLastError
    // belongs to the call just made.
    uint64_t before = tracker->getErrorCount();
    if (i == 0)
      factory.create(nullptr, state);
    else if (i == 1)
      factory.create(nullptr, raw);
    else if (i == 2)
      factory.createDesc(desc);
    else
      factory.createDesc(rawDesc);
    EXPECT_EQ(tracker->getErrorCount(), before + 1u);
    TrackedError error = tracker->getLastError();
    EXPECT_EQ(error.message, "Not implemented!");
    EXPECT_EQ(error.line, cases[i].line);
    EXPECT_EQ(error.category, Name32(0x1ad41c9cu));
    EXPECT_EQ(error.file, "include/TesselCoreObjectManager.h");
    // The reported name spells out the template arguments and ends in the operation: row 2 gives
    // the prefix followed by "createDesc".
    EXPECT_EQ(error.function, String("Tessel::Core::ObjectFactory<struct Tessel::Foundation::Name32,class "
                                     "Tessel::Core::GameState,class Tessel::Core::TaskDesc>::") +
                                  cases[i].operation);
  }
  EXPECT_FALSE(state);
  EXPECT_EQ(raw, reinterpret_cast<GameState*>(0x10));
  EXPECT_FALSE(desc);
  EXPECT_EQ(rawDesc, nullptr);
  // The cast gives null the raw pointer type and so picks that overload. Nothing is checked after
  // these two calls; they only have to return when there is nothing to destroy.
  factory.destroy(static_cast<GameState*>(nullptr));
  factory.destroyDesc(desc);
}

// Uses a factory of its own, outside the registry, and creates twice into one Ptr.
TEST(VTFactories, CreateIntoAHeldPointerReleasesTheOldObject)
{
  AIBehaviorManager::SpecializedFactory<Vantrel::EnemyAIBehaviorZombie> factory(Name32("EnemyAIBehaviorZombie"));
  Ptr<AIBehavior> held;
  factory.create(nullptr, held);
  // The weak pointer watches the first object without keeping it alive, so it turns invalid once
  // the second create drops the only strong reference.
  WeakPtr<AIBehavior> old(held);
  factory.create(nullptr, held);
  EXPECT_FALSE(old.isValid());
  EXPECT_EQ(held.getRefCounts()->getStrong(), 1);
  EXPECT_EQ(held.getRefCounts()->getTotal(), 1);
}

TEST(VTFactories, ItemDataAndComponentFactories)
{
  // Taken before the world exists and compared after the inner scope has closed, so components
  // made inside that are still alive then show up as a difference.
  const uint64_t liveComponents = getCategoryLiveAllocationCount(23u);
  {
    TestWorld world;
    struct Case
    {
      const char* key;
      Name32 productType;
    };
    const Case itemTypes[] = {{"ItemDataWeapon", Name32("ItemDataWeapon")},
                              {"ItemDataShield", Name32("ItemDataShield")},
                              {"ItemDataArmorPiece", Name32("ItemDataArmorPiece")},
                              {"ItemDataImplant", Name32("ItemDataImplant")},
                              {"ItemDataConstructionPlan", Name32("ItemDataConstructionPlan")},
                              {"ItemDataDroneModule", Name32("ItemDataDroneModule")}};
    for (const Case& testCase : itemTypes)
    {
      ItemTypeAdditionalDataFactoryBase* factory =
          ItemType::ms_ItemTypeAdditionalDataProvider.getFactory(Name32(testCase.key));
      // Stops before a missing factory is dereferenced on the next lines.
      ASSERT_NE(factory, nullptr) << testCase.key;
      EXPECT_EQ(factory->getName(), Name32(testCase.key));
      // The factories accept a null description.
      Ptr<ItemTypeAdditionalData> data = factory->create(nullptr);
      EXPECT_EQ(data->getTypeName(), testCase.productType);
      EXPECT_EQ(data.getRefCounts()->getStrong(), 1);
    }
    // Weapons and armour pieces carry the weapon instance data; the key is shared with the
    // item-type registry without touching it.
    ItemType* armour = ItemTypeManager::getInstance()->addItemType(Name32("test_armour"));
    // The type gets its data before the item is built from it. The item then reports
    // ItemDataWeapon, although the type was given ItemDataArmorPiece.
    ASSERT_TRUE(armour->createAdditionalData(Name32("ItemDataArmorPiece"), nullptr));
    ItemInstance armourItem(armour);
    ASSERT_TRUE(armourItem.getAdditionalData().isValid());
    EXPECT_EQ(armourItem.getAdditionalData()->getTypeName(), Name32("ItemDataWeapon"));
    EXPECT_NE(ItemInstance::ms_ItemInstanceAdditionalDataProvider.getFactory(Name32("ItemDataImplant")), nullptr);
    // A key in the item-type registry need not have a counterpart here: the shield has item-type
    // data but no instance data factory.
    EXPECT_EQ(ItemInstance::ms_ItemInstanceAdditionalDataProvider.getFactory(Name32("ItemDataShield")), nullptr);

    GameObjectComponentProvider* components = GameObjectComponentProvider::getInstancePtr();
    GameObjectComponentFactoryBase* hint = components->getFactory(Name32("Hint"));
    GameObjectComponentFactoryBase* arHint = components->getFactory(Name32("ARHint"));
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(arHint, nullptr);
    EXPECT_EQ(Name32("Hint").getHash(), 0x4a0d2d27u);
    EXPECT_EQ(Name32("ARHint").getHash(), 0xad084c78u);
    EXPECT_EQ(hint->getComponentSize(), sizeof(Vantrel::HintComponent));
    EXPECT_EQ(hint->getDescSize(), sizeof(Vantrel::HintComponentDesc));
    EXPECT_EQ(arHint->getComponentSize(), sizeof(Vantrel::ARHintComponent));
    EXPECT_EQ(arHint->getDescSize(), sizeof(Vantrel::ARHintComponentDesc));
    GameObject owner(Name32("sign"));
    // The owner is passed through as given, null included; creating a component does not require
    // one.
    for (GameObject* passed : {&owner, static_cast<GameObject*>(nullptr)})
    {
      Ptr<GameObjectComponent> component = hint->create(passed, nullptr);
      EXPECT_EQ(static_cast<Vantrel::HintComponent*>(component.get())->getOwner(), passed);
      EXPECT_EQ(component->getTypeName(), Name32("Hint"));
    }
    Ptr<GameObjectComponent> arComponent = arHint->create(&owner, nullptr);
    EXPECT_EQ(arComponent->getTypeName(), Name32("ARHint"));
    ObjectDesc* rawDesc = nullptr;
    arHint->createDesc(rawDesc);
    // The static type is only ObjectDesc, so the cast proves which description was made. It then
    // goes back to the factory that made it.
    EXPECT_NE(dynamic_cast<Vantrel::ARHintComponentDesc*>(rawDesc), nullptr);
    arHint->destroyDesc(rawDesc);
    // Empties the manager singleton, so test_armour does not reach later tests.
    ItemTypeManager::getInstance()->clear();
  }
  // Teardown removed the item-data factories; the component factories stay.
  EXPECT_EQ(ItemType::ms_ItemTypeAdditionalDataProvider.getFactoryCount(), 0u);
  EXPECT_EQ(ItemInstance::ms_ItemInstanceAdditionalDataProvider.getFactoryCount(), 0u);
  EXPECT_NE(GameObjectComponentProvider::getInstancePtr()->getFactory(Name32("Hint")), nullptr);
  EXPECT_EQ(getCategoryLiveAllocationCount(23u), liveComponents);
}
} // namespace
