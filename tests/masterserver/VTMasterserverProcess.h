#pragma once
// The project's master server as a child process of a test: started on a free port of
// 127.0.0.1 (its first line tells which), its output lines read as it prints them, stopped by
// its process id. Header-only, so that every test program can start one.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Vantrel::MasterserverTest
{
// A wait without a bound of its own: it ends when what is waited for comes, or the process or
// connection ends; CTest's TIMEOUT bounds a test that hangs. A busy machine may take many times
// as long as a quiet one, so a wait only has a bound where the test checks that nothing comes.
constexpr double kUntilItComes = -1.0;

inline int pollMilliseconds(double p_Seconds)
{
  return p_Seconds < 0.0 ? -1 : static_cast<int>(p_Seconds * 1000.0);
}

class MasterserverProcess
{
public:
  MasterserverProcess() = default;
  MasterserverProcess(const MasterserverProcess&) = delete;
  MasterserverProcess& operator=(const MasterserverProcess&) = delete;
  ~MasterserverProcess() { stop(); }

  // Starts the program with the arguments and waits (at most p_Seconds, if given) for its listening
  // line; false when it did not come (waitForExit() then tells why the program ended). The lines
  // before it stay to be read. With p_ErrorsToo its error output comes through the same lines.
  bool start(const std::string& p_Program, const std::vector<std::string>& p_Arguments, double p_Seconds = kUntilItComes,
             bool p_ErrorsToo = false)
  {
    // Everything the child needs is made before the fork: a test program may run threads, and
    // between fork and exec the child may only call what is safe in a signal handler.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(p_Program.c_str()));
    for (const std::string& argument : p_Arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0)
      return false;
    m_Pid = fork();
    if (m_Pid == 0)
    {
      dup2(output[1], STDOUT_FILENO);
      if (p_ErrorsToo)
        dup2(output[1], STDERR_FILENO);
      close(output[0]);
      close(output[1]);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(output[1]);
    m_Output = output[0];
    if (m_Pid < 0)
      return false;
    // What it says before its listening line (a journal it cut, or why it stops) stays to be read.
    std::string line;
    std::string before;
    for (;;)
    {
      if (!readLine(line, p_Seconds))
      {
        m_Pending.insert(0u, before);
        return false;
      }
      if (line.rfind("listening on 127.0.0.1:", 0) == 0)
        break;
      before += line + "\n";
    }
    m_Pending.insert(0u, before);
    m_Port = static_cast<uint16_t>(std::atoi(line.c_str() + std::strlen("listening on 127.0.0.1:")));
    return m_Port != 0u;
  }

  // The next line the server printed, waiting at most p_Seconds, if given.
  bool readLine(std::string& p_Line, double p_Seconds = kUntilItComes)
  {
    for (;;)
    {
      const size_t end = m_Pending.find('\n');
      if (end != std::string::npos)
      {
        p_Line = m_Pending.substr(0u, end);
        m_Pending.erase(0u, end + 1u);
        return true;
      }
      pollfd polled{m_Output, POLLIN, 0};
      if (m_Output < 0 || poll(&polled, 1, pollMilliseconds(p_Seconds)) <= 0)
        return false;
      char chunk[4096];
      const ssize_t count = read(m_Output, chunk, sizeof chunk);
      if (count <= 0)
        return false;
      m_Pending.append(chunk, static_cast<size_t>(count));
    }
  }

  // Stops the server by its process id; its exit code (-1 when it did not exit normally).
  // p_Rest, when given, receives what it printed that was not read yet, up to its end.
  int stop(std::string* p_Rest = nullptr)
  {
    if (m_Pid > 0)
    {
      kill(m_Pid, SIGTERM);
      int status = 0;
      waitpid(m_Pid, &status, 0);
      m_ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      m_Pid = -1;
    }
    if (p_Rest != nullptr)
    {
      *p_Rest = m_Pending;
      m_Pending.clear();
      char chunk[4096];
      for (ssize_t count = 0; m_Output >= 0 && (count = read(m_Output, chunk, sizeof chunk)) > 0;)
        p_Rest->append(chunk, size_t(count));
    }
    if (m_Output >= 0)
    {
      close(m_Output);
      m_Output = -1;
    }
    return m_ExitCode;
  }

  // Sends the server a signal by its process id; true when it was sent.
  bool sendSignal(int p_Signal) { return m_Pid > 0 && kill(m_Pid, p_Signal) == 0; }

  // Stops the server where it is, as a hung one would be; true once it has stopped, so that
  // nothing sent after it is answered.
  bool suspend()
  {
    int status = 0;
    return m_Pid > 0 && kill(m_Pid, SIGSTOP) == 0 && waitpid(m_Pid, &status, WUNTRACED) == m_Pid && WIFSTOPPED(status);
  }
  void resume()
  {
    if (m_Pid > 0)
      kill(m_Pid, SIGCONT);
  }
  // Ends the server at once, as a crash would; true once it is gone and its connections are
  // closed (a killed process closes its sockets only when it runs again, which a busy machine
  // can put off for a while).
  bool killNow()
  {
    if (m_Pid <= 0 || kill(m_Pid, SIGKILL) != 0)
      return false;
    int status = 0;
    const bool gone = waitpid(m_Pid, &status, 0) == m_Pid;
    m_ExitCode = -1;
    m_Pid = -1;
    return gone;
  }

  // Waits for a program that ends by itself (a refused start); its exit code.
  int waitForExit()
  {
    if (m_Pid > 0)
    {
      int status = 0;
      waitpid(m_Pid, &status, 0);
      m_ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      m_Pid = -1;
    }
    return m_ExitCode;
  }

  uint16_t port() const { return m_Port; }
  pid_t pid() const { return m_Pid; }

private:
  pid_t m_Pid = -1;
  int m_Output = -1;
  uint16_t m_Port = 0u;
  int m_ExitCode = -1;
  std::string m_Pending;
};

// A blocking TCP connection to 127.0.0.1 that sends and receives whole frames.
class FrameConnection
{
public:
  FrameConnection() = default;
  FrameConnection(const FrameConnection&) = delete;
  FrameConnection& operator=(const FrameConnection&) = delete;
  ~FrameConnection()
  {
    if (m_Socket >= 0)
      close(m_Socket);
  }

  // p_ReceiveBuffer (bytes, 0: the system's): a small one holds a peer's replies back in the
  // server, as a peer busy elsewhere does.
  bool connect(uint16_t p_Port, int p_ReceiveBuffer = 0)
  {
    m_Socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_Socket >= 0 && p_ReceiveBuffer > 0)
      setsockopt(m_Socket, SOL_SOCKET, SO_RCVBUF, &p_ReceiveBuffer, sizeof p_ReceiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(p_Port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return m_Socket >= 0 && ::connect(m_Socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }

  bool sendRaw(const std::vector<uint8_t>& p_Bytes)
  {
    size_t sent = 0u;
    while (sent < p_Bytes.size())
    {
      const ssize_t count = send(m_Socket, p_Bytes.data() + sent, p_Bytes.size() - sent, MSG_NOSIGNAL);
      if (count <= 0)
        return false;
      sent += static_cast<size_t>(count);
    }
    return true;
  }

  bool sendFrame(const std::vector<uint8_t>& p_Body)
  {
    std::vector<uint8_t> bytes;
    const uint32_t length = static_cast<uint32_t>(p_Body.size());
    for (uint32_t i = 0u; i < 4u; ++i)
      bytes.push_back(static_cast<uint8_t>(length >> (8u * i)));
    bytes.insert(bytes.end(), p_Body.begin(), p_Body.end());
    return sendRaw(bytes);
  }

  // The next frame's body; false when the connection closed or nothing came in p_Seconds (if
  // given).
  bool receiveFrame(std::vector<uint8_t>& p_Body, double p_Seconds = kUntilItComes)
  {
    uint8_t length[4];
    if (!receiveExactly(length, 4u, p_Seconds))
      return false;
    p_Body.resize(static_cast<size_t>(length[0]) | (static_cast<size_t>(length[1]) << 8u) |
                  (static_cast<size_t>(length[2]) << 16u) | (static_cast<size_t>(length[3]) << 24u));
    return receiveExactly(p_Body.data(), p_Body.size(), p_Seconds);
  }

  // True when the server closed the connection (within p_Seconds, if given).
  bool closedByPeer(double p_Seconds = kUntilItComes)
  {
    uint8_t byte = 0u;
    pollfd polled{m_Socket, POLLIN, 0};
    if (poll(&polled, 1, pollMilliseconds(p_Seconds)) <= 0)
      return false;
    return recv(m_Socket, &byte, 1u, 0) == 0;
  }

private:
  bool receiveExactly(uint8_t* p_Bytes, size_t p_Count, double p_Seconds)
  {
    size_t received = 0u;
    while (received < p_Count)
    {
      pollfd polled{m_Socket, POLLIN, 0};
      if (poll(&polled, 1, pollMilliseconds(p_Seconds)) <= 0)
        return false;
      const ssize_t count = recv(m_Socket, p_Bytes + received, p_Count - received, 0);
      if (count <= 0)
        return false;
      received += static_cast<size_t>(count);
    }
    return true;
  }

  int m_Socket = -1;
};
} // namespace Vantrel::MasterserverTest
