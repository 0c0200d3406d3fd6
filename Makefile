# The two everyday commands: `make run` starts the window, `make test` runs the whole suite.
# Both install what is missing first (scripts/install-deps), so a fresh clone needs nothing else.

BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test build deps

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run-window $(BUILD_DIR)/bin/quarvel

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
