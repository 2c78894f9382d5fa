/*
 * Keeps vector field definitions as columns of one shared data block and publishes their values as
 * named properties for saving and loading. A Ref selects a slot, and the accessors read or write
 * the columns at its index. One macro list drives the column layout, the creation defaults and the
 * plain getters and setters, while the two on/off switches share a bit field and have accessors
 * written by hand. Setters that affect running instances store the value first and then call
 * updateInstances.
 */
#include "TesselParticleSystemVectorField.h"

#include "TesselFoundationProperty.h"
#include "TesselParticleSystemDefinitionCommon.h"
#include "TesselParticleSystemParticleFX.h"

namespace Tessel::ParticleSystem
{
namespace
{
namespace TF = Tessel::Foundation;

VectorFieldData& vectorFieldData()
{
  return VectorField::Pool::ms_Data;
}

TF::GenericManagerInterface<VectorField> s_VectorFieldManagerInterface;

template <typename T>
using VectorFieldPlainProperty = TF::RegisteredStaticProperty<VectorField, TF::GenericStaticInstanceProperty<T>>;
template <typename T>
using VectorFieldEnumProperty = TF::RegisteredStaticProperty<VectorField, TF::GenericStaticInstanceEnumProperty<T>>;
template <typename T>
using VectorFieldMaskProperty = TF::RegisteredStaticProperty<VectorField, TF::GenericStaticInstanceBitMaskProperty<T>>;

// Registered in alphabetical order.
VectorFieldPlainProperty<uint8_t> s_VFCollisionGroup("CollisionGroup", &VectorField::setCollisionGroup,
                                                     &VectorField::getCollisionGroup);
// Objects at namespace scope in one source file are constructed in the order they are defined, so
// the order of these lines is the order of registration. A value added to the macro list gets
// storage and accessors from it, but still needs its own line here to become a property.
VectorFieldPlainProperty<float> s_VFDamping("Damping", &VectorField::setDamping, &VectorField::getDamping);
VectorFieldMaskProperty<uint32_t> s_VFForceFieldCollisionMask("ForceFieldCollisionMask",
                                                              &VectorField::setForceFieldCollisionMask,
                                                              &VectorField::getForceFieldCollisionMask,
                                                              TESSEL_PS_GROUP_NAMES);
VectorFieldPlainProperty<glm::quat> s_VFLocalOrientation("LocalOrientation", &VectorField::setLocalOrientation,
                                                         &VectorField::getLocalOrientation);
VectorFieldPlainProperty<glm::vec3> s_VFLocalPosition("LocalPosition", &VectorField::setLocalPosition,
                                                      &VectorField::getLocalPosition);
VectorFieldPlainProperty<glm::vec3> s_VFLocalScale("LocalScale", &VectorField::setLocalScale,
                                                   &VectorField::getLocalScale);
VectorFieldPlainProperty<float> s_VFMotionFieldDecay("MotionFieldDecay", &VectorField::setMotionFieldDecay,
                                                     &VectorField::getMotionFieldDecay);
VectorFieldPlainProperty<bool> s_VFMotionFieldEnabled("MotionFieldEnabled", &VectorField::setMotionFieldEnabled,
                                                      &VectorField::getMotionFieldEnabled);
VectorFieldPlainProperty<float> s_VFMotionFieldNoiseFrequency("MotionFieldNoiseFrequency",
                                                              &VectorField::setMotionFieldNoiseFrequency,
                                                              &VectorField::getMotionFieldNoiseFrequency);
VectorFieldPlainProperty<float> s_VFMotionFieldNoiseIntensity("MotionFieldNoiseIntensity",
                                                              &VectorField::setMotionFieldNoiseIntensity,
                                                              &VectorField::getMotionFieldNoiseIntensity);
VectorFieldPlainProperty<float> s_VFMotionFieldTilingFactor("MotionFieldTilingFactor",
                                                            &VectorField::setMotionFieldTilingFactor,
                                                            &VectorField::getMotionFieldTilingFactor);
VectorFieldPlainProperty<float> s_VFTilingFactor("TilingFactor", &VectorField::setTilingFactor,
                                                 &VectorField::getTilingFactor);
VectorFieldPlainProperty<bool> s_VFVectorFieldEnabled("VectorFieldEnabled", &VectorField::setVectorFieldEnabled,
                                                      &VectorField::getVectorFieldEnabled);
VectorFieldPlainProperty<float> s_VFVelocityFactor("VelocityFactor", &VectorField::setVelocityFactor,
                                                   &VectorField::getVelocityFactor);
VectorFieldEnumProperty<uint8_t> s_VFVolumeTextureAxis("VolumeTextureAxis", &VectorField::setVolumeTextureAxis,
                                                       &VectorField::getVolumeTextureAxis, "X:Y:Z");
VectorFieldPlainProperty<Name32> s_VFVolumeTextureName("VolumeTextureName", &VectorField::setVolumeTextureName,
                                                       &VectorField::getVolumeTextureName);
} // namespace

void VectorFieldData::resize(uint32_t p_Capacity)
{
  // Pairs each column with the width of one element in bytes. The columns between m_ParticleFX and
  // m_Flags come from the macro list, so a new value there gets its storage without an edit here.
  // A column added by hand must be listed before any accessor touches it.
  layoutBlock(p_Capacity, {{&m_Names, 4u},
                           {&m_UniqueIds, 8u},
                           {&m_ActiveIndices, 2u},
                           {&m_ChangeFlags, 1u},
                           {&m_ParticleFX, 8u},
#define TESSEL_PS_VF_LAYOUT(p_Name, p_Type, p_Default, p_Recreate, p_Kind, p_List) \
  {&m_##p_Name, TF::DataColumn<p_Type>::kWidth},
                           TESSEL_PS_VECTOR_FIELD_VALUES(TESSEL_PS_VF_LAYOUT)
#undef TESSEL_PS_VF_LAYOUT
                               {&m_Flags, 2u}});
}

void VectorField::initManager(uint32_t p_Capacity)
{
  Internal::initDefinitionManager<VectorField>(p_Capacity, s_VectorFieldManagerInterface);
}

void VectorField::deinitManager(bool p_KeepContainers)
{
  Internal::deinitDefinitionManager<VectorField>(s_VectorFieldManagerInterface, p_KeepContainers);
}

TF::ManagerInterface& VectorField::getManagerInterface()
{
  return s_VectorFieldManagerInterface;
}

Ref VectorField::create(Name32 p_Name)
{
  const Ref ref = Pool::_allocateObject(p_Name);
  // Without a slot nothing is written, and the caller has to test for Ref::Invalid.
  if (!ref.valid())
    return Ref::Invalid;
  VectorFieldData& data = vectorFieldData();
  const uint32_t index = ref.index();
  // The definition belongs to no effect until setParticleFX stores one.
  data.m_ParticleFX.set(index, Ref::Invalid);
#define TESSEL_PS_VF_DEFAULT(p_Name, p_Type, p_Default, p_Recreate, p_Kind, p_List) \
  data.m_##p_Name.set(index, static_cast<p_Type>(p_Default));
  // The defaults go straight into the columns. The setters would raise the change flags and
  // refresh instances, and a definition this new has none.
  TESSEL_PS_VECTOR_FIELD_VALUES(TESSEL_PS_VF_DEFAULT)
#undef TESSEL_PS_VF_DEFAULT
  data.m_ChangeFlags.set(index, 0u);
  // Bit 0 is set and bit 1 clear, so a new definition has its vector field enabled and its motion
  // field off.
  data.m_Flags.set(index, 1u);
  return ref;
}

void VectorField::destroy(Ref p_Ref)
{
  // The helper is handed removeVectorField so the field can be taken off its effect while the ref
  // still resolves. The slot is freed afterwards, and only if the ref is still alive, so a ref
  // that is already gone is not freed a second time.
  Internal::destroyMember<VectorField>(p_Ref, &ParticleFX::removeVectorField);
  if (Pool::isAlive(p_Ref))
    Pool::_deallocateObject(p_Ref, true);
}

void VectorField::setName(Ref p_Ref, Name32 p_Name)
{
  // The helper also gets replaceVectorField, so the effect side can follow the new name instead of
  // only the name column changing.
  Internal::renameField<VectorField, ParticleFX>(p_Ref, p_Name, &ParticleFX::replaceVectorField);
}

bool VectorField::save(uint32_t p_Flags)
{
  // The flags choose what is written for a definition: its unique id, name and properties. The
  // properties are those registered at the top, so a value without a registration there is not
  // part of the file.
  return TF::ObjectDescriptions<VectorField>::saveManagerFile(p_Flags, TF::DescriptionFlags::kUniqueId |
                                                                          TF::DescriptionFlags::kName |
                                                                          TF::DescriptionFlags::kProperties);
}

bool VectorField::load()
{
  return TF::ObjectDescriptions<VectorField>::loadManagerFile();
}

// Generates one getter and one setter for each value in the list. The assert's result is tested,
// so with a dead ref the getter falls back to the value's default and the setter changes nothing.
// The setter stores before it calls updateInstances, because a refresh that reads the definition
// back through the getters must find the new value. p_Recreate comes from the list and decides for
// each value whether instances are rebuilt.
#define TESSEL_PS_VF_GETTER_SETTER(p_Name, p_Type, p_Default, p_Recreate, p_Kind, p_List) \
  p_Type VectorField::get##p_Name(Ref p_Ref)                                             \
  {                                                                                     \
    if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))          \
      return static_cast<p_Type>(p_Default);                                            \
    return vectorFieldData().m_##p_Name.get(p_Ref.index());                              \
  }                                                                                     \
  void VectorField::set##p_Name(Ref p_Ref, p_Type p_Value)                               \
  {                                                                                     \
    if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))          \
      return;                                                                           \
    vectorFieldData().m_ChangeFlags.set(p_Ref.index(), 0xFFu);                           \
    vectorFieldData().m_##p_Name.set(p_Ref.index(), p_Value);                            \
    updateInstances(p_Ref, p_Recreate);                                                 \
  }
