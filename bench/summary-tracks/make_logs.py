#!/usr/bin/env python3
"""Writes GPX logs of fields walked round, for timing `ostrel-cli summary`
over logs of many tracks against the same points as logs of one track.

    make_logs.py FOLDER FILES TRACKS POINTS

FILES files go 100 to a folder (FOLDER/day-NNN/), each of TRACKS <trk>s of
POINTS points (in two segments, so that every track has a gap), a point
every 5 s. The positions depend on the track's number over the whole set
alone, so two sets of the same FILES x TRACKS hold the same points.
"""
import math
import os
import sys


def ring(number, points):
    """A field of some 100 m by 70 m walked round, somewhere in the plain."""
    lat0 = 30.0 + (number % 997) * 0.003
    lon0 = 114.0 + (number // 997) * 0.003
    out = []
    for i in range(points):
        a = 2 * math.pi * i / (points - 1)
        wobble = 1.0 + 0.02 * math.sin(7 * a + number)
        out.append((lat0 + 0.0003 * wobble * math.sin(a), lon0 + 0.0005 * wobble * math.cos(a)))
    return out


def main():
    folder, files, tracks, points = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    number = 0
    for f in range(files):
        sub = os.path.join(folder, f"day-{f // 100:03d}")
        os.makedirs(sub, exist_ok=True)
        parts = ['<?xml version="1.0" encoding="UTF-8"?>\n'
                 '<gpx version="1.1" creator="field receiver" xmlns="http://www.topografix.com/GPX/1/1">\n']
        second = 0
        for t in range(tracks):
            walk = ring(number, points)
            number += 1
            parts.append(f"<trk><name>Field {number}</name>\n<trkseg>\n")
            for i, (lat, lon) in enumerate(walk):
                if i == points // 2:
                    parts.append("</trkseg>\n<trkseg>\n")
                    second += 20
                parts.append(f'<trkpt lat="{lat:.7f}" lon="{lon:.7f}"><ele>31.0</ele>'
                             f'<time>2024-05-{1 + second // 86400:02d}T{second // 3600 % 24:02d}:'
                             f'{second // 60 % 60:02d}:{second % 60:02d}Z</time></trkpt>\n')
                second += 5
            parts.append("</trkseg>\n</trk>\n")
        parts.append("</gpx>\n")
        with open(os.path.join(sub, f"log-{f:05d}.gpx"), "w", encoding="utf-8") as out:
            out.write("".join(parts))


if __name__ == "__main__":
    main()
