# The two everyday commands: `make run` starts the window, `make test` runs the whole suite.
# Both install what is missing first (scripts/install-deps), so a fresh clone needs nothing else.

BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
JOBS ?= $(shell nproc)
# The build folder's own makefiles need not announce every directory they enter.
MAKEFLAGS += --no-print-directory
FUZZ_SECONDS ?= 600
FUZZ_SMOKE_SECONDS ?= 60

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

# A long fuzzing run (FUZZ_SECONDS, ten minutes by default).
fuzz: deps
	@scripts/fuzz $(FUZZ_SECONDS)

# The OBJ export benchmarks and the peak-memory check; the figures are in bench/README.md.
.PHONY: bench
bench: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DQUARVEL_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target quarvel_bench quarvel_peak_memory
	@$(BUILD_DIR)/bin/quarvel_bench $(BENCH_ARGS)
	@$(BUILD_DIR)/bin/quarvel_peak_memory

# A Debian package of the window, the converter, their manual pages, the desktop file, the
# metainfo and the icons. cpack runs lintian on it and fails on lintian's errors; an old
# package is removed first so a failed run leaves none behind that looks new.
.PHONY: package
package: build
	@rm -f $(BUILD_DIR)/quarvel_*.deb
	@cd $(BUILD_DIR) && cpack

# The Windows zip and NSIS installer of the programs that `make windows` cross-builds, named
# with the project's version: build-windows/quarvel-VERSION-win64.zip and -win64-setup.exe.
WINDOWS_DIR ?= build-windows
.PHONY: package-windows
package-windows: windows
	@cmake --build $(WINDOWS_DIR) --target package-windows
