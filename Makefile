# The project's builds and runs, each build in a folder of its own:
#   deps   installs what is missing (scripts/install-deps.sh); every other
#          target but clean runs it first
#   build  the program, optimised with debug information (build/)
#   run    build, then starts the program (the README's `make run`)
#   test   every test with AddressSanitizer and UBSan, then the fuzz targets
#          for FUZZ_SECONDS each (build-test/; the README's `make test`)
#   tsan   the analysis tests and slopecalc's golden outputs with
#          ThreadSanitizer (build-tsan/)
#   bench  every benchmark of bench/, built for speed (build-bench/)
#   clean  removes the four build folders
# JOBS (by default the number of processors) is how many jobs each build, and
# the tests of `make test`, run at once.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20

.PHONY: deps build run test tsan bench clean

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVALE_TESTS=OFF
	cmake --build build --target orvale -j $(JOBS)

run: build
	./build/app/ui/orvale

# The test build uses clang: it compiles about twice as fast as gcc under the
# sanitizers, and the same objects also make the libFuzzer targets.
test: deps
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVALE_SANITIZE=ON \
	  -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"
	cmake --build build-test -j $(JOBS)
	cd build-test && QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1 ctest --output-on-failure -j $(JOBS)
	bash scripts/run-fuzzers.sh $(FUZZ_SECONDS) build-test

# ThreadSanitizer over the analysis tests and the reference outputs of slopecalc
# (which run every search on 1, 2 and 8 worker threads), built with gcc. Not
# part of `make test`: its own build of these programs and their run took 15
# minutes with four jobs on the busy development machine, nothing cached (the
# README's table), too much for the budget of CI.
tsan: deps
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++ -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
	cmake --build build-tsan -j $(JOBS) --target analysis_tests tools_test_golden_outputs
	@for t in $$(find build-tsan/tests/analysis -maxdepth 1 -type f -executable -name 'analysis_test_*') \
	          build-tsan/tests/tools/tools_test_golden_outputs; do \
	  echo "$$t"; \
	  QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1" "$$t" --gtest_brief=1 || exit 1; \
	done

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVALE_TESTS=OFF -DORVALE_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/*/bench_*; do \
	  [ -x "$$b" ] || continue; \
	  QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1 "$$b" || { echo "$$b failed"; exit 1; }; \
	done

clean:
	rm -rf build build-test build-tsan build-bench
