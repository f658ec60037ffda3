#!/usr/bin/env python3
"""A recorded-answer HTTP server on 127.0.0.1 for the custom widget process
tests: answers /tide.json from the file named on the command line (read at
each request, so a test can change the answer) and logs every request line
and its headers. Prints its port, then serves until it is stopped."""
import http.server
import sys

answer_file, log_file = sys.argv[1], sys.argv[2]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(log_file, "a") as log:
            log.write(self.requestline + "\n")
            for name, value in self.headers.items():
                log.write(f"{name}: {value}\n")
            log.write("\n")
        if self.path != "/tide.json":
            self.send_response(404)
            self.end_headers()
            return
        with open(answer_file, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Set-Cookie", "session=1; Path=/")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
