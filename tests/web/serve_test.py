#!/usr/bin/env python3
"""The page's server against a folder with a link out, a link in, a subfolder and a FIFO, raw
requests of every bad kind, and bad ports on its command line.

    serve_test.py SERVE_PY
"""
import os
import socket
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[1])))
import serve  # noqa: E402


def fail(message):
    print(f"serve_test: {message}", file=sys.stderr)
    sys.exit(1)


def ask(port, request):
    """The status line and body the server answers a raw request with ("" when it answers nothing)."""
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        s.sendall(request)
        s.shutdown(socket.SHUT_WR)
        answer = b""
        while chunk := s.recv(65536):
            answer += chunk
    head, _, body = answer.partition(b"\r\n\r\n")
    return head.split(b"\r\n")[0].decode("latin-1"), body


def requests_test(folder):
    with open(os.path.join(folder, "index.html"), "w") as f:
        f.write("<p>page</p>")
    os.mkdir(os.path.join(folder, "sub"))
    with open(os.path.join(folder, "sub", "inner.js"), "w") as f:
        f.write("inner")
    os.symlink("/etc/passwd", os.path.join(folder, "out.js"))
    os.symlink("sub/inner.js", os.path.join(folder, "in.js"))
    os.mkfifo(os.path.join(folder, "fifo.js"))
    server = serve.make_server(folder, 0)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    port = server.server_port
    host = f"Host: 127.0.0.1:{port}\r\n".encode()
    cases = [
        # what, request, status, body or None
        ("the index", b"GET / HTTP/1.1\r\n" + host, "200", b"<p>page</p>"),
        ("a file with a query", b"GET /index.html?x=1&report HTTP/1.1\r\n" + host, "200", b"<p>page</p>"),
        ("a file in a subfolder", b"GET /sub/inner.js HTTP/1.1\r\n" + host, "200", b"inner"),
        ("a link to a file inside", b"GET /in.js HTTP/1.1\r\n" + host, "200", b"inner"),
        ("localhost with the port", f"GET / HTTP/1.1\r\nHost: localhost:{port}\r\n".encode(), "200", None),
        ("a link out of the folder", b"GET /out.js HTTP/1.1\r\n" + host, "404", None),
        ("a folder", b"GET /sub HTTP/1.1\r\n" + host, "404", None),
        ("a folder with its slash", b"GET /sub/ HTTP/1.1\r\n" + host, "404", None),
        ("a FIFO", b"GET /fifo.js HTTP/1.1\r\n" + host, "404", None),
        ("a way up", b"GET /../../etc/passwd HTTP/1.1\r\n" + host, "404", None),
        ("a way up, encoded", b"GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\n" + host, "404", None),
        ("a missing file", b"GET /none.js HTTP/1.1\r\n" + host, "404", None),
        ("a NUL", b"GET /index.html%00.js HTTP/1.1\r\n" + host, "400", None),
        ("a bare percent", b"GET /index.html% HTTP/1.1\r\n" + host, "400", None),
        ("a percent without hex", b"GET /%zz HTTP/1.1\r\n" + host, "400", None),
        ("bytes that are not UTF-8", b"GET /%ff HTTP/1.1\r\n" + host, "400", None),
        ("an absolute URL", b"GET http://127.0.0.1/ HTTP/1.1\r\n" + host, "400", None),
        ("no request line", b"\x01\x02\r\n", "400", None),
        ("no Host", b"GET / HTTP/1.1\r\n", "400", None),
        ("another host", b"GET / HTTP/1.1\r\nHost: attacker.example\r\n", "421", None),
        ("our address, another port", b"GET / HTTP/1.1\r\nHost: 127.0.0.1:1\r\n", "421", None),
        ("our address without the port", b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n", "421", None),
        ("a report nobody takes", b"POST /report HTTP/1.1\r\nContent-Length: 0\r\n" + host, "404", None),
        ("a report to another host", b"POST /report HTTP/1.1\r\nHost: evil\r\nContent-Length: 0\r\n", "421",
         None),
    ]
    try:
        for what, request, status, body in cases:
            line, got = ask(port, request + b"\r\n")
            if line.split(" ")[1:2] != [status]:
                fail(f"{what}: answered {line!r}, not {status}")
            if body is not None and got != body:
                fail(f"{what}: served {got[:60]!r}")
            if status != "200" and b"root:" in got:
                fail(f"{what}: served /etc/passwd")
    finally:
        server.shutdown()
    print(f"requests: {len(cases)} answered as expected, each with a status line")


def port_test(serve_py, folder):
    for port in ["0", "99999", "-1", "http", "8025x", "1" * 300]:
        run = subprocess.run([sys.executable, serve_py, folder, "--port", port], capture_output=True, text=True,
                             timeout=30)
        lines = run.stderr.splitlines()
        if run.returncode != 2 or len(lines) != 1 or "--port wants a port from 1 to 65535" not in lines[0]:
            fail(f"--port {port[:20]}: exit {run.returncode}, said {run.stderr!r}")
        if len(lines[0]) > 160:
            fail(f"--port {port[:20]}: a line of {len(lines[0])} characters")
    print("ports: out of range and not numbers refused in one line with exit code 2")


def main():
    if len(sys.argv) != 2:
        fail("usage: serve_test.py SERVE_PY")
    with tempfile.TemporaryDirectory() as folder:
        requests_test(folder)
        port_test(sys.argv[1], folder)


if __name__ == "__main__":
    main()
