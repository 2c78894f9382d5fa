/*
 * Draws the player's two status rows on the HUD: one for combat-gear buffs with their stack
 * counts, one for the entries that the cool-down callbacks keep in buffDebuffEntries. Both updates
 * repaint their row from current state on each call, fill icons from the left and hide the unused
 * ones. An icon's picture and fill go through the same two helpers, with the fill showing the time
 * still left. Stack counts come from the buff's script namespace, so drawing the buff row may run
 * Lua.
 */
#include "VTHUD3D.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLog.h"
#include "TesselCoreScriptingEnvironment.h"
#include "TesselCoreSkillManager.h"
#include "TesselUI3DShape.h"

#include <cmath>
#include <string>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::UI3D::ImageComponent;
using Tessel::UI3D::TextComponent;

namespace
{
const Tessel::Foundation::Name32 kIconName(0x467ab8f9u);
const Tessel::Foundation::Name32 kFillName(0xafbeb530u);
const Tessel::Foundation::Name32 kStackBadgeName(0xd71e4deau);
const Tessel::Foundation::Name32 kStackTextName(0xae80a924u);
const Tessel::Foundation::Name32 kStackUpdateFunction(0x6f4caac6u);
const Tessel::Foundation::Name32 kBlockedIcon(0x5eaa4bc9u);
constexpr uint32_t kRowLength = 4u;
constexpr uint32_t kActorStateBlockedFromHits = 13u;

// The part of a time that has run; a time of no duration has not begun to run, so its ring
// shows full instead of dividing by nothing.
float timeRun(float p_Elapsed, float p_Duration)
{
  return p_Duration > 0.000001f ? p_Elapsed / p_Duration : 0.0f;
}

// Scales the first child of the fill shape in height only, from 1 for full to 0 for empty. An icon
// without that child is left as it is; p_Icon itself must not be null.
void setFill(Tessel::UI3D::Shape* p_Icon, float p_Fill)
{
  Tessel::UI3D::Shape* fill = p_Icon->getChildShapeByLogicalName(kFillName);
  if (Tessel::UI3D::Shape* bar = fill != nullptr ? fill->getChildShapeByIndex(0u) : nullptr)
    bar->setScale(glm::vec3(1.0f, p_Fill, 1.0f));
}

ImageComponent* iconImage(Tessel::UI3D::Shape* p_Icon)
{
  Tessel::UI3D::Shape* icon = p_Icon->getChildShapeByLogicalName(kIconName);
  return icon != nullptr ? icon->getComponentByName<ImageComponent>() : nullptr;
}
} // namespace

// Lets the buff's script refresh its count, then reads the field GUIStackCount from the namespace
// table. A missing buff, namespace or Lua state gives 0, which the caller shows as no badge.
int32_t HUD3D::readBuffStackCount(const BuffManager::Buff* p_Buff)
{
  ScriptingEnvironment::Namespace* space = p_Buff != nullptr ? p_Buff->getScriptingNamespace() : nullptr;
  if (space == nullptr)
    return 0;
  const Application* application = Application::getInstancePtr();
  lua_State* L = application != nullptr && application->getScriptingEnvironment() != nullptr
                     ? application->getScriptingEnvironment()->getLuaState()
                     : nullptr;
  if (L == nullptr)
    return 0;
  // The stack height is remembered so that both later exits can drop whatever was pushed in
  // between; this runs again and again, and leftovers would pile up on the shared Lua state.
  const int top = lua_gettop(L);
  // Scripts may have filled the table since the namespace was made.
  if (!space->isFunctionDefined(kStackUpdateFunction))
    space->registerFunctions();
  // The update function is optional: without it the field is read as the script last left it.
  if (space->isFunctionDefined(kStackUpdateFunction) && !space->callFunctionWithArguments(kStackUpdateFunction, 0))
  {
    lua_settop(L, top);
    LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::HUD3D::updateBuffStacks", __LINE__, 2,
                                            ("The stack update of buff '" + p_Buff->name.getString() +
                                             "' failed; its badge is not shown.")
                                                .c_str());
    return 0;
  }
  space->pushTable();
  lua_getfield(L, -1, "GUIStackCount");
  int32_t stack = 0;
  // Integers are read directly. Other values must convert to a number: 2.5 rounds to 3, the string
  // "3" gives 3, and nil leaves 0. NaN and infinity are dropped because casting them to an integer
  // is undefined.
  if (lua_isinteger(L, -1))
  {
    stack = static_cast<int32_t>(lua_tointeger(L, -1));
  }
  else
  {
    int isNumber = 0;
    const lua_Number value = lua_tonumberx(L, -1, &isNumber);
    if (isNumber != 0 && std::isfinite(value))
      stack = static_cast<int32_t>(std::round(value));
  }
  lua_settop(L, top);
  return stack;
}

