/*
 * Pins down the record layout, defaults, text properties and flag behaviour of the force field and
 * vector field definitions. Each test checks record size and property count first, then creates
 * one definition and changes it step by step, so later expectations rest on earlier setters.
 * Values travel both through the typed accessors and, as text, through the manager's property
 * table, which shows that both paths reach the same stored data.
 */
#include "TesselParticleTestSupport.h"

#include "TesselFoundationProperty.h"
#include "TesselParticleSystemForceField.h"
#include "TesselParticleSystemParticleFX.h"
#include "TesselParticleSystemVectorField.h"

namespace PS = Tessel::ParticleSystem;
namespace TF = Tessel::Foundation;
using PS::ForceField;
using PS::VectorField;
using TF::Name32;
using TF::Ref;

namespace
{
using ForceFieldDataTest = TesselParticleTest::DefinitionsFixture;
using VectorFieldDataTest = TesselParticleTest::DefinitionsFixture;

// The result of findProperty is dereferenced directly, so p_Property must be a registered name; an
// unregistered one such as "ParticleFX" gives null.
template <typename Field>
std::string propertyText(Ref p_Ref, const char* p_Property)
{
  TF::String text;
  Field::getManagerInterface().findProperty(Name32(p_Property))->get(p_Ref.toVoidPtr(), text);
  return text.c_str();
}

template <typename Field>
void setPropertyText(Ref p_Ref, const char* p_Property, const char* p_Text)
{
  Field::getManagerInterface().findProperty(Name32(p_Property))->set(p_Ref.toVoidPtr(), TF::String(p_Text));
}
} // namespace

