// The particle definitions and the engine's effect components: a definition's change asks the
// components showing its effect to refresh their instances, and an effect component of the main
// level gets its effect spawned on its object's node and released when the object leaves.
#include "TesselCoreLevelContent.h"
#include "TesselCoreParticleEffectInstances.h"
#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemForceField.h"
#include "TesselParticleSystemInstanceUpdate.h"
#include "TesselParticleSystemParticleFX.h"
#include "TesselParticleSystemVectorField.h"
#include "particles/TesselParticleEngineTestSupport.h"
#include "particles/TesselParticleInstanceTestSupport.h"

#include <filesystem>

using namespace TesselParticleTest;
using PS::Emitter;
using PS::ForceFieldInstance;
using PS::ForceField;
using PS::VectorField;
using Tessel::Foundation::Ref;
namespace ParticleEffectInstances = Tessel::Core::ParticleEffectInstances;

namespace
{
using EmitterEffectComponentTest = WithEngine<DefinitionsFixture>;
using ForceFieldEffectComponentTest = WithEngine<DefinitionsFixture>;
using VectorFieldEffectComponentTest = WithEngine<DefinitionsFixture>;
// The shipped manager files and default effect hold 17 emitters: the pool takes them all, as the
// game's does, since an effect file is loaded whole or not at all.
class ShippedDefinitionsFixture : public InstanceFixture
{
protected:
  // gtest runs the constructor before SetUp, so the larger capacity is already in the member by
  // the time a SetUp reads it.
  ShippedDefinitionsFixture() { m_EmitterCapacity = 32u; }

  // The shipped default effect and the manager files it draws on, copied into the fixture's root
  // and loaded as the game loads its definitions.
  Ref loadShippedDefaultEffect()
  {
    namespace fs = std::filesystem;
    // The directories come first because copy_file does not create the parents of its target and
    // throws on failure. The source paths are relative, so the test has to run in the directory
    // that holds particle_effects and mgr.
    fs::create_directories(m_Root + "particle_effects");
    fs::copy_file("particle_effects/default_sparks.effect.json", m_Root + "particle_effects/default_sparks.effect.json");
    fs::create_directories(m_Root + "mgr");
    for (const char* file : {"EmitterManager.json", "ForceFieldManager.json", "VectorFieldManager.json"})
      fs::copy_file(std::string("mgr/") + file, m_Root + "mgr/" + file);
    // The definitions are loaded once the copies are in place. A failed lookup shows as an invalid
    // Ref, which is why callers assert valid() before they use the result.
    PS::loadDefinitions();
    return PS::ParticleFX::Pool::findObjectByName(Name32("default_sparks"), false);
  }
};
using EffectSpawnTest = WithEngine<ShippedDefinitionsFixture>;

// The particle meshes every emitter of the effect draws, so that each member can be placed.
// The renderer resources the effect's members name, as a started renderer has them: the emitters'
// models and the vector fields' volume textures.
void makeMemberMeshes(Ref p_Effect)
{
  // Several emitters may name the same model. The lookup by name hash makes the resource on its
  // first use and skips it afterwards, so the function can also be called when some of the
  // resources already exist.
  for (const Ref emitter : PS::ParticleFX::getEmitters(p_Effect))
  {
    const RName model(PS::Emitter::getModelName(emitter).c_str());
    if (RR::Mesh::ms_NameResourceMap.find(model.m_Hash) == RR::Mesh::ms_NameResourceMap.end())
      RR::Mesh::createResource(model);
  }
  for (const Ref field : PS::ParticleFX::getVectorFields(p_Effect))
  {
    const RName texture(PS::VectorField::getVolumeTextureName(field).c_str());
    if (RR::Image::ms_NameResourceMap.find(texture.m_Hash) == RR::Image::ms_NameResourceMap.end())
      RR::Image::createResource(texture);
  }
}
} // namespace

