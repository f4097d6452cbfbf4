# The two commands a newcomer needs: `make run` and `make test`. Both install what is
# missing first, so they work on a fresh machine.
JOBS ?= $(shell nproc)

.PHONY: run test build windows sanitize deps clean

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

deps:
	@scripts/install-deps

clean:
	rm -rf build
