// HUD feedback of the action-driven state: the interaction charge meter's choice between
// progress and an empty meter, the camera-influence overlay's transitions, the pickup-outline
// countdown and the delayed implant healing.

#include "TesselCoreCombat.h"
#include "TesselCoreModelComponent.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTActionStateWorld.h"
#include "VTHUD3D.h"
#include "VTHintComponents.h"
#include "VTTutorialHints.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace
{
using namespace ActionStateTest;
using Tessel::UI3D::ClockworkComponent;
using Tessel::UI3D::Shape;

// One full turn in radians: the meter's angle is the progress times this, so 0.3 gives about
// 1.885.
constexpr float kFullTurn = 6.2831855f;

// A HUD of its own with a charge meter and a HUD sheet; the shapes go with it.
struct HudWorld
{
  World world;
  Vantrel::NextMainGameState& state = *world.state;
  std::unique_ptr<Tessel::UI3D::ShapeManager> ownShapes;
  // Declared after the shape manager, so the HUD is destroyed before a manager owned by this
  // fixture.
  std::unique_ptr<Vantrel::HUD3D> hud;
  Shape* meter = nullptr;
  Shape* sheet = nullptr;

  HudWorld()
  {
    // A manager is made only when there is none yet. Otherwise the existing one is used and
    // ownShapes stays null, so the fixture never destroys a manager it didn't create.
    if (!Tessel::UI3D::ShapeManager::hasInstance())
      ownShapes = std::make_unique<Tessel::UI3D::ShapeManager>();
    hud = std::make_unique<Vantrel::HUD3D>();
    Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstance();
    meter = shapes->createShape(Name32("feedback_test_meter"));
    meter->addComponent(Name32("Clockwork"));
    // The HUD finds its meter by an id made from the shape's name, so this name must match the one
    // the shape was created with. The same goes for the sheet below.
    hud->chargeMeterShape = ObjectID(Name32("feedback_test_meter"));
    sheet = shapes->createShape(Name32("feedback_test_hud"));
    hud->hudSheet = ObjectID(Name32("feedback_test_hud"));
  }
  ~HudWorld()
  {
    // The manager may outlive this fixture, so the shapes are taken out by hand. This body runs
    // before any member is destroyed, while the manager is still there in either case.
    Tessel::UI3D::ShapeManager::getInstance()->removeShape(meter);
    Tessel::UI3D::ShapeManager::getInstance()->removeShape(sheet);
  }
  float meterAngle() const { return meter->getComponentByName<ClockworkComponent>()->getClockworkAngle(); }
  PlayerActionComponent& action() const { return *world.player->findComponent<PlayerActionComponent>(); }
};

TEST(NextMainPlayHudFeedback, ChargeMeterShowsProgressOnlyForTheExpectedInteraction)
{
  struct Case
  {
    const char* what;
    bool special;
    float holdDuration;
    bool altInput;
    bool expectSpecial;
    float angle; // -1: the meter is left alone
  };
  // Progress shows only when the object's kind matches the expected kind and the alternative input
  // is off; any other mix empties the meter. An interaction with a hold duration of its own comes
  // before that choice, and its meter isn't touched at all.
  const Case cases[] = {
      {"ordinary interaction: progress", false, 0.0f, false, false, 0.3f * kFullTurn},
      {"ordinary interaction where the special one is expected: empty", false, 0.0f, false, true, 0.0f},
      {"special object expected: progress", true, 0.0f, false, true, 0.3f * kFullTurn},
      {"special object with the alternative input: empty", true, 0.0f, true, true, 0.0f},
      {"special object not expected: empty", true, 0.0f, false, false, 0.0f},
      {"the interaction times its own hold: untouched", false, 0.5f, false, false, -1.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    HudWorld w;
    // The object's name alone makes it the special one; the rest of the setup is the same for both
    // kinds.
    Ptr<GameObject> object(new GameObject(c.special ? Name32(0x92C85B32u) : Name32("feedback_door")));
    // The raw pointer is handed to the object below, which then keeps the component alive.
    auto* interaction = new InteractionComponent();
    interaction->setHoldDuration(c.holdDuration);
    object->addComponent(Ptr<GameObjectComponent>(interaction));
    w.action().setMasterObject(object->getComponent<InteractionComponent>());
    // The start angle of 1 differs from both an empty meter (0) and 0.3 of a turn (about 1.885),
    // so a meter left alone can be told from one that was written.
    w.meter->getComponentByName<ClockworkComponent>()->setClockworkAngle(1.0f);
    w.state.updateInteractionChargeMeter(0.3f, false, c.altInput, c.expectSpecial);
    EXPECT_NEAR(w.meterAngle(), c.angle < 0.0f ? 1.0f : c.angle, 1e-4f);
  }
}

// No master object is set here, so there is no interaction whose progress could be shown, and the
// meter must keep its angle instead of being emptied.
TEST(NextMainPlayHudFeedback, ChargeMeterWithoutAnInteractionIsLeftAlone)
{
  HudWorld w;
  w.meter->getComponentByName<ClockworkComponent>()->setClockworkAngle(1.0f);
  w.state.updateInteractionChargeMeter(0.3f, false, false, false);
  EXPECT_FLOAT_EQ(w.meterAngle(), 1.0f);
}

// The held interact button, heard as polled input, fills the meter of an interaction that does
// not time its own hold as far as the button is in; the message form of the button and the
// plain one each reach only their own kind of object, and the meter stays empty for the other.
TEST(NextMainPlayHudFeedback, ThePolledInteractButtonFillsTheChargeMeter)
{
  struct Case
  {
    const char* what;
    const char* action;
    bool special;
    float holdDuration;
    float value;
    float angle; // -1: the meter is left alone
  };
  // The button's value is used directly as the progress: 0.4 gives 0.4 of a turn, about 2.513, and
  // 0 empties the meter. A button paired with the other kind of object also gives 0, even though
  // it is held at 0.4.
  const Case cases[] = {
      {"a door, the button part way in", "interact", false, 0.0f, 0.4f, 0.4f * kFullTurn},
      {"a door, the button let go", "interact", false, 0.0f, 0.0f, 0.0f},
      {"a door heard through the message button", "interact_message", false, 0.0f, 0.4f, 0.0f},
      {"a message object, the message button", "interact_message", true, 0.0f, 0.4f, 0.4f * kFullTurn},
      {"a message object, the plain button", "interact", true, 0.0f, 0.4f, 0.0f},
      {"a door that times its own hold", "interact", false, 1.0f, 0.4f, -1.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    HudWorld w;
    rapidjson::Document document;
    document.Parse(R"({"actions": [
      {"action": "interact", "category": "interact", "inputs": ["pad_cross"]},
      {"action": "interact_message", "category": "interact", "inputs": ["pad_square"]}]})");
    // Both actions get bindings in this set, so the rows differ by the pushed action and not by
    // what is bound.
    w.world.input->setActiveInputActionBindingSet(document, Name32("NextMain"), false, true);
    w.world.stats().setHealth(1.0f);
    Ptr<GameObject> object(new GameObject(c.special ? Name32(0x92C85B32u) : Name32("feedback_door")));
    auto* interaction = new InteractionComponent();
    interaction->setHoldDuration(c.holdDuration);
    object->addComponent(Ptr<GameObjectComponent>(interaction));
    w.action().setMasterObject(object->getComponent<InteractionComponent>());
    w.state.setActive(true);
    w.state.onActivate();
    // The player acts once the activation's short input lock has passed.
    for (int frame = 0; frame < 10; ++frame)
      w.state.update(1.0f / 30.0f, nullptr);
    // Set only after the ten frames above, about a third of a second, so that whatever those
    // updates did to the meter can't affect the check.
    w.meter->getComponentByName<ClockworkComponent>()->setClockworkAngle(1.0f);
    w.world.input->pushPolledEvent(Name32(c.action), c.value, 0.0f);
    // Exactly one event must be delivered. Without this the row that expects an untouched meter
    // would pass even if the input had never arrived.
    ASSERT_EQ(w.world.input->deliverPolledEvents(&w.state), 1u);
    EXPECT_NEAR(w.meterAngle(), c.angle < 0.0f ? 1.0f : c.angle, 1e-4f);
    // Pairs with the activation above before the world of this row is destroyed.
    w.state.onDeactivate(nullptr);
  }
}

TEST(NextMainPlayHudFeedback, InfluenceOverlayTransitionsSwitchTheActionsAndTheHudAlpha)
{
  HudWorld w;
  const Name32 actionA(0x35F3DE93u), actionB(0x97624BD2u);
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstance();
  Shape* overlay = shapes->createShape(Name32("feedback_test_overlay"));
  overlay->setVisible(false);
  w.state.m_HudShapeId = ObjectID(Name32("feedback_test_overlay"));
  Ptr<GameObject> camera(new GameObject(Name32("feedback_camera")));
  auto* influence = new InfluenceNodeControllerComponent();
  camera->addComponent(Ptr<GameObjectComponent>(influence));
  w.state.m_CameraInfluence = camera->getComponent<InfluenceNodeControllerComponent>();
  // The node only has to exist: whether the influence component points to one is what separates
  // shown from hidden.
  Ptr<GameObject> node(new GameObject(Name32("feedback_node")));
  influence->m_Influence = 0.25f;
  // Both actions start disabled, so finding them enabled later shows that the transition did it.
  w.world.input->setActionIdEnabled(actionA, false);
  w.world.input->setActionIdEnabled(actionB, false);

  // No influence node: stays hidden, the HUD is opaque again.
  w.sheet->setAlphaValue(0.5f);
  // The sheet was set to 0.5 just before, so reading 1 shows that the update writes the alpha even
  // without a transition.
  w.state.updateInfluenceOverlay();
  EXPECT_FALSE(overlay->getVisible());
  EXPECT_FLOAT_EQ(w.sheet->getAlphaValue(), 1.0f);

  // Hidden to shown.
  influence->m_CameraInfluenceNode = node.get();
  w.state.updateInfluenceOverlay();
  EXPECT_TRUE(overlay->getVisible());
  EXPECT_TRUE(w.state.m_HudFlagA);
  EXPECT_TRUE(w.world.action(actionA));
  EXPECT_TRUE(w.world.action(actionB));
  // The sheet's alpha is one minus the influence: 1 - 0.25 = 0.75.
  EXPECT_FLOAT_EQ(w.sheet->getAlphaValue(), 0.75f) << "the HUD gives way to the influence";
  EXPECT_FLOAT_EQ(overlay->getAlphaValue(), 1.0f);

  // A pick-up presentation covers the overlay while it stays shown.
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  // The sequence is registered before it is played. While it runs the overlay's alpha drops to 0,
  // but the overlay isn't hidden, so no transition takes place and the actions keep their state.
  sequences->addSequence(Name32(0xEF2F7428u), Name32(), {}, 10.0f);
  sequences->playActionSequence(Name32(0xEF2F7428u), nullptr, 0u);
  w.state.updateInfluenceOverlay();
  EXPECT_FLOAT_EQ(overlay->getAlphaValue(), 0.0f);
  // The sequence manager is shared, so the running sequence is removed before the next steps and
  // later tests.
  sequences->clear();

  // Shown to hidden.
  w.world.input->setActionIdEnabled(actionA, true);
  influence->m_CameraInfluenceNode = nullptr;
  w.state.updateInfluenceOverlay();
  EXPECT_FALSE(overlay->getVisible());
  EXPECT_FALSE(w.state.m_HudFlagA);
  EXPECT_FALSE(w.world.action(actionA));
  EXPECT_FALSE(w.world.action(actionB));
  EXPECT_FLOAT_EQ(w.sheet->getAlphaValue(), 1.0f);

  // Hidden and hidden: the transitions alone switch the actions.
  w.world.input->setActionIdEnabled(actionA, true);
  // Action A was just enabled by hand while the overlay is hidden. An update that wrote the
  // actions every frame would switch it off again.
  w.state.updateInfluenceOverlay();
  EXPECT_TRUE(w.world.action(actionA));
  shapes->removeShape(overlay);
}

TEST(NextMainPlayHudFeedback, OutlineCountdownSwitchesPickupOutlinesOffOnce)
{
  World world;
  Vantrel::NextMainGameState& state = *world.state;
  PlayerActionComponent& action = *world.player->findComponent<PlayerActionComponent>();
  // The object owns its child and through it the two components, so the raw pointers stay valid
  // only as long as the object does.
  struct Pickup
  {
    Ptr<GameObject> object;
    ModelComponent* model = nullptr;
    Vantrel::HintComponent* hint = nullptr;
  };
  // The interaction sits on the parent while the model and the hint sit on a child. The tracked
  // interaction is the only thing the state is given, so it has to find the outline through the
  // object's children.
  auto makePickup = [&](const char* p_Name, Name32 p_Model) {
    Pickup pickup;
    pickup.object = Ptr<GameObject>(new GameObject(Name32(p_Name)));
    pickup.object->addComponent(Ptr<GameObjectComponent>(new InteractionComponent()));
    Ptr<GameObject> child(new GameObject(Name32((std::string(p_Name) + "_model").c_str())));
    pickup.model = new ModelComponent();
    pickup.model->setModelName(p_Model);
    pickup.model->setModelOutlineEnabled(true);
    child->addComponent(Ptr<GameObjectComponent>(pickup.model));
    pickup.hint = new Vantrel::HintComponent(child.get(), nullptr);
    // Two bits are set, 0x40 and 0x01. Running out must clear 0x40 alone, which leaves the 0x01
    // checked below.
    pickup.hint->setHintFlags(0x41u);
    child->addComponent(Ptr<GameObjectComponent>(pickup.hint));
    pickup.object->addChild(child);
    action.trackInteraction(pickup.object->getComponent<InteractionComponent>());
    return pickup;
  };
  // The model name decides which pickup loses its outline; the crate is built and tracked in the
  // same way but has another model.
  Pickup outlined = makePickup("feedback_pickup", Name32(0x76182054u));
  Pickup other = makePickup("feedback_crate", Name32("feedback_crate_model"));

  // 0.5 less 0.3 leaves 0.2, so the first update changes nothing; the second goes past zero and
  // switches the outline off.
  state.m_CountdownD = 0.5f;
  state.updateOutlineTimer(0.3f);
  EXPECT_TRUE(outlined.model->isModelOutlineEnabled()) << "not yet run out";
  state.updateOutlineTimer(0.3f);
  EXPECT_FALSE(outlined.model->isModelOutlineEnabled());
  EXPECT_EQ(outlined.hint->getHintFlags(), 0x01u);
  EXPECT_TRUE(other.model->isModelOutlineEnabled()) << "only the outlined pickup model";
  EXPECT_EQ(other.hint->getHintFlags(), 0x41u);

  // Run out: a later outline stays.
  outlined.model->setModelOutlineEnabled(true);
  // The countdown ran out in an earlier call, so this one must not act again: only the update that
  // crosses zero does.
  state.updateOutlineTimer(0.3f);
  EXPECT_TRUE(outlined.model->isModelOutlineEnabled());
  // The tracked interactions belong to the local pickups, so they are dropped before those go out
  // of scope.
  action.clearTrackedInteractions();
}

TEST(NextMainPlayHudFeedback, DelayedImplantHealingHealsOnceWhenItsCountdownRunsOut)
{
  World world;
  Vantrel::NextMainGameState& state = *world.state;
  CharacterStatsComponent& stats = world.stats();
  stats.setHealth(0.5f);
  // The healing total is static and outlives this test, which is why it goes back to zero at the
  // end.
  Vantrel::HardCodedGameplay::setImplantHealingTotal(0.25f);
  state.m_CountdownB = 0.5f;
  state.updateDelayedImplantHealing(0.3f);
  EXPECT_FLOAT_EQ(stats.getHealth(), 0.5f);
  // The countdown passes zero here (0.5 - 0.3 - 0.3), and the total is added once: 0.5 + 0.25 =
  // 0.75.
  state.updateDelayedImplantHealing(0.3f);
  EXPECT_FLOAT_EQ(stats.getHealth(), 0.75f);
  state.updateDelayedImplantHealing(0.3f);
  EXPECT_FLOAT_EQ(stats.getHealth(), 0.75f) << "once per expiry";
  // The health stays within its range.
  state.m_CountdownB = 0.1f;
  // 0.75 + 0.5 would be 1.25, so the result has to be cut to the full health of 1.
  Vantrel::HardCodedGameplay::setImplantHealingTotal(0.5f);
  state.updateDelayedImplantHealing(0.2f);
  EXPECT_FLOAT_EQ(stats.getHealth(), 1.0f);
  Vantrel::HardCodedGameplay::setImplantHealingTotal(0.0f);
}
} // namespace
