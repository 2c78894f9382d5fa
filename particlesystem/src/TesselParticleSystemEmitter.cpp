/*
 * Stores the emitter definitions in a pool with one data column per value, and generates most of
 * their getters, setters and registered properties from a single value table. A setter writes its
 * column and then, as its group in the table decides, rewrites the GPU records, estimates the
 * bounding radius or pool size again, and refreshes the placed instances through the effect that
 * owns the emitter. Each emitter also holds an offset into the over-lifetime buffer, taken in
 * create and given back in destroy. GPU records are written only while their buffers are mapped,
 * so definitions can exist and be edited without them.
 */
#include "TesselParticleSystemEmitter.h"

#include "TesselFoundationProperty.h"
#include "TesselParticleSystemDefinitionCommon.h"
#include "TesselParticleSystemInternal.h"
#include "TesselParticleSystemOverLifetime.h"
#include "TesselParticleSystemParticleFX.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourcesImage.h"

#include <cmath>
#include <cstring>

namespace Tessel::ParticleSystem
{
namespace
{
namespace TF = Tessel::Foundation;

EmitterData& emitterData()
{
  return Emitter::Pool::ms_Data;
}

void refreshEmitterInstances(Ref p_Ref, int p_Refresh)
{
  if (p_Refresh >= 0)
    Emitter::updateEmitterInstances(p_Ref, p_Refresh == 1);
}

// The common setter sequence after the alive check: mark, store, GPU records, radius, pool
// size, refresh (-1 none, 0 without, 1 with recreate).
template <bool Mark, bool Gpu, bool Radius, bool PoolSize, int Refresh, typename T>
void applyEmitterSetter(TF::DataColumn<T>& p_Column, Ref p_Ref, const T& p_Value)
{
  // Setters of groups J and K pass false here and so leave the change flags as they were.
  if constexpr (Mark)
    emitterData().m_ChangeFlags.set(p_Ref.index(), 0xFFu);
  // The value must be stored before the steps below, because they read it back through the getters
  // and would otherwise work from the old one.
  p_Column.set(p_Ref.index(), p_Value);
  if constexpr (Gpu)
    Emitter::updateEmitterGpuData(p_Ref);
  if constexpr (Radius)
    Emitter::updateBoundingSphereRadius(p_Ref);
  if constexpr (PoolSize)
    Emitter::updatePoolSize(p_Ref);
  // The refresh comes last, when the records, radius and pool size already reflect the new value.
  refreshEmitterInstances(p_Ref, Refresh);
}

TF::GenericManagerInterface<Emitter> s_EmitterManagerInterface;

using EmitterBoolProperty = TF::RegisteredStaticProperty<Emitter, TF::GenericStaticInstanceProperty<bool>>;
template <typename T>
using EmitterPlainProperty = TF::RegisteredStaticProperty<Emitter, TF::GenericStaticInstanceProperty<T>>;
template <typename T>
using EmitterEnumProperty = TF::RegisteredStaticProperty<Emitter, TF::GenericStaticInstanceEnumProperty<T>>;
template <typename T>
using EmitterMaskProperty = TF::RegisteredStaticProperty<Emitter, TF::GenericStaticInstanceBitMaskProperty<T>>;

// Registered in the order of the value table: EmitterEnabled first, TrailSegments last.
EmitterBoolProperty s_EmitterEnabledProperty("EmitterEnabled", &Emitter::setEmitterEnabled, &Emitter::getEmitterEnabled);
// These two switches are bits of m_EnableFlags and have no column of their own in the value table,
// so they are registered by hand, ahead of the generated ones.
EmitterBoolProperty s_PrewarmingEnabledProperty("PrewarmingEnabled", &Emitter::setPrewarmingEnabled,
                                                &Emitter::getPrewarmingEnabled);
#define TESSEL_PS_PROPERTY_P(p_Name, p_Type, p_List) \
  EmitterPlainProperty<p_Type> s_##p_Name##Property(#p_Name, &Emitter::set##p_Name, &Emitter::get##p_Name);
#define TESSEL_PS_PROPERTY_E(p_Name, p_Type, p_List) \
  EmitterEnumProperty<p_Type> s_##p_Name##Property(#p_Name, &Emitter::set##p_Name, &Emitter::get##p_Name, p_List);
#define TESSEL_PS_PROPERTY_M(p_Name, p_Type, p_List) \
  EmitterMaskProperty<p_Type> s_##p_Name##Property(#p_Name, &Emitter::set##p_Name, &Emitter::get##p_Name, p_List);
// The kind letter in the table is pasted onto the macro name and picks the property class: P for a
// plain value, E for an enum, M for a bit mask. Only E and M use the list argument. A new kind
// letter needs a macro of its own here.
#define TESSEL_PS_PROPERTY(p_Name, p_Type, p_Default, p_Group, p_Kind, p_List) \
  TESSEL_PS_PROPERTY_##p_Kind(p_Name, p_Type, p_List)
TESSEL_PS_EMITTER_VALUES(TESSEL_PS_PROPERTY)
#undef TESSEL_PS_PROPERTY
#undef TESSEL_PS_PROPERTY_P
#undef TESSEL_PS_PROPERTY_E
#undef TESSEL_PS_PROPERTY_M

constexpr float kDegreesToRadians = 0.017453292f;

// Copies the bytes instead of writing through a cast pointer, so neither the alignment of the
// record nor the aliasing rules matter.
void writeFloat(uint8_t* p_Record, uint32_t p_Offset, float p_Value)
{
  std::memcpy(p_Record + p_Offset, &p_Value, 4u);
}

void writeUInt(uint8_t* p_Record, uint32_t p_Offset, uint32_t p_Value)
{
  std::memcpy(p_Record + p_Offset, &p_Value, 4u);
}

// Takes exactly 12 bytes with no padding, so the next value of a record may start at p_Offset +
// 12, as a scalar after a vector often does below.
void writeVec3(uint8_t* p_Record, uint32_t p_Offset, const glm::vec3& p_Value)
{
  writeFloat(p_Record, p_Offset, p_Value.x);
  writeFloat(p_Record, p_Offset + 4u, p_Value.y);
  writeFloat(p_Record, p_Offset + 8u, p_Value.z);
}

void writeVec4(uint8_t* p_Record, uint32_t p_Offset, const glm::vec4& p_Value)
{
  writeVec3(p_Record, p_Offset, glm::vec3(p_Value));
  writeFloat(p_Record, p_Offset + 12u, p_Value.w);
}

// 1 / x as IEEE arithmetic gives it: a time or distance of 0 is an infinite reciprocal, which
// the programs take for "at once" (the return to origin completes in one step) or, for the trail
// texture, for no repeat distance.
float reciprocal(float p_Value)
{
  return 1.0f / p_Value;
}

// The emitter types whose extent comes from BoxMin and BoxMax; the radius estimate uses Radius for
// the others.
bool isBoxType(uint8_t p_Type)
{
  return p_Type == 2u || p_Type == 3u || p_Type == 10u || p_Type == 11u;
}

constexpr uint8_t kEmitterTypeMesh = 6u;
constexpr uint8_t kEmitterTypeTrail = 7u;
// Radius estimates step at most this many times, whatever lifetime a file gives.
constexpr uint32_t kMaxRadiusSteps = 1u << 20u;

// Returns the image id that goes into the fragment record. A blank name is a normal way to have no
// texture and stays silent; a warning is logged only when a name was given and the lookup ended at
// the default image.
uint32_t resolveTexture(Name32 p_Texture, Ref p_Emitter, Tessel::Renderer::Resources::Ref p_DefaultImage)
{
  using Tessel::Renderer::Foundation::NameTable;
  const Tessel::Renderer::Foundation::Name name = toRendererName(p_Texture);
  const Tessel::Renderer::Resources::Ref image = Tessel::Renderer::Resources::Image::findByName(name);
  if (p_Texture != Name32::Blank && image == p_DefaultImage)
  {
    const Tessel::Renderer::Foundation::Name defaultName(Tessel::Renderer::Resources::Image::kDefaultImageName);
    // Held in a local so that the characters passed to the log call stay alive until it returns.
    const Tessel::Foundation::String emitterName = emitterData().m_Names.get(p_Emitter.index()).c_str();
    Tessel::Renderer::Logging::logMessage(
        Tessel::Renderer::Logging::kWarning,
        "Image resource '%s' from particle emitter '%s' not found - falling back to default resource '%s'...",
        NameTable::copyString(name.m_Hash).c_str(), emitterName.c_str(),
        NameTable::copyString(defaultName.m_Hash).c_str());
  }
  return image.d.id;
}
} // namespace

void EmitterData::resize(uint32_t p_Capacity)
{
  // Lists each column with its width in bytes. Values from the table get their column here by
  // themselves, between the buffer offset and the enable flags; a column outside the table has to
  // be added to this list by hand.
  layoutBlock(p_Capacity, {{&m_Names, 4u},
                           {&m_UniqueIds, 8u},
                           {&m_ActiveIndices, 2u},
                           {&m_ChangeFlags, 1u},
                           {&m_ParticleFX, 8u},
                           {&m_OverLifetimeBufferOffset, 4u},
#define TESSEL_PS_LAYOUT(p_Name, p_Type, p_Default, p_Group, p_Kind, p_List) \
  {&m_##p_Name, TF::DataColumn<p_Type>::kWidth},
                           TESSEL_PS_EMITTER_VALUES(TESSEL_PS_LAYOUT)
#undef TESSEL_PS_LAYOUT
                               {&m_EnableFlags, 1u}});
}

void Emitter::init(uint32_t p_Capacity)
{
  Internal::initDefinitionManager<Emitter>(p_Capacity, s_EmitterManagerInterface);
}

void Emitter::shutdown(bool p_KeepContainers)
{
  Internal::deinitDefinitionManager<Emitter>(s_EmitterManagerInterface, p_KeepContainers);
}

TF::ManagerInterface& Emitter::getManagerInterface()
{
  return s_EmitterManagerInterface;
}

Ref Emitter::create(Name32 p_Name)
{
  // An emitter without an over-lifetime offset could only share another's: refuse it.
  if (ms_FreeOverLifetimeBufferOffsets.empty())
  {
    TESSELR_ASSERT(!ms_FreeOverLifetimeBufferOffsets.empty());
    return Ref::Invalid;
  }
  const Ref ref = Pool::_allocateObject(p_Name);
  if (!ref.valid())
    return Ref::Invalid;
  EmitterData& data = emitterData();
  const uint32_t index = ref.index();
  // The emitter belongs to no effect until setParticleFX links it, and updateEmitterInstances
  // returns quietly for it until then.
  data.m_ParticleFX.set(index, Ref::Invalid);
  data.m_OverLifetimeBufferOffset.set(index, 0u);
// Defaults go straight into the columns, not through the setters, so creating an emitter triggers
// no estimates, GPU writes or instance refreshes.
#define TESSEL_PS_DEFAULT(p_Name, p_Type, p_Default, p_Group, p_Kind, p_List) \
  data.m_##p_Name.set(index, static_cast<p_Type>(p_Default));
  TESSEL_PS_EMITTER_VALUES(TESSEL_PS_DEFAULT)
#undef TESSEL_PS_DEFAULT
  data.m_ChangeFlags.set(index, 0u);
  // Bit 1 set and bit 2 clear: a new emitter is enabled and does not prewarm.
  data.m_EnableFlags.set(index, 1u);
  data.m_OverLifetimeBufferOffset.set(index, Internal::acquireOverLifetimeBufferOffset());
  // A slot taken back holds the curves of its last emitter: a new one starts flat.
  writeOverLifetimeBlock(data.m_OverLifetimeBufferOffset.get(index), OverLifetimeCurves());
  return ref;
}

void Emitter::destroy(Ref p_Ref)
{
  // The owning effect is read and told to drop the emitter first, while the ref is still alive and
  // the link can be looked up.
  const Ref effect = getParticleFX(p_Ref);
  if (effect.valid())
    ParticleFX::removeEmitter(effect, p_Ref);
  // A ref that is not alive at this point goes no further, so no offset is released and no slot is
  // freed for it.
  if (!Pool::isAlive(p_Ref))
    return;
  // The offset has to be read and released before the slot is deallocated, because the getter
  // answers a dead ref with kNoOverLifetimeBufferOffset and the offset would be lost to later
  // emitters.
  const uint32_t offset = getOverLifetimeBufferOffset(p_Ref);
  if (offset != kNoOverLifetimeBufferOffset)
    Internal::releaseOverLifetimeBufferOffset(offset);
  Pool::_deallocateObject(p_Ref, true);
}

void Emitter::setObjectName(Ref p_Ref, Name32 p_Name)
{
  // Renaming yields a new ref, and everything after this line has to use it. The old one serves
  // only to find the entry in the effect that must be replaced.
  const Ref renamed = Pool::renameSlot(p_Ref, p_Name);
  const Ref effect = getParticleFX(renamed);
  if (!Pool::isAlive(renamed))
    return;
  if (effect.valid())
    ParticleFX::replaceEmitter(effect, p_Ref, renamed);
  // Runs after the effect holds the new ref, so that instances are not recreated from the old one.
  updateEmitterInstances(renamed, true);
  emitterData().m_ChangeFlags.set(renamed.index(), 0xFFu);
}

bool Emitter::save(uint32_t p_Flags)
{
  return TF::ObjectDescriptions<Emitter>::saveManagerFile(p_Flags, TF::DescriptionFlags::kManagerFile);
}

bool Emitter::load()
{
  return TF::ObjectDescriptions<Emitter>::loadManagerFile();
}

// A dead ref reads as the table's default value, so the estimates and record writers that call
// these getters still receive a defined value.
#define TESSEL_PS_GETTER(p_Name, p_Type, p_Default, p_Group, p_Kind, p_List)                  \
  p_Type Emitter::get##p_Name(Ref p_Ref)                                                      \
  {                                                                                           \
    if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))                \
      return static_cast<p_Type>(p_Default);                                                  \
    return emitterData().m_##p_Name.get(p_Ref.index());                                       \
  }
