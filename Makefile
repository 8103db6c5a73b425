# Thin wrapper over the CMake presets. PRESET=dev (default) or ci.
# `make bench` builds the Release bench preset and prints the core figures.
# `make run` builds the program and starts it against the stand-in service.
PRESET ?= dev

.PHONY: test build configure deps clean bench run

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
	cmake --build --preset bench --target orvella_bench
	build/bench/bench/orvella_bench

clean:
	rm -rf build
