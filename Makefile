# The two commands: `make demo` renders the demo panel, `make test` runs every test in three
# configurations:
#   build        GCC, Release (-O3), warnings as errors: every test, the install test included
#   build-asan   GCC with AddressSanitizer and UndefinedBehaviorSanitizer: every test again
#   build-clang  clang 14, warnings as errors: the libFuzzer targets with every library source
#                built into them; the short fuzz runs from the seed corpus (ctest label "fuzz")
# `make tsan` (CI runs it after `make test`): GCC with ThreadSanitizer, the tests of what threads
# share (events, panels, the settings store).
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
CLANG_BUILD ?= build-clang
TSAN_BUILD ?= build-tsan
TSAN_TESTS = korvex_control_tests korvex_panel_tests korvex_host_tests
CLANG_CC ?= clang-14
CLANG_CXX ?= clang++-14
FUZZ_SECONDS ?= 300
CTEST = ctest --output-on-failure -j $(JOBS)

.PHONY: all deps build build-asan build-clang build-tsan demo test test-release test-asan \
        test-clang test-tsan tsan bench fuzz soak clean

all: build

deps:
	@scripts/install-deps

# Each configure step runs every time (it is quick and idempotent), so an older cache in the
# same folder is brought to these settings.
build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DKORVEX_WERROR=ON -DKORVEX_SHARED_CXX=ON
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKORVEX_SANITIZE=ON \
	  -DKORVEX_BENCH=OFF -DKORVEX_WERROR=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)

build-clang: deps
	CC=$(CLANG_CC) CXX=$(CLANG_CXX) cmake -S . -B $(CLANG_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_C_COMPILER=$(CLANG_CC) -DCMAKE_CXX_COMPILER=$(CLANG_CXX) \
	  -DKORVEX_FUZZ=ON -DKORVEX_TESTS=OFF -DKORVEX_BENCH=OFF -DKORVEX_WERROR=ON
	cmake --build $(CLANG_BUILD) -j $(JOBS) --target korvex_fuzz_targets

# Only the tests of shared state are built with ThreadSanitizer.
build-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_TSAN=ON \
	  -DKORVEX_BENCH=OFF -DKORVEX_PYTHON=OFF -DKORVEX_QT=OFF -DKORVEX_EXAMPLES=OFF \
	  -DKORVEX_WERROR=ON
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TESTS)

demo: build
	$(BUILD)/bin/korvex demo -o demo.png
	$(BUILD)/bin/korvex run examples/panels/frequency_analyser.json --iterations 10 --png analyser.png
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ] && [ -x $(BUILD)/bin/korvex-view ]; then $(BUILD)/bin/korvex-view; fi

test-release: build
	cd $(BUILD) && $(CTEST)

test-asan: build-asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 $(CTEST)

test-clang: build-clang
	cd $(CLANG_BUILD) && $(CTEST) -L fuzz

test-tsan: build-tsan
	@for t in $(TSAN_TESTS); do \
	  echo "== $$t (ThreadSanitizer)"; \
	  KORVEX_SETTINGS=$(CURDIR)/$(TSAN_BUILD)/settings-$$t.json XDG_STATE_HOME=$(CURDIR)/$(TSAN_BUILD)/state \
	    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" $(TSAN_BUILD)/tests/$$t --gtest_brief=1 || exit 1; \
	done

tsan: test-tsan

test: test-release test-asan test-clang

# The benchmarks' peers (Qwt) are installed for this target only; each benchmark runs pinned to
# one core.
BENCH_CORE ?= 1
bench:
	@KORVEX_BENCH_DEPS=1 scripts/install-deps
	$(MAKE) build
	@for b in $(BUILD)/bench/korvex_bench_*; do \
	  case $$b in *_soak) continue;; esac; \
	  echo "== $$b"; taskset -c $(BENCH_CORE) $$b || exit 1; done

# Each fuzz target for FUZZ_SECONDS from its seed corpus; new inputs and crashes stay in
# $(CLANG_BUILD)/fuzz/.
fuzz: deps
	JOBS=$(JOBS) fuzz/run $(CLANG_BUILD) $(FUZZ_SECONDS)

# Minutes of the demo panel's controls and chart updates; prints RSS at start and end.
soak: build
	$(BUILD)/bench/korvex_bench_soak

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(CLANG_BUILD) $(TSAN_BUILD)
