// The message panel: composing words, colours and layout, aiming the panel at surfaces by ray
// casts, placing a message in the player's own slots, and reading and rating another player's
// message.
#include "VTPlayerMessageWritingWorld.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCorePlatformContext.h"
#include "TesselCoreRendererInterface.h"
#include "TesselCoreSerializer.h"
#include "TesselUI3DShapeManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace PlayerMessageWriting;
using Vantrel::OnlinePlayerMessageSlot;

// Compares axis by axis, so the tolerance holds for each coordinate and not for the distance. A
// miss is reported with the label and the test goes on.
void expectNear(const glm::vec3& p_Actual, const glm::vec3& p_Expected, float p_Tolerance, const char* p_Label)
{
  EXPECT_NEAR(p_Actual.x, p_Expected.x, p_Tolerance) << p_Label;
  EXPECT_NEAR(p_Actual.y, p_Expected.y, p_Tolerance) << p_Label;
  EXPECT_NEAR(p_Actual.z, p_Expected.z, p_Tolerance) << p_Label;
}

// Every word locked (a save that unlocked none) for the scope; the words come back after.
class AllWordsLocked
{
public:
  AllWordsLocked()
  {
    // Writes the current flags to memory first, so the destructor can bring back exactly what was
    // there and not just a new game's defaults.
    MemoryWriteSerializer saved;
    Messages::serializeWordUnlocks(saved);
    m_Saved = saved.getData();
    MemoryWriteSerializer none;
    uint32_t count = Messages::kMessageWordCount;
    none.serializeU32(count);
    // Two zero bytes a word, unlocked and new, for the full count. A shorter table would not do,
    // because words that are not stored take their defaults and 49 of those are unlocked.
    for (int32_t i = 0; i < Messages::kMessageWordCount * 2; ++i)
    {
      uint8_t zero = 0u;
      none.serializeU8(zero);
    }
    MemoryReadSerializer reader(none.getData().data(), none.getData().size());
    Messages::serializeWordUnlocks(reader);
  }
  // Loads the saved section back. The flags are static, so without this later tests would find
  // each word locked.
  ~AllWordsLocked()
  {
    MemoryReadSerializer reader(m_Saved.data(), m_Saved.size());
    Messages::serializeWordUnlocks(reader);
  }

private:
  std::vector<uint8_t> m_Saved;
};

TEST(PlayerMessageWriting, CategoriesWrapAndOfferTheirUnlockedWordsAfterTheEmptyOne)
{
  WritingWorld world;
  // Set directly instead of through beginWriting, which also checks the player and plays sounds.
  // The selection calls that follow work on the active panel and the current slot.
  Messages::ms_PanelActive = true;
  Messages::selectSlot(0);
  struct Case
  {
    int32_t from;
    int32_t delta;
    int32_t expected;
  } cases[] = {{0, -1, 7}, {7, 1, 0}, {3, 1, 4}};
  // There are eight categories, 0 to 7, so a step back from 0 gives 7 and a step on from 7 gives
  // 0.
  for (const Case& c : cases)
  {
    Messages::selectCategory(c.from);
    Messages::changeCategory(c.delta);
    EXPECT_EQ(Messages::ms_CurrentCategory, c.expected) << c.from << " by " << c.delta;
    EXPECT_EQ(Messages::ms_CurrentWordPosition, 0) << "a new category starts at the empty word";
  }
  // The first category offers its unlocked words in carousel order (word 5 last), none locked.
  Messages::selectCategory(0);
  // The list starts with word 0 and then keeps the category's own order, which is why 5 comes
  // after 8. Locked words are left out and not shown as gaps, so a position in this list is not a
  // word id.
  const std::vector<int32_t> expected = {0, 2, 4, 6, 8, 5};
  EXPECT_EQ(Messages::ms_CurrentWordList, expected);
  // The argument is a step and not an id: from position 0 of six entries, -1 wraps to position 5,
  // which holds word 5. The choice goes into the current slot at once.
  Messages::selectWord(-1);
  EXPECT_EQ(Messages::ms_WritingSlots[0].wordId, 5) << "back from the empty word wraps to the last";
  ASSERT_EQ(Messages::getCategories().size(), 8u);
  EXPECT_EQ(Messages::getCategories()[6].wordIds[2], 50) << "the seventh category is not in id order";
}

TEST(PlayerMessageWriting, ACategoryWithoutUnlockedWordsOffersOnlyTheEmptyWord)
{
  WritingWorld world;
  // Has to come before selectCategory, because the list of offered words is built there from the
  // flags of that moment.
  AllWordsLocked locked;
  Messages::ms_PanelActive = true;
  Messages::selectSlot(0);
  Messages::selectCategory(2);
  EXPECT_EQ(Messages::ms_CurrentWordList, std::vector<int32_t>{0});
  // A step down the carousel in a list of one entry ends where it started, so the wrap must cope
  // with a length of 1.
  Messages::navigate(4);
  EXPECT_EQ(Messages::ms_CurrentWordPosition, 0);
  EXPECT_EQ(Messages::ms_WritingSlots[0].wordId, 0);
}

TEST(PlayerMessageWriting, ColourStepsSkipTheDisabledPaletteEntries)
{
  WritingWorld world;
  Messages::ms_PanelActive = true;
  Messages::selectSlot(0);
  struct Case
  {
    int32_t from;
    int32_t delta;
    int32_t expected;
  } cases[] = {{8, 1, 0}, {0, 255, 8}, {3, 1, 4}, {5, 255, 4}};
  for (const Case& c : cases)
  {
    Messages::ms_WritingSlots[0].colourId = c.from;
    Messages::changeColour(c.delta);
    EXPECT_EQ(Messages::ms_WritingSlots[0].colourId, c.expected) << c.from << " by " << c.delta;
  }
}