TEST_F(EmitterEffectComponentTest, SettersReachTheEffectComponentsOfTheirEffect)
{
  // The position in the list is the component's index: component(0) shows "fire" and component(1)
  // shows "smoke". The components exist before the effect does, so requests are matched to them by
  // the effect's name.
  EffectComponentLevel level({"fire", "smoke"});
  const Ref effect = PS::ParticleFX::create(Name32("fire"));
  const Ref ref = Emitter::create(Name32("flame"));
  PS::ParticleFX::addEmitter(effect, ref);
  Emitter::setCylinderHeight(ref, 3.0f);
  // The count is exactly 1, so neither making the emitter nor adding it to the effect asked for a
  // refresh; the setter alone did. A new height is taken over by the running instances, while the
  // sprite texture below needs them made again.
  EXPECT_EQ(level.component(0).getEmitterRefresh().requestCount, 1u);
  EXPECT_FALSE(level.component(0).getEmitterRefresh().lastRecreate);
  Emitter::setSpriteTextureName(ref, Name32("spark"));
  EXPECT_EQ(level.component(0).getEmitterRefresh().requestCount, 2u);
  EXPECT_TRUE(level.component(0).getEmitterRefresh().lastRecreate);
  EXPECT_EQ(level.component(1).getEmitterRefresh().requestCount, 0u);
  // A rename keeps the emitter in its effect under the new Ref and refreshes with recreate.
  Emitter::setObjectName(ref, Name32("blaze"));
  // A Ref carries the object's name as well as its place in the pool, and the rename does not
  // touch the copy held here. Giving a copy the new name builds the Ref the pool now accepts,
  // which the effect's list has to hold too.
  Ref renamed = ref;
  renamed.setName(Name32("blaze"));
  EXPECT_TRUE(Emitter::Pool::isAlive(renamed));
  EXPECT_EQ(PS::ParticleFX::getEmitters(effect), PS::RefList{renamed});
  EXPECT_EQ(level.component(0).getEmitterRefresh().requestCount, 3u);
  EXPECT_EQ(Emitter::getChangeFlags(renamed), 0xFFu);
}

TEST_F(ForceFieldEffectComponentTest, ChangesReachTheComponentsOfTheFieldsEffect)
{
  EffectComponentLevel level({"storm", "calm"});
  // A field that belongs to no effect has no components to reach, so its setter must leave the
  // counters at zero.
  const Ref loose = ForceField::create(Name32("loose"));
  ForceField::setForceFactor(loose, 1.0f);
  EXPECT_EQ(level.component(0).getForceFieldRefresh().requestCount, 0u);

  const Ref effect = PS::ParticleFX::create(Name32("storm"));
  const Ref field = ForceField::create(Name32("gust"));
  PS::ParticleFX::addForceField(effect, field);
  ForceField::setNoiseIntensity(field, 2.0f);
  EXPECT_EQ(level.component(0).getForceFieldRefresh().requestCount, 1u);
  EXPECT_FALSE(level.component(0).getForceFieldRefresh().lastRecreate);
  ForceField::setForceFieldEnabled(field, false);
  EXPECT_TRUE(level.component(0).getForceFieldRefresh().lastRecreate);
  EXPECT_EQ(level.component(1).getForceFieldRefresh().requestCount, 0u);

  // The rename is the third request, after the noise intensity and the enabled switch. Unlike the
  // emitter test, this one renames through the manager interface, which has to update the effect's
  // list and the field's back reference as well.
  ForceField::getManagerInterface().setObjectName(field, Name32("squall"));
  Ref squall = field;
  squall.setName(Name32("squall"));
  // The old Ref and the new one differ in name alone, and the old one is already dead: a Ref kept
  // across a rename must be renamed or looked up again.
  EXPECT_FALSE(ForceField::Pool::isAlive(field));
  EXPECT_TRUE(ForceField::Pool::isAlive(squall));
  EXPECT_EQ(PS::ParticleFX::getForceFields(effect), PS::RefList{squall});
  EXPECT_EQ(ForceField::getParticleFX(squall), effect);
  EXPECT_EQ(level.component(0).getForceFieldRefresh().requestCount, 3u);

  // The effect's rename re-points the field, whose changes still reach the effect's components.
  PS::ParticleFX::setName(effect, Name32("calm"));
  // The effect is now called "calm", so the change goes to component(1), which had no request
  // until now. The count of 1 also shows that renaming the effect did not itself ask for a force
  // field refresh there.
  ForceField::setForceFactor(squall, 4.0f);
  EXPECT_EQ(level.component(1).getForceFieldRefresh().requestCount, 1u);

  // The flags are cleared so that the 0xFF checked below can come from the destroy alone. Reading
  // them through the old effect Ref works because a rename keeps the index and just its index is
  // used.
  PS::ParticleFX::Pool::ms_Data.m_ChangeFlags.set(effect.index(), 0u);
  Ref current = squall;
  ForceField::Pool::findObjectByRef(current, false);
  ForceField::destroy(current);
  // The effect is looked up by its new name, since the Ref held here still carries "storm".
  EXPECT_TRUE(PS::ParticleFX::getForceFields(PS::ParticleFX::Pool::findObjectByName(Name32("calm"), false)).empty());
  EXPECT_EQ(PS::ParticleFX::Pool::ms_Data.m_ChangeFlags.get(effect.index()), 0xFFu);
  // Destroying a member marks its effect as changed but asks for no refresh, so the count stays
  // where the last setter left it.
  EXPECT_EQ(level.component(1).getForceFieldRefresh().requestCount, 1u);
}

