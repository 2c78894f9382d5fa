#pragma once
// Starting the game or the renderer host as a user starts them, in a copy of the shipped data,
// for the tests that check how a whole run ends.

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace Tessel::Testing
{
struct ProgramRun
{
  // The exit status; -1 when the run did not end in time or did not exit.
  int status = -1;
  // The signal that ended the run, 0 for none.
  int signal = 0;
  std::string output;
  // The run was sent the SIGTERM asked for (its output held the text before the run ended).
  bool terminated = false;
};

struct ProgramLimits
{
  // 0: the run is waited for until it ends, however slow the machine (CTest's TIMEOUT for the
  // test bounds a run that hangs). Otherwise it is killed after this long, which must be no
  // shorter than that TIMEOUT; with a text to wait for, the end after the SIGTERM is given this
  // long again from the signal.
  std::chrono::seconds deadline{0};
  // Address-space limit of the run in bytes, 0 for none; a limited run keeps to two of the
  // process's hardware threads.
  rlim_t addressSpace = 0u;
  // Variables set in the run's environment ("NAME=value"): a fault the case injects from outside
  // the program.
  std::vector<std::string> environment;

  // A run limited to p_Bytes of address space, waited for until it ends.
  static ProgramLimits cappedAt(rlim_t p_Bytes)
  {
    ProgramLimits limits;
    limits.addressSpace = p_Bytes;
    return limits;
  }
};

// Starts p_Program in p_Directory with its standard streams into one file under p_Scratch (saves
// and cloud saves go there too), and waits for it to end (or until a deadline given, then it is
// killed). When
// p_TerminateOn is not empty the run is sent SIGTERM as soon as its output holds that text, and
// waited for once more up to the deadline from then.
ProgramRun runProgram(const std::string& p_Program, const std::vector<std::string>& p_Arguments,
                      const std::filesystem::path& p_Directory, const std::filesystem::path& p_Scratch,
                      const ProgramLimits& p_Limits = ProgramLimits(), const std::string& p_TerminateOn = std::string());

void writeText(const std::filesystem::path& p_File, const std::string& p_Text);
std::string readText(const std::filesystem::path& p_File);

// The end of a run's output, where a failed run says why it ended, cut to at most p_Size bytes.
std::string outputEnd(const std::string& p_Output, std::size_t p_Size = 20000u);

// Removes what earlier runs in the checkout left in a data copy (the shader cache above all,
// which would stand in for a shader that does not compile): the data as a fresh clone has it.
void removeRunOutputs(const std::filesystem::path& p_Data);
} // namespace Tessel::Testing
