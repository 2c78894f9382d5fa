#pragma once
// The 3D shape manager (shapes by name and the HUD display switch), the annotation
// distances and the UI rendering switch.

#include "TesselCorePtr.h"
#include "TesselCoreSingleton.h"
#include "TesselUI3DShape.h"

#include <vector>

namespace Tessel::UI3D
{
class ShapeManager : public Core::Singleton<ShapeManager>
{
public:
  // Takes the shape over.
  void addShape(const Core::Ptr<Shape>& p_Shape) { m_Shapes.push_back(p_Shape); }
  Shape* getShapeByName(Foundation::Name32 p_Name) const;
  // Objects are identified by the hash of their name.
  Shape* getObjectByID(uint32_t p_ID) const { return getShapeByName(Foundation::Name32(p_ID)); }

  // One byte: whether the HUD's shapes are displayed.
  uint8_t m_DisplayEnabled = 1u;

private:
  std::vector<Core::Ptr<Shape>, Core::STLMemoryAllocator<Core::Ptr<Shape>>> m_Shapes;
};

class AnnotationComponent
{
public:
  static float DepthTestDistance;
  static float VisibilityDistance;
};
} // namespace Tessel::UI3D

namespace Tessel::UI::Rendering
{
void setEnabled(bool p_Enabled);
bool isEnabled();
} // namespace Tessel::UI::Rendering
