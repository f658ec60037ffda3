# The answer server of bench/custom-idle.sh on 127.0.0.1 (port 0): the
# recorded template answers by tests/custom/templates/answers/index.json, and
# /bench/items, a list of ITEMS items (about 78 bytes each: 26,785 make 2 MiB).
# With CHANGING set, each answer of /bench/items differs from the last (its
# prices move). Prints "port N", then "served PATH" for each answer.
# Usage: custom-answers.py ANSWERS_FOLDER ITEMS [CHANGING]
import http.server, json, os, socketserver, sys

folder, items = sys.argv[1], int(sys.argv[2])
changing = len(sys.argv) > 3 and sys.argv[3] == "1"
index = json.load(open(os.path.join(folder, "index.json")))
served = [0]


def items_body():
    step = served[0] if changing else 0
    served[0] += 1
    rows = [{"id": i, "name": "Item %05d" % i, "price": round((i * 7919 + step * 13) % 100000 / 100, 2),
             "tag": "t%04d" % (i % 9973), "note": "n%05d" % (i * 31 % 99991)}
            for i in range(items)]
    return json.dumps({"items": rows}, separators=(",", ":")).encode()


class Answers(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if path == "/bench/items":
            body, kind = items_body(), "application/json"
        else:
            name = index.get(path) or next((f for k, f in index.items() if k.endswith("*") and path.startswith(k[:-1])),
                                           None)
            if not name:
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            body = open(os.path.join(folder, name), "rb").read()
            kind = "application/rss+xml" if name.endswith(".rss") else "application/json"
        print("served", path, flush=True)
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Answers)
print("port", server.server_address[1], flush=True)
server.serve_forever()
