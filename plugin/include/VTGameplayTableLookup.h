#pragma once
// Reading a gameplay constant table at an index that a save game or another player's record
// brought: such an index is checked against the table's count first, since a damaged or
// foreign record must not make the game read past a table.

#include "TesselCoreLog.h"
#include "TesselFoundationMemory.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

namespace Vantrel
{
// The entry at the index, or null with a line in the default log (level 2) naming the table,
// the index and the table's count when the index lies outside the table.
template <typename Table>
auto findTableEntry(const Table& p_Table, int64_t p_Index, const char* p_TableName, const char* p_Reader)
    -> decltype(&*std::begin(p_Table))
{
  const size_t count = std::size(p_Table);
  if (p_Index >= 0 && static_cast<uint64_t>(p_Index) < count)
    return &*(std::begin(p_Table) + p_Index);
  Tessel::Core::LogManager::getDefaultLog()->logMessage(
      "plugin/include/VTGameplayTableLookup.h", p_Reader, __LINE__, 2,
      Tessel::Foundation::String("Index ") + std::to_string(p_Index).c_str() + " is outside " + p_TableName + " (" +
          std::to_string(count).c_str() + " entries); nothing is read.");
  return nullptr;
}
} // namespace Vantrel
