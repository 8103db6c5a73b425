# Thin wrapper over the CMake presets. PRESET=dev (default) or ci.
PRESET ?= dev

.PHONY: test build configure deps clean

test: build
	ctest --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET)

configure: deps
	cmake --preset $(PRESET)

deps:
	scripts/install-deps

clean:
	rm -rf build
