# Everything a fresh Debian machine needs, from two commands: `make run` and `make test`.

BUILD    ?= build
JOBS     ?= $(shell nproc)
PACKAGES := cmake make g++ qt6-base-dev qt6-svg-dev libgif-dev libbenchmark-dev fonts-dejavu-core xvfb xauth
# The tests' own: a window manager, without which no window goes full screen under Xvfb, and
# a way to type keys through the X server.
TEST_PACKAGES := openbox xdotool
SUDO     := $(if $(filter 0,$(shell id -u)),,sudo)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps configure build run test bench screenshot sanitize fuzz pedantic package \
        package-test install uninstall clean windows-deps windows windows-test web-deps web web-test

all: build

# $(call install_missing,PACKAGES): installs only those of PACKAGES that are missing, and
# asks apt nothing when none are.
define install_missing
@missing=$$(for p in $(1); do \
    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
  done); \
if [ -n "$$missing" ]; then \
  echo "Installing:" $$missing; \
  $(SUDO) apt-get update && \
  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
fi
endef

deps:
	$(call install_missing,$(PACKAGES))

# CMake runs only for a build folder with no cache yet; after that `cmake --build` runs it
# again by itself whenever a CMakeLists.txt has changed.
configure: $(BUILD)/CMakeCache.txt

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program and what it needs, not the tests and benchmarks: `make test` builds those.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target involute
	$(BUILD)/app/involute

test: build
	$(call install_missing,$(TEST_PACKAGES))
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Speed, CPU and memory, measured: the micro-benchmarks, then the real program rolling at
# the fastest and the slowest pace, then under a real X server with the plane shown at 550,
# 1080 and 2160 pixels side by side, then the command line's GIF of long rolls (peak
# memory), plain and with the aids drawn over every frame. Needs a quiet machine and a few minutes; not part of `make test`.
bench: build
	$(BUILD)/bench/bench_plane --benchmark_min_time=0.5
	$(BUILD)/bench/roll_probe 1 10
	$(BUILD)/bench/roll_probe --aids 1
	xvfb-run -a -s "-screen 0 2400x2200x24" env QT_QPA_PLATFORM=xcb $(BUILD)/bench/roll_probe --sides 550,1080,2160 --aids --rounds 5 1
	$(BUILD)/bench/render_memory 1000 3000
	$(BUILD)/bench/render_memory --aids 1000 3000

# The README's pictures: both windows after a default roll, and after one with P = 1, and the
# plane with every teaching aid on, rendered headless; and the default roll as an animation,
# through the command line.
screenshot: build
	mkdir -p docs
	QT_QPA_PLATFORM=offscreen $(BUILD)/tools/involute_screenshot docs/screenshot.png 0
	QT_QPA_PLATFORM=offscreen $(BUILD)/tools/involute_screenshot docs/screenshot-pen.png 1
	QT_QPA_PLATFORM=offscreen $(BUILD)/tools/involute_screenshot docs/screenshot-aids.png --aids
	$(BUILD)/app/involute --gif docs/roll.gif

# Installs into PREFIX (default /usr/local): the program, its menu entry and its icon. The
# list of installed files is kept in $(BUILD)/install_manifest.txt for `make uninstall`.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	@test -f $(BUILD)/install_manifest.txt || { echo "nothing installed from $(BUILD)"; exit 1; }
	xargs -d '\n' rm -fv < $(BUILD)/install_manifest.txt

# Every target built with -pedantic-errors -Werror: standard C++20 only, no compiler
# extension and no warning. Both clang and GCC, as each lets through extensions the other
# reports (clang accepts __int128 silently). Qt's headers come in as system headers, so only
# this project's code is held to it.
PEDANTIC_FLAGS := -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-pedantic-errors -Werror"
pedantic: deps
	$(call install_missing,clang)
	cmake -S . -B build-pedantic/clang -DCMAKE_CXX_COMPILER=clang++ $(PEDANTIC_FLAGS)
	cmake --build build-pedantic/clang -j $(JOBS)
	cmake -S . -B build-pedantic/gcc -DCMAKE_CXX_COMPILER=g++ $(PEDANTIC_FLAGS)
	cmake --build build-pedantic/gcc -j $(JOBS)

# The Debian package, $(BUILD)/involute_<version>_<arch>.deb; dpkg-shlibdeps (dpkg-dev, which
# needs `file`) finds its dependencies.
package: build
	$(call install_missing,dpkg-dev file)
	rm -f $(BUILD)/involute_*.deb
	cd $(BUILD) && cpack -G DEB

