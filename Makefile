# The two commands a newcomer needs: `make run` and `make test`. Both install what is
# missing first, so they work on a fresh machine; `make run` installs and builds only what the
# program needs, `make test` everything the tests need too.
# Installing: `make install` (PREFIX, default /usr/local; DESTDIR honoured), `make uninstall`,
# and `make deb` for the Debian package in build/packages/. `make dist` makes the release
# tarball, build/velmora-VERSION.tar.gz.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
VERSION := $(shell cat VERSION)

# Every group of tests that needs more than the build dependencies (cmake/VelmoraTestGroups.cmake):
# `make test` installs what they need, so none is ever left out there.
TEST_GROUPS := $(foreach group,XSERVER TMUX DBUS VALGRIND FUZZER WINDOWS WINE PACKAGING \
                 WAYLAND POINTERS32 BROWSER,\
                 -DVELMORA_TEST_$(group)=ON)

.PHONY: run test program build windows sanitize clean install installable uninstall deb dist web

run: program
	./build/velmora

program:
	@scripts/install-deps run
	cmake --preset release -DBUILD_TESTING=OFF
	cmake --build --preset release -j $(JOBS) --target velmora

test: build
	ctest --preset release -j $(JOBS)
	$(MAKE) --no-print-directory sanitize

build:
	@scripts/install-deps test
	cmake --preset release -DBUILD_TESTING=ON $(TEST_GROUPS)
	cmake --build --preset release -j $(JOBS)

sanitize:
	@scripts/install-deps test
	cmake --preset sanitize $(TEST_GROUPS)
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

windows:
	@scripts/install-deps test
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS)

# The page in build/web/ (index.html, velmora.js, velmora.wasm, the font): serve that folder
# from any static web server. pixman, FreeType and Cairo are built for it from Debian's sources
# once, and again only when their inputs change (scripts/build-web-deps).
web:
	@scripts/install-deps web
	scripts/build-web-deps
	cmake --preset web
	cmake --build --preset web -j $(JOBS)

# The program and velmora-score with the files installed beside them: icons, manual pages (no
# tests needed).
installable: program
	cmake --build --preset release -j $(JOBS) --target velmora-score velmora_installed_files

install: installable
	cmake --install build --prefix $(PREFIX)

# Removes exactly the files that the last `make install` listed in build/install_manifest.txt.
uninstall:
	cmake --build build --target uninstall

# Built as Debian builds its packages: its build flags with all hardening on, /usr, and no
# build type of ours, in a build tree of its own.
deb:
	@scripts/install-deps deb
	scripts/packager-build . build/deb -DBUILD_TESTING=OFF
	cmake --build build/deb -j $(JOBS)
	cpack --config build/deb/CPackConfig.cmake -B build/packages
	@ls build/packages/velmora_$(VERSION)_*.deb

dist:
	scripts/make-dist build

clean:
	rm -rf build
