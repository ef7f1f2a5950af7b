#!/usr/bin/env python3
"""Serves the browser build's page on 127.0.0.1 only.

    serve.py DIR [--port N]

Every answer carries the cross-origin isolation headers and no caching; a POST to /report
(the page's test modes) is handed to the caller of make_server, and refused otherwise.
"""
import argparse
import functools
import http.server
import os
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript"}

    def __init__(self, *args, on_report=None, **kwargs):
        self.on_report = on_report
        super().__init__(*args, **kwargs)

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def do_POST(self):
        if self.path != "/report" or self.on_report is None:
            self.send_error(404)
            return
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        self.send_response(204)
        self.end_headers()
        self.on_report(body)

    def log_message(self, *args):
        pass


def make_server(root, port=0, on_report=None):
    handler = functools.partial(PageHandler, directory=root, on_report=on_report)
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)


def main():
    parser = argparse.ArgumentParser(description="serve the page on 127.0.0.1")
    parser.add_argument("dir")
    parser.add_argument("--port", type=int, default=8025)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.dir, "index.html")):
        sys.exit(f"serve.py: no index.html in {args.dir}: build the page first (./dev web)")
    try:
        server = make_server(args.dir, args.port)
    except OSError as error:
        sys.exit(f"serve.py: cannot listen on 127.0.0.1:{args.port}: {error.strerror}")
    print(f"serving {args.dir} at http://127.0.0.1:{server.server_port}/ (Ctrl-C ends)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