TEST(PlayerMessageWriting, ThePadMovesWordsAndSlotsByTheLayout)
{
  WritingWorld world;
  struct Case
  {
    bool vertical;
    int32_t direction;
    int32_t slot;
    int32_t word;
    bool moved;
  } cases[] = {
      {false, 0, 1, 5, true}, {false, 2, 2, 0, true}, {false, 4, 1, 2, true}, {false, 6, 0, 0, true},
      {true, 0, 2, 0, true},  {true, 2, 1, 2, true},  {true, 4, 0, 0, true},  {true, 6, 1, 5, true},
      {false, 3, 1, 0, false},
  };
  for (const Case& c : cases)
  {
    // The moves change static panel state, so each case needs a fresh panel. It starts in the
    // middle slot, which has a neighbour on both sides.
    resetPanel();
    Messages::ms_PanelActive = true;
    Messages::ms_Vertical = c.vertical;
    Messages::selectSlot(1);
    world.markSounds();
    Messages::navigate(c.direction);
    EXPECT_EQ(Messages::ms_CurrentSlot, c.slot) << c.vertical << " " << c.direction;
    // A move to another slot starts at the empty word, so position 0 counts as word 0; otherwise
    // the word is read from the slot the case expects.
    EXPECT_EQ(Messages::ms_CurrentWordPosition == 0 ? 0 : Messages::ms_WritingSlots[static_cast<unsigned char>(c.slot)].wordId,
              c.word)
        << c.vertical << " " << c.direction;
    EXPECT_TRUE(world.soundPlayed(c.moved ? kPanelSoundMove : kPanelSoundBack)) << c.vertical << " " << c.direction;
  }
  // The stick acts once past half way and again after its repeat time.
  resetPanel();
  Messages::ms_PanelActive = true;
  Messages::selectSlot(0);
  // The first call moves from slot 0 to 1; the second, with no time in between, must not move
  // again.
  Messages::onStickInput(0.9f, 0.0f);
  Messages::onStickInput(0.9f, 0.0f);
  EXPECT_EQ(Messages::ms_CurrentSlot, 1) << "held: no repeat yet";
  // 0.2 seconds of frame time are enough for the repeat, so the stick still held moves on to slot
  // 2. The wait only runs down in update.
  Messages::update(0.2f);
  Messages::onStickInput(0.9f, 0.0f);
  EXPECT_EQ(Messages::ms_CurrentSlot, 2);
  // 0.3 is less than half way and counts as letting go, which ends the wait. The push to the other
  // side then acts without another update.
  Messages::onStickInput(0.3f, 0.0f);
  Messages::onStickInput(-0.9f, 0.0f);
  EXPECT_EQ(Messages::ms_CurrentSlot, 1) << "let go, the other way acts at once";
}

TEST(PlayerMessageWriting, ReadingAndThePlacingStepFreezeTheComposition)
{
  WritingWorld world;
  Messages::ms_PanelActive = true;
  Messages::selectSlot(0);
  // The first pass tests the placing step, the second reading slot 50. One condition is on at a
  // time, so each has to block the four inputs by itself.
  for (int step = 0; step < 2; ++step)
  {
    Messages::ms_ConfirmStep = step == 0;
    Messages::ms_ReadIndex = step == 1 ? 50 : -1;
    Messages::navigate(2);
    Messages::changeCategory(1);
    Messages::changeColour(1);
    Messages::toggleVertical();
    EXPECT_EQ(Messages::ms_CurrentSlot, 0) << step;
    EXPECT_EQ(Messages::ms_CurrentCategory, 0) << step;
    EXPECT_EQ(Messages::ms_WritingSlots[0].colourId, 0) << step;
    EXPECT_FALSE(Messages::ms_Vertical) << step;
  }
}

TEST(PlayerMessageWriting, ConfirmNeedsAWordThenPlacesOnlyOnAGoodSpot)
{
  WritingWorld world;
  Messages::beginWriting();
  ASSERT_TRUE(Messages::isPanelActive());
  world.markSounds();
  // With all slots empty confirm refuses and does not even enter the placing step.
  EXPECT_FALSE(Messages::confirm());
  EXPECT_FALSE(Messages::ms_ConfirmStep);
  EXPECT_TRUE(world.soundPlayed(kPanelSoundDenied));
  // A word in the second slot alone is enough; the first may stay empty.
  WritingWorld::compose({0, 12});
  // Returns false although it succeeds in moving on: only a confirm that places something returns
  // true, so callers must look at ms_ConfirmStep to tell this from a refusal.
  EXPECT_FALSE(Messages::confirm());
  EXPECT_TRUE(Messages::ms_ConfirmStep);
  EXPECT_FALSE(Messages::isPanelEditing()) << "placing: the player may walk";
  // Aimed at nothing the panel cannot be placed.
  world.look(glm::vec3(0.0f, 0.0f, 1.0f));
  // The aim is worked out in update, so confirm judges the spot found by the last frame. This
  // world has no surface yet, which makes the spot invalid.
  Messages::update(0.016f);
  world.markSounds();
  EXPECT_FALSE(Messages::confirm());
  EXPECT_TRUE(world.soundPlayed(kPanelSoundDenied));
  EXPECT_FALSE(Messages::ms_Records[35].valid);
  // Back in the placing step returns to composing, back again closes.
  Messages::closePanel(false);
  EXPECT_FALSE(Messages::ms_ConfirmStep);
  EXPECT_TRUE(Messages::isPanelEditing());
  // The first call only left the placing step; it takes this second one to close the panel.
  Messages::closePanel(false);
  EXPECT_FALSE(Messages::isPanelActive());
  EXPECT_EQ(Messages::ms_WritingSlots[1].wordId, 12) << "the composition survives closing";
}

