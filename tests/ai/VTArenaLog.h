#pragma once
// The log of an arena run: what each fighter did at which frame, and the questions the
// arena checks ask of it.

#include "TesselFoundationName32.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VTAITest
{
// One line of the arena's log: at the frame, the fighter did what (a state change to the
// value, a skill of the value's name, a target of the value's name, or a companion's feedback).
struct LogLine
{
  uint32_t frame;
  std::string who;
  std::string what;
  uint32_t value;
};

class ArenaLog
{
public:
  void add(uint32_t p_Frame, const std::string& p_Who, const std::string& p_What, uint32_t p_Value = 0u)
  {
    m_Lines.push_back(LogLine{p_Frame, p_Who, p_What, p_Value});
  }
  std::vector<LogLine> of(const std::string& p_Who, const std::string& p_What, uint32_t p_From = 0u,
                          uint32_t p_To = 0xFFFFFFFFu) const
  {
    std::vector<LogLine> lines;
    for (const LogLine& line : m_Lines)
      if (line.who == p_Who && line.what == p_What && line.frame >= p_From && line.frame <= p_To)
        lines.push_back(line);
    return lines;
  }
  // The frame of the first such line from the frame on; -1 when there is none.
  int64_t first(const std::string& p_Who, const std::string& p_What, uint32_t p_Value, uint32_t p_From = 0u) const
  {
    for (const LogLine& line : m_Lines)
      if (line.who == p_Who && line.what == p_What && line.value == p_Value && line.frame >= p_From)
        return line.frame;
    return -1;
  }
  // The fighter's state at the end of the frame, from its state changes (p_Initial before any).
  uint32_t stateAt(const std::string& p_Who, uint32_t p_Frame, uint32_t p_Initial) const
  {
    uint32_t state = p_Initial;
    for (const LogLine& line : m_Lines)
      if (line.who == p_Who && line.what == "state" && line.frame <= p_Frame)
        state = line.value;
    return state;
  }
  std::string text() const
  {
    std::string text;
    for (const LogLine& line : m_Lines)
      text += std::to_string(line.frame) + ' ' + line.who + ' ' + line.what + ' ' + std::to_string(line.value) + '\n';
    return text;
  }

private:
  std::vector<LogLine> m_Lines;
};

inline uint32_t hashOf(const char* p_Name)
{
  return Tessel::Foundation::Name32(p_Name).getHash();
}
} // namespace VTAITest