TESSEL_PS_EMITTER_VALUES(TESSEL_PS_GETTER)
#undef TESSEL_PS_GETTER

#define TESSEL_PS_SETTER_GENERIC(p_Name, p_Type, p_Mark, p_Gpu, p_Radius, p_Pool, p_Refresh)            \
  void Emitter::set##p_Name(Ref p_Ref, p_Type p_Value)                                                  \
  {                                                                                                     \
    if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))                          \
      return;                                                                                           \
    applyEmitterSetter<p_Mark, p_Gpu, p_Radius, p_Pool, p_Refresh>(emitterData().m_##p_Name, p_Ref, p_Value); \
  }
#define TESSEL_PS_SETTER_A(p_Name, p_Type) TESSEL_PS_SETTER_GENERIC(p_Name, p_Type, true, true, false, false, 0)
#define TESSEL_PS_SETTER_B(p_Name, p_Type) TESSEL_PS_SETTER_GENERIC(p_Name, p_Type, true, false, false, false, 0)
#define TESSEL_PS_SETTER_C(p_Name, p_Type) TESSEL_PS_SETTER_GENERIC(p_Name, p_Type, true, true, true, false, 0)
#define TESSEL_PS_SETTER_D(p_Name, p_Type) TESSEL_PS_SETTER_GENERIC(p_Name, p_Type, true, true, false, false, 1)
#define TESSEL_PS_SETTER_E(p_Name, p_Type) TESSEL_PS_SETTER_GENERIC(p_Name, p_Type, true, false, false, false, 1)
#define TESSEL_PS_SETTER_F(p_Name, p_Type) TESSEL_PS_SETTER_GENERIC(p_Name, p_Type, true, false, false, true, 0)
#define TESSEL_PS_SETTER_G(p_Name, p_Type) TESSEL_PS_SETTER_GENERIC(p_Name, p_Type, true, true, true, true, -1)
#define TESSEL_PS_SETTER_I(p_Name, p_Type) TESSEL_PS_SETTER_GENERIC(p_Name, p_Type, true, false, false, false, -1)
#define TESSEL_PS_SETTER_J(p_Name, p_Type) TESSEL_PS_SETTER_GENERIC(p_Name, p_Type, false, false, false, false, 1)
#define TESSEL_PS_SETTER_K(p_Name, p_Type) TESSEL_PS_SETTER_GENERIC(p_Name, p_Type, false, false, false, false, 0)
#define TESSEL_PS_SETTER_S(p_Name, p_Type)
#define TESSEL_PS_SETTER(p_Name, p_Type, p_Default, p_Group, p_Kind, p_List) TESSEL_PS_SETTER_##p_Group(p_Name, p_Type)
TESSEL_PS_EMITTER_VALUES(TESSEL_PS_SETTER)
#undef TESSEL_PS_SETTER