// The writing item's charge shows whether a message may be written: drained on opening, full
// again once a message is placed; an item the state keeps no charge of is left alone.
TEST(PlayerMessageWriting, TheWritingItemDrainsWhileWritingAndRefillsWithAPlacedMessage)
{
  WritingWorld world;
  Vantrel::NextMainGameState* state = Vantrel::NextMainGameState::getInstancePtr();
  ASSERT_NE(state, nullptr);
  const Name32 item(0x276313a1u);
  // The charge starts full at 3, so the drop to 0 on opening and the return to 3 after placing are
  // both visible.
  state->addItemCharge(item, 3.0f);
  state->addItemCharge(Name32("other_item"), 2.0f);
  ASSERT_TRUE(Messages::beginWriting());
  EXPECT_FLOAT_EQ(state->findItemCharge(item)->current, 0.0f);
  WritingWorld::compose({12});
  // Called directly, past confirm and its check of the spot, since only the effect on the charge
  // matters here.
  Messages::placeMessage();
  EXPECT_FLOAT_EQ(state->findItemCharge(item)->current, 3.0f);
  EXPECT_FLOAT_EQ(state->findItemCharge(Name32("other_item"))->current, 2.0f);
  // The state is reached through a global instance, so charges left in it would carry over into
  // later tests.
  state->m_ItemCharges.clear();
}

TEST(PlayerMessageWriting, OpeningIsRefusedWhileThePlayerIsBusy)
{
  WritingWorld world;
  // State 3 makes the player count as busy and refuses the opening; state 0, set further down,
  // allows it again.
  world.player->findComponent<ActorControllerComponent>()->setActorState(3u, Name32(), Name32());
  world.markSounds();
  EXPECT_FALSE(Messages::beginWriting());
  EXPECT_FALSE(Messages::isPanelActive());
  EXPECT_TRUE(world.soundPlayed(kPanelSoundDenied));
  // Without a connection the panel opens all the same, with the back sound.
  world.player->findComponent<ActorControllerComponent>()->setActorState(0u, Name32(), Name32());
  world.markSounds();
  EXPECT_TRUE(Messages::beginWriting());
  EXPECT_TRUE(world.soundPlayed(kPanelSoundBack));
  // Closes the panel opened just before, so the next call opens it anew. Only the connection
  // differs then, and with it the sound: accept instead of back.
  Messages::resetPanelFlags();
  Tessel::Networking::MasterserverConnection::setState(Tessel::Networking::MasterserverConnection::StateOnline);
  world.markSounds();
  EXPECT_TRUE(Messages::beginWriting());
  EXPECT_TRUE(world.soundPlayed(kPanelSoundAccept));
}

