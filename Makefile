# Front door of the kit: `make`, `make test`, `make demo`, `make install`, `make bench`,
# `make windows`, `make test-windows`, `make dist`.
#
# `make` builds the three programs only, so a user needs no GoogleTest; `make build`
# also builds the tests when GoogleTest was found, and `make test` runs them (and
# stops with a message naming what is missing when it was not).
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD_DIR := build
SANITIZE_DIR := build-sanitize
WINDOWS_DIR := build-windows
WINE_E2E_DIR := build-windows-e2e
# Extra arguments for every native configure step, e.g. CMAKE_FLAGS=-DCMAKE_CXX_COMPILER=clang++.
CMAKE_FLAGS ?=
PROGRAMS := karvel dormik listra

.PHONY: all programs configure build test test-plain test-sanitize demo install bench clean lint fuzz windows test-windows wine-start dist

all: programs

configure:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

programs: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(PROGRAMS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: test-plain test-sanitize

test-plain: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

test-sanitize:
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DKIT_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

demo: programs
	bash examples/demo.sh

install: programs
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

bench: programs
	bash bench/run.sh

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(WINDOWS_DIR) $(WINE_E2E_DIR) dist

# Windows programs, cross-built with mingw-w64 and linked statically: they need no
# DLL beyond Windows' own. The unit tests are cross-built with them. -O2 as in the
# native build: at -O3 GCC 12 stops on false -Wrestrict alarms inside std::string.
windows:
	cmake -S . -B $(WINDOWS_DIR) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DKIT_TEST_SET=unit
	cmake --build $(WINDOWS_DIR) -j $(JOBS)

# Wine keeps its prefix in the build folder. Its first start (wineboot, some seconds)
# happens here, before any test is timed, and a persistent wineserver serves every
# test after it; `wineserver -k` at the end stops it.
export WINEDEBUG := -all
WINE_ENV = WINEPREFIX=$(CURDIR)/$(WINDOWS_DIR)/wine-prefix LC_ALL=C.UTF-8
# wineserver needs the prefix folder to exist (a fresh build has none yet), and it is
# started before wineboot so that the one server of the prefix is the persistent one.
wine-start:
	mkdir -p $(CURDIR)/$(WINDOWS_DIR)/wine-prefix
	$(WINE_ENV) wineserver -p || true  # 2: a server of this prefix runs already
	$(WINE_ENV) wineboot --init >/dev/null 2>&1

# The unit tests of the Windows build under Wine, then the end-to-end tests of a
# native build against the Windows programs, started through wine.
test-windows: windows
	cmake -S . -B $(WINE_E2E_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIT_TEST_SET=end-to-end \
	  -DKIT_PROGRAM_DIR=$(CURDIR)/$(WINDOWS_DIR)/bin -DKIT_PROGRAM_SUFFIX=.exe \
	  -DKIT_PROGRAM_RUNNER=$$(command -v wine)
	cmake --build $(WINE_E2E_DIR) -j $(JOBS)
	$(MAKE) wine-start
	status=0; \
	$(WINE_ENV) ctest --test-dir $(WINDOWS_DIR) --output-on-failure -j $(JOBS) || status=1; \
	$(WINE_ENV) ctest --test-dir $(WINE_E2E_DIR) --output-on-failure -j $(JOBS) || status=1; \
	$(WINE_ENV) wineserver -k; \
	exit $$status

# Packages of the programs for their users: a .tar.gz of the Linux build with the
# manual pages, a .zip of the Windows build with the manual as text; both with the
# examples, LICENSE and the users' README.
dist: programs windows
	bash tools/dist.sh $(BUILD_DIR) $(WINDOWS_DIR) dist

lint:
	bash tools/lint.sh

# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each for FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 4
fuzz:
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIT_FUZZ=ON -DBUILD_TESTING=OFF
	cmake --build build-fuzz -j $(FUZZ_JOBS)
	bash tests/fuzz/run.sh build-fuzz $(FUZZ_SECONDS)
