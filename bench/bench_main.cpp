// The benchmarks' main: Google Benchmark's, plus the quick mode (quick.h),
// and a run that fails when a benchmark stops with an error.
#include <benchmark/benchmark.h>

#include "quick.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char quickFlag[] = "--quick";

// The report in the format asked for (console or json), remembering whether a
// benchmark stopped with an error (one that found no symbol files, say).
template <typename Base>
struct Watching : Base {
    bool failed = false;
    void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs) override {
        for (const auto& r : runs) failed = failed || r.error_occurred;
        Base::ReportRuns(runs);
    }
};

template <typename Base>
int runAll() {
    Watching<Base> reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed ? 1 : 0;
}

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
    // The library takes its flags out of the list: the format is noted first.
    std::string format = "console";
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], quickFlag) == 0) continue;
        if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0) format = argv[i] + 19;
        args.push_back(argv[i]);
    }
    // Benchmarks without a fixed count run as few iterations as the library allows.
    static char minTime[] = "--benchmark_min_time=0";
    if (benchQuick()) args.insert(args.begin() + 1, minTime);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    return format == "json" ? runAll<benchmark::JSONReporter>() : runAll<benchmark::ConsoleReporter>();
}
