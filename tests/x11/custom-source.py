# A custom widget's web source on 127.0.0.1 (port 0): prints "port N", then one
# line per request: "request PATH ua=… accept=… key=… cookie=…". Every answer
# sets a cookie, so a client that kept one would be seen sending it back.
import http.server, json, socketserver, sys, threading

LOCK = threading.Lock()
BODY = json.dumps({"level": 1.42, "place": "Harbour"}).encode()


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        h = self.headers
        with LOCK:
            sys.stdout.write("request %s ua=%s accept=%s key=%s cookie=%s\n" % (
                self.path, h.get("User-Agent") or "", h.get("Accept") or "", h.get("X-Tide-Key") or "", h.get("Cookie") or ""))
            sys.stdout.flush()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(BODY)))
        self.send_header("Set-Cookie", "session=abc; Path=/")
        self.end_headers()
        self.wfile.write(BODY)

    def log_message(self, *args):
        pass


server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Handler)
print("port", server.server_address[1], flush=True)
server.serve_forever()
