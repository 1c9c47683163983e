// Requests per second of the HTTP client against the scripted server on
// 127.0.0.1, over one connection and over eight side by side. Each request
// is a full cycle: send, reader thread, monitor's done event, close.
//
//   build/release/bench/http_client_bench

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/http/http_client.h"
#include "engine/http/request_monitor.h"
#include "testing/http_server.h"

namespace {

struct Slot {
  CWebConnection* connection = nullptr;
  int done = 0;
};

void OnDone(CWebConnection*, DWORD, void* context) { ++static_cast<Slot*>(context)->done; }

void RunRequests(benchmark::State& state, std::size_t body_size) {
  testing_support::HttpServer server;
  server.ServeDefault(testing_support::HttpResponse::Ok(std::string(body_size, 'b')));
  std::vector<Slot> slots(static_cast<std::size_t>(state.range(0)));
  for (Slot& slot : slots) slot.connection = HttpConnect(server.host().c_str());
  for (auto _ : state) {
    for (Slot& slot : slots) {
      HttpReconnect(slot.connection, false);
      if (SendHttpRequest(slot.connection, "page.html", 10000, nullptr, false) == 0) {
        state.SkipWithError("send failed");
        return;
      }
      WatchRequest(slot.connection, kWatchDone, &OnDone, &slot);
    }
    RunRequestMonitor(nullptr);
  }
  int done = 0;
  for (Slot& slot : slots) {
    done += slot.done;
    HttpDisconnect(slot.connection);
  }
  state.SetItemsProcessed(done);
  state.SetBytesProcessed(static_cast<int64_t>(done) * static_cast<int64_t>(body_size));
}

void BM_SmallPages(benchmark::State& state) { RunRequests(state, 2000); }
void BM_LargePictures(benchmark::State& state) { RunRequests(state, 500000); }

BENCHMARK(BM_SmallPages)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargePictures)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
