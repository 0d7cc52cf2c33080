# make run    installs what is missing, builds and starts the viewer in samples/
# make test   installs what is missing, builds and runs every test
# make build  only builds, into build/
# make bench  installs what is missing, builds and runs the load-path benchmark

BUILD     ?= build
FUZZBUILD ?= build/fuzz
JOBS      ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: build run test bench fuzz deps-build deps-test deps-bench

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

deps-build:
	scripts/install-deps.sh build

deps-test:
	scripts/install-deps.sh test

deps-bench:
	scripts/install-deps.sh bench

run: deps-build build
	cd samples && $(abspath $(BUILD))/vedigra

test: deps-test build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) fuzz

fuzz: deps-test
	CC=clang CXX=clang++ cmake -S . -B $(FUZZBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEDIGRA_FUZZ=ON
	cmake --build $(FUZZBUILD) -j $(JOBS) --target loadgif_fuzzer
	scripts/run-fuzz.sh $(FUZZBUILD)/fuzz/loadgif_fuzzer $(FUZZ_SECONDS)

bench: deps-bench build
	$(BUILD)/bench/vedigra-bench --corpus samples --corpus tests/fixtures \
	  --corpus /usr/share/apache2/icons --corpus /usr/share/nagios/htdocs/images \
	  --corpus /usr/share/doc/sqlite3
