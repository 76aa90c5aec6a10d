# The two entry points of the README, and a few conveniences.
#   make demo   build notaset and typeset examples/demo.abc into out/demo.ps
#   make check  install what the tests need, build with ASan and UBSan, run every test
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
FUZZ_MINUTES ?= 10
FUZZ_JOBS ?= $(JOBS)

.PHONY: all demo check deps install uninstall view glyphs gallery bench fuzz clean

all:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DNOTASET_TESTS=OFF
	cmake --build build -j $(JOBS)

demo: all
	mkdir -p out
	./build/notaset examples/demo.abc +o out/demo.ps
	@echo "wrote out/demo.ps (view it with: make view PS=out/demo.ps)"

deps:
	@command -v gs >/dev/null && command -v sox >/dev/null && command -v cmake >/dev/null \
	  && command -v pdfinfo >/dev/null && command -v pdftotext >/dev/null \
	  && command -v groff >/dev/null && test -f /usr/include/gtest/gtest.h || { apt-get update && \
	  apt-get install -y ghostscript sox cmake g++ libgtest-dev poppler-utils groff-base; }

# make install PREFIX=$HOME/.local (DESTDIR=... to stage a package): the program and its manual
# page, through the install rules of CMakeLists.txt.
install: all
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# Removes what make install put there; give it the same PREFIX and DESTDIR.
uninstall:
	rm -f "$(DESTDIR)$(PREFIX)/bin/notaset" "$(DESTDIR)$(PREFIX)/share/man/man1/notaset.1"

check: deps
	cmake -S . -B build-check -DCMAKE_BUILD_TYPE=Debug -DNOTASET_SANITIZE=ON
	cmake --build build-check -j $(JOBS)
	cd build-check && ctest --output-on-failure -j $(JOBS)

# Renders a PostScript or EPS file to PNG pages beside it: make view PS=out/demo.ps
view:
	scripts/render-png $(PS)

# Redraws docs/glyphs.png: every procedure of the symbol library, one cell each, at 300 dpi.
glyphs: deps
	cmake -S . -B build-check -DCMAKE_BUILD_TYPE=Debug -DNOTASET_SANITIZE=ON
	cmake --build build-check -j $(JOBS) --target test_draw
	mkdir -p out
	NOTASET_GLYPH_SHEET=$(CURDIR)/out/glyphs.ps build-check/tests/test_draw --gtest_filter='GlyphSheet.*'
	gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r300 -sOutputFile=docs/glyphs.png out/glyphs.ps

# Redraws the example gallery: each tune of examples/gallery/ as docs/gallery/<name>.png, 150 dpi,
# and, where the shared corpus stands beside the checkout, one tune of it as rights-of-man.png.
CORPUS_TUNE = ../shared/corpus/nmd/reelsr-t.abc
gallery: all
	mkdir -p out/gallery docs/gallery
	for f in examples/gallery/*.abc; do \
	  n=$$(basename $$f .abc); \
	  ./build/notaset $$f +o out/gallery/$$n.eps || exit 1; \
	  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r150 -dEPSCrop \
	    -sOutputFile=docs/gallery/$$n.png out/gallery/$${n}001.eps || exit 1; \
	done
	if [ -f $(CORPUS_TUNE) ]; then \
	  ./build/notaset $(CORPUS_TUNE) 12 +o out/gallery/rights-of-man.eps && \
	  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r150 -dEPSCrop \
	    -sOutputFile=docs/gallery/rights-of-man.png out/gallery/rights-of-man001.eps; \
	fi

# The whole pipeline timed against its targets, then the reading and parsing throughput.
bench: all
	bench/pipeline
	bench/parse-throughput

# A fuzzing campaign of FUZZ_MINUTES minutes on FUZZ_JOBS cores, its summary, and the triage of
# what it found (in build-fuzz/findings/).
fuzz: deps
	fuzz/run $(FUZZ_MINUTES) $(FUZZ_JOBS)

clean:
	rm -rf build build-check build-fuzz build-asan out
