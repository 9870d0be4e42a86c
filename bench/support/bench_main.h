#pragma once

#include <functional>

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

}  // namespace quibrel::bench
