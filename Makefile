# Thin wrapper so that nobody needs to know CMake:
#   make        build the program, the tests and the benchmarks
#   make test   configure, build and run every test
#   make demo   invert a shipped example and compare with the stress it was made from
#   make bench  run the benchmarks
#   make install PREFIX=dir   install the programs, the documents and the examples under dir
#   make fuzz   fuzz the reading of PARAMETERS and DATA for FUZZ_SECONDS (clang, in build-fuzz/)
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60

.PHONY: all setup configure test demo bench install fuzz clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

# Checks the Debian packages the build needs (installs them as root, else says how).
setup:
	@sh scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release > /dev/null

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The demo builds only the programs it runs, not the tests and benchmarks.
DEMO_TARGETS = tavrin

demo: configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(DEMO_TARGETS) > $(BUILD)/demo-build.log || { cat $(BUILD)/demo-build.log; exit 1; }
	@sh scripts/demo.sh $(BUILD)

# Builds only the programs, then copies them with docs/ and examples/ (DESTDIR is honoured).
INSTALL_TARGETS = tavrin tavrin-synth tavrin-convert

install: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(INSTALL_TARGETS)
	cmake --install $(BUILD) --prefix $(PREFIX)

fuzz: setup
	sh scripts/fuzz.sh $(FUZZ_SECONDS)

bench: all
	@for b in $(BUILD)/bench/*; do [ -x "$$b" ] && [ -f "$$b" ] && "$$b"; done; true

clean:
	rm -rf $(BUILD)
