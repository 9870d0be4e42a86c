#pragma once

#include <functional>
#include <memory>

namespace quibrel::bench {

// The application object the benchmarks run under.
enum class BenchApplication {
  kCore,       // no widgets
  kWindow,     // widgets on the display the environment names
  kOffscreen,  // widgets drawn offscreen, whatever the environment names
};

// main() of a benchmark program: makes the application, reads the --benchmark_ options (returns 1
// on an option it does not know), calls prepare (set-up every figure needs, made before any is
// taken), runs the chosen benchmarks, then calls release (what must go before the application).
int RunBenchmarks(int argc, char** argv, BenchApplication application,
                  const std::function<void()>& prepare = {},
                  const std::function<void()>& release = {});

// The one T the benchmarks of a program share, such as a page on a large base.
template <class T>
std::unique_ptr<T>& SharedSetUpHolder() {
  static std::unique_ptr<T> object;
  return object;
}
template <class T>
T& SharedSetUp() {
  return *SharedSetUpHolder<T>();
}

// RunBenchmarks with SharedSetUp<T>() made after prepare, before any figure is taken, and released
// before the application object goes, which its widgets need.
template <class T>
int RunBenchmarksWith(int argc, char** argv, BenchApplication application,
                      const std::function<void()>& prepare = {}) {
  return RunBenchmarks(
      argc, argv, application,
      [&prepare] {
        if (prepare) prepare();
        SharedSetUpHolder<T>() = std::make_unique<T>();
      },
      [] { SharedSetUpHolder<T>().reset(); });
}

}  // namespace quibrel::bench
