# The two commands a newcomer needs: `make run` and `make test`. Both install what is
# missing first, so they work on a fresh machine; `make run` installs and builds only what the
# program needs, `make test` everything the tests need too.
# Installing: `make install` (PREFIX, default /usr/local; DESTDIR honoured), `make uninstall`,
# and `make deb` for the Debian package in build/packages/. `make dist` makes the release
# tarball, build/velmora-VERSION.tar.gz; `make release` every file of a release, in build/release/.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
VERSION := $(shell cat VERSION)

# Every group of tests that needs more than the build dependencies (cmake/VelmoraTestGroups.cmake):
# `make test` installs what they need, so none is ever left out there.
TEST_GROUPS := -DVELMORA_TEST_ALL=ON

.PHONY: run test program build windows sanitize clean install installable uninstall deb dist web \
        release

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

# Velmora.exe and its installer, Velmora-VERSION.msi, in build/windows/.
windows:
	@scripts/install-deps windows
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

# Stripped: the release preset's build carries debug information, which an install does not.
install: installable
	cmake --install build --prefix $(PREFIX) --strip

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

# The source tarball, the Windows installer and zip, the page's tarball, the Debian package and
# their SHA256SUMS, all of the version in VERSION, in build/release/.
release:
	@scripts/install-deps release
	$(MAKE) --no-print-directory windows web deb
	scripts/make-release build build/release

clean:
	rm -rf build
