#!/usr/bin/env python3
"""Reads an artwork DXF file with ezdxf and checks it against the Gerber file of the same
layout: one closed polyline of copper with the vertices of the Gerber region (to the Gerber
file's resolution), and one circle a via, as many as the Gerber file flashes pads.

    dxf_outline.py FILE.dxf FILE.gbr
Exit status 0 when they agree, 1 with the reason on standard error otherwise."""
import re
import sys

import ezdxf


def gerber(path):
    text = open(path).read()
    fmt = re.search(r"%FSLAX(\d)(\d)Y\d\d\*%", text)
    scale = 10 ** int(fmt.group(2))
    region = re.search(r"G36\*\n(.*?)G37\*", text, re.S).group(1)
    points = [(int(x) / scale, int(y) / scale) for x, y in re.findall(r"X(-?\d+)Y(-?\d+)D0[12]\*", region)]
    flashes = re.findall(r"X-?\d+Y-?\d+D03\*", text)
    return points, len(flashes), 1.0 / scale


def main(dxf_path, gbr_path):
    doc = ezdxf.readfile(dxf_path)
    auditor = doc.audit()
    if auditor.has_errors:
        return "ezdxf found errors in %s: %s" % (dxf_path, [str(e.message) for e in auditor.errors])
    msp = doc.modelspace()
    polylines = [e for e in msp if e.dxftype() == "POLYLINE"]
    circles = [e for e in msp if e.dxftype() == "CIRCLE"]
    if len(polylines) != 1 or polylines[0].dxf.layer != "COPPER" or not polylines[0].is_closed:
        return "%s: expected one closed polyline on COPPER, found %d" % (dxf_path, len(polylines))
    vertices = [(v.dxf.location.x, v.dxf.location.y) for v in polylines[0].vertices]
    points, flashes, resolution = gerber(gbr_path)
    if points[0] != points[-1]:
        return "%s: the region is not closed" % gbr_path
    points = points[:-1]
    if len(points) != len(vertices):
        return "%d vertices in the DXF file, %d in the Gerber region" % (len(vertices), len(points))
    for (x, y), (gx, gy) in zip(vertices, points):
        if abs(x - gx) > resolution or abs(y - gy) > resolution:
            return "DXF vertex (%r, %r) against Gerber (%r, %r)" % (x, y, gx, gy)
    if len(circles) != flashes or any(c.dxf.layer != "VIAS" for c in circles):
        return "%d via circles in the DXF file, %d pads in the Gerber file" % (len(circles), flashes)
    print("%s: one closed outline of %d vertices and %d vias, as in %s" % (dxf_path, len(vertices), len(circles), gbr_path))
    return None


if __name__ == "__main__":
    fault = main(sys.argv[1], sys.argv[2])
    if fault:
        print(fault, file=sys.stderr)
        sys.exit(1)
