# Two commands: `make run` and `make test`. Both install what is missing
# first: `make run` what building and running need, `make test` the tests'
# tools too (tools/install-deps).
BUILD ?= build
JOBS  ?= $(shell nproc)
# Tests at once: three per core, as most of them wait on a screen rather
# than compute; the few that compute take two places each (PROCESSORS in
# tests/CMakeLists.txt).
TEST_JOBS ?= $(shell echo $$((3 * $(JOBS))))
MAKEFLAGS += --no-print-directory
# `make test ONDAMAR_WERROR=ON` (as CI does): any compiler warning fails the
# build. Unset, the build keeps what it was configured with.
ONDAMAR_WERROR ?=
options = $(if $(ONDAMAR_WERROR),-DONDAMAR_WERROR=$(ONDAMAR_WERROR))
# For a build through ccache: it caches precompiled headers only so.
export CCACHE_SLOPPINESS ?= pch_defines,time_macros

.PHONY: all deps run-deps package-deps configure build run test test-asan bench package clean

# CMake's configure step: quiet when all is well, its warnings shown, and its
# whole output when it fails.
cmake_configure = out=$$(cmake $(1) 2>&1); status=$$?; \
	if [ $$status -ne 0 ]; then echo "$$out"; exit $$status; fi; \
	echo "$$out" | grep -A8 -E '^CMake (Warning|Deprecation)' || true

# A new build tree builds with Ninja, which starts a tenth fewer processes
# than make and schedules the whole tree at once; a tree made before keeps
# the generator it has.
generator = $(if $(wildcard $(1)/CMakeCache.txt),,-G Ninja)

# Debug information as line tables only (-g1): a backtrace and a sanitizer's
# report still name files and lines, and the builds take a fifth to a
# quarter less processor time than with the full information (-g).
configure_build = $(call cmake_configure,-S . -B $(BUILD) $(call generator,$(BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	"-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" $(options))

all: build

deps:
	@tools/install-deps test
run-deps:
	@tools/install-deps run
package-deps:
	@tools/install-deps package

configure: deps
	@$(configure_build)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The program and its help page only: the tests wait for `make test`.
run: run-deps
	@$(configure_build)
	@cmake --build $(BUILD) -j $(JOBS) --target ondamar ondamar_help_page
	./$(BUILD)/ondamar

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS)

# Every test runs twice, against the program as built and against its twin
# built with the sanitizers (tests/sanitizedtwin.cmake); `make test-asan`
# runs the second kind alone.
test-asan: build
	cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS) -L sanitized

# A Debian package (.deb) in $(BUILD), for `apt-get install ./ondamar_*.deb`,
# built as Debian builds its own (tools/build-deb) in build-deb/: the same
# bytes on every build of one commit.
package: package-deps
	tools/build-deb . build-deb $(BUILD)

# Ondamar beside a bare Qt window, in Release; fails when a target is missed.
bench: deps
	@$(call cmake_configure,-S . -B build-bench $(call generator,build-bench) -DCMAKE_BUILD_TYPE=Release -DONDAMAR_BENCH=ON $(options))
	@cmake --build build-bench -j $(JOBS) --target ondamar_bench
	./build-bench/bench/ondamar_bench

clean:
	rm -rf $(BUILD) build-bench build-deb