// The panel aimed at surfaces of the level's physics scene from an eye at (0, 150, 0).
TEST(PlayerMessageWriting, ThePanelSticksWhereTheRayHitsAndOnlyThere)
{
  const Name32 crate("crate");
  struct Case
  {
    const char* label;
    glm::vec3 direction;
    bool valid;
    glm::vec3 point;
    glm::vec3 normal;
    Name32 attached;
  } cases[] = {
      {"a wall 100 ahead", {0.0f, 0.0f, 1.0f}, true, {0.0f, 150.0f, 100.0f}, {0.0f, 0.0f, -1.0f}, Name32::Blank},
      {"the sky", {0.0f, 1.0f, 0.0f}, false, {0.0f, 350.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, Name32::Blank},
      {"a crate that moves", {1.0f, 0.0f, 0.0f}, false, {80.0f, 150.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, crate},
  };
  for (const Case& c : cases)
  {
    WritingWorld world;
    PhysicsScene& scene = *PhysicsScene::getInstance();
    // A plane is the set of points whose dot product with the normal equals the offset: with
    // normal (0, 0, -1) and offset -100 that is z = 100, facing the eye.
    scene.addPlane(glm::vec3(0.0f, 0.0f, -1.0f), -100.0f, Name32("concrete"));
    Ptr<GameObject> box(new GameObject(crate));
    auto* model = new ModelComponent();
    // A model that is not static makes the crate an unfit surface, as a message on it would be
    // left behind when it moves.
    model->setModelStatic(false);
    box->addComponent(Ptr<GameObjectComponent>(model));
    scene.addBox(glm::vec3(80.0f, 100.0f, -50.0f), glm::vec3(120.0f, 200.0f, 50.0f), Name32("wood"), 1u, box.get());
    glm::vec3 point(0.0f);
    glm::vec3 normal(0.0f);
    // Filled with a name on purpose: a valid hit on the level itself must overwrite it with a
    // blank one.
    Name32 attached("stale");
    // The direction is three times unit length, so the function has to normalise it. The sky case
    // shows this: the miss reports the point at the full reach, 150 + 200 = 350 up, with the
    // normal turned back against the ray. The crate is refused, yet its point, normal and name are
    // still reported.
    EXPECT_EQ(Messages::raycastPlacement(world.eye(), c.direction * 3.0f, 200.0f, point, normal, attached), c.valid) << c.label;
    expectNear(point, c.point, 0.01f, c.label);
    expectNear(normal, c.normal, 0.0001f, c.label);
    // For a miss the attached name is left unchecked, so callers should not count on it.
    if (c.valid || c.attached.valid())
      EXPECT_EQ(attached, c.attached) << c.label;
    // The scene was given a raw pointer to the box, so its shapes go before the box is destroyed
    // at the end of the pass.
    scene.removeShapesOf(box.get());
  }
}

TEST(PlayerMessageWriting, PlacedOnAWallThePanelStaysUprightAndNeedsSurfaceBehindEveryWord)
{
  struct Case
  {
    const char* label;
    float wallHalfWidth;
    bool valid;
  } cases[] = {{"a wide wall", 1000.0f, true}, {"a post too narrow for the outer words", 30.0f, false}};
  for (const Case& c : cases)
  {
    WritingWorld world;
    // The front face lies at z = 100 and is centred on the aim. With a half width of 30 the middle
    // of the panel still hits the post, while the outer words reach past its edges.
    PhysicsScene::getInstance()->addBox(glm::vec3(-c.wallHalfWidth, 0.0f, 100.0f), glm::vec3(c.wallHalfWidth, 400.0f, 140.0f),
                                        Name32("concrete"));
    world.look(glm::vec3(0.0f, 0.0f, 1.0f));
    Messages::ms_PanelActive = true;
    Messages::ms_ConfirmStep = true;
    Messages::update(0.016f);
    // Two separate reasons can stop a placement: no surface behind a word clears
    // ms_PlacementValid, and another message in the way sets ms_PlacementBlocked. Here only the
    // first may change, and the point is still reported for the narrow post.
    EXPECT_EQ(Messages::ms_PlacementValid, c.valid) << c.label;
    EXPECT_FALSE(Messages::ms_PlacementBlocked) << c.label;
    expectNear(Messages::ms_PlacementPoint, glm::vec3(0.0f, 150.0f, 100.0f), 0.01f, c.label);
    expectNear(Messages::ms_PlacementAxisY, glm::vec3(0.0f, 1.0f, 0.0f), 0.0001f, c.label);
  }
}

// Which way the placed panel's up points: upright on walls however they are seen, away from the
// viewer on floors seen at a slant, towards world up on a surface faced head-on.
TEST(PlayerMessageWriting, ThePanelsUpFollowsTheSurfaceAndTheView)
{
  // The normal is about (0, 0.71, -0.71). World up with its part along the normal removed is (0,
  // 1, 0) - 0.71 * (0, 0.71, -0.71) = (0, 0.5, 0.5), which is the up the head-on case expects.
  // Looking straight along the normal gives no direction on the surface, so the view cannot supply
  // the up there.
  const glm::vec3 slope = glm::normalize(glm::vec3(0.0f, 1.0f, -1.0f));
  struct Case
  {
    const char* label;
    glm::vec3 normal;
    glm::vec3 onPlane;
    glm::vec3 look;
    glm::vec3 up;
  } cases[] = {
      {"a wall seen at a slant", {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 100.0f}, {1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}},
      {"a floor seen at a slant", {0.0f, 1.0f, 0.0f}, {0.0f, 50.0f, 0.0f}, {0.0f, -1.0f, 1.0f}, {0.0f, 0.0f, 1.0f}},
      {"a slope faced head-on", slope, {0.0f, 0.0f, 100.0f}, -slope, glm::normalize(glm::vec3(0.0f, 0.5f, 0.5f))},
  };
  for (const Case& c : cases)
  {
    WritingWorld world;
    // The offset comes from a point on the plane: the wall gives -100, the floor 50 and the slope
    // about -70.7.
    PhysicsScene::getInstance()->addPlane(c.normal, glm::dot(c.normal, c.onPlane), Name32("concrete"));
    world.look(c.look);
    Messages::ms_PanelActive = true;
    Messages::ms_ConfirmStep = true;
    Messages::update(0.016f);
    EXPECT_TRUE(Messages::ms_PlacementValid) << c.label;
    expectNear(Messages::ms_PlacementNormal, c.normal, 0.0001f, c.label);
    expectNear(Messages::ms_PlacementAxisY, c.up, 0.001f, c.label);
  }
}

TEST(PlayerMessageWriting, AVisibleMessageInTheWayBlocksThePlacement)
{
  WritingWorld world;
  PhysicsScene::getInstance()->addPlane(glm::vec3(0.0f, 0.0f, -1.0f), -100.0f, Name32("concrete"));
  Messages::ms_Records[60].valid = true;
  Messages::ms_Visible[60] = true;
  // The collider is set by hand, 40 units to the side of the aim, so the two panels overlap
  // without sharing a centre. The record has no position here; the check goes by the collider and
  // the visible flag.
  Messages::ms_Colliders[60] = Messages::buildMessageCollider(glm::vec3(40.0f, 150.0f, 100.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false);
  world.look(glm::vec3(0.0f, 0.0f, 1.0f));
  Messages::ms_PanelActive = true;
  Messages::ms_ConfirmStep = true;
  WritingWorld::compose({12});
  Messages::update(0.016f);
  EXPECT_TRUE(Messages::ms_PlacementBlocked);
  // Besides the overall flag, each slot in the way is marked by itself.
  EXPECT_TRUE(Messages::ms_OverlapFlags[60]);
  EXPECT_FALSE(Messages::confirm());
  // Hidden, it is no longer in the way.
  Messages::ms_Visible[60] = false;
  // Blocking is worked out anew in each update, so hiding the message has no effect on confirm
  // until a frame has run.
  Messages::update(0.016f);
  EXPECT_FALSE(Messages::ms_PlacementBlocked);
  EXPECT_TRUE(Messages::confirm());
}

TEST(PlayerMessageWriting, AMessageIsPlacedInTheOwnSlotsFivePerLevelFifteenInAll)
{
  struct Case
  {
    const char* label;
    int32_t sameLevel;    // own messages already in this level (ids 10, 11, ...)
    int32_t otherLevels;  // own messages elsewhere (ids 1, 2, ...)
    int32_t expectedSlot;
    int32_t expectedId;
  } cases[] = {
      {"the first message", 0, 0, 35, 0},
      {"a third one", 2, 0, 37, 12},
      {"the sixth in a level replaces its oldest", 5, 3, 38, 15},
      {"the sixteenth overall replaces the oldest anywhere", 4, 11, 35, 14},
  };
  for (const Case& c : cases)
  {
    WritingWorld world;
    // Shared by both loops: the messages of this level follow directly after those from elsewhere,
    // and the expected slots depend on that order.
    int32_t slot = Messages::kOwnSlotFirst;
    for (int32_t i = 0; i < c.otherLevels; ++i, ++slot)
    {
      Messages::ms_Records[static_cast<size_t>(slot)].valid = true;
      Messages::ms_Records[static_cast<size_t>(slot)].messageId = 1 + i;
      Messages::ms_Records[static_cast<size_t>(slot)].levelName = Name32("elsewhere").getHash();
    }
    for (int32_t i = 0; i < c.sameLevel; ++i, ++slot)
    {
      Messages::ms_Records[static_cast<size_t>(slot)].valid = true;
      Messages::ms_Records[static_cast<size_t>(slot)].messageId = 10 + i;
      Messages::ms_Records[static_cast<size_t>(slot)].levelName = kWritingLevel.getHash();
    }
    if (c.sameLevel + c.otherLevels == 0)
      Messages::ms_Records[35].messageId = -1;
    WritingWorld::compose({12, 80, 0});
    Messages::ms_WritingSlots[0].colourId = 3;
    Messages::ms_WritingSlots[1].colourId = 8;
    Messages::ms_Vertical = true;
    Messages::ms_PanelActive = true;
    EXPECT_EQ(Messages::placeMessage(), c.expectedSlot) << c.label;
    const OnlinePlayerMessageSlot& placed = Messages::ms_Records[static_cast<size_t>(c.expectedSlot)];
    // rated is checked because the slot may have held an older message, whose state must not carry
    // over to the new one.
    EXPECT_TRUE(placed.valid && placed.flag1 && !placed.flagLocal && !placed.rated) << c.label;
    EXPECT_EQ(placed.messageId, c.expectedId) << c.label;
    EXPECT_EQ(placed.levelName, kWritingLevel.getHash()) << c.label;
    EXPECT_EQ(placed.words[0], 12u) << c.label;
    EXPECT_EQ(placed.words[1], 80u) << c.label;
    // partA and partB take the colours of the first and second slot, and flag0 below takes the
    // vertical layout.
    EXPECT_EQ(placed.partA, 3u) << c.label;
    EXPECT_EQ(placed.partB, 8u) << c.label;
    EXPECT_TRUE(placed.flag0) << c.label;
    EXPECT_EQ(Messages::ms_AuthorKinds[static_cast<size_t>(c.expectedSlot)], Vantrel::kAuthorOwn) << c.label;
    EXPECT_TRUE(Messages::ms_Visible[static_cast<size_t>(c.expectedSlot)]) << c.label;
    EXPECT_FALSE(Messages::isPanelActive()) << c.label;
    EXPECT_EQ(Messages::ms_WritingSlots[1].wordId, 0) << c.label << ": the panel starts empty again";
  }
}

// With the player's drone in the level, the placing object marks the new message's spot and
// offers nothing to interact with.
TEST(PlayerMessageWriting, APlacedMessageIsMarkedByThePlacingObject)
{
  WritingWorld world;
  Level* level = LevelManager::getInstance()->getMainLevel();
  Ptr<GameObject> drone(new GameObject(Name32(0x1d1947f1u)));
  drone->addComponent(Ptr<GameObjectComponent>(new AIComponent()));
  level->addObject(drone);
  Ptr<GameObject> marker(new GameObject(Name32("message_placing")));
  marker->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  marker->addComponent(Ptr<GameObjectComponent>(new InteractionComponent()));
  // Starts inactive, so finding it active afterwards proves that placing switched it on.
  marker->setActive(false);
  level->addObject(marker);
  // getPlacingObject gives a reference to static state, which is why it can be assigned here and
  // has to be reset at the end, before the level's objects are gone.
  Messages::getPlacingObject() = marker->getComponent<NodeComponent>();
  // Without a root shape the placement has to work with no panel drawn.
  Messages::ms_WritingPanel.root = nullptr;
  WritingWorld::compose({12});
  const int32_t slot = Messages::placeMessage();
  const OnlinePlayerMessageSlot& placed = Messages::ms_Records[static_cast<size_t>(slot)];
  EXPECT_TRUE(marker->isActive());
  expectNear(marker->getWorldPosition(), placed.position, 0.0001f, "marker");
  EXPECT_TRUE(marker->findComponent<InteractionComponent>()->isInteractorIgnored());
  Messages::getPlacingObject().reset();
}

TEST(PlayerMessageWriting, RatingAMessageRecordsItAndADislikeHidesIt)
{
  WritingWorld world;
  struct Case
  {
    bool liked;
    bool visible;
  } cases[] = {{true, true}, {false, false}, {false, false}};
  Messages::ms_Records[52].valid = true;
  Messages::ms_Records[52].messageId = 7;
  Messages::ms_Visible[52] = true;
  for (const Case& c : cases)
  {
    // Rating closes the panel, so reading has to be set up again for each pass.
    Messages::ms_ReadIndex = 52;
    Messages::ms_PanelActive = true;
    world.markSounds();
    Messages::rateMessage(c.liked);
    EXPECT_TRUE(Messages::ms_Records[52].rated);
    EXPECT_EQ(Messages::ms_Records[52].ratingPositive, c.liked);
    EXPECT_EQ(Messages::ms_Visible[52], c.visible);
    EXPECT_FALSE(Messages::isPanelActive());
    EXPECT_TRUE(world.soundPlayed(kPanelSoundAccept));
  }
  // Only while reading.
  Messages::ms_ReadIndex = -1;
  Messages::ms_PanelActive = true;
  Messages::rateMessage(true);
  // The last accepted rating was a dislike. A like without a message being read would turn this to
  // true, so it must still be false.
  EXPECT_FALSE(Messages::ms_Records[52].ratingPositive);
}

TEST(PlayerMessageWriting, ReadingEndsByDistanceOrDeathAndTheMessageShowsAgain)
{
  struct Case
  {
    const char* label;
    glm::vec3 playerAt;
    float health;
    bool stillReading;
  } cases[] = {{"near", {0.0f, 0.0f, 300.0f}, 1.0f, true},
               {"walked away", {0.0f, 0.0f, 1000.0f}, 1.0f, false},
               {"dead", {0.0f, 0.0f, 300.0f}, 0.0f, false}};
  for (const Case& c : cases)
  {
    WritingWorld world;
    Messages::ms_Records[70].valid = true;
    Messages::ms_Visible[70] = true;
    // Stands for the words of the message being read, which are lent to the writing slots while
    // the panel shows them.
    Messages::ms_WritingSlots[0].wordId = 12;
    Messages::ms_ReadIndex = 70;
    Messages::ms_PanelActive = true;
    world.player->setWorldPosition(c.playerAt);
    world.player->findComponent<CharacterStatsComponent>()->setHealth(c.health);
    // Death closes at once; walking away is noticed by the frame and closed the next.
    Messages::update(0.016f);
    // The second frame is needed for walking away; after one frame that case would still have the
    // panel open.
    Messages::update(0.016f);
    EXPECT_EQ(Messages::isPanelActive(), c.stillReading) << c.label;
    EXPECT_EQ(Messages::ms_ReadIndex, c.stillReading ? 70 : -1) << c.label;
    // Closing a composition keeps its words, but closing after reading must empty the slots, or
    // the other player's words would turn up in the next message written.
    EXPECT_EQ(Messages::ms_WritingSlots[0].wordId, c.stillReading ? 12 : 0) << c.label << ": the lent words go";
  }
}

TEST(PlayerMessageWriting, TheMessageLookedAtGetsTheFocus)
{
  WritingWorld world;
  world.look(glm::vec3(0.0f, 0.0f, 1.0f));
  // Focus point: 100 units before the eye at (0, 150, 100).
  struct Message
  {
    int32_t slot;
    glm::vec3 at;
    bool visible;
  } messages[] = {{55, {0.0f, 150.0f, 160.0f}, true}, {56, {0.0f, 150.0f, 130.0f}, false}, {57, {0.0f, 150.0f, 400.0f}, true}};
  for (const Message& m : messages)
  {
    Messages::ms_Records[static_cast<size_t>(m.slot)].valid = true;
    Messages::ms_Records[static_cast<size_t>(m.slot)].position = m.at;
    Messages::ms_Visible[static_cast<size_t>(m.slot)] = m.visible;
    Messages::ms_AuthorKinds[static_cast<size_t>(m.slot)] = Vantrel::kAuthorNamed;
  }
  Messages::update(0.016f);
  EXPECT_EQ(Messages::ms_FocusIndex, 55) << "the nearest shown one within reach";
  Messages::ms_PanelActive = true;
  // The focus is also worked out per frame, so opening the panel alone does not clear it.
  Messages::update(0.016f);
  EXPECT_EQ(Messages::ms_FocusIndex, -1) << "an open panel takes the focus away";
}

TEST(PlayerMessageWriting, TheWritingSheetHoldsEveryShapeThePanelUses)
{
  Tessel::UI3D::ShapeManager shapes;
  Tessel::UI3D::Shape* sheet = shapes.createShapeFromFile(Name32("sheet_messages_write"));
  ASSERT_NE(sheet, nullptr);
  struct Expected
  {
    uint32_t name;
    uint32_t children;
  } expected[] = {{0xd85423d4u, 10u}, {0xb735681bu, 2u}, {0x8bdbdd19u, 3u}, {0x63e1f92au, 0u}, {0x672e8a1bu, 2u},
                  {0xcae7d934u, 4u},  {0x678672d4u, 4u}, {0x542a43b7u, 4u}, {0xcdaa6fb0u, 4u}, {0xc3dd1162u, 1u},
                  {0x6b73b332u, 4u},  {0x51715181u, 3u}, {0x3fc57e48u, 3u}};
  // The panel reaches into these shapes by child index and by name, so an edit to the sheet that
  // adds or removes a child shows here instead of as a wrong picture on the panel.
  for (const Expected& e : expected)
  {
    Tessel::UI3D::Shape* shape = shapes.getByName(Name32(e.name));
    // Has to stop the test, because the next line uses the pointer. The name is printed in hex to
    // match the table.
    ASSERT_NE(shape, nullptr) << std::hex << e.name;
    EXPECT_EQ(shape->getChildCount(), e.children) << std::hex << e.name;
  }
  Tessel::UI3D::Shape* cursor = shapes.getByName(Name32(0x672e8a1bu));
  EXPECT_NE(cursor->getChildByName(Name32("icon")), nullptr);
  EXPECT_NE(cursor->getChildByName(Name32("shadow")), nullptr);
  EXPECT_NE(shapes.getByName(Name32(0xc3dd1162u))->getChildShapeByLogicalName(Name32(0xea8ffc61u)), nullptr);
}

// The panel's shapes, bound from the writing sheet at start-up, follow what is composed.
TEST(PlayerMessageWriting, ThePanelsShapesShowTheComposition)
{
  using Tessel::UI3D::ImageComponent;
  using Tessel::UI3D::Shape;
  using Tessel::UI3D::TextComponent;
  // Must exist before init, which looks up the panel's shapes, and must outlive shutdown. Declared
  // first, it is also destroyed last.
  Tessel::UI3D::ShapeManager shapes;
  WritingWorld world;
  Messages::init();
  const Vantrel::WritingPanelShapes& panel = Messages::ms_WritingPanel;
  ASSERT_NE(panel.root, nullptr);
  ASSERT_NE(panel.cursorIcon, nullptr);
  // The icon is found by name, so this makes sure it is the word cursor's and not one with the
  // same name under another shape.
  ASSERT_EQ(panel.cursorIcon->getParentShape(), panel.wordCursor) << "the word cursor's own icon";
  ASSERT_EQ(Messages::ms_WritingSlots.size(), 3u);
  ASSERT_NE(Messages::ms_WritingSlots[0].wordImage, nullptr);
  const auto image = [](const Shape* p_Shape) { return p_Shape->getComponentByName<ImageComponent>()->getImageName(); };
  const auto& words = Messages::getWords();

  ASSERT_TRUE(Messages::beginWriting());
  // Composing, the panel floats 400 units before the eye, upright, facing the camera.
  world.look(glm::vec3(1.0f, 0.0f, 1.0f));
  Messages::update(0.016f);
  const glm::vec3 ahead = glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f));
  // The place follows the normalised view direction: 400 units along (0.71, 0, 0.71) is about 283
  // on x and on z, at the height of the eye.
  expectNear(panel.root->getPosition3D(), world.eye() + ahead * 400.0f, 0.01f, "composing place");
  expectNear(panel.root->getOrientation() * glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f), 0.0001f, "composing up");
  // The panel's own z axis points back at the viewer, opposite to the view direction.
  expectNear(panel.root->getOrientation() * glm::vec3(0.0f, 0.0f, 1.0f), -ahead, 0.0001f, "composing facing");
  EXPECT_TRUE(panel.root->isVisible());
  for (const Shape* shown : {panel.slotCursor, panel.wordCursor, panel.previousPicker, panel.nextPicker})
    EXPECT_TRUE(shown->isVisible());
  EXPECT_FALSE(panel.authorBox->isVisible());
  // Either side of the first category lie the last and the second.
  EXPECT_EQ(panel.previousPicker->getChildByIndex(1u)->getComponentByName<TextComponent>()->getTextID(), Name32(0x3612e055u));
  EXPECT_EQ(panel.nextPicker->getChildByIndex(1u)->getComponentByName<TextComponent>()->getTextID(), Name32(0x738a29afu));

  // Down the carousel to the first unlocked word (2): the slot, the cursor and the neighbours show it.
  Messages::navigate(4);
  EXPECT_EQ(image(Messages::ms_WritingSlots[0].wordImage), words[2].image);
  EXPECT_EQ(image(panel.cursorIcon), words[2].image);
  // Around the chosen word 2, carousel entry 1 shows the word before it and entry 2 the one after.
  // The offered list runs 0, 2, 4, so the neighbours are 0 and 4, not 1 and 3.
  EXPECT_EQ(image(panel.carousel[1]), words[0].image);
  EXPECT_EQ(image(panel.carousel[2]), words[4].image);
  Messages::changeColour(1);
  const glm::vec4 colour = Messages::ms_WritingSlots[0].wordImage->getComponentByName<ImageComponent>()->getImageColor();
  EXPECT_NEAR(colour.r, Messages::getColour(1u).colour.r, 0.001f);
  EXPECT_NEAR(colour.g, Messages::getColour(1u).colour.g, 0.001f);

  // Down the panel the background rolls and the words stay upright.
  Messages::toggleVertical();
  // The background turns by a quarter (pi / 2). The words are its children's content and turn by
  // the same amount the other way, so the two cancel out and the text stays readable.
  EXPECT_NEAR(panel.background->getRotationAngles().z, 1.5707964f, 0.0001f);
  EXPECT_NEAR(Messages::ms_WritingSlots[0].wordImage->getRotationAngles().z, -1.5707964f, 0.0001f);

  // The placing step hides the cursors and names the author above the words.
  Tessel::Core::PlatformContext::setPlatformPlayerName("Ilse");
  Messages::confirm();
  EXPECT_FALSE(panel.wordCursor->isVisible());
  EXPECT_FLOAT_EQ(panel.authorBox->getPosition().offsetY, 153.0f);
  EXPECT_EQ(panel.authorText->getComponentByName<TextComponent>()->getText(), "Ilse");
  // Aimed at nothing: every word lacks space and the warnings say so.
  Messages::update(0.016f);
  EXPECT_TRUE(panel.spaceWarnings->isVisible());
  // With no surface hit there is nothing behind any of the three words, so each has its own
  // warning, while the panel itself stays visible.
  for (uint32_t i = 0u; i < 3u; ++i)
    EXPECT_TRUE(panel.spaceWarnings->getChildByIndex(i)->isVisible()) << i;
  EXPECT_TRUE(panel.root->isVisible());
  // The player name is global to the platform context and would show up in later tests.
  Tessel::Core::PlatformContext::setPlatformPlayerName("");
  // Runs while the shape manager still exists, since the static panel holds pointers to its
  // shapes.
  Messages::shutdown();
}

