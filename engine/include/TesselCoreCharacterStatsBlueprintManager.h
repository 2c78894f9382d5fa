#pragma once
// The character stats blueprints the data describes, by name, for the life of the process: the
// shared description a kind of character's stats name ("CharacterStatsBlueprintManager.bin" of
// the data's binary folder, read when the manager is first asked for a blueprint):
//   {"blueprints": [{"name": ..., "weakpointScheme": ..., "stability": ...}]}
// Names written as "0x" and eight hexadecimal digits are those hashes. The blueprints stay where
// they are while the manager lives: the characters keep pointers to them.

#include "TesselCoreCombat.h"

#include <rapidjson/document.h>

#include <deque>

namespace Tessel::Core
{
class CharacterStatsBlueprintManager
{
public:
  static CharacterStatsBlueprintManager* getInstance()
  {
    static CharacterStatsBlueprintManager s_Manager;
    return &s_Manager;
  }
  // Null when the data has no blueprint of that name.
  CharacterStatsBlueprint* getByName(Foundation::Name32 p_Name);
  void loadTable();
  // Adds the blueprints the document describes; one already known keeps its values.
  void initFromDocument(const rapidjson::Value& p_Document);

private:
  std::deque<CharacterStatsBlueprint> m_Blueprints;
  bool m_TableLoaded = false;
};
} // namespace Tessel::Core
