#include "TesselParticleSystemForceField.h"

#include "TesselFoundationProperty.h"
#include "TesselParticleSystemDefinitionCommon.h"
#include "TesselParticleSystemParticleFX.h"

namespace Tessel::ParticleSystem
{
namespace
{
namespace TF = Tessel::Foundation;

ForceFieldData& forceFieldData()
{
  return ForceField::Pool::ms_Data;
}

TF::GenericManagerInterface<ForceField> s_ForceFieldManagerInterface;

template <typename T>
using ForceFieldPlainProperty = TF::RegisteredStaticProperty<ForceField, TF::GenericStaticInstanceProperty<T>>;
template <typename T>
using ForceFieldEnumProperty = TF::RegisteredStaticProperty<ForceField, TF::GenericStaticInstanceEnumProperty<T>>;
template <typename T>
using ForceFieldMaskProperty = TF::RegisteredStaticProperty<ForceField, TF::GenericStaticInstanceBitMaskProperty<T>>;

// Registered in alphabetical order.
ForceFieldPlainProperty<uint8_t> s_FFCollisionGroup("CollisionGroup", &ForceField::setCollisionGroup,
                                                    &ForceField::getCollisionGroup);
ForceFieldPlainProperty<float> s_FFForceFactor("ForceFactor", &ForceField::setForceFactor, &ForceField::getForceFactor);
ForceFieldPlainProperty<bool> s_FFForceFieldEnabled("ForceFieldEnabled", &ForceField::setForceFieldEnabled,
                                                    &ForceField::getForceFieldEnabled);
ForceFieldEnumProperty<uint8_t> s_FFForceFieldType("ForceFieldType", &ForceField::setForceFieldType,
                                                   &ForceField::getForceFieldType,
                                                   "Spherical:SphericalCollider:PlaneCollider:BoxCollider");
ForceFieldPlainProperty<glm::quat> s_FFLocalOrientation("LocalOrientation", &ForceField::setLocalOrientation,
                                                        &ForceField::getLocalOrientation);
ForceFieldPlainProperty<glm::vec3> s_FFLocalPosition("LocalPosition", &ForceField::setLocalPosition,
                                                     &ForceField::getLocalPosition);
ForceFieldPlainProperty<glm::vec3> s_FFLocalScale("LocalScale", &ForceField::setLocalScale, &ForceField::getLocalScale);
ForceFieldPlainProperty<float> s_FFNoiseIntensity("NoiseIntensity", &ForceField::setNoiseIntensity,
                                                  &ForceField::getNoiseIntensity);
ForceFieldPlainProperty<float> s_FFParticlesAngularRestitution("ParticlesAngularRestitution",
                                                               &ForceField::setParticlesAngularRestitution,
                                                               &ForceField::getParticlesAngularRestitution);
ForceFieldPlainProperty<float> s_FFParticlesAngularVelocity("ParticlesAngularVelocity",
                                                            &ForceField::setParticlesAngularVelocity,
                                                            &ForceField::getParticlesAngularVelocity);
ForceFieldMaskProperty<uint8_t> s_FFParticlesFlagsToSet("ParticlesFlagsToSet", &ForceField::setParticlesFlagsToSet,
                                                        &ForceField::getParticlesFlagsToSet, "DisableReturnToOrigin");
ForceFieldPlainProperty<float> s_FFParticlesRestitution("ParticlesRestitution", &ForceField::setParticlesRestitution,
                                                        &ForceField::getParticlesRestitution);
ForceFieldPlainProperty<float> s_FFParticlesRestitutionXZ("ParticlesRestitutionXZ",
                                                          &ForceField::setParticlesRestitutionXZ,
                                                          &ForceField::getParticlesRestitutionXZ);
} // namespace

void ForceFieldData::resize(uint32_t p_Capacity)
{
  layoutBlock(p_Capacity, {{&m_Names, 4u},
                           {&m_UniqueIds, 8u},
                           {&m_ActiveIndices, 2u},
                           {&m_ChangeFlags, 1u},
                           {&m_ParticleFX, 8u},
#define TESSEL_PS_FF_LAYOUT(p_Name, p_Type, p_Default, p_Recreate, p_Kind, p_List) \
  {&m_##p_Name, TF::DataColumn<p_Type>::kWidth},
                           TESSEL_PS_FORCE_FIELD_VALUES(TESSEL_PS_FF_LAYOUT)
#undef TESSEL_PS_FF_LAYOUT
                               {&m_Flags, 1u}});
}

void ForceField::initManager(uint32_t p_Capacity)
{
  Internal::initDefinitionManager<ForceField>(p_Capacity, s_ForceFieldManagerInterface);
}

void ForceField::deinitManager(bool p_KeepContainers)
{
  Internal::deinitDefinitionManager<ForceField>(s_ForceFieldManagerInterface, p_KeepContainers);
}

TF::ManagerInterface& ForceField::getManagerInterface()
{
  return s_ForceFieldManagerInterface;
}

Ref ForceField::create(Name32 p_Name)
{
  const Ref ref = Pool::_allocateObject(p_Name);
  if (!ref.valid())
    return Ref::Invalid;
  ForceFieldData& data = forceFieldData();
  const uint32_t index = ref.index();
  data.m_ParticleFX.set(index, Ref::Invalid);
#define TESSEL_PS_FF_DEFAULT(p_Name, p_Type, p_Default, p_Recreate, p_Kind, p_List) \
  data.m_##p_Name.set(index, static_cast<p_Type>(p_Default));
  TESSEL_PS_FORCE_FIELD_VALUES(TESSEL_PS_FF_DEFAULT)
#undef TESSEL_PS_FF_DEFAULT
  data.m_ChangeFlags.set(index, 0u);
  data.m_Flags.set(index, 1u);
  return ref;
}

void ForceField::destroy(Ref p_Ref)
{
  Internal::destroyMember<ForceField>(p_Ref, &ParticleFX::removeForceField);
  if (Pool::isAlive(p_Ref))
    Pool::_deallocateObject(p_Ref, true);
}

void ForceField::setName(Ref p_Ref, Name32 p_Name)
{
  Internal::renameField<ForceField, ParticleFX>(p_Ref, p_Name, &ParticleFX::replaceForceField);
}

bool ForceField::save(uint32_t p_Flags)
{
  return TF::ObjectDescriptions<ForceField>::saveManagerFile(p_Flags, TF::DescriptionFlags::kUniqueId |
                                                                          TF::DescriptionFlags::kName |
                                                                          TF::DescriptionFlags::kProperties);
}

bool ForceField::load()
{
  return TF::ObjectDescriptions<ForceField>::loadManagerFile();
}

#define TESSEL_PS_FF_GETTER_SETTER(p_Name, p_Type, p_Default, p_Recreate, p_Kind, p_List) \
  p_Type ForceField::get##p_Name(Ref p_Ref)                                             \
  {                                                                                     \
    if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))          \
      return static_cast<p_Type>(p_Default);                                            \
    return forceFieldData().m_##p_Name.get(p_Ref.index());                              \
  }                                                                                     \
  void ForceField::set##p_Name(Ref p_Ref, p_Type p_Value)                               \
  {                                                                                     \
    if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))          \
      return;                                                                           \
    forceFieldData().m_ChangeFlags.set(p_Ref.index(), 0xFFu);                           \
    forceFieldData().m_##p_Name.set(p_Ref.index(), p_Value);                            \
    updateInstances(p_Ref, p_Recreate);                                                 \
  }
