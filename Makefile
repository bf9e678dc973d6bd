# Plim: the two commands are `make run` and `make test`.

JOBS     ?= $(shell nproc)
BUILD    ?= build/release
SAN_BUILD ?= build/sanitize
TSAN_BUILD ?= build/tsan
BENCH_BUILD ?= build/bench
WIN_BUILD ?= build/windows
WIN_DEPS  ?= build/windows-deps
LIB_BUILD ?= build/library
DEMO_OUT ?= build/plim-demo.wav
PREFIX_VST3 ?= $(HOME)/.vst3
PREFIX_LV2  ?= $(HOME)/.lv2
PREFIX_BIN  ?= $(HOME)/.local/bin

CMAKE_FLAGS ?=
# Runs the tests under a virtual display of a known size even where there is a real
# one: the editor sizes itself for the display it opens on, and a test must not
# depend on the user's screen. -noreset: the suites run in parallel as separate
# clients, and a server that resets whenever the last one leaves would forget the
# window-manager atoms the next one relies on.
XRUN := env -u DISPLAY -u WAYLAND_DISPLAY -u XAUTHORITY xvfb-run -a -s "-screen 0 1920x1080x24 -noreset"

FUZZ_TRIES ?= 1000

.PHONY: all deps build run test library library-check format-check sanitize asan tsan fuzz-state bench install uninstall clean windows windows-reference test-windows smoke-windows aax smoke-aax

all: build

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/plim-render --force --demo $(DEMO_OUT)

test: build
	cd $(BUILD) && $(XRUN) ctest --output-on-failure -j$(JOBS)

# The UI library and its suites alone, configured with no plug-in target: proves the
# library builds and passes without any product's code or settings.
library: deps
	cmake -S . -B $(LIB_BUILD) -DCMAKE_BUILD_TYPE=Release -DPLIM_PLUGIN=OFF $(CMAKE_FLAGS)
	cmake --build $(LIB_BUILD) -j$(JOBS) --target plim_all_tests
	cd $(LIB_BUILD) && $(XRUN) ctest --output-on-failure -j$(JOBS)

# What make test proves of the UI library alone, without building it a second time:
# a tree configured with no plug-in must compile and link the library and its suites
# with exactly the commands the release tree used for them (which make test ran).
library-check: build
	cmake -S . -B $(LIB_BUILD) -DCMAKE_BUILD_TYPE=Release -DPLIM_PLUGIN=OFF $(CMAKE_FLAGS)
	scripts/check-library-tree $(BUILD) $(LIB_BUILD)

# The C++ sources as .clang-format lays them out (the version Debian ships).
format-check:
	@scripts/check-format

# The suites labelled sanitize (signal path, processor, state and hosting, renderer,
# the library's parsers) once more with AddressSanitizer and UndefinedBehaviorSanitizer,
# then the threaded tests under ThreadSanitizer. The formats are built too: the
# saved-state tests load the built VST3 and LV2. The library's suites link the
# plug-in's framework here, so the tree compiles the framework once for both.
# use_tls=0: the leak checker's thread walk at exit reads the dynamic TLS of an
# unloaded plug-in module and crashes there (glibc 2.36); without TLS as a root
# it can only report more, never fewer, leaks.
sanitize: asan
	$(MAKE) tsan

# The long numeric tables run in the release tree only (make test runs them): under
# the sanitizers they took most of the stage's time, and their code runs there all
# the same through shorter cases (LoudnessMatch.*, the rest of the engine suite).
SAN_RELEASE_ONLY := (^|/)(LoudnessTable\.|EngineAgainstReference\.)

asan: deps
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Sanitize -DPLIM_FORMATS=ON -DPLIM_SANITIZE=address,undefined \
	    -DPLIM_ZR_OWN_FRAMEWORK=OFF $(CMAKE_FLAGS)
	cmake --build $(SAN_BUILD) -j$(JOBS) --target plim_sanitized_tests
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=use_tls=0:suppressions=$(CURDIR)/tests/sanitizer/lsan.supp \
	    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$(CURDIR)/tests/sanitizer/ubsan.supp \
	    $(XRUN) ctest --output-on-failure -j$(JOBS) -L '^sanitize$$' -E '$(SAN_RELEASE_ONLY)'

tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Sanitize -DPLIM_FORMATS=OFF -DPLIM_SANITIZE=thread $(CMAKE_FLAGS)
	cmake --build $(TSAN_BUILD) -j$(JOBS) --target plim_threaded_tests
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j$(JOBS) -L threaded

