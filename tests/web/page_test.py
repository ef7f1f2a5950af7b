#!/usr/bin/env python3
"""Opens the page in headless Chromium in one of its test modes and checks what it reports.

    page_test.py PAGE song VEXLIT_AUDIO      the song's SHA-256, rendered as the page renders it to
                                             play, against the native one-worker render
    page_test.py PAGE frames VEXLIT_CAPTURE  frames at ten times against native captures: the
                                             RMSE of red, green and blue (0..1) at most 0.02
    page_test.py PAGE play [--seconds S] [--rate R] [--plays N] [--stall MS] [--tap]
                                             the show with sound, to its end or for S seconds, with
                                             the audio context at R Hz, N times in a row, the page
                                             held up for MS ms every 5 s, started by a tap on Play:
                                             its clock follows the audio's and the panel comes back
    page_test.py PAGE resize                 the page in a frame resized to a few shapes: the
                                             canvas's drawing buffer is the 16:9 box of each, centred
    page_test.py PAGE no-webgl               with WebGL off the page says in words it needs WebGL 2

PAGE is the page's folder, served by the page's own server (tools/web/serve.py, with the
cross-origin isolation headers) or, with --plain, by a plain static server without them; or the
one-file page, opened from disk. --no-threads has the browser refuse shared memory, and so threads.
The page posts its result to /report; no answer within the time-out fails the test.
"""
import argparse
import base64
import ctypes
import functools
import hashlib
import http.server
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
import time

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


class PlainHandler(serve.PageHandler):
    """A static host as most are: the page's files with no headers of the page server's own. It
    keeps the paths asked for in its server's `requested`."""

    def do_GET(self):
        self.server.requested.append(self.path.split("?")[0])
        super().do_GET()

    def end_headers(self):
        http.server.BaseHTTPRequestHandler.end_headers(self)


def start_server(root, isolated, on_report=None):
    if isolated:
        server = serve.make_server(root, 0, on_report)
    else:
        handler = functools.partial(PlainHandler, root=root, on_report=on_report)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        server.requested = []
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class DevTools:
    """The browser's DevTools protocol over --remote-debugging-pipe: it reads commands on its fd 3
    and writes answers and events on its fd 4, each a JSON text ending in a NUL."""

    def __init__(self):
        self.commands_read, self.commands = os.pipe()
        self.answers, self.answers_write = os.pipe()
        self.last_id = 0
        self.pending = b""

    def child_setup(self):
        die_with_parent()
        os.dup2(self.commands_read, 3)
        os.dup2(self.answers_write, 4)

    def call(self, method, session=None, **params):
        self.last_id += 1
        command = {"id": self.last_id, "method": method, "params": params}
        if session:
            command["sessionId"] = session
        os.write(self.commands, json.dumps(command).encode() + b"\0")
        while True:
            while b"\0" not in self.pending:
                chunk = os.read(self.answers, 1 << 16)
                if not chunk:
                    fail("the browser closed its DevTools pipe")
                self.pending += chunk
            text, self.pending = self.pending.split(b"\0", 1)
            answer = json.loads(text)
            if answer.get("id") == self.last_id:
                if "error" in answer:
                    fail(f"DevTools {method}: {answer['error'].get('message')}")
                return answer["result"]

    def tap_play(self):
        """Waits for the panel, then taps the middle of its Play button with one finger."""
        deadline = time.monotonic() + 60
        session = None
        where = None
        while where is None:
            if time.monotonic() > deadline:
                fail("the panel with its Play button did not come within 60 s")
            time.sleep(0.2)
            if session is None:
                pages = [t for t in self.call("Target.getTargets")["targetInfos"] if t["type"] == "page"]
                if pages:
                    session = self.call("Target.attachToTarget", targetId=pages[0]["targetId"], flatten=True)["sessionId"]
                continue
            found = self.call("Runtime.evaluate", session, returnByValue=True, expression="""(() => {
                if (document.getElementById("panel").hidden) return null;
                const box = document.getElementById("play").getBoundingClientRect();
                return [box.x + box.width / 2, box.y + box.height / 2]; })()""")
            where = found["result"].get("value")
        self.call("Emulation.setTouchEmulationEnabled", session, enabled=True)
        for kind, points in (("touchStart", [{"x": where[0], "y": where[1]}]), ("touchEnd", [])):
            self.call("Input.dispatchTouchEvent", session, type=kind, touchPoints=points)
        print(f"tapped Play at {where[0]:.0f}, {where[1]:.0f}")