void Emitter::setBurstIntervalMin(Ref p_Ref, float p_Value)
{
  // This setter and the ones down to setRenderStyle are written by hand because storing one value
  // can force another to change. Here the minimum pushes the maximum up: with a maximum of 2,
  // setting a minimum of 3 leaves both at 3.
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return;
  EmitterData& data = emitterData();
  data.m_ChangeFlags.set(p_Ref.index(), 0xFFu);
  data.m_BurstIntervalMin.set(p_Ref.index(), p_Value);
  // The negated comparison is also true when either side is not a number, in which case the
  // maximum takes the new value too.
  if (!(data.m_BurstIntervalMax.get(p_Ref.index()) >= p_Value))
    data.m_BurstIntervalMax.set(p_Ref.index(), p_Value);
  // The alive estimate depends on the minimum interval, so the pool may need another size.
  updatePoolSize(p_Ref);
  updateEmitterInstances(p_Ref, false);
}

void Emitter::setBurstIntervalMax(Ref p_Ref, float p_Value)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return;
  EmitterData& data = emitterData();
  data.m_ChangeFlags.set(p_Ref.index(), 0xFFu);
  data.m_BurstIntervalMax.set(p_Ref.index(), p_Value);
  // Lowering the maximum below the minimum goes through the other setter, which also updates the
  // pool size. The maximum is already stored, so that setter finds it equal and leaves it alone.
  // With no change to the minimum, the estimate is unaffected and needs no update.
  if (data.m_BurstIntervalMin.get(p_Ref.index()) > p_Value)
    setBurstIntervalMin(p_Ref, p_Value);
  updateEmitterInstances(p_Ref, false);
}

