#!/usr/bin/env python3
"""Loopback HTTP(S) server for the tests.

Binds 127.0.0.1 on a free port and prints the port as its first stdout line. Each request is
logged as one line "REQ <method> <path>" to the --log file, or to stdout without one. Serves a
folder with Range requests plus a few special paths (see TestHttpServer.h). With --https the port also accepts TLS: a connection whose first byte
is a TLS handshake record is wrapped, any other is served as plain HTTP.
"""

import argparse
import mimetypes
import os
import posixpath
import re
import socket
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

CONTENT_TYPES = {
    ".mp4": "video/mp4",
    ".m4a": "audio/mp4",
    ".webm": "video/webm",
    ".mp3": "audio/mpeg",
    ".m3u8": "application/vnd.apple.mpegurl",
    ".ts": "video/mp2t",
    ".vtt": "text/vtt",
    ".srt": "application/x-subrip",
    ".jpg": "image/jpeg",
    ".jpeg": "image/jpeg",
    ".png": "image/png",
    ".webp": "image/webp",
    ".html": "text/html; charset=utf-8",
    ".json": "application/json",
    ".txt": "text/plain; charset=utf-8",
}

CHUNK = 16384
print_lock = threading.Lock()


def content_type(path):
    ext = os.path.splitext(path)[1].lower()
    return CONTENT_TYPES.get(ext) or mimetypes.guess_type(path)[0] or "application/octet-stream"


def parse_range(header, size):
    """(start, end) inclusive for a single "bytes=" range, None when absent, "bad" when unsatisfiable."""
    if not header:
        return None
    m = re.fullmatch(r"\s*bytes=(\d*)-(\d*)\s*", header)
    if not m or (m.group(1) == "" and m.group(2) == ""):
        return None
    if m.group(1) == "":
        length = int(m.group(2))
        if length == 0:
            return "bad"
        return (max(0, size - length), size - 1)
    start = int(m.group(1))
    end = int(m.group(2)) if m.group(2) else size - 1
    if start >= size or end < start:
        return "bad"
    return (start, min(end, size - 1))


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "TestHttpServer/1.0"

    def setup(self):
        ctx = self.server.ssl_context
        if ctx is not None:
            self.request.settimeout(10)
            try:
                first = self.request.recv(1, socket.MSG_PEEK)
            except OSError:
                first = b""
            if first == b"\x16":
                self.request = ctx.wrap_socket(self.request, server_side=True)
            self.request.settimeout(None)
        super().setup()

    def log_message(self, format, *args):
        pass

    def announce(self):
        target = urllib.parse.urlsplit(self.path).path
        with print_lock:
            log = self.server.log or sys.stdout
            log.write("REQ %s %s\n" % (self.command, target))
            log.flush()

    def send_body(self, data, rate):
        """Writes data, at most `rate` bytes per second when rate > 0; False when the client left."""
        try:
            if rate <= 0:
                if self.command != "HEAD":
                    self.wfile.write(data)
                return True
            if self.command == "HEAD":
                return True
            step = max(1, min(CHUNK, rate // 10))
            started = time.monotonic()
            sent = 0
            while sent < len(data):
                self.wfile.write(data[sent:sent + step])
                self.wfile.flush()
                sent += step
                delay = started + sent / rate - time.monotonic()
                if delay > 0:
                    time.sleep(delay)
            return True
        except (ConnectionError, ssl.SSLError, OSError):
            return False

    def reply(self, code, body, ctype="text/plain; charset=utf-8", headers=(), rate=0):
        self.send_response(code)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.send_body(body, rate)

    def do_HEAD(self):
        self.do_GET()

    def do_POST(self):
        self.announce()
        parts = urllib.parse.urlsplit(self.path)
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        if parts.path == "/echo":
            ctype = self.headers.get("Content-Type", "")
            self.reply(200, ("Content-Type: %s\n" % ctype).encode() + body)
        else:
            self.dispatch(parts, body)

    def do_GET(self):
        self.announce()
        self.dispatch(urllib.parse.urlsplit(self.path), b"")

    def dispatch(self, parts, body):
        query = urllib.parse.parse_qs(parts.query)
        rate = int(query.get("rate", ["0"])[0] or 0)
        path = parts.path
        m = re.fullmatch(r"/status/(\d{3})", path)
        if m:
            code = int(m.group(1))
            body = b"" if code in (204, 304) or code < 200 else ("status %d\n" % code).encode()
            self.reply(code, body, rate=rate)
            return
        m = re.fullmatch(r"/redirect/(\d+)", path)
        if m:
            n = int(m.group(1))
            to = query.get("to", ["/"])[0]
            location = to if n <= 1 else "/redirect/%d?%s" % (n - 1, urllib.parse.urlencode({"to": to}))
            self.reply(302, b"redirect\n", headers=[("Location", location)])
            return
        m = re.fullmatch(r"/slow/(\d+)", path)
        if m:
            self.reply(200, b"x" * int(m.group(1)), "application/octet-stream", rate=rate)
            return
        if path == "/headers":
            text = "".join("%s: %s\n" % (k, v) for k, v in self.headers.items())
            self.reply(200, text.encode("utf-8"), rate=rate)
            return
        if path == "/raw":
            data = bytes.fromhex(query.get("hex", [""])[0])
            self.reply(200, data, query.get("type", ["application/octet-stream"])[0], rate=rate)
            return
        self.serve_file(path, rate or self.server.file_rate)

    def serve_file(self, path, rate):
        root = self.server.root
        rel = posixpath.normpath(urllib.parse.unquote(path)).lstrip("/")
        full = os.path.join(root, rel) if root else ""
        if not root or rel.startswith("..") or not os.path.isfile(full):
            self.reply(404, b"not found\n")
            return
        with open(full, "rb") as f:
            data = f.read()
        size = len(data)
        wanted = parse_range(self.headers.get("Range"), size)
        if wanted == "bad":
            self.reply(416, b"", headers=[("Content-Range", "bytes */%d" % size)])
            return
        headers = [("Accept-Ranges", "bytes"), ("Last-Modified", self.date_time_string(os.path.getmtime(full)))]
        if wanted is None:
            self.reply(200, data, content_type(full), headers, rate)
            return
        start, end = wanted
        headers.append(("Content-Range", "bytes %d-%d/%d" % (start, end, size)))
        self.reply(206, data[start:end + 1], content_type(full), headers, rate)


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # clients that refuse the certificate or hang up early are expected here
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default="")
    parser.add_argument("--rate", type=int, default=0, help="bytes per second for the folder's files")
    parser.add_argument("--cert", default="")
    parser.add_argument("--key", default="")
    parser.add_argument("--log", default="", help="file for the request lines")
    args = parser.parse_args()

    server = Server(("127.0.0.1", 0), Handler)
    server.root = os.path.abspath(args.root) if args.root else ""
    server.file_rate = args.rate
    server.ssl_context = None
    server.log = open(args.log, "a", encoding="utf-8") if args.log else None
    if args.cert:
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(args.cert, args.key or None)
        server.ssl_context = ctx
    sys.stdout.write("%d\n" % server.server_address[1])
    sys.stdout.flush()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
