#!/usr/bin/env python3
"""A GitHub API stand-in for the live checks, on 127.0.0.1 only. It answers
the calls of one fetch for the token TOKEN (others get 401): /user,
/search/issues (review requests 3, assigned 5, own pull requests 2),
/notifications (4) and the GraphQL calendar (26 weeks). Prints "port N" once
it listens, then one line per request. Usage: github-server.py TOKEN"""
import json
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlparse

TOKEN = sys.argv[1]


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def answer(self, status, body):
        data = json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def handle_any(self):
        url = urlparse(self.path)
        length = int(self.headers.get("Content-Length") or 0)
        if length:
            self.rfile.read(length)
        authorised = self.headers.get("Authorization") == "Bearer " + TOKEN
        sys.stdout.write("request %s %s %s\n" % (self.command, url.path, "token" if authorised else "other"))
        sys.stdout.flush()
        if not authorised:
            return self.answer(401, {"message": "Bad credentials"})
        if url.path == "/user":
            return self.answer(200, {"login": "mona"})
        if url.path == "/search/issues":
            q = parse_qs(url.query).get("q", [""])[0]
            n = 3 if "review-requested:" in q else 5 if "assignee:" in q else 2
            return self.answer(200, {"total_count": n, "items": []})
        if url.path == "/notifications":
            return self.answer(200, [{"id": str(i)} for i in range(4)])
        if url.path == "/graphql":
            weeks = [{"contributionDays": [{"contributionCount": (w + d) % 5} for d in range(7)]} for w in range(26)]
            cal = {"totalContributions": 321, "weeks": weeks}
            return self.answer(200, {"data": {"viewer": {"contributionsCollection": {"contributionCalendar": cal}}}})
        return self.answer(404, {"message": "Not Found"})

    do_GET = handle_any
    do_POST = handle_any


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print("port %d" % server.server_address[1], flush=True)
server.serve_forever()
