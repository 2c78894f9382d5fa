// The lights, particle effects and sound loops of a finished victim or a destroyed drone fade
// out, and the player switches the lights of the armour.

#include "TesselCoreApplication.h"
#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLightComponent.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreParticleGpuEffectComponent.h"
#include "TesselCoreSoundComponent.h"
#include "TesselUI3DShape.h"
#include "VTApplicationModule.h"
#include "VTArmorItemData.h"
#include "VTGameplay.h"

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

namespace hard_coded_gameplay_effects_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

// A fade is found by comparing these with the property name its interpolator carries, so they have
// to be the very names the fades are started on.
const Name32 kLightIntensity("LightIntensity");
const Name32 kScattering(LightComponent::kScatteringIntensityProperty);
const Name32 kEmissionRate("GpuEmissionRateFactor");
const Name32 kParticleOpacity(ParticleGpuEffectComponent::kGpuParticleOpacityFactorProperty);

// The component is handed over in a Ptr, so the raw pointer returned serves only for looking at it
// and is good as long as the object keeps the component.
template <typename T>
T* give(GameObject& p_Object)
{
  T* component = new T();
  p_Object.addComponent(Ptr<GameObjectComponent>(component));
  return component;
}

// The local Ptr ends with this function; from then on the parent's hold keeps the child alive, so
// the result must not be used after the parent is gone.
GameObject* child(GameObject& p_Parent, const char* p_Name)
{
  Ptr<GameObject> object(new GameObject(Name32(p_Name)));
  p_Parent.addChild(object);
  return object.get();
}

// The fade a property runs: its target, duration, easing and clock.
struct Fade
{
  bool running = false;
  // A target of -1 keeps a fade that was not found from passing for one that runs to 0.
  float target = -1.0f;
  float duration = 0.0f;
  uint32_t mode = 0u;
  Name32 clock;
};

// Searches the running interpolators by id, since the gameplay code hands out no id for the fades
// it starts. Owner and property must both match; the match with the lowest id wins, and without
// one the defaults come back with running false.
Fade fadeOf(const Object* p_Object, Name32 p_Property)
{
  InterpolatorManager* interpolators = InterpolatorManager::getInstance();
  Fade fade;
  // The search covers ids 1 to 99999 and ends at the first match. A fade with a higher id would be
  // reported as not running.
  for (uint32_t id = 1u; id < 100000u && !fade.running; ++id)
  {
    const Interpolator* running = interpolators->findRunning(id);
    if (running != nullptr && running->getObject() == p_Object && running->getPropertyName() == p_Property)
    {
      fade.running = true;
      fade.target = running->getTarget().getValue<float>();
      fade.duration = running->getDuration();
      fade.mode = running->getMode();
      fade.clock = running->getClockName();
    }
  }
  return fade;
}

// Base fixture: an application with the game module, an interpolator manager emptied before and
// after the test, and a record of the default log's entries.
class HardCodedGameplayEffects : public ::testing::Test
{
protected:
  HardCodedGameplayEffects()
  {
    // The interpolator manager is shared by the whole process, so a fade left by an earlier test
    // would spoil the running count and the searches by id.
    InterpolatorManager::getInstance()->clear();
    // The members are initialised before this body, so the log vector is ready when the listener
    // is set, and whatever the application and module log while starting is not recorded.
    previousListener = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) { log.push_back(p_Entry); });
  }
  ~HardCodedGameplayEffects() override
  {
    // The listener captures this fixture and writes to its vector, so it is replaced first, before
    // the teardown below can log anything and before the vector is destroyed.
    LogManager::getDefaultLog()->setListener(previousListener);
    InterpolatorManager::getInstance()->clear();
    delete application;
  }

  uint32_t warnings(const char* p_Text) const
  {
    uint32_t count = 0u;
    // Counts entries of exactly level 2 that contain the text. The && binds tighter than the ?:,
    // so both conditions together decide between 1 and 0.
    for (const LogEntry& entry : log)
      count += entry.level == 2 && std::string(entry.text.c_str()).find(p_Text) != std::string::npos ? 1u : 0u;
    return count;
  }

  // The game module owns the scripted gameplay.
  static Vantrel::VantrelAppModule* startModule(Application* p_Application)
  {
    auto* module = new Vantrel::VantrelAppModule(Name32("Ostrakon 2"));
    p_Application->setApplicationModule(module);
    return module;
  }

  // The order of these three matters: the module is built from the application and the gameplay
  // reference is taken from the module, and members are initialised in the order they are
  // declared.
  Application* application = new Application();
  Vantrel::VantrelAppModule* module = startModule(application);
  Vantrel::HardCodedGameplay& gameplay = module->getGameplay();
  std::vector<LogEntry> log;
  Log::Listener previousListener;
};

