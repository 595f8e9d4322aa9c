# SPDX-License-Identifier: GPL-3.0-or-later
# Front door: `make run` and `make test` on a fresh Debian machine.
BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES   ?= cmake ninja-build g++ qt6-base-dev qt6-charts-dev libgtest-dev pkgconf libxcb1-dev \
              qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools \
              qt6-translations-l10n fonts-liberation help2man nettle-dev nlohmann-json3-dev zlib1g-dev \
              qt6-httpserver-dev libqrencode-dev libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
TEST_PACKAGES ?= python3 ffmpeg desktop-file-utils xvfb openbox icewm x11-utils x11-apps xdotool \
                 slurm-wlm munge parallel git dpkg-dev file
# The Python module (`make python`), its tests and its notebook: Debian's pybind11, numpy
# and pandas; pytest, mypy's stubtest, nbclient with an IPython kernel, matplotlib, PIL and
# scipy (the intervals of the aggregates checked against it); Dask's scheduler and
# workers; setuptools, wheel, build and venv for pip's routes.
PYTHON_PACKAGES ?= python3-dev pybind11-dev python3-pybind11 python3-numpy python3-pandas \
                   python3-pytest python3-mypy python3-nbclient python3-nbformat \
                   python3-ipykernel python3-matplotlib python3-pil python3-scipy \
                   python3-distributed python3-setuptools python3-wheel python3-build \
                   python3-venv
BENCH_PACKAGES ?= libbenchmark-dev
CMAKE_ARGS ?=
# The web edition: Debian's emscripten, whose tools find their node modules only through
# NODE_PATH when node is not Debian's own; its tests drive Debian's chromium.
WEB_BUILD ?= build-web
WEB_PACKAGES ?= cmake ninja-build emscripten python3
WEB_TEST_PACKAGES ?= chromium
WEB_ENV = NODE_PATH=/usr/share/nodejs$${NODE_PATH:+:$$NODE_PATH}

.PHONY: deps configure build run lab python test test-scale bench bench-build clean format web \
        web-test fuzz fuzz-build

# `make` alone builds.
.DEFAULT_GOAL := build

deps:
	@./scripts/install-packages $(PACKAGES)

# CMake's own chatter is left out (all of it when it fails); its summary of what is built,
# and why not, is shown.
configure: deps
	@log=$$(mktemp) && trap 'rm -f "$$log"' EXIT && \
	  if cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS) >"$$log"; \
	  then sed -n '/^-- Sotrilka /,/^-- Configuring done/p' "$$log" | sed '$$d'; \
	  else cat "$$log"; exit 1; fi

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@./scripts/run-default $(BUILD)

# The lab window on the default world.
lab: build
	@cd assets && $(abspath $(BUILD))/lab/sotrilka_lab prostredi1.bmp

# The Python module in $(BUILD)/python: PYTHONPATH=$(BUILD)/python python3 -c "import sotrilka".
python: PACKAGES += $(PYTHON_PACKAGES)
python: configure
	@cmake --build $(BUILD) -j $(JOBS) --target python
	@echo "PYTHONPATH=$(BUILD)/python python3 -c 'import sotrilka'"

# The cross-check against the Python model needs python3 before configuring; the Python
# module's tests need its packages before configuring too (it is built when they are there).
test: PACKAGES += $(TEST_PACKAGES) $(PYTHON_PACKAGES)
# Every run of ctest ends with a line naming the tests it skipped. The tests by their labels
# (tests/CMakeLists.txt): all but the page's (`make web-test`) and the slow ones.
test: build
	@QT_QPA_PLATFORM=offscreen ./scripts/run-ctest $(BUILD) --output-on-failure --no-tests=error -j $(JOBS) \
	  -LE 'web|slow'

# The slow tests: 100 000 runs over 2 000 tasks of a real local Slurm, joined.
test-scale: PACKAGES += $(TEST_PACKAGES)
test-scale: build
	@./scripts/run-ctest $(BUILD) --output-on-failure --no-tests=error -L slow