TEST_F(VectorFieldEffectComponentTest, ChangesReachTheComponentsWithTheirRecreateFlags)
{
  EffectComponentLevel level({"mist"});
  const Ref effect = PS::ParticleFX::create(Name32("mist"));
  const Ref field = VectorField::create(Name32("curl"));
  PS::ParticleFX::addVectorField(effect, field);
  struct Change
  {
    const char* name;
    void (*apply)(Ref);
    bool recreate;
  };
  // Each row is one setter call and the recreate flag it must send. The lambdas capture nothing,
  // which lets them convert to the plain function pointer in Change; a row that needs a captured
  // value would not compile.
  const Change changes[] = {
      {"velocity", [](Ref p_Ref) { VectorField::setVelocityFactor(p_Ref, 2.0f); }, false},
      {"texture", [](Ref p_Ref) { VectorField::setVolumeTextureName(p_Ref, Name32("noise")); }, true},
      {"motion field", [](Ref p_Ref) { VectorField::setMotionFieldEnabled(p_Ref, true); }, true},
      {"enabled", [](Ref p_Ref) { VectorField::setVectorFieldEnabled(p_Ref, false); }, true},
      {"mask", [](Ref p_Ref) { VectorField::setForceFieldCollisionMask(p_Ref, 3u); }, false},
  };
  // This running total is compared after each row, so a setter that asks twice or not at all fails
  // under its own name in the trace. It stands at 5 after the loop, and the destroy below must
  // leave it there.
  uint32_t requests = 0u;
  for (const Change& change : changes)
  {
    SCOPED_TRACE(change.name);
    change.apply(field);
    ++requests;
    EXPECT_EQ(level.component(0).getVectorFieldRefresh().requestCount, requests);
    EXPECT_EQ(level.component(0).getVectorFieldRefresh().lastRecreate, change.recreate);
  }
  PS::VectorField::destroy(field);
  EXPECT_TRUE(PS::ParticleFX::getVectorFields(effect).empty());
  EXPECT_EQ(level.component(0).getVectorFieldRefresh().requestCount, requests);
}

