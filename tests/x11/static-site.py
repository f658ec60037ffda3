# Serves the folder given on 127.0.0.1 (port 0) for the Web Page checks and
# benchmarks: prints "port N", then answers quietly.
import http.server, os, socketserver, sys

os.chdir(sys.argv[1])


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Quiet)
print("port", server.server_address[1], flush=True)
server.serve_forever()