def run_page(page, query, options):
    """Loads the page with ?QUERY&report and returns the report as a dict: a folder served, with
    the isolation headers unless options.plain, or a file opened from disk, its report posted to
    a server of its own."""
    reports = queue.Queue()
    from_disk = os.path.isfile(page)
    server = start_server(os.path.dirname(page) if from_disk else page, not (options.plain or from_disk), reports.put)
    if from_disk:
        url = f"file://{os.path.abspath(page)}?{query}&report=http://127.0.0.1:{server.server_port}/report"
    else:
        url = f"http://127.0.0.1:{server.server_port}/index.html?{query}&report"
    flags = ["--disable-features=SharedArrayBuffer"] if options.no_threads else []
    # A tap is the user's gesture that lets sound start; without one the browser is told to allow it.
    devtools = DevTools() if options.tap else None
    flags += ["--remote-debugging-pipe"] if devtools else ["--autoplay-policy=no-user-gesture-required"]
    profile = tempfile.mkdtemp(prefix="vexlit-chromium-")
    browser = subprocess.Popen(
        ["chromium", "--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
         "--no-first-run", "--disable-gpu-sandbox", "--enable-logging=stderr", "--v=0",
         f"--user-data-dir={profile}", *flags, url],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
        preexec_fn=devtools.child_setup if devtools else die_with_parent, pass_fds=(3, 4) if devtools else ())
    try:
        if devtools:
            devtools.tap_play()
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
    # The page is one file: a plain server is asked for nothing else.
    if options.plain and server.requested != ["/index.html"]:
        fail(f"the page asked for more than itself: {', '.join(server.requested)}")
    return result


def song_test(page, options):
    with tempfile.TemporaryDirectory(prefix="vexlit-song-") as folder:
        wav = os.path.join(folder, "song.wav")
        if subprocess.run([options.tool, "render", "--workers", "1", "-o", wav], stderr=subprocess.DEVNULL).returncode:
            fail(f"{options.tool} could not render the song")
        samples = wav_samples(wav)
    expected = hashlib.sha256(samples).hexdigest()
    print(f"native, 1 worker: {len(samples) // 4} frames, sha256 {expected}")
    result = run_page(page, "test=song", options)
    print(f"page: {result['frames']} frames in {result['seconds']:.1f} s, sha256 {result['sha256']}")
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
    """RMSE of two frames' bytes, 0..1; frames of different sizes, or none, are no match."""
    if len(a) != len(b) or not a:
        fail(f"frames of {len(a)} and {len(b)} bytes cannot be compared")
    return math.sqrt(sum((x - y) ** 2 for x, y in zip(a, b)) / len(a)) / 255.0


def frames_test(page, options):
    capture_tool = options.tool
    width, height = FRAME_SIZE
    times = ",".join(str(t) for t in FRAME_TIMES)
    result = run_page(page, f"test=frames&size={width}x{height}&times={times}", options)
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


def play_test(page, options):
    query = "test=play" + (f"&seconds={options.seconds}" if options.seconds else "") + \
        (f"&rate={options.rate}" if options.rate else "") + f"&plays={options.plays}&stall={options.stall}" + \
        ("&tap" if options.tap else "")
    if options.plays > 1:
        print(f"the checks below are of the last of {options.plays} plays in a row")
    result = run_page(page, query, options)
    samples = result["samples"]
    print(f"click to first frame: {result['firstFrameMs']:.0f} ms; "
          f"{result['frameMs']:.2f} ms a frame (draw calls only) in headless Chromium; "
          f"the audio context at {result['sampleRate']} Hz")
    if options.rate and result["sampleRate"] != options.rate:
        fail(f"the audio context runs at {result['sampleRate']} Hz, not at {options.rate} Hz as asked")
    print(f"the page {'was' if result['isolated'] else 'was not'} cross-origin isolated and "
          f"{'had' if result['sharedMemory'] else 'had no'} shared memory")
    if (options.plain or os.path.isfile(page)) and result["isolated"]:
        fail("the page was isolated where it should have been served or opened without isolation")
    if options.no_threads and result["sharedMemory"]:
        fail("the browser granted shared memory although it was told to refuse it")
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


