// The hint and AR hint components: descriptions, flags, properties, stored form and the
// announcements to the HUD.
#include "TesselCoreEventArgs.h"
#include "TesselCoreLevel.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "VTHintComponents.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Vantrel::ARHintComponent;
using Vantrel::ARHintComponentDesc;
using Vantrel::HintComponent;
using Vantrel::HintComponentDesc;
using Vantrel::HintFlags;

// Counts the hint announcements fired on one owner.
struct Announcements
{
  // The bound handlers hold this object's address, so it must stay where it was built until the
  // destructor has taken both out again.
  Announcements()
  {
    Object::Connect(Name32(0xb17ecadfu), EventHandler::bind<&Announcements::onAdded>(this), 0u, false, false, nullptr);
    Object::Connect(Name32(0x456531ffu), EventHandler::bind<&Announcements::onRemoved>(this), 0u, false, false, nullptr);
  }
  ~Announcements()
  {
    // Names each handler by binding the same method to the same object again; event and method
    // must pair up exactly as in the constructor.
    Object::Disconnect(Name32(0xb17ecadfu), EventHandler::bind<&Announcements::onAdded>(this));
    Object::Disconnect(Name32(0x456531ffu), EventHandler::bind<&Announcements::onRemoved>(this));
  }
  bool onAdded(EventArgs& p_Args)
  {
    ++added;
    sender = p_Args.getSender();
    return false;
  }
  bool onRemoved(EventArgs& p_Args)
  {
    ++removed;
    // Judged while the event runs, because the sender may be gone when the test reads the result.
    // A null sender casts to null and so counts as no object.
    removedFromAnObject = dynamic_cast<GameObject*>(p_Args.getSender()) != nullptr;
    return false;
  }
  int added = 0;
  int removed = 0;
  // Holds the sender of the last added announcement only. The tests compare the address and never
  // look through it.
  Object* sender = nullptr;
  bool removedFromAnObject = false;
};

// Returns the first property whose name hash matches, or null, so callers assert before they use
// it. The pointer is used after the local list is gone.
const Property* findProperty(const Object& p_Object, const char* p_Name)
{
  PropertyList list;
  p_Object.addPropertiesToList(list);
  for (const PropertyEntry& entry : list)
  {
    if (entry.property->getName() == Name32(p_Name))
      return entry.property;
  }
  return nullptr;
}

// The finder bit is dropped on both ways in from a description, the constructor and
// initFromDescription, while setHintFlags and saveToDescription keep it.
TEST(HintComponentFlags, FinderMarkIsNeverTakenFromData)
{
  for (uint8_t flags : {uint8_t(0x00u), uint8_t(0x40u), uint8_t(0x7Fu), uint8_t(0x45u), uint8_t(0x3Fu)})
  {
    HintComponentDesc desc;
    desc.flags = flags;
    GameObject owner(Name32("hint_owner"));
    HintComponent hint(&owner, &desc);
    EXPECT_EQ(hint.getHintFlags(), flags & ~HintFlags::MarkedByFinder) << int(flags);
    // Written back unchanged, dropped again on the next read.
    hint.setHintFlags(flags);
    HintComponentDesc saved;
    EXPECT_TRUE(hint.saveToDescription(saved));
    EXPECT_EQ(saved.flags, flags);
    EXPECT_TRUE(hint.initFromDescription(saved));
    EXPECT_EQ(hint.getHintFlags(), flags & ~HintFlags::MarkedByFinder);
  }
}

