#pragma once
// The mouse cursor: which cursor types may show (a bit mask) and whether it shows at all.

#include "TesselCoreCallTranscript.h"
#include "TesselFoundationStringUtil.h"

#include <glm/vec4.hpp>

#include <cstdint>

namespace Tessel::Core
{
class Cursor
{
public:
  static void setTypeVisibilityFlags(uint32_t p_Flags)
  {
    CallTranscript::record("Cursor::setTypeVisibilityFlags " + Foundation::StringUtil::toString(p_Flags));
    ms_TypeVisibilityFlags = p_Flags;
  }
  static uint32_t getTypeVisibilityFlags() { return ms_TypeVisibilityFlags; }
  static void setVisible(bool p_Visible)
  {
    CallTranscript::record("Cursor::setVisible " + Foundation::StringUtil::toString(p_Visible));
    ms_Visible = p_Visible;
  }
  static bool isVisible() { return ms_Visible; }
  // The cursor's hidden flag: a hidden cursor stays off whatever the game states ask.
  static void setHidden(bool p_Hidden) { ms_Hidden = p_Hidden; }
  static bool isHidden() { return ms_Hidden; }
  // Whether the cursor is locked to the window (mouse movement turns the view).
  static void setLocked(bool p_Locked) { ms_Locked = p_Locked; }
  // The second flag (the engine's recentring request) does not change the stand-in's cursor.
  static void setLocked(bool p_Locked, bool p_Recentre)
  {
    (void)p_Recentre;
    ms_Locked = p_Locked;
  }
  // Where a locked cursor is held.
  static void setLockedPosition(int p_X, int p_Y)
  {
    ms_LockedX = p_X;
    ms_LockedY = p_Y;
  }
  static int getLockedPositionX() { return ms_LockedX; }
  static int getLockedPositionY() { return ms_LockedY; }
  static bool isLocked() { return ms_Locked; }
  // The cursor's position in window pixels, as the window's events and input scripts report it.
  static void notePosition(int p_X, int p_Y)
  {
    ms_X = p_X;
    ms_Y = p_Y;
  }
  // Puts the cursor at a place of the window, as the game does (a menu's cursor on the focused
  // entry): the platform reports the move as a cursor movement without relative motion, which
  // reaches the top game state's cursor slot with the next frame's input. A place the cursor is
  // at already makes no movement.
  static void setPosition(int p_X, int p_Y);
  static int getPositionX() { return ms_X; }
  static int getPositionY() { return ms_Y; }
  // The same places as fractions of the window ((0.5, 0.5) its centre), as the game states
  // ask for them.
  static void setPosition(float p_X, float p_Y)
  {
    ms_RelativeX = p_X;
    ms_RelativeY = p_Y;
  }
  static void setLockedPosition(float p_X, float p_Y)
  {
    ms_RelativeLockedX = p_X;
    ms_RelativeLockedY = p_Y;
  }
  static float getRelativePositionX() { return ms_RelativeX; }
  static float getRelativePositionY() { return ms_RelativeY; }
  static float getRelativeLockedPositionX() { return ms_RelativeLockedX; }
  static float getRelativeLockedPositionY() { return ms_RelativeLockedY; }
  static void toggleLocked() { ms_Locked = !ms_Locked; }
  // Both places at once: the fractions of the window, then the window pixels.
  static glm::vec4 getPosition()
  {
    return glm::vec4(ms_RelativeX, ms_RelativeY, static_cast<float>(ms_X), static_cast<float>(ms_Y));
  }

  // The cursor's state flag: set while the mouse buttons may carry gameplay bindings.
  static void setStateFlag(bool p_Set) { ms_StateFlag = p_Set; }
  static bool getStateFlag() { return ms_StateFlag; }

private:
  static inline bool ms_StateFlag = false;
  static inline bool ms_Locked = true;
  static inline uint32_t ms_TypeVisibilityFlags = 0xFFFFFFFFu;
  static inline bool ms_Visible = true;
  static inline bool ms_Hidden = false;
  static inline int ms_X = 0;
  static inline int ms_LockedX = 0;
  static inline int ms_LockedY = 0;
  static inline int ms_Y = 0;
  static inline float ms_RelativeX = 0.5f;
  static inline float ms_RelativeY = 0.5f;
  static inline float ms_RelativeLockedX = 0.5f;
  static inline float ms_RelativeLockedY = 0.5f;
};
} // namespace Tessel::Core
