#pragma once

#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"

namespace Tessel::Core
{
// Moves a camera through the influence nodes of the level (TesselCoreInfluenceNodeComponent.h);
// the stand-in keeps what the game sets; its updates and configuration syncs both put the camera
// where the nearest node in reach of the reference object says, at once (the stand-in blends
// nothing).
class InfluenceNodeControllerComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("InfluenceNodeController")

  void setInfluenceNodeMask(uint32_t p_Mask) { m_InfluenceNodeMask = p_Mask; }
  // How far the influence nodes have taken over the camera (0 none, 1 fully).
  void setBlendWeight(float p_Weight) { m_BlendWeight = p_Weight; }
  float getBlendWeight() const { return m_BlendWeight; }
  float m_BlendWeight = 0.0f;
  uint32_t getInfluenceNodeMask() const { return m_InfluenceNodeMask; }
  void setDefaultCustomObjectName(Foundation::Name32 p_Name) { m_DefaultCustomObjectName = p_Name; }
  Foundation::Name32 getDefaultCustomObjectName() const { return m_DefaultCustomObjectName; }
  void setPropertyName(Foundation::Name32 p_Name) { m_PropertyName = p_Name; }
  Foundation::Name32 getPropertyName() const { return m_PropertyName; }
  void setTimeSinceLastUpdate(float p_Seconds) { m_TimeSinceLastUpdate = p_Seconds; }
  float getTimeSinceLastUpdate() const { return m_TimeSinceLastUpdate; }
  // The engine's step of the controller, its time since the last step set before it: the place
  // the reference object stands in decides, as in a sync.
  void update(void*);
  // Takes over the configuration of the place the reference object (the default custom object,
  // looked up in the main level) stands in: the owner object, the camera, moves at once to the
  // camera of the nearest influence node in reach, which is then in charge (blend weight 1);
  // with no node in reach, a node that a sync put in charge lets go (blend weight 0).
  void syncCameraConfiguration();
  // The camera used where no influence node decides, reached over the blend time.
  void setDefaultCameraName(Foundation::Name32 p_Name, float p_BlendSeconds)
  {
    m_DefaultCameraName = p_Name;
    m_DefaultCameraBlend = p_BlendSeconds;
    refreshCameraInfluenceSlots();
  }
  // The cameras the controller blends now, one per slot: the influence node in charge (its
  // object's name; its second name blank, the node places this controller's own camera) or,
  // with none in charge, the default camera (both names the camera's). Unused slots are blank.
  struct CameraInfluenceSlot
  {
    Foundation::Name32 name;
    Foundation::Name32 secondName;
  };
  static constexpr uint32_t kCameraInfluenceSlotCount = 10u;
  const CameraInfluenceSlot& getCameraInfluenceSlot(uint32_t p_Index) const { return m_CameraInfluenceSlots[p_Index]; }
  // Smoothing of the camera's turn on top of the global smoothing time (0: none).
  void setAdditionalRotationSmoothing(float p_Seconds) { m_AdditionalRotationSmoothing = p_Seconds; }
  float getAdditionalRotationSmoothing() const { return m_AdditionalRotationSmoothing; }
  Foundation::Name32 m_DefaultCameraName;
  float m_DefaultCameraBlend = 0.0f;
  // The controller's share in the camera (animated by the game), its enable byte, the node
  // that pulls the camera (none until set) and the largest share the camera may take.
  float m_Influence = 0.0f;
  uint8_t m_Enabled = 1u;
  GameObject* m_CameraInfluenceNode = nullptr;
  GameObject* getCameraInfluenceNode() const { return m_CameraInfluenceNode; }
  void setMaxInfluenceCamera(float p_Value) { m_MaxInfluenceCamera = p_Value; }
  float getMaxInfluenceCamera() const { return m_MaxInfluenceCamera; }
  // "MaxInfluenceCamera" and the smooth time as "GlobalSmoothTimeCamera" and "GlobalSmoothTime"
  // (Float) are animatable.
  void addPropertiesToList(PropertyList& p_List) const override;
  float m_MaxInfluenceCamera = 1.0f;
  // The smoothing time the controller blends with now, moved towards its target by the step.
  void updateCurrentSmoothTime(float p_Seconds) { m_CurrentSmoothTimeUpdate = p_Seconds; }
  float m_CurrentSmoothTimeUpdate = 0.0f;
  // The smoothing time of the camera over all nodes.
  void setGlobalSmoothTimeCamera(float p_Seconds) { m_GlobalSmoothTimeCamera = p_Seconds; }
  float getGlobalSmoothTimeCamera() const { return m_GlobalSmoothTimeCamera; }
  float m_GlobalSmoothTimeCamera = 0.2f;

private:
  // The nearest influence node in reach of the reference object puts the camera at its camera
  // and takes charge; with none in reach, a node a sync or update put in charge lets go.
  void takeOverPlace();
  void refreshCameraInfluenceSlots();

  CameraInfluenceSlot m_CameraInfluenceSlots[kCameraInfluenceSlotCount];
  float m_AdditionalRotationSmoothing = 0.0f;

  uint32_t m_InfluenceNodeMask = 0u;
  Foundation::Name32 m_DefaultCustomObjectName;
  Foundation::Name32 m_PropertyName;
  float m_TimeSinceLastUpdate = 0.0f;
};
} // namespace Tessel::Core
