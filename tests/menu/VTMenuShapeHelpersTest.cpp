// The menu's shape and effect helpers: paths of direct children, components by shape name, the
// looping and one-shot UI effects, and the menu character's idle pose.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreMorphConfiguration.h"
#include "TesselCoreMorphMeshComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselFoundationAssert.h"
#include "TesselFoundationJsonParse.h"
#include "TesselUI3DShape.h"
#include "TesselUISystem.h"
#include "VTNextUIHelper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;
namespace UI = Tessel::UI;
namespace Helper = Vantrel::Helper;

class IngameMenuShapeHelpers : public testing::Test
{
protected:
  void SetUp() override
  {
    const char* text = R"({"name": "helpers_root", "size": [1, 0, 1, 0], "position": [0, 0, 0, 0], "children": [
      {"name": "a", "size": [1, 0, 1, 0], "position": [0, 0, 0, 0], "children": [
        {"name": "b", "size": [1, 0, 1, 0], "position": [0, 0, 0, 0], "children": [
          {"name": "label", "size": [1, 0, 1, 0], "position": [0, 0, 0, 0], "components": [{"type": "Text", "text": "x"}]}]}]}]})";
    rapidjson::Document document;
    ASSERT_TRUE(Tessel::Foundation::JsonParse::parse<0>(document, text, std::strlen(text)));
    Tessel::Foundation::String error;
    root = UI::System::createShape(document, Ref::Invalid, error);
    ASSERT_TRUE(root.valid()) << error.c_str();
  }
  void TearDown() override { UI::System::destroyShape(root); }
  uint64_t assertions() const { return Tessel::Foundation::Assert::getFatalAssertionCount(); }

  Ref root;
};

TEST_F(IngameMenuShapeHelpers, PathsGoOneLevelPerNameAndComponentsAreFoundAtAnyDepth)
{
  EXPECT_EQ(Helper::getShapeFromHierachy(root, {}), root);
  const Ref b = Helper::getShapeFromHierachy(root, {Name32("a"), Name32("b")});
  EXPECT_EQ(UI::Shape::getName(b), Name32("b"));
  // "b" is two levels below the root: not a step of one.
  uint64_t before = assertions();
  EXPECT_FALSE(Helper::getShapeFromHierachy(root, {Name32("b")}).valid());
  EXPECT_GT(assertions(), before);

  EXPECT_EQ(UI::Shape::getName(Helper::findComponentByShapeName(root, Name32("Text"), Name32("label"))), Name32("label"));
  before = assertions();
  EXPECT_FALSE(Helper::findComponentByShapeName(root, Name32("Image"), Name32("label")).valid());
  EXPECT_FALSE(Helper::findComponentByShapeName(root, Name32("Text"), Name32("missing")).valid());
  EXPECT_EQ(assertions(), before + 2u);
}

TEST_F(IngameMenuShapeHelpers, ALoopRestartsItsEffectAndAOneShotTriggersItsEmitterOnce)
{
  using Effect = UI::Component::ParticleEffect;
  const Ref label = Helper::getShapeFromHierachy(root, {Name32("a"), Name32("b"), Name32("label")});
  Helper::FxParameters loop;
  loop.shape = label;
  loop.size = 1.25f;
  loop.renderPriority = 0x10005u;
  Helper::createFxLoop(loop);
  ASSERT_TRUE(Effect::isAlive(label));
  EXPECT_EQ(Effect::getParticleEffectName(label), Helper::kDefaultFxEffect);
  EXPECT_EQ(Effect::getRenderPriority(label), 5u);
  EXPECT_EQ(Effect::getState(label).initialSizeMin.scaleX, 1.25f);
  EXPECT_EQ(Effect::getState(label).initialSizeMax.scaleY, 1.25f);
  Helper::createFxLoop(loop);
  EXPECT_EQ(Effect::getState(label).starts, 2u);

  Helper::FxParameters once;
  once.shape = label;
  once.effectName = Name32("helpers_once");
  Helper::createFxOnce(once);
  // A name the effect manager does not know plays its default effect.
  EXPECT_EQ(Effect::getParticleEffectName(label), UI::ParticleSystem::Effect::getName(UI::ParticleSystem::Effect::findDefaultObject()));
  EXPECT_FALSE(Effect::getState(label).emitterEnabled);
  // Again on the stopped emitter: one burst, and the emitter stops again.
  Helper::createFxOnce(once);
  EXPECT_EQ(Effect::getState(label).triggers, 1u);
  EXPECT_FALSE(Effect::getState(label).emitterEnabled);

  Helper::stopParticleEffectOnShape(label);
  EXPECT_FALSE(Effect::isAlive(label));
  const uint64_t before = assertions();
  Helper::createFxLoop(Helper::FxParameters{});
  EXPECT_GT(assertions(), before);
}

