#pragma once
// The component that shows a GPU particle effect on its game object. It names the effect it
// shows (`setGpuEffectName`); when a definition of that effect changes, the particle
// definitions ask every such component of the main level to bring its instances in line:
// emitter, force-field and vector-field instances, anew when the flag is true.
//
// The component keeps, per kind of instance, how often it was asked and with which flag last,
// and whether its instances are due to be made anew; the particle instance layer reads and
// clears the due marks when it spawns and refreshes the effect's instances.

#include "TesselCoreComponentType.h"
#include "TesselCoreProperty.h"

#include <cstdint>

namespace Tessel::Core
{
class ParticleGpuEffectComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("ParticleGpuEffect")

  struct RefreshState
  {
    uint32_t requestCount = 0u;
    bool lastRecreate = false;
    // Set by a request with recreate, cleared by the instance layer once it rebuilt them.
    bool recreatePending = false;
    // Set by every request, cleared by the instance layer once it updated them.
    bool updatePending = false;
  };

  void setGpuEffectName(Foundation::Name32 p_Name) { m_GpuEffectName = p_Name; }
  Foundation::Name32 getGpuEffectName() const { return m_GpuEffectName; }

  void updateEmitterInstances(bool p_Recreate) { request(m_Emitters, p_Recreate); }
  void updateFFieldInstances(bool p_Recreate) { request(m_ForceFields, p_Recreate); }
  void updateVFieldInstances(bool p_Recreate) { request(m_VectorFields, p_Recreate); }

  // Whether the effect's emitters emit (they do until the game switches them off), and the
  // factor on their emission rate (0 to 1); the renderer's particle instances follow both.
  void setGpuEmitterActive(bool p_Active) { m_GpuEmitterActive = p_Active; }
  bool getGpuEmitterActive() const { return m_GpuEmitterActive; }
  void setGpuEmissionRateFactor(float p_Factor)
  {
    m_GpuEmissionRateFactor = p_Factor;
    ++m_GpuEmissionRateFactorWrites;
  }
  float getGpuEmissionRateFactor() const { return m_GpuEmissionRateFactor; }
  uint32_t getGpuEmissionRateFactorWrites() const { return m_GpuEmissionRateFactorWrites; }

  // The opacity factor of the effect's live particles (0 to 1), on the alpha they are drawn with.
  void setGpuParticleOpacityFactor(float p_Factor) { m_GpuParticleOpacityFactor = p_Factor; }
  float getGpuParticleOpacityFactor() const { return m_GpuParticleOpacityFactor; }
  // A fade-out animates both factors to 0: "GpuEmissionRateFactor" (0xF56AF122) and the
  // opacity factor (0x9990A804).
  static constexpr uint32_t kGpuParticleOpacityFactorProperty = 0x9990A804u;
  void addPropertiesToList(PropertyList& p_List) const override
  {
    GameObjectComponent::addPropertiesToList(p_List);
    static GenericProperty<ParticleGpuEffectComponent, float> s_Rate(Foundation::Name32("GpuEmissionRateFactor"),
                                                                     &ParticleGpuEffectComponent::setGpuEmissionRateFactor,
                                                                     &ParticleGpuEffectComponent::getGpuEmissionRateFactor);
    static GenericProperty<ParticleGpuEffectComponent, float> s_Opacity(Foundation::Name32(kGpuParticleOpacityFactorProperty),
                                                                        &ParticleGpuEffectComponent::setGpuParticleOpacityFactor,
                                                                        &ParticleGpuEffectComponent::getGpuParticleOpacityFactor);
    p_List.push_back({&s_Rate, reinterpret_cast<uintptr_t>(this)});
    p_List.push_back({&s_Opacity, reinterpret_cast<uintptr_t>(this)});
  }

  // Set while the engine is busy with the effect's instances (spawning or tearing them down);
  // a game that switches the emitters then leaves them alone.
  bool isBusy() const { return m_Busy != 0u; }
  void setBusy(bool p_Busy) { m_Busy = p_Busy ? 1u : 0u; }

  const RefreshState& getEmitterRefresh() const { return m_Emitters; }
  const RefreshState& getForceFieldRefresh() const { return m_ForceFields; }
  const RefreshState& getVectorFieldRefresh() const { return m_VectorFields; }
  void clearPendingRefreshes()
  {
    for (RefreshState* state : {&m_Emitters, &m_ForceFields, &m_VectorFields})
      state->recreatePending = state->updatePending = false;
  }

private:
  static void request(RefreshState& p_State, bool p_Recreate)
  {
    ++p_State.requestCount;
    p_State.lastRecreate = p_Recreate;
    p_State.updatePending = true;
    p_State.recreatePending = p_State.recreatePending || p_Recreate;
  }

  Foundation::Name32 m_GpuEffectName;
  bool m_GpuEmitterActive = true;
  uint8_t m_Busy = 0u;
  float m_GpuEmissionRateFactor = 1.0f;
  float m_GpuParticleOpacityFactor = 1.0f;
  uint32_t m_GpuEmissionRateFactorWrites = 0u;
  RefreshState m_Emitters;
  RefreshState m_ForceFields;
  RefreshState m_VectorFields;
};
} // namespace Tessel::Core