TEST_F(HardCodedGameplayEffects, AnEventWithoutAGameObjectFadesNothing)
{
  GameObject character(Name32("enemy"));
  LightComponent* light = give<LightComponent>(character);
  // A plain Object as the sender: it is not null, but it is no GameObject either, so the handler
  // has to check the type as well as the pointer.
  Object notAGameObject(Name32("clock"));
  const EventArgs none(nullptr, Name32(), 0u);
  // The character is the first argument while the object itself is null. Its light must stay as it
  // is, so the handler may not fall back on the character.
  const ObjectEventArgs noObject(&character, nullptr, 0u);
  const EventArgs fromOther(&notAGameObject, Name32(), 0u);
  for (const EventArgs* args : {static_cast<const EventArgs*>(nullptr), &none, static_cast<const EventArgs*>(&noObject), &fromOther})
    EXPECT_FALSE(gameplay.onEventFadeOutWeaponEffects(args));
  EXPECT_FALSE(fadeOf(light, kLightIntensity).running);
  EXPECT_EQ(InterpolatorManager::getInstance()->getRunningCount(), 0u);
}

// A victim with a lantern child (a scattering light over a plain one), a torch on its bones,
// and a sword whose own bones carry a glowing gem; the sword hangs in both hands of its gear.
TEST_F(HardCodedGameplayEffects, AFinishedVictimLosesTheGlowOfAllItCarries)
{
  GameObject victim(Name32("enemy"));
  victim.setIdleAnimationName(Name32("idle_sway"));
  SoundComponent* breath = give<SoundComponent>(victim);
  // The two loops differ only in bit 0 of their flags, which shows below that the fade-out clears
  // this bit and leaves the others.
  breath->addSoundLoop(SoundLoop(Name32("breath"), 0x7u));
  breath->addSoundLoop(SoundLoop(Name32("hum"), 0x6u));
  GameObject* lantern = child(victim, "lantern");
  LightComponent* scattering = give<LightComponent>(*lantern);
  // Only this light scatters. The one on the wick keeps the default, so it should get an intensity
  // fade but no scattering fade.
  scattering->m_ScatteringEnabled = true;
  GameObject* wick = child(*lantern, "wick");
  LightComponent* plain = give<LightComponent>(*wick);
  ParticleGpuEffectComponent* sparks = give<ParticleGpuEffectComponent>(*wick);

  GameObject torch(Name32("torch"));
  ParticleGpuEffectComponent* flame = give<ParticleGpuEffectComponent>(torch);
  give<AttachToBoneComponent>(victim)->attachObject(&torch);

  GameObject sword(Name32("sword"));
  GameObject gem(Name32("gem"));
  LightComponent* gemLight = give<LightComponent>(gem);
  give<AttachToBoneComponent>(sword)->attachObject(&gem);
  CombatGearComponent* gear = give<CombatGearComponent>(victim);
  gear->m_MainWeaponObject = &sword;
  // The same sword in both hands makes the collection meet its gem twice.
  gear->m_OffHandWeaponObject = &sword;

  Vantrel::HardCodedGameplay::WeaponEffectObjects objects;
  gameplay.collectWeaponEffectObjects(&victim, objects);
  // Post order: the tree first, then what hangs on the node's bones and its weapons' bones.
  const std::vector<GameObject*> expected = {wick, lantern, &torch, &gem, &gem, &victim};
  EXPECT_EQ(std::vector<GameObject*>(objects.begin(), objects.end()), expected);

  const ObjectEventArgs finisher(&victim, &victim, 0u);
  // The result is false although fades start, just as for an event without an object, so it does
  // not tell whether anything was faded.
  EXPECT_FALSE(gameplay.onEventFadeOutWeaponEffects(&finisher));

  struct Case
  {
    const char* what;
    const Object* owner;
    Name32 property;
    bool faded;
  };
  const Case cases[] = {
      {"scattering light", scattering, kLightIntensity, true},   {"its scattering", scattering, kScattering, true},
      {"plain light", plain, kLightIntensity, true},             {"no scattering to fade", plain, kScattering, false},
      {"sparks", sparks, kEmissionRate, true},                   {"sparks' particles", sparks, kParticleOpacity, true},
      {"torch on a bone", flame, kEmissionRate, true},           {"torch's particles", flame, kParticleOpacity, true},
      {"gem on the sword's bone", gemLight, kLightIntensity, true},
  };
  for (const Case& c : cases)
  {
    const Fade fade = fadeOf(c.owner, c.property);
    EXPECT_EQ(fade.running, c.faded) << c.what;
    // A fade that should not exist has only default values, so there is nothing further to
    // compare.
    if (!c.faded)
      continue;
    EXPECT_EQ(fade.target, 0.0f) << c.what;
    EXPECT_EQ(fade.duration, 0.5f) << c.what;
    EXPECT_EQ(fade.mode, 10u) << c.what;
    // Real time: a finisher's slow motion does not hold the glow.
    EXPECT_FALSE(fade.clock.valid()) << c.what;
  }
  EXPECT_FALSE(victim.getIdleAnimationName().valid());
  // 0x7 loses bit 0 and becomes 0x6; the second loop had 0x6 from the start and stays the same.
  EXPECT_EQ(breath->getSoundLoop(0u)->getSoundLoopFlags(), 0x6u);
  EXPECT_EQ(breath->getSoundLoop(1u)->getSoundLoopFlags(), 0x6u);

  // The fades run out at nothing.
  InterpolatorManager::getInstance()->update(0.6f);
  // The step of 0.6 seconds is longer than the fade of 0.5, so each value has arrived at exactly 0
  // and needs no tolerance.
  EXPECT_EQ(plain->getIntensity(), 0.0f);
  EXPECT_EQ(scattering->getScatteringIntensity(), 0.0f);
  EXPECT_EQ(sparks->getGpuEmissionRateFactor(), 0.0f);
  EXPECT_EQ(flame->getGpuParticleOpacityFactor(), 0.0f);
  EXPECT_EQ(gemLight->getIntensity(), 0.0f);
}

