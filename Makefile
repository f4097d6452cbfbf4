# The two commands a newcomer needs: `make run` and `make test`. Both install what is
# missing first, so they work on a fresh machine; `make run` installs and builds only what the
# program needs, `make test` everything the tests need too.
JOBS ?= $(shell nproc)

.PHONY: run test program build windows sanitize clean

run: program
	./build/velmora

program:
	@scripts/install-deps run
	cmake --preset release -DBUILD_TESTING=OFF
	cmake --build --preset release -j $(JOBS) --target velmora velmora-score

test: build
	ctest --preset release -j $(JOBS)
	$(MAKE) --no-print-directory sanitize

build:
	@scripts/install-deps test
	cmake --preset release -DBUILD_TESTING=ON
	cmake --build --preset release -j $(JOBS)

sanitize:
	@scripts/install-deps test
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

windows:
	@scripts/install-deps test
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS)

clean:
	rm -rf build
