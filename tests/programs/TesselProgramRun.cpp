#include "TesselProgramRun.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace Tessel::Testing
{
namespace fs = std::filesystem;

ProgramRun runProgram(const std::string& p_Program, const std::vector<std::string>& p_Arguments, const fs::path& p_Directory,
                      const fs::path& p_Scratch, const ProgramLimits& p_Limits, const std::string& p_TerminateOn)
{
  const std::string outputPath = (p_Scratch / "output.txt").string();
  const pid_t child = fork();
  if (child == 0)
  {
    const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (output < 0 || chdir(p_Directory.c_str()) != 0)
      _exit(127);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    if (p_Limits.addressSpace != 0u)
    {
      // The program starts a worker per hardware thread of its process, each with a stack and
      // a heap arena of its own: the game's start takes 2.7 GB of address space on two hardware
      // threads and 4.3 GB on thirteen. Two keep the start's share the same on every machine,
      // so the limit ends the run where the case means it to, not in a driver's start.
      cpu_set_t allowed;
      if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0 && CPU_COUNT(&allowed) > 2)
      {
        cpu_set_t two;
        CPU_ZERO(&two);
        for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu)
          if (CPU_ISSET(cpu, &allowed))
          {
            CPU_SET(cpu, &two);
            ++kept;
          }
        sched_setaffinity(0, sizeof(two), &two);
      }
      // The program bounds its heap arenas itself under the limit (the C library would open
      // another one whenever a thread finds the others locked).
      const rlimit limit = {p_Limits.addressSpace, p_Limits.addressSpace};
      setrlimit(RLIMIT_AS, &limit);
    }
    setenv("TESSEL_HEADLESS", "1", 1);
    setenv("VANTREL_SAVE_DIR", (p_Scratch / "saves").c_str(), 1);
    setenv("VANTREL_CLOUD_SAVE_DIR", (p_Scratch / "cloud").c_str(), 1);
    for (const std::string& variable : p_Limits.environment)
    {
      const size_t equals = variable.find('=');
      if (equals != std::string::npos)
        setenv(variable.substr(0u, equals).c_str(), variable.substr(equals + 1u).c_str(), 1);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(p_Program.c_str()));
    for (const std::string& argument : p_Arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(p_Program.c_str(), argv.data());
    _exit(127);
  }
  ProgramRun run;
  if (child < 0)
    return run;
  const bool bounded = p_Limits.deadline.count() > 0;
  auto giveUp = std::chrono::steady_clock::now() + p_Limits.deadline;
  int status = 0;
  pid_t ended = 0;
  bool terminateSent = false;
  while ((ended = waitpid(child, &status, WNOHANG)) == 0 && (!bounded || std::chrono::steady_clock::now() < giveUp))
  {
    if (!p_TerminateOn.empty() && !terminateSent && readText(outputPath).find(p_TerminateOn) != std::string::npos)
    {
      kill(child, SIGTERM);
      terminateSent = true;
      // The end after the signal is waited for on a clock of its own: a start slowed by a busy
      // machine that prints the text just before the deadline still has the run's end waited for.
      giveUp = std::chrono::steady_clock::now() + p_Limits.deadline;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(terminateSent || p_TerminateOn.empty() ? 50 : 5));
  }
  run.terminated = terminateSent;
  if (ended == 0)
  {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  else if (ended == child && WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  else if (ended == child && WIFSIGNALED(status))
    run.signal = WTERMSIG(status);
  run.output = readText(outputPath);
  return run;
}

void writeText(const fs::path& p_File, const std::string& p_Text)
{
  std::ofstream(p_File, std::ios::binary | std::ios::trunc) << p_Text;
}

std::string readText(const fs::path& p_File)
{
  std::ifstream file(p_File, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string outputEnd(const std::string& p_Output, std::size_t p_Size)
{
  return p_Output.size() <= p_Size ? p_Output : "[...]\n" + p_Output.substr(p_Output.size() - p_Size);
}

void removeRunOutputs(const fs::path& p_Data)
{
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator(p_Data / "media/shaders/vulkan", ignored))
    if (entry.path().extension() == ".cached" || entry.path().filename() == "shader_cache.json")
      fs::remove(entry.path(), ignored);
  for (const char* file : {"media/names_table.json", "media/imgui.ini"})
    fs::remove(p_Data / file, ignored);
  fs::remove_all(p_Data / "logging", ignored);
  fs::create_directories(p_Data / "logging", ignored);
}
} // namespace Tessel::Testing
