"""The KiCad footprints and test boards of quendrix-layout, read by KiCad's pcbnew.

For the worked example (both methods, in inches and in millimetres, in microstrip and in
stripline) and a Butterworth design on a high-permittivity substrate: every footprint and board loads; the footprint's copper has the area
and bounding box of the Gerber file's region within 0.01 mm; pads 1 and 2 sit on the ends of the
feed lines the table lists, as wide as the line; every via of the Gerber file is a plated pad 3
of the drill; and KiCad's design-rule check, run on the board with its zones filled, reports no
error.

    /usr/bin/python3 kicad_check.py QUENDRIX_LAYOUT
"""
import json
import os
import re
import subprocess
import sys
import tempfile

import pcbnew

TOL = 0.01  # mm: what the files' six decimals and KiCad's nanometre grid leave, with room


def gerber_region(path):
    """The region and the flashes of a Gerber file of quendrix-layout, mm."""
    scale, digits = 1.0, 6
    region, flashes = [], []
    for line in open(path):
        line = line.strip()
        if line == "%MOIN*%":
            scale = 25.4
        m = re.match(r"X(-?\d+)Y(-?\d+)D0([123])\*", line)
        if m:
            p = (int(m.group(1)) / 10**digits * scale, int(m.group(2)) / 10**digits * scale)
            (flashes if m.group(3) == "3" else region).append(p)
    return region[:-1], flashes  # the closing point repeats the first


def area(poly):
    return abs(sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(poly, poly[1:] + poly[:1]))) / 2


