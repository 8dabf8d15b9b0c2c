"""A static server for the assembled site, for the browser tools and tests (standard library only).

It serves a site folder as `zelvuna-server serve --web-root` does (types, the .br/.gz sibling the
browser accepts, immutable caching of content-hashed names, no-cache for the rest, a strict
Content-Security-Policy), and it is also an http proxy for the browser it drives:

  - requests for the site's host (http://localhost/ by default, a fixed origin, so a browser profile
    keeps its storage from one run to the next) are answered from the folder, and those that name no
    file go on to `backend` (a zelvuna-server) when one is given, as on the deployed origin;
  - requests for other servers on this machine (loopback addresses) are passed on with CORS headers
    added, so a scripted session may talk to the servers its command line names, as the native
    program does; anything else is refused (403), the browser's own calls home among them.
"""
import http.client
import ipaddress
import http.server
import re
import threading
import urllib.parse
from pathlib import Path

from webdriver import free_port

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".jpg": "image/jpeg",
    ".webp": "image/webp",
    ".svg": "image/svg+xml",
    ".wav": "audio/wav",
    ".ogg": "audio/ogg",
    ".ttf": "font/ttf",
    ".data": "application/octet-stream",
}
# zelvuna-server's policy, but for connect-src: a scripted session may talk to the servers its
# command line names, wherever they are.
CSP = ("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data: blob:; "
       "media-src 'self' blob:; connect-src 'self' http: https:; worker-src 'self'; manifest-src 'self'; "
       "object-src 'none'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'")
HASHED = re.compile(r"\.[0-9a-f]{8,}\.[A-Za-z0-9]+$")
HOP_BY_HOP = {"connection", "keep-alive", "proxy-connection", "proxy-authorization", "te", "trailer",
              "transfer-encoding", "upgrade"}
SITE_HOSTS = ("localhost", "127.0.0.1")


class SiteServer:
    """Serves `root`; `backend` (http://127.0.0.1:PORT) answers what is no file of the site."""

    def __init__(self, root, backend=None, port=None, hosts=SITE_HOSTS):
        self.root = Path(root).resolve()
        self.hosts = tuple(hosts)
        self.backend = urllib.parse.urlsplit(backend) if backend else None
        self.requests = []
        self.offline = False
        handler = type("Handler", (_Handler,), {"site": self})
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port or free_port()), handler)
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    @property
    def direct_url(self):
        return f"http://127.0.0.1:{self.port}/"

    def start(self):
        self.thread.start()
        return self

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()


def _loopback(host):
    try:
        return ipaddress.ip_address(host.strip("[]")).is_loopback
    except ValueError:
        return host == "localhost" or host.endswith(".localhost")


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    site = None

    def log_message(self, *args):
        pass

    def do_GET(self):
        self._handle()

    def do_HEAD(self):
        self._handle()

    def do_POST(self):
        self._handle()

    def do_PUT(self):
        self._handle()

    def do_DELETE(self):
        self._handle()

    def do_OPTIONS(self):
        self._handle()

    def _handle(self):
        url = urllib.parse.urlsplit(self.path)
        host = url.hostname or (self.headers.get("Host") or "").split(":")[0]
        local = host in self.site.hosts and (not url.port or url.port in (80, self.site.port))
        self.site.requests.append((self.command, url.path))
        if self.site.offline:
            self._plain(503, b"offline\n")
        elif local and self._serve_file(url.path):
            return
        elif local and self.site.backend:
            self._forward(self.site.backend, url, cors=False)
        elif local:
            self._plain(404, b"not found\n")
        elif _loopback(host):
            self._forward(url, url, cors=True)
        else:  # the browser's own calls home, and anything else off this machine, go nowhere
            self._plain(403, b"only this machine's servers are reached\n")

    # ---- The site's files ----

    def _serve_file(self, path):
        if self.command not in ("GET", "HEAD"):
            return False
        rel = urllib.parse.unquote(path).lstrip("/") or "index.html"
        target = (self.site.root / rel).resolve()
        if self.site.root not in target.parents or not target.is_file():
            return False
        body_path, encoding = self._encoded(target)
        body = body_path.read_bytes()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(target.suffix, "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "public, max-age=31536000, immutable" if HASHED.search(target.name)
                         else "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("X-Content-Type-Options", "nosniff")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Security-Policy", CSP)
        self.end_headers()
        if self.command == "GET":
            self.wfile.write(body)
        return True

    def _encoded(self, target):
        accepted = {e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")}
        for encoding, suffix in (("br", ".br"), ("gzip", ".gz")):
            sibling = target.with_name(target.name + suffix)
            if encoding in accepted and sibling.is_file():
                return sibling, encoding
        return target, None

    # ---- Passing requests on ----

    def _forward(self, target, url, cors):
        if cors and self.command == "OPTIONS" and self.headers.get("Access-Control-Request-Method"):
            self.send_response(204)
            self._cors_headers()
            self.send_header("Access-Control-Allow-Methods", "GET, HEAD, POST, PUT, DELETE, OPTIONS")
            self.send_header("Access-Control-Allow-Headers", self.headers.get("Access-Control-Request-Headers", "*"))
            self.send_header("Access-Control-Max-Age", "600")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if target.scheme != "http" or not target.hostname:
            self._plain(502, b"only http is passed on\n")
            return
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else None
        headers = {k: v for k, v in self.headers.items() if k.lower() not in HOP_BY_HOP and k.lower() != "host"}
        path = url.path or "/"
        if url.query:
            path += "?" + url.query
        try:
            conn = http.client.HTTPConnection(target.hostname, target.port or 80, timeout=60)
            conn.request(self.command, path, body=body, headers=headers)
            response = conn.getresponse()
            data = response.read()
            conn.close()
        except OSError as e:
            self._plain(502, f"{e}\n".encode())
            return
        self.send_response(response.status)
        for k, v in response.getheaders():
            if k.lower() not in HOP_BY_HOP and k.lower() != "content-length" and not k.lower().startswith("access-control-"):
                self.send_header(k, v)
        if cors:
            self._cors_headers()
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)

    def _cors_headers(self):
        self.send_header("Access-Control-Allow-Origin", self.headers.get("Origin") or "*")
        self.send_header("Access-Control-Allow-Credentials", "true")
        self.send_header("Access-Control-Expose-Headers", "*")
        self.send_header("Vary", "Origin")

    def _plain(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)
