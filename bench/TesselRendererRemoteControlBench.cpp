// Runs in the node graph benchmark program. One remote-control link update with every slot busy against one busy slot: each client sends
// a packet of commands and acknowledgements per update and takes the link's packets; the
// clients' own work happens outside the measured time.
#include "TesselRendererLogging.h"
#include "TesselRendererNetworking.h"
#include "TesselRendererSystem.h"
#include "support/TesselRendererRemoteControlPeer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
namespace Net = Tessel::Renderer::Networking;
using Tessel::Renderer::Testing::RemoteControlPeer;

uint64_t s_Now = 0u;
uint64_t benchClock()
{
  return s_Now;
}
bool noConfigReload()
{
  return true;
}
void noProgramReload()
{
}

void BM_LinkUpdate(benchmark::State& p_State)
{
  const uint32_t clientCount = static_cast<uint32_t>(p_State.range(0));
  Tessel::Renderer::Logging::init();
  Tessel::Renderer::Logging::setMinimumLevel(Tessel::Renderer::Logging::kWarning);
  Tessel::Renderer::System::ms_RemoteControlEnabled = true;
  Net::setClock(&benchClock);
  Net::setCommandActions({&noConfigReload, &noProgramReload});
  s_Now = 1000000u;
  Net::init("127.0.0.1", 0u);
  const uint16_t port = Net::getBoundPort();

  std::vector<std::unique_ptr<RemoteControlPeer>> clients;
  for (uint32_t i = 0u; i < clientCount; ++i)
  {
    clients.push_back(std::make_unique<RemoteControlPeer>());
    clients.back()->sendCommand("still_alive", port);
  }
  s_Now += Net::kUpdateIntervalInMs;
  Net::update();

  for (auto _ : p_State)
  {
    p_State.PauseTiming();
    for (const std::unique_ptr<RemoteControlPeer>& client : clients)
    {
      client->receive(0);
      // Three heartbeats and a command the link answers.
      std::vector<RemoteControlPeer::Message> messages;
      for (int i = 0; i < 3; ++i)
        messages.push_back(client->nextMessage(RemoteControlPeer::command("still_alive")));
      messages.push_back(client->nextMessage(RemoteControlPeer::command("status")));
      client->send(messages, port);
    }
    s_Now += Net::kUpdateIntervalInMs;
    p_State.ResumeTiming();
    Net::update();
  }
  p_State.counters["clients"] = static_cast<double>(clientCount);
  Net::shutdown();
  Net::setClock(nullptr);
  Tessel::Renderer::Logging::shutdown();
}
BENCHMARK(BM_LinkUpdate)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);
} // namespace
