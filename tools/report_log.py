#!/usr/bin/python3
"""Writes the log the report's picture (docs/report.png) is made from: three hour files of a rig
whose azimuth turns at 6 steps a second and whose elevation sweeps its whole range, both Gray
with 360 pulses, with azimuth line L7 stuck active. Usage: report_log.py FOLDER"""

import os
import sys

HEADER = """# talvenix-cycle-log 1
# program: talvenix-test 1.1.0
# start: 2026-12-15T{h:02d}:00:00.000Z
# start-local: 2026-12-15T{l:02d}:00:00.000+01:00
# port: /dev/parport0
seconds,AzLB,AzMB,AzHB,ElLB,ElHB,AzCode,AzPulses,AzExcess,ElCode,ElPulses,ElExcess,AzGray,ElGray,AzBin,ElBin,AzAngle,ElAngle,marks
"""
ROWS_PER_HOUR = 13334  # a cycle every 270 ms


def gray(p):
    return p ^ (p >> 1)


def from_gray(g):
    p = 0
    while g:
        p ^= g
        g >>= 1
    return p


def main(folder):
    os.makedirs(folder, exist_ok=True)
    n = 0
    for hour in range(3):
        # The hour files of one recording carry its header; the rows continue its time.
        lines = [HEADER.format(h=3, l=4)]
        for _ in range(ROWS_PER_HOUR):
            az = n * 162 // 100 % 360
            el = n % 720 if n % 720 < 360 else 719 - n % 720
            word = gray(az) | 0x80  # L7 stuck active
            az_read = from_gray(word) % 360
            ms = n * 270
            lines.append(
                f"{ms // 1000}.{ms % 1000:03d},{word & 0x1F},{word & 0x3E0},{word & 0x7C00},"
                f"{gray(el) & 0x1F},{gray(el) & 0x3E0},Gray,360,0,Gray,360,0,{word},{gray(el)},"
                f"{az_read},{el},{az_read}.0,{el}.0,\n")
            n += 1
        with open(os.path.join(folder, f"2026-12-15T{3 + hour:02d}-00-00Z.csv"), "w") as f:
            f.write("".join(lines))


if __name__ == "__main__":
    main(sys.argv[1])
