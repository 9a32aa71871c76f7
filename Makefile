# The two commands of the README. Each installs what it needs first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: run test build deps deps-test configure clean bench fuzz install

run: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target ostrel
	$(BUILD)/src/app/ostrel $(FILE)

test: deps-test
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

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
