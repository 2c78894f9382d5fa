#pragma once
// What the definition types share around their pools: the manager's set-up and teardown, the
// rename and destruction of an effect member, and the refresh of the effect components that
// show an effect.

#include "TesselFoundationObjectDescription.h"
#include "TesselParticleSystemEngineCalls.h"

namespace Tessel::ParticleSystem::Internal
{
// Asks every effect component of the main level whose effect has that name to refresh that
// kind of its instances with the flag; nothing without a main level.
void refreshEffectComponents(Tessel::Foundation::Name32 p_EffectName, EffectMemberKind p_Kind, bool p_Recreate);
// The same for every effect component of the main level.
void refreshAllEffectComponents(EffectMemberKind p_Kind, bool p_Recreate);
// One message to the engine's default log (the engine foundation's log stream while no engine
// is installed).
void logEngineMessage(const char* p_File, const char* p_Function, int p_Line, uint32_t p_Level, const char* p_Text);

template <typename T>
void initDefinitionManager(uint32_t p_Capacity, Tessel::Foundation::ManagerInterface& p_Manager)
{
  T::Pool::initObjectManager(p_Capacity, T::kTypeName);
  Tessel::Foundation::ManagerInterfaceRegistry::registerManagerInterface(&p_Manager);
}

template <typename T>
void deinitDefinitionManager(Tessel::Foundation::ManagerInterface& p_Manager, bool p_KeepContainers)
{
  T::Pool::shutdownObjectManager();
  Tessel::Foundation::ManagerInterfaceRegistry::deregisterManagerInterface(&p_Manager);
  if (p_KeepContainers)
    return;
  Tessel::Foundation::PropertyContainer<T>::releaseContainer();
  Tessel::Foundation::FunctionContainer<T>::releaseContainer();
}

// The rename of a field: the slot and the packed Ref take the name (without the alive test),
// the effect's list follows, the instances are made anew and the field is marked.
template <typename T, typename Effect>
void renameField(Tessel::Foundation::Ref p_Ref, Tessel::Foundation::Name32 p_Name,
                 void (*p_Replace)(Tessel::Foundation::Ref, Tessel::Foundation::Ref, Tessel::Foundation::Ref))
{
  const Tessel::Foundation::Ref renamed = T::Pool::renameSlot(p_Ref, p_Name);
  const Tessel::Foundation::Ref effect = T::getParticleFX(renamed);
  if (!T::Pool::isAlive(renamed))
    return;
  if (Effect::Pool::isAlive(effect))
    p_Replace(effect, p_Ref, renamed);
  T::updateInstances(renamed, true);
  T::Pool::ms_Data.m_ChangeFlags.set(renamed.index(), 0xFFu);
}

// Off its effect's list, then the slot freed with its unique id.
template <typename T>
void destroyMember(Tessel::Foundation::Ref p_Ref, void (*p_Remove)(Tessel::Foundation::Ref, Tessel::Foundation::Ref))
{
  const Tessel::Foundation::Ref effect = T::getParticleFX(p_Ref);
  if (!T::Pool::isAlive(p_Ref))
    return;
  if (effect.valid())
    p_Remove(effect, p_Ref);
}

// A field outside a live effect has no instances to refresh.
template <typename T, typename Effect>
void refreshFieldInstances(Tessel::Foundation::Ref p_Ref, EffectMemberKind p_Kind, bool p_Recreate)
{
  const Tessel::Foundation::Ref effect = T::getParticleFX(p_Ref);
  if (!Effect::Pool::isAlive(effect))
    return;
  refreshEffectComponents(Effect::Pool::ms_Data.m_Names.get(effect.index()), p_Kind, p_Recreate);
}
} // namespace Tessel::ParticleSystem::Internal
