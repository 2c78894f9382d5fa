#pragma once

namespace Vantrel
{
// The level action "PickUpItems" ({"object", "action", "event", "items": [{"item", "quantity",
// "level"}]}): items lying at a placed object. When the event fires on the object the player
// picks them up, once: they go into the player's inventory marked new and announced, so the
// game's item notifications follow as for any item the player receives.
void registerItemPickupAction();
// Takes the action back; the pickups of loaded levels stay connected but give nothing more.
void unregisterItemPickupAction();
} // namespace Vantrel
