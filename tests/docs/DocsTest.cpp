// The README a newcomer reads and the pages it links, held against the programs as they are:
// every option the programs accept is in the options table, every shipped game mode has its
// line, every relative link leads to a file, and each program's usage is there for the asking.

#include "support/TesselProcessRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
struct Program
{
  const char* name; // as the README's table names it
  const char* path;
};
const Program kPrograms[] = {
  {"vantrel", VANTREL_EXECUTABLE},
  {"tessel_renderer_host", TESSEL_RENDERER_HOST_EXECUTABLE},
  {"vantrel_masterserver", VANTREL_MASTERSERVER_EXECUTABLE},
};

std::string readFile(const fs::path& p_Path)
{
  std::ifstream in(p_Path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The standard output alone; the error output is dropped, so a usage sent there reads as none.
Tessel::Testing::ProcessRun runQuietly(const std::string& p_Program, const std::string& p_Argument)
{
  return Tessel::Testing::runProcess("'" + p_Program + "' " + p_Argument + " 2>/dev/null");
}

// The options a usage names: every word of it that starts with a dash ("--size", "-h",
// "-wipe_steam_saves=true"), without the value a bracket or a bar runs into.
std::set<std::string> optionsOfUsage(const std::string& p_Usage)
{
  std::set<std::string> options;
  const std::regex option(R"((^|[\s\[|,])(--?[a-z][a-z0-9_-]*(=[a-z]+)?))");
  for (auto it = std::sregex_iterator(p_Usage.begin(), p_Usage.end(), option); it != std::sregex_iterator(); ++it)
    options.insert((*it)[2].str());
  return options;
}

// The README's options table rows of one program: the lines starting "| `<program> ".
std::vector<std::string> tableRowsOf(const std::string& p_Readme, const std::string& p_Program)
{
  std::vector<std::string> rows;
  std::istringstream lines(p_Readme);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("| `" + p_Program + " ", 0u) == 0u)
      rows.push_back(line.substr(0u, line.find(" | ", 2u)));
  return rows;
}

std::vector<fs::path> documentationPages()
{
  std::vector<fs::path> pages{fs::path(DOCS_SOURCE_DIR) / "README.md"};
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(DOCS_SOURCE_DIR) / "docs"))
    if (entry.path().extension() == ".md")
      pages.push_back(entry.path());
  return pages;
}
} // namespace

TEST(DocsHelp, EveryProgramPrintsItsUsageToTheStandardOutputAndExitsZero)
{
  for (const Program& program : kPrograms)
  {
    for (const char* flag : {"--help", "-h"})
    {
      SCOPED_TRACE(std::string(program.name) + " " + flag);
      const Tessel::Testing::ProcessRun run = runQuietly(program.path, flag);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.output.rfind("usage: ", 0u), 0u) << run.output;
    }
  }
}

TEST(DocsOptionsTable, EveryOptionTheProgramsAcceptIsInTheReadmesTable)
{
  const std::string readme = readFile(fs::path(DOCS_SOURCE_DIR) / "README.md");
  for (const Program& program : kPrograms)
  {
    const std::set<std::string> options = optionsOfUsage(runQuietly(program.path, "--help").output);
    // A usage that lost its options would pass every check below.
    EXPECT_GE(options.size(), 5u) << program.name;
    const std::vector<std::string> rows = tableRowsOf(readme, program.name);
    for (const std::string& option : options)
    {
      bool listed = false;
      for (const std::string& row : rows)
        listed = listed || row.find("`" + std::string(program.name) + " " + option) != std::string::npos ||
                 row.find("`" + option + "`") != std::string::npos || row.find("`" + option + " ") != std::string::npos;
      EXPECT_TRUE(listed) << program.name << " " << option << " has no row in the README's options table";
    }
  }
}

TEST(DocsGameModes, EveryShippedGameModeHasItsLine)
{
  const std::string readme = readFile(fs::path(DOCS_SOURCE_DIR) / "README.md");
  size_t modes = 0u;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(DOCS_SOURCE_DIR) / "data" / "gamemodes"))
  {
    const std::string file = entry.path().filename().string();
    const size_t suffix = file.find(".gamemode.json");
    if (suffix == std::string::npos)
      continue;
    ++modes;
    const std::string mode = file.substr(0u, suffix);
    EXPECT_NE(readme.find("\n- `" + mode + "`: "), std::string::npos) << "the game mode " << mode << " has no line";
  }
  EXPECT_GT(modes, 0u);
}

TEST(DocsLinks, EveryRelativeLinkPointsToAFile)
{
  const std::regex link(R"(\]\(([^)\s#]*)(#[^)\s]*)?\))");
  for (const fs::path& page : documentationPages())
  {
    const std::string text = readFile(page);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it)
    {
      const std::string target = (*it)[1].str();
      if (target.empty() || target.find("://") != std::string::npos || target.rfind("mailto:", 0u) == 0u)
        continue;
      EXPECT_TRUE(fs::exists(page.parent_path() / target)) << page.filename() << " links to " << target << ", which does not exist";
    }
  }
}
