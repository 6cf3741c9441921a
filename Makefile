# Thin wrapper so that nobody needs to know CMake:
#   make        build the program, the tests and the benchmarks
#   make test   configure, build (the browser page too) and run every test
#   make demo   invert a shipped example and compare with the stress it was made from
#               (installs and builds only what the program needs)
#   make bench  run the benchmarks
#   make check-sanitize  build into build-sanitize with AddressSanitizer and
#               UndefinedBehaviorSanitizer (gcc) and run the tests of the reading, the
#               core, the classic run and the program there
#   make install PREFIX=dir   install the programs, the library (headers, libtavrin.a, CMake
#               package, tavrin.pc), the documents and the examples under dir
#   make python build the Python package in place (BUILD/python/tavrin) for the tests;
#               pip install --no-build-isolation . installs it
#   make web    build the browser page BUILD/web/tavrin.html (Emscripten, in BUILD/web-engine)
#   make fuzz   fuzz the reading of PARAMETERS and DATA, tables and EBSD grains, each for FUZZ_SECONDS (clang, in build-fuzz/)
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60
SANITIZE_BUILD ?= build-sanitize
# Any undefined behaviour ends the test that meets it, so ctest reports it as failed.
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer

.PHONY: all setup configure test demo bench install fuzz clean check-sanitize python web

all: configure
	cmake --build $(BUILD) -j $(JOBS)

# Checks the Debian packages the goals asked for need, and no more (installs them as
# root, else says how): make demo does not wait for the tests' or the page's tools.
GOALS = $(or $(filter-out setup,$(MAKECMDGOALS)),all)
setup:
	@sh scripts/setup.sh $(GOALS)

# make test asks for every test suite: a suite whose tools are missing fails the
# configuration with the line that installs them, rather than being left out.
REQUIRE_EVERY_SUITE ?= OFF
test: REQUIRE_EVERY_SUITE = ON

# The demo's configuration leaves out the tests, the benchmarks and the Python package,
# whose tools it does not install; every other goal turns them on again, so that a demo
# and a make test may share the build folder.
SUITES ?= ON
demo: SUITES = OFF
# The demo's program draws its figure as SVG, which needs no library: a new user waits
# for neither cairo's packages nor its part of the build.
CAIRO ?= ON
demo: CAIRO = OFF

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DTAVRIN_REQUIRE_EVERY_SUITE=$(REQUIRE_EVERY_SUITE) \
	  -DTAVRIN_BUILD_TESTS=$(SUITES) -DTAVRIN_BUILD_BENCH=$(SUITES) -DTAVRIN_BUILD_PYTHON=$(SUITES) \
	  -DTAVRIN_WITH_CAIRO=$(CAIRO) > /dev/null

# ctest lists the tests that skipped themselves (a root user, a processor without the
# wide vectors) after its pass line; the line is repeated last so that the run ends with it.
test: all web
	@{ ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS); echo $$? > $(BUILD)/ctest.status; } | tee $(BUILD)/ctest.log
	@grep -E '^[0-9]+% tests passed' $(BUILD)/ctest.log || true
	@exit $$(cat $(BUILD)/ctest.status)

# The demo builds only the programs it runs, not the tests and benchmarks.
DEMO_TARGETS = tavrin

demo: configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(DEMO_TARGETS) > $(BUILD)/demo-build.log || { cat $(BUILD)/demo-build.log; exit 1; }
	@sh scripts/demo.sh $(BUILD) $(DEMO_OUT)

# Builds only the programs, the library and the browser page, then copies them with the
# public headers, docs/ and examples/ (DESTDIR is honoured).
INSTALL_TARGETS = tavrin tavrin-synth tavrin-convert tavrin_library

install: configure web
	cmake --build $(BUILD) -j $(JOBS) --target $(INSTALL_TARGETS)
	cmake --install $(BUILD) --prefix $(PREFIX)

# The engine compiled to WebAssembly and the page around it, one file that opens from disk.
web: setup
	sh scripts/web_page.sh $(BUILD) $(JOBS)

python: configure
	cmake --build $(BUILD) -j $(JOBS) --target tavrin_python

fuzz: setup
	sh scripts/fuzz.sh $(FUZZ_SECONDS)

bench: all
	@for b in $(BUILD)/bench/*; do [ -x "$$b" ] && [ -f "$$b" ] && "$$b"; done; true

# The reading, the core, the classic run, the library and the program: where a memory
# fault or undefined behaviour could reach a report or a caller. Their test programs run
# directly (ctest would also list the programs this build leaves out). The 222 MB file of
# the identifier-range test is left to the plain run.
SANITIZE_TESTS = records_tests core_tests classic_tests tables_tests maps_tests console_tests api_tests app_tests e2e_tests

check-sanitize: setup
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ \
	  -DTAVRIN_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)" > /dev/null
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target tavrin $(SANITIZE_TESTS)
	@for t in $(SANITIZE_TESTS); do \
	  exe=$$(find $(SANITIZE_BUILD)/tests -name $$t -type f -perm -u+x | head -1); \
	  echo "== $$t under the sanitizers"; \
	  (cd $$(dirname $$exe) && ASAN_OPTIONS=abort_on_error=0:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	    ./$$t --gtest_brief=1 --gtest_filter=-IdentifierRange.*) || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