void Emitter::setBurstParticleCountMax(Ref p_Ref, uint32_t p_Value)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return;
  EmitterData& data = emitterData();
  data.m_ChangeFlags.set(p_Ref.index(), 0xFFu);
  data.m_BurstParticleCountMax.set(p_Ref.index(), p_Value);
  // Written straight to the column, because the pool estimate reads only the maximum count and
  // nothing further follows from a lower minimum.
  if (p_Value < data.m_BurstParticleCountMin.get(p_Ref.index()))
    data.m_BurstParticleCountMin.set(p_Ref.index(), p_Value);
  updatePoolSize(p_Ref);
  updateEmitterInstances(p_Ref, false);
}

void Emitter::setBurstParticleCountMin(Ref p_Ref, uint32_t p_Value)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return;
  EmitterData& data = emitterData();
  data.m_ChangeFlags.set(p_Ref.index(), 0xFFu);
  data.m_BurstParticleCountMin.set(p_Ref.index(), p_Value);
  // Raising the minimum above the maximum goes through setBurstParticleCountMax for its pool size
  // update. With a maximum of 10, a minimum of 25 makes both 25; the minimum is stored first, so
  // the call does not lower it again.
  if (p_Value > data.m_BurstParticleCountMax.get(p_Ref.index()))
    setBurstParticleCountMax(p_Ref, p_Value);
  updateEmitterInstances(p_Ref, false);
}

