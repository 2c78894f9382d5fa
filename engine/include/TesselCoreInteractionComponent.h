#pragma once

#include "TesselCoreComponentType.h"
#include "TesselCoreGameAction.h"
#include "TesselCoreGameObject.h"
#include "TesselCorePtr.h"

#include <glm/vec2.hpp>

namespace Tessel::Core
{

// What the hero can interact with: the default interaction, the hotspot of the prompt (an
// offset in the object's frame), the engine's flag word and the flag that asks the prompt
// to reset its rotation.
class InteractionComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Interaction")

  Foundation::Name32 getDefaultInteractionName() const { return m_DefaultInteractionName; }
  void setDefaultInteractionName(Foundation::Name32 p_Name) { m_DefaultInteractionName = p_Name; }
  // The action the default interaction runs, named as game data names it: the component keeps
  // a fresh data object of the action registered under the name (GameAction::findByName;
  // none when no action has the name, or the name is blank) and hands it to whoever writes
  // the run's fields. Naming the action it runs already keeps the data.
  void setDefaultGameAction(Foundation::Name32 p_ActionName) { setOwnedAction(m_DefaultAction, p_ActionName); }
  GameActionData* getDefaultGameActionData() const { return m_DefaultAction.get(); }
  // The same for the other interaction: its data becomes the alternative action data.
  void setAlternativeGameAction(Foundation::Name32 p_ActionName)
  {
    setOwnedAction(m_OwnedAlternativeAction, p_ActionName);
    m_AlternativeAction = m_OwnedAlternativeAction.get();
  }
  // The object's other interaction: its text id and the action it runs (null when the object
  // has none; the caller keeps the action data alive).
  Foundation::Name32 getAlternativeInteractionName() const { return m_AlternativeInteractionName; }
  void setAlternativeInteractionName(Foundation::Name32 p_Name) { m_AlternativeInteractionName = p_Name; }
  GameActionData* getAlternativeGameActionData() const { return m_AlternativeAction; }
  void setAlternativeGameActionData(GameActionData* p_Data) { m_AlternativeAction = p_Data; }
  // A collecting interaction: a counter towards a target (none while the target is not above
  // 0.000001) and the player property holding the player's stock of what it collects.
  float counterTarget = 0.0f;
  float counterValue = 0.0f;
  Foundation::Name32 counterPropertyName;
  const glm::vec3& getInteractorHotspotOffset() const { return m_HotspotOffset; }
  void setInteractorHotspotOffset(const glm::vec3& p_Offset) { m_HotspotOffset = p_Offset; }
  uint32_t m_FlagWord = 0u;
  bool m_PromptResetPending = false;
  // An ignored interactor is not offered the interaction.
  void setInteractorIgnored(bool p_Ignored) { m_InteractorIgnored = p_Ignored; }
  // A hold interaction fills up to its duration (0: instant) at the fill rate while the
  // player holds the button, consuming the player's property of the resource name; the
  // player may first walk to the attach point.
  float holdDuration = 0.0f;
  float holdProgress = 0.0f;
  float fillRate = 1.0f;
  Foundation::Name32 resourceName;
  bool moveToAttachPoint = false;
  bool isInteractorIgnored() const { return m_InteractorIgnored; }
  // Where and facing how the player stands to use the interactor: its object's place.
  glm::vec3 getAttachWorldPosition() const;
  glm::quat getAttachWorldRotation() const;
  // The event the interactor's use raises, as the level's data names it (blank: none): fired on
  // the interactor's object when the player performs its interaction (the default or the
  // other one), after the interaction's action ran (PlayerActionComponent::performAction).
  Foundation::Name32 getUseEventName() const { return m_UseEventName; }
  void setUseEventName(Foundation::Name32 p_Event) { m_UseEventName = p_Event; }
  // Fired on an interactor when someone performs its interaction (ObjectEventArgs: the actor
  // as sender, the interactor's object).
  static inline const Foundation::Name32 EventActionPerformed{"EventActionPerformed"};
  // Seconds the interaction must be held; above 0.000001 the HUD times its charge meter itself.
  float getHoldDuration() const { return m_HoldDuration; }
  void setHoldDuration(float p_Seconds) { m_HoldDuration = p_Seconds; }
  float m_HoldDuration = 0.0f;

  // The world hint panel of the interactor: whether it gets none, how the panel turns against
  // the object, its kind (2 never hinted, 0 and 1 an icon panel, 3 and above the drone
  // marker), the icon panel's image set, the icon group's offset, turn (Euler angles, radians)
  // and depth offset, and the flag bits that pick its colours and images.
  bool hintExcluded = false;
  glm::quat hintRotation{1.0f, 0.0f, 0.0f, 0.0f};
  uint8_t hintKind = 0u;
  uint8_t hintIconSet = 0u;
  glm::vec2 hintIconOffset{0.0f};
  glm::vec3 hintIconRotation{0.0f};
  float hintIconDepthOffset = 0.0f;
  uint8_t hintFlags = 0u;

private:
  static void setOwnedAction(Ptr<GameActionData>& p_Data, Foundation::Name32 p_ActionName)
  {
    if (p_Data && p_Data->getGameAction() != nullptr && p_ActionName.valid() && p_Data->getGameAction()->getTypeName() == p_ActionName)
      return;
    GameAction* action = p_ActionName.valid() ? GameAction::findByName(p_ActionName) : nullptr;
    p_Data = action != nullptr ? action->createData() : Ptr<GameActionData>();
  }

  Ptr<GameActionData> m_DefaultAction;
  Ptr<GameActionData> m_OwnedAlternativeAction;
  bool m_InteractorIgnored = false;
  Foundation::Name32 m_DefaultInteractionName;
  Foundation::Name32 m_AlternativeInteractionName;
  GameActionData* m_AlternativeAction = nullptr;
  glm::vec3 m_HotspotOffset{0.0f};
  Foundation::Name32 m_UseEventName;
};
} // namespace Tessel::Core
