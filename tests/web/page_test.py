#!/usr/bin/env python3
"""Opens the page in headless Chromium in one of its test modes and checks what it reports.

    page_test.py PAGE_DIR song VEXLIT_AUDIO    the song's SHA-256 against the native one-worker render

The page posts its result to /report; no answer within the time-out fails the test.
"""
import hashlib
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

TIMEOUT_SECONDS = 600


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


def main():
    if len(sys.argv) < 3:
        fail("usage: page_test.py PAGE_DIR song VEXLIT_AUDIO")
    page_dir, mode = sys.argv[1], sys.argv[2]
    if not os.path.isfile(os.path.join(page_dir, "index.html")):
        fail(f"no index.html in {page_dir}: build the page first (./dev web)")
    if shutil.which("chromium") is None:
        fail("chromium is not installed (./dev web installs it)")
    if mode == "song" and len(sys.argv) == 4:
        song_test(page_dir, sys.argv[3])
    else:
        fail(f"unknown mode or arguments: {' '.join(sys.argv[2:])}")


if __name__ == "__main__":
    main()
