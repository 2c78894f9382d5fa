#pragma once
// The scene graph's root: objects that live outside every level (the game's cameras) hang
// their nodes under it. The stand-in keeps the attached objects in order.

#include "TesselCoreGameObject.h"
#include "TesselCorePtr.h"

#include <vector>

namespace Tessel::Core
{
class SceneNode
{
public:
  // The flag asks the engine to keep the child's world transform, which the stand-in keeps
  // anyway.
  void addChild(const Ptr<GameObject>& p_Object, bool p_KeepTransform);
  void removeChild(const GameObject* p_Object);
  bool hasChild(const GameObject* p_Object) const;
  const std::vector<Ptr<GameObject>>& getChildren() const { return m_Children; }
  void clear() { m_Children.clear(); }

private:
  std::vector<Ptr<GameObject>> m_Children;
};

class SceneManager
{
public:
  static SceneManager* getInstance();
  SceneNode* getRootNode() { return &m_Root; }
  // The layers of the scene that show (a bit per layer); the running game state sets its own.
  void setVisibilityFlags(uint32_t p_Flags) { m_VisibilityFlags = p_Flags; }
  uint32_t getVisibilityFlags() const { return m_VisibilityFlags; }
  // The per-type arrays of scene components the renderer walks are rebuilt before the next
  // frame: one component type, or all of them for -1.
  void markCachedComponentArrayDirty(int32_t p_Type) { m_DirtyComponentArrays = p_Type < 0 ? 0xFFFFFFFFu : m_DirtyComponentArrays | (1u << (p_Type & 31)); }
  uint32_t getDirtyComponentArrays() const { return m_DirtyComponentArrays; }
  void clearDirtyComponentArrays() { m_DirtyComponentArrays = 0u; }

private:
  SceneNode m_Root;
  uint32_t m_VisibilityFlags = 0xFFFFFFFFu;
  uint32_t m_DirtyComponentArrays = 0u;
};
} // namespace Tessel::Core
