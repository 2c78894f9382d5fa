#pragma once
// Vector-field definitions: rows of a static record in a pool addressed by engine Refs, with
// sixteen registered properties. A change marks the field (except the enable switch), stores
// the value and asks the effect components of the main level that show the field's effect to
// update their vector-field instances.

#include "TesselFoundationObjectDescription.h"
#include "TesselParticleSystemEmitterValues.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

// X(name, value type, default, setter refreshes with recreate, property kind, value names), in
// record order.
#define TESSEL_PS_VECTOR_FIELD_VALUES(X)                                                                     \
  X(VolumeTextureName, Tessel::Foundation::Name32, Tessel::Foundation::Name32(), true, P, nullptr)             \
  X(VolumeTextureAxis, uint8_t, uint8_t{2u}, false, E, "X:Y:Z")                                                \
  X(VelocityFactor, float, 100.0f, false, P, nullptr)                                                          \
  X(TilingFactor, float, 1.0f, false, P, nullptr)                                                              \
  X(Damping, float, 0.003f, false, P, nullptr)                                                                 \
  X(CollisionGroup, uint8_t, uint8_t{0u}, false, P, nullptr)                                                   \
  X(ForceFieldCollisionMask, uint32_t, 0u, false, M, TESSEL_PS_GROUP_NAMES)                                    \
  X(LocalPosition, glm::vec3, glm::vec3(0.0f), false, P, nullptr)                                              \
  X(LocalOrientation, glm::quat, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false, P, nullptr)                         \
  X(LocalScale, glm::vec3, glm::vec3(1.0f), false, P, nullptr)                                                 \
  X(MotionFieldDecay, float, 0.003f, false, P, nullptr)                                                        \
  X(MotionFieldNoiseFrequency, float, 1.0f, false, P, nullptr)                                                 \
  X(MotionFieldNoiseIntensity, float, 100.0f, false, P, nullptr)                                               \
  X(MotionFieldTilingFactor, float, 1.0f, false, P, nullptr)

namespace Tessel::ParticleSystem
{
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;

struct VectorFieldData : public Tessel::Foundation::DataBase
{
  static constexpr uint32_t kRecordSize = 103u;

  void resize(uint32_t p_Capacity) override;

  Tessel::Foundation::DataColumn<uint8_t> m_ChangeFlags;
  Tessel::Foundation::DataColumn<Ref> m_ParticleFX;
#define TESSEL_PS_VF_COLUMN(p_Name, p_Type, p_Default, p_Recreate, p_Kind, p_List) \
  Tessel::Foundation::DataColumn<p_Type> m_##p_Name;
  TESSEL_PS_VECTOR_FIELD_VALUES(TESSEL_PS_VF_COLUMN)
#undef TESSEL_PS_VF_COLUMN
  // Bit 0 VectorFieldEnabled, bit 1 MotionFieldEnabled; the column takes two bytes per slot in
  // the block, of which the first capacity bytes are the flags.
  Tessel::Foundation::DataColumn<uint8_t> m_Flags;
};

class VectorField
{
public:
  using Data = VectorFieldData;
  using Pool = Tessel::Foundation::ObjectManagerBase<VectorFieldData>;
  static constexpr const char* kTypeName = "VectorField";
  static constexpr bool kHasMemberLists = false;

  static void initManager(uint32_t p_Capacity);
  // Frees the pool, deregisters the manager and, unless kept, frees the property and function
  // containers.
  static void deinitManager(bool p_KeepContainers = false);
  static Tessel::Foundation::ManagerInterface& getManagerInterface();

  // A new vector field with the defaults; the invalid Ref when the pool is full.
  static Ref create(Name32 p_Name);
  static void destroy(Ref p_Ref);
  static void setName(Ref p_Ref, Name32 p_Name);
  static void setObjectName(Ref p_Ref, Name32 p_Name) { setName(p_Ref, p_Name); }
  static bool save(uint32_t p_Flags);
  static bool load();

#define TESSEL_PS_VF_ACCESSORS(p_Name, p_Type, p_Default, p_Recreate, p_Kind, p_List) \
  static p_Type get##p_Name(Ref p_Ref);                                              \
  static void set##p_Name(Ref p_Ref, p_Type p_Value);
  TESSEL_PS_VECTOR_FIELD_VALUES(TESSEL_PS_VF_ACCESSORS)
#undef TESSEL_PS_VF_ACCESSORS
  static bool getVectorFieldEnabled(Ref p_Ref);
  static void setVectorFieldEnabled(Ref p_Ref, bool p_Value);
  static bool getMotionFieldEnabled(Ref p_Ref);
  static void setMotionFieldEnabled(Ref p_Ref, bool p_Value);
  static Ref getParticleFX(Ref p_Ref);
  static void setParticleFX(Ref p_Ref, Ref p_ParticleFX);
  static uint8_t getChangeFlags(Ref p_Ref);
  static uint8_t getFlags(Ref p_Ref);

  static void updateInstances(Ref p_Ref, bool p_Recreate);
};
} // namespace Tessel::ParticleSystem
