#pragma once
// Emitter definitions: rows of one static structure-of-arrays record in a fixed-capacity pool,
// addressed by engine Refs. Every value has a static getter and setter; 96 of them are
// registered properties that descriptions, manager files and effect files reach by name.
// A setter marks the emitter changed, stores the value and carries the change on: derived
// values (bounding-sphere radius, pool size), the four GPU parameter records and the live
// instances of the emitter's effect.

#include "TesselFoundationObjectDescription.h"
#include "TesselMath2Types.h"
#include "TesselParticleSystemEmitterValues.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Tessel::ParticleSystem
{
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;

struct EmitterData : public Tessel::Foundation::DataBase
{
  static constexpr uint32_t kRecordSize = 518u;

  void resize(uint32_t p_Capacity) override;

  Tessel::Foundation::DataColumn<uint8_t> m_ChangeFlags;
  Tessel::Foundation::DataColumn<Ref> m_ParticleFX;
  Tessel::Foundation::DataColumn<uint32_t> m_OverLifetimeBufferOffset;
#define TESSEL_PS_COLUMN(p_Name, p_Type, p_Default, p_Group, p_Kind, p_List) \
  Tessel::Foundation::DataColumn<p_Type> m_##p_Name;
  TESSEL_PS_EMITTER_VALUES(TESSEL_PS_COLUMN)
#undef TESSEL_PS_COLUMN
  // Bit 0 EmitterEnabled, bit 1 PrewarmingEnabled.
  Tessel::Foundation::DataColumn<uint8_t> m_EnableFlags;
};

class Emitter
{
public:
  using Data = EmitterData;
  using Pool = Tessel::Foundation::ObjectManagerBase<EmitterData>;
  static constexpr const char* kTypeName = "Emitter";
  static constexpr bool kHasMemberLists = false;

  // The type's set-up: the pool with the capacity, registered with the manager registry.
  static void init(uint32_t p_Capacity);
  // Frees the pool, deregisters the manager and, unless kept, frees the property and function
  // containers.
  static void shutdown(bool p_KeepContainers = false);
  static Tessel::Foundation::ManagerInterface& getManagerInterface();

  // A new emitter with every default and an over-lifetime offset; the invalid Ref when the
  // pool is full or no over-lifetime offset is free (nothing is then allocated).
  static Ref create(Name32 p_Name);
  static void destroy(Ref p_Ref);
  // The manager's rename: the Ref with the new name names the emitter from then on.
  static void setObjectName(Ref p_Ref, Name32 p_Name);
  // Manager file (bit 0: a backup copy instead).
  static bool save(uint32_t p_Flags);
  static bool load();

#define TESSEL_PS_ACCESSORS(p_Name, p_Type, p_Default, p_Group, p_Kind, p_List) \
  static p_Type get##p_Name(Ref p_Ref);                                        \
  static void set##p_Name(Ref p_Ref, p_Type p_Value);
  TESSEL_PS_EMITTER_VALUES(TESSEL_PS_ACCESSORS)
#undef TESSEL_PS_ACCESSORS
  static bool getEmitterEnabled(Ref p_Ref);
  static void setEmitterEnabled(Ref p_Ref, bool p_Value);
  static bool getPrewarmingEnabled(Ref p_Ref);
  static void setPrewarmingEnabled(Ref p_Ref, bool p_Value);
  static Ref getParticleFX(Ref p_Ref);
  static void setParticleFX(Ref p_Ref, Ref p_ParticleFX);
  static uint32_t getOverLifetimeBufferOffset(Ref p_Ref);
  static void setOverLifetimeBufferOffset(Ref p_Ref, uint32_t p_Offset);
  static uint8_t getChangeFlags(Ref p_Ref);

  // Derived values, recomputed by the setters of their inputs.
  static void updateBoundingSphereRadius(Ref p_Ref);
  static void updatePoolSize(Ref p_Ref);
  // How many of the emitter's particles are alive at once by its settings, the count the pool
  // size is chosen for: never wraps, however large the rate (infinite or not a number where the
  // settings give no count).
  static double estimateAliveParticles(Ref p_Ref);
  // Rewrites the emitter's four GPU parameter records and queues it on ms_EmittersPendingUpload.
  static void updateEmitterGpuData(Ref p_Ref);
  // Asks every effect component of the main level that shows the emitter's effect to bring
  // its emitter instances in line.
  static void updateEmitterInstances(Ref p_Ref, bool p_Recreate);
};
} // namespace Tessel::ParticleSystem