TEST(HintComponentFlags, TextFormAndVisibleBit)
{
  GameObject owner(Name32("hint_owner"));
  HintComponent hint(&owner, nullptr);
  // Without a description the defaults apply. Visible is 1 and TutorialHint 4, as the values below
  // show, so 3 is Visible plus the bit of value 2.
  EXPECT_EQ(hint.getHintFlags(), 3u);
  const Property* flags = findProperty(hint, "HintFlags");
  ASSERT_NE(flags, nullptr);
  // Setting replaces the whole value instead of adding to it: 3 becomes 1 + 4 = 5. Blanks around
  // the names are ignored, and reading gives the names back without them.
  EXPECT_TRUE(flags->set(&hint, " Visible |  TutorialHint "));
  EXPECT_EQ(hint.getHintFlags(), 5u);
  EXPECT_STREQ(flags->get(&hint).c_str(), "Visible|TutorialHint");
  // One unknown name spoils the whole text, even beside a known one.
  EXPECT_FALSE(flags->isValidString("Visible|Shiny"));
  hint.setHintFlags(0u);
  EXPECT_STREQ(flags->get(&hint).c_str(), "");
  hint.setHintFlags(7u);
  // Clears the visible bit alone: 7 becomes 6.
  hint.setHintVisible(false);
  EXPECT_EQ(hint.getHintFlags(), 6u);
  EXPECT_FALSE(hint.getHintVisible());

  // Nine properties in their order.
  PropertyList list;
  hint.addPropertiesToList(list);
  const char* names[] = {"HintVisible", "HintFlags", "DisplayDistanceOverride", "HintObjectOverride", "HintOffset",
                         "HintTitle", "HintDescription", "HintIcon", "HintBackgroundIcon"};
  // The nine are looked for at the end of the list, since other properties may come before them.
  // The check also keeps the unsigned size() - 9 from wrapping round.
  ASSERT_GE(list.size(), 9u);
  for (size_t i = 0u; i < 9u; ++i)
    EXPECT_EQ(list[list.size() - 9u + i].property->getName(), Name32(names[i])) << names[i];
}

TEST(HintComponentDescription, StoredFieldsInOrderWithoutTheBackground)
{
  HintComponentDesc written;
  written.flags = 0x25u;
  written.displayDistanceOverride = 42.5f;
  written.hintObjectOverride = Name32("hint_anchor");
  written.hintOffset = glm::vec3(1.0f, 2.0f, 3.0f);
  written.hintTitle = Name32("hint_title");
  written.hintDescription = Name32("hint_text");
  written.hintIcon = Name32("hint_icon");
  written.hintBackgroundIcon = Name32("hint_background");
  MemoryWriteSerializer writer;
  written.serialize(writer);
  const MemoryWriteSerializer::Bytes& bytes = writer.getData();
  // One byte of flags, four of distance, four of override name, twelve of offset and three names
  // of four bytes make 33. A stored background would make it 37.
  ASSERT_EQ(bytes.size(), 1u + 4u + 4u + 12u + 4u * 3u);
  EXPECT_EQ(bytes[0], 0x25u);
  float distance = 0.0f;
  // Offset 1 follows the flags byte and is not aligned for a float, hence the copy.
  std::memcpy(&distance, &bytes[1], sizeof(distance));
  EXPECT_FLOAT_EQ(distance, 42.5f) << "the distance comes before the override name";

  HintComponentDesc read;
  MemoryReadSerializer reader(bytes.data(), bytes.size());
  read.serialize(reader);
  EXPECT_FALSE(reader.hasFailed());
  EXPECT_EQ(read.flags, written.flags);
  EXPECT_FLOAT_EQ(read.displayDistanceOverride, written.displayDistanceOverride);
  EXPECT_EQ(read.hintObjectOverride, written.hintObjectOverride);
  EXPECT_EQ(read.hintOffset, written.hintOffset);
  EXPECT_EQ(read.hintTitle, written.hintTitle);
  EXPECT_EQ(read.hintDescription, written.hintDescription);
  EXPECT_EQ(read.hintIcon, written.hintIcon);
  // Set before writing but not stored, so the reader's name stays at its invalid default.
  EXPECT_FALSE(read.hintBackgroundIcon.valid());
  EXPECT_EQ(read.typeName, Name32("Hint"));
}

TEST(HintComponentLifecycle, OverrideObjectAndAnnouncements)
{
  Announcements seen;
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  Ptr<GameObject> owner(new GameObject(Name32("hint_owner")));
  HintComponentDesc desc;
  desc.hintObjectOverride = Name32("hint_anchor");
  {
    // With no main level there is nowhere to find the anchor, so the hint falls back to its owner.
    HintComponent hint(owner.get(), &desc);
    EXPECT_EQ(hint.overrideObject, nullptr);
    EXPECT_EQ(hint.getHintObject(), owner.get());
    hint.unload();
    EXPECT_EQ(seen.removed, 0) << "never loaded: nothing to remove";

    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("hint_level"))));
    Ptr<GameObject> anchor(new GameObject(Name32("hint_anchor")));
    LevelManager::getInstance()->getMainLevel()->addObject(anchor);
    hint.load();
    // The second load must not announce again; the count stays at 1.
    hint.load();
    EXPECT_EQ(seen.added, 1);
    EXPECT_EQ(seen.sender, owner.get());
    EXPECT_EQ(hint.getHintObject(), anchor.get());

    // A name that matches no object sends the hint back to its owner, even while it is loaded.
    hint.setHintObjectOverride(Name32("no_such_object"));
    EXPECT_EQ(hint.getHintObject(), owner.get());
    hint.unload();
    hint.unload();
    EXPECT_EQ(seen.removed, 1);
    // Loaded once more so that the hint goes out of scope while loaded, which makes the second
    // added and the second removed announcement.
    hint.load();
  }
  EXPECT_EQ(seen.added, 2);
  EXPECT_EQ(seen.removed, 2) << "a loaded hint announces its removal when it goes";
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
}