void Emitter::setModelName(Ref p_Ref, Name32 p_Value)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return;
  static const Name32 s_DefaultModel("fx_plane_default");
  emitterData().m_ChangeFlags.set(p_Ref.index(), 0xFFu);
  // A blank name is replaced here, so this setter never stores one. setRenderStyle relies on that
  // to reset the model.
  emitterData().m_ModelName.set(p_Ref.index(), p_Value == Name32::Blank ? s_DefaultModel : p_Value);
  updateEmitterInstances(p_Ref, true);
}

void Emitter::setRenderStyle(Ref p_Ref, uint8_t p_Value)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return;
  emitterData().m_ChangeFlags.set(p_Ref.index(), 0xFFu);
  emitterData().m_RenderStyle.set(p_Ref.index(), p_Value);
  // Any style other than 0 puts the model back to the default plane, while style 0 keeps the
  // current one. The style is stored beforehand because setModelName already recreates the
  // instances and they should see it.
  if (p_Value != 0u)
    setModelName(p_Ref, Name32::Blank);
  updateEmitterInstances(p_Ref, true);
}

bool Emitter::getEmitterEnabled(Ref p_Ref)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return false;
  return (emitterData().m_EnableFlags.get(p_Ref.index()) & 1u) != 0u;
}

void Emitter::setEmitterEnabled(Ref p_Ref, bool p_Value)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return;
  const uint8_t flags = emitterData().m_EnableFlags.get(p_Ref.index());
  // Changes bit 1 only, so the prewarming bit beside it is kept: flags of 3 become 2 when the
  // emitter is disabled.
  emitterData().m_EnableFlags.set(p_Ref.index(), static_cast<uint8_t>(p_Value ? (flags | 1u) : (flags & ~1u)));
  updateEmitterInstances(p_Ref, true);
}

bool Emitter::getPrewarmingEnabled(Ref p_Ref)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return false;
  return (emitterData().m_EnableFlags.get(p_Ref.index()) & 2u) != 0u;
}

void Emitter::setPrewarmingEnabled(Ref p_Ref, bool p_Value)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return;
  emitterData().m_ChangeFlags.set(p_Ref.index(), 0xFFu);
  const uint8_t flags = emitterData().m_EnableFlags.get(p_Ref.index());
  // Changes bit 2 only: flags of 1 become 3 when prewarming is switched on, and the emitter stays
  // enabled.
  emitterData().m_EnableFlags.set(p_Ref.index(), static_cast<uint8_t>(p_Value ? (flags | 2u) : (flags & ~2u)));
  updateEmitterInstances(p_Ref, false);
}

Ref Emitter::getParticleFX(Ref p_Ref)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return Ref::Invalid;
  return emitterData().m_ParticleFX.get(p_Ref.index());
}

// Sets only the link from emitter to effect; the effect's own list of emitters is not touched
// here.
void Emitter::setParticleFX(Ref p_Ref, Ref p_ParticleFX)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return;
  emitterData().m_ParticleFX.set(p_Ref.index(), p_ParticleFX);
}

// Gives the "none" value for a dead ref, which destroy tests before it releases anything.
uint32_t Emitter::getOverLifetimeBufferOffset(Ref p_Ref)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return kNoOverLifetimeBufferOffset;
  return emitterData().m_OverLifetimeBufferOffset.get(p_Ref.index());
}

// Only replaces the stored number. Offsets are acquired in create and released in destroy, so
// whoever calls this has to keep track of who owns the old and the new one.
void Emitter::setOverLifetimeBufferOffset(Ref p_Ref, uint32_t p_Offset)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return;
  emitterData().m_OverLifetimeBufferOffset.set(p_Ref.index(), p_Offset);
}

uint8_t Emitter::getChangeFlags(Ref p_Ref)
{
  if (!TESSEL_FATAL_ASSERT(Pool::isAlive(p_Ref), "Ref alive check failed."))
    return 0u;
  return emitterData().m_ChangeFlags.get(p_Ref.index());
}