TEST_F(EffectSpawnTest, DefaultEffectSpawnsOneInstancePerMemberAndLeavesWithItsObject)
{
  const Ref effect = loadShippedDefaultEffect();
  ASSERT_TRUE(effect.valid());
  makeMemberMeshes(effect);

  EffectComponentLevel level({"default_sparks"});
  Tessel::Core::GameObject* object = level.component(0).getGameObject();
  // The object is placed before the first update, so that the instances are expected at x = 5 as
  // soon as they are looked up.
  object->setWorldPosition(glm::vec3(5.0f, 0.0f, 0.0f));
  PS::updateInstances(1.0f / 60.0f);
  const ParticleEffectInstances::SpawnedInstances* spawned = ParticleEffectInstances::find(&level.component(0));
  ASSERT_NE(spawned, nullptr);
  // This is an ASSERT because the first emitter instance is read below; with a wrong or empty list
  // the test has to stop here.
  ASSERT_EQ(spawned->emitters.size(), PS::ParticleFX::getEmitters(effect).size());
  EXPECT_EQ(spawned->forceFields.size(), PS::ParticleFX::getForceFields(effect).size());
  EXPECT_EQ(spawned->vectorFields.size(), PS::ParticleFX::getVectorFields(effect).size());
  const RR::Ref instance = spawned->emitters[0];
  // Named after the effect, unlimited, on the object's node.
  EXPECT_EQ(PS::EmitterInstance::ms_Data.name[instance.d.id], RName("default_sparks").m_Hash);
  EXPECT_EQ(PS::EmitterInstance::ms_Data.lifetime[instance.d.id], -1.0f);
  EXPECT_EQ(PS::EmitterInstance::ms_Data.sceneNodeIndex[instance.d.id], spawned->nodeIndex);
  EXPECT_EQ(PS::EmitterInstance::ms_Data.worldPosition[instance.d.id], glm::vec3(5.0f, 0.0f, 0.0f));
  // x runs from 6 to 15, whole numbers a float holds exactly, so the positions can be compared for
  // equality. The check follows a single update, so an instance that lagged one frame behind its
  // object would fail.
  for (int frame = 1; frame <= 10; ++frame)
  {
    object->setWorldPosition(glm::vec3(5.0f + frame, 0.0f, 0.0f));
    PS::updateInstances(1.0f / 60.0f);
    EXPECT_EQ(PS::EmitterInstance::ms_Data.worldPosition[instance.d.id], glm::vec3(5.0f + frame, 0.0f, 0.0f));
  }
  // The list is copied, as the first emitter's Ref was above, because the record that spawned
  // points to belongs to the spawned effect and must not be read once that effect has been
  // released.
  const RR::RefList forceFields = spawned->forceFields;
  // The object leaves the level: every instance is released.
  Tessel::Core::LevelManager::getInstance()->getMainLevel()->removeObject(object);
  // The removal is followed by an update before anything is checked: the instances are expected to
  // be gone after the next update, not at the moment the object leaves.
  PS::updateInstances(1.0f / 60.0f);
  EXPECT_FALSE(PS::EmitterInstance::isAlive(instance));
  for (const RR::Ref ref : forceFields)
    EXPECT_FALSE(ForceFieldInstance::isAlive(ref));
  EXPECT_EQ(ParticleEffectInstances::getSpawnedEffectCount(), 0u);
}

TEST_F(EffectSpawnTest, TheComponentsEmissionRateFactorReachesItsEmitterInstances)
{
  const Ref effect = loadShippedDefaultEffect();
  ASSERT_TRUE(effect.valid());
  makeMemberMeshes(effect);

  EffectComponentLevel level({"default_sparks"});
  PS::updateInstances(1.0f / 60.0f);
  const ParticleEffectInstances::SpawnedInstances* spawned = ParticleEffectInstances::find(&level.component(0));
  ASSERT_NE(spawned, nullptr);
  ASSERT_FALSE(spawned->emitters.empty());
  for (const RR::Ref instance : spawned->emitters)
    EXPECT_EQ(PS::EmitterInstance::ms_Data.emissionRateFactor[instance.d.id], 1.0f);
  // The list ends at 1 so that a factor of 0 has to be reversible: the emitters must take up their
  // full rate again after having been turned down to nothing.
  for (const float factor : {0.25f, 0.0f, 1.0f})
  {
    SCOPED_TRACE(factor);
    level.component(0).setGpuEmissionRateFactor(factor);
    PS::updateInstances(1.0f / 60.0f);
    for (const RR::Ref instance : spawned->emitters)
      EXPECT_EQ(PS::EmitterInstance::ms_Data.emissionRateFactor[instance.d.id], factor);
  }
}

