#pragma once
// Runs a shell command line as a test's child process and collects its exit status and output.

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace Tessel::Testing
{
struct ProcessRun
{
  int status = -1; // the exit status; -1 when the process did not exit on its own
  std::string output;
};

// p_Command runs through the shell with its standard output read; a command that must not
// hang is bounded by the caller (timeout -s KILL).
inline ProcessRun runProcess(const std::string& p_Command)
{
  ProcessRun run;
  FILE* pipe = popen(p_Command.c_str(), "r");
  std::array<char, 512> buffer{};
  while (pipe != nullptr && std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
    run.output += buffer.data();
  const int status = pipe != nullptr ? pclose(pipe) : -1;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}
} // namespace Tessel::Testing
