#pragma once

namespace Vantrel
{
// The level action "HandOverPlayerDrone" ({"object", "action", "event"}): the drone case lying
// at a placed object. When the event fires on the object the player takes the drone over, as
// the story hands it over: the hero's data marks the drone active (variable 0x984A1E2A), the
// drone comes out beside the hero with its basic module ("item_drone_basic", unless the hero
// holds one) and the hero becomes its master, which tells the game states that the drone is
// attached to the player. The level's other actions waiting for the same event on the object
// run after it (a case's "PickUpItems": one use takes the drone and then what lies in the case).
void registerPlayerDroneAction();
// Takes the action back; cases of loaded levels stay connected but hand nothing over.
void unregisterPlayerDroneAction();
} // namespace Vantrel
