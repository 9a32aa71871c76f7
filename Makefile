# The two commands of the README. Each installs what it needs first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: run test build deps deps-test configure clean bench fuzz check-configure check-build install

run: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target ostrel
	$(BUILD)/src/app/ostrel $(FILE)

test: deps-test
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory check-build
	cd $(CHECK_BUILD) && UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS) -L sanitized
	fuzz/run-fuzzers $(CHECK_BUILD) $(FUZZ_TEST_SECONDS)

# The sanitizer build (clang, AddressSanitizer + UBSan, no GUI): the tests
# labelled "sanitized" run there again, and the fuzz targets (libFuzzer) are
# linked from the same objects. `make fuzz` runs each target from its corpus
# for FUZZ_SECONDS, two at a time; `make test` runs them briefly.
CHECK_BUILD ?= build-check
FUZZ_SECONDS ?= 60
FUZZ_TEST_SECONDS ?= 15

check-configure: deps-test
	cmake -S . -B $(CHECK_BUILD) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DOSTREL_SANITIZE=ON -DOSTREL_FUZZ=ON -DOSTREL_GUI=OFF

check-build: check-configure
	cmake --build $(CHECK_BUILD) -j $(JOBS)

fuzz: check-configure
	cmake --build $(CHECK_BUILD) -j $(JOBS) --target fuzz_targets
	fuzz/run-fuzzers $(CHECK_BUILD) $(FUZZ_SECONDS)

# make install [PREFIX=/usr/local] [DESTDIR=staging folder]: the program, its
# page, the desktop entry, the MIME type and the icons (cmake/Packaging.cmake).
# A live install (no DESTDIR) also refreshes the desktop's caches.
install: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"
	@if [ -z "$(DESTDIR)" ]; then \
	  update-mime-database "$(PREFIX)/share/mime" || true; \
	  update-desktop-database "$(PREFIX)/share/applications" || true; \
	  gtk-update-icon-cache -q -t -f "$(PREFIX)/share/icons/hicolor" 2>/dev/null || true; \
	fi

deps:
	scripts/install-deps run

deps-test:
	scripts/install-deps test

clean:
	rm -rf $(BUILD)
