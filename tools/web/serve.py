#!/usr/bin/env python3
"""Serves the browser build's page on 127.0.0.1 only.

    serve.py DIR [--port N]

Only regular files inside DIR are served, "/" being its index.html: no folder listing, no link
that leads out of DIR. A request must name this server in its Host header (127.0.0.1 or
localhost with the port), so that a page elsewhere whose name was pointed here cannot read
it. Every bad request is answered with a status line. Every answer carries the cross-origin
isolation headers and no caching; a POST to /report (the page's test modes) is handed to the
caller of make_server, and refused otherwise.
"""
import argparse
import http.server
import mimetypes
import os
import stat
import sys
import urllib.parse


class PageHandler(http.server.BaseHTTPRequestHandler):
    content_types = {".js": "text/javascript", ".wasm": "application/wasm"}
    # A request line that names no version is answered as HTTP/1.0, with a status line, where
    # HTTP/0.9 would send a bare body.
    default_request_version = "HTTP/1.0"

    def __init__(self, *args, root, on_report=None, **kwargs):
        self.root = root
        self.on_report = on_report
        super().__init__(*args, **kwargs)

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def host_is_ours(self):
        port = self.server.server_port
        host = self.headers.get("Host")
        if host in (f"127.0.0.1:{port}", f"localhost:{port}"):
            return True
        self.send_error(421 if host else 400, "not a host this server serves" if host else "no Host header")
        return False

    def file_for(self, target):
        """The open regular file the request's path names inside the root, or None after an error status."""
        path = target.split("?", 1)[0].split("#", 1)[0]
        if not path.startswith("/"):
            self.send_error(400, "the path must start with /")
            return None
        try:
            # Strict: a '%' not followed by two hex digits, or bytes that are not UTF-8, are refused.
            if any(len(piece) < 2 or not all(c in "0123456789abcdefABCDEF" for c in piece[:2])
                   for piece in path.split("%")[1:]):
                raise ValueError
            name = urllib.parse.unquote(path, errors="strict")
        except (ValueError, UnicodeDecodeError):
            self.send_error(400, "bad percent-encoding in the path")
            return None
        if "\0" in name or "\\" in name:
            self.send_error(400, "a NUL or backslash in the path")
            return None
        parts = [part for part in name.split("/") if part not in ("", ".")]
        if ".." in parts:
            self.send_error(404)
            return None
        if name.endswith("/"):
            parts.append("index.html")
        full = os.path.realpath(os.path.join(self.root, *parts))
        if os.path.commonpath([full, self.root]) != self.root:
            self.send_error(404)
            return None
        try:
            # O_NONBLOCK: a FIFO put in the folder must not hold the server.
            fd = os.open(full, os.O_RDONLY | os.O_NONBLOCK | os.O_CLOEXEC)
        except OSError:
            self.send_error(404)
            return None
        if not stat.S_ISREG(os.fstat(fd).st_mode):
            os.close(fd)
            self.send_error(404)
            return None
        return os.fdopen(fd, "rb"), full

    def answer_file(self, with_body):
        if not self.host_is_ours():
            return
        found = self.file_for(self.path)
        if found is None:
            return
        file, full = found
        with file:
            body = file.read()
        self.send_response(200)
        extension = os.path.splitext(full)[1].lower()
        self.send_header("Content-Type", self.content_types.get(extension) or mimetypes.guess_type(full)[0] or
                         "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if with_body:
            self.wfile.write(body)

    def do_GET(self):
        self.answer_file(True)

    def do_HEAD(self):
        self.answer_file(False)

    def do_POST(self):
        if not self.host_is_ours():
            return
        if self.path != "/report" or self.on_report is None:
            self.send_error(404)
            return
        length = self.headers.get("Content-Length", "0")
        if not length.isdigit():
            self.send_error(400, "bad Content-Length")
            return
        body = self.rfile.read(int(length))
        self.send_response(204)
        self.end_headers()
        self.on_report(body)

    def log_message(self, *args):
        pass


def make_server(root, port=0, on_report=None):
    root = os.path.realpath(root)

    def handler(*args, **kwargs):
        return PageHandler(*args, root=root, on_report=on_report, **kwargs)

    return PageServer(("127.0.0.1", port), handler)


class PageServer(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A client gone mid-answer is no fault of the server's; say it in one line, not a traceback.
        sys.stderr.write(f"serve.py: a request from {client_address[0]} ended early: {sys.exc_info()[1]}\n")


class OneLineParser(argparse.ArgumentParser):
    def error(self, message):
        sys.stderr.write(f"serve.py: {message} (usage: serve.py DIR [--port N])\n")
        sys.exit(2)


def main():
    parser = OneLineParser(description="serve the page on 127.0.0.1")
    parser.add_argument("dir")
    parser.add_argument("--port", default="8025")
    args = parser.parse_args()
    if not (args.port.isascii() and args.port.isdigit() and 1 <= int(args.port) <= 65535):
        parser.error(f"--port wants a port from 1 to 65535, not '{args.port[:40]}'")
    port = int(args.port)
    if not os.path.isfile(os.path.join(args.dir, "index.html")):
        sys.exit(f"serve.py: no index.html in {args.dir}: build the page first (./dev web)")
    try:
        server = make_server(args.dir, port)
    except OSError as error:
        sys.exit(f"serve.py: cannot listen on 127.0.0.1:{port}: {error.strerror}")
    print(f"serving {args.dir} at http://127.0.0.1:{server.server_port}/ (Ctrl-C ends)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
