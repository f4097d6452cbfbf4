# The two commands a newcomer needs: `make run` and `make test`. Both install what is
# missing first, so they work on a fresh machine.
# Installing: `make install` (PREFIX, default /usr/local; DESTDIR honoured), `make uninstall`,
# and `make deb` for the Debian package in build/packages/.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: run test build windows sanitize deps clean install uninstall deb

run: build
	./build/velmora

test: build
	ctest --preset release -j $(JOBS)
	$(MAKE) --no-print-directory sanitize

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

sanitize: deps
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

windows: deps
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j $(JOBS)

install: build
	cmake --install build --prefix $(PREFIX)

# Removes exactly the files that the last `make install` listed in build/install_manifest.txt.
uninstall:
	cmake --build build --target uninstall

deb: build
	cpack --config build/CPackConfig.cmake -B build/packages
	@ls build/packages/velmora_*.deb

deps:
	@scripts/install-deps

clean:
	rm -rf build
