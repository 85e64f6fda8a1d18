# Front door of the kit: `make`, `make test`, `make demo`, `make install`, `make bench`.
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD_DIR := build
SANITIZE_DIR := build-sanitize

.PHONY: all build test test-plain test-sanitize demo install bench clean lint fuzz

all: build

build:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: test-plain test-sanitize

test-plain: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

test-sanitize:
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DKIT_SANITIZE=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

demo: build
	bash examples/demo.sh

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

bench: build
	bash bench/run.sh

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)

lint:
	bash tools/lint.sh

# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each for FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 4
fuzz:
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIT_FUZZ=ON -DBUILD_TESTING=OFF
	cmake --build build-fuzz -j $(FUZZ_JOBS)
	bash tests/fuzz/run.sh build-fuzz $(FUZZ_SECONDS)
