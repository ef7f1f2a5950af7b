#!/usr/bin/env python3
"""Opens the page in headless Chromium in one of its test modes and checks what it reports.

    page_test.py PAGE_DIR song VEXLIT_AUDIO      the song's SHA-256, rendered with one and with three
                                                 workers, against the native one-worker render
    page_test.py PAGE_DIR frames VEXLIT_CAPTURE  frames at ten times against native captures: the
                                                 RMSE of red, green and blue (0..1) at most 0.02
    page_test.py PAGE_DIR play                   the whole show with sound: its clock follows the
                                                 audio's and the panel comes back at the end
    page_test.py PAGE_DIR no-webgl               with WebGL off the page says in words it needs WebGL 2

The page posts its result to /report; no answer within the time-out fails the test.
"""
import base64
import ctypes
import hashlib
import math
import json
import os
import queue
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "web"))
import serve  # noqa: E402

TIMEOUT_SECONDS = int(os.environ.get("VEXLIT_PAGE_TIMEOUT", "600"))


def fail(message):
    print(f"page_test: {message}", file=sys.stderr)
    sys.exit(1)


def die_with_parent():
    """Run in the browser's child process: the kernel kills it when this script dies, even by SIGKILL."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def wav_samples(path):
    """The bytes of the 'data' chunk of a RIFF/WAVE file."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        fail(f"{path} is not a RIFF/WAVE file")
    at = 12
    while at + 8 <= len(data):
        size = int.from_bytes(data[at + 4:at + 8], "little")
        if data[at:at + 4] == b"data":
            return data[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    fail(f"{path} has no 'data' chunk")


def run_page(page_dir, query, flags=()):
    """Loads index.html?QUERY&report and returns the report as a dict."""
    reports = queue.Queue()
    server = serve.make_server(page_dir, 0, reports.put)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    profile = tempfile.mkdtemp(prefix="vexlit-chromium-")
    url = f"http://127.0.0.1:{server.server_port}/index.html?{query}&report"
    browser = subprocess.Popen(
        ["chromium", "--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
         "--no-first-run", "--disable-gpu-sandbox", "--autoplay-policy=no-user-gesture-required",
         "--enable-logging=stderr", "--v=0",
         f"--user-data-dir={profile}", *flags, url],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, preexec_fn=die_with_parent)
    try:
        body = reports.get(timeout=TIMEOUT_SECONDS)
    except queue.Empty:
        browser.kill()
        fail(f"no report from the page within {TIMEOUT_SECONDS} s; the browser said:\n{browser.stderr.read()[-2000:]}")
    finally:
        if browser.poll() is None:
            browser.kill()
        browser.wait()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    result = json.loads(body)
    if "error" in result:
        fail(f"the page failed: {result['error']}")
    return result


def song_test(page_dir, audio_tool):
    with tempfile.TemporaryDirectory(prefix="vexlit-song-") as folder:
        wav = os.path.join(folder, "song.wav")
        if subprocess.run([audio_tool, "render", "--workers", "1", "-o", wav], stderr=subprocess.DEVNULL).returncode:
            fail(f"{audio_tool} could not render the song")
        samples = wav_samples(wav)
    expected = hashlib.sha256(samples).hexdigest()
    print(f"native, 1 worker: {len(samples) // 4} frames, sha256 {expected}")
    for workers in (1, 3):
        result = run_page(page_dir, f"test=song&workers={workers}")
        print(f"page, {workers} workers: {result['frames']} frames in {result['seconds']:.1f} s, "
              f"sha256 {result['sha256']}")
        if result["frames"] != len(samples) // 4 or result["sha256"] != expected:
            fail(f"the page's song with {workers} workers differs from the native render")


FRAME_SIZE = (640, 360)
# Across the show, in rows with markers, glow and backgrounds.
FRAME_TIMES = [4.0, 11.0, 20.0, 29.0, 40.0, 56.0, 75.0, 90.0, 110.0, 140.0]
MAX_RMSE = 0.02


def native_frame(capture_tool, t, folder):
    """The native capture at time t as RGB bytes, top row first."""
    png = os.path.join(folder, f"frame-{t}.png")
    width, height = FRAME_SIZE
    if subprocess.run([capture_tool, "--size", f"{width}x{height}", "--time", str(t), "--out", png],
                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode:
        fail(f"{capture_tool} could not capture the frame at {t} s")
    raw = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True).stdout
    if len(raw) != width * height * 3:
        fail(f"cannot read {png}")
    return raw


def page_frame(rgba, width, height):
    """The page's RGBA, bottom row first, as RGB bytes, top row first."""
    rows = [rgba[y * width * 4:(y + 1) * width * 4] for y in range(height)]
    out = bytearray()
    for row in reversed(rows):
        for x in range(width):
            out += row[4 * x:4 * x + 3]
    return bytes(out)


def rmse(a, b):
    """RMSE of two frames' bytes, 0..1; frames of different sizes, or none, are no match."""
    if len(a) != len(b) or not a:
        fail(f"frames of {len(a)} and {len(b)} bytes cannot be compared")
    return math.sqrt(sum((x - y) ** 2 for x, y in zip(a, b)) / len(a)) / 255.0


def frames_test(page_dir, capture_tool):
    width, height = FRAME_SIZE
    times = ",".join(str(t) for t in FRAME_TIMES)
    result = run_page(page_dir, f"test=frames&size={width}x{height}&times={times}")
    print(f"page: {result['milliseconds']:.1f} ms a frame, draw and read-back, in headless Chromium")
    worst = 0.0
    lit = 0
    with tempfile.TemporaryDirectory(prefix="vexlit-frames-") as folder:
        for frame in result["frames"]:
            native = native_frame(capture_tool, frame["t"], folder)
            page = page_frame(base64.b64decode(frame["rgba"]), width, height)
            error = rmse(native, page)
            keep = os.environ.get("VEXLIT_PAGE_KEEP")
            if keep:  # both frames side by side, to look at a difference
                os.makedirs(keep, exist_ok=True)
                for name, rgb in (("native", native), ("page", page)):
                    with open(os.path.join(keep, f"{name}-{frame['t']}.ppm"), "wb") as f:
                        f.write(b"P6 %d %d 255\n" % (width, height) + rgb)
            mean = sum(native) / len(native) / 255.0
            lit += mean > 0.01
            worst = max(worst, error)
            print(f"t = {frame['t']:6.1f} s: RMSE {error:.4f}, native mean level {mean:.3f}")
    print(f"worst RMSE {worst:.4f} (at most {MAX_RMSE})")
    if len(result["frames"]) != len(FRAME_TIMES):
        fail("the page drew fewer frames than asked")
    if lit < len(FRAME_TIMES) // 2:
        fail("most native frames are black: the times do not test the drawing")
    if worst > MAX_RMSE:
        fail("the page's frames differ from the native captures")


# How far the show's clock at a frame may be from the heard time of the song at that frame, in
# seconds: the audio context's time moves on in steps of 128 frames, and the show's cursor is
# read a moment before the page reads the context's time.
MAX_CLOCK_LAG = 0.05
# The longest two frames may be apart, in wall time or in show time, in seconds: a page that
# stopped drawing. Headless Chromium's software renderer on two processors has taken 3.45 s
# over one frame (440 ms a frame on average through that show).
MAX_STILL_SECONDS = 10.0


def play_test(page_dir):
    result = run_page(page_dir, "test=play")
    samples = result["samples"]
    print(f"click to first frame: {result['firstFrameMs']:.0f} ms; "
          f"{result['frameMs']:.2f} ms a frame (draw calls only) in headless Chromium")
    running = [s for s in samples if 0.5 < s["show"] < result["endTime"]]
    last = result["lastFrame"]
    if not running or last is None:
        fail("the show's clock never ran with the audio")
    lags = sorted(s["show"] - s["heard"] for s in running)
    worst = max(-lags[0], lags[-1])
    far = [s for s in running if abs(s["show"] - s["heard"]) > MAX_CLOCK_LAG]
    if far:
        print("show time / heard time where they part: " +
              ", ".join(f"{s['show']:.2f} / {s['heard']:.2f}" for s in far[:10]))
    print(f"show clock less heard time: least {lags[0]:+.4f} s, median {lags[len(lags) // 2]:+.4f} s, "
          f"most {lags[-1]:+.4f} s")
    print(f"{len(samples)} samples of the clocks; {len(running)} while the show ran, the show's clock "
          f"at most {worst:.3f} s from the heard time; last show time {last['show']:.1f} s "
          f"of {result['endTime']:.1f} s")
    # The audio itself keeps real time (a clock that ran on without it would pass the above).
    pace = (running[-1]["heard"] - running[0]["heard"]) / (running[-1]["wall"] - running[0]["wall"])
    print(f"heard time over wall time while the show ran: {pace:.4f}")
    if not 0.98 < pace < 1.02:
        fail("the audio does not play in real time")
    if last["played"] < 44100 * (result["endTime"] - 1):
        fail("the audio played less than the show")
    if worst > MAX_CLOCK_LAG:
        fail("the show's clock does not follow the audio")
    # Every frame counts here, not the samples: the once-a-second timer that takes them fires
    # late now and then on a slow machine.
    gap = result["longestFrameGap"]
    print(f"longest time between two frames: {gap['wall']:.2f} s of wall time, {gap['show']:.2f} s of show time")
    if gap["wall"] > MAX_STILL_SECONDS or gap["show"] > MAX_STILL_SECONDS:
        fail("the show's clock stood still for a while")
    if last["show"] < result["endTime"] - 1:
        fail("the show's clock did not run to the end of the show")
    if not result["panelShown"]:
        fail("the panel did not come back at the end")


def no_webgl_test(page_dir):
    """Chromium with WebGL off: the page's words, read from the page as the browser left it."""
    server = serve.make_server(page_dir, 0)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    profile = tempfile.mkdtemp(prefix="vexlit-chromium-")
    try:
        dom = subprocess.run(
            ["chromium", "--headless=new", "--no-sandbox", "--disable-webgl", "--disable-3d-apis",
             f"--user-data-dir={profile}", "--dump-dom",
             f"http://127.0.0.1:{server.server_port}/index.html"],
            capture_output=True, text=True, timeout=120, preexec_fn=die_with_parent).stdout
    finally:
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    if "needs WebGL 2" not in dom:
        fail("with WebGL off the page does not say that it needs WebGL 2")
    if '<div id="panel" hidden' not in dom:
        fail("with WebGL off the page still offers to play")
    print("with WebGL off the page says it needs WebGL 2 and offers no panel")


def main():
    # A time-out's SIGTERM unwinds like an error, so each browser is stopped and its profile removed.
    signal.signal(signal.SIGTERM, lambda *_: fail("stopped by SIGTERM"))
    if len(sys.argv) < 3:
        fail("usage: page_test.py PAGE_DIR song VEXLIT_AUDIO | frames VEXLIT_CAPTURE | play | no-webgl")
    page_dir, mode = sys.argv[1], sys.argv[2]
    if not os.path.isfile(os.path.join(page_dir, "index.html")):
        fail(f"no index.html in {page_dir}: build the page first (./dev web)")
    if shutil.which("chromium") is None:
        fail("chromium is not installed (./dev web installs it)")
    if mode == "song" and len(sys.argv) == 4:
        song_test(page_dir, sys.argv[3])
    elif mode == "frames" and len(sys.argv) == 4:
        frames_test(page_dir, sys.argv[3])
    elif mode == "play" and len(sys.argv) == 3:
        play_test(page_dir)
    elif mode == "no-webgl" and len(sys.argv) == 3:
        no_webgl_test(page_dir)
    else:
        fail(f"unknown mode or arguments: {' '.join(sys.argv[2:])}")


if __name__ == "__main__":
    main()
