#pragma once

#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreSkeleton.h"
#include "TesselCoreVisibilityFlags.h"

namespace Tessel::Core
{
class Model;

class ModelComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Model")
  // The size the culling's bounding sphere is scaled by (1 as loaded).
  void setModelBoundingSphereSizeHint(float p_Hint) { m_BoundingSphereSizeHint = p_Hint; }
  float getBoundingSphereSizeHint() const { return m_BoundingSphereSizeHint; }
  float m_BoundingSphereSizeHint = 1.0f;

  // The height of the model's bounding box (units).
  void setBoundingBoxHeight(float p_Height) { m_BoundingBoxHeight = p_Height; }
  float getBoundingBoxHeight() const { return m_BoundingBoxHeight; }
  float m_BoundingBoxHeight = 0.0f;
  // The skeleton that poses the model: the one of the model it is skinned by while that model
  // lives (setExternalSkeletonObjectName), else its own, placed through the object that carries
  // the model. Bones are found, placed and posed through it (bone attachments, bone points).
  Skeleton* getSkeleton();
  Skeleton m_Skeleton;

  // Bit names of the sub-model visibility masks (TesselCoreVisibilityFlags.h).
  static constexpr const char* SubModelVisibilityFlagsString = kSubModelVisibilityFlagsString;

  Foundation::Name32 getModelName() const { return m_ModelName; }
  // "parent": the model is skinned by its parent's skeleton. Every set binds anew: to the
  // model of the object's parent as it stands at the set, so a model named so before its
  // object hangs under its parent (or before the parent has its model) stays on its own
  // skeleton until the name is set again. Any other name binds to nothing. Sets are counted.
  static const Foundation::Name32 kParentSkeletonObjectName;
  Foundation::Name32 getExternalSkeletonObjectName() const { return m_ExternalSkeletonObjectName; }
  void setExternalSkeletonObjectName(Foundation::Name32 p_Name);
  // Whether the model is skinned by another model's skeleton now.
  bool isSkinnedByExternalSkeleton() const { return m_ExternalSkeletonModel.isValid(); }
  Foundation::Name32 m_ExternalSkeletonObjectName;
  uint32_t m_ExternalSkeletonSets = 0u;
  // Names the model the component draws and has the model manager (when there is one) load it.
  void setModelName(Foundation::Name32 p_Name);
  uint32_t getSubModelVisibilityFlags() const { return m_SubModelFlags; }
  void setSubModelVisibilityFlags(uint32_t p_Flags) { m_SubModelFlags = p_Flags; }
  // Whether the model is drawn at all (a cloaked character's is not).
  // Whether the model stays where the level put it (level architecture), not moved by the game
  // or the physics; a static model is something a decal or a panel may stick to.
  bool getModelStatic() const { return m_ModelStatic; }
  void setModelStatic(bool p_Static) { m_ModelStatic = p_Static; }
  bool m_ModelStatic = true;
  bool getModelVisible() const { return m_ModelVisible; }
  void setModelVisible(bool p_Visible) { m_ModelVisible = p_Visible; }
  bool m_ModelVisible = true;
  // Whether the renderer draws the model's outline (pickups light up this way).
  void setModelOutlineEnabled(bool p_Enabled) { m_ModelOutlineEnabled = p_Enabled; }
  bool isModelOutlineEnabled() const { return m_ModelOutlineEnabled; }
  bool m_ModelOutlineEnabled = false;
  uint32_t m_SubModelFlags = 0xFFFFFFFFu;
  // Fading the model in and out: the engine runs the effect over the duration with the
  // further effect values; the stand-in takes the end state at once and keeps the duration.
  // Dissolve states: 0 shown, 2 dissolved.
  static constexpr uint8_t kDissolveShown = 0u;
  static constexpr uint8_t kDissolved = 2u;
  void appear(float p_Seconds, float p_EdgeWidth, float p_Start, float p_End, uint32_t p_Color, uint8_t p_Mode, bool p_Flag)
  {
    m_FadeSeconds = p_Seconds;
    m_DissolveState = kDissolveShown;
    m_ModelVisible = true;
  }
  void dissolve(float p_Seconds, float p_EdgeWidth, float p_Start, float p_End, uint32_t p_Color, uint8_t p_Mode, bool p_Flag)
  {
    m_FadeSeconds = p_Seconds;
    m_DissolveState = kDissolved;
    m_ModelVisible = false;
  }
  uint8_t getDissolveState() const { return m_DissolveState; }
  float getLastFadeSeconds() const { return m_FadeSeconds; }
  // The model of the model manager named by the model name; null when there is none.
  Model* getModel() const;
  // The renderer mesh instance that draws the model (a renderer Ref as 64 bits; the invalid
  // Ref's bits while it has none).
  uint64_t getMeshInstanceRef() const { return m_MeshInstanceRef; }
  void setMeshInstanceRef(uint64_t p_Ref) { m_MeshInstanceRef = p_Ref; }

private:
  WeakPtr<ModelComponent> m_ExternalSkeletonModel;
  Foundation::Name32 m_ModelName;
  uint64_t m_MeshInstanceRef = 0xFFFEFFFFFFFFFFFFull;
  uint8_t m_DissolveState = kDissolveShown;
  float m_FadeSeconds = 0.0f;
};
} // namespace Tessel::Core
