# Front door: `make run` and `make test` do all the set-up on a fresh Debian machine.
#
#   make run [DIGEST=FILE]   install what is missing, build tarvo, tvdc and the guide, open FILE
#                            (default: the guide)
#   make test                every test, in a normal build and in a sanitizer build (what CI
#                            runs)
#   make check               the quick loop of a change: the normal build and its tests, without
#                            the tmux tests, the package's test, the shuffled runs and the
#                            sanitizer build
#   make bench               the benchmarks
#   make package             the Debian package, in build/package/
#   make fuzz                longer robustness runs
#   make format              format the sources as the tests expect (clang-format 14)
#   make clean               remove the build trees
#
# Each stage prints one line; its whole output goes to a log under the build tree, and only
# what the compiler or a tool says beyond the progress lines is shown (warnings, errors).
BUILD      ?= build
BUILD_SAN  ?= build-san
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
STEP       := scripts/step.sh
MAKEFLAGS  += --no-print-directory

.PHONY: all deps configure build run test test-normal test-san check clean bench fuzz package format

all: build

deps:
	@scripts/ensure-deps.sh run

# Configuring for the viewer alone needs none of the test tools. The options a test or bench
# run set stay in the build tree's cache; `make run` builds only its own targets all the same.
configure: deps
	@$(STEP) $(BUILD)/build.log "Configuring $(BUILD)" \
		cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

# tarvo, tvdc and the guide: no test program.
VIEWER_TARGETS = tarvo tvdc guide

build: configure
	@$(STEP) $(BUILD)/build.log "Building tarvo, tvdc and the guide" \
		cmake --build $(BUILD) -j$(JOBS) --target $(VIEWER_TARGETS)

# DIGEST is taken from the directory make runs in; "--" lets it start with "-".
run: build
	@$(BUILD)/tarvo -- $(if $(DIGEST),"$(DIGEST)",$(BUILD)/tarvo.tvd)

test: test-normal test-san

TEST_CONFIGURE = -DTARVO_TESTS=ON -DTARVO_WERROR=ON

test-normal:
	@scripts/ensure-deps.sh test
	@rm -f $(BUILD)/test.log
	@echo "== Normal build (g++, RelWithDebInfo) in $(BUILD)"
	@$(STEP) $(BUILD)/test.log "Configuring" \
		cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(TEST_CONFIGURE)
	@$(STEP) $(BUILD)/test.log "Building everything" cmake --build $(BUILD) -j$(JOBS)
	@scripts/test-pass.py --build $(BUILD) --name normal --log $(BUILD)/test.log \
		--jobs $(JOBS) --shuffle

# The loop of a change: the same normal build as test-normal, then every test of it but those
# that take the real terminal (tmux) or build the package, once, in CTest's order; its log is
# build/check.log. `make test` stays the whole run.
CHECK_LEAVE_OUT = --exclude-label tmux --exclude setup_package

check:
	@scripts/ensure-deps.sh test
	@rm -f $(BUILD)/check.log
	@echo "== Normal build (g++, RelWithDebInfo) in $(BUILD), without tmux, package and sanitizers"
	@$(STEP) $(BUILD)/check.log "Configuring" \
		cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(TEST_CONFIGURE)
	@$(STEP) $(BUILD)/check.log "Building everything" cmake --build $(BUILD) -j$(JOBS)
	@scripts/test-pass.py --build $(BUILD) --name check --log $(BUILD)/check.log \
		--jobs $(JOBS) $(CHECK_LEAVE_OUT)

# The sanitizer build uses clang++, so that a clang build with warnings as errors is checked
# too (and the fuzz target shares its compiler).
SAN_CONFIGURE = cmake -S . -B $(BUILD_SAN) -DCMAKE_BUILD_TYPE=Debug $(TEST_CONFIGURE) \
	-DTARVO_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++

test-san:
	@scripts/ensure-deps.sh test
	@rm -f $(BUILD_SAN)/test.log
	@echo "== Sanitizer build (clang++, ASan + UBSan, Debug) in $(BUILD_SAN)"
	@$(STEP) $(BUILD_SAN)/test.log "Configuring" $(SAN_CONFIGURE)
	@$(STEP) $(BUILD_SAN)/test.log "Building everything" cmake --build $(BUILD_SAN) -j$(JOBS)
	@scripts/test-pass.py --build $(BUILD_SAN) --name sanitizers --log $(BUILD_SAN)/test.log \
		--jobs $(JOBS)

# Longer robustness runs than `make test` makes: the viewer on every truncation of the guide and
# of a generated digest and on 2000 bit flips each, and on damaged Markdown files and info
# manuals; then the reader's fuzz target and the importers' for FUZZ_SECONDS each (default
# 10 minutes) with their corpora.
FUZZ_SECONDS ?= 600
fuzz:
	@scripts/ensure-deps.sh test
	@$(STEP) $(BUILD_SAN)/fuzz.log "Configuring $(BUILD_SAN)" $(SAN_CONFIGURE) -DTARVO_FUZZ=ON
	@$(STEP) $(BUILD_SAN)/fuzz.log "Building everything" cmake --build $(BUILD_SAN) -j$(JOBS)
	cd $(BUILD_SAN) && TARVO_SWEEP_FULL=1 ./sweep_tests
	mkdir -p $(BUILD_SAN)/fuzz-work/corpus
	cd $(BUILD_SAN) && ./digest_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=8192 \
		-rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -artifact_prefix=fuzz-work/ \
		fuzz-work/corpus $(CURDIR)/tests/fuzz/corpus
	mkdir -p $(BUILD_SAN)/import-fuzz-work/corpus
	cd $(BUILD_SAN) && ./import_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=16384 \
		-rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -artifact_prefix=import-fuzz-work/ \
		import-fuzz-work/corpus $(CURDIR)/tests/fuzz/import-corpus

bench:
	@scripts/ensure-deps.sh bench
	@$(STEP) $(BUILD)/build.log "Configuring $(BUILD) with the benchmarks" \
		cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_BENCH=ON
	@$(STEP) $(BUILD)/build.log "Building the benchmarks" \
		cmake --build $(BUILD) -j$(JOBS) --target benchmarks
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b"; done

# Formats every tracked source with clang-format 14 and the nearest .clang-format, as the
# shape_format test of `make test` expects them.
format:
	@scripts/ensure-deps.sh test
	@scripts/check-format.sh --fix

# The Debian package, build/package/tarvo_VERSION_ARCH.deb: the programs, the guide, the man
# pages, the README, the changelog and the bash completions, Depends from dpkg-shlibdeps.
package:
	@scripts/ensure-deps.sh package
	@$(STEP) $(BUILD)/build.log "Configuring $(BUILD)" \
		cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	@$(STEP) $(BUILD)/build.log "Building what the package holds" \
		cmake --build $(BUILD) -j$(JOBS) --target package_files
	@$(STEP) $(BUILD)/build.log "Packing" sh -c 'cd $(BUILD) && cpack --config CPackConfig.cmake'
	@ls $(BUILD)/package/*.deb

clean:
	rm -rf $(BUILD) $(BUILD_SAN)
