# The two commands a newcomer needs: `make play` and `make test`.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs for in `make fuzz`; CI runs each for FUZZ_CI_SECONDS.
FUZZ_SECONDS ?= 60
FUZZ_CI_SECONDS ?= 8
# Without --headless the game opens its window when there is a display; without one the
# autopilot plays two minutes headless instead.
PLAY_ARGS ?=

.PHONY: all deps build build-asan build-fuzz play test test-fast test-asan fuzz fuzz-ci bench package format clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

$(ASAN_BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDEDUZIZO_SANITIZE=ON

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

play: build
	$(BUILD)/src/deduzizo $(PLAY_ARGS)

# Every test, optimised and then under AddressSanitizer and UndefinedBehaviorSanitizer. Each
# run sees a seeded copy of a player's data folder as its HOME's and XDG_DATA_HOME's, and
# fails when a byte of it changes: the tests keep to temporary folders of their own.
SEEDED_DATA_FOLDER = tests/support/with_seeded_data_folder.sh
test: test-fast test-asan

test-fast: build
	$(SEEDED_DATA_FOLDER) $(BUILD)/src/deduzizo ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: build-asan
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  $(SEEDED_DATA_FOLDER) $(ASAN_BUILD)/src/deduzizo \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The fuzz targets (fuzz/), built with clang, libFuzzer and the sanitizers, each run for
# FUZZ_SECONDS on its seeds in fuzz/corpus/ and what it found before in $(FUZZ_BUILD)/corpus/.
$(FUZZ_BUILD)/build.ninja: CMakeLists.txt fuzz/CMakeLists.txt
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE= -DDEDUZIZO_FUZZ=ON

build-fuzz: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target deduzizo_fuzzers

fuzz: build-fuzz
	scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-ci: build-fuzz
	scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_CI_SECONDS)

bench: build
	$(BUILD)/bench/deduzizo_bench

# The Debian package of the optimised build: $(BUILD)/deduzizo_<version>_<arch>.deb.
package: build
	cmake --build $(BUILD) --target package

# Long runs, not part of `make test`.
.PHONY: crash-test soak screenshots
# The autopilot killed with SIGKILL at 200 random moments; each kill is followed by a start
# that must restore the saved base complete. CRASH_ARGS="--kills 20" for a shorter one.
CRASH_ARGS ?=
crash-test: build
	scripts/crash-test --binary $(BUILD)/src/deduzizo $(CRASH_ARGS)

# An hour of simulated autopilot play with the game's resident memory sampled as it runs.
SOAK_ARGS ?=
soak: build
	scripts/soak --binary $(BUILD)/src/deduzizo $(SOAK_ARGS)

# The screenshots of docs/, each played by its script in docs/shots/ on a virtual display
# (docs/shots/manifest). SHOTS_DIR=/tmp/shots writes them there instead, to compare;
# SHOTS="menu.txt table.txt" plays only those scripts.
SHOTS_DIR ?= .
SHOTS ?=
screenshots: build
	docs/shots/make-screenshots $(BUILD)/src/deduzizo $(SHOTS_DIR) $(SHOTS)

format:
	find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