// A destroyed drone raises the event on itself: its own lights go out.
TEST_F(HardCodedGameplayEffects, ADestroyedDroneFadesItsOwnLights)
{
  GameObject drone(Name32(0x1D1947F1u));
  // The light sits on a child, so it is reached only if the drone's tree is walked.
  LightComponent* eye = give<LightComponent>(*child(drone, "eye"));
  // The drone behaviour raises it on the drone's object; the gameplay object hears it there.
  EXPECT_FALSE(drone.fireEvent(Name32(0x2F6984B0u), nullptr));
  EXPECT_TRUE(fadeOf(eye, kLightIntensity).running);
}

// More objects than one fade-out holds: the rest is left alone with a warning, nothing is written
// past the list.
TEST_F(HardCodedGameplayEffects, ATreeTooLargeToFadeKeepsTheRestWithAWarning)
{
  GameObject horde(Name32("horde"));
  std::vector<LightComponent*> lights;
  for (int i = 0; i < 70; ++i)
    lights.push_back(give<LightComponent>(*child(horde, ("torch" + std::to_string(i)).c_str())));
  const ObjectEventArgs finisher(&horde, &horde, 0u);
  gameplay.onEventFadeOutWeaponEffects(&finisher);
  uint32_t faded = 0u;
  for (const LightComponent* light : lights)
    faded += fadeOf(light, kLightIntensity).running ? 1u : 0u;
  // The horde has 71 objects, 70 torches and itself, and the list takes 64. Since children come
  // before their parent, torches 0 to 63 fill it; torches 64 to 69 and the horde are turned away
  // with one warning each, which makes the 7 below.
  EXPECT_EQ(faded, 64u);
  EXPECT_TRUE(fadeOf(lights[63], kLightIntensity).running);
  EXPECT_FALSE(fadeOf(lights[64], kLightIntensity).running);
  EXPECT_EQ(warnings("Too many objects to fade out"), 7u);
}