TEST_F(ForceFieldDataTest, DefaultsPropertiesAndFlags)
{
  EXPECT_EQ(ForceField::getManagerInterface().getRecordSize(), 91u);
  EXPECT_EQ(ForceField::getManagerInterface().getBinaryFileName(), "ForceField.bin");
  EXPECT_EQ(TF::PropertyContainer<ForceField>::getProperties().size(), 13u);
  // The reference to the owning effect has an accessor but is not exposed as a property.
  EXPECT_EQ(ForceField::getManagerInterface().findProperty(Name32("ParticleFX")), nullptr);
  const Ref ref = ForceField::create(Name32("field"));
  EXPECT_EQ(ForceField::getForceFieldType(ref), 0u);
  EXPECT_EQ(ForceField::getForceFactor(ref), 10.0f);
  EXPECT_EQ(ForceField::getNoiseIntensity(ref), 10.0f);
  EXPECT_EQ(ForceField::getParticlesRestitution(ref), 0.2f);
  EXPECT_EQ(ForceField::getParticlesRestitutionXZ(ref), 0.0f);
  EXPECT_EQ(ForceField::getParticlesAngularRestitution(ref), 0.5f);
  EXPECT_EQ(ForceField::getLocalOrientation(ref), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(ForceField::getLocalScale(ref), glm::vec3(1.0f));
  EXPECT_TRUE(ForceField::getForceFieldEnabled(ref));
  EXPECT_EQ(ForceField::getParticleFX(ref), Ref::Invalid);

  // Clearing the enabled bit leaves the change flags at 0. This has to be checked before
  // setForceFactor, which raises them to 0xFF.
  ForceField::setForceFieldEnabled(ref, false);
  EXPECT_EQ(ForceField::getFlags(ref), 0u);
  EXPECT_EQ(ForceField::getChangeFlags(ref), 0u);
  ForceField::setForceFactor(ref, 3.0f);
  EXPECT_EQ(ForceField::getChangeFlags(ref), 0xFFu);

  // Enum properties translate between name and index in both directions: "PlaneCollider" is stored
  // as 2, and a stored 3 reads back as "BoxCollider".
  setPropertyText<ForceField>(ref, "ForceFieldType", "PlaneCollider");
  EXPECT_EQ(ForceField::getForceFieldType(ref), 2u);
  ForceField::setForceFieldType(ref, 3u);
  EXPECT_EQ(propertyText<ForceField>(ref, "ForceFieldType"), "BoxCollider");
  setPropertyText<ForceField>(ref, "ParticlesFlagsToSet", "DisableReturnToOrigin");
  EXPECT_EQ(ForceField::getParticlesFlagsToSet(ref), 1u);
  setPropertyText<ForceField>(ref, "CollisionGroup", "33");
  EXPECT_EQ(ForceField::getCollisionGroup(ref), 33u);
  // Text that is no number does not keep the old value: the 33 set above becomes 0.
  setPropertyText<ForceField>(ref, "CollisionGroup", "not a number");
  EXPECT_EQ(ForceField::getCollisionGroup(ref), 0u);

  TesselEngineTest::AssertionRecorder recorder;
  // Static storage keeps the property object alive after the test body, since its address is
  // handed to the container.
  static TF::GenericStaticInstanceProperty<float> duplicate("ForceFactor", &ForceField::setForceFactor,
                                                            &ForceField::getForceFactor);
  TF::PropertyContainer<ForceField>::registerProperty(&duplicate);
  EXPECT_EQ(recorder.messages(), std::vector<std::string>{"property name already registered."});
}

TEST_F(VectorFieldDataTest, DefaultsPropertiesAndFlags)
{
  EXPECT_EQ(VectorField::getManagerInterface().getRecordSize(), 103u);
  EXPECT_EQ(TF::PropertyContainer<VectorField>::getProperties().size(), 16u);
  EXPECT_EQ(VectorField::getManagerInterface().findProperty(Name32("ParticleFX")), nullptr);
  // Equal names on the two classes still resolve to separate property objects.
  EXPECT_NE(VectorField::getManagerInterface().findProperty(Name32("LocalPosition")),
            PS::ForceField::getManagerInterface().findProperty(Name32("LocalPosition")));
  const Ref ref = VectorField::create(Name32("flow"));
  EXPECT_EQ(VectorField::getVolumeTextureName(ref), Name32());
  EXPECT_EQ(VectorField::getVolumeTextureAxis(ref), 2u);
  EXPECT_EQ(VectorField::getVelocityFactor(ref), 100.0f);
  EXPECT_EQ(VectorField::getTilingFactor(ref), 1.0f);
  EXPECT_EQ(VectorField::getDamping(ref), 0.003f);
  EXPECT_EQ(VectorField::getMotionFieldDecay(ref), 0.003f);
  EXPECT_EQ(VectorField::getMotionFieldNoiseIntensity(ref), 100.0f);
  EXPECT_TRUE(VectorField::getVectorFieldEnabled(ref));
  EXPECT_FALSE(VectorField::getMotionFieldEnabled(ref));
  EXPECT_EQ(VectorField::getParticleFX(ref), Ref::Invalid);

  VectorField::setVectorFieldEnabled(ref, false);
  EXPECT_EQ(VectorField::getChangeFlags(ref), 0u);
  // The motion field switch is bit 1 and the vector field switch bit 0, so the flags go from 0 to
  // 2 and then to 3. Unlike the vector field switch, this one raises the change flags.
  VectorField::setMotionFieldEnabled(ref, true);
  EXPECT_EQ(VectorField::getFlags(ref), 2u);
  EXPECT_EQ(VectorField::getChangeFlags(ref), 0xFFu);
  VectorField::setVectorFieldEnabled(ref, true);
  EXPECT_EQ(VectorField::getFlags(ref), 3u);

  VectorField::setVolumeTextureAxis(ref, 2u);
  EXPECT_EQ(propertyText<VectorField>(ref, "VolumeTextureAxis"), "Z");
  // Group names map to bit positions: bit 1 gives 0x2 and bit 31 gives 0x80000000, together
  // 0x80000002.
  setPropertyText<VectorField>(ref, "ForceFieldCollisionMask", "Group01|Group31");
  EXPECT_EQ(VectorField::getForceFieldCollisionMask(ref), 0x80000002u);
  // The setter does not clamp: 5 is stored as it is, although the axis is normally a small index.
  VectorField::setVolumeTextureAxis(ref, 5u);
  EXPECT_EQ(VectorField::getVolumeTextureAxis(ref), 5u);
}

