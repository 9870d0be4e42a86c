/*
 * Shared main for benchmark programs. It makes the Qt application object the chosen kind asks for,
 * lets Google Benchmark read its options, and runs the benchmarks between the prepare and release
 * callbacks.
 */
#include "support/bench_main.h"

#include <QApplication>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace quibrel::bench {

int RunBenchmarks(int argc, char** argv, BenchApplication application,
                  const std::function<void()>& prepare, const std::function<void()>& release) {
  // The platform variable is set before the application object is constructed, because
  // construction reads it.
  if (application == BenchApplication::kOffscreen) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::unique_ptr<QCoreApplication> app;
  if (application == BenchApplication::kCore) {
    app = std::make_unique<QCoreApplication>(argc, argv);
  } else {
    app = std::make_unique<QApplication>(argc, argv);
  }
  benchmark::Initialize(&argc, argv);
  // As the library's own main: a mistyped option stops the run instead of being ignored.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (prepare) prepare();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // release runs while the application object is still alive; the object is destroyed only when
  // the function returns.
  if (release) release();
  return 0;
}

}  // namespace quibrel::bench