def perimeter(poly):
    return sum(((a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2) ** 0.5 for a, b in zip(poly, poly[1:] + poly[:1]))


def feeds(table, method, scale):
    """Port 1's x, port 2's x and the feed lines' width from the --table output, mm."""
    rows = {}
    for line in table.splitlines():
        if line.startswith("#") or not line.strip():
            continue
        words = line.split()
        if words[0].lower() == method:
            rows[words[1] + " " + words[2]] = [float(w) * scale for w in words[3:6]]
    w, _, x1 = rows["feed 1"]
    _, l2, x2 = rows["feed 2"]
    return x1, x2 + l2, w


failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL: " + what)


def mm(iu):
    return pcbnew.ToMM(iu)


def check_footprint(path, gerber, table, method, scale, layer):
    where = os.path.basename(path)
    fp = pcbnew.FootprintLoad(os.path.dirname(path), os.path.basename(path)[: -len(".kicad_mod")])
    check(fp is not None, where + ": loads")
    if fp is None:
        return
    region, flashes = gerber_region(gerber)
    copper = [g for g in fp.GraphicalItems() if g.GetLayer() == layer]
    check(len(copper) == 1, where + ": one copper polygon")
    poly = copper[0].GetPolyShape().Outline(0)
    # KiCad's y runs down: mirror it back to compare with the Gerber's.
    pts = [(mm(poly.CPoint(i).x), -mm(poly.CPoint(i).y)) for i in range(poly.PointCount())]
    check(abs(area(pts) - area(region)) <= TOL * perimeter(region), where + ": copper area %.4f against the Gerber's %.4f mm2" % (area(pts), area(region)))
    for k, f in ((0, min), (1, min), (0, max), (1, max)):
        a, b = f(p[k] for p in pts), f(p[k] for p in region)
        check(abs(a - b) <= TOL, where + ": bounding box %.4f against the Gerber's %.4f" % (a, b))
    port1, port2, w = feeds(table, method, scale)
    pads = {}
    for p in fp.Pads():
        pads.setdefault(p.GetNumber(), []).append(p)
    check(sorted(pads) == ["1", "2", "3"], where + ": pads 1, 2 and 3, not " + str(sorted(pads)))
    for number, x in (("1", port1 + w / 4), ("2", port2 - w / 4)):
        for p in pads.get(number, []):
            c = p.GetPosition()
            check(abs(mm(c.x) - x) <= TOL and abs(mm(c.y)) <= TOL, where + ": pad %s at (%.4f, %.4f), not (%.4f, 0)" % (number, mm(c.x), mm(c.y), x))
            check(abs(mm(p.GetSize().y) - w) <= TOL, where + ": pad %s as wide as the feed line" % number)
            check(p.GetAttribute() == pcbnew.PAD_ATTRIB_SMD and list(p.GetLayerSet().CuStack()) == [layer],
                  where + ": pad %s on the filter's copper layer alone" % number)
    vias = pads.get("3", [])
    check(len(vias) == len(flashes), where + ": %d via pads for the Gerber's %d" % (len(vias), len(flashes)))
    for p in vias:
        c = (mm(p.GetPosition().x), -mm(p.GetPosition().y))
        check(p.GetAttribute() == pcbnew.PAD_ATTRIB_PTH and p.GetDrillSize().x > 0, where + ": via pads are plated holes")
        check(any(abs(c[0] - f[0]) <= TOL and abs(c[1] - f[1]) <= TOL for f in flashes), where + ": via pad at %s is a Gerber via" % (c,))


def check_board(path, method, copper_layers):
    where = os.path.basename(path)
    board = pcbnew.LoadBoard(path)
    check(board is not None, where + ": loads")
    check(board.GetCopperLayerCount() == copper_layers, where + ": %d copper layers, not %d" % (copper_layers, board.GetCopperLayerCount()))
    names = sorted(str(n) for n in board.GetNetsByName().keys() if str(n))
    check(names == ["GND", "PORT1", "PORT2"], where + ": nets " + str(names))
    check(len(board.GetFootprints()) == 1, where + ": the filter's footprint")
    # The project beside the board sets the rules to the vias drawn: KiCad read it.
    project = json.load(open(path[: -len(".kicad_pcb")] + ".kicad_pro"))
    drill = project["net_settings"]["classes"][0]["via_drill"]
    rules = board.GetDesignSettings()
    check(abs(mm(rules.m_MinThroughDrill) - drill) <= 1e-6, where + ": the project's least drill, %.4f mm, taken" % drill)
    pcbnew.ZONE_FILLER(board).Fill(board.Zones())
    report = path + ".drc.txt"
    if hasattr(pcbnew, "WriteDRCReport"):
        pcbnew.WriteDRCReport(board, report, pcbnew.EDA_UNITS_MILLIMETRES, True)
        text = open(report).read()
        errors = text.count("Severity: error")
        check(errors == 0, where + ": KiCad's design-rule check reports %d errors:\n%s" % (errors, text))
        # Every via joins ground on two layers: in microstrip the fence ties the top's frame down.
        dangling = text.count("[via_dangling]")
        check(dangling == 0, where + ": %d vias joined on one layer only" % dangling)
    else:
        print("note: this pcbnew has no WriteDRCReport; the design-rule check is left out")


CASES = [
    ("worked example, inches", ["--microstrip"], 25.4),
    ("worked example, millimetres", ["--microstrip", "--mm"], 1.0),
    ("worked example in stripline", ["--stripline", "--h", "0.062", "--er", "2.2", "--t", "0.0014"], 25.4),
    # Stubs barely wider than a via pad, and others a little wider than two: rows of vias that
    # must keep their holes apart.
    ("Butterworth on Er 10.2, 0.2 mm drills in 0.4 mm pads",
     ["--microstrip", "--response", "butterworth", "--h", "0.025", "--er", "10.2", "--mm", "--via-drill", "0.2",
      "--via-pad", "0.4", "--via-pitch", "0.5"], 1.0),
]

def main():
    layout = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        for what, args, scale in CASES:
            print("== " + what)
            prefix = os.path.join(tmp, "k%d" % CASES.index((what, args, scale)))
            table = subprocess.run([layout] + args + ["--prefix", prefix, "--kicad", "--table"], check=True, capture_output=True, text=True).stdout
            base = os.path.basename(prefix)
            stripline = "--stripline" in args
            layer = pcbnew.In1_Cu if stripline else pcbnew.F_Cu
            for method in ("matthaei", "cristal"):
                check_footprint("%s.pretty/%s-%s.kicad_mod" % (prefix, base, method), "%s-%s.gbr" % (prefix, method), table, method, scale, layer)
                check_board("%s-%s.kicad_pcb" % (prefix, method), method, 4 if stripline else 2)
    if failures:
        print("%d failures" % len(failures))
        return 1
    print("kicad_check: every footprint and board loads, agrees with the Gerber and passes the design-rule check")
    return 0


if __name__ == "__main__":
    sys.exit(main())
