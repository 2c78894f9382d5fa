#pragma once

// A pick report as `vantrel --pick-report` writes it: one line per picked object and frame,
// "frame <n> <object> <u> <v> <result> <picked instance> <depth>", the position normalised to
// the picture.

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Vantrel::Testing
{
struct Pick
{
  uint32_t frame = 0u;
  std::string object;
  float u = 0.0f;
  float v = 0.0f;
  std::string result;
  std::string picked;
  float depth = 0.0f;
};

// The report's lines in their order; a line that does not read whole is left out.
inline std::vector<Pick> readPickReport(const std::string& p_File)
{
  std::vector<Pick> picks;
  std::ifstream file(p_File);
  std::string line;
  while (std::getline(file, line))
  {
    std::istringstream words(line);
    std::string frameWord;
    Pick pick;
    if (words >> frameWord >> pick.frame >> pick.object >> pick.u >> pick.v >> pick.result >> pick.picked >> pick.depth &&
        frameWord == "frame")
      picks.push_back(pick);
  }
  return picks;
}
} // namespace Vantrel::Testing