// Adds notification texts and armour item data to the base fixture. The base part is built first
// and destroyed last, so the application is there throughout.
class HardCodedGameplayArmorLights : public HardCodedGameplayEffects
{
protected:
  HardCodedGameplayArmorLights()
  {
    // Known texts under the ids of the three notices let the tests compare plain words.
    Tessel::UI3D::TextComponent::setLocalizedString(Name32(0x3B73D9A4u), "Lights on");
    Tessel::UI3D::TextComponent::setLocalizedString(Name32(0x7B1E8DAAu), "Lights off");
    Tessel::UI3D::TextComponent::setLocalizedString(Name32(0x67D74B3Fu), "No lights");
    // Without this factory, createAdditionalData could not build the armour data from the type
    // name that wearArmor passes.
    ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
        new ItemTypeAdditionalDataFactory<Vantrel::ItemDataArmorPiece>(Name32("ItemDataArmorPiece")));
  }
  ~HardCodedGameplayArmorLights() override
  {
    // The item types are destroyed while the factory for their data is still registered. Left to
    // the member's own destruction, they would go only after this body, and so after the removal.
    armorTypes.clear();
    ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Name32("ItemDataArmorPiece"));
  }

  // The newest notification's text; empty without one.
  std::string lastNotification() const
  {
    const Vantrel::GenericNotificationList& list = module->getNotifications();
    // Row 0 is the newest entry, and the empty list is tested first so that no missing row is
    // read.
    return list.size() == 0u ? std::string() : std::string(list.getRowEntry(0u).text.c_str());
  }

  // An upper-body armour piece whose item type's armour data holds the light mask.
  ModelComponent* wearArmor(GameObject& p_Character, uint32_t p_LightMask, uint32_t p_ModelFlags)
  {
    // The gear piece receives a raw pointer to the item type, so the fixture keeps the type alive.
    // Holding it by unique_ptr leaves its address unchanged when the vector grows.
    armorTypes.push_back(std::make_unique<ItemType>(Name32("armor_chest")));
    Vantrel::ItemDataArmorPieceDesc desc;
    desc.UpperBodySubModelVisibilityMask = p_LightMask;
    EXPECT_TRUE(armorTypes.back()->createAdditionalData(Name32("ItemDataArmorPiece"), &desc));
    GameObject* upperBody = child(p_Character, "upperbody");
    give<CombatGearPieceComponent>(*upperBody)->setItemType(armorTypes.back().get());
    // Two nested objects share the name upperbody: the outer one carries the gear piece, the inner
    // one the model whose flags are switched.
    ModelComponent* model = give<ModelComponent>(*child(*upperBody, "upperbody"));
    model->setSubModelVisibilityFlags(p_ModelFlags);
    return model;
  }

  std::vector<std::unique_ptr<ItemType>> armorTypes;
};

TEST_F(HardCodedGameplayArmorLights, TheLightObjectFollowsTheSwitchAndItsLightsAreSetUp)
{
  struct Case
  {
    const char* what;
    bool onBone;
  };
  // The light object must be found both as a child and as an attachment on a bone, so the same
  // checks run for each.
  for (const Case c : {Case{"child", false}, Case{"on a bone", true}})
  {
    GameObject player(Name32("player"));
    Ptr<GameObject> lights(new GameObject(Name32(0x75DA5D4Du)));
    if (c.onBone)
      give<AttachToBoneComponent>(player)->attachObject(lights.get());
    else
      player.addChild(lights);
    LightComponent* point = give<LightComponent>(*child(*lights, "point"));
    LightComponent* spot = give<LightComponent>(*child(*lights, "spot"));
    spot->setLightType(LightComponent::Type::kSpot);

    // Switching off comes first, so that the later active state is the work of the second call and
    // not just the state a new object starts in.
    EXPECT_TRUE(gameplay.setArmorLightsVisible(&player, false, false)) << c.what;
    EXPECT_FALSE(lights->isActive()) << c.what;
    EXPECT_TRUE(gameplay.setArmorLightsVisible(&player, true, true)) << c.what;
    EXPECT_TRUE(lights->isActive()) << c.what;
    EXPECT_FLOAT_EQ(point->m_ShadowBias, 0.05f) << c.what;
    // A spot light gets twice the shadow bias of the point light, so the setup has to look at each
    // light's type.
    EXPECT_FLOAT_EQ(spot->m_ShadowBias, 0.1f) << c.what;
    EXPECT_EQ(lastNotification(), "Lights on") << c.what;
  }
}

