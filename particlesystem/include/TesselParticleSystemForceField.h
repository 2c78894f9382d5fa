#pragma once
// Force-field definitions: rows of a static record in a pool addressed by engine Refs, with
// thirteen registered properties. A change marks the field, stores the value and asks the
// effect components of the main level that show the field's effect to update their
// force-field instances.

#include "TesselFoundationObjectDescription.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

// X(name, value type, default, setter refreshes with recreate, property kind, value names), in
// record order.
#define TESSEL_PS_FORCE_FIELD_VALUES(X)                                                                        \
  X(ForceFieldType, uint8_t, uint8_t{0u}, false, E, "Spherical:SphericalCollider:PlaneCollider:BoxCollider")    \
  X(ForceFactor, float, 10.0f, false, P, nullptr)                                                              \
  X(NoiseIntensity, float, 10.0f, false, P, nullptr)                                                           \
  X(CollisionGroup, uint8_t, uint8_t{0u}, false, P, nullptr)                                                   \
  X(ParticlesAngularVelocity, float, 0.0f, false, P, nullptr)                                                  \
  X(ParticlesRestitution, float, 0.2f, false, P, nullptr)                                                      \
  X(ParticlesRestitutionXZ, float, 0.0f, false, P, nullptr)                                                    \
  X(ParticlesAngularRestitution, float, 0.5f, false, P, nullptr)                                               \
  X(ParticlesFlagsToSet, uint8_t, uint8_t{0u}, false, M, "DisableReturnToOrigin")                              \
  X(LocalPosition, glm::vec3, glm::vec3(0.0f), false, P, nullptr)                                              \
  X(LocalOrientation, glm::quat, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false, P, nullptr)                         \
  X(LocalScale, glm::vec3, glm::vec3(1.0f), false, P, nullptr)

namespace Tessel::ParticleSystem
{
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;

struct ForceFieldData : public Tessel::Foundation::DataBase
{
  static constexpr uint32_t kRecordSize = 91u;

  void resize(uint32_t p_Capacity) override;

  Tessel::Foundation::DataColumn<uint8_t> m_ChangeFlags;
  Tessel::Foundation::DataColumn<Ref> m_ParticleFX;
#define TESSEL_PS_FF_COLUMN(p_Name, p_Type, p_Default, p_Recreate, p_Kind, p_List) \
  Tessel::Foundation::DataColumn<p_Type> m_##p_Name;
  TESSEL_PS_FORCE_FIELD_VALUES(TESSEL_PS_FF_COLUMN)
#undef TESSEL_PS_FF_COLUMN
  // Bit 0 ForceFieldEnabled.
  Tessel::Foundation::DataColumn<uint8_t> m_Flags;
};

class ForceField
{
public:
  using Data = ForceFieldData;
  using Pool = Tessel::Foundation::ObjectManagerBase<ForceFieldData>;
  static constexpr const char* kTypeName = "ForceField";
  static constexpr bool kHasMemberLists = false;

  static void initManager(uint32_t p_Capacity);
  // Frees the pool, deregisters the manager and, unless kept, frees the property and function
  // containers.
  static void deinitManager(bool p_KeepContainers = false);
  static Tessel::Foundation::ManagerInterface& getManagerInterface();

  // A new force field with the defaults; the invalid Ref when the pool is full.
  static Ref create(Name32 p_Name);
  static void destroy(Ref p_Ref);
  static void setName(Ref p_Ref, Name32 p_Name);
  static void setObjectName(Ref p_Ref, Name32 p_Name) { setName(p_Ref, p_Name); }
  static bool save(uint32_t p_Flags);
  static bool load();

#define TESSEL_PS_FF_ACCESSORS(p_Name, p_Type, p_Default, p_Recreate, p_Kind, p_List) \
  static p_Type get##p_Name(Ref p_Ref);                                              \
  static void set##p_Name(Ref p_Ref, p_Type p_Value);
  TESSEL_PS_FORCE_FIELD_VALUES(TESSEL_PS_FF_ACCESSORS)
#undef TESSEL_PS_FF_ACCESSORS
  static bool getForceFieldEnabled(Ref p_Ref);
  static void setForceFieldEnabled(Ref p_Ref, bool p_Value);
  static Ref getParticleFX(Ref p_Ref);
  static void setParticleFX(Ref p_Ref, Ref p_ParticleFX);
  static uint8_t getChangeFlags(Ref p_Ref);
  static uint8_t getFlags(Ref p_Ref);

  static void updateInstances(Ref p_Ref, bool p_Recreate);
};
} // namespace Tessel::ParticleSystem