TESSEL_PS_VECTOR_FIELD_VALUES(TESSEL_PS_VF_GETTER_SETTER)
#undef TESSEL_PS_VF_GETTER_SETTER

bool VectorField::getVectorFieldEnabled(Ref p_Ref)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return false;
  return (vectorFieldData().m_Flags.get(p_Ref.index()) & 1u) != 0u;
}

void VectorField::setVectorFieldEnabled(Ref p_Ref, bool p_Value)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return;
  const uint8_t flags = vectorFieldData().m_Flags.get(p_Ref.index());
  // Only bit 0 changes, so the motion field bit survives: flags 3 with false give 3 & ~1 = 2.
  vectorFieldData().m_Flags.set(p_Ref.index(), static_cast<uint8_t>(p_Value ? (flags | 1u) : (flags & ~1u)));
  // Instances are recreated because VectorFieldInstance::create is where this switch is tested;
  // copying values into an existing instance would not act on it.
  updateInstances(p_Ref, true);
}

bool VectorField::getMotionFieldEnabled(Ref p_Ref)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return false;
  return (vectorFieldData().m_Flags.get(p_Ref.index()) & 2u) != 0u;
}

void VectorField::setMotionFieldEnabled(Ref p_Ref, bool p_Value)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return;
  vectorFieldData().m_ChangeFlags.set(p_Ref.index(), 0xFFu);
  const uint8_t flags = vectorFieldData().m_Flags.get(p_Ref.index());
  // Only bit 1 changes: flags 1 with true give 3, and 3 with false give 1 again.
  vectorFieldData().m_Flags.set(p_Ref.index(), static_cast<uint8_t>(p_Value ? (flags | 2u) : (flags & ~2u)));
  // An instance takes its motion field state flag, buffer region and compute commands while it is
  // being created, so switching the motion field needs a recreate.
  updateInstances(p_Ref, true);
}