// Estimates how far a particle can travel by stepping one along its path in 0.016 second steps,
// then adds the size of the emission shape and of the particle itself. Trails use their own
// lifetime, and mesh emitters count a fixed 1 for the particle instead of half its largest scale.
void Emitter::updateBoundingSphereRadius(Ref p_Ref)
{
  const uint8_t type = getEmitterType(p_Ref);
  // Half the diagonal is the distance from the centre of the box to a corner: a box of 2 by 4 by 4
  // has a diagonal of 6 and adds 3.
  const float shape = isBoxType(type) ? 0.5f * glm::length(getBoxMax(p_Ref) - getBoxMin(p_Ref)) : getRadius(p_Ref);
  const float scale = type == kEmitterTypeMesh ? 1.0f : 0.5f * getInitialScaleMax(p_Ref);
  const float lifetime = type == kEmitterTypeTrail ? getTrailLifetime(p_Ref) : getInitialLifetimeMax(p_Ref);
  // Takes the larger magnitude on each axis separately, so a velocity range from -5 to 2 counts as
  // 5. The result is the distance covered in one step.
  const glm::vec3 step = glm::max(glm::abs(getInitialVelocityMin(p_Ref)), glm::abs(getInitialVelocityMax(p_Ref))) * 0.016f;
  // The factor is about 1 / 0.016. A lifetime of 2 gives just under 126, which rounds up to 126
  // steps.
  const float steps = lifetime * 62.499996185302734f + 1.0f;
  uint32_t iterations = 0u;
  // Converting a negative, not-a-number or too large float to an unsigned integer is undefined, so
  // the first two leave the count at 0 and large ones are capped before the cast.
  if (steps > 0.0f)
    iterations = steps >= static_cast<float>(kMaxRadiusSteps) ? kMaxRadiusSteps : static_cast<uint32_t>(std::ceil(steps));
  const float keep = 1.0f - getDamping(p_Ref);
  // Acceleration times the step squared: 0.016 * 0.016 is 0.000256.
  const float gravity = getGravity(p_Ref) * 0.000256f;
  glm::vec3 previous(0.0f);
  glm::vec3 position = step;
  for (uint32_t i = 0u; i < iterations; ++i)
  {
    // The velocity is implied by the last two positions. Damping shrinks that displacement at each
    // step: 0 keeps all of it, and at 1 only gravity still moves the particle.
    glm::vec3 next = position + keep * (position - previous);
    next.y += gravity;
    previous = position;
    position = next;
  }
  const float radius = glm::length(position) + shape + scale;
  if (std::fabs(getBoundingSphereRadiusDefault(p_Ref) - radius) > lifetime)
    setBoundingSphereRadiusDefault(p_Ref, radius);
}

// Estimates how many particles live at once, in one of three ways: a trail counts one for about
// every 0.016 seconds of its lifetime, a minimum burst interval of 0 or more counts bursts, and a
// negative one means steady emission at rate times lifetime.
double Emitter::estimateAliveParticles(Ref p_Ref)
{
  if (getEmitterType(p_Ref) == kEmitterTypeTrail)
    return std::trunc(static_cast<double>(getTrailLifetime(p_Ref)) * 62.499997031409436);
  if (getBurstIntervalMin(p_Ref) >= 0.0f)
  {
    // The number of bursts that start within one lifetime. The floor of 0.016 keeps an interval of
    // 0 from dividing by zero.
    float bursts = getInitialLifetimeMax(p_Ref) / std::max(getBurstIntervalMin(p_Ref), 0.016f);
    const uint32_t burstCount = getBurstCount(p_Ref);
    // A burst count of 0 sets no limit. With a lifetime of 2, an interval of 0.5 and a count of 3,
    // the 4 bursts are cut to 3; at 20 particles each, the estimate is 60.
    if (burstCount != 0u && bursts >= static_cast<float>(burstCount))
      bursts = static_cast<float>(burstCount);
    // A lifetime shorter than the interval gives a fraction, such as 0.25, but one full burst
    // still has to fit.
    bursts = std::max(bursts, 1.0f);
    return std::trunc(static_cast<double>(bursts * static_cast<float>(getBurstParticleCountMax(p_Ref))));
  }
  return std::trunc(static_cast<double>(getEmissionRate(p_Ref) * getInitialLifetimeMax(p_Ref)));
}

void Emitter::updatePoolSize(Ref p_Ref)
{
  const double estimate = estimateAliveParticles(p_Ref);
  // A negative or not-a-number estimate compares above every pool as an unsigned number.
  if (!(estimate >= 0.0))
    return;
  // Takes the first pool, in the order of the pool types, that can hold the estimate. When none is
  // large enough the emitter keeps the pool size it had.
  for (uint32_t poolType = 0u; poolType < PPT_COUNT; ++poolType)
  {
    const uint32_t size = Internal::getParticlePoolSize(poolType);
    if (static_cast<double>(size) >= estimate)
    {
      setPoolSize(p_Ref, size);
      return;
    }
  }
}