// A loaded hint that goes with its object (a level torn down while the HUD still listens) is
// announced without that object: the object's other components are being destroyed, so a
// listener that looked into it, as the HUD looks for the object's hint, would read freed memory.
TEST(HintComponentLifecycle, AHintGoingWithItsObjectIsAnnouncedWithoutTheObject)
{
  Announcements seen;
  {
    Ptr<GameObject> owner(new GameObject(Name32("hint_goes")));
    // The object owns the hint here, unlike the local hint of the test above, so releasing the
    // last reference to the owner destroys both.
    owner->addComponent(Ptr<GameObjectComponent>(new HintComponent(owner.get(), nullptr)));
    owner->findComponent<HintComponent>()->load();
    ASSERT_EQ(seen.added, 1);
    EXPECT_EQ(seen.sender, owner.get());
  }
  EXPECT_EQ(seen.removed, 1);
  EXPECT_FALSE(seen.removedFromAnObject);
}

TEST(HintComponentAR, DefaultsPropertiesAndStoredForm)
{
  ARHintComponentDesc fresh;
  EXPECT_FLOAT_EQ(fresh.distanceDisplayMax, 1000.0f);
  EXPECT_FALSE(fresh.enabled);
  // glm takes w first, so this is the identity rotation.
  EXPECT_EQ(fresh.offsetRotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(fresh.typeName, Name32("ARHint"));

  ARHintComponentDesc written;
  written.presetName = Name32("ar_preset");
  written.distanceDisplayMax = 250.0f;
  written.enabled = true;
  written.offsetPosition = glm::vec3(0.0f, 5.0f, 0.0f);
  written.offsetRotation = glm::quat(0.5f, 0.5f, 0.5f, 0.5f);
  MemoryWriteSerializer writer;
  written.serialize(writer);
  // 16 + 4 + 8 + 1 + 12 + 16 = 57 bytes; the last two parts are the position's three floats and
  // the rotation's four.
  EXPECT_EQ(writer.getData().size(), 4u * 4u + 4u + 4u * 2u + 1u + 12u + 16u);
  ARHintComponentDesc read;
  MemoryReadSerializer reader(writer.getData().data(), writer.getData().size());
  read.serialize(reader);
  EXPECT_FALSE(reader.hasFailed());
  EXPECT_EQ(read.presetName, written.presetName);
  EXPECT_FLOAT_EQ(read.distanceDisplayMax, 250.0f);
  EXPECT_TRUE(read.enabled);
  EXPECT_EQ(read.offsetPosition, written.offsetPosition);
  EXPECT_EQ(read.offsetRotation, written.offsetRotation);

  GameObject owner(Name32("ar_owner"));
  ARHintComponent hint(&owner, &read);
  EXPECT_EQ(hint.getARHintPresetName(), Name32("ar_preset"));
  EXPECT_TRUE(hint.getTicking());
  const Property* distance = findProperty(hint, "DistanceDisplayMax");
  ASSERT_NE(distance, nullptr);
  // The text is parsed into the live component, and saving must then give 600 instead of the 250
  // it was built from.
  EXPECT_TRUE(distance->set(&hint, "600"));
  EXPECT_FLOAT_EQ(hint.getDistanceDisplayMax(), 600.0f);
  ARHintComponentDesc saved;
  EXPECT_TRUE(hint.saveToDescription(saved));
  EXPECT_FLOAT_EQ(saved.distanceDisplayMax, 600.0f);
  EXPECT_EQ(saved.typeName, Name32("ARHint"));
}
} // namespace