Ref VectorField::getParticleFX(Ref p_Ref)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return Ref::Invalid;
  return vectorFieldData().m_ParticleFX.get(p_Ref.index());
}

// Stores the link back to the effect and nothing more: no change flag is raised and no instance
// refreshed.
void VectorField::setParticleFX(Ref p_Ref, Ref p_ParticleFX)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return;
  vectorFieldData().m_ParticleFX.set(p_Ref.index(), p_ParticleFX);
}

// create leaves 0 here and the setters that raise the mark write 0xFF, so it tells that something
// changed, not which value.
uint8_t VectorField::getChangeFlags(Ref p_Ref)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return 0u;
  return vectorFieldData().m_ChangeFlags.get(p_Ref.index());
}

// Returns the raw bits, 1 for the vector field and 2 for the motion field, so 3 means both are
// enabled.
uint8_t VectorField::getFlags(Ref p_Ref)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return 0u;
  return vectorFieldData().m_Flags.get(p_Ref.index());
}

// Pass true for p_Recreate when a change is only picked up while an instance is being created, as
// with both enabled switches.
void VectorField::updateInstances(Ref p_Ref, bool p_Recreate)
{
  Internal::refreshFieldInstances<VectorField, ParticleFX>(p_Ref, EffectMemberKind::VectorFields, p_Recreate);
}
} // namespace Tessel::ParticleSystem