// The game switches a weapon effect off and on and fades a finisher's glow through the
// component: the switch reaches every emitter instance of the effect (switched off, it emits no
// more and its emitting time stands still) and the opacity factor, animated through its property,
// reaches them as their opacity.
TEST_F(EffectSpawnTest, ParticleLetterTheComponentsEmitterSwitchAndOpacityReachItsEmitterInstances)
{
  const Ref effect = loadShippedDefaultEffect();
  ASSERT_TRUE(effect.valid());
  makeMemberMeshes(effect);

  EffectComponentLevel level({"default_sparks"});
  Tessel::Core::ParticleGpuEffectComponent& component = level.component(0);
  PS::updateInstances(1.0f / 60.0f);
  const ParticleEffectInstances::SpawnedInstances* spawned = ParticleEffectInstances::find(&component);
  ASSERT_NE(spawned, nullptr);
  ASSERT_FALSE(spawned->emitters.empty());
  // The state flags hold other bits besides this one, so the test masks out the emitting bit
  // instead of comparing the whole word.
  const auto emitting = [](RR::Ref p_Instance) {
    return (PS::EmitterInstance::ms_Data.stateFlags[p_Instance.d.id] & PS::EmitterInstanceFlags::Emitting) != 0u;
  };
  for (const RR::Ref instance : spawned->emitters)
  {
    EXPECT_TRUE(emitting(instance)) << "an effect emits until the game switches it off";
    EXPECT_EQ(PS::EmitterInstance::ms_Data.opacityFactor[instance.d.id], 1.0f);
  }

  component.setGpuEmitterActive(false);
  PS::updateInstances(1.0f / 60.0f);
  // The step must not be zero here: with no time to add, the emission times would stand still
  // whatever the switch says, and the comparison after the tick would prove nothing.
  PS::ms_ParticleTimeState.stepLength[0] = 0.016f;
  std::vector<float> emittingTimes;
  for (const RR::Ref instance : spawned->emitters)
  {
    EXPECT_FALSE(emitting(instance));
    // The times are taken after the switch-off and before the tick, in the order of the emitter
    // list, so that index i below compares an instance with its own earlier time.
    emittingTimes.push_back(PS::EmitterInstance::ms_Data.emissionTime[instance.d.id]);
  }
  PS::EmitterInstance::tickInstances(spawned->emitters, 2u);
  for (size_t i = 0u; i < spawned->emitters.size(); ++i)
    EXPECT_EQ(PS::EmitterInstance::ms_Data.emissionTime[spawned->emitters[i].d.id], emittingTimes[i]);

  component.setGpuEmitterActive(true);
  PS::updateInstances(1.0f / 60.0f);
  for (const RR::Ref instance : spawned->emitters)
    EXPECT_TRUE(emitting(instance));

  // The finisher's fade writes the factor through the component's property.
  const Name32 opacity(Tessel::Core::ParticleGpuEffectComponent::kGpuParticleOpacityFactorProperty);
  for (const float factor : {0.5f, 0.0f})
  {
    SCOPED_TRACE(factor);
    // The property takes its value as text. The choice covers just the two factors in the list,
    // with anything but 0 written as "0.5", so a new factor needs its own text here.
    ASSERT_TRUE(component.setPropertyValue(opacity, factor == 0.0f ? "0" : "0.5"));
    PS::updateInstances(1.0f / 60.0f);
    for (const RR::Ref instance : spawned->emitters)
      EXPECT_EQ(PS::EmitterInstance::ms_Data.opacityFactor[instance.d.id], factor);
  }
}

