#!/usr/bin/env python3
"""Opens the page in headless Chromium in one of its test modes and checks what it reports.

    page_test.py PAGE_DIR song VEXLIT_AUDIO      the song's SHA-256 against the native one-worker render
    page_test.py PAGE_DIR frames VEXLIT_CAPTURE  frames at ten times against native captures: the
                                                 RMSE of red, green and blue (0..1) at most 0.02

The page posts its result to /report; no answer within the time-out fails the test.
"""
import base64
import hashlib
import math
import json
import os
import queue
import shutil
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


def run_page(page_dir, query):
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
         f"--user-data-dir={profile}", url],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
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
    result = run_page(page_dir, "test=song")
    print(f"page: {result['frames']} frames in {result['seconds']:.1f} s, sha256 {result['sha256']}")
    print(f"native: {len(samples) // 4} frames, sha256 {expected}")
    if result["frames"] != len(samples) // 4 or result["sha256"] != expected:
        fail("the page's song differs from the native render")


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


def main():
    if len(sys.argv) < 3:
        fail("usage: page_test.py PAGE_DIR song VEXLIT_AUDIO | frames VEXLIT_CAPTURE")
    page_dir, mode = sys.argv[1], sys.argv[2]
    if not os.path.isfile(os.path.join(page_dir, "index.html")):
        fail(f"no index.html in {page_dir}: build the page first (./dev web)")
    if shutil.which("chromium") is None:
        fail("chromium is not installed (./dev web installs it)")
    if mode == "song" and len(sys.argv) == 4:
        song_test(page_dir, sys.argv[3])
    elif mode == "frames" and len(sys.argv) == 4:
        frames_test(page_dir, sys.argv[3])
    else:
        fail(f"unknown mode or arguments: {' '.join(sys.argv[2:])}")


if __name__ == "__main__":
    main()
