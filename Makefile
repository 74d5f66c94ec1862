# Everything a fresh Debian machine needs, from two commands: `make run` and `make test`.

BUILD    ?= build
JOBS     ?= $(shell nproc)
PACKAGES := cmake make g++ qt6-base-dev libbenchmark-dev fonts-dejavu-core xvfb xauth
SUDO     := $(if $(filter 0,$(shell id -u)),,sudo)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps configure build run test bench screenshot sanitize fuzz install uninstall clean

all: build

# Installs only the packages that are missing, and asks apt nothing when none are.
deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/app/involute

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Speed, CPU and memory, measured: the micro-benchmarks, then the real program rolling at
# the fastest and the slowest pace. Needs a quiet machine; not part of `make test`.
bench: build
	$(BUILD)/bench/bench_plane --benchmark_min_time=0.5
	$(BUILD)/bench/roll_probe 1 10

# The README's pictures: both windows after a default roll, and after one with P = 1,
# rendered headless.
screenshot: build
	mkdir -p docs
	QT_QPA_PLATFORM=offscreen $(BUILD)/tools/involute_screenshot docs/screenshot.png 0
	QT_QPA_PLATFORM=offscreen $(BUILD)/tools/involute_screenshot docs/screenshot-pen.png 1

# Installs into PREFIX (default /usr/local): the program, its menu entry and its icon. The
# list of installed files is kept in $(BUILD)/install_manifest.txt for `make uninstall`.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	@test -f $(BUILD)/install_manifest.txt || { echo "nothing installed from $(BUILD)"; exit 1; }
	xargs -d '\n' rm -fv < $(BUILD)/install_manifest.txt

# The whole project and its tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# stopping at the first report.
SANITIZE_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
sanitize: deps
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)"
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# The number reader under libFuzzer, for FUZZ_SECONDS (60 by default), from the seeds in
# fuzz/corpus; what it finds new goes to build-fuzz/corpus.
FUZZ_SECONDS ?= 60
fuzz: deps
	@command -v clang++ >/dev/null || $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y clang libclang-rt-dev
	cmake -S . -B build-fuzz -DINVOLUTE_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS)
	mkdir -p build-fuzz/corpus
	UBSAN_OPTIONS=halt_on_error=1 build-fuzz/fuzz/fuzz_number -max_total_time=$(FUZZ_SECONDS) \
	  -max_len=20000 build-fuzz/corpus fuzz/corpus

clean:
	rm -rf $(BUILD) build-sanitize build-fuzz
