#!/usr/bin/env python3
"""A speed-test server for the live checks, on 127.0.0.1 only: GET
/__down?bytes=N answers N bytes at RATE bytes a second per answer, POST /__up
reads the body and answers 200. Prints "port N" once it listens; logs each
request line. Usage: speedtest-server.py [RATE]"""
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlparse

RATE = float(sys.argv[1]) if len(sys.argv) > 1 else 1_250_000.0
CHUNK = 16384


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        sys.stdout.write("%s\n" % (fmt % args))
        sys.stdout.flush()

    def do_GET(self):
        url = urlparse(self.path)
        if url.path != "/__down":
            self.send_error(404)
            return
        try:
            total = max(0, min(int(parse_qs(url.query).get("bytes", ["0"])[0]), 100_000_000))
        except ValueError:
            total = 0
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(total))
        self.end_headers()
        start = time.monotonic()
        sent = 0
        block = b"x" * CHUNK
        try:
            while sent < total:
                n = min(CHUNK, total - sent)
                self.wfile.write(block[:n])
                sent += n
                ahead = sent / RATE - (time.monotonic() - start)
                if ahead > 0:
                    time.sleep(ahead)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0") or 0)
        left = length
        while left > 0:
            got = self.rfile.read(min(left, 65536))
            if not got:
                break
            left -= len(got)
        self.send_response(200 if urlparse(self.path).path == "/__up" else 404)
        self.send_header("Content-Length", "0")
        self.end_headers()


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print("port %d" % server.server_address[1], flush=True)
server.serve_forever()
