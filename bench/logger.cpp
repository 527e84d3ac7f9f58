// The Logger's sustained write speed into each of its forms: one record a run of four inputs
// of `samples` doubles each, written whole and handed to the system before the next. MB/s
// counts the samples' bytes (not the time column or the CSV text).
//
//   korvex_bench_logger [--benchmark_filter=Npy]     KORVEX_BENCH_DIR=<folder> (default: the
//                                                    system's temporary folder)
#include "blocks/logger_ctrl.h"
#include "core/automation/safearray.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

using namespace korvex;
namespace fs = std::filesystem;

fs::path benchFolder() {
    if (const char* dir = std::getenv("KORVEX_BENCH_DIR")) return dir;
    return fs::temp_directory_path();
}

void logRecords(benchmark::State& state, blocks::LogFormat format, const char* extension) {
    const auto samples = static_cast<std::size_t>(state.range(0));
    constexpr std::size_t kInputs = 4;
    const fs::path file =
        benchFolder() / ("korvex-bench-log-" + std::to_string(::getpid()) + extension);
    auto logger = automation::makeRef<blocks::CLoggerCtrl>();
    logger->setFormat(format);
    logger->setPath(file.string());
    std::vector<automation::Variant> blocks;
    for (std::size_t i = 0; i < kInputs; ++i) {
        std::vector<double> x(samples);
        for (std::size_t k = 0; k < samples; ++k)
            x[k] = std::sin(0.001 * static_cast<double>(k + i));
        blocks.emplace_back(automation::SafeArray::ofDoubles(x));
    }
    double time = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < kInputs; ++i)
            logger->setInput(i, blocks[i]);
        logger->setIterationTime(time);
        time += 0.001;
        logger->logNow();
    }
    const double bytes = static_cast<double>(state.iterations()) * kInputs * samples * 8.0;
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
    state.counters["rows"] = static_cast<double>(logger->rows());
    logger->close();
    std::error_code ignored;
    fs::remove(file, ignored);
}

void BM_LoggerCsv(benchmark::State& state) {
    logRecords(state, blocks::LOG_FORMAT_CSV, ".csv");
}
void BM_LoggerNpy(benchmark::State& state) {
    logRecords(state, blocks::LOG_FORMAT_NPY, ".npy");
}
void BM_LoggerHdf5(benchmark::State& state) {
    logRecords(state, blocks::LOG_FORMAT_HDF5, ".h5");
}

BENCHMARK(BM_LoggerCsv)->Arg(1024)->Arg(16384)->UseRealTime();
BENCHMARK(BM_LoggerNpy)->Arg(1024)->Arg(16384)->UseRealTime();
BENCHMARK(BM_LoggerHdf5)->Arg(1024)->Arg(16384)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
