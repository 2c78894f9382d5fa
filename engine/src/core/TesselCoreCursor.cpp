/*
 * Passes each position on to notePosition, but queues a cursor event only when it differs from the
 * stored one.
 */
#include "TesselCoreCursor.h"

#include "TesselCoreInputSystem.h"

namespace Tessel::Core
{
void Cursor::setPosition(int p_X, int p_Y)
{
  const bool moved = p_X != ms_X || p_Y != ms_Y;
  notePosition(p_X, p_Y);
  if (moved && Globals::inputSystem != nullptr)
    Globals::inputSystem->queueCursorEvent(static_cast<float>(p_X), static_cast<float>(p_Y), 0.0f, 0.0f);
}
} // namespace Tessel::Core
