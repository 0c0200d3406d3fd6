# The two everyday commands: `make run` starts the window, `make test` runs the whole suite.
# Both install what is missing first (scripts/install-deps), so a fresh clone needs nothing else.

BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
JOBS ?= $(shell nproc)
# The build folder's own makefiles need not announce every directory they enter.
MAKEFLAGS += --no-print-directory
FUZZ_SECONDS ?= 600
FUZZ_SMOKE_SECONDS ?= 60
FUZZ_COST_SECONDS ?= 300
# Processes for `make fuzz`; make test's short run keeps to one.
FUZZ_JOBS ?= $(JOBS)

.PHONY: run test build deps fuzz test-sanitize format

# Formats every C++ source of the repository as .clang-format says.
format: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run-window $(BUILD_DIR)/bin/quarvel

# The unit and integration tests, after a short fuzzing run of the whole pipeline. Sources that
# differ from .clang-format fail it first, with a hint to run `make format`.
test: build
	@scripts/check-format
	@scripts/fuzz $(FUZZ_SMOKE_SECONDS)
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer; the leaks that
# the desktop's own libraries keep for the life of a process are not Quarvel's and are passed over.
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUARVEL_SANITIZE=address,undefined -DQUARVEL_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@cd $(SANITIZE_DIR) && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan-system-libraries.supp \
	  ctest --output-on-failure -j $(JOBS)

# A long fuzzing run (FUZZ_SECONDS, ten minutes by default) on every core (FUZZ_JOBS), of the
# pipeline and then of the cost target; a finding of either fails it.
fuzz: deps
	@scripts/fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS) pipeline
	@scripts/fuzz $(FUZZ_COST_SECONDS) $(FUZZ_JOBS) cost

# The OBJ export benchmarks, the peak-memory check and a real-sized level end to end against
# its floors; the figures are in bench/README.md.
.PHONY: bench
bench: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DQUARVEL_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target quarvel_bench quarvel_peak_memory
	@$(BUILD_DIR)/bin/quarvel_bench $(BENCH_ARGS)
	@$(BUILD_DIR)/bin/quarvel_peak_memory
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target quarvel_end_to_end
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target quarvel_window_open

# A Debian package of the window, the converter, their manual pages, the desktop file, the
# metainfo and the icons. cpack runs lintian on it and fails on lintian's errors; an old
# package is removed first so a failed run leaves none behind that looks new.
.PHONY: package
package: build
	@rm -f $(BUILD_DIR)/quarvel_*.deb
	@cd $(BUILD_DIR) && cpack

# ---- Windows: cross-built with MinGW-w64, tested under Wine ----
WINDOWS_DIR ?= build-windows
# Wine's settings (scripts/wine.env), in a private Wine prefix in the build folder.
include scripts/wine.env
WINDOWS_WINE = WINEPREFIX=$(abspath $(WINDOWS_DIR))/wine WINEARCH=$(WINEARCH) \
  WINEDEBUG=$(WINEDEBUG) WINEDLLOVERRIDES=$(WINEDLLOVERRIDES)

# The one configuration of the Windows build folder, for the programs, their tests and the
# packages alike. The tests compare the programs' output with the Linux build's in BUILD_DIR.
WINDOWS_CONFIGURE = cmake -S . -B $(WINDOWS_DIR) -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
  -DQUARVEL_LINUX_BUILD=$(abspath $(BUILD_DIR)) >/dev/null
# Wine's loader as the toolchain file found it, read once the folder is configured.
WINDOWS_WINE_LOADER = $(shell scripts/wine-settings.sh --loader $(WINDOWS_DIR))

.PHONY: windows test-windows
# quarvel-convert.exe and quarvel.exe in build-windows/bin/.
windows: deps
	@$(WINDOWS_CONFIGURE)
	@cmake --build $(WINDOWS_DIR) -j $(JOBS)

# The Windows build's tests under Wine, with one Wine server kept for the whole run.
test-windows: windows build
	@mkdir -p $(WINDOWS_DIR)/wine
	@$(WINDOWS_WINE) wineserver -p
	@test -x "$(WINDOWS_WINE_LOADER)" || { echo "make: no Wine loader found (wine64)" >&2; exit 1; }
	@# Makes the prefix when it is new and starts Wine's services here, so that no test's
	@# output pipe is inherited by a service that outlives the test (ctest would wait on it).
	@$(WINDOWS_WINE) "$(WINDOWS_WINE_LOADER)" wineboot >/dev/null 2>&1
	@cd $(WINDOWS_DIR) && $(WINDOWS_WINE) ctest --output-on-failure --timeout 300 -j $(JOBS); \
	  status=$$?; $(WINDOWS_WINE) wineserver -k; exit $$status

# The Windows zip and NSIS installer, named with the project's version:
# build-windows/quarvel-VERSION-win64.zip and -win64-setup.exe, from the folder of
# `make windows`; only the two programs are built for them.
.PHONY: package-windows
package-windows: deps
	@$(WINDOWS_CONFIGURE)
	@cmake --build $(WINDOWS_DIR) -j $(JOBS) --target package-windows
# ---- end of Windows ----

# ---- The browser: the page built with Debian's emscripten, tested in Debian's Chromium ----
WEB_DIR ?= build-web
# Debian's emscripten runs its JavaScript tools with the node on PATH, which may not look in
# Debian's own folder of node modules by itself: the folder that holds acorn, found from the
# acorn program's link into it.
WEB_ENV = NODE_PATH=$(abspath $(dir $(realpath $(shell command -v acorn)))/../..)

.PHONY: web test-web
# build-web/site/: index.html and the few files beside it, for any static host or from disk.
web: deps
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_DIR) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_DIR) -j $(JOBS)

# The page in headless Chromium against the native converter on the fixture's tags.
test-web: web build
	@$(WEB_ENV) cmake --build $(WEB_DIR) -j $(JOBS) --target quarvel_web_core_check
	@QUARVEL_BUILD=$(abspath $(BUILD_DIR)) QUARVEL_SITE=$(abspath $(WEB_DIR))/site \
	  node --test --test-concurrency=1 tests/web/*.test.mjs

# The page's speed and size against the native converter (bench/README.md, "In the browser"),
# the browser and the converter on the same three cores.
.PHONY: bench-web
bench-web: web build
	@QUARVEL_BUILD=$(abspath $(BUILD_DIR)) QUARVEL_SITE=$(abspath $(WEB_DIR))/site \
	  taskset -c 0-2 node tests/web/bench.mjs
# ---- end of the browser ----