TESSEL_PS_FORCE_FIELD_VALUES(TESSEL_PS_FF_GETTER_SETTER)
#undef TESSEL_PS_FF_GETTER_SETTER

bool ForceField::getForceFieldEnabled(Ref p_Ref)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return false;
  return (forceFieldData().m_Flags.get(p_Ref.index()) & 1u) != 0u;
}

void ForceField::setForceFieldEnabled(Ref p_Ref, bool p_Value)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return;
  const uint8_t flags = forceFieldData().m_Flags.get(p_Ref.index());
  forceFieldData().m_Flags.set(p_Ref.index(), static_cast<uint8_t>(p_Value ? (flags | 1u) : (flags & ~1u)));
  updateInstances(p_Ref, true);
}

Ref ForceField::getParticleFX(Ref p_Ref)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return Ref::Invalid;
  return forceFieldData().m_ParticleFX.get(p_Ref.index());
}

void ForceField::setParticleFX(Ref p_Ref, Ref p_ParticleFX)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return;
  forceFieldData().m_ParticleFX.set(p_Ref.index(), p_ParticleFX);
}

uint8_t ForceField::getChangeFlags(Ref p_Ref)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return 0u;
  return forceFieldData().m_ChangeFlags.get(p_Ref.index());
}

uint8_t ForceField::getFlags(Ref p_Ref)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return 0u;
  return forceFieldData().m_Flags.get(p_Ref.index());
}

void ForceField::updateInstances(Ref p_Ref, bool p_Recreate)
{
  Internal::refreshFieldInstances<ForceField, ParticleFX>(p_Ref, EffectMemberKind::ForceFields, p_Recreate);
}
} // namespace Tessel::ParticleSystem