# Damaged saved states, FUZZ_TRIES of each kind of damage for each format, through
# the built VST3 and LV2 under AddressSanitizer. Each VST3 try runs in a child
# process so a crash is counted rather than ending the run; LV2 tries run in the
# process (its host cannot be forked), so there any crash fails the run.
fuzz-state: deps
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Sanitize -DPLIM_FORMATS=ON -DPLIM_SANITIZE=address,undefined $(CMAKE_FLAGS)
	cmake --build $(SAN_BUILD) -j$(JOBS) --target hosting_tests
	cd $(SAN_BUILD) && PLIM_STATE_FUZZ_TRIES=$(FUZZ_TRIES) PLIM_STATE_FUZZ_FORK=1 ASAN_OPTIONS=detect_leaks=0 \
	    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$(CURDIR)/tests/sanitizer/ubsan.supp \
	    $(XRUN) tests/hosting/hosting_tests_artefacts/Sanitize/hosting_tests --gtest_filter='*HostedState.Damaged*'

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DPLIM_FORMATS=OFF -DPLIM_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j$(JOBS) --target plim_all_benchmarks
	@for b in $(BENCH_BUILD)/bench/*/*_bench; do echo "== $$b"; $(XRUN) $$b || exit 1; done

# The AAX SDK, where there is one: the Windows tree is configured with it, so the
# AAX shares that build (make aax).
PLIM_AAX_SDK ?= $(wildcard $(CURDIR)/../shared/aax-sdk)

# The Windows VST3 and Standalone, cross-built with MinGW-w64 (see README).
windows: deps
	@scripts/install-deps-windows $(WIN_DEPS)
	cmake -S . -B $(WIN_BUILD) -DCMAKE_BUILD_TYPE=Release \
	    -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/MingwW64Toolchain.cmake \
	    -DPLIM_WINDOWS_DEPS=$(CURDIR)/$(WIN_DEPS) \
	    -DJUCE_DIR=$$(dirname $$(dpkg -L juce-modules-source | grep '/JUCEConfig.cmake$$')) \
	    $(if $(PLIM_AAX_SDK),-DPLIM_AAX_SDK=$(abspath $(PLIM_AAX_SDK))) $(CMAKE_FLAGS)
	cmake --build $(WIN_BUILD) -j$(JOBS) --target Plim_VST3 Plim_Standalone
	@echo "Windows plug-ins: $(WIN_BUILD)/Plim_artefacts/Release/VST3/Plim.vst3 and $(WIN_BUILD)/Plim_artefacts/Release/Standalone/Plim.exe"

# The AAX in the same Windows build tree, from the AAX SDK at PLIM_AAX_SDK.
aax:
	@if [ -z "$(PLIM_AAX_SDK)" ]; then \
	    echo "make aax: no AAX SDK at ../shared/aax-sdk. Give its folder: make aax PLIM_AAX_SDK=/path/to/aax-sdk" >&2; exit 1; fi
	$(MAKE) windows PLIM_AAX_SDK=$(abspath $(PLIM_AAX_SDK))
	cmake --build $(WIN_BUILD) -j$(JOBS) --target Plim_AAX
	@echo "Windows AAX: $(WIN_BUILD)/Plim_artefacts/Release/AAX/Plim.aaxplugin"

# The AAX's checks: its vtables against Microsoft's, its exports, and our host
# under Wine against the Linux build.
smoke-aax: aax windows-reference
	cmake --build $(WIN_BUILD) -j$(JOBS) --target plim_aax_host
	cd $(WIN_BUILD) && $(XRUN) ctest --output-on-failure -L aax

# The Linux build's output that the Windows build is compared with.
windows-reference: build
	cmake --build $(BUILD) -j$(JOBS) --target plim-windows-reference
	$(BUILD)/tests/windows/plim-windows-reference $(WIN_BUILD)/reference
	$(BUILD)/plim-render --describe > $(WIN_BUILD)/reference/describe.txt

# Under Wine: the smoke host against the VST3, then the unit suites.
test-windows: windows windows-reference
	cmake --build $(WIN_BUILD) -j$(JOBS) --target plim_all_tests
	cd $(WIN_BUILD) && $(XRUN) ctest --output-on-failure -j$(JOBS)

# The smoke host alone (what .ci/run runs), then the AAX's where the SDK is there.
smoke-windows: windows windows-reference
	cmake --build $(WIN_BUILD) -j$(JOBS) --target plim_smoke
	cd $(WIN_BUILD) && $(XRUN) ctest --output-on-failure -j$(JOBS) -L windows-smoke
	@if [ -n "$(PLIM_AAX_SDK)" ]; then $(MAKE) smoke-aax; else echo "smoke-windows: no AAX SDK, so no AAX built or tested"; fi

install: build
	mkdir -p $(PREFIX_VST3) $(PREFIX_LV2) $(PREFIX_BIN)
	rm -rf $(PREFIX_VST3)/Plim.vst3 $(PREFIX_LV2)/Plim.lv2
	cp -r $(BUILD)/Plim_artefacts/Release/VST3/Plim.vst3 $(PREFIX_VST3)/
	cp -r $(BUILD)/Plim_artefacts/Release/LV2/Plim.lv2 $(PREFIX_LV2)/
	install -m 755 $(BUILD)/Plim_artefacts/Release/Standalone/Plim $(PREFIX_BIN)/Plim
	install -m 755 $(BUILD)/plim-render $(PREFIX_BIN)/plim-render
	@echo "Installed Plim.vst3 into $(PREFIX_VST3), Plim.lv2 into $(PREFIX_LV2), Plim and plim-render into $(PREFIX_BIN)"

uninstall:
	rm -rf $(PREFIX_VST3)/Plim.vst3 $(PREFIX_LV2)/Plim.lv2 $(PREFIX_BIN)/Plim $(PREFIX_BIN)/plim-render

clean:
	rm -rf build