// A template below the root ("a"'s own tree) copied below a second root: names, components
// and image flags arrive at every depth; the template keeps its tree; the copies are new shapes.
TEST_F(IngameMenuShapeHelpers, CopiedChildrenKeepTheirTreeComponentsAndImageFlags)
{
  const char* text = R"({"name": "helpers_template", "children": [
      {"name": "bg", "components": [{"type": "Image", "image": "white", "flags": 32}]},
      {"name": "group", "children": [
        {"name": "count", "components": [{"type": "Text", "text": "12"}]},
        {"name": "deeper", "children": [{"name": "leaf"}]}]}]})";
  rapidjson::Document document;
  ASSERT_TRUE(Tessel::Foundation::JsonParse::parse<0>(document, text, std::strlen(text)));
  Tessel::Foundation::String error;
  const Ref source = UI::System::createShape(document, root, error);
  ASSERT_TRUE(source.valid()) << error.c_str();
  const Ref target = Helper::getShapeFromHierachy(root, {Name32("a")});
  const uint32_t ownChildren = UI::Shape::getChildCount(target);
  std::vector<Ref> rootsBefore;
  UI::Shape::collectRootShapes(rootsBefore);

  Helper::copyShapeChildren(source, target);
  ASSERT_EQ(UI::Shape::getChildCount(target), ownChildren + 2u);
  const Ref bg = UI::Shape::findChildByName(target, Name32("bg"));
  ASSERT_TRUE(bg.valid());
  EXPECT_EQ(UI::Component::Image::getImageFlags(bg), 32u);
  EXPECT_EQ(UI::Component::Image::getImageName(bg), Name32("white"));
  const Ref count = Helper::getShapeFromHierachy(target, {Name32("group"), Name32("count")});
  EXPECT_EQ(UI::Component::Text::getText(count), "12");
  EXPECT_TRUE(Helper::getShapeFromHierachy(target, {Name32("group"), Name32("deeper"), Name32("leaf")}).valid());
  // One copy per shape: "group" has its two children, once.
  EXPECT_EQ(UI::Shape::getChildCount(UI::Shape::findChildByName(target, Name32("group"))), 2u);
  EXPECT_FALSE(bg == UI::Shape::findChildByName(source, Name32("bg")));
  EXPECT_EQ(UI::Shape::getChildCount(source), 2u);
  // The copies were made as roots and handed to the target: no root is left over.
  std::vector<Ref> rootsAfter;
  UI::Shape::collectRootShapes(rootsAfter);
  EXPECT_EQ(rootsAfter.size(), rootsBefore.size());

  // A shape never becomes a child of its own subtree; a gone parent changes nothing.
  const Ref a = UI::Shape::findChildByName(root, Name32("a"));
  UI::Shape::setParent(a, bg);
  EXPECT_EQ(UI::Shape::getParent(a), root);
  UI::Shape::destroyHierarchy(source);
  EXPECT_FALSE(UI::Shape::isAlive(source));
  UI::Shape::setParent(bg, source);
  EXPECT_EQ(UI::Shape::getParent(bg), target);
}

namespace
{
// A widget that is only its root shape.
class RootOnlyWidget : public Vantrel::UINext::ComplexWidget
{
public:
  void initShapes(Ref p_Root, Name32) override { shapeRoot = p_Root; }
  void update() override {}
  bool onInputPushed(const Tessel::Core::Next::PolledEventData&) override { return false; }
  bool onInputAction(Name32) override { return false; }
};
} // namespace

