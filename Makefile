# Everything goes through CMake; these targets only wrap it.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps test-deps configure build program run display-hint test test-one test-in test-debian13 bench soak install uninstall package format lint clean

all: build

deps:
	@bash scripts/install-deps

test-deps:
	@bash scripts/install-deps --tests

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

# Everything: the program, the unit tests and their sanitizer twins, fuzzers, benchmarks.
build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only what running needs: the program, with the web UI embedded in it.
program: configure
	@cmake --build $(BUILD) -j $(JOBS) --target corvexa

# Without a display the hint comes first, before the install and the build, which still run so
# that the `xvfb-run -a make run` that follows starts at once.
run: display-hint program
	@if [ -z "$$DISPLAY" ]; then \
	  echo "make run: built, but not started: no X display (DISPLAY is not set)."; \
	  echo "  xvfb-run -a make run"; \
	  exit 1; \
	fi
	@./$(BUILD)/corvexa

display-hint:
	@if [ -z "$$DISPLAY" ]; then \
	  echo "make run: no X display (DISPLAY is not set)."; \
	  echo "Run it from an X11 desktop session, or under a virtual display:"; \
	  echo "  xvfb-run -a make run"; \
	  echo "Installing and building now all the same, so that it starts at once then."; \
	fi

test: test-deps build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The tests of one source file, found by their label: `make test-one SRC=src/tracker/store_reader.cpp`
# (a test of a behaviour across several sources carries its own file's name instead).
SRC ?=
ifneq ($(filter test-one,$(MAKECMDGOALS)),)
ifeq ($(SRC),)
$(error make test-one: name the source, e.g. make test-one SRC=src/tracker/store_reader.cpp)
endif
endif
test-one: test-deps build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600 --no-tests=error -L '^$(SRC)$$'

# `make test` on a copy of this checkout in a Debian root of RELEASE, made once with debootstrap
# and kept in ~/.cache/corvexa/roots (scripts/test-in says more).
RELEASE ?= trixie
test-in:
	@JOBS=$(JOBS) bash scripts/test-in $(RELEASE)

test-debian13:
	@JOBS=$(JOBS) bash scripts/test-in trixie

bench: test-deps build
	@bash bench/run.sh $(BUILD)

# The long run under a day's churn, SOAK_MINUTES long (three hours); writes bench/SOAK.md.
SOAK_MINUTES ?= 180
soak: test-deps configure
	@cmake --build $(BUILD) -j $(JOBS) --target corvexa corvexa_test_window
	@SOAK_MINUTES=$(SOAK_MINUTES) bash bench/soak.sh $(BUILD)

# The program stripped, its desktop entry, icons, metadata and documents under $(PREFIX);
# DESTDIR puts the tree under a staging root.
install: program
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

# Removes what the last `make install` wrote (its list is kept in the build folder, without
# the staging root: give the same DESTDIR again).
uninstall:
	@if [ ! -f $(BUILD)/install_manifest.txt ]; then \
	  echo "make uninstall: $(BUILD)/install_manifest.txt is missing (nothing was installed from here)."; \
	  exit 1; \
	fi
	@sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt | xargs -d '\n' rm -fv --

# A Debian package of the same files in $(BUILD)/packages/.
package: program
	@cd $(BUILD) && cpack -G DEB

# The C++ of src, tests, bench and tools rewritten by the pinned clang-format (an npm package of
# the page's lock file, so every release formats alike), and the page by prettier.
format: deps
	@node scripts/format-cpp.mjs --write
	@cd frontend && npx prettier --write --log-level warn .

# clang-tidy's checks (.clang-tidy) over the C++ of src, bench and tools, and eslint over the page.
lint: build
	@bash scripts/lint-cpp $(BUILD) $(JOBS)
	@cd frontend && npx eslint --max-warnings 0 .

clean:
	@rm -rf $(BUILD)
