// Limb highlighting through the renderer interface: refreshing, the 32-entry list, fading,
// permanent entries, removal by group and key, dead meshes and the weapon of an arm.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreMorphMeshComponent.h"
#include "TesselCoreRendererInterface.h"
#include "VTLimbHighlighting.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Math2::Color;
using Vantrel::LimbHighlighting;

// The render pass group bit a mesh carries while its highlight is shown; the tests read it back
// from the renderer.
constexpr uint32_t kGroupBit = 1u << 29u;
const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};

// Highlight entries and renderer data are static, so they are emptied both before and after each
// test. The entries go first, because clearing them also takes their meshes out of the render pass
// group, which needs the renderer's data still in place.
class LimbHighlightingWorld : public ::testing::Test
{
protected:
  void SetUp() override
  {
    LimbHighlighting::clearAll();
    RendererInterface::reset();
  }
  void TearDown() override
  {
    LimbHighlighting::clearAll();
    RendererInterface::reset();
  }
  // A part with a shown model and a live mesh instance.
  Ptr<GameObject> part(const char* p_Name, RendererInterface::Ref* p_Mesh = nullptr)
  {
    Ptr<GameObject> object(new GameObject(Name32(p_Name)));
    auto* model = new ModelComponent();
    model->setModelName(Name32("model"));
    const RendererInterface::Ref mesh = RendererInterface::createMeshInstance();
    // The component stores the mesh reference as plain bits; meshOf turns them back into a
    // reference.
    model->setMeshInstanceRef(mesh.toBits());
    // The object owns the component from here on.
    object->addComponent(Ptr<GameObjectComponent>(model));
    if (p_Mesh != nullptr)
      *p_Mesh = mesh;
    return object;
  }
  static RendererInterface::Ref meshOf(GameObject& p_Object)
  {
    return RendererInterface::Ref::fromBits(p_Object.findComponent<ModelComponent>()->getMeshInstanceRef());
  }
};

TEST_F(LimbHighlightingWorld, SameMeshAndColourRefreshesOtherColourAdds)
{
  RendererInterface::Ref mesh;
  Ptr<GameObject> arm = part("arm", &mesh);
  LimbHighlighting::highlightObject(3, 0, Vantrel::HighlightSelf, 2.0f, kRed, arm.get(), Name32());
  LimbHighlighting::update(0.5f);
  // Entries are matched by mesh and colour, not by group and key. This call therefore resets the
  // existing entry to 3 s and full intensity, undoing the fade of the half second above, but the
  // entry keeps group 3 and key 0.
  LimbHighlighting::highlightObject(4, 1, Vantrel::HighlightSelf, 3.0f, kRed, arm.get(), Name32());
  ASSERT_EQ(LimbHighlighting::entries().size(), 1u);
  const Vantrel::LimbHighlightingEntry& entry = *LimbHighlighting::entries().begin();
  EXPECT_EQ(entry.groupId, 3);
  EXPECT_EQ(entry.key, 0);
  EXPECT_FLOAT_EQ(entry.timeLeft, 3.0f);
  EXPECT_FLOAT_EQ(entry.intensity, 1.0f);
  // Another colour on the same mesh is a separate entry.
  LimbHighlighting::highlightObject(3, 0, Vantrel::HighlightSelf, 2.0f, kBlue, arm.get(), Name32());
  EXPECT_EQ(LimbHighlighting::entries().size(), 2u);
}