// With the colliders drawn for the developers, each word-space probe of the placement shows:
// from its start before the surface to its hit in green where the word has a surface under it,
// to the probe's end in red where it has none.
TEST(OnlineLetterDeveloperMessages, TheWordSpaceProbesAreDrawnGreenOverASurfaceAndRedBesideIt)
{
  // Each word has two probes, so a wall under all three gives 3 * 2 = 6 green lines. With the wall
  // starting at x = -30, the middle word and the one over the wall give 2 + 2 = 4 green, and the
  // outer one gives a single red.
  const struct
  {
    const char* surface;
    float wallLeft;
    bool drawn;
    size_t green;
    size_t red;
  } cases[] = {
      {"a wall under all three words", -300.0f, true, 6u, 0u},
      // The word beside the wall's end lacks space at its first probe; its second is not cast.
      {"a wall that ends beside the middle word", -30.0f, true, 4u, 1u},
      {"not drawn while the colliders are not", -30.0f, false, 0u, 0u},
  };
  for (const auto& c : cases)
  {
    Tessel::UI3D::ShapeManager shapes;
    WritingWorld world;
    Messages::init();
    Messages::ms_PlayerMessageColliderDebugDraw = c.drawn;
    PhysicsScene::getInstance()->addBox(glm::vec3(c.wallLeft, 0.0f, 100.0f), glm::vec3(300.0f, 400.0f, 110.0f), Name32("concrete"));
    world.look(glm::vec3(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(Messages::beginWriting()) << c.surface;
    WritingWorld::compose({12});
    // This first confirm only enters the placing step, where the probes are cast.
    Messages::confirm();
    // Clears what was drawn before, so the counts below come from one update alone.
    Tessel::Core::RendererInterface::clearDebugLines();
    Messages::update(0.016f);
    size_t green = 0u;
    size_t red = 0u;
    for (const auto& line : Tessel::Core::RendererInterface::getDebugLines())
    {
      // The probes run along the wall's normal from 100 units before the panel's point.
      if (std::fabs(line.from.z) > 0.01f || std::fabs(line.to.x - line.from.x) > 0.01f || std::fabs(line.to.y - line.from.y) > 0.01f)
        continue;
      // The lines left by the filter start at z = 0, 100 units before the wall at z = 100, and
      // keep x and y. Other debug lines, such as collider outlines, fall out before the count.
      if (line.colour == glm::vec4(0.0f, 1.0f, 0.0f, 1.0f))
      {
        ++green;
        EXPECT_NEAR(line.to.z, 100.0f, 0.01f) << c.surface << ": a probe with space ends at its hit";
      }
      else if (line.colour == glm::vec4(1.0f, 0.0f, 0.0f, 1.0f))
      {
        ++red;
        // A probe is 120 units long, so one without a hit ends 20 units behind the wall's face.
        EXPECT_NEAR(line.to.z, 120.0f, 0.01f) << c.surface << ": a probe that hits nothing ends at its reach";
      }
    }
    EXPECT_EQ(green, c.green) << c.surface;
    EXPECT_EQ(red, c.red) << c.surface;
    // The flag is static, so it is switched off again for the tests that follow.
    Messages::ms_PlayerMessageColliderDebugDraw = false;
    Tessel::Core::RendererInterface::clearDebugLines();
    Messages::shutdown();
  }
}

// Developer mode: confirming authors an offline message where the panel stands instead of
// placing an own one; a second one on the same spot is refused, messages in the way are not.
TEST(PlayerMessageWriting, InDeveloperModeConfirmAuthorsOfflineMessages)
{
  Tessel::UI3D::ShapeManager shapes;
  WritingWorld world;
  Messages::init();
  Messages::ms_PlayerMessageDeveloperMode = true;
  PhysicsScene::getInstance()->addPlane(glm::vec3(0.0f, 0.0f, -1.0f), -100.0f, Name32("concrete"));
  Messages::ms_Records[60].valid = true;
  Messages::ms_Visible[60] = true;
  // Sits exactly where the panel will be aimed. In normal play this visible message would block
  // the placement, so the first confirm succeeding shows that developer mode passes over it.
  Messages::ms_Colliders[60] = Messages::buildMessageCollider(glm::vec3(0.0f, 150.0f, 100.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false);
  world.look(glm::vec3(0.0f, 0.0f, 1.0f));
  // The list may already hold offline messages, so the test counts from here and not from zero.
  const size_t before = Messages::ms_OfflineMessages.size();
  for (int attempt = 0; attempt < 2; ++attempt)
  {
    ASSERT_TRUE(Messages::beginWriting());
    WritingWorld::compose({12});
    // Same order as in normal play: this confirm enters the placing step, the update finds the
    // spot and the next confirm authors the message.
    Messages::confirm();
    Messages::update(0.016f);
    world.markSounds();
    EXPECT_EQ(Messages::confirm(), attempt == 0) << attempt;
    // Holds in both passes: the first adds one message, and the refused second adds none.
    EXPECT_EQ(Messages::ms_OfflineMessages.size(), before + 1u) << attempt;
    EXPECT_FALSE(Messages::ms_Records[35].valid) << attempt << ": no own message";
    if (attempt == 1)
      EXPECT_TRUE(world.soundPlayed(kPanelSoundDenied));
    // The refused attempt does not place anything, so the panel is closed by hand to end each pass
    // in the same state.
    Messages::resetPanelFlags();
  }
  const Vantrel::OfflineMessage& authored = Messages::ms_OfflineMessages.back();
  EXPECT_EQ(authored.record.words[0], 12u);
  expectNear(authored.record.position, glm::vec3(0.0f, 150.0f, 100.0f), 0.01f, "authored");
  // Developer mode is static too; left on, it would make confirm author offline messages in later
  // tests.
  Messages::ms_PlayerMessageDeveloperMode = false;
  Messages::shutdown();
}
} // namespace