// Without the row or a live controller nothing is touched; a player without combat gear, however,
// gets an empty row, since the closing loop then starts at 0.
void HUD3D::updateBuffStacks()
{
  Shape* row = shape(guiStackShape);
  const ActorControllerComponent* controller = playerActorController.getLive();
  if (row == nullptr || controller == nullptr)
    return;
  const GameObject* owner = controller->getGameObject();
  const CombatGearComponent* gear = owner != nullptr ? owner->findComponent<CombatGearComponent>() : nullptr;
  // Both the number of icons used and the index of the next free one. Buffs skipped below do not
  // advance it, so the row has no gaps.
  uint32_t shown = 0u;
  if (gear != nullptr)
  {
    for (const CombatGearComponent::BuffEntry& entry : gear->getBuffEntries())
    {
      if (shown >= kRowLength)
        break;
      const BuffManager::Buff* buff = BuffManager::getBuffByName(entry.name);
      if (buff == nullptr || !buff->shownInHud)
        continue;
      Shape* icon = row->getChildShapeByIndex(shown);
      if (icon == nullptr)
        break;
      // A buff 3 seconds into a duration of 12 has run 0.25, so its fill is 0.75.
      const float fill = 1.0f - timeRun(entry.runningTime, buff->duration);
      const int32_t stack = readBuffStackCount(buff);
      icon->setVisible(true);
      if (Shape* badge = icon->getChildShapeByLogicalName(kStackBadgeName))
      {
        // The badge appears from two stacks on; a count of 0 or 1 shows the plain icon.
        badge->setVisible(stack >= 2);
        Shape* text = stack >= 2 ? badge->getChildShapeByLogicalName(kStackTextName) : nullptr;
        if (TextComponent* component = text != nullptr ? text->getComponentByName<TextComponent>() : nullptr)
          component->setText(std::to_string(stack).c_str(), false);
      }
      if (ImageComponent* image = iconImage(icon))
      {
        image->setImageSetName(buff->imageSetName);
        image->setImageName(buff->imageName);
      }
      setFill(icon, fill);
      ++shown;
    }
  }
  for (uint32_t i = shown; i < kRowLength; ++i)
  {
    if (Shape* icon = row->getChildShapeByIndex(i))
      icon->setVisible(false);
  }
}

void HUD3D::updateBuffDebuffIcons()
{
  Shape* row = shape(buffDebuffListShape);
  const ActorControllerComponent* controller = playerActorController.getLive();
  if (row == nullptr || controller == nullptr)
    return;
  // Every icon is hidden first and then shown again as needed, so icons of entries that have ended
  // do not linger.
  row->setVisible(!buffDebuffEntries.empty());
  for (uint32_t i = 0u; i < kRowLength; ++i)
  {
    if (Shape* icon = row->getChildShapeByIndex(i))
      icon->setVisible(false);
  }
  uint32_t shown = 0u;
  const Application* application = Application::getInstancePtr();
  const GameObject* player = application != nullptr ? application->getPlayer(0u) : nullptr;
  const Name32 playerName = player != nullptr ? player->getName() : Name32::Blank;
  for (const BuffDebuffEntry& entry : buffDebuffEntries)
  {
    Shape* icon = row->getChildShapeByIndex(shown);
    if (icon == nullptr)
      break;
    icon->setVisible(true);
    // The list holds just the skill and its name, so the times are looked up afresh under the
    // player's name on each call.
    const SkillManager::CooldownEntry* cooldown =
        SkillManager::getInstance()->getCooldownEntry(playerName, entry.skillName, true);
    if (cooldown != nullptr)
    {
      if (ImageComponent* image = iconImage(icon))
        image->setImageName(cooldown->skill != nullptr ? cooldown->skill->getIconName() : Name32::Blank);
      // The entry counts down, so the time run is duration minus remaining: with 4 of 10 left, 0.6
      // has run and the fill is 0.4.
      setFill(icon, 1.0f - timeRun(cooldown->duration - cooldown->remaining, cooldown->duration));
    }
    ++shown;
  }
  // While the controller is in this state, one more icon follows the listed entries and shows how
  // much of the block is left.
  if (controller->getActorState() != kActorStateBlockedFromHits)
    return;
  // An empty list has hidden the row above, so it must be shown again for this icon alone. When
  // the entries already take all four places, the icon is left out.
  row->setVisible(true);
  if (shown >= kRowLength)
    return;
  if (Shape* icon = row->getChildShapeByIndex(shown))
  {
    icon->setVisible(true);
    if (ImageComponent* image = iconImage(icon))
      image->setImageName(kBlockedIcon);
    setFill(icon, 1.0f - timeRun(controller->_getAlreadyBlockedFromBeingHit(), controller->_getTargetBlockedDuration()));
  }
}
} // namespace Vantrel