TEST_F(LimbHighlightingWorld, ThirtyThirdRequestIsRefusedAndLogged)
{
  std::vector<Ptr<GameObject>> parts;
  for (int i = 0; i < 32; ++i)
  {
    // The highlight calls take plain pointers, so the vector keeps the objects alive for the whole
    // test.
    parts.push_back(part("part"));
    LimbHighlighting::highlightObject(i, 0, Vantrel::HighlightSelf, -1.0f, kRed, parts.back().get(), Name32());
  }
  ASSERT_EQ(LimbHighlighting::entries().size(), 32u);
  std::vector<Tessel::Foundation::String> logged;
  Log* log = LogManager::getDefaultLog();
  // The lambda writes to a local vector, so the previous listener is put back before the checks.
  Log::Listener previous = log->setListener([&logged](const LogEntry& p_Entry) { logged.push_back(p_Entry.text); });
  Ptr<GameObject> extra = part("extra");
  LimbHighlighting::highlightObject(40, 0, Vantrel::HighlightSelf, -1.0f, kRed, extra.get(), Name32());
  // Even a refresh of an existing entry is refused while the list is full.
  LimbHighlighting::highlightObject(0, 0, Vantrel::HighlightSelf, 5.0f, kRed, parts[0].get(), Name32());
  log->setListener(previous);
  EXPECT_EQ(LimbHighlighting::entries().size(), 32u);
  EXPECT_EQ(RendererInterface::getRenderPassGroupMask(meshOf(*extra)), 0u);
  // The first entry is still permanent: the refused refresh didn't change its time to 5 s.
  EXPECT_FLOAT_EQ(LimbHighlighting::entries().begin()->timeLeft, -1.0f);
  // One log entry for each of the two refused calls.
  EXPECT_EQ(logged.size(), 2u);
}

