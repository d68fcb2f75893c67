# The whole set-up on a fresh Debian 12 machine: `make run` or `make test`.

BUILD_DIR := build
JOBS := $(shell nproc 2>/dev/null || echo 2)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# What building (the translation tools make the translations; TagLib reads the tags that names are
# made from; ICU spells names in ASCII; zlib has the journal's checksum; libblkid tells what a
# FUSE block device holds), running (Qt's own texts in the user's language, the SVG icon,
# xdg-open), testing (offscreen, on a virtual display, on exFAT FUSE and FAT mounts, under a
# German and an English locale made in the build tree, the Debian package, with folder reads made
# to fail by strace, music files encoded by lame, flac and oggenc, the shell completions, the menu
# entry in a real Thunar on its own session bus) and benchmarking need.
PACKAGES := cmake make g++ qt6-base-dev qt6-qpa-plugins qt6-tools-dev qt6-l10n-tools \
	qt6-translations-l10n locales pkgconf libtag1-dev libicu-dev libbenchmark-dev zlib1g-dev \
	libblkid-dev dosfstools xvfb xauth xdotool x11-utils x11-apps imagemagick fonts-dejavu-core \
	fd-find desktop-file-utils appstream libqt6svg6 xdg-utils exfat-fuse exfatprogs util-linux \
	dpkg-dev file lintian strace bash-completion zsh dbus-daemon lame flac vorbis-tools
# Installed without what they recommend: Thunar's recommendations bring systemd and a desktop.
PACKAGES_BARE := thunar

.PHONY: all deps build run test crashtest install deb translations bench fuzz format clean

all: build

# Installs only what is missing, and says nothing when everything is there.
deps:
	@missing=""; bare=""; \
	for p in $(PACKAGES) $(PACKAGES_BARE); do \
		dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed$$' \
			&& continue; \
		case " $(PACKAGES_BARE) " in *" $$p "*) bare="$$bare $$p";; *) missing="$$missing $$p";; esac; \
	done; \
	if [ -n "$$missing$$bare" ]; then \
		echo "Installing:$$missing$$bare"; \
		$(SUDO) apt-get update -qq && \
		{ [ -z "$$missing" ] || $(SUDO) env DEBIAN_FRONTEND=noninteractive \
			apt-get install -y -qq $$missing; } && \
		{ [ -z "$$bare" ] || $(SUDO) env DEBIAN_FRONTEND=noninteractive \
			apt-get install -y -qq --no-install-recommends $$bare; }; \
	fi

build: deps
	@[ -f $(BUILD_DIR)/CMakeCache.txt ] || cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	@cmake --build $(BUILD_DIR) -j$(JOBS)

run: build
	./$(BUILD_DIR)/vellmark

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure

# The long versions of the crash tests: Rename and Undo of random batches stopped at random system
# calls (CRASH_ROUNDS of them, drawn from CRASH_SEED), and of a list spanning 100,000 folders under
# a limit of 256 open files. Never part of `make test`. A failing round replays alone with
# CRASH_FROM set to its number (the rounds before it are drawn, not run) and CRASH_ROUNDS one
# higher, e.g. `make crashtest CRASH_SEED=26 CRASH_FROM=3955 CRASH_ROUNDS=3956`.
CRASH_ROUNDS ?= 5000
CRASH_SEED ?= 1
CRASH_FROM ?= 0
crashtest: build
	cd $(BUILD_DIR) && VELLMARK_CRASH_ROUNDS=$(CRASH_ROUNDS) VELLMARK_CRASH_SEED=$(CRASH_SEED) \
		VELLMARK_CRASH_FROM=$(CRASH_FROM) VELLMARK_MANY_FOLDERS=100000 \
		QT_QPA_PLATFORM=offscreen ctest --output-on-failure -R 'tst_crashpoints|tst_undosafety'

# make install [PREFIX=/usr] [DESTDIR=/tmp/stage]
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# A Debian package in build/: make deb && sudo apt install ./build/vellmark_*.deb
deb: build
	cd $(BUILD_DIR) && cpack -G DEB

# Brings translations/*.ts up to date with the texts in the sources; new texts then wait there for
# their German translation (tests/i18n/check_translations.sh fails until they have it).
translations: build
	@cmake --build $(BUILD_DIR) --target translations

# Release build of its own, the generated tree cached beside it; never part of `make test`.
BENCH_DIR := $(BUILD_DIR)/bench-release
bench: deps
	@[ -f $(BENCH_DIR)/CMakeCache.txt ] || cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release \
		-DVELLMARK_BUILD_BENCH=ON -DVELLMARK_BUILD_TESTS=OFF
	@cmake --build $(BENCH_DIR) -j$(JOBS)
	@bench/run.sh $(BENCH_DIR) $(BUILD_DIR)/bench-tree

# A clang build of the fuzz targets of its own; each runs FUZZ_SECONDS and adds what reaches new
# code to fuzz/corpus, which `make test` replays. Never part of `make test`. FUZZ_TARGETS="journal"
# runs only the named ones.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
FUZZ_DIR := $(BUILD_DIR)/fuzz-clang
FUZZ_PACKAGES := clang
fuzz: deps
	@$(MAKE) --no-print-directory deps PACKAGES="$(FUZZ_PACKAGES)"
	@[ -f $(FUZZ_DIR)/CMakeCache.txt ] || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLMARK_FUZZ=ON -DVELLMARK_BUILD_TESTS=OFF
	@cmake --build $(FUZZ_DIR) -j$(JOBS) --target fuzz_inifile fuzz_urilist fuzz_filemask fuzz_namerules \
		fuzz_journal fuzz_tagframes
	@fuzz/run.sh $(FUZZ_DIR)/fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR)
