// Buffs by name and the script functions they run on the game's values.

#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreScriptingEnvironment.h"

#include <deque>

namespace Tessel::Core
{
const BuffManager::Buff* BuffManager::getBuffByName(Foundation::Name32 p_Name)
{
  // The records stay where they are while names are added, so handed-out pointers hold.
  static std::deque<Buff> s_Buffs;
  if (!p_Name.valid() || !hasBuffNamed(p_Name))
    return nullptr;
  for (const Buff& buff : s_Buffs)
  {
    if (buff.name == p_Name)
      return &buff;
  }
  Buff added;
  added.name = p_Name;
  s_Buffs.push_back(added);
  return &s_Buffs.back();
}

void BuffManager::runFloatFunctionInBuff(const Buff* p_Buff, Foundation::Name32 p_Function, GameObject* p_Object, float& p_Value)
{
  if (p_Buff == nullptr || !Application::hasInstance())
    return;
  ScriptingEnvironment* scripting = Application::getInstance()->getScriptingEnvironment();
  if (scripting == nullptr)
    return;
  ScriptingEnvironment::Namespace& space = scripting->createNamespace(p_Buff->name.getString().c_str());
  // Scripts may have filled the table since the namespace was made.
  if (!space.isFunctionDefined(p_Function))
    space.registerFunctions();
  if (!space.isFunctionDefined(p_Function))
    return;
  if (!space.callFunctionWithArguments(p_Function, 1, p_Object, p_Value))
    return;
  lua_State* L = scripting->getLuaState();
  if (lua_type(L, -1) == LUA_TNUMBER)
    p_Value = static_cast<float>(lua_tonumber(L, -1));
  lua_pop(L, 1);
}

ScriptingEnvironment::Namespace* BuffManager::Buff::getScriptingNamespace() const
{
  if (!name.valid() || !Application::hasInstance())
    return nullptr;
  ScriptingEnvironment* scripting = Application::getInstance()->getScriptingEnvironment();
  if (scripting == nullptr)
    return nullptr;
  if (ScriptingEnvironment::Namespace* existing = scripting->findNamespace(name))
    return existing;
  lua_State* L = scripting->getLuaState();
  const bool hasTable = lua_getglobal(L, name.getString().c_str()) == LUA_TTABLE;
  lua_pop(L, 1);
  return hasTable ? &scripting->createNamespace(name.getString().c_str()) : nullptr;
}
} // namespace Tessel::Core