// Rewrites all four GPU records of the emitter from its current values. The byte offsets are the
// layout the GPU programs read, so moving a field here means moving it there as well.
void Emitter::updateEmitterGpuData(Ref p_Ref)
{
  const uint32_t slot = p_Ref.index();
  // Without mapped buffers, or with a slot beyond the records they hold, there is nowhere to
  // write. The emission pointer stands for all four: the others are used without a test of their
  // own.
  if (ms_ParticleEmitterEmissionDataBufferMemory == nullptr || slot >= ms_ParticleEmitterRecordCapacity)
    return;
  const Tessel::Renderer::Resources::Ref defaultImage = Tessel::Renderer::Resources::Image::findByName(
      Tessel::Renderer::Foundation::Name(Tessel::Renderer::Resources::Image::kDefaultImageName));
  const uint32_t spriteImage = resolveTexture(getSpriteTextureName(p_Ref), p_Ref, defaultImage);
  const uint32_t dissolveImage = resolveTexture(getDissolveTextureName(p_Ref), p_Ref, defaultImage);
  const uint32_t distortImage = resolveTexture(getDistortTextureName(p_Ref), p_Ref, defaultImage);
  const uint32_t flowImage = resolveTexture(getFlowTextureName(p_Ref), p_Ref, defaultImage);

  const bool trail = getEmitterType(p_Ref) == kEmitterTypeTrail;
  // The slot is widened before the multiplication so that the byte offset is not computed in 32
  // bits.
  uint8_t* emission = ms_ParticleEmitterEmissionDataBufferMemory + static_cast<size_t>(slot) * kEmissionDataRecordSize;
  writeVec3(emission, 0u, getInitialRotationMin(p_Ref) * kDegreesToRadians);
  writeVec3(emission, 12u, getInitialRotationMax(p_Ref) * kDegreesToRadians);
  writeVec3(emission, 24u, getInitialAngularVelocityMin(p_Ref) * kDegreesToRadians);
  writeVec3(emission, 36u, getInitialAngularVelocityMax(p_Ref) * kDegreesToRadians);
  writeFloat(emission, 48u, getFlipProbability(p_Ref));
  writeFloat(emission, 52u, getLightSpawnProbability(p_Ref));
  // A trail has no lifetime range, so both ends are set to the same value.
  writeFloat(emission, 56u, trail ? getTrailLifetime(p_Ref) : getInitialLifetimeMin(p_Ref));
  writeFloat(emission, 60u, trail ? getTrailLifetime(p_Ref) : getInitialLifetimeMax(p_Ref));
  writeFloat(emission, 64u, getInitialScaleMin(p_Ref));
  writeFloat(emission, 68u, getInitialScaleMax(p_Ref));
  writeFloat(emission, 72u, getInitialMassMin(p_Ref));
  writeFloat(emission, 76u, getInitialMassMax(p_Ref));
  const Tessel::Math2::Color tint = getTint(p_Ref);
  writeVec4(emission, 80u, glm::vec4(tint.r, tint.g, tint.b, tint.a));
  writeVec3(emission, 96u, getInitialVelocityMin(p_Ref));
  writeVec3(emission, 108u, getInitialVelocityMax(p_Ref));
  writeFloat(emission, 120u, getShiftNormalMin(p_Ref));
  writeFloat(emission, 124u, getShiftNormalMax(p_Ref));
  writeFloat(emission, 128u, getCylinderHeight(p_Ref));
  // The two box corners are not adjacent: this one ends at byte 144, where the radius fills the
  // four bytes before the other corner at 148.
  writeVec3(emission, 132u, getBoxMin(p_Ref));
  writeFloat(emission, 144u, getRadius(p_Ref));
  writeVec3(emission, 148u, getBoxMax(p_Ref));

  uint8_t* simulation =
      ms_ParticleEmitterSimulationDataBufferMemory + static_cast<size_t>(slot) * kSimulationDataRecordSize;
  writeFloat(simulation, 0u, getGravity(p_Ref));
  // Stored inverted: a return time of 0.5 seconds becomes 2.
  writeFloat(simulation, 4u, reciprocal(getTimeToReturnToOrigin(p_Ref)));
  writeFloat(simulation, 8u, getDamping(p_Ref));
  writeFloat(simulation, 12u, getVelocityOverLifetimeFactor(p_Ref));
  writeFloat(simulation, 16u, getRotationsOverLifetimeFactor(p_Ref));
  writeVec3(simulation, 20u, getRotationsOverLifetimeOrientation(p_Ref) * kDegreesToRadians);
  writeFloat(simulation, 32u, getNoCollisionTimeout(p_Ref));
  writeUInt(simulation, 36u, getCollisionMaterialMask(p_Ref));
  writeFloat(simulation, 40u, getCollisionOffset(p_Ref));
  writeFloat(simulation, 44u, getCollisionRestitution(p_Ref));
  writeFloat(simulation, 48u, getCollisionRestitutionXZ(p_Ref));
  writeFloat(simulation, 52u, getCollisionAngularRestitution(p_Ref));
  writeFloat(simulation, 56u, getLightRadius(p_Ref));
  writeFloat(simulation, 60u, getLightIntensity(p_Ref));
  writeFloat(simulation, 64u, getLightSphereRadius(p_Ref));
  writeFloat(simulation, 68u, getLightSpawnDistance(p_Ref));

  uint8_t* vertex = ms_ParticleEmitterSpriteRenderingVertexDataBufferMemory +
                    static_cast<size_t>(slot) * kSpriteRenderingVertexDataRecordSize;
  writeVec3(vertex, 0u, getSpriteAlignment(p_Ref) * kDegreesToRadians);
  // The alignment vector ends at byte 12 and this field starts at 16; the four bytes between are
  // not written here.
  writeUInt(vertex, 16u, getTrailTextureMode(p_Ref));
  writeFloat(vertex, 20u, reciprocal(getTrailTextureDistance(p_Ref)));
  writeFloat(vertex, 24u, getSpriteVelocityScaleFactor(p_Ref));

  uint8_t* fragment = ms_ParticleEmitterSpriteRenderingFragmentDataBufferMemory +
                      static_cast<size_t>(slot) * kSpriteRenderingFragmentDataRecordSize;
  writeFloat(fragment, 0u, getFadeNearDistance(p_Ref));
  writeFloat(fragment, 4u, getFadeNearInterval(p_Ref));
  writeFloat(fragment, 8u, getFadeFarDistance(p_Ref));
  writeFloat(fragment, 12u, getFadeFarInterval(p_Ref));
  writeFloat(fragment, 16u, getSoftEdgeFadeDistance(p_Ref));
  writeUInt(fragment, 20u, getFlipbookHorizontalImages(p_Ref));
  writeUInt(fragment, 24u, getFlipbookVerticalImages(p_Ref));
  writeUInt(fragment, 28u, getFlipbookFramerate(p_Ref));
  writeUInt(fragment, 32u, spriteImage);
  writeUInt(fragment, 36u, dissolveImage);
  writeUInt(fragment, 40u, distortImage);
  writeUInt(fragment, 44u, flowImage);
  writeFloat(fragment, 48u, getFlowFrequency(p_Ref));
  writeFloat(fragment, 52u, getFlowStrength(p_Ref));
  writeFloat(fragment, 56u, getDistortStrength(p_Ref));
  writeFloat(fragment, 60u, getDistortChromashiftStrength(p_Ref));
  writeVec4(fragment, 64u, getDissolveFadeThreshold(p_Ref));
  writeFloat(fragment, 80u, getProceduralAttenuationConstant(p_Ref));
  writeFloat(fragment, 84u, getProceduralAttenuationLinear(p_Ref));
  writeFloat(fragment, 88u, getProceduralAttenuationQuadratic(p_Ref));
  // Starts at 96, although the attenuation values end at 92, so the gap has to stay.
  writeFloat(fragment, 96u, getTrailFadeStartDistance(p_Ref));
  writeFloat(fragment, 100u, getTrailFadeStartInterval(p_Ref));
  writeFloat(fragment, 104u, getTrailFadeEndDistance(p_Ref));
  writeFloat(fragment, 108u, getTrailFadeEndInterval(p_Ref));

  // Queued only after all four records hold the new values.
  queueEmitterUpload(p_Ref);
}

// Finds the effect that owns the emitter and has its placed components refreshed, either in place
// or with their instances recreated.
void Emitter::updateEmitterInstances(Ref p_Ref, bool p_Recreate)
{
  Ref effect = getParticleFX(p_Ref);
  // The effect pool may not be initialized when an emitter changes, so that is tested before the
  // lookup.
  const Ref found = ParticleFX::Pool::isInitialized() ? ParticleFX::Pool::findObjectByRef(effect, true) : Ref::Invalid;
  if (!found.valid())
  {
    // An emitter that is being loaded or made in code belongs to no effect yet: there is
    // nothing to refresh, and nothing has gone wrong.
    if (!effect.name().valid())
      return;
    // Reached only when the emitter names an effect that cannot be found, unlike the quiet case
    // above.
    Internal::logEngineMessage("TesselParticleSystemEmitter", "Tessel::ParticleSystem::Emitter::updateEmitterInstances",
                               __LINE__, 1u, "Can't find particle effect for emitter instance.");
    return;
  }
  // The request goes by effect name and covers emitters as a kind, not just this one.
  Internal::refreshEffectComponents(ParticleFX::Pool::getName(found),
                                    EffectMemberKind::Emitters, p_Recreate);
}
} // namespace Tessel::ParticleSystem
