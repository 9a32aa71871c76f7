#!/usr/bin/env python3
"""Tiles of known colours for the tests of the map, made three ways.

  tile_fixtures.py colour Z X Y
      prints the tile's colour as "R G B"
  tile_fixtures.py serve PORT_FILE LOG_FILE [--status CODE] [--max-age SECONDS] [--delay MS]
      an HTTP tile server on 127.0.0.1 (a free port, written to PORT_FILE):
        /tiles/{z}/{x}/{y}.png  the tile's colour, with Cache-Control max-age
                                (default 3600) and an ETag; If-None-Match
                                with that ETag gets 304
        /html/...               an HTML page with status 200
        /big/...                a PNG signature followed by 3 MB
        /empty/...              status 200 and no body
      --status CODE answers every request with that status instead; --delay
      holds each answer back. Each request is logged as "STATUS PATH
      CONDITIONAL CONNECTIONS USER-AGENT": CONDITIONAL is 1 when it carried
      If-None-Match, CONNECTIONS the connections open at that moment, this
      one included. Runs until killed.
  tile_fixtures.py mbtiles PATH ZMIN ZMAX SOUTH WEST NORTH EAST [--not-images]
  tile_fixtures.py folder PATH ZMIN ZMAX SOUTH WEST NORTH EAST
      the tiles covering the box at each zoom, as an MBTiles file (rows
      stored TMS, bottom up, as the format wants) or a {z}/{x}/{y}.png folder.
"""
import http.server
import math
import os
import sqlite3
import struct
import sys
import threading
import time
import zlib


def colour(z, x, y):
    # Neighbours, and a tile and its row mirrored (the TMS flip), differ.
    return (40 + (x * 53 + z * 17) % 200, 40 + (y * 71 + z * 29) % 200, 40 + ((x + 2 * y) * 37 + z * 11) % 200)


def png(rgb, size=256):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    row = b"\x00" + bytes(rgb) * size
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(row * size, 9))
            + chunk(b"IEND", b""))


def tile_range(z, south, west, north, east):
    n = 2 ** z
    def column(lon):
        return min(n - 1, max(0, int((lon + 180.0) / 360.0 * n)))
    def row(lat):
        r = math.radians(lat)
        return min(n - 1, max(0, int((1.0 - math.asinh(math.tan(r)) / math.pi) / 2.0 * n)))
    for x in range(column(west), column(east) + 1):
        for y in range(row(north), row(south) + 1):
            yield x, y


def serve(port_file, log_file, status, max_age, delay):
    log = open(log_file, "a", buffering=1)
    lock = threading.Lock()
    busy = [0]

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        # Connections open now, kept-alive idle ones included.
        def setup(self):
            super().setup()
            with lock:
                busy[0] += 1

        def finish(self):
            with lock:
                busy[0] -= 1
            super().finish()

        def answer(self, code, body=b"", headers=()):
            if delay:
                time.sleep(delay / 1000.0)
            conditional = 1 if self.headers.get("If-None-Match") else 0
            with lock:
                log.write("%d %s %d %d %s\n" % (code, self.path, conditional, busy[0],
                                                self.headers.get("User-Agent", "").replace(" ", "_")))
            self.send_response(code)
            for name, value in headers:
                self.send_header(name, value)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            if status:
                return self.answer(status, b"failure", [("Content-Type", "text/plain")])
            parts = self.path.strip("/").split("/")
            if parts[0] == "html":
                return self.answer(200, b"<html><body>no tiles here</body></html>", [("Content-Type", "text/html")])
            if parts[0] == "big":
                return self.answer(200, b"\x89PNG\r\n\x1a\n" + b"\0" * (3 * 1024 * 1024), [("Content-Type", "image/png")])
            if parts[0] == "empty":
                return self.answer(200, b"", [("Content-Type", "image/png")])
            try:
                if parts[0] != "tiles":
                    raise ValueError(parts[0])
                z, x, y = int(parts[1]), int(parts[2]), int(parts[3].split(".")[0])
            except (IndexError, ValueError):
                return self.answer(404, b"no such tile", [("Content-Type", "text/plain")])
            etag = '"%d-%d-%d"' % (z, x, y)
            caching = [("Cache-Control", "max-age=%d" % max_age), ("ETag", etag)]
            if self.headers.get("If-None-Match") == etag:
                return self.answer(304, b"", caching)
            return self.answer(200, png(colour(z, x, y)), [("Content-Type", "image/png")] + caching)

    class Server(http.server.ThreadingHTTPServer):
        daemon_threads = True

        def handle_error(self, request, client_address):
            pass  # a client that hung up (as on a body too large for a tile)

    server = Server(("127.0.0.1", 0), Handler)
    with open(port_file + ".part", "w") as out:
        out.write("%d\n" % server.server_address[1])
    os.rename(port_file + ".part", port_file)
    server.serve_forever()


def write_tiles(kind, path, zmin, zmax, box, not_images=False):
    if kind == "mbtiles":
        db = sqlite3.connect(path)
        db.executescript("CREATE TABLE metadata (name TEXT, value TEXT);"
                         "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER,"
                         " tile_data BLOB);"
                         "CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row);")
        db.executemany("INSERT INTO metadata VALUES (?, ?)",
                       [("name", "Test colours"), ("format", "png"), ("minzoom", str(zmin)),
                        ("maxzoom", str(zmax)), ("attribution", "test tiles")])
    for z in range(zmin, zmax + 1):
        for x, y in tile_range(z, *box):
            data = b"<html>not a tile</html>" if not_images else png(colour(z, x, y), 16)
            if kind == "mbtiles":
                db.execute("INSERT INTO tiles VALUES (?, ?, ?, ?)", (z, x, 2 ** z - 1 - y, data))
            else:
                os.makedirs(os.path.join(path, str(z), str(x)), exist_ok=True)
                with open(os.path.join(path, str(z), str(x), "%d.png" % y), "wb") as out:
                    out.write(data)
    if kind == "mbtiles":
        db.commit()
        db.close()


def main(argv):
    command = argv[1]
    if command == "colour":
        print("%d %d %d" % colour(int(argv[2]), int(argv[3]), int(argv[4])))
    elif command == "serve":
        status = int(argv[argv.index("--status") + 1]) if "--status" in argv else 0
        max_age = int(argv[argv.index("--max-age") + 1]) if "--max-age" in argv else 3600
        delay = int(argv[argv.index("--delay") + 1]) if "--delay" in argv else 0
        serve(argv[2], argv[3], status, max_age, delay)
    elif command in ("mbtiles", "folder"):
        box = tuple(float(v) for v in argv[5:9])
        write_tiles(command, argv[2], int(argv[3]), int(argv[4]), box, "--not-images" in argv)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
