# The one entry a user needs: `make run` and `make test` each install the
# missing Debian packages, build, and run.

TEST_DIR    := build/test
RELEASE_DIR := build/release
BENCH_DIR   := build/bench
FUZZ_DIR    := build/fuzz
JOBS        ?= $(shell nproc)
ARGS        ?=
FUZZ_SECONDS ?= 60
# What each fuzz target gets in `make test`: a short run over its seeds.
FUZZ_TEST_SECONDS ?= 4
CMAKE_GEN   := -G Ninja

.PHONY: all deps build build-test build-release build-fuzz test run bench fuzz clean check-fonts monkey

all: build

deps:
	@tools/install-deps.sh tools/debian-packages.txt

build: build-release

# The release tree builds with warnings as errors too: a warning the
# optimiser finds (a bound, an uninitialised value) is mended, not shown
# to the next user who builds.
build-release: deps
	@cmake -S . -B $(RELEASE_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVX_TESTS=OFF -DVX_WERROR=ON >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS)

# Tests run on one build with AddressSanitizer and UndefinedBehaviorSanitizer.
# Debug information is line tables only (-g1): sanitizer reports keep their
# files and lines, and the compiler spends a quarter less time per file.
# The code is optimised for debugging (-Og): under both sanitizers a file
# compiles in about 60 % of its time at -O1 (which inlines more, and then
# instruments every inlined copy), and the suite runs about 5 % longer.
build-test: deps
	@cmake -S . -B $(TEST_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-Og -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-Og -g1" \
	  -DVX_SANITIZE=ON -DVX_WERROR=ON >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)

# The tests, with every fuzz target run for FUZZ_TEST_SECONDS over its
# seeds and changed copies of them, with a fixed random seed (the same short
# run each time). These short runs use the test build (fuzz/replay.cmake);
# `make fuzz` builds the targets with libFuzzer. AddressSanitizer holds
# back the last 32 MB freed, not 256: with the larger quarantine every
# allocation of a font conversion took fresh pages, whose faults and shadow
# poisoning were a quarter to a half of a real-font test's time.
test: build-test
	@cd $(TEST_DIR) && ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=32 UBSAN_OPTIONS=print_stacktrace=1 \
	  FUZZ_SECONDS=$(FUZZ_TEST_SECONDS) FUZZ_SEED=1 ctest --output-on-failure -j $(JOBS)

run: build-release
	@$(RELEASE_DIR)/veltrax $(ARGS)

bench: deps
	@cmake -S . -B $(BENCH_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVX_TESTS=OFF -DVX_BENCH=ON >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS)
	@for b in $(BENCH_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done; true

# Every installed font of the font packages opened and generated again on
# each route (.ttf and .otf to themselves and to each other, and through
# .kzd; Type 1 .pfb and .pfa to themselves, .otf, .ttf and through .kzd),
# compared with its source; a summary table per kind at the end. Not part of
# `make test`: it takes long. CHECK_FONTS narrows it to files or folders.
CHECK_FONTS ?=
check-fonts: build-release
	@VELTRAX_DATA=$(CURDIR)/data /usr/bin/python3 tools/check_fonts.py --veltrax $(RELEASE_DIR)/veltrax \
	  --jobs $(JOBS) $(CHECK_FONTS)

# Random clicks, drags and keys to the editor of the sanitizer build under
# a virtual X server for MONKEY_SECONDS (DejaVu Sans open); any sanitizer
# report fails it. MONKEY_SEED repeats a run. Not part of `make test`.
MONKEY_SECONDS ?= 300
MONKEY_SEED ?=
monkey: build-test
	@VELTRAX_DATA=$(CURDIR)/data /usr/bin/python3 tests/programs/monkey.py $(TEST_DIR)/veltrax \
	  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf $(MONKEY_SECONDS) $(MONKEY_SEED)

# The libFuzzer targets (clang, apart from the main build; see fuzz/).
build-fuzz: deps
	@tools/install-deps.sh tools/fuzz-packages.txt
	@cmake -S fuzz -B $(FUZZ_DIR) $(CMAKE_GEN) -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS from its seeds and what earlier runs
# found (build/fuzz/corpus-NAME), each time with a new random seed.
fuzz: build-fuzz
	@cd $(FUZZ_DIR) && FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_SEED=0 \
	  ctest --output-on-failure -j $(JOBS) --timeout $$(($(FUZZ_SECONDS) + 300))

clean:
	rm -rf build
