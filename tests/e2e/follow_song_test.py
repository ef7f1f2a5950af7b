#!/usr/bin/env python3
"""follow_song against recordings made from the offline render, as a table: the song whole
passes; the song with ten seconds lost, with only the ten 4-second windows an earlier check
listened to, too quiet, or with its end lost fails in both modes; a short gap or skip fails the
strict mode only.
Usage: follow_song_test.py RENDER_SONG FOLLOW_SONG"""
import os
import subprocess
import sys
import tempfile

RATE = 44100
FRAME = 4  # 16-bit stereo
LEAD = 57331  # frames of silence before the song, as a recording starts before the show
TAIL = RATE


def seconds(t):
    return int(t * RATE) * FRAME


def silenced(song, ranges):
    out = bytearray(song)
    for a, b in ranges:
        out[seconds(a):seconds(b)] = bytes(seconds(b) - seconds(a))
    return bytes(out)


def old_windows_only(song):
    """Silence everywhere but the ten 4-second windows spread from 2 s to 8 s before the end."""
    frames = len(song) // FRAME
    first, window = 2 * RATE, 4 * RATE
    last = frames - window - 4 * RATE
    out = bytearray(len(song))
    for k in range(10):
        at = (first + (last - first) * k // 9) * FRAME
        out[at:at + window * FRAME] = song[at:at + window * FRAME]
    return bytes(out)


def scaled(work, song, factor):
    path = os.path.join(work, "song.raw")
    with open(path, "wb") as f:
        f.write(song)
    raw = ["-t", "raw", "-r", str(RATE), "-e", "signed", "-b", "16", "-c", "2"]
    return subprocess.run(["sox", *raw, path, *raw, "-", "vol", str(factor)], check=True,
                          stdout=subprocess.PIPE).stdout


def main():
    render_song, follow_song = sys.argv[1:3]
    with tempfile.TemporaryDirectory() as work:
        reference = os.path.join(work, "reference.raw")
        subprocess.run([render_song, reference], check=True)
        with open(reference, "rb") as f:
            song = f.read()
        at = len(song) // 2 // FRAME * FRAME  # mid-song, on a frame
        gap = bytes(seconds(0.02))
        #   what the recording holds, the song in it, passes strict, passes --allow-breaks
        rows = [
            ("the song whole", song, True, True),
            ("ten seconds lost at 54-64 s", silenced(song, [(54, 64)]), False, False),
            ("ten seconds lost at 86-96 s", silenced(song, [(86, 96)]), False, False),
            ("ten seconds lost at 118-128 s", silenced(song, [(118, 128)]), False, False),
            ("only the ten old windows", old_windows_only(song), False, False),
            ("the song at 1/300 of its level", scaled(work, song, 1 / 300), False, False),
            ("the song at half its level", scaled(work, song, 0.5), False, False),
            ("a 20 ms gap mid-song", song[:at] + gap + song[at:], False, True),
            ("a 20 ms skip mid-song", song[:at] + song[at + len(gap):] + gap, False, True),
            ("the song's last three seconds lost", song[:-seconds(3)] + bytes(seconds(3)), False, False),
        ]
        failures = []
        for what, held, strict, tolerant in rows:
            recording = os.path.join(work, "recording.raw")
            with open(recording, "wb") as f:
                f.write(bytes(LEAD * FRAME) + held + bytes(TAIL * FRAME))
            for flags, expected in (([], strict), (["--allow-breaks"], tolerant)):
                run = subprocess.run([follow_song, *flags, reference, recording], stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, text=True)
                if (run.returncode == 0) != expected:
                    failures.append(f"{what} {' '.join(flags) or '(strict)'}: exit {run.returncode}, expected "
                                    f"{'a pass' if expected else 'a failure'}\n{run.stdout}")
                elif run.returncode not in (0, 1):
                    failures.append(f"{what}: exit {run.returncode}\n{run.stdout}")
        if failures:
            print("FAIL: " + "\nFAIL: ".join(failures))
            return 1
        print(f"follow_song test: {len(rows)} recordings judged as expected in both modes")
        return 0


if __name__ == "__main__":
    sys.exit(main())
