// The live dialog's requests, answered in this process as the server passes them on: a change
// as the page's script sends it (its answer what changed) and as a script without a state sends
// it (its answer the state of every page), the stamp the page polls, the state and the page.
// Each reports the median and the 99th percentile of its requests and the size of its answer.
#include "ZEPAppLive.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace zepapp;

namespace {

struct LiveFiles {
  LiveFiles() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zep_bench_live_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
  }
  ~LiveFiles() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
};

// Runs iRequest once per iteration, timing each; reports the median, the 99th percentile (in
// microseconds) and the answer's size in bytes.
template <class Request> void Measure(benchmark::State& ioState, Request iRequest) {
  std::vector<double> times;
  std::size_t bytes = 0;
  for (auto _ : ioState) {
    const auto start = std::chrono::steady_clock::now();
    const ZEPAppLiveAnswer answer = iRequest();
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    if (answer.status != 200) ioState.SkipWithError(answer.body.c_str());
    bytes = answer.body.size();
    benchmark::DoNotOptimize(answer.body.data());
  }
  std::sort(times.begin(), times.end());
  if (times.empty()) return;
  ioState.counters["median_us"] = times[times.size() / 2];
  ioState.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
  ioState.counters["answer_bytes"] = static_cast<double>(bytes);
}

std::string Stamp(ZEPAppLive& ioLive) {
  return nlohmann::json::parse(ioLive.Handle("GET", "/api/stamp", "").body).at("stamp");
}

// A check box turned on and off (the grid page's distortions: the geometry page shows it too), as the page's script sends it (iSince: the
// stamp of what it shows) or as a script that shows nothing sends it.
void Change(benchmark::State& ioState, bool iSince, const char* iPage = "grid",
            const char* iControl = "checkAllowDistortions") {
  LiveFiles files;
  ZEPAppLive live({(files.dir / "settings.json").string(), (files.dir / "admin.json").string()}, "", "token");
  live.Handle("POST", "/api/state", "{}");
  bool on = false;
  Measure(ioState, [&] {
    on = !on;
    nlohmann::json body = {{"page", iPage}, {"control", iControl}, {"value", on ? "on" : "off"}};
    if (iSince) body["since"] = Stamp(live);
    return live.Handle("POST", "/api/change", body.dump());
  });
}
void BM_LiveChangeDelta(benchmark::State& ioState) { Change(ioState, true); }
void BM_LiveChangeWholeState(benchmark::State& ioState) { Change(ioState, false); }
// A check box of a page that no other page shows (the general page's view frame).
void BM_LiveChangeOnePage(benchmark::State& ioState) { Change(ioState, true, "general", "checkViewFrame"); }

void BM_LiveStamp(benchmark::State& ioState) {
  LiveFiles files;
  ZEPAppLive live({(files.dir / "settings.json").string(), (files.dir / "admin.json").string()}, "", "token");
  Measure(ioState, [&] { return live.Handle("GET", "/api/stamp", ""); });
}

void BM_LiveState(benchmark::State& ioState) {
  LiveFiles files;
  ZEPAppLive live({(files.dir / "settings.json").string(), (files.dir / "admin.json").string()}, "", "token");
  Measure(ioState, [&] { return live.Handle("POST", "/api/state", "{}"); });
}

void BM_LivePage(benchmark::State& ioState) {
  LiveFiles files;
  ZEPAppLive live({(files.dir / "settings.json").string(), (files.dir / "admin.json").string()}, "", "token");
  Measure(ioState, [&] { return live.Handle("GET", "/", ""); });
}

} // namespace

BENCHMARK(BM_LiveChangeDelta)->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveChangeOnePage)->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveChangeWholeState)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveStamp)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiveState)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LivePage)->Iterations(50)->Unit(benchmark::kMillisecond);
