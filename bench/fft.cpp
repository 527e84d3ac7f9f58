// Transforms against FFTW (single precision, FFTW_MEASURE plans) and KissFFT, the FIR engine
// against the plain loop. Prints Google Benchmark's table, then a summary of ratios and errors.
#include "analysis/cpu_dispatch.h"
#include "analysis/fft_engine.h"
#include "analysis/fir_engine.h"
#include "analysis/korvex_analysis.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <kiss_fft.h>
#include <kiss_fftr.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Every power of two in the range: the odd powers take a different first pass.
constexpr int kSizes[] = {256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536};

// The generator restarts from the given seed on each call, so the transforms timed at one size get
// the same samples, and a rerun repeats them. Values lie in [-1, 1).
std::vector<float> randomSignal(std::size_t n, unsigned seed = 7) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (float& x : v)
        x = uniform(rng);
    return v;
}

// Restores a transform's input. In pieces, because one large memcpy may use non-temporal stores
// that push the data out of the cache just before the transform reads it.
void copyCached(float* to, const float* from, std::size_t floats) {
    // 1024 floats are 4 KiB. A signal of 256 floats goes in one short piece, since std::min cuts
    // the last one to what is left; 65536 floats take 64 pieces. The two ranges must not overlap,
    // as memcpy requires.
    constexpr std::size_t kPiece = 1024;
    for (std::size_t i = 0; i < floats; i += kPiece)
        std::memcpy(to + i, from + i, std::min(kPiece, floats - i) * sizeof(float));
}

// Owns memory from fftwf_malloc, which is aligned for FFTW's SIMD code and has to go back through
// fftwf_free, not free or delete. The buffers here stay locals of the function that makes them.
// The contents start uninitialized, so fill them before reading.
struct FftwBuffer {
    explicit FftwBuffer(std::size_t floats)
        : data(static_cast<float*>(fftwf_malloc(floats * sizeof(float)))) {}
    ~FftwBuffer() { fftwf_free(data); }
    float* data;
};

// The transform works in place, so each pass first restores work from signal; otherwise it would
// transform its own last output. The timed figure therefore holds copy plus transform, and
// printSummary takes the time of "copy" at the same n off again.
void BM_qmRealFFT(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto signal = randomSignal(n);
    std::vector<float> work(signal);
    qmRealFFT(n, 0, work.data()); // builds the tables outside the timed loop
    for (auto _ : state) {
        copyCached(work.data(), signal.data(), n);
        qmRealFFT(n, 0, work.data());
        benchmark::DoNotOptimize(work.data());
    }
}

// Runs the same benchmark with the portable paths forced, including its untimed first call. The
// switch has to be set back afterwards, or the benchmarks that follow would be timed on the
// portable code as well.
void BM_qmRealFFT_portable(benchmark::State& state) {
    korvex::analysis::forcePortablePaths(true);
    BM_qmRealFFT(state);
    korvex::analysis::forcePortablePaths(false);
}

// FFTW writes to a second buffer here, but the input is still copied on every pass, so that the
// same copy time can be subtracted from its result as from qmRealFFT's.
void BM_fftw_r2c(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto signal = randomSignal(n);
    FftwBuffer in(n), out(n + 2);
    // A real transform of n samples gives n / 2 + 1 complex values, hence the n + 2 floats of out:
    // 258 for n = 256. FFTW_MEASURE runs trial transforms that overwrite both arrays, so the plan
    // must exist before the input is filled in.
    fftwf_plan plan =
        fftwf_plan_dft_r2c_1d(n, in.data, reinterpret_cast<fftwf_complex*>(out.data), FFTW_MEASURE);
    for (auto _ : state) {
        copyCached(in.data, signal.data(), n);
        fftwf_execute(plan);
        benchmark::DoNotOptimize(out.data);
    }
    fftwf_destroy_plan(plan);
}