// Switching the armour's light sub-models touches exactly the armour's mask bits.
TEST_F(HardCodedGameplayArmorLights, TheArmorSubModelsSwitchOnlyTheirOwnBits)
{
  struct Case
  {
    bool visible;
    uint32_t before;
    uint32_t after;
    const char* notice;
  };
  // On is before | mask, off is before & ~mask, with mask 0x0F0F. So 0x3000 becomes 0x3F0F with
  // its upper bits kept, and 0x1234 & 0xF0F0 leaves 0x1030.
  const Case cases[] = {{true, 0x0101u, 0x0F0Fu, "Lights on"}, {true, 0x3000u, 0x3F0Fu, "Lights on"}, {false, 0xFFFFu, 0xF0F0u, "Lights off"},
                        {false, 0x1234u, 0x1030u, "Lights off"}};
  for (const Case& c : cases)
  {
    GameObject player(Name32("player"));
    ModelComponent* model = wearArmor(player, 0x0F0Fu, c.before);
    EXPECT_TRUE(gameplay.setArmorLightsVisible(&player, c.visible, true));
    EXPECT_EQ(model->getSubModelVisibilityFlags(), c.after) << std::hex << c.before;
    EXPECT_EQ(lastNotification(), c.notice);
  }
}

TEST_F(HardCodedGameplayArmorLights, ACharacterWithoutLightsSaysSo)
{
  GameObject plain(Name32("player"));
  // The last argument asks for the notice. With false the call still reports failure through its
  // result, but the list stays empty.
  EXPECT_FALSE(gameplay.setArmorLightsVisible(&plain, true, false));
  EXPECT_EQ(lastNotification(), "");
  EXPECT_FALSE(gameplay.setArmorLightsVisible(&plain, true, true));
  EXPECT_EQ(lastNotification(), "No lights");

  // An armour piece without a light mask has nothing to switch either.
  GameObject dull(Name32("player"));
  // With a mask of 0 the flags 0x3 must come through unchanged, and the result is false even
  // though armour and model are both there.
  ModelComponent* model = wearArmor(dull, 0u, 0x3u);
  EXPECT_FALSE(gameplay.setArmorLightsVisible(&dull, false, false));
  EXPECT_EQ(model->getSubModelVisibilityFlags(), 0x3u);
  // A null character is a permitted argument and counts as one without lights.
  EXPECT_FALSE(gameplay.setArmorLightsVisible(nullptr, true, true));
}
// A character without the light object, and an armour piece with a light mask whose upper body
// has no model to switch, are passed over without a report: the switch answers with its result
// (and the notice), the log stays quiet.
class GameplayLetterArmorLights : public HardCodedGameplayArmorLights
{
};

TEST_F(GameplayLetterArmorLights, AMissingLightObjectOrArmorModelIsPassedOverSilently)
{
  GameObject plain(Name32("player"));
  EXPECT_FALSE(gameplay.setArmorLightsVisible(&plain, true, true));

  GameObject modelless(Name32("player"));
  armorTypes.push_back(std::make_unique<ItemType>(Name32("armor_chest")));
  Vantrel::ItemDataArmorPieceDesc desc;
  desc.UpperBodySubModelVisibilityMask = 0x0F0Fu;
  ASSERT_TRUE(armorTypes.back()->createAdditionalData(Name32("ItemDataArmorPiece"), &desc));
  // This upperbody has the gear piece but no inner object with a model, unlike the one wearArmor
  // builds.
  give<CombatGearPieceComponent>(*child(modelless, "upperbody"))->setItemType(armorTypes.back().get());
  // The non-zero mask alone decides the result and the notice; whether a model was there to switch
  // does not matter.
  EXPECT_TRUE(gameplay.setArmorLightsVisible(&modelless, true, true)) << "the armour has lights to switch";
  EXPECT_EQ(lastNotification(), "Lights on");

  // Entries are picked by the function that logged them, at whatever level, so lines from other
  // code do not fail the test.
  for (const LogEntry& entry : log)
    EXPECT_EQ(std::string(entry.function.c_str()).find("setArmorLightsVisible"), std::string::npos) << entry.text.c_str();
}
} // namespace hard_coded_gameplay_effects_test