# index.html and sotrilka.js in $(WEB_BUILD): the page, the module and the worlds.
web:
	@./scripts/install-packages $(WEB_PACKAGES)
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# The page in headless Chromium against the batch runner (CTest label web); axe-core, which
# checks the page's accessibility, comes from npm into tests/web/node_modules, as its lockfile
# pins it.
web-test: PACKAGES += $(TEST_PACKAGES) $(WEB_TEST_PACKAGES)
web-test: CMAKE_ARGS += -DSOTRILKA_WEB_DIR=$(abspath $(WEB_BUILD))
web-test: web build
	@npm ci --prefix tests/web --no-audit --no-fund --silent
	@./scripts/run-ctest $(BUILD) --output-on-failure -L web

# The fuzz targets (docs/robustness.md) with clang's libFuzzer, address and undefined-behaviour
# sanitizers, in a folder of their own; each runs FUZZ_SECONDS on its corpus, FUZZ_PARALLEL
# at once. libclang-rt-dev brings the libFuzzer runtime of Debian's own clang version.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_PARALLEL ?= 5
FUZZ_TARGETS ?= picture options experiment sidecar summary checkpoint
FUZZ_PACKAGES ?= clang libclang-rt-dev

fuzz-build:
	@./scripts/install-packages $(PACKAGES) $(FUZZ_PACKAGES)
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DSOTRILKA_FUZZ=ON -DSOTRILKA_TESTS=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target sotrilka_fuzzers

fuzz: fuzz-build
	@./scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_PARALLEL) $(FUZZ_TARGETS)

bench-build:
	@./scripts/install-packages $(PACKAGES) $(BENCH_PACKAGES) $(PYTHON_PACKAGES)
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSOTRILKA_BENCH=ON -DSOTRILKA_TESTS=OFF >/dev/null
	@cmake --build build-bench -j $(JOBS)

bench: bench-build
	@./build-bench/bench/sotrilka_bench

# The Debian packages, built in Release: $(PACKAGE_BUILD)/sotrilka_<version>_<arch>.deb and
# python3-sotrilka_<version>_<arch>.deb (the Python module for the system's Python 3).
# cpack needs dpkg-shlibdeps (dpkg-dev) and file to work out the packages' dependencies.
# The compiler and linker flags are Debian's, hardening included (dpkg-buildflags).
PACKAGE_BUILD ?= build-package
PACKAGE_CHECK_PACKAGES ?= lintian appstream
.PHONY: package package-check
package: PACKAGES += dpkg-dev file $(PYTHON_PACKAGES)
package: deps
	@eval "$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)" && \
	  cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DSOTRILKA_TESTS=OFF \
	    -DSOTRILKA_MAN_PAGES=ON \
	    "-DCMAKE_CXX_FLAGS=$$CXXFLAGS $$CPPFLAGS" "-DCMAKE_EXE_LINKER_FLAGS=$$LDFLAGS" \
	    "-DCMAKE_MODULE_LINKER_FLAGS=$$LDFLAGS" "-DCMAKE_SHARED_LINKER_FLAGS=$$LDFLAGS" \
	    $(CMAKE_ARGS) >/dev/null
	@cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	@rm -f $(PACKAGE_BUILD)/*.deb
	@cd $(PACKAGE_BUILD) && cpack

# Every package as Debian's checker sees it: no lintian error or warning, valid metainfo.
package-check: package
	@./scripts/install-packages $(PACKAGE_CHECK_PACKAGES)
	@./packaging/check-package $(PACKAGE_BUILD)/*.deb

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

# Every build folder the targets above and the presets of CMakePresets.json make.
clean:
	rm -rf $(BUILD) build build-release build-debug build-bench build-noqt build-sanitize \
	  $(PACKAGE_BUILD) $(WEB_BUILD) $(FUZZ_BUILD)
