# Front door: `make run` and `make test` do all the set-up on a fresh Debian machine.
BUILD      ?= build
BUILD_SAN  ?= build-san
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build run test test-normal test-san clean bench fuzz

all: build

deps:
	@scripts/ensure-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	@cd $(BUILD) && ./tarvo $(if $(DIGEST),$(DIGEST),tarvo.tvd)

test: test-normal test-san

test-normal: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_WERROR=ON
	cmake --build $(BUILD) -j$(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)
	scripts/run-shuffled.sh $(BUILD)

# The sanitizer build uses clang++, so that a clang build with warnings as errors is checked
# too (and the fuzz target shares its compiler).
SAN_CONFIGURE = cmake -S . -B $(BUILD_SAN) -DCMAKE_BUILD_TYPE=Debug -DTARVO_WERROR=ON \
	-DTARVO_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++

test-san: deps
	$(SAN_CONFIGURE)
	cmake --build $(BUILD_SAN) -j$(JOBS)
	cd $(BUILD_SAN) && ctest --output-on-failure -j$(JOBS)

# Longer robustness runs than `make test` makes: the viewer on every truncation of the guide and
# of a generated digest and on 2000 bit flips each, then the reader's fuzz target for
# FUZZ_SECONDS (default 10 minutes) with its corpus.
FUZZ_SECONDS ?= 600
fuzz: deps
	$(SAN_CONFIGURE) -DTARVO_FUZZ=ON
	cmake --build $(BUILD_SAN) -j$(JOBS)
	cd $(BUILD_SAN) && TARVO_SWEEP_FULL=1 ./sweep_tests
	mkdir -p $(BUILD_SAN)/fuzz-work/corpus
	cd $(BUILD_SAN) && ./digest_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=8192 \
		-rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -artifact_prefix=fuzz-work/ \
		fuzz-work/corpus $(CURDIR)/tests/fuzz/corpus

bench: build
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) $(BUILD_SAN)