TEST_F(EffectSpawnTest, MembersThatAreRefusedAreLeftOut)
{
  const auto effect = PS::ParticleFX::create(Name32("mixed"));
  // An effect without emitters gives an empty list, so a caller can loop over the result without a
  // special case.
  EXPECT_TRUE(PS::ParticleFX::createEmitterInstances(effect, Name32("mixed"), -1.0f, 0xFFFFu, 0xFFFFu, nullptr, nullptr,
                                                     false)
                  .empty());
  // The disabled emitter is put between two enabled ones. The result must then hold "on" at 0 and
  // "last" at 1: a refused member leaves no gap, does not stop the ones after it and does not
  // change their order. Positions in the result therefore need not match positions in the effect's
  // member list.
  const auto on = makeEmitter("on");
  const auto off = makeEmitter("off");
  const auto last = makeEmitter("last");
  PS::Emitter::setEmitterEnabled(off, false);
  PS::ParticleFX::addEmitter(effect, on);
  PS::ParticleFX::addEmitter(effect, off);
  PS::ParticleFX::addEmitter(effect, last);
  const auto disabledField = PS::ForceField::create(Name32("off_field"));
  PS::ForceField::setForceFieldEnabled(disabledField, false);
  PS::ParticleFX::addForceField(effect, disabledField);
  const RR::RefList emitters =
      PS::ParticleFX::createEmitterInstances(effect, Name32("mixed"), -1.0f, 0xFFFFu, 0xFFFFu, nullptr, nullptr, false);
  ASSERT_EQ(emitters.size(), 2u);
  EXPECT_EQ(PS::EmitterInstance::ms_Data.emitterRef[emitters[0].d.id], on);
  EXPECT_EQ(PS::EmitterInstance::ms_Data.emitterRef[emitters[1].d.id], last);
  // The effect's sole force field is disabled, so the list is empty although the effect does have
  // a member of that kind.
  EXPECT_TRUE(PS::ParticleFX::createForceFieldInstances(effect, Name32("mixed"), -1.0f, 0xFFFFu, 0xFFFFu).empty());
}

// The game's starting level places an orbiting object showing the default effect; the emitter
// instance stays on the object's node every frame.
TEST_F(EffectSpawnTest, StartLevelObjectCarriesTheDefaultEffectAlongItsOrbit)
{
  namespace fs = std::filesystem;
  for (const char* file : {"particle_effects/default_sparks.effect.json", "mgr/EmitterManager.json",
                           "mgr/ForceFieldManager.json", "mgr/VectorFieldManager.json", "levels/empty_arena.level.json"})
  {
    // The files lie in three different directories, so the parent is made for each one;
    // create_directories accepts one that already exists.
    fs::create_directories(fs::path(m_Root + file).parent_path());
    fs::copy_file(file, m_Root + file);
  }
  PS::loadDefinitions();
  const auto members = PS::ParticleFX::Pool::findObjectByName(Name32("default_sparks"), false);
  ASSERT_TRUE(members.valid());
  makeMemberMeshes(members);
  auto* levels = Tessel::Core::LevelManager::getInstance();
  Tessel::Core::Level* level = levels->createLevel(Name32("empty_arena"));
  // Effects are spawned for the components of the main level, so without this step the lookups in
  // the loop would find nothing.
  ASSERT_TRUE(levels->setMainLevelName(Name32("empty_arena")));
  EXPECT_TRUE(level->getObjects().empty());
  // A new level starts empty and its first update places the content. Passing zero seconds places
  // the object without moving it along its orbit.
  Tessel::Core::LevelContent::update(*level, 0.0f);
  ASSERT_EQ(level->getObjects().size(), 1u);
  Tessel::Core::GameObject* object = level->getObjects()[0].get();
  const auto* effect = object->findComponent<Tessel::Core::ParticleGpuEffectComponent>();
  ASSERT_NE(effect, nullptr);
  glm::vec3 previous(0.0f);
  for (int frame = 0; frame < 120; ++frame)
  {
    // The order matters: the content update moves the object, then the instance update carries the
    // emitter after it. The other way round the emitter would stand where the object was a frame
    // ago, more than 1 unit away by the check below, and miss the 1e-3 tolerance.
    Tessel::Core::LevelContent::update(*level, 1.0f / 60.0f);
    PS::updateInstances(1.0f / 60.0f);
    const ParticleEffectInstances::SpawnedInstances* spawned = ParticleEffectInstances::find(effect);
    ASSERT_NE(spawned, nullptr);
    ASSERT_EQ(spawned->emitters.size(), PS::ParticleFX::getEmitters(members).size());
    const glm::vec3 position = PS::EmitterInstance::ms_Data.worldPosition[spawned->emitters[0].d.id];
    EXPECT_NEAR(glm::distance(position, object->getWorldPosition()), 0.0f, 1e-3f) << frame;
    // The first frame has no earlier position to compare with; previous still holds its starting
    // zero vector then.
    if (frame > 0)
    {
      EXPECT_GT(glm::distance(position, previous), 1.0f) << frame;
    }
    previous = position;
  }
  // The level stops being the main one before it is destroyed, and the update that follows lets go
  // of what was spawned for it, which brings the count back to 0.
  levels->setMainLevel(Tessel::Core::Ptr<Tessel::Core::Level>());
  levels->destroyLevels();
  PS::updateInstances(1.0f / 60.0f);
  EXPECT_EQ(ParticleEffectInstances::getSpawnedEffectCount(), 0u);
}

