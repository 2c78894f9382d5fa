#include "TesselUI3DWorldPlacement.h"

#include "TesselCoreCameraComponent.h"
#include "TesselCoreLevel.h"
#include "TesselUI3DShape.h"

#include <cmath>
#include <optional>

namespace Tessel::UI3D::WorldPlacement
{
namespace
{
// Screen pixels per world unit at a world-placed shape's point (one unit up the camera's view
// projected beside it) over the pixels of its sheet's layout.
float worldPixelScale(const Shape& p_Shape, const glm::vec3& p_Point, const glm::vec2& p_Place, const Core::GameObject* p_Camera,
                      const glm::vec2& p_ScreenSize)
{
  const Core::GameObject* camera = p_Camera != nullptr ? p_Camera : Core::LevelManager::getInstance()->getActiveCamera();
  if (camera == nullptr)
    return 1.0f;
  const glm::vec3 up = camera->getWorldOrientation() * glm::vec3(0.0f, 1.0f, 0.0f);
  const glm::vec2 above = Core::CameraComponent::getTransformedPositionFor3DUI(p_Point + up, camera, nullptr);
  const float perUnit = std::abs(above.y - p_Place.y) * p_ScreenSize.y;
  const Shape* sheetShape = p_Shape.getSheet();
  const SheetComponent* sheet = sheetShape != nullptr ? sheetShape->getComponentByName<SheetComponent>() : nullptr;
  const float layout = sheet != nullptr ? sheet->getPixelScale(p_ScreenSize).y : 1.0f;
  return layout > 0.0f ? perUnit / layout : perUnit;
}

// Whether a shape draws anything of its own: only its components (a panel, an image, a text...)
// draw; a sheet's own box, or a group's, is a layout and shows nothing.
bool drawsOwnComponents(const Shape& p_Shape)
{
  for (uint32_t i = 0u; i < p_Shape.getComponentCount(); ++i)
  {
    if (dynamic_cast<const SheetComponent*>(p_Shape.getComponentByIndex(i)) == nullptr)
      return true;
  }
  return false;
}

// What a shown tree covers on the screen: p_Extent grows by the rectangle of each of its shown
// shapes that draws something and has an extent; it stays empty when none does.
void addShownExtent(const Shape* p_Shape, const glm::vec2& p_ScreenSize, std::optional<ScreenRect>& p_Extent)
{
  if (!p_Shape->isVisible() || p_Shape->isOutOfView())
    return;
  const ScreenRect rect = p_Shape->getScreenRect(p_ScreenSize);
  const glm::vec2 size = rect.size();
  if ((size.x > 0.0f || size.y > 0.0f) && drawsOwnComponents(*p_Shape))
    p_Extent = p_Extent ? ScreenRect{glm::min(p_Extent->min, rect.min), glm::max(p_Extent->max, rect.max)} : rect;
  for (uint32_t i = 0u; i < p_Shape->getChildCount(); ++i)
    addShownExtent(p_Shape->getChildByIndex(i), p_ScreenSize, p_Extent);
}
} // namespace

// Anchored sheets below a root follow their world point. What stands at a world point belongs
// to the scene: while the scene is not rendered (a paused game behind its menu) there is no view
// of that point, and the panel is left out of the frame with it.
void placeAnchored(Shape* p_Shape, const Core::GameObject* p_Camera, const glm::vec2& p_ScreenSize, Point p_Point)
{
  const bool sceneShown = Core::Level::ms_SceneRenderingActive;
  if (SheetComponent* sheet = p_Shape->getComponentByName<SheetComponent>())
  {
    if (sheet->isWorldAnchored())
    {
      float depth = 0.0f;
      const glm::vec2 place = Core::CameraComponent::getTransformedPositionFor3DUI(sheet->getPosition3D(), p_Camera, &depth);
      // Behind the camera, too close or too far: held at the centre and left out of the frame,
      // as the world point is.
      const bool inView = sceneShown && depth >= 0.0f && depth <= 1.0f;
      sheet->setAnchorInView(inView);
      const glm::vec2 at = inView ? place : glm::vec2(0.5f);
      p_Shape->setAnchorOffset((at - glm::vec2(0.5f)) * p_ScreenSize);
    }
  }
  else if (p_Shape->getParentGameObjectName().valid() || p_Shape->isWorldPlaced())
  {
    // A panel attached to a game object, or placed in the world by the game, stands at its 3D
    // position, a world point, at any distance in front of the camera (world panels are seen
    // from afar).
    const glm::vec3 point = p_Point == Point::Derived ? p_Shape->getDerivedPosition3D() : p_Shape->getPosition3D();
    float depth = 0.0f;
    const glm::vec2 place = Core::CameraComponent::getTransformedPositionFor3DUI(point, p_Camera, &depth);
    const bool inView = sceneShown && depth >= 0.0f;
    p_Shape->setAttachedInView(inView);
    p_Shape->setAnchorOffset(((inView ? place : glm::vec2(0.5f)) - glm::vec2(0.5f)) * p_ScreenSize);
    // Attached panels keep their size to stay legible; a panel the game placed in the world
    // without an object is a world thing: its pixel sizes are world units (its world
    // rectangle's), drawn at the size the camera sees them.
    if (!p_Shape->getParentGameObjectName().valid())
      p_Shape->setWorldPixelScale(inView ? worldPixelScale(*p_Shape, point, place, p_Camera, p_ScreenSize) : 1.0f);
  }
  for (uint32_t i = 0u; i < p_Shape->getChildCount(); ++i)
    placeAnchored(p_Shape->getChildByIndex(i), p_Camera, p_ScreenSize, p_Point);
}

// A world-anchored sheet or a world panel (attached to an object, or placed by the game) whose
// point is in view may still be projected wholly beside the frame: nothing of it is drawn there,
// so it is out of view as a point behind the camera is (neither drawn, nor hit, nor reported).
// An outer one decides first: what it holds goes with it.
void leaveOutBesideTheFrame(Shape* p_Shape, const glm::vec2& p_ScreenSize)
{
  if (!p_Shape->isVisible() || p_Shape->isOutOfView())
    return;
  SheetComponent* sheet = p_Shape->getComponentByName<SheetComponent>();
  const bool worldSheet = sheet != nullptr && sheet->isWorldAnchored();
  const bool worldPanel = p_Shape->getParentGameObjectName().valid() || p_Shape->isWorldPlaced();
  if (worldSheet || worldPanel)
  {
    std::optional<ScreenRect> extent;
    addShownExtent(p_Shape, p_ScreenSize, extent);
    const bool besideTheFrame = extent && (extent->max.x <= 0.0f || extent->max.y <= 0.0f || extent->min.x >= p_ScreenSize.x ||
                                           extent->min.y >= p_ScreenSize.y);
    if (besideTheFrame)
    {
      if (worldPanel)
        p_Shape->setAttachedInView(false);
      if (worldSheet)
        sheet->setAnchorInView(false);
      return;
    }
  }
  for (uint32_t i = 0u; i < p_Shape->getChildCount(); ++i)
    leaveOutBesideTheFrame(p_Shape->getChildByIndex(i), p_ScreenSize);
}
} // namespace Tessel::UI3D::WorldPlacement
