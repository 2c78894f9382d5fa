#pragma once
// A small level for the AR hint panels: a camera at the origin, the ten panel shapes of the
// UI data (panels 0 to 4 of one look, 5 to 9 of another, each with its content child) and
// objects with AR hint components. A frame takes the camera distances as the engine's frame
// does, runs the AR hint update and moves the panel fades on.

#include "VTHardCodedGameplay.h"
#include "VTHintComponents.h"

#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

#include <memory>
#include <string>
#include <vector>

namespace VantrelTest
{
class ARHintWorld
{
public:
  static inline const Tessel::Foundation::Name32 kLookA{"ar_hint_look_scan"};
  static inline const Tessel::Foundation::Name32 kLookB{"ar_hint_look_door"};

  explicit ARHintWorld(uint32_t p_HintsPerLook = 5u)
  {
    using namespace Tessel::Core;
    if (!Vantrel::HardCodedGameplay::hasInstance())
      m_OwnGameplay = std::make_unique<Vantrel::HardCodedGameplay>();
    gameplay = Vantrel::HardCodedGameplay::getInstancePtr();
    if (!Tessel::UI3D::ShapeManager::hasInstance())
      m_OwnShapes = std::make_unique<Tessel::UI3D::ShapeManager>();
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Tessel::Foundation::Name32("ar_hint_level"))));
    level = LevelManager::getInstance()->getMainLevel();
    m_Camera = Ptr<GameObject>(new GameObject(Tessel::Foundation::Name32("ar_hint_camera")));
    level->addObject(m_Camera);
    level->setActiveCamera(m_Camera.get());
    for (uint32_t i = 0u; i < Vantrel::HardCodedGameplay::kARHintSlotCount; ++i)
    {
      Ptr<Tessel::UI3D::Shape> panel(new Tessel::UI3D::Shape(Tessel::Foundation::Name32(("panel_ar_hint_parent" + std::to_string(i)).c_str())));
      panel->setLogicalName(i < p_HintsPerLook ? kLookA : kLookB);
      panel->setVisible(false);
      panel->setAlphaValue(0.0f);
      panel->addChild(new Tessel::UI3D::Shape(Tessel::Foundation::Name32(("ar_hint_content" + std::to_string(i)).c_str())));
      Tessel::UI3D::ShapeManager::getInstance()->addShape(panel);
      m_Panels.push_back(panel);
    }
  }
  ~ARHintWorld()
  {
    gameplay->m_ARHintComponents.clear();
    for (Vantrel::ARHintSlot& slot : gameplay->m_ARHintSlots)
    {
      slot.component.reset();
      slot.fadeOutTimer = 0.0f;
    }
    for (const Tessel::Core::Ptr<Tessel::UI3D::Shape>& panel : m_Panels)
    {
      if (panel)
      {
        Tessel::Core::InterpolatorManager::getInstance()->stopAll(panel.get());
        Tessel::UI3D::ShapeManager::getInstance()->removeShape(panel.get());
      }
    }
    Tessel::Core::LevelManager::getInstance()->setMainLevel(Tessel::Core::Ptr<Tessel::Core::Level>());
  }
  ARHintWorld(const ARHintWorld&) = delete;
  ARHintWorld& operator=(const ARHintWorld&) = delete;

  Vantrel::ARHintComponent* addHint(const char* p_Name, const glm::vec3& p_Position, Tessel::Foundation::Name32 p_Look)
  {
    using namespace Tessel::Core;
    Ptr<GameObject> object(new GameObject(Tessel::Foundation::Name32(p_Name)));
    object->setWorldPosition(p_Position);
    auto* hint = new Vantrel::ARHintComponent(object.get(), nullptr);
    hint->setARHintPresetName(p_Look);
    object->addComponent(Ptr<GameObjectComponent>(hint));
    level->addObject(object);
    return hint;
  }
  // A main game state activates: the scripted gameplay's activation rule collects the level's
  // AR hint components.
  void activateMainState() { gameplay->onMainGameStateActivated(); }
  void removeObject(Tessel::Core::GameObject* p_Object) { level->removeObject(p_Object); }
  void removePanel(uint32_t p_Slot)
  {
    Tessel::UI3D::ShapeManager::getInstance()->removeShape(m_Panels[p_Slot].get());
    m_Panels[p_Slot] = nullptr;
  }

  void frame(float p_Seconds)
  {
    level->cacheCameraDistances();
    gameplay->updateARHints(p_Seconds);
    Tessel::Core::InterpolatorManager::getInstance()->update(p_Seconds);
  }
  void frames(float p_Seconds, float p_Frame)
  {
    for (float time = 0.0f; time + 0.5f * p_Frame < p_Seconds; time += p_Frame)
      frame(p_Frame);
  }

  Tessel::UI3D::Shape* panel(uint32_t p_Slot) const { return m_Panels[p_Slot].get(); }
  // The slot that shows the hint, -1 when none does.
  int slotOf(const Vantrel::ARHintComponent* p_Hint) const
  {
    for (uint32_t i = 0u; i < Vantrel::HardCodedGameplay::kARHintSlotCount; ++i)
    {
      if (gameplay->m_ARHintSlots[i].component.getLive() == p_Hint)
        return static_cast<int>(i);
    }
    return -1;
  }

  Vantrel::HardCodedGameplay* gameplay = nullptr;
  Tessel::Core::Level* level = nullptr;

private:
  std::unique_ptr<Vantrel::HardCodedGameplay> m_OwnGameplay;
  std::unique_ptr<Tessel::UI3D::ShapeManager> m_OwnShapes;
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_Camera;
  std::vector<Tessel::Core::Ptr<Tessel::UI3D::Shape>> m_Panels;
};
} // namespace VantrelTest