# Landscape, portrait and wider than 16:9, in CSS pixels of the frame the page plays in.
RESIZE_SHAPES = [(800, 450), (400, 700), (1000, 400)]


def resize_test(page, options):
    shapes = ",".join(f"{w}x{h}" for w, h in RESIZE_SHAPES)
    result = run_page(page, f"test=resize&shapes={shapes}", options)
    if len(result["shapes"]) != len(RESIZE_SHAPES):
        fail("the page measured fewer shapes than asked")
    for shape in result["shapes"]:
        width, height, ratio = shape["width"], shape["height"], shape["ratio"]
        box_width = min(width, height * 16 / 9)
        box_height = box_width * 9 / 16
        box = [(width - box_width) / 2, (height - box_height) / 2, box_width, box_height]
        buffer = [round(box_width * ratio), round(box_height * ratio)]
        print(f"{width}x{height}: drawing buffer {shape['buffer'][0]}x{shape['buffer'][1]} (16:9 box "
              f"{buffer[0]}x{buffer[1]}), placed at {', '.join(f'{v:.1f}' for v in shape['box'])}")
        if shape["buffer"] != buffer:
            fail(f"at {width}x{height} the canvas draws at {shape['buffer']}, not at the 16:9 box's {buffer}")
        if any(abs(a - b) > 1 for a, b in zip(shape["box"], box)):
            fail(f"at {width}x{height} the canvas is not the centred 16:9 box")


def no_webgl_test(page, options):
    """Chromium with WebGL off: the page's words, read from the page as the browser left it."""
    server = start_server(page, not options.plain)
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


class Usage(argparse.ArgumentParser):
    def error(self, message):
        fail(message)


def main():
    # A time-out's SIGTERM unwinds like an error, so each browser is stopped and its profile removed.
    signal.signal(signal.SIGTERM, lambda *_: fail("stopped by SIGTERM"))
    parser = Usage(prog="page_test.py")
    parser.add_argument("page")
    modes = {"song": song_test, "frames": frames_test, "play": play_test, "resize": resize_test,
             "no-webgl": no_webgl_test}
    parser.add_argument("mode", choices=modes)
    parser.add_argument("tool", nargs="?", help="vexlit-audio for song, vexlit-capture for frames")
    parser.add_argument("--plain", action="store_true", help="serve with no isolation headers")
    parser.add_argument("--no-threads", action="store_true", help="the browser refuses shared memory")
    parser.add_argument("--seconds", type=int, help="play: end the show after this many seconds")
    parser.add_argument("--rate", type=int, help="play: the audio context's rate")
    parser.add_argument("--plays", type=int, default=1, help="play: this many times in a row, the last one checked")
    parser.add_argument("--stall", type=int, default=0, help="play: hold the page up this many ms every 5 s")
    parser.add_argument("--tap", action="store_true", help="play: start with a tap on Play, sound allowed by it alone")
    options = parser.parse_args()
    if (options.tool is None) != (options.mode not in ("song", "frames")):
        fail(f"{options.mode} takes {'a tool' if options.mode in ('song', 'frames') else 'no tool'}")
    page = options.page
    if not os.path.isfile(page) and not os.path.isfile(os.path.join(page, "index.html")):
        fail(f"neither a page file nor a folder with index.html: {page}: build the page first (./dev web)")
    if os.path.isfile(page) and options.mode == "no-webgl":
        fail("no-webgl serves the page's folder")
    if shutil.which("chromium") is None:
        fail("chromium is not installed (./dev web installs it)")
    modes[options.mode](page, options)


if __name__ == "__main__":
    main()
