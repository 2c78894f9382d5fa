/*
 * Interns texts in one process-wide table, so that a name is just an index into it and equal texts
 * share an index. Entry 0 is the empty text. Entries are not removed, which keeps indices and text
 * pointers valid; a lock guards each access to the table.
 */
#include "TesselFoundationRef.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <string>

namespace Tessel::Foundation
{
namespace
{
struct IndexedNames
{
  std::mutex lock;
  // A deque keeps every text in place, so c_str() pointers stay valid.
  std::deque<std::string> texts{std::string()};
};

IndexedNames& names()
{
  static IndexedNames s_Names;
  return s_Names;
}
} // namespace

IndexedName::IndexedName(const char* p_Text)
{
  if (p_Text == nullptr || *p_Text == '\0')
    return;
  IndexedNames& table = names();
  // Search and append share one lock, so two threads cannot add the same text twice.
  std::lock_guard<std::mutex> guard(table.lock);
  // The search is linear and case-sensitive; entry 0 is skipped because empty texts returned
  // above.
  for (uint32_t i = 1u; i < table.texts.size(); ++i)
  {
    if (table.texts[i] == p_Text)
    {
      m_Index = i;
      return;
    }
  }
  table.texts.emplace_back(p_Text);
  m_Index = static_cast<uint32_t>(table.texts.size() - 1u);
}

const char* IndexedName::c_str() const
{
  IndexedNames& table = names();
  std::lock_guard<std::mutex> guard(table.lock);
  return m_Index < table.texts.size() ? table.texts[m_Index].c_str() : "";
}

Name32 IndexedName::getName32() const
{
  return Name32(c_str());
}

IndexedName IndexedName::fromIndex(uint32_t p_Index)
{
  IndexedName name;
  IndexedNames& table = names();
  std::lock_guard<std::mutex> guard(table.lock);
  // An index outside the table yields the default name.
  if (p_Index < table.texts.size())
    name.m_Index = p_Index;
  return name;
}
} // namespace Tessel::Foundation
