# Thin wrapper over the CMake presets. PRESET=dev (default) or ci.
# `make bench` builds the Release bench preset and prints the core figures,
# then the real window's figures under xvfb-run (XTest and DAMAGE), the
# start-up, memory and idle figures (the last under xvfb-run).
# `make run` builds the program and starts it against the stand-in service.
PRESET ?= dev

.PHONY: test build configure deps clean bench run fuzz crash-test soak explore simulate planted-faults
FUZZ_SECONDS ?= 600
CRASH_TRIALS ?= 200
SOAK_SECONDS ?= 600
SEEDS ?= 200
FIRST_SEED ?= 1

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
	cmake --build --preset bench --target orvella_bench bench_startup bench_window
	scripts/with-load build/bench/bench/orvella_bench
	scripts/with-load xvfb-run -a -s "-screen 0 1600x1000x24" build/bench/tests/proof/bench_window
	scripts/with-load xvfb-run -a -s "-screen 0 1600x1000x24" build/bench/tests/proof/bench_window --items 50000 --only list
	scripts/with-load xvfb-run -a build/bench/tests/proof/bench_startup --runs 5 --idle-cpu

# libFuzzer programs of the readers of outside bytes, built with clang in
# build/fuzz; each runs FUZZ_SECONDS (CTest only replays their corpora).
fuzz: deps
	cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
		-DORVELLA_FUZZ=ON -DORVELLA_WERROR=OFF
	cmake --build build/fuzz --target fuzz_targets
	scripts/run-fuzz build/fuzz $(FUZZ_SECONDS)

# The crash test with CRASH_TRIALS kills (CI runs 10), run without CTest's time limit.
crash-test: configure
	cmake --build --preset $(PRESET) --target tst_proof_crash orvella-crashdriver
	QT_QPA_PLATFORM=offscreen QTEST_FUNCTION_TIMEOUT=36000000 ORVELLA_CRASH_TRIALS=$(CRASH_TRIALS) \
		ORVELLA_CRASHDRIVER=build/$(PRESET)/tests/support/orvella-crashdriver \
		build/$(PRESET)/tests/proof/tst_proof_crash

# The soak of the main window for SOAK_SECONDS (CI runs 60 s).
soak: configure
	cmake --build --preset $(PRESET) --target tst_proof_soak
	QT_QPA_PLATFORM=offscreen QTEST_FUNCTION_TIMEOUT=36000000 ORVELLA_SOAK_SECONDS=$(SOAK_SECONDS) \
		build/$(PRESET)/tests/proof/tst_proof_soak

# The explorer's random presses through the window for SEEDS seeds from FIRST_SEED
# (CI runs a few), each on an X server under a window manager; a failing seed
# prints its steps and the line that replays it.
explore: configure
	cmake --build --preset $(PRESET) --target tst_windowexplorer
	QTEST_FUNCTION_TIMEOUT=360000000 ORVELLA_EXPLORE_SEEDS=$(SEEDS) ORVELLA_EXPLORE_FIRST_SEED=$(FIRST_SEED) \
		tests/app/window/explorer/run-explorer.sh build/$(PRESET)/tests/app/window/explorer/tst_windowexplorer

# The seeded simulation of the store for SEEDS seeds from FIRST_SEED (make simulate SEEDS=1000).
simulate: configure
	cmake --build --preset $(PRESET) --target tst_proof_simulation
	QT_QPA_PLATFORM=offscreen QTEST_FUNCTION_TIMEOUT=36000000 ORVELLA_SIM_SEEDS=$(SEEDS) \
		ORVELLA_SIM_FIRST=$(FIRST_SEED) build/$(PRESET)/tests/proof/tst_proof_simulation

# Each fault in tests/proof/planted/ planted alone in a scratch copy, built, and
# run against its proof's CI seeds; a table of which seed caught it
# (`make planted-faults FAULTS="name ..."` for some).
planted-faults: deps
	scripts/plant-faults $(FAULTS)

clean:
	rm -rf build
