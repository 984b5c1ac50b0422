# make run: build and run the host application on its embedded default settings.
# make test: build and pass every test.   make bench: build and run the benchmarks, then our
# figures as ratios to the peers' (BENCH_ARGS=--benchmark_filter=Command/ picks some).
BUILD ?= build
TYPE ?= RelWithDebInfo
SANITIZE ?= OFF
JOBS ?= 2
CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=$(TYPE) -DZEP_SANITIZE=$(SANITIZE)

.PHONY: deps configure run test bench clean

deps:
	@./scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

# The build is quiet unless it fails: its output is kept in $(BUILD)/build.log and shown then.
run: configure
	@echo "Building drafting-options (log: $(BUILD)/build.log) ..."
	@cmake --build $(BUILD) -j $(JOBS) --target drafting-options >$(BUILD)/build.log 2>&1 || { cat $(BUILD)/build.log; exit 1; }
	@$(BUILD)/app/drafting-options

test: configure
	@cmake --build $(BUILD) -j $(JOBS)
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps
	@./scripts/install-bench-deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZEP_BUILD_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS) --target zep_bench
	@build-bench/bench/zep_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
	  --benchmark_out=build-bench/bench.json --benchmark_out_format=json $(BENCH_ARGS)
	@python3 bench/ratios.py build-bench/bench.json
	@cmake --build build-bench -j $(JOBS) --target zep_live_load >/dev/null
	@build-bench/bench/zep_live_load
	@if cmake --build build-bench -j $(JOBS) --target zep_bench_desktop >/dev/null 2>&1; then \
	  build-bench/bench/zep_bench_desktop --benchmark_repetitions=5 --benchmark_report_aggregates_only=true; \
	else echo "The desktop dialog is not measured: Qt 6 is missing (apt-get install qt6-base-dev)"; fi

clean:
	rm -rf build build-asan build-bench
