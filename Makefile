# The two commands of the README: `make run` and `make test`.
# Each installs what is missing, configures, builds, then runs.

BUILD_DIR ?= build
JOBS ?= $(shell nproc)
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_DIR ?= $(HOME)/.cache/ccache
export CCACHE_BASEDIR := $(CURDIR)

.PHONY: setup configure build run test bench clean

setup:
	@bash scripts/setup.sh

configure: setup
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
	  cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release; \
	fi

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@bash scripts/register-desktop.sh "$(abspath $(BUILD_DIR))/src/app/quorvane"
	@$(BUILD_DIR)/src/app/quorvane $(ARGS)

test: build
	@bash scripts/run-tests.sh $(BUILD_DIR) $(JOBS)

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do echo "== $$b"; QT_QPA_PLATFORM=offscreen $$b; done
	@bash bench/snapshot-widget.sh $(BUILD_DIR)/src/app/quorvane
	@bash bench/one-shot-modes.sh $(BUILD_DIR)/src/app/quorvane
	@bash bench/snapshot-whatsnew.sh $(BUILD_DIR)/src/app/quorvane
	@bash bench/capture-live.sh $(BUILD_DIR)/src/app/quorvane
	@bash bench/desktop-idle.sh $(BUILD_DIR)
	@bash bench/launch-drawn.sh $(BUILD_DIR) starter
	@bash bench/launch-drawn.sh $(BUILD_DIR) busy
	@bash bench/shell-tray.sh $(BUILD_DIR)/src/app/quorvane
	@bash bench/settings-window-cycles.sh $(BUILD_DIR)/src/app/quorvane
	@bash bench/render-badges.sh $(BUILD_DIR)/src/app/quorvane
	@bash bench/preset-pictures.sh $(BUILD_DIR)/src/app/quorvane
	@bash bench/text-contrast.sh $(BUILD_DIR)
	@bash bench/perf-settings.sh $(BUILD_DIR) $(BUILD_DIR)/perf-settings.tsv --ci

clean:
	@rm -rf $(BUILD_DIR)
