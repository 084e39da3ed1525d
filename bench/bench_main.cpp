// The benchmarks' main: Google Benchmark's, plus the quick mode (quick.h).
#include <benchmark/benchmark.h>

#include "quick.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
const char quickFlag[] = "--quick";

// The console's report, remembering whether a benchmark stopped with an
// error (one that found no symbol files, say): that run fails.
struct Reporter : benchmark::ConsoleReporter {
    bool failed = false;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) failed = failed || r.error_occurred;
        ConsoleReporter::ReportRuns(runs);
    }
};
}  // namespace

bool benchQuick() {
    // The process's own arguments, NUL-separated: read at registration time,
    // before main has argv.
    static const bool quick = [] {
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        const std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (size_t at = 0; at < args.size();) {
            const size_t end = std::min(args.find('\0', at), args.size());
            if (args.compare(at, end - at, quickFlag) == 0) return true;
            at = end + 1;
        }
        return false;
    }();
    return quick;
}

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], quickFlag) != 0) args.push_back(argv[i]);
    // Benchmarks without a fixed count run as few iterations as the library allows.
    static char minTime[] = "--benchmark_min_time=0";
    if (benchQuick()) args.insert(args.begin() + 1, minTime);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed ? 1 : 0;
}
