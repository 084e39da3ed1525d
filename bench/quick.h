// The quick mode of the benchmarks, `vq_bench --quick`: every benchmark runs
// one iteration with its inner repetitions cut to one, so that the test gate
// sees each of them build and run in a short time. Its times mean nothing.
#pragma once

// Known from the command line before main runs, since the benchmarks take
// their iteration counts while they are registered.
bool benchQuick();
// `n` repetitions, or one in the quick mode.
inline int benchRepeat(int n) { return benchQuick() ? 1 : n; }