TEST_F(EffectSpawnTest, LevelContentSkipsWhatItCannotPlace)
{
  writeText(m_Root + "levels/content_test.level.json",
            R"({"objects": [{"position": [1, 2, 3]}, {"name": "bad_position", "position": [1, "x", 3]},
                            {"name": "still", "orbit": {"radius": 5, "period": 0}},
                            {"name": "kept", "position": [1, 2, 3], "orbit": {"radius": 2, "period": 1}}]})");
  writeText(m_Root + "levels/broken_test.level.json", "{ not json");
  auto* levels = Tessel::Core::LevelManager::getInstance();
  Tessel::Core::Level* level = levels->createLevel(Name32("content_test"));
  // Two of the four entries are placed. The second object below has the position of the last
  // entry, so just one of the three entries before it got through.
  EXPECT_EQ(Tessel::Core::LevelContent::load(*level), 2u);
  ASSERT_EQ(level->getObjects().size(), 2u);
  EXPECT_EQ(level->getObjects()[0]->getComponentCount(), 0u);
  Tessel::Core::GameObject* kept = level->getObjects()[1].get();
  // The orbit's centre is the given position and it starts on the x axis: 1 + radius 2 = 3, while
  // y and z stay at 2 and 3.
  EXPECT_EQ(kept->getWorldPosition(), glm::vec3(3.0f, 2.0f, 3.0f));
  // The content was loaded by a direct call here, so the level is marked as placed; in the start
  // level test it is the update that places the content.
  level->setContentPlaced();
  Tessel::Core::LevelContent::update(*level, 0.25f);
  // A quarter of the 1 second period is a turn of 90 degrees: x = 1 + 2 * cos 90 = 1 and z = 3 + 2
  // * sin 90 = 5. The cosine is not exactly 0 in floating point, hence the tolerance.
  EXPECT_NEAR(kept->getWorldPosition().x, 1.0f, 1e-5f);
  EXPECT_NEAR(kept->getWorldPosition().z, 5.0f, 1e-5f);
  // Content that does not parse and content that has no file at all both load as 0 objects, so the
  // caller gets a count in either case.
  EXPECT_EQ(Tessel::Core::LevelContent::load(*levels->createLevel(Name32("broken_test"))), 0u);
  EXPECT_EQ(Tessel::Core::LevelContent::load(*levels->createLevel(Name32("no_content_test"))), 0u);
  levels->destroyLevels();
}

