# The two everyday commands: `make run` starts the window, `make test` runs the whole suite.
# Both install what is missing first (scripts/install-deps), so a fresh clone needs nothing else.

BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
JOBS ?= $(shell nproc)
# The build folder's own makefiles need not announce every directory they enter.
MAKEFLAGS += --no-print-directory
FUZZ_SECONDS ?= 600
FUZZ_SMOKE_SECONDS ?= 60
# Processes for `make fuzz`; make test's short run keeps to one.
FUZZ_JOBS ?= $(JOBS)

.PHONY: run test build deps fuzz test-sanitize

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run-window $(BUILD_DIR)/bin/quarvel

# The unit and integration tests, after a short fuzzing run of the whole pipeline.
test: build
	@scripts/fuzz $(FUZZ_SMOKE_SECONDS)
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUARVEL_SANITIZE=address,undefined -DQUARVEL_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(JOBS)

# A long fuzzing run (FUZZ_SECONDS, ten minutes by default) on every core (FUZZ_JOBS).
fuzz: deps
	@scripts/fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS)

# The OBJ export benchmarks, the peak-memory check and a real-sized level end to end against
# its floors; the figures are in bench/README.md.
.PHONY: bench
bench: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DQUARVEL_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target quarvel_bench quarvel_peak_memory
	@$(BUILD_DIR)/bin/quarvel_bench $(BENCH_ARGS)
	@$(BUILD_DIR)/bin/quarvel_peak_memory
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target quarvel_end_to_end

# A Debian package of the window, the converter, the desktop file and the icons.
.PHONY: package
package: build
	@cd $(BUILD_DIR) && cpack