TEST_F(LimbHighlightingWorld, DurationsShowFadeAndEnd)
{
  struct Case
  {
    const char* label;
    float duration;
    bool shownAtOnce;
    size_t entriesAfterFirstUpdate;
    float intensityAfterFirstUpdate;
  };
  const float dt = 0.1f;
  // Only exactly -1 is permanent; another negative time is shown at once but ends at the next
  // update. A positive time isn't shown until the first update, which takes dt off the time and
  // then lowers the intensity by dt over what is left: 2.0 - 0.1 = 1.9, and 1 - 0.1 / 1.9 is about
  // 0.947. Zero ends without having been shown.
  const Case cases[] = {
      {"permanent", -1.0f, true, 1u, 1.0f},
      {"negative above -1 ends at the next update", -0.5f, true, 0u, 0.0f},
      {"positive fades by dt over the time left", 2.0f, false, 1u, 1.0f - dt / (2.0f - dt)},
      {"zero ends at the next update", 0.0f, false, 0u, 0.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    // Drops the permanent entry of the first case, which would otherwise be counted in the next
    // one.
    LimbHighlighting::clearAll();
    RendererInterface::Ref mesh;
    Ptr<GameObject> arm = part("arm", &mesh);
    LimbHighlighting::highlightObject(1, 0, Vantrel::HighlightSelf, c.duration, kRed, arm.get(), Name32());
    EXPECT_EQ(RendererInterface::getRenderPassGroupMask(mesh) == kGroupBit, c.shownAtOnce);
    // Before the first update a timed highlight has sent nothing to the renderer, so its intensity
    // reads 0.
    EXPECT_FLOAT_EQ(RendererInterface::getLimbHighlightData(mesh).intensity, c.shownAtOnce ? 1.0f : 0.0f);
    LimbHighlighting::update(dt);
    ASSERT_EQ(LimbHighlighting::entries().size(), c.entriesAfterFirstUpdate);
    if (c.entriesAfterFirstUpdate != 0u)
    {
      EXPECT_NEAR(LimbHighlighting::entries().begin()->intensity, c.intensityAfterFirstUpdate, 1e-6f);
      // The entry and the renderer must hold the same intensity after an update.
      EXPECT_NEAR(RendererInterface::getLimbHighlightData(mesh).intensity, c.intensityAfterFirstUpdate, 1e-6f);
      EXPECT_EQ(RendererInterface::getRenderPassGroupMask(mesh), kGroupBit);
    }
    else
    {
      EXPECT_EQ(RendererInterface::getRenderPassGroupMask(mesh), 0u);
    }
  }
}

TEST_F(LimbHighlightingWorld, TimedEntryFadesOutAndLeavesTheGroup)
{
  RendererInterface::Ref mesh;
  Ptr<GameObject> arm = part("arm", &mesh);
  LimbHighlighting::highlightObject(1, 1, Vantrel::HighlightSelf, 1.0f, kRed, arm.get(), Name32());
  int frames = 0;
  // One second in steps of 0.05 takes about 20 updates; the limit of 100 turns an entry that never
  // ends into a failure instead of an endless loop.
  while (!LimbHighlighting::entries().empty() && frames < 100)
  {
    LimbHighlighting::update(0.05f);
    ++frames;
  }
  EXPECT_TRUE(LimbHighlighting::entries().empty());
  // The last update must send the zero intensity as well as clear the group bit, or the mesh would
  // keep a faint glow.
  EXPECT_FLOAT_EQ(RendererInterface::getLimbHighlightData(mesh).intensity, 0.0f);
  EXPECT_EQ(RendererInterface::getRenderPassGroupMask(mesh), 0u);
}

TEST_F(LimbHighlightingWorld, RemovalByGroupKeyAndClearAll)
{
  std::vector<Ptr<GameObject>> parts;
  RendererInterface::Ref meshes[4];
  // Read together, the arrays give the pairs (1, 0), (2, 1), (1, 1) and (2, 0), so each group and
  // each key occurs twice.
  const int32_t groups[4] = {1, 2, 1, 2};
  const int32_t keys[4] = {0, 1, 1, 0};
  for (int i = 0; i < 4; ++i)
  {
    parts.push_back(part("part", &meshes[i]));
    LimbHighlighting::highlightObject(groups[i], keys[i], Vantrel::HighlightSelf, -1.0f, kRed, parts.back().get(), Name32());
  }
  // Matches on key 1 in every group, which removes parts 1 and 2 and leaves 0 and 3.
  LimbHighlighting::removeHighlights(LimbHighlighting::kAnyGroup, 1);
  ASSERT_EQ(LimbHighlighting::entries().size(), 2u);
  EXPECT_EQ(LimbHighlighting::entries().begin()->meshInstance, meshes[0]);
  EXPECT_EQ(RendererInterface::getRenderPassGroupMask(meshes[1]), 0u);
  EXPECT_EQ(RendererInterface::getRenderPassGroupMask(meshes[3]), kGroupBit);
  // Group and key must both match: part 3 goes, while part 0 with the same key but group 1 stays.
  LimbHighlighting::removeHighlights(2, 0);
  ASSERT_EQ(LimbHighlighting::entries().size(), 1u);
  LimbHighlighting::clearAll();
  EXPECT_TRUE(LimbHighlighting::entries().empty());
  EXPECT_EQ(RendererInterface::getRenderPassGroupMask(meshes[0]), 0u);
}

TEST_F(LimbHighlightingWorld, DeadMeshIsDroppedWithoutARendererCall)
{
  RendererInterface::Ref mesh;
  Ptr<GameObject> arm = part("arm", &mesh);
  // The entry is permanent, so only the dead mesh can be the reason for its removal.
  LimbHighlighting::highlightObject(1, 0, Vantrel::HighlightSelf, -1.0f, kRed, arm.get(), Name32());
  RendererInterface::destroyMeshInstance(mesh);
  // Taken after the mesh is destroyed, so the comparison at the end covers the update alone.
  const uint32_t calls = RendererInterface::getGroupMaskCallCount();
  LimbHighlighting::update(0.1f);
  EXPECT_TRUE(LimbHighlighting::entries().empty());
  EXPECT_EQ(RendererInterface::getGroupMaskCallCount(), calls);
}

TEST_F(LimbHighlightingWorld, WhichPartsAnObjectOffers)
{
  struct Case
  {
    const char* label;
    bool modelShown;
    bool morph;
    float duration;
    bool active;
    size_t entries;
  };
  // An object with a hidden model still counts if it shows a morph mesh and the highlight lasts
  // long enough: 0.6 s qualifies and 0.5 s doesn't. An inactive object offers nothing, even with a
  // shown model.
  const Case cases[] = {
      {"shown model", true, false, 1.0f, true, 1u},
      {"inactive object", true, false, 1.0f, false, 0u},
      {"hidden model, no morph mesh", false, false, 1.0f, true, 0u},
      {"hidden model, shown morph mesh, long", false, true, 0.6f, true, 1u},
      {"hidden model, shown morph mesh, short", false, true, 0.5f, true, 0u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    LimbHighlighting::clearAll();
    RendererInterface::Ref mesh;
    Ptr<GameObject> object = part("part", &mesh);
    object->findComponent<ModelComponent>()->setModelVisible(c.modelShown);
    if (c.morph)
    {
      auto* morph = new MorphMeshComponent();
      morph->setBaseMorphMeshConfigurationName(Name32("base"));
      // The morph mesh gets an instance of its own, so the check below can tell which one was
      // highlighted.
      morph->setMeshInstanceRef(RendererInterface::createMeshInstance().toBits());
      object->addComponent(Ptr<GameObjectComponent>(morph));
    }
    object->setActive(c.active);
    LimbHighlighting::highlightObject(1, 0, Vantrel::HighlightSelf, c.duration, kRed, object.get(), Name32());
    ASSERT_EQ(LimbHighlighting::entries().size(), c.entries);
    if (c.entries != 0u)
    {
      // Even when the morph mesh is what qualifies the object, the entry refers to the model's
      // mesh.
      EXPECT_EQ(LimbHighlighting::entries().begin()->meshInstance, mesh);
    }
  }
  // A null object is accepted; the call only has to return.
  LimbHighlighting::highlightObject(1, 0, Vantrel::HighlightSelf, 1.0f, kRed, nullptr, Name32());
}

TEST_F(LimbHighlightingWorld, ChildrenAndTheWeaponOfAnArm)
{
  struct Case
  {
    const char* label;
    uint32_t arm;
    uint32_t itemFlags;
    bool suppressed;
    bool weaponLit;
  };
  // The weapon glows with the arm that holds it, and with the other arm only if the item has the
  // two-handed flag 0x80000. The variable set on the character suppresses it, and a part that
  // isn't an arm never lights it, two-handed or not.
  const Case cases[] = {
      {"weapon arm", 0xAAA4A62Fu, 0u, false, true},
      {"other arm, one-handed", 0xAAA4A629u, 0u, false, false},
      {"other arm, two-handed", 0xAAA4A629u, 0x80000u, false, true},
      {"weapon arm, suppressed", 0xAAA4A62Fu, 0u, true, false},
      {"not an arm", 0x12345678u, 0x80000u, false, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    LimbHighlighting::clearAll();
    Ptr<GameObject> character(new GameObject(Name32("character")));
    auto* actor = new ActorControllerComponent();
    auto* gear = new CombatGearComponent();
    auto* data = new GenericDataComponent();
    character->addComponent(Ptr<GameObjectComponent>(actor));
    character->addComponent(Ptr<GameObjectComponent>(gear));
    character->addComponent(Ptr<GameObjectComponent>(data));
    if (c.suppressed)
      data->setIntVariable(Name32(0x0CB625DFu), 1);
    // The item type manager is shared by all cases, so the label serves as a distinct name for
    // each item type. The case's flags are added to the base flag 0x2.
    ItemType* sword = ItemTypeManager::getInstance()->addItemType(Name32(c.label), 0x2u | c.itemFlags);
    gear->setCombatGearSlotItemType(0u, sword);
    RendererInterface::Ref weaponMesh;
    Ptr<GameObject> weapon = part("weapon", &weaponMesh);
    // A plain pointer: the local variable keeps the weapon alive while the controller refers to
    // it.
    actor->m_WeaponObjects[0] = weapon.get();
    Ptr<GameObject> arm = part("arm");
    Ptr<GameObject> exo = part("exo");
    // The child is recognised by its name, so the name given at creation is replaced with the
    // expected id.
    exo->setName(Name32(0x32343BDCu));
    arm->addChild(exo);
    // The gear, the controller and the variable belong to the character, and the call below
    // receives only the arm, so the weapon can be reached only through this parent link.
    character->addChild(arm);
    LimbHighlighting::highlightObject(1, 1, 0xEu, 1.25f, kRed, arm.get(), Name32(c.arm));
    // The entries are searched by mesh because the exo child has one as well, and their order
    // isn't part of the check.
    bool weaponLit = false;
    for (const Vantrel::LimbHighlightingEntry& entry : LimbHighlighting::entries())
      weaponLit = weaponLit || entry.meshInstance == weaponMesh;
    EXPECT_EQ(weaponLit, c.weaponLit);
    // The exo child always glows; the arm itself is not asked for (no self bit).
    EXPECT_EQ(LimbHighlighting::entries().size(), c.weaponLit ? 2u : 1u);
  }
}
} // namespace
