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

// p_Command runs through the shell with its standard output read, waited for until it ends: a
// command that hangs is bounded by CTest's TIMEOUT for the test (which ends the test's whole
// process tree), never by a kill of the caller's own that a busy machine could outrun.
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