// A spawn that follows no node (the renderer host's scene): each field instance of the shipped
// effect stands where its definition stands in the effect around the spawn's point, turned and
// scaled as the definition is, and asks for its pairing with the emitters every frame, without
// which it would never act on them; the next update carries that placement into the world.
TEST_F(EffectSpawnTest, ParticlesEveryFieldOfAnEffectSpawnedWithoutANodeStandsWhereItsDefinitionStands)
{
  const Ref effect = loadShippedDefaultEffect();
  ASSERT_TRUE(effect.valid());
  makeMemberMeshes(effect);
  // Without these two checks an effect with no fields would pass, since the loops below would have
  // nothing to look at.
  ASSERT_FALSE(PS::ParticleFX::getForceFields(effect).empty());
  ASSERT_FALSE(PS::ParticleFX::getVectorFields(effect).empty());

  const glm::vec3 origin(10.0f, 150.0f, 600.0f);
  PS::ParticleFX::createFieldInstancesAt(effect, Name32("host_scene"), origin);
  // Nothing else in this test makes field instances, so the active lists can be taken as the
  // instances of this one spawn.
  ASSERT_EQ(ForceFieldInstance::ms_ActiveRefs.size(), PS::ParticleFX::getForceFields(effect).size());
  ASSERT_EQ(PS::VectorFieldInstance::ms_ActiveRefs.size(), PS::ParticleFX::getVectorFields(effect).size());
  for (const RR::Ref instance : ForceFieldInstance::ms_ActiveRefs)
  {
    const uint32_t id = instance.d.id;
    // Each instance leads back to its own definition, so the checks do not depend on the order in
    // which the instances were made.
    const Ref field = ForceFieldInstance::ms_Data.forceFieldRef[id];
    SCOPED_TRACE(ForceField::Pool::getName(field).getString().c_str());
    // The origin is added to the definition's offset: a field defined at (0, 1, 0) would stand at
    // (10, 151, 600). It shifts the position alone, so rotation and scale are compared with the
    // definition unchanged.
    EXPECT_EQ(ForceFieldInstance::ms_Data.localPosition[id], origin + ForceField::getLocalPosition(field));
    EXPECT_EQ(ForceFieldInstance::ms_Data.localRotation[id], ForceField::getLocalOrientation(field));
    EXPECT_EQ(ForceFieldInstance::ms_Data.localScale[id], ForceField::getLocalScale(field));
    EXPECT_NE(ForceFieldInstance::ms_Data.stateFlags[id] & PS::ForceFieldInstanceFlags::KeepParameters, 0u);
  }
  for (const RR::Ref instance : PS::VectorFieldInstance::ms_ActiveRefs)
  {
    const uint32_t id = instance.d.id;
    const Ref field = PS::VectorFieldInstance::ms_Data.vectorFieldRef[id];
    SCOPED_TRACE(VectorField::Pool::getName(field).getString().c_str());
    EXPECT_EQ(PS::VectorFieldInstance::ms_Data.localPosition[id], origin + VectorField::getLocalPosition(field));
    EXPECT_EQ(PS::VectorFieldInstance::ms_Data.localRotation[id], VectorField::getLocalOrientation(field));
    EXPECT_EQ(PS::VectorFieldInstance::ms_Data.localScale[id], VectorField::getLocalScale(field));
    EXPECT_NE(PS::VectorFieldInstance::ms_Data.stateFlags[id] & PS::VectorFieldInstanceFlags::KeepSettings, 0u);
  }
  // The spawn fills in the local placement, and the world position is checked after an update.
  // With no node to add a transform of its own, the two must be equal.
  PS::updateInstances(1.0f / 60.0f);
  for (const RR::Ref instance : ForceFieldInstance::ms_ActiveRefs)
    EXPECT_EQ(ForceFieldInstance::ms_Data.worldPosition[instance.d.id], ForceFieldInstance::ms_Data.localPosition[instance.d.id]);
}
