# Thin wrapper over the CMake presets. PRESET=dev (default) or ci.
# `make bench` builds the Release bench preset and prints the core figures.
# `make run` builds the program and starts it against the stand-in service.
PRESET ?= dev

.PHONY: test build configure deps clean bench run fuzz crash-test soak
FUZZ_SECONDS ?= 600
CRASH_TRIALS ?= 200
SOAK_SECONDS ?= 600

test: build
	ctest --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET)

configure: deps
	cmake --preset $(PRESET)

deps:
	scripts/install-deps

run: configure
	cmake --build --preset $(PRESET) --target orvella orvella-demo orvella-standin
	scripts/run-demo build/$(PRESET)

bench: deps
	cmake --preset bench
	cmake --build --preset bench --target orvella_bench bench_startup
	build/bench/bench/orvella_bench
	build/bench/tests/proof/bench_startup --runs 5

# libFuzzer programs of the readers of outside bytes, built with clang in
# build/fuzz; each runs FUZZ_SECONDS (CTest only replays their corpora).
fuzz: deps
	cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
		-DORVELLA_FUZZ=ON -DORVELLA_WERROR=OFF
	cmake --build build/fuzz --target fuzz_targets
	scripts/run-fuzz build/fuzz $(FUZZ_SECONDS)

# The crash test with CRASH_TRIALS kills (CI runs 10).
crash-test: configure
	cmake --build --preset $(PRESET) --target tst_proof_crash orvella-crashdriver
	ORVELLA_CRASH_TRIALS=$(CRASH_TRIALS) ctest --preset $(PRESET) -R '^tst_proof_crash$$' --output-on-failure \
		--timeout 3600

# The soak of the main window for SOAK_SECONDS (CI runs a short one).
soak: configure
	cmake --build --preset $(PRESET) --target tst_proof_soak
	ORVELLA_SOAK_SECONDS=$(SOAK_SECONDS) ctest --preset $(PRESET) -R '^tst_proof_soak$$' --output-on-failure \
		--timeout 3600

clean:
	rm -rf build
