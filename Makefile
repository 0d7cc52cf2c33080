# make run    installs what the viewer needs, builds it and starts it in samples/
# make test   installs what the tests need, builds everything and runs every test
# make build  only builds the viewer and vedigra-render, into build/
# make build-tests  builds everything with the tests into build/ (then: ctest --test-dir build)
# make check  the quick loop while changing code: builds with the tests and runs the
#             unit tests alone (no terminals, browsers or packages), in seconds
# make lint   clang-format, ShellCheck and clang-tidy over the tree (CI runs it first)
# make web-tests    builds the page and its tests into build-web/ (then: ctest --test-dir build-web)
# make bench  installs what is missing, builds and runs the load-path benchmark
# make fuzz   builds the fuzzers into build-fuzz/, replays every seed and finding, then
#             runs each fuzzer for FUZZ_SECONDS (60); make fuzz-replay the replay alone
# make sanitize  builds the unit tests with ASan and UBSan into build-asan/ and runs them
# make fresh  the fresh-machine test: ./run, ./test and the package on a bare Debian 12 root
# make install  builds and installs vedigra, vedigra-render and their manual
#               pages into PREFIX (/usr/local), under DESTDIR when it is set
# make deb    builds the Debian package vedigra_VERSION-1_ARCH.deb here (in build-deb/,
#             with the flags of dpkg-buildflags)
# make web    installs what is missing and builds the web page into build-web/site/
# make serve  builds the page and serves it on 127.0.0.1 (the address is printed)
# make bench-web  the load path in WebAssembly (under node) against the native one
# make help   shows this list

BUILD     ?= build
FUZZBUILD ?= build-fuzz
ASANBUILD ?= build-asan
LINTBUILD ?= build-lint
DEBBUILD  ?= build-deb
JOBS      ?= $(shell nproc)
FUZZ_SECONDS ?= 60
PREFIX    ?= /usr/local
DESTDIR   ?=
WEBBUILD  ?= build-web
WEBPORT   ?= 8437
# Debian's emscripten runs its JavaScript tools on node with Debian's node modules.
WEBENV    = NODE_PATH=/usr/share/nodejs

.PHONY: build build-tests check lint run test bench fuzz sanitize fresh install deb web web-tests serve
.PHONY: bench-web help deps-build deps-test deps-bench deps-deb deps-web deps-lint
.PHONY: fuzz-build fuzz-replay
# Targets share build folders, and each build is parallel in itself (JOBS).
.NOTPARALLEL:

# The tests are configured only when a target asks for them; a build folder
# that has them keeps them.
build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target vedigra vedigra-render

build-tests:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEDIGRA_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

# The unit tests are labelled "unit" (tests/CMakeLists.txt).
check: deps-test build-tests
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -L unit

lint: deps-lint
	scripts/lint.sh $(LINTBUILD) $(JOBS)

deps-build:
	scripts/install-deps.sh build

deps-lint:
	scripts/install-deps.sh lint

deps-test:
	scripts/install-deps.sh test

deps-bench:
	scripts/install-deps.sh bench

deps-deb:
	scripts/install-deps.sh deb

deps-web:
	scripts/install-deps.sh web

run: deps-build build
	cd samples && $(abspath $(BUILD))/vedigra

test: deps-test build-tests web-tests
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ctest --test-dir $(WEBBUILD) --output-on-failure -j $(JOBS)
	$(MAKE) sanitize
	$(MAKE) fuzz

# Every unit test once more, built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps-test
	cmake -S . -B $(ASANBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEDIGRA_TESTS=ON -DVEDIGRA_SANITIZE=ON
	cmake --build $(ASANBUILD) -j $(JOBS)
	ctest --test-dir $(ASANBUILD) --output-on-failure -j $(JOBS)

fuzz-build: deps-test
	CC=clang CXX=clang++ cmake -S . -B $(FUZZBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEDIGRA_FUZZ=ON
	cmake --build $(FUZZBUILD) -j $(JOBS)

# Every seed and every finding of every fuzzer once (-runs=0), a step of its
# own: one that fails there fails every run. Then each fuzzer for its time.
fuzz-replay: fuzz-build
	scripts/run-fuzz.sh replay $(FUZZBUILD)

fuzz: fuzz-build
	scripts/run-fuzz.sh replay $(FUZZBUILD)
	scripts/run-fuzz.sh fuzz $(FUZZBUILD) $(FUZZ_SECONDS)

BENCH_CORPUS = --corpus samples --corpus tests/fixtures \
  --corpus /usr/share/apache2/icons --corpus /usr/share/nagios/htdocs/images \
  --corpus /usr/share/doc/sqlite3

bench: deps-bench build
	cmake --build $(BUILD) -j $(JOBS) --target vedigra-bench
	$(BUILD)/bench/vedigra-bench $(BENCH_CORPUS)

bench-web: deps-bench build web
	cmake --build $(BUILD) -j $(JOBS) --target vedigra-bench-own
	scripts/bench-web.sh $(BUILD) $(WEBBUILD) $(BENCH_CORPUS)

web: deps-web
	$(WEBENV) emcmake cmake -S . -B $(WEBBUILD) -DCMAKE_BUILD_TYPE=Release
	$(WEBENV) cmake --build $(WEBBUILD) -j $(JOBS)

# The page's tests compare it with the native viewer and vedigra-render of $(BUILD),
# which are built first.
web-tests: deps-test build
	$(WEBENV) emcmake cmake -S . -B $(WEBBUILD) -DCMAKE_BUILD_TYPE=Release -DVEDIGRA_TESTS=ON \
	  -DVEDIGRA_NATIVE_BUILD=$(abspath $(BUILD))
	$(WEBENV) cmake --build $(WEBBUILD) -j $(JOBS)

serve: web
	node scripts/serve-web.mjs $(WEBBUILD)/site $(WEBPORT)

fresh:
	scripts/fresh-machine-test.sh

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --component vedigra

# The package's programs are built with the distribution's own flags, as
# dpkg-buildflags gives them with every hardening feature, in a folder of
# their own; the tree's written-out copy of those flags is left off there.
deb: deps-deb
	eval "$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)" && \
	  cmake -S . -B $(DEBBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEDIGRA_HARDEN=OFF \
	    -DCMAKE_CXX_FLAGS="$$CPPFLAGS $$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$$LDFLAGS"
	cmake --build $(DEBBUILD) -j $(JOBS) --target vedigra vedigra-render
	scripts/make-deb.sh $(DEBBUILD) .

help:
	@sed -n 's/^# \{0,1\}//p; /^$$/q' $(firstword $(MAKEFILE_LIST))
