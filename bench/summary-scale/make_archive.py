#!/usr/bin/env python3
"""Writes an archive of measurement files as a county office holds one, for
timing `ostrel-cli summary` at scale.

    make_archive.py FOLDER COUNT [--kind mixed|small|large] [--first N] [--variant V]

Files go 100 to a folder (FOLDER/village-NNN/season-N/), named and written as
the device names and writes them: GBK, CR LF, data lines
"YYYY-MM-DD,hh:mm:ss,lat,lon" of fields walked round, results lines at the
end.
  small  fields and tracks of 40 to 200 points (3 to 9 KB), as most are
  large  3,600-point files, the device's largest (about 150 KB)
  mixed  of every 100 files: 75 small, 5 large, 5 copies of a file before
         (another card copied in again), 10 notes and photos that are no
         measurements, 5 device files cut short or of broken lines
--first N numbers the files from N, so that a second call adds new files to
an archive (the "1% new files" of a cached run).
"""
import argparse
import math
import os
import random
import shutil

KINDS = ["面积", "车载", "长宽", "距离"]


def name_of(kind, index):
    # A distinct stamp per file: one measurement a minute from 2015 on.
    minutes = index
    year = 2015 + minutes // (365 * 24 * 60)
    day = (minutes // (24 * 60)) % 365
    month, mday = 1 + day // 31 % 12, 1 + day % 28
    hour, minute = (minutes // 60) % 24, minutes % 60
    return f"{kind}测量{year:04d}年{month:02d}月{mday:02d}日{hour:02d}时{minute:02d}分00秒.nmea"


def walk(rng, points, closed):
    """A field walked round (or a track driven), some hundred metres across."""
    lat0 = 30.0 + rng.random() * 10.0
    lon0 = 105.0 + rng.random() * 15.0
    rx, ry = 2e-4 + rng.random() * 1e-3, 2e-4 + rng.random() * 1e-3
    out = []
    for i in range(points):
        t = i / (points - 1 if not closed else points)
        if closed:
            a = 2 * math.pi * t
            lat, lon = lat0 + ry * math.sin(a), lon0 + rx * math.cos(a)
        else:
            lat, lon = lat0 + ry * 5 * t, lon0 + rx * 3 * t + 1e-4 * math.sin(9 * t)
        out.append((lat + rng.gauss(0, 2e-7), lon + rng.gauss(0, 2e-7)))
    if closed:
        out.append(out[0])
    return out


def device_file(rng, kind, points):
    closed = kind in ("面积", "长宽")
    lines = []
    second = 0
    for lat, lon in walk(rng, points, closed):
        second += 1
        h, m, s = 8 + second // 3600, second // 60 % 60, second % 60
        lines.append(f"2015-04-09,{h:02d}:{m:02d}:{s:02d},{lat:.7f},{lon:.7f}")
    if closed:
        lines.append(f"面积: {rng.uniform(500, 90000):.2f}平方米({rng.uniform(1, 100):.2f}亩)")
    lines.append(f"曲线: {rng.uniform(100, 5000):.2f}m")
    if not closed:
        lines.append(f"直线: {rng.uniform(50, 3000):.2f}m")
    return ("\r\n".join(lines) + "\r\n").encode("gbk")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("count", type=int)
    parser.add_argument("--kind", choices=["mixed", "small", "large"], default="mixed")
    parser.add_argument("--first", type=int, default=0)
    parser.add_argument("--variant", type=int, default=1,
                        help="another archive of the same shape for another number")
    args = parser.parse_args()
    rng = random.Random(args.variant * 1000003 + args.first)
    written = []
    for n in range(args.first, args.first + args.count):
        folder = os.path.join(args.folder, f"village-{n // 1000:03d}", f"season-{n // 100 % 10}")
        os.makedirs(folder, exist_ok=True)
        slot = n % 100 if args.kind == "mixed" else -1
        kind = KINDS[n % 4]
        if args.kind == "large" or 75 <= slot < 80:
            path, data = os.path.join(folder, name_of(kind, n)), device_file(rng, kind, 3600)
        elif 80 <= slot < 85 and written:
            source = written[rng.randrange(len(written))]
            shutil.copyfile(source, os.path.join(folder, name_of(KINDS[0], n)))
            continue
        elif 85 <= slot < 95:
            extension = "txt" if slot % 2 else "jpg"
            path, data = os.path.join(folder, f"note-{n}.{extension}"), os.urandom(rng.randrange(500, 20000))
        elif 95 <= slot:
            good = device_file(rng, kind, 60)
            path, data = os.path.join(folder, name_of(kind, n)), good[: len(good) // 2] + b"2015-04-09,xx,yy\r\n\xff\xfe"
        else:
            path, data = os.path.join(folder, name_of(kind, n)), device_file(rng, kind, rng.randrange(40, 200))
        with open(path, "wb") as out:
            out.write(data)
        if len(written) < 1000:
            written.append(path)


if __name__ == "__main__":
    main()
