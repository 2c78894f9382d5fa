#pragma once
// What hears the objects entering and leaving a level's object manager. Every operation does
// nothing unless a listener overrides it; the application module is one (its base is).

namespace Tessel::Core
{
class GameObject;
class Level;

class GameObjectManagerListener
{
public:
  virtual ~GameObjectManagerListener() = default;
  virtual void onObjectAdded(Level& p_Level, GameObject& p_Object) { (void)p_Level, (void)p_Object; }
  virtual void onObjectRemoved(Level& p_Level, GameObject& p_Object) { (void)p_Level, (void)p_Object; }
};
} // namespace Tessel::Core