// KissFFT reads signal and writes out, leaving its input intact. No copy is needed or timed, which
// is why the summary subtracts none from this result.
void BM_kiss_r2c(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto signal = randomSignal(n);
    std::vector<kiss_fft_cpx> out(n / 2 + 1);
    kiss_fftr_cfg cfg = kiss_fftr_alloc(n, 0, nullptr, nullptr);
    for (auto _ : state) {
        kiss_fftr(cfg, signal.data(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    kiss_fftr_free(cfg);
}

// In a buffer aligned as FFTW's (aligned = true), or as a std::vector places it.
void complexFftIn(benchmark::State& state, bool aligned) {
    const int n = static_cast<int>(state.range(0));
    auto signal = randomSignal(2 * n);
    std::vector<float> vector(signal);
    FftwBuffer buffer(2 * n);
    // Both buffers are allocated in either case, so the two variants differ only in where the
    // transform works. The 2 * n floats are n interleaved real and imaginary pairs.
    float* work = aligned ? buffer.data : vector.data();
    copyCached(work, signal.data(), 2 * n);
    // An untimed call first, so that one-time setup for this size stays out of the loop.
    qmComplexFFT(n, 0, work);
    for (auto _ : state) {
        copyCached(work, signal.data(), 2 * n);
        qmComplexFFT(n, 0, work);
        benchmark::DoNotOptimize(work);
    }
}

void BM_qmComplexFFT(benchmark::State& state) {
    complexFftIn(state, true);
}
void BM_qmComplexFFT_vector(benchmark::State& state) {
    complexFftIn(state, false);
}
// On the AVX2 kernels where the processor also has AVX-512.
void BM_qmComplexFFT_avx2(benchmark::State& state) {
    // The limit is set around the whole run and lifted afterwards, because the other qmComplexFFT
    // variants are meant to use the widest kernels the processor offers.
    korvex::analysis::limitFftToAvx2(true);
    complexFftIn(state, true);
    korvex::analysis::limitFftToAvx2(false);
}

void BM_fftw_c2c(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto signal = randomSignal(2 * n);
    FftwBuffer buf(2 * n);
    auto* c = reinterpret_cast<fftwf_complex*>(buf.data);
    // FFTW_BACKWARD means a positive exponent, the sign referenceDft uses too. Passing c twice
    // makes the transform in place, like qmComplexFFT. Planning overwrites the buffer, which does
    // no harm because the loop refills it from signal.
    fftwf_plan plan = fftwf_plan_dft_1d(n, c, c, FFTW_BACKWARD, FFTW_MEASURE);
    for (auto _ : state) {
        copyCached(buf.data, signal.data(), 2 * n);
        fftwf_execute(plan);
        benchmark::DoNotOptimize(buf.data);
    }
    fftwf_destroy_plan(plan);
}

void BM_kiss_c2c(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto signal = randomSignal(2 * n);
    std::vector<kiss_fft_cpx> out(n);
    // The second argument, 1, asks KissFFT for its inverse transform, whose exponent is positive
    // as with FFTW_BACKWARD above. It is out of place, so again there is no copy in the time.
    kiss_fft_cfg cfg = kiss_fft_alloc(n, 1, nullptr, nullptr);
    for (auto _ : state) {
        kiss_fft(cfg, reinterpret_cast<const kiss_fft_cpx*>(signal.data()), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    kiss_fft_free(cfg);
}

// The copy of the input that every in-place transform above needs is timed on its own, so that
// the summary can compare the transforms alone.
void BM_copy(benchmark::State& state) {
    // The argument counts floats, not transform points: a real transform of size n copies n
    // floats, a complex one 2 * n.
    const std::size_t floats = static_cast<std::size_t>(state.range(0));
    auto signal = randomSignal(floats);
    std::vector<float> work(floats);
    for (auto _ : state) {
        copyCached(work.data(), signal.data(), floats);
        benchmark::DoNotOptimize(work.data());
    }
}

constexpr int kFirTaps = 64;
constexpr int kFirSamples = 1 << 20;

// Block picks the engine at compile time; coefficients, input and delay line are set up alike for
// both. The seeds 3 and 5 are those of firPathsAgree, so the comparison of results there covers
// the very data timed here.
template <bool Block> void BM_fir(benchmark::State& state) {
    auto h = randomSignal(kFirTaps, 3);
    auto in = randomSignal(kFirSamples, 5);
    std::vector<float> delay(kFirTaps, 0.0f), out(kFirSamples);
    // The line points into delay and does not own it, so the vector has to outlive it. It is set
    // up once, outside the loop: later passes go on from the history the previous one left,
    // without a reset in the timed part.
    korvex::analysis::FirDelayLine line{delay.data(), kFirTaps, 0};
    for (auto _ : state) {
        if (Block)
            korvex::analysis::filterBlock(h.data(), line, in.data(), out.data(), kFirSamples);
        else
            korvex::analysis::filterSampleBySample(h.data(), line, in.data(), out.data(),
                                                   kFirSamples);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFirSamples);
}

// The names given here are the keys printSummary looks up, with "/" and the argument appended,
// such as "fftw_r2c/1024". Rename one here and its column in the summary turns to nan.
void registerAll() {
    for (int n : kSizes) {
        benchmark::RegisterBenchmark("qmRealFFT", BM_qmRealFFT)->Arg(n);
        benchmark::RegisterBenchmark("fftw_r2c", BM_fftw_r2c)->Arg(n);
        benchmark::RegisterBenchmark("kiss_r2c", BM_kiss_r2c)->Arg(n);
        benchmark::RegisterBenchmark("qmRealFFT_portable", BM_qmRealFFT_portable)->Arg(n);
        benchmark::RegisterBenchmark("copy", BM_copy)->Arg(n);
    }
    for (int n : kSizes) {
        benchmark::RegisterBenchmark("qmComplexFFT", BM_qmComplexFFT)->Arg(n);
        benchmark::RegisterBenchmark("qmComplexFFT_vector", BM_qmComplexFFT_vector)->Arg(n);
        benchmark::RegisterBenchmark("qmComplexFFT_avx2", BM_qmComplexFFT_avx2)->Arg(n);
        benchmark::RegisterBenchmark("fftw_c2c", BM_fftw_c2c)->Arg(n);
        benchmark::RegisterBenchmark("kiss_c2c", BM_kiss_c2c)->Arg(n);
        // Twice n, for the interleaved pairs. Sizes 512 to 65536 are thus registered in both loops
        // under the same name, and the summary uses the figure reported last; 131072 comes from
        // this loop only.
        benchmark::RegisterBenchmark("copy", BM_copy)->Arg(2 * n);
    }
    benchmark::RegisterBenchmark("fir64_block", BM_fir<true>)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("fir64_plain", BM_fir<false>)->Unit(benchmark::kMillisecond);
}

// Keeps every benchmark's time per iteration (ns) by name, for the summary: the median of the
// repetitions when --benchmark_repetitions asks for several, else the one run.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    // Collects the figures, then hands the same runs to the base class, which prints the usual
    // table. Other aggregates such as mean or stddev are passed over for the map but still
    // printed.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median) continue;
            const std::string name = run.run_name.str();
            // Once a median is stored for a name, single runs no longer replace it. Without a
            // median, the latest run of that name wins.
            if (run.run_type == Run::RT_Iteration && medians.count(name)) continue;
            if (median) medians.insert(name);
            // The adjusted time comes in the benchmark's own unit. The transforms report in
            // nanoseconds and the FIR runs in milliseconds, so 0.5 ms is stored as 500000. A
            // benchmark registered with another unit would need its own factor here.
            times[name] =
                run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMillisecond ? 1e6 : 1.0);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::set<std::string> medians;
    std::map<std::string, double> times;
};

// Reference transform in double precision (exact twiddles, recursive radix 2), positive sign.
void referenceDft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    if (n == 1) return;
    std::vector<std::complex<double>> even(n / 2), odd(n / 2);
    for (std::size_t i = 0; i < n / 2; ++i) {
        even[i] = a[2 * i];
        odd[i] = a[2 * i + 1];
    }
    referenceDft(even);
    referenceDft(odd);
    for (std::size_t k = 0; k < n / 2; ++k) {
        // The twiddle is computed afresh for each k rather than by repeated multiplication, which
        // would gather rounding error. For n = 4 and k = 1 the angle is pi / 2, so t is i *
        // odd[1]; a[1] gets even[1] + t and a[3] gets even[1] - t.
        const auto t = std::polar(1.0, 2.0 * M_PI * static_cast<double>(k) / n) * odd[k];
        a[k] = even[k] + t;
        a[k + n / 2] = even[k] - t;
    }
}

// Largest error of F[0 ... n/2] relative to the largest reference magnitude.
void reportErrors(int n) {
    // Seed 11 gives other samples than the timed runs use. The peak is taken over bins 0 to n / 2
    // because the rest of a real signal's spectrum mirrors them as conjugates.
    auto signal = randomSignal(n, 11);
    std::vector<std::complex<double>> ref(signal.begin(), signal.end());
    referenceDft(ref);
    double peak = 0;
    for (int k = 0; k <= n / 2; ++k)
        peak = std::max(peak, std::abs(ref[k]));

    // Each call transforms a fresh copy of signal and ends with the portable paths switched off.
    // The calls in the printf below therefore give the same figures in whatever order the compiler
    // evaluates them.
    auto ours = [&](bool portable) {
        korvex::analysis::forcePortablePaths(portable);
        std::vector<float> d(signal);
        qmRealFFT(n, 0, d.data());
        korvex::analysis::forcePortablePaths(false);
        // qmRealFFT packs its result into n floats: d[0] and d[1] are the real bins 0 and n / 2,
        // whose imaginary parts are zero, and bin k between them sits in d[2k] and d[2k + 1]. Bin
        // 3, for example, is d[6] and d[7].
        double worst = std::max(std::abs(d[0] - ref[0].real()), std::abs(d[1] - ref[n / 2].real()));
        for (int k = 1; k < n / 2; ++k)
            worst =
                std::max(worst, std::abs(std::complex<double>(d[2 * k], d[2 * k + 1]) - ref[k]));
        return worst / peak;
    };
    FftwBuffer in(n), out(n + 2);
    fftwf_plan plan =
        fftwf_plan_dft_r2c_1d(n, in.data, reinterpret_cast<fftwf_complex*>(out.data), FFTW_MEASURE);
    // Only after planning, which has overwritten the buffer.
    copyCached(in.data, signal.data(), n);
    fftwf_execute(plan);
    fftwf_destroy_plan(plan);
    double fftwWorst = 0;
    for (int k = 0; k <= n / 2; ++k) // FFTW's forward sign is negative: compare conjugates
        fftwWorst = std::max(
            fftwWorst,
            std::abs(std::complex<double>(out.data[2 * k], -out.data[2 * k + 1]) - ref[k]));
    std::printf("  n = %6d  max error / peak: qmRealFFT %.2e (portable %.2e), FFTW %.2e, "
                "ratio %.2f\n",
                n, ours(false), ours(true), fftwWorst / peak, ours(false) / (fftwWorst / peak));
}

// Runs both engines once from zeroed delay lines. The outputs are compared byte by byte, so even a
// difference in the last bit or in the sign of a zero counts. The final delay contents and index
// must match too, since the next block would start from them.
bool firPathsAgree() {
    auto h = randomSignal(kFirTaps, 3);
    auto in = randomSignal(kFirSamples, 5);
    std::vector<float> d1(kFirTaps, 0.0f), d2(kFirTaps, 0.0f), o1(kFirSamples), o2(kFirSamples);
    korvex::analysis::FirDelayLine a{d1.data(), kFirTaps, 0}, b{d2.data(), kFirTaps, 0};
    korvex::analysis::filterBlock(h.data(), a, in.data(), o1.data(), kFirSamples);
    korvex::analysis::filterSampleBySample(h.data(), b, in.data(), o2.data(), kFirSamples);
    return std::memcmp(o1.data(), o2.data(), o1.size() * sizeof(float)) == 0 && d1 == d2 &&
           a.index == b.index;
}

void printSummary(const std::map<std::string, double>& t) {
    // A benchmark left out by --benchmark_filter has no entry and yields NaN, which passes through
    // the subtractions and ratios and prints as nan instead of a misleading number.
    auto at = [&](const std::string& name, int n) {
        auto it = t.find(name + "/" + std::to_string(n));
        return it == t.end() ? NAN : it->second;
    };
    std::printf("\nSummary (ns per transform, input copy subtracted; ratio = time / FFTW time)\n");
    std::printf("%-8s %-14s %10s %10s %8s %10s %8s %12s\n", "n", "transform", "korvex", "FFTW",
                "ratio", "KissFFT", "x faster", "portable");
    for (int n : kSizes) {
        // With made-up times of 50 ns for the copy, 250 for ours and 210 for FFTW, the ratio is
        // (250 - 50) / (210 - 50) = 1.25. Below 1 means faster than FFTW, while in the KissFFT
        // column, kiss / ours, a value above 1 means faster.
        const double copy = at("copy", n), ours = at("qmRealFFT", n) - copy;
        const double fftw = at("fftw_r2c", n) - copy, kiss = at("kiss_r2c", n);
        std::printf("%-8d %-14s %10.1f %10.1f %8.2f %10.1f %8.1f %12.1f\n", n, "qmRealFFT", ours,
                    fftw, ours / fftw, kiss, kiss / ours, at("qmRealFFT_portable", n) - copy);
    }
    std::printf("(qmComplexFFT in FFTW's aligned buffer; \"vector\": in a std::vector's; \"avx2\": "
                "on the AVX2 kernels, %s)\n",
                korvex::analysis::fftUsesAvx512() ? "the others on AVX-512"
                                                  : "as the others: no AVX-512 here");
    for (int n : kSizes) {
        // The copy is looked up at 2 * n, the number of floats a complex transform of n points
        // restores.
        const double copy = at("copy", 2 * n), ours = at("qmComplexFFT", n) - copy;
        const double fftw = at("fftw_c2c", n) - copy, kiss = at("kiss_c2c", n);
        const double vector = at("qmComplexFFT_vector", n) - copy;
        const double avx2 = at("qmComplexFFT_avx2", n) - copy;
        std::printf("%-8d %-14s %10.1f %10.1f %8.2f %10.1f %8.1f   vector %.1f (%.2f)   avx2 %.1f "
                    "(%.2f)\n",
                    n, "qmComplexFFT", ours, fftw, ours / fftw, kiss, kiss / ours, vector,
                    vector / fftw, avx2, avx2 / fftw);
    }
    std::printf("\nErrors against a double-precision transform (%s path)\n",
                !korvex::analysis::useVectorPaths() ? "portable"
                : korvex::analysis::fftUsesAvx512() ? "AVX-512"
                                                    : "AVX2");
    reportErrors(1024);
    reportErrors(65536);
    // Times are in ns per pass over kFirSamples = 1048576 samples. Samples per ns times 1000 is
    // Msamples/s: a pass of 1048576 ns would print as 1.049 ms and 1000 Msamples/s.
    const double block = at("fir64_block", 0), plain = at("fir64_plain", 0);
    std::printf("\nFIR, 64 taps, %d samples: block %.3f ms (%.0f Msamples/s), plain %.3f ms "
                "(%.0f Msamples/s), speed-up %.1f, identical results: %s\n",
                kFirSamples, block / 1e6, kFirSamples / block * 1e3, plain / 1e6,
                kFirSamples / plain * 1e3, plain / block, firPathsAgree() ? "yes" : "NO");
}

// On a loaded machine the separate runs above drift apart. Here each size's transforms take
// turns in short batches, FFTW's and ours one after the other, and the ratio is taken between
// neighbouring batches: the median of those ratios, and the ratio of the fastest batches.
double batchNs(const std::function<void()>& run) {
    // Averaging over four calls spreads the cost of the two clock reads, yet keeps a batch short
    // enough that its neighbour runs under much the same load.
    constexpr int kPerBatch = 4;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPerBatch; ++i)
        run();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
               .count() /
           kPerBatch;
}

struct PairedRatio {
    double median, fastest;
};

// The callables ours and fftw must both include the input copy, and copy must do just that copy,
// because its time is subtracted from both. batches has to be at least 1, as the minimum and
// median are read without a check.
PairedRatio pairedRatio(const std::function<void()>& ours, const std::function<void()>& fftw,
                        const std::function<void()>& copy, int batches) {
    // Untimed rounds first, so that caches and any tables built on first use are ready before
    // batch 0.
    for (int i = 0; i < 20; ++i) {
        ours();
        fftw();
    }
    std::vector<double> a(batches), b(batches), c(batches);
    for (int i = 0; i < batches; ++i) {
        a[i] = batchNs(ours);
        b[i] = batchNs(fftw);
        c[i] = batchNs(copy);
    }
    // The fastest copy batch serves as the copy's cost for all pairs, since a disturbed copy would
    // distort the ratio it was subtracted from. With a copy of 20 ns, batches of 500 and 420 ns
    // give 480 / 400 = 1.2.
    const double copyNs = *std::min_element(c.begin(), c.end());
    std::vector<double> ratios(batches);
    for (int i = 0; i < batches; ++i)
        ratios[i] = (a[i] - copyNs) / (b[i] - copyNs);
    // Only the element at batches / 2 needs to be in its sorted place, so a full sort is spared.
    // For 1000 batches that is index 500, the upper of the two middle values.
    std::nth_element(ratios.begin(), ratios.begin() + batches / 2, ratios.end());
    // The second figure divides the fastest batch of each side, which need not be neighbours: it
    // estimates the ratio on an undisturbed machine.
    return {ratios[batches / 2], (*std::min_element(a.begin(), a.end()) - copyNs) /
                                     (*std::min_element(b.begin(), b.end()) - copyNs)};
}

void printPairedRatios(int batches) {
    std::printf("\nPaired runs (%d alternating batches per size; ratio = time / FFTW time, input "
                "copy subtracted)\n",
                batches);
    std::printf("%-8s %-24s %-24s %-24s\n", "n", "qmComplexFFT med / fast", "  on AVX2 med / fast",
                "qmRealFFT med / fast");
    for (int n : kSizes) {
        const auto signal = randomSignal(2 * n);
        // One input buffer serves both kinds of transform: the complex one uses its 2 * n floats
        // in place, the real one reads the first n and writes to out.
        FftwBuffer buf(2 * n), out(n + 2);
        auto* c = reinterpret_cast<fftwf_complex*>(buf.data);
        // Both plans are made before anything is copied in, because measuring either one
        // overwrites buf. signal stays untouched as the source for every copy.
        fftwf_plan complexPlan = fftwf_plan_dft_1d(n, c, c, FFTW_BACKWARD, FFTW_MEASURE);
        fftwf_plan realPlan = fftwf_plan_dft_r2c_1d(
            n, buf.data, reinterpret_cast<fftwf_complex*>(out.data), FFTW_MEASURE);
        const auto copyComplex = [&] { copyCached(buf.data, signal.data(), 2 * n); };
        const auto copyReal = [&] { copyCached(buf.data, signal.data(), n); };
        const auto oursComplex = [&] {
            copyComplex();
            qmComplexFFT(n, 0, buf.data);
        };
        const auto fftwComplex = [&] {
            copyComplex();
            fftwf_execute(complexPlan);
        };
        const PairedRatio complexRatio =
            pairedRatio(oursComplex, fftwComplex, copyComplex, batches);
        // FFTW is timed again next to the limited kernels instead of reusing the earlier figures,
        // so this ratio too comes from neighbouring batches. The limit is lifted before the real
        // transforms are timed.
        korvex::analysis::limitFftToAvx2(true);
        const PairedRatio avx2Ratio = pairedRatio(oursComplex, fftwComplex, copyComplex, batches);
        korvex::analysis::limitFftToAvx2(false);
        const PairedRatio realRatio = pairedRatio(
            [&] {
                copyReal();
                qmRealFFT(n, 0, buf.data);
            },
            [&] {
                copyReal();
                fftwf_execute(realPlan);
            },
            copyReal, batches);
        std::printf("%-8d %10.2f / %-11.2f %10.2f / %-11.2f %10.2f / %-11.2f\n", n,
                    complexRatio.median, complexRatio.fastest, avx2Ratio.median, avx2Ratio.fastest,
                    realRatio.median, realRatio.fastest);
        // The plans refer to buf and out, which are freed at the end of this pass of the loop, so
        // they go first.
        fftwf_destroy_plan(complexPlan);
        fftwf_destroy_plan(realPlan);
    }
}

} // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The FIR benchmarks take no argument, so their names carry no "/n". These aliases let
    // printSummary find them through the same lookup, with 0 as the number.
    std::map<std::string, double> times = reporter.times;
    times["fir64_block/0"] = times["fir64_block"];
    times["fir64_plain/0"] = times["fir64_plain"];
    printSummary(times);
    // Runs whatever --benchmark_filter selected, since it times the transforms itself and not
    // through the benchmark library.
    printPairedRatios(1000);
    benchmark::Shutdown();
}
