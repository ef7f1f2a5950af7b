#!/usr/bin/env bash
# The tools from the outside, one table per part:
#   convention  every tool with --help, --version, no arguments and a bad option
#   writers     every writer against a link, a device, a FIFO, a folder, a full disk, a
#               read-only folder, a private file and standard output
#   readers     every reader against /dev/zero, a FIFO and standard input
# Usage: tools_cli_test.sh PART TOOLS_DIR DATA_SOURCE_DIR DATA_BUILD_DIR
# Exit code 77 (ctest's skip): the writers part found no read-only folder to write to.
set -u
part=$1 tools=$2 data_src=$3 data_build=$4
work=$(mktemp -d)
mounts=()
cleanup() {
    for m in "${mounts[@]}"; do umount "$m" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
tool() { echo "$tools/$1/$1"; }

# Runs a command line with stdout and stderr captured; sets $code.
run() {
    "$@" >"$work/out" 2>"$work/err" </dev/null
    code=$?
}

convention() {
    local all=(vexlit-audio vexlit-capture vexlit-preview vexlit-sample vexlit-samples vexlit-song vexlit-synth
        vexlit-turtle)
    for name in "${all[@]}"; do
        for help in --help -h; do
            run "$(tool "$name")" $help
            [ $code -eq 0 ] || fail "$name $help exited $code"
            head -1 "$work/out" | grep -q "^usage: $name " || fail "$name $help printed: $(cat "$work/out")"
            [ -s "$work/err" ] && fail "$name $help wrote to stderr: $(cat "$work/err")"
        done
        run "$(tool "$name")" --version
        [ $code -eq 0 ] && grep -qx "$name [0-9.]*" "$work/out" || fail "$name --version: $code $(cat "$work/out")"
        # The preview with no arguments is a valid call that opens a window.
        local calls=("--bogus")
        [ "$name" = vexlit-preview ] || calls+=("")
        for call in "${calls[@]}"; do
            run "$(tool "$name")" $call
            [ $code -eq 2 ] || fail "$name '$call' exited $code: $(cat "$work/err")"
            [ -s "$work/out" ] && fail "$name '$call' wrote to stdout: $(cat "$work/out")"
            head -1 "$work/err" | grep -q "^$name: " || fail "$name '$call' printed: $(cat "$work/err")"
            sed -n 2p "$work/err" | grep -q "^usage: $name " || fail "$name '$call' gave no usage: $(cat "$work/err")"
        done
    done
    # Usage errors inside a command, and a failure that is not one: one line, exit 1.
    local usage_errors=("$(tool vexlit-sample) encode in.wav" "$(tool vexlit-audio) render"
        "$(tool vexlit-turtle) run prog.bin --time 1" "$(tool vexlit-song) build x.song -o out"
        "$(tool vexlit-audio) check" "$(tool vexlit-turtle) asm a.tasm b.tasm")
    for call in "${usage_errors[@]}"; do
        run $call
        [ $code -eq 2 ] && sed -n 2p "$work/err" | grep -q '^usage: ' || fail "'$call': $code $(cat "$work/err")"
    done
    # An empty name is a usage error, never the default name nor the root of the file system.
    printf 'END\n' >"$work/x.tasm"
    "$(tool vexlit-turtle)" asm "$work/x.tasm" -o "$work/x.bin" || fail "assembling x.tasm"
    local empties=(
        "vexlit-samples -o" "vexlit-turtle asm $work/x.tasm -o" "vexlit-turtle dis $work/x.bin -o"
        "vexlit-turtle asm" "vexlit-turtle run --time 1 --seed 1" "vexlit-audio check" "vexlit-audio export -o"
        "vexlit-audio render -o" "vexlit-audio render -o $work/r.wav --song" "vexlit-audio report --docs"
        "vexlit-song build $data_src/song/vexlit.song --blocks $data_build/samples -o"
        "vexlit-song build $data_src/song/vexlit.song -o $work/r.bin --blocks" "vexlit-song figures"
        "vexlit-sample decode $work/x.blk -o" "vexlit-sample info" "vexlit-synth --type 1 --note 60 -o"
        "vexlit-synth --type 12 --note 60 -o $work/r.wav --block" "vexlit-capture --time 1 -o"
        "vexlit-preview --programs")
    for call in "${empties[@]}"; do
        (cd "$work" && run $(tool ${call%% *}) ${call#* } "" && echo $code >"$work/code")
        code=$(cat "$work/code")
        [ $code -eq 2 ] && sed -n 2p "$work/err" | grep -q '^usage: ' || fail "'$call' '': $code $(cat "$work/err")"
    done
    only "$work" out err code x.tasm x.bin xdg
    # Numbers out of range are refused by name, quoting the user's text cut short.
    local long_number
    long_number=$(printf '9%.0s' {1..300})
    local numbers=("vexlit-capture -o $work/n.png --time" "vexlit-preview --time"
        "vexlit-synth --type 1 --note 60 -o $work/n.wav --seconds" "vexlit-turtle run $work/x.tasm --seed 1 --time"
        "vexlit-audio render -o $work/n.wav --workers" "vexlit-turtle run $work/x.tasm --time 1 --seed")
    for call in "${numbers[@]}"; do
        for number in 1e308 "$long_number" -1e308 nan inf 0x1p4 " 1" 1e; do
            run $(tool ${call%% *}) ${call#* } "$number"
            [ $code -eq 2 ] && [ "$(head -1 "$work/err" | wc -c)" -lt 200 ] || fail "'$call ${number:0:20}': $code $(head -c 300 "$work/err")"
            [ "$number" = 1e308 ] && { grep -qF "'1e308'" "$work/err" || fail "'$call 1e308' did not quote it: $(head -1 "$work/err")"; }
        done
    done
    only "$work" out err code x.tasm x.bin xdg
    # "--" ends the options: a file whose name starts with "-" is read, and --help after it is a name.
    cp "$work/x.tasm" "$work/-x.tasm" && cp "$data_build/song.bin" "$work/-song.bin"
    cp "$data_src/song/vexlit.song" "$work/-s.song"
    local ends=("vexlit-turtle asm -- -x.tasm" "vexlit-turtle dis -- -x.bin" "vexlit-turtle run --time 1 --seed 1 -- -x.tasm"
        "vexlit-audio check -- -song.bin" "vexlit-song figures -- -s.song" "vexlit-audio render -o -r.wav --"
        "vexlit-synth --type 1 --note 60 --seconds 0.1 -o -r.wav --")
    for call in "${ends[@]}"; do
        (cd "$work" && run $(tool ${call%% *}) ${call#* } && echo $code >"$work/code")
        [ "$(cat "$work/code")" -eq 0 ] || fail "'$call': $(cat "$work/code") $(cat "$work/err")"
    done
    [ -s "$work/-x.bin" ] && [ -s "$work/-r.wav" ] || fail "-- did not end the options"
    run "$(tool vexlit-turtle)" asm -- --help
    [ $code -eq 1 ] && grep -qF 'cannot read --help' "$work/err" || fail "asm -- --help: $code $(cat "$work/out")"
    # What a diagnostic echoes of its input shows its control bytes escaped.
    printf '\x1b]0;X\x07 \x9b\n' >"$work/e.tasm"
    printf 'song tempo \xc2\x9b\x1b[2J rate 44100 length 10\n' >"$work/e.song"
    escaped() {
        grep -q '\\x1b' "$work/err" || fail "$1 did not show the escape: $(cat -v "$work/err")"
        LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f\x9b]' "$work/err" && fail "$1 echoed a control byte: $(cat -v "$work/err")"
    }
    run "$(tool vexlit-turtle)" asm "$work/e.tasm" -o "$work/e.bin"
    escaped "asm of a source holding ESC"
    run "$(tool vexlit-song)" figures "$work/e.song"
    escaped "a song source holding ESC and C1"
    run "$(tool vexlit-audio)" $'\x1b[2J'
    escaped "a command holding ESC"
    run "$(tool vexlit-audio)" check "$work/"$'\x1b[2J\nx'
    escaped "a file name holding ESC and a newline"
    [ "$(grep -c '' "$work/err")" -eq 1 ] || fail "a file name holding a newline broke the message's line"
    run "$(tool vexlit-synth)" --type 1 --note $'\x07\x1b[H'
    escaped "a note holding BEL and ESC"
    # The capture's output name says what it holds.
    for call in "--time 1 -o $work/c.mp4" "--from 0 --to 1 --fps 2 -o $work/c.png" "--sheet --step 10 -o $work/c.mp4"; do
        run "$(tool vexlit-capture)" $call
        [ $code -eq 2 ] && grep -q '^vexlit-capture: an\? [a-z]* is written as \.' "$work/err" || fail "capture $call: $code $(cat "$work/err")"
    done
    # A program folder that is not one is refused before any window opens.
    for folder in "$work/none" "$work/x.tasm"; do
        run timeout 20 "$(tool vexlit-preview)" --programs "$folder"
        [ $code -eq 1 ] && [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "^vexlit-preview: cannot read the program folder $folder: " "$work/err" ||
            fail "the preview with --programs $folder: $code $(cat "$work/err")"
    done
    run "$(tool vexlit-audio)" check "$work/missing.bin"
    [ $code -eq 1 ] && [ "$(cat "$work/err")" = "vexlit-audio: cannot read $work/missing.bin: No such file or directory" ] ||
        fail "a missing song: $code $(cat "$work/err")"
    # Without a display the preview says so and ends instead of drawing where nobody sees it.
    mkdir -m 700 "$work/xdg"
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work/xdg" \
        timeout 20 "$(tool vexlit-preview)" --mute \
        >"$work/out" 2>"$work/err"
    code=$?
    [ $code -eq 1 ] && [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q '^vexlit-preview: no display' "$work/err" ||
        fail "the preview without a display: $code $(cat "$work/err")"
    # A program that never ends stops at the default budget.
    printf 'spin:\n    JMP spin\n' >"$work/spin.tasm"
    run timeout 20 "$(tool vexlit-turtle)" run "$work/spin.tasm" --time 1 --seed 1
    [ $code -eq 0 ] && grep -q '"ok": false' "$work/out" && grep -q 'cut off after 2000000 instructions' "$work/err" ||
        fail "an endless program: $code $(cat "$work/err")"
    echo "convention: help, version, usage errors and failures alike in every tool"
}

# Prepares what the writers read: a program, its bytecode, a sample and its block.
inputs() {
    printf 'PUSH 1\nPUSH 0\nPUSH 0\nPUSH 1\nBG_RGBA\nEND\n' >"$work/in.tasm"
    "$(tool vexlit-turtle)" asm "$work/in.tasm" -o "$work/in.bin" || fail "assembling the input"
    cp "$data_build/samples/kick.wav" "$data_build/samples/kick.blk" "$work/" || fail "no built samples"
}

# Each writer, with OUT where its output path goes.
writers=(
    "$(tool vexlit-audio) export -o OUT"
    "$(tool vexlit-song) build $data_src/song/vexlit.song --blocks $data_build/samples -o OUT"
    "$(tool vexlit-turtle) asm IN.tasm -o OUT"
    "$(tool vexlit-turtle) dis IN.bin -o OUT"
    "$(tool vexlit-sample) encode KICK.wav -o OUT"
    "$(tool vexlit-sample) decode KICK.blk -o OUT"
    "$(tool vexlit-synth) --type 1 --note 60 --seconds 0.1 -o OUT"
    "$(tool vexlit-capture) --size 32x18 --time 5 --out OUT"
)

# Writer $1 with OUT replaced by $2.
command_for() {
    local call=${1//OUT/$2}
    call=${call//IN.tasm/$work/in.tasm}
    call=${call//IN.bin/$work/in.bin}
    echo "${call//KICK/$work/kick}"
}

# Runs writer $1 with OUT replaced by $2; sets $code.
write_to() {
    run $(command_for "$1" "$2")
}

# No file in folder $1 other than those named after it.
only() {
    local folder=$1
    shift
    local left
    left=$(ls -A "$folder" | grep -vxF -f <(printf '%s\n' "$@"))
    [ -z "$left" ] || fail "left in $folder: $left"
}

# A failure of one line naming the path and the reason.
refused() {
    local path=$1 reason=$2
    [ $code -eq 1 ] || fail "'$call' on $path exited $code: $(cat "$work/err")"
    [ "$(grep -c '' "$work/err")" -eq 1 ] || fail "'$call' on $path printed: $(cat "$work/err")"
    grep -qF "cannot write $path: $reason" "$work/err" || fail "'$call' on $path said: $(cat "$work/err")"
}

writers_part() {
    inputs
    local full="" readonly=""
    if [ "$(id -u)" -eq 0 ]; then
        mkdir "$work/full" "$work/ro"
        mount -t tmpfs -o size=64k tmpfs "$work/full" && mounts+=("$work/full") && full=$work/full
        mount -t tmpfs -o ro,size=64k tmpfs "$work/ro" && mounts+=("$work/ro") && readonly=$work/ro
        [ -n "$full" ] && { head -c 1M /dev/zero >"$full/filler" 2>/dev/null; }
    else
        mkdir -m 555 "$work/ro" && readonly=$work/ro
    fi
    for call in "${writers[@]}"; do
        local d=$work/w
        rm -rf "$d"
        mkdir -p "$d/elsewhere"
        # The reference: a plain new file.
        write_to "$call" "$d/plain"
        [ $code -eq 0 ] || fail "'$call' exited $code: $(cat "$work/err")"
        [ -s "$d/plain" ] || fail "'$call' wrote nothing"
        # A link to a file: followed, the link kept.
        echo old >"$d/elsewhere/target"
        ln -s elsewhere/target "$d/link"
        write_to "$call" "$d/link"
        [ $code -eq 0 ] && [ -L "$d/link" ] && cmp -s "$d/plain" "$d/elsewhere/target" ||
            fail "'$call' through a link: $code $(cat "$work/err")"
        only "$d/elsewhere" target
        # A private file keeps its mode.
        echo old >"$d/private" && chmod 600 "$d/private"
        write_to "$call" "$d/private"
        [ $code -eq 0 ] && [ "$(stat -c %a "$d/private")" = 600 ] && cmp -s "$d/plain" "$d/private" ||
            fail "'$call' over a private file: $code $(stat -c %a "$d/private")"
        # A set-id file loses the bits: the new file belongs to whoever ran the writer (as root,
        # not to the user who owned the old one).
        echo old >"$d/setid"
        # chown before chmod: a change of owner clears the bits.
        [ "$(id -u)" -eq 0 ] && chown nobody "$d/setid"
        chmod 6755 "$d/setid" && [ "$(stat -c %a "$d/setid")" = 6755 ] || fail "cannot make a set-id file"
        write_to "$call" "$d/setid"
        [ $code -eq 0 ] && [ "$(stat -c %a "$d/setid")" = 755 ] && [ "$(stat -c %u "$d/setid")" = "$(id -u)" ] ||
            fail "'$call' over a set-id file: $code mode $(stat -c %a "$d/setid") $(cat "$work/err")"
        # Standard output, a FIFO and a character device are written straight through.
        write_to "$call" -
        cmp -s "$d/plain" "$work/out" || fail "'$call' to standard output differs"
        mkfifo "$d/fifo"
        cat "$d/fifo" >"$d/from-fifo" &
        write_to "$call" "$d/fifo"
        wait
        [ $code -eq 0 ] && [ -p "$d/fifo" ] && cmp -s "$d/plain" "$d/from-fifo" || fail "'$call' into a FIFO: $code"
        # A link to standard output that is a pipe, which has no name to resolve.
        ln -s /dev/stdout "$d/stdout"
        $(command_for "$call" "$d/stdout") 2>"$work/err" | cat >"$d/from-pipe"
        [ "${PIPESTATUS[0]}" -eq 0 ] && cmp -s "$d/plain" "$d/from-pipe" || fail "'$call' into a link to a pipe"
        write_to "$call" /dev/null
        [ $code -eq 0 ] && [ -c /dev/null ] || fail "'$call' to /dev/null: $code $(cat "$work/err")"
        write_to "$call" /dev/full
        refused /dev/full "No space left on device"
        # Refused: a link to nothing, a folder, a missing folder.
        ln -s nothing "$d/dangling"
        write_to "$call" "$d/dangling"
        refused "$d/dangling" "it is a link to a file that does not exist"
        mkdir "$d/folder"
        write_to "$call" "$d/folder"
        refused "$d/folder" "Is a directory"
        write_to "$call" "$d/none/x"
        refused "$d/none/x" "No such file or directory"
        only "$d" plain link elsewhere private setid fifo from-fifo stdout from-pipe dangling folder
        if [ -n "$readonly" ]; then
            write_to "$call" "$readonly/x"
            [ "$(id -u)" -eq 0 ] && refused "$readonly/x" "Read-only file system" ||
                refused "$readonly/x" "Permission denied"
            only "$readonly"
        fi
        if [ -n "$full" ]; then
            write_to "$call" "$full/x"
            refused "$full/x" "No space left on device"
            only "$full" filler
        fi
    done
    # A bad output is refused before the work: a render that ran would also print its speed.
    local render="$(tool vexlit-audio) render -o OUT"
    mkdir -p "$work/w/folder"
    for target in "$work/w/none/x.wav" "$work/w/folder" "$work/w/dangling" ${readonly:+"$readonly/x.wav"}; do
        call=$render
        write_to "$call" "$target"
        grep -q '^render: ' "$work/err" && fail "rendered before refusing $target"
        refused "$target" ""
    done
    if [ -n "$full" ]; then
        call=$render
        write_to "$call" "$full/x.wav"
        [ $code -eq 1 ] && grep -qxF "vexlit-audio: cannot write $full/x.wav: No space left on device" "$work/err" ||
            fail "render onto a full disk: $code $(cat "$work/err")"
        only "$full" filler
    fi
    # Interrupted mid-render by any signal that ends a tool (a closed terminal and quit too):
    # the signal ends the tool as it would have, and nothing is left. The video's temporary
    # files are the capture test's (tests/capture).
    ulimit -c 0
    for signal in INT TERM HUP QUIT; do
        rm -rf "$work/w" && mkdir "$work/w"
        # Job control, so that the background job does not start with SIGINT ignored.
        set -m
        "$(tool vexlit-audio)" render -o "$work/w/song.wav" 2>/dev/null &
        local pid=$!
        set +m
        sleep 0.5
        kill -$signal $pid
        wait $pid
        code=$?
        [ $code -eq $((128 + $(kill -l $signal))) ] || fail "SIG$signal ended the render with $code"
        only "$work/w"
    done
    [ -n "$full" ] || echo "writers: no full disk to write to (mounting a small tmpfs needs root)"
    if [ -z "$readonly" ]; then
        # Root writes into a folder of any mode: only a read-only mount can refuse it.
        echo "writers: skipped, the rest passed: no read-only folder (the read-only mount failed)"
        exit 77
    fi
    echo "writers: links, devices, FIFOs, folders${full:+, a full disk}${readonly:+, a read-only folder} as expected in every writer"
}

readers() {
    inputs
    # Each reader with IN where its input goes.
    local calls=(
        "$(tool vexlit-audio) check IN"
        "$(tool vexlit-audio) dump --song IN"
        "$(tool vexlit-audio) render --song IN -o $work/r.wav"
        "$(tool vexlit-song) build IN --blocks $data_build/samples -o $work/r.bin"
        "$(tool vexlit-song) figures IN"
        "$(tool vexlit-turtle) asm IN -o $work/r.bin"
        "$(tool vexlit-turtle) dis IN"
        "$(tool vexlit-turtle) run IN --time 1 --seed 1"
        "$(tool vexlit-sample) encode IN -o $work/r.blk"
        "$(tool vexlit-sample) decode IN -o $work/r.wav"
        "$(tool vexlit-sample) info IN"
        "$(tool vexlit-synth) --type 12 --block IN --note 60 --seconds 0.1 -o $work/r.wav"
    )
    for call in "${calls[@]}"; do
        run timeout 60 ${call//IN//dev/zero}
        [ $code -eq 1 ] && grep -q '^vexlit-[a-z]*: \(run: \)\?/dev/zero is larger than [0-9]* [MiBbytes]*, the most a' "$work/err" ||
            fail "'$call' on /dev/zero: $code $(cat "$work/err")"
    done
    only "$work" in.tasm in.bin kick.wav kick.blk out err
    # A file named inside another input must be a file: an included FIFO is refused, not waited on.
    mkfifo "$work/inc.tasm"
    printf '.include inc.tasm\nEND\n' >"$work/main.tasm"
    run timeout 20 "$(tool vexlit-turtle)" asm "$work/main.tasm" -o "$work/main.bin"
    [ $code -eq 1 ] && grep -qF "cannot read $work/inc.tasm: it is not a regular file" "$work/err" ||
        fail "an included FIFO: $code $(cat "$work/err")"
    rm "$work/inc.tasm" "$work/main.tasm"
    # A song whose length, rate and tracks cost too much is refused before any work, by every
    # reader of songs: the built-in song's header with an hour, or 1000 s at 192 kHz.
    local song=$data_build/song.bin
    cp "$song" "$work/hour.bin" && cp "$song" "$work/fast.bin"
    printf '\x00\x00\x00\x00\x00\x20\xac\x40' | dd of="$work/hour.bin" bs=1 seek=8 conv=notrunc status=none
    printf '\x00\xee\x02\x00\x00\x00\x00\x00\x00\x40\x8f\x40' | dd of="$work/fast.bin" bs=1 seek=4 conv=notrunc status=none
    for costly in hour fast; do
        for call in "check $work/$costly.bin" "dump --song $work/$costly.bin" "render --song $work/$costly.bin -o $work/r.wav" \
            "report --song $work/$costly.bin --docs $work"; do
            run timeout 20 "$(tool vexlit-audio)" $call
            [ $code -eq 1 ] && [ "$(grep -c '' "$work/err")" -eq 1 ] &&
                grep -q "track count: its length times its rate and tracks passes 250 million track-frames" "$work/err" ||
                fail "'$call': $code $(cat "$work/err")"
        done
    done
    rm "$work/hour.bin" "$work/fast.bin"
    # The song through a FIFO and through standard input, each opened once.
    mkfifo "$work/fifo"
    cat "$song" >"$work/fifo" &
    run timeout 60 "$(tool vexlit-audio)" check "$work/fifo"
    wait
    [ $code -eq 0 ] && grep -q 'a valid song' "$work/out" || fail "check of a FIFO: $code $(cat "$work/err")"
    timeout 60 "$(tool vexlit-audio)" check - <"$song" >"$work/out" 2>"$work/err" ||
        fail "check of standard input: $(cat "$work/err")"
    grep -q '^-: a valid song' "$work/out" || fail "check of standard input said: $(cat "$work/out")"
    timeout 60 "$(tool vexlit-turtle)" asm - -o - <"$work/in.tasm" >"$work/piped.bin" 2>"$work/err" ||
        fail "asm through pipes: $(cat "$work/err")"
    cmp -s "$work/in.bin" "$work/piped.bin" || fail "asm through pipes differs"
    echo "readers: endless input refused at its limit, FIFOs and standard input read once"
}

case $part in
convention) convention ;;
writers) writers_part ;;
readers) readers ;;
*) fail "unknown part '$part'" ;;
esac
