# The Web Page live check's site on 127.0.0.1 (port 0): prints "port N", then
# one line per request: "request PATH cookie=COOKIE".
import http.server, socketserver, sys, threading

LOCK = threading.Lock()

PAGES = {
    # Tile A: its own cookie, and a link over the whole page.
    "/a": "<script>document.cookie='who=a; max-age=3600'</script>"
          "<a href='/a-next' style='position:fixed;inset:0;display:block;background:#fc0'>a</a>",
    "/a-next": "<p>a next</p>",
    # Tile B: a link over the top half; mail, file and new-window links along the bottom.
    "/b": "<a href='/b-next' style='position:fixed;left:0;top:0;width:100%;height:50%;background:#0cf'>next</a>"
          "<a href='mailto:someone@example.org' style='position:fixed;left:0;top:60%;width:30%;height:40%;background:#f0c'>mail</a>"
          "<a href='file:///etc/hostname' style='position:fixed;left:35%;top:60%;width:30%;height:40%;background:#c0f'>file</a>"
          "<a href='/popup' target='_blank' style='position:fixed;left:70%;top:60%;width:30%;height:40%;background:#0fc'>popup</a>",
    "/b-next": "<p>b next</p>",
    "/popup": "<p>popup</p>",
}

class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        # One write per line: the threads never interleave their lines.
        with LOCK:
            sys.stdout.write("request %s cookie=%s\n" % (self.path, self.headers.get("Cookie") or ""))
            sys.stdout.flush()
        body = PAGES.get(self.path)
        if body is None:
            self.send_response(404)
            self.end_headers()
            return
        data = ("<!doctype html><html><body style='margin:0'>" + body + "</body></html>").encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass

server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Handler)
print("port", server.server_address[1], flush=True)
server.serve_forever()
