#pragma once
// The game's application module as the running application holds it, for the rules and states
// that reach the module's services (sounds, notifications, settings, the HUD) from outside it.

namespace Vantrel
{
class VantrelAppModule;

// Null before the application starts, after it ends, or while its module is not the game's.
VantrelAppModule* appModule();
} // namespace Vantrel
