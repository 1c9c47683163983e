// Requests per second of the asynchronous HTTP layer alone (no reader
// polling, no monitor) against the scripted server on 127.0.0.1, with one
// and with eight requests in flight. Set beside http_client_bench, it shows
// how much of a request's time is the client's own polling.
//
//   build/release/bench/http_transport_bench

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/inet/wininet.h"
#include "testing/http_server.h"

namespace {

std::mutex mu;
std::condition_variable changed;
std::map<DWORD_PTR, std::vector<INTERNET_ASYNC_RESULT>> completions;  // guarded by mu

void Collect(HINTERNET, DWORD_PTR context, DWORD status, void* info, DWORD) {
  if (status != INTERNET_STATUS_REQUEST_COMPLETE) return;
  std::lock_guard<std::mutex> lock(mu);
  completions[context].push_back(*static_cast<INTERNET_ASYNC_RESULT*>(info));
  changed.notify_all();
}

INTERNET_ASYNC_RESULT Next(DWORD_PTR context) {
  std::unique_lock<std::mutex> lock(mu);
  changed.wait(lock, [&] { return !completions[context].empty(); });
  INTERNET_ASYNC_RESULT result = completions[context].front();
  completions[context].erase(completions[context].begin());
  return result;
}

struct Transfer {
  HINTERNET request = nullptr;
  DWORD_PTR context = 0;
  int stage = 0;  // 0 sending, 1 ending, 2 reading, 3 done
};

void BM_Transport(benchmark::State& state) {
  testing_support::HttpServer server;
  server.ServeDefault(testing_support::HttpResponse::Ok(std::string(2000, 'b')));
  HINTERNET session = InternetOpenA("Web", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr,
                                    INTERNET_FLAG_ASYNC);
  InternetSetStatusCallbackA(session, &Collect);
  HINTERNET connect = InternetConnectA(session, "127.0.0.1", static_cast<WORD>(server.port()),
                                       nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  DWORD_PTR next_context = 1;
  int64_t done = 0;
  std::vector<Transfer> transfers(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    for (Transfer& t : transfers) {
      t.context = next_context++;
      t.request = HttpOpenRequestA(connect, "GET", "page.html", "HTTP/1.0", nullptr, nullptr, 0,
                                   t.context);
      DWORD timeout = 10000;
      InternetSetOptionA(t.request, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
      INTERNET_BUFFERSA buffers{};
      HttpSendRequestExA(t.request, &buffers, nullptr, HSR_INITIATE | HSR_ASYNC, t.context);
      t.stage = 0;
    }
    for (Transfer& t : transfers) {
      while (t.stage < 3) {
        if (t.stage == 2) {
          DWORD available = 0;
          if (InternetQueryDataAvailable(t.request, &available, 0, 0)) {
            if (available == 0) {
              t.stage = 3;
              continue;
            }
            char buffer[9999];
            DWORD read = 0;
            InternetReadFile(t.request, buffer, sizeof buffer, &read);
            continue;
          }
          if (GetLastError() != ERROR_IO_PENDING) break;
        }
        INTERNET_ASYNC_RESULT result = Next(t.context);
        if (!result.dwResult) break;
        if (t.stage == 0) {
          t.stage = 1;
          HttpEndRequestA(t.request, nullptr, HSR_ASYNC, t.context);
        } else if (t.stage == 1) {
          t.stage = 2;
        }
      }
      done += t.stage == 3;
      InternetCloseHandle(t.request);
      std::lock_guard<std::mutex> lock(mu);
      completions.erase(t.context);
    }
  }
  InternetCloseHandle(connect);
  InternetCloseHandle(session);
  state.SetItemsProcessed(done);
}

BENCHMARK(BM_Transport)->Arg(1)->Arg(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
