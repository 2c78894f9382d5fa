// One frame of the character editor: the frames the fading loading screen still needs, the
// screen following the input device, the description box following the shape under the
// cursor, the cursor, and the glides of the editor camera and the page entries' colours.

#include "TesselCoreCursor.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreNodeComponent.h"
#include "TesselFoundationAssert.h"
#include "TesselUISystem.h"
#include "VTCharacterEditorContext.h"
#include "VTCharacterEditorGameState.h"
#include "VTCharacterEditorPages.h"
#include "VTCharacterEditorWidgets.h"
#include "VTCharacterLookTables.h"
#include "VTInputDeviceKinds.h"
#include "VTLevelLoadingGameState.h"

namespace Vantrel
{
using namespace Tessel::Core;
namespace UI = Tessel::UI;

namespace
{
const Name32 kEntryBackground("_bg");
const Name32 kEntryHover("_hover");

constexpr uint32_t kMouseDevice = 1u;
// The entries that glide: every page entry but the finish.
constexpr uint32_t kGlidingEntries = 10u;

constexpr glm::vec4 kMouseNavigationColor{77.0f / 255.0f, 40.0f / 255.0f, 72.0f / 255.0f, 99.0f / 255.0f};

// The editor camera's smoothing state; the target belongs to the pages.
glm::vec3 cameraVelocity{0.0f};
// Set at the first frame to what the device then is.
bool& lastGamepadState()
{
  static bool s_LastGamepadState = Globals::inputSystem != nullptr && Globals::inputSystem->getInputDeviceTypeUsedLast() == kGamepadDevice;
  return s_LastGamepadState;
}
Ref& lastHoveredShape()
{
  static Ref s_LastHoveredShape = Ref::Invalid;
  return s_LastHoveredShape;
}

// The two texts of an origin story in the description box.
void showOriginStory(uint8_t p_Story)
{
  if (p_Story >= kOriginStoryHeadings.size() || p_Story >= kOriginStoryDescriptions.size())
    return;
  setDescriptionHeading(descriptionBox, kOriginStoryHeadings[p_Story]);
  setDescriptionText(descriptionBox, kOriginStoryDescriptions[p_Story]);
}

// The description box shows the origin story of a hovered head preset, keeps its texts over
// other cells and shows the chosen story again off the grids.
void updateDescriptionBox(Ref p_Hovered)
{
  const bool smallCell = isPresetGridCell(p_Hovered);
  if (smallCell || isPresetGridBigCell(p_Hovered))
  {
    const uint64_t record = UI::Shape::getUserData(p_Hovered);
    if (!TESSEL_FATAL_ASSERT(record != 0u, "Shape UserData is nullptr"))
      return;
    Name32 feature;
    uint8_t option = 0u;
    if (smallCell)
    {
      const auto* cell = reinterpret_cast<const PresetGridCell*>(record);
      feature = cell->feature;
      option = cell->optionIndex;
    }
    else
    {
      const auto* cell = reinterpret_cast<const PresetGridBigCell*>(record);
      feature = cell->feature;
      option = cell->optionIndex;
    }
    if (feature == CharacterEditorFeature::kFace)
      showOriginStory(option);
    return;
  }
  showOriginStory(characterEditorContext.currentLook().originStory);
}
} // namespace

void smoothCriticallyDamped(float& p_Value, float p_Target, float& p_Velocity, float p_Seconds)
{
  // A step of no time leaves the glide exactly where it is.
  if (p_Seconds == 0.0f)
    return;
  const float x = kEditorSmoothingRate * p_Seconds;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = p_Value - p_Target;
  const float temp = (p_Velocity + kEditorSmoothingRate * change) * p_Seconds;
  p_Velocity = (p_Velocity - kEditorSmoothingRate * temp) * e;
  p_Value = p_Target + (change + temp) * e;
}

unsigned int CharacterEditorGameState::updateJob(float p_Seconds, Tessel::Core::JobData* p_Data)
{
  // The loading screen outlives its time on the stack; the editor hands it the frames it asks for.
  LevelLoadingGameState* loading = Tessel::Core::Singleton<LevelLoadingGameState>::getInstance();
  if (loading != nullptr && loading->handleUpdateFromDifferentGameState(p_Seconds))
    return 0u;

  const uint32_t device = inputDeviceKind();
  const bool gamepad = device == kGamepadDevice;
  if (gamepad != lastGamepadState())
  {
    lastGamepadState() = gamepad;
    refreshButtonPrompts(m_UiSheet);
  }

  const Ref pages = UI::Shape::findChildByName(m_UiSheet, kPagesShape);
  if (gamepad)
  {
    UI::Shape::setVisible(UI::Shape::findChildByName(m_UiSheet, kDragShape), false);
    if (pageFocus == kPageFocusNavigation)
      enterPages(m_UiSheet);
    navigation.targetColor = kGamepadNavigationColor;
    UI::Shape::setInputReceptionMode(navigation.root, 0u);
    UI::Shape::setInputReceptionMode(pages, 2u);
  }
  else
  {
    navigation.targetColor = kMouseNavigationColor;
    UI::Shape::setInputReceptionMode(navigation.root, 2u);
    UI::Shape::setInputReceptionMode(pages, 2u);
    UI::Shape::setVisible(UI::Shape::findChildByName(m_UiSheet, kDragShape), true);
  }

  handleActionFlowEventNodesOnUpdate();
  m_TimeStep = p_Seconds;

  const Ref hovered = UI::System::getShapeCursorIsOver();
  if (hovered != lastHoveredShape())
  {
    const Ref previous = lastHoveredShape();
    updateButtonHover(hovered, previous);
    updateGenderButtonsHover(hovered, previous);
    updatePresetGridHover(hovered, previous);
    updatePresetGridBigHover(hovered, previous);
    updateNavigationHover(navigation, hovered, previous);
    updateDescriptionBox(hovered);
    lastHoveredShape() = hovered;
  }

  const bool mouse = device == kMouseDevice;
  setCursorShown(mouse);
  Cursor::setVisible(mouse);
  Cursor::setLocked(false, false);

  if (GameObject* camera = characterEditorContext.camera)
  {
    if (NodeComponent* node = camera->getNode())
    {
      glm::vec3 position = node->getPosition();
      for (int axis = 0; axis < 3; ++axis)
        smoothCriticallyDamped(position[axis], cameraTarget[axis], cameraVelocity[axis], p_Seconds);
      node->setPosition(position);
    }
  }

  updateNavigationColors(navigation, p_Seconds);
  return 0u;
}

void updateNavigationColors(Navigation& p_Navigation, float p_Seconds)
{
  for (uint32_t index = 0u; index < kGlidingEntries; ++index)
  {
    NavigationEntry& entry = p_Navigation.entries[index];
    const Ref background = UI::Shape::findChildByName(entry.button, kEntryBackground);
    const Ref panel = UI::Component::Panel::findRefByShape(background);
    glm::vec4 color = UI::Component::Panel::getPanelColor(panel);
    for (int channel = 0; channel < 4; ++channel)
      smoothCriticallyDamped(color[channel], p_Navigation.targetColor[channel], entry.colorVelocity[channel], p_Seconds);
    UI::Component::Panel::setPanelColor(panel, color);
    restartParticleEffect(UI::Shape::findChildByName(entry.button, kEntryHover));
  }
}
} // namespace Vantrel