# Checks the package without installing it: lintian, its file list, its dependencies, its
# menu and software-centre entries, and the packed program's --version.
package-test: package
	$(call install_missing,lintian desktop-file-utils appstream)
	tests/check_package.sh $(BUILD)/involute_*.deb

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
	$(call install_missing,clang libclang-rt-dev)
	cmake -S . -B build-fuzz -DINVOLUTE_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS)
	mkdir -p build-fuzz/corpus
	UBSAN_OPTIONS=halt_on_error=1 build-fuzz/fuzz/fuzz_number -max_total_time=$(FUZZ_SECONDS) \
	  -max_len=20000 build-fuzz/corpus fuzz/corpus

# The Windows program, cross-built with MinGW-w64 and tested under Wine. Qt's base module
# and giflib are built once from Debian's source packages into WINDOWS_CACHE (about 25
# minutes on two cores); later runs reuse them. The result is
# $(WINDOWS_BUILD)/involute-<version>-windows-x64.zip, and an MSI beside it.
WINDOWS_CACHE ?= /var/cache/involute-windows
WINDOWS_BUILD ?= build-windows
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix wine64 zip unzip dpkg-dev ninja-build msitools wixl \
                    xdotool x11-utils imagemagick
VERSION = $(shell awk '/^project/ { for (i = 1; i < NF; i++) if ($$i == "VERSION") print $$(i + 1) }' CMakeLists.txt)
windows-deps: deps
	$(call install_missing,$(WINDOWS_PACKAGES))

windows: windows-deps
	windows/build-deps.sh $(WINDOWS_CACHE)
	@test -f $(WINDOWS_BUILD)/CMakeCache.txt || cmake -S . -B $(WINDOWS_BUILD) -G Ninja \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/windows/mingw-w64.cmake \
	  -DINVOLUTE_WINDOWS_PREFIXES="$(WINDOWS_CACHE)/qt;$(WINDOWS_CACHE)/giflib" \
	  -DCMAKE_PREFIX_PATH="$(WINDOWS_CACHE)/qt;$(WINDOWS_CACHE)/giflib" \
	  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake \
	  -DCMAKE_CROSSCOMPILING_EMULATOR="$(CURDIR)/windows/wine-run.sh;$(WINDOWS_CACHE)" \
	  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-Werror
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	windows/package.sh $(WINDOWS_BUILD) $(WINDOWS_CACHE) $(VERSION)

# Every test suite under Wine, then the zip unpacked into a fresh Wine prefix: its files
# against the Linux build's, and its real windows on a private X server.
windows-test: windows build
	windows/test.sh $(WINDOWS_BUILD) $(WINDOWS_CACHE) $(VERSION) $(BUILD)

# The web page, built with Debian's emscripten: Qt's base module is built once from
# Debian's source package into WEB_CACHE (an hour or more on two cores); later runs reuse
# it. The page, its .js and .wasm, Qt's loader and the icon go to $(WEB_BUILD), to
# be served as static files.
WEB_CACHE ?= /var/cache/involute-web
WEB_BUILD ?= build-web
WEB_PACKAGES := emscripten ninja-build dpkg-dev
web-deps: deps
	$(call install_missing,$(WEB_PACKAGES))

web: web-deps
	web/build-deps.sh $(WEB_CACHE)
	@test -f $(WEB_BUILD)/CMakeCache.txt || env EMSDK=$(WEB_CACHE)/emsdk EMSDK_PYTHON=/usr/bin/python3 \
	  NODE_PATH=/usr/share/nodejs $(WEB_CACHE)/qt/bin/qt-cmake -S . -B $(WEB_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=MinSizeRel \
	  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake
	env EMSDK=$(WEB_CACHE)/emsdk EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs \
	  cmake --build $(WEB_BUILD) -j $(JOBS)

# Serves $(WEB_BUILD) on 127.0.0.1 and drives headless Chromium through its DevTools
# protocol: both windows, a roll with the desktop's pixels, a fault box, a scene in the
# address. Needs the Linux program for its reference pictures, and the roll's CPU probe.
web-test: web configure
	cmake --build $(BUILD) -j $(JOBS) --target involute involute_find_picture roll_probe
	$(call install_missing,chromium fonts-dejavu-core)
	web/test.py --page $(WEB_BUILD) --program $(BUILD)/app/involute

clean:
	rm -rf $(BUILD) build-sanitize build-fuzz build-pedantic $(WINDOWS_BUILD) $(WEB_BUILD)
