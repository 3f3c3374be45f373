# Two commands: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
JOBS  ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build run test test-asan bench package clean

all: build

deps:
	@tools/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/ondamar

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DONDAMAR_SANITIZE=ON >/dev/null
	@cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# A Debian package (.deb) in $(BUILD), for `apt-get install ./ondamar_*.deb`.
package: build
	cd $(BUILD) && cpack -G DEB

# Ondamar beside a bare Qt window, in Release; fails when a target is missed.
bench: deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DONDAMAR_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS) --target ondamar_bench
	./build-bench/bench/ondamar_bench

clean:
	rm -rf $(BUILD) build-asan build-bench
