# Sourced by the Wine tests: a private Xvfb server, a PulseAudio daemon with one null sink
# (private XDG_RUNTIME_DIR and HOME), and a Wine prefix of our own, hard-linked from the
# template the wine_prefix fixture made. Everything lives in $work and goes with it.
# Needs: $work (an empty temporary folder) and $prefix_template.
set -u

wine_env_cleanup() {
    [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
    [ -n "${rec_pid:-}" ] && kill "$rec_pid" 2>/dev/null
    [ -n "${pulse_pid:-}" ] && kill "$pulse_pid" 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}

fail() {
    echo "FAIL: $*"
    exit 1
}

# -noreset: a server that resets whenever its last client leaves refuses connections while it
# does, and the tests' own probes (xdotool) come and go while the program starts.
start_xvfb() {
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=:$(head -n1 "$work/display")
}

start_pulse() {
    export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
    mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
    pulseaudio --daemonize=no --exit-idle-time=-1 -n --log-target=stderr \
        --load="module-null-sink sink_name=vexlit_sink rate=44100" \
        --load="module-native-protocol-unix" >"$work/pulse.log" 2>&1 &
    pulse_pid=$!
    for _ in $(seq 100); do pactl info >/dev/null 2>&1 && return 0; sleep 0.1; done
    fail "PulseAudio did not start: $(cat "$work/pulse.log")"
}

# A writable copy of the template prefix: the files are hard links, the registry files copies
# (the server rewrites those).
make_prefix() {
    [ -d "$prefix_template" ] || fail "no Wine prefix template at $prefix_template"
    cp -al "$prefix_template" "$work/prefix"
    for reg in "$work"/prefix/*.reg; do cp --remove-destination "$prefix_template/$(basename "$reg")" "$reg"; done
    export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    export MESA_GL_VERSION_OVERRIDE=4.6COMPAT MESA_GLSL_VERSION_OVERRIDE=460
    # Quirk: on a loaded machine the emulated sound path starves and gaps or skips; a longer
    # server-side buffer and fewer software-renderer threads make that rarer.
    export PULSE_LATENCY_MSEC=200 LP_NUM_THREADS=2
}

trap wine_env_cleanup EXIT
