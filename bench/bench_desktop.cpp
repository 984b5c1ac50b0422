// The desktop dialog's cost: every page of the application built and initialised with its Qt
// widgets (the peers made and brought up to the model), on Qt's offscreen platform.
#include "ZEPAppPages.h"
#include "ZEPAppSession.h"
#include "ZEPQtPeers.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The repositories the pages read, on the embedded defaults (no file is read or written).
void StartOnDefaults(zepapp::ZEPAppSession& ioSession) {
  zepapp::ZEPAppSessionOptions options;
  options.settings = "/nonexistent/drafting-options-bench/settings.json";
  options.admin = "/nonexistent/drafting-options-bench/admin.json";
  std::vector<zepapp::ZEPAppReport> report;
  ioSession.Start(options, false, report);
}

void BM_DesktopAllPagesBuildInitializeWithQtWidgets(benchmark::State& state) {
  zepapp::ZEPAppSession session;
  StartOnDefaults(session);
  ZEPQtPeers peers;
  int widgets = 0;
  for (auto _ : state) {
    auto root = std::make_unique<ZEPDlgWindow>(nullptr, "DraftingOptions", 0);
    auto window = std::make_unique<QWidget>();
    for (const zepapp::ZEPAppPage& page : zepapp::AppPages())
      benchmark::DoNotOptimize(peers.Attach(page.open(root.get()), new QWidget(window.get())));
    QApplication::sendPostedEvents(); // what the event loop does next with the new widgets
    widgets = peers.PeerCount();
    state.PauseTiming();
    root.reset();
    window.reset();
    QApplication::sendPostedEvents();
    state.ResumeTiming();
  }
  state.counters["pages"] = static_cast<double>(zepapp::AppPages().size());
  state.counters["widgets"] = widgets;
}
BENCHMARK(BM_DesktopAllPagesBuildInitializeWithQtWidgets)->Unit(benchmark::kMillisecond);

// The same pages without Qt widgets: what the peers add is the difference.
void BM_DesktopAllPagesBuildInitializeWithoutQt(benchmark::State& state) {
  zepapp::ZEPAppSession session;
  StartOnDefaults(session);
  for (auto _ : state) {
    auto root = std::make_unique<ZEPDlgWindow>(nullptr, "DraftingOptions", 0);
    for (const zepapp::ZEPAppPage& page : zepapp::AppPages())
      benchmark::DoNotOptimize(page.open(root.get()));
    state.PauseTiming();
    root.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DesktopAllPagesBuildInitializeWithoutQt)->Unit(benchmark::kMillisecond);

// A refresh of every peer of every page (what follows each user action).
void BM_DesktopRefreshAllPeers(benchmark::State& state) {
  zepapp::ZEPAppSession session;
  StartOnDefaults(session);
  ZEPQtPeers peers;
  QWidget window;
  for (const zepapp::ZEPAppPage& page : zepapp::AppPages())
    peers.Attach(session.Open(page), new QWidget(&window));
  for (auto _ : state)
    peers.Refresh();
}
BENCHMARK(BM_DesktopRefreshAllPeers)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