// A widget placed on a slot takes the slot's whole placement, the point it is placed by and
// the point its children are measured from included: it covers the slot, and its children sit
// where they would sit in the slot.
TEST_F(IngameMenuShapeHelpers, AWidgetOnASlotCoversItAndMeasuresItsChildrenAsTheSlotDoes)
{
  const char* text = R"({"name": "helpers_page", "size": [0, 320, 0, 180], "children": [
      {"name": "slot", "size": [0, 120, 0, 60], "position": [0, -40, 0, 20], "pivot": [0, 1], "childAnchor": [0, 0],
       "rotation": 0.25, "scale": [0.5, 1, 1], "depthOffset": 3,
       "children": [{"name": "slot_mark", "size": [0, 10, 0, 10], "position": [0, 15, 0, -5]}]},
      {"name": "widget", "size": [0, 50, 0, 50], "position": [0, 60, 0, -30],
       "children": [{"name": "widget_mark", "size": [0, 10, 0, 10], "position": [0, 15, 0, -5]}]}]})";
  rapidjson::Document document;
  ASSERT_TRUE(Tessel::Foundation::JsonParse::parse<0>(document, text, std::strlen(text)));
  Tessel::Foundation::String error;
  const Ref page = UI::System::createShape(document, Ref::Invalid, error);
  ASSERT_TRUE(page.valid()) << error.c_str();
  const Ref slot = UI::Shape::findChildByName(page, Name32("slot"));
  RootOnlyWidget widget;
  widget.initShapes(UI::Shape::findChildByName(page, Name32("widget")), Name32::Blank);

  Vantrel::UINext::placeWidgetOnSlot(nullptr, &widget, slot);
  const auto shape = [&](const Ref& p_Parent, const char* p_Name) {
    return UI::System::getShape(UI::Shape::findDeepChildByName(p_Parent, Name32(p_Name)));
  };
  const glm::vec2 screen(320.0f, 180.0f);
  const Tessel::UI3D::Shape* placed = UI::System::getShape(widget.getShapeRoot());
  const Tessel::UI3D::Shape* target = UI::System::getShape(slot);
  EXPECT_EQ(placed->getScreenRect(screen).min, target->getScreenRect(screen).min);
  EXPECT_EQ(placed->getScreenRect(screen).max, target->getScreenRect(screen).max);
  EXPECT_EQ(placed->getRotation(), 0.25f);
  EXPECT_EQ(placed->getDepthOffset(), 3.0f);
  EXPECT_EQ(shape(page, "widget_mark")->getScreenRect(screen).min, shape(page, "slot_mark")->getScreenRect(screen).min);
  UI::System::destroyShape(page);
}

TEST(IngameMenuIdlePose, TheMenuVariantOfTheSelectorOrTheBodysSelectorPlaysTheIdle)
{
  using namespace Tessel::Core;
  struct Case
  {
    Name32 current;
    bool menuVariant;
    Name32 body;
    Name32 expected;
    bool plays;
  };
  // The body's selector follows the template of the head's configuration, not its name.
  std::unique_ptr<MorphConfigurationManager> configurations;
  if (!MorphConfigurationManager::hasInstance())
    configurations = std::make_unique<MorphConfigurationManager>();
  rapidjson::Document document;
  document.Parse(R"({"configurations": [{"name": "menu_test_female_head", "template": "0x98E28594"},
                                        {"name": "menu_test_body", "template": "head_template_male"}]})");
  ASSERT_EQ(MorphConfigurationManager::getInstance()->load(document, "the idle pose test"), 2u);
  const Case cases[] = {
      {Name32("hero_hand2"), true, Name32::Blank, Name32(0x4fc2cab0u), true},
      {Name32(0x4956d796u), true, Name32::Blank, Name32(0xfbc96fe8u), true},
      {Name32("menu_test_other"), true, Name32::Blank, Name32("menu_test_other"), false},
      {Name32("hero_hand2"), false, Name32("menu_test_female_head"), Name32(0x892ba106u), true},
      {Name32("hero_hand2"), false, Name32("menu_test_body"), Name32(0x4816e045u), true},
      // A configuration named like the female template is not one.
      {Name32("hero_hand2"), false, Name32(0x98e28594u), Name32(0x4816e045u), true},
  };
  for (const Case& c : cases)
  {
    Ptr<GameObject> character(new GameObject(Name32("menu_test_character")));
    auto* animation = new SkeletalAnimationComponent();
    animation->setAnimationSelectorName(c.current);
    character->addComponent(Ptr<GameObjectComponent>(animation));
    auto* actor = new ActorControllerComponent();
    character->addComponent(Ptr<GameObjectComponent>(actor));
    Ptr<GameObject> head(new GameObject(Name32("head")));
    auto* morph = new MorphMeshComponent();
    morph->setBaseMorphMeshConfigurationName(c.body);
    head->addComponent(Ptr<GameObjectComponent>(morph));
    character->addChild(head);
    Helper::playIdleAnimation(character.get(), c.menuVariant, 1.0f);
    EXPECT_EQ(animation->getAnimationSelectorName(), c.expected) << c.current.getString();
    EXPECT_EQ(!actor->m_ReactionAnimations.empty(), c.plays) << c.current.getString();
    if (c.plays)
    {
      EXPECT_EQ(actor->m_ReactionAnimations.back().first, Name32(0x46f5c7b4u));
    }
  }
}
} // namespace
