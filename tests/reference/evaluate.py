#!/usr/bin/env python3
"""Independent double-precision evaluation of reference numbers in reference_values.h.

Run from anywhere:  python3 tests/reference/evaluate.py
It needs only the Python standard library. It evaluates, in double precision and without any of
the program's code, the numbers that reference_values.h attributes to it (kScript), and the
published ones it can re-derive, then compares each with the value quoted in the table. It prints
one line per number and exits with status 1 if any of them disagrees.

What it evaluates:
  - lowpass prototype element values (closed forms of the Tchebyscheff and Butterworth ladders,
    as tabulated by Matthaei, Young and Jones);
  - the filter order and the attenuation reached at a skirt frequency (bandpass mapping of the
    lowpass prototype);
  - the impedances and the required load of the worked design's electrical report (Matthaei's and
    Cristal's equations in double precision);
  - Wheeler's thick-strip stripline impedance at the width Wheeler's synthesis formula gives;
  - the frequency response of the stub filters: Matthaei's and Cristal's design equations in
    double precision, then the exact cascade of ideal lossless TEM lines (ABCD matrices, as in
    Pozar), between a source of z0 and a load of z0 (the terminations the mirror-symmetric
    networks are made for), and for even N also with the load g(n+1) z0 of the electrical report;
  - the quarter-wave frequency of a strip cut to the design's length (300 m wavelength at 1 MHz)
    when the speed of light is 299 792 458 m/s;
  - Pozar's stripline loss example (Wheeler's incremental-inductance rule in Pozar's closed
    forms): dielectric and conductor attenuation and the surface resistance of copper;
  - Hammerstad and Bekkadal's roughness factor at a few ratios of roughness to skin depth.
"""

import cmath
import math
import struct
import sys

failures = 0


def check(what, value, quoted, decimals):
    """The value must round to `quoted` at `decimals` decimals."""
    global failures
    ok = abs(value - quoted) <= 0.5 * 10.0 ** -decimals * (1.0 + 1e-6)
    if not ok:
        failures += 1
    print(f"{'ok  ' if ok else 'FAIL'} {what}: {value:.{decimals + 3}f} (table {quoted:.{decimals}f})")


def to_float32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


# --- Lowpass prototype ------------------------------------------------------------------------

def prototype(n, ripple_db, butterworth):
    """g(1)..g(n+1) of the lowpass ladder prototype (source g0 = 1)."""
    a = [math.sin((2 * k - 1) * math.pi / (2 * n)) for k in range(1, n + 1)]
    if butterworth:
        return [2.0 * ak for ak in a] + [1.0]
    beta = math.log(1.0 / math.tanh(ripple_db / 17.37))
    gamma = math.sinh(beta / (2 * n))
    b = [math.sin(k * math.pi / n) ** 2 + gamma ** 2 for k in range(1, n + 1)]
    g = [2.0 * a[0] / gamma]
    for k in range(2, n + 1):
        g.append(4.0 * a[k - 2] * a[k - 1] / (b[k - 2] * g[k - 2]))
    g.append(g[0] / g[n - 1])
    return g


PROTOTYPE_TABLE = [
    (2, 0.1, False, [0.8431, 0.6220, 1.3554]),
    (3, 0.1, False, [1.0316, 1.1474, 1.0316, 1.0000]),
    (4, 0.1, False, [1.1088, 1.3062, 1.7704, 0.8181, 1.3554]),
    (5, 0.1, False, [1.1468, 1.3712, 1.9750, 1.3712, 1.1468, 1.0000]),
    (1, 0.0, True, [2.0000, 1.0000]),
    (2, 0.0, True, [1.4142, 1.4142, 1.0000]),
    (3, 0.0, True, [1.0000, 2.0000, 1.0000, 1.0000]),
    (4, 0.0, True, [0.7654, 1.8478, 1.8478, 0.7654, 1.0000]),
    (5, 0.0, True, [0.6180, 1.6180, 2.0000, 1.6180, 0.6180, 1.0000]),
]


# --- Filter order from a skirt attenuation ------------------------------------------------------

def bandpass_frequency(f1, flow, fhigh):
    fo = math.sqrt(flow * fhigh)
    return abs((f1 / fo - fo / f1) / ((fhigh - flow) / fo))


def order(ripple_db, wanted_db, freq, butterworth):
    """(n, a2): sections needed for wanted_db at normalised frequency freq > 1, and the
    attenuation they give there."""
    if butterworth:
        x = math.log(10 ** (wanted_db / 10) - 1) / (2 * math.log(freq))
    else:
        tp = 10 ** (ripple_db / 10) - 1
        x = math.acosh(math.sqrt((10 ** (wanted_db / 10) - 1) / tp)) / math.acosh(freq)
    n = max(2, int(x + 0.999))
    if butterworth:
        a2 = 10 * math.log10(1 + freq ** (2 * n))
    else:
        a2 = 10 * math.log10(1 + (10 ** (ripple_db / 10) - 1) * math.cosh(n * math.acosh(freq)) ** 2)
    return n, a2


# --- Stripline (Wheeler's thick strip) -----------------------------------------------------------

def stripline_thick_width(b, er, t, zo):
    """Wheeler's synthesis formula for a strip of thickness t between planes b apart."""
    a = math.sqrt(er) * zo / (30 * math.pi)
    x = t / b
    m = 2 / (1 + (2 / 3) * x / (1 - x))
    e = math.exp(math.pi * a)
    wo = (8 * (1 - x) / math.pi) * math.sqrt(e + 0.568) / (e - 1)
    dw = (x / math.pi) * (1 - 0.5 * math.log((x / (2 - x)) ** 2 + (0.0796 * x / (wo - 0.26 * x)) ** m))
    return b * (wo - dw)


def stripline_thick_impedance(b, er, t, w):
    """Wheeler's analysis formula for the same strip."""
    x = t / b
    temp = x / (1 - x)
    m = 2 / (1 + (2 / 3) * temp)
    dw = (temp / math.pi) * (1 - 0.5 * math.log((x / (2 - x)) ** 2 + (0.0796 * x / (w / b + 1.1 * x)) ** m))
    wp = w / (b - t) + dw
    y = 8 / (math.pi * wp)
    return 30 / math.sqrt(er) * math.log(1 + (y / 2) * (y + math.sqrt(y * y + 6.27)))


# --- Stub filters and their response --------------------------------------------------------------

def matthaei(n, theta1, d, g, ya):
    """Stub and line admittances by Matthaei's equations (g is g(1)..g(n+1), 0-based here)."""
    G = [None] + g  # 1-based
    tano1 = math.tan(theta1)
    ca = 2 * d * G[1]
    aj = [0.0] * (n + 1)
    an = [0.0] * (n + 1)
    aj[n - 1] = math.sqrt(ca * G[n + 1] / G[n - 1])
    aj[1] = math.sqrt(ca / G[2])
    temp1 = (ca * 0.5 * tano1) ** 2
    an[1] = math.sqrt(aj[1] ** 2 + temp1)
    an[n - 1] = math.sqrt(aj[n - 1] ** 2 + temp1)
    for k in range(2, n - 1):
        aj[k] = ca / math.sqrt(G[k] * G[k + 1])
        an[k] = math.sqrt(aj[k] ** 2 + temp1)
    ys = [0.0] * (n + 1)
    yl = [0.0] * n
    ys[1] = ya * G[1] * tano1 * (1 - d) + ya * (an[1] - aj[1])
    ys[n] = ya * (G[n] * G[n + 1] - d * G[1]) * tano1 + ya * (an[n - 1] - aj[n - 1])
    for k in range(2, n):
        ys[k] = ya * (an[k - 1] + an[k] - aj[k - 1] - aj[k])
        yl[k] = ya * aj[k]
    yl[1] = ya * aj[1]
    return ys[1:], yl[1:]


def cristal(n, theta1, h, g, ya):
    """Stub and line admittances by Cristal's equations."""
    G = [None] + g
    tau = 0.5 * math.tan(theta1)
    sqrth = math.sqrt(h)
    gg = [0.0] * (n + 2)
    gg[1] = 1 / math.sqrt(G[1])
    for i in range(2, n + 2):
        gg[i] = 1 / math.sqrt(G[i - 1] * G[i])
    a12 = [0.0] * (n + 2)
    a11 = [0.0] * (n + 2)
    a12[1] = gg[1] * sqrth
    a12[n + 1] = gg[n + 1] * sqrth
    a22 = [None, h * (gg[1] ** 2 + tau), h * (gg[n + 1] ** 2 + tau)]
    for i in range(2, n + 1):
        a11[i] = h * tau
        a12[i] = h * math.sin(theta1) * gg[i]
    ys = [0.0] * (n + 1)
    yl = [0.0] * n
    ys[n] = ya * (a22[2] + a11[n] - a12[n + 1] * (a12[n + 1] + a12[n])) / a12[n + 1] ** 2
    yl[n - 1] = ya * a12[n] / a12[n + 1]
    yl[1] = ya * a12[2] / a12[1]
    ys[1] = ya * (a22[1] + a11[2] - a12[1] * (a12[1] + a12[2])) / a12[1] ** 2
    if n > 2:
        ys[n - 1] = ya * (a11[n - 1] + a11[n] - a12[n] / a12[n + 1] - a12[n - 1])
        ys[2] = ya * (a11[2] + a11[3] - a12[2] / a12[1] - a12[3])
    if n > 3:
        yl[n - 2] = ya * a12[n - 1]
    if n > 4:
        yl[2] = ya * a12[3]
        for i in range(3, n - 1):
            ys[i] = ya * (a11[i] + a11[i + 1] - a12[i] - a12[i + 1])
            yl[i] = ya * a12[i + 1]
    return ys[1:], yl[1:]


def attenuation_db(stubs, lines, f, f0, zs, zl):
    """Insertion loss of stub 1, line 1, ..., stub n (admittances, each a quarter wave at f0),
    from a source zs to a load zl."""
    theta = 0.5 * math.pi * f / f0
    m = [[1, 0], [0, 1]]

    def times(p, q):
        return [[p[0][0] * q[0][0] + p[0][1] * q[1][0], p[0][0] * q[0][1] + p[0][1] * q[1][1]],
                [p[1][0] * q[0][0] + p[1][1] * q[1][0], p[1][0] * q[0][1] + p[1][1] * q[1][1]]]

    for k, ys in enumerate(stubs):
        # A short-circuited stub of admittance ys: input admittance -j ys cot(theta).
        m = times(m, [[1, 0], [-1j * ys / math.tan(theta), 1]])
        if k < len(lines):
            z = 1 / lines[k]
            m = times(m, [[math.cos(theta), 1j * z * math.sin(theta)], [1j * math.sin(theta) / z, math.cos(theta)]])
    (a, b), (c, d) = m
    s21 = 2 * math.sqrt(zs * zl) / (a * zl + b + c * zs * zl + d * zs)
    return -20 * math.log10(abs(s21))


def design(n, ripple_db, butterworth, f0, bw, z0=50.0):
    g = prototype(n, ripple_db, butterworth)
    theta1 = 0.5 * math.pi * (1 - (bw / 2) / f0)
    return g, matthaei(n, theta1, 1.0, g, 1 / z0), cristal(n, theta1, 1.0, g, 1 / z0)


def largest_attenuation(net, f1, f2, f0, zs, zl, steps=4000):
    return max(attenuation_db(*net, f1 + (f2 - f1) * i / steps, f0, zs, zl) for i in range(steps + 1))


# --- Losses -------------------------------------------------------------------------------------

MU0 = 4e-7 * math.pi
C0 = 299792458.0
COPPER_RESISTIVITY = 1.72e-8


def surface_resistance(f, resistivity):
    """Rs = 1/(sigma delta) = sqrt(pi f mu0 / sigma) of a smooth conductor."""
    return math.sqrt(math.pi * f * MU0 * resistivity)


def stripline_losses(b, er, t, w, z0, f, tan_d, rs):
    """(alpha_d, alpha_c) in Np/m by Pozar's closed forms."""
    alpha_d = math.pi * math.sqrt(er) * f * tan_d / C0
    if math.sqrt(er) * z0 < 120:
        a = 1 + 2 * w / (b - t) + (b + t) / (math.pi * (b - t)) * math.log((2 * b - t) / t)
        alpha_c = 2.7e-3 * rs * er * z0 * a / (30 * math.pi * (b - t))
    else:
        bb = 1 + b / (0.5 * w + 0.7 * t) * (0.5 + 0.414 * t / w + math.log(4 * math.pi * w / t) / (2 * math.pi))
        alpha_c = 0.16 * rs * bb / (z0 * b)
    return alpha_d, alpha_c


def main():
    print("Lowpass prototype element values (published table)")
    for n, ripple, butterworth, table in PROTOTYPE_TABLE:
        g = prototype(n, ripple, butterworth)
        for k, (value, quoted) in enumerate(zip(g, table), start=1):
            check(f"{'Butterworth' if butterworth else 'Tchebyscheff 0.1 dB'} n={n} g({k})", value, quoted, 4)

    print("Filter order, passband 2550 to 3450 MHz, 40 dB wanted")
    freq = bandpass_frequency(3600.0, 2550.0, 3450.0)
    check("normalised frequency of 3600 MHz", freq, 1.2847, 4)
    check("normalised frequency of 2443.75 MHz", bandpass_frequency(2443.75, 2550.0, 3450.0), 1.2847, 4)
    for butterworth, n_table, a2_table in ((False, 10, 41.73), (True, 19, 41.35)):
        n, a2 = order(0.1, 40.0, freq, butterworth)
        name = "Butterworth" if butterworth else "Tchebyscheff 0.1 dB"
        check(f"{name} n", n, n_table, 0)
        check(f"{name} a2", a2, a2_table, 2)
    n, a2 = order(0.1, 40.0, 2.0, True)
    check("Butterworth at normalised frequency 2: n", n, 7, 0)
    check("Butterworth at normalised frequency 2: a2", a2, 42.14, 2)

    print("Electrical report of the worked design, Tchebyscheff 0.1 dB, f0 3000 MHz, bw 900 MHz, 50 ohms")
    report = {
        5: {"one stub Matthaei": [13.678, 6.908, 6.979, 6.908, 13.678],
            "one stub Cristal": [12.669, 18.221, 16.759, 18.221, 12.669],
            "two stubs Matthaei": [27.356, 13.816, 13.957, 13.816, 27.356],
            "two stubs Cristal": [25.339, 36.443, 33.517, 36.443, 25.339],
            "line Matthaei": [38.659, 35.874, 35.874, 38.659],
            "line Cristal": [60.213, 84.621, 84.621, 60.213],
            "load": 50.00},
        4: {"one stub Matthaei": [14.303, 7.267, 7.267, 14.303],
            "one stub Cristal": [13.271, 18.691, 18.691, 13.271],
            "two stubs Matthaei": [28.606, 14.533, 14.533, 28.606],
            "two stubs Cristal": [26.541, 37.382, 37.382, 26.541],
            "line Matthaei": [38.373, 34.286, 38.373],
            "line Cristal": [58.768, 78.194, 58.768],
            "load": 67.77},
    }
    for n, quoted in report.items():
        g, (ysm, ylm), (ysc, ylc) = design(n, 0.1, False, 3000.0, 900.0)
        values = {"one stub Matthaei": [1 / y for y in ysm], "one stub Cristal": [1 / y for y in ysc],
                  "two stubs Matthaei": [2 / y for y in ysm], "two stubs Cristal": [2 / y for y in ysc],
                  "line Matthaei": [1 / y for y in ylm], "line Cristal": [1 / y for y in ylc]}
        for what, zs in values.items():
            for k, (z, q) in enumerate(zip(zs, quoted[what]), start=1):
                check(f"N={n} {what} {k}, ohms", z, q, 3)
        check(f"N={n} required load g(n+1) z0, ohms", g[n] * 50.0, quoted["load"], 2)

    print("Stripline, Wheeler's thick strip: b 0.125, er 10.2, t 0.0007, 20 ohms wanted")
    w = to_float32(stripline_thick_width(0.125, 10.2, 0.0007, 20.0))
    check("width of the estimate", w, 0.1265, 4)
    check("impedance at that width", stripline_thick_impedance(0.125, 10.2, 0.0007, w), 19.9996, 4)

    print("Response of the stub filters, f0 3000 MHz, 50 ohms, ideal lines (Matthaei, Cristal)")
    f0 = 3000.0

    def figures(label, n, butterworth, bw, rows, required_load=False):
        g, mat, cri = design(n, 0.1, butterworth, f0, bw)
        flow, fhigh = f0 - bw / 2, f0 + bw / 2
        zl = 50.0 * g[n] if required_load else 50.0
        for name, net in (("Matthaei", mat), ("Cristal", cri)):
            for what, quoted, decimals in rows[name]:
                if what == "ripple":
                    value = largest_attenuation(net, flow, fhigh, f0, 50.0, zl)
                else:
                    value = attenuation_db(*net, what, f0, 50.0, zl)
                check(f"{label} {name} {'ripple' if what == 'ripple' else f'at {what} MHz'}", value, quoted, decimals)

    figures("Tchebyscheff N=5", 5, False, 900.0, {
        "Matthaei": [("ripple", 0.1335, 4), (2550.0, 0.1335, 4), (3600.0, 12.546, 3)],
        "Cristal": [("ripple", 0.10145, 5), (2550.0, 0.1000, 4), (3600.0, 11.9525, 4)]})
    figures("Butterworth N=5", 5, True, 900.0, {
        "Matthaei": [(2550.0, 3.1050, 4), (3600.0, 12.64, 2)],
        "Cristal": [(2550.0, 3.0103, 4), (3600.0, 12.27, 2)]})
    figures("Tchebyscheff N=10", 10, False, 900.0, {
        "Matthaei": [(3600.0, 46.35, 2)], "Cristal": [(3600.0, 45.77, 2)]})
    figures("Butterworth N=19", 19, True, 900.0, {
        "Matthaei": [(2550.0, 2.8766, 4), (3600.0, 47.54, 2)],
        "Cristal": [(2550.0, 3.0103, 4), (3600.0, 46.11, 2)]})

    for bw, m, c in ((300.0, (0.1036, 4), (0.10015, 5)), (900.0, (0.1335, 4), (0.10145, 5)),
                     (1800.0, (0.2361, 4), (0.10926, 5))):
        figures(f"Tchebyscheff N=5 bw {bw:.0f} MHz", 5, False, bw,
                {"Matthaei": [("ripple",) + m], "Cristal": [("ripple",) + c]})
    # Even N between z0 and z0, and between z0 and the load g(n+1) z0 of the electrical report.
    figures("Tchebyscheff N=4", 4, False, 900.0, {
        "Matthaei": [("ripple", 0.115, 3)], "Cristal": [("ripple", 0.100, 3)]})
    figures("Tchebyscheff N=6", 6, False, 900.0, {
        "Matthaei": [("ripple", 0.1495, 4)], "Cristal": [("ripple", 0.104, 3)]})
    figures("Tchebyscheff N=4, port 2 in g(5) z0", 4, False, 900.0, {
        "Matthaei": [("ripple", 0.396, 3)], "Cristal": [("ripple", 0.327, 3)]}, required_load=True)

    print("Strips cut to the design's quarter-wave length, 300 m wavelength at 1 MHz")
    c = 299792458.0
    f0_mhz = 3000.0
    length_m = 300.0 / (4 * f0_mhz * math.sqrt(2.2))  # in er = 2.2; the ratio holds for any er
    quarter_wave = c / (4 * length_m * math.sqrt(2.2)) / 1e6
    check("quarter-wave frequency over f0", quarter_wave / f0_mhz, 0.99930819, 8)
    check("quarter-wave frequency below 3000 MHz, MHz", f0_mhz - quarter_wave, 2.075, 3)

    print("Pozar's stripline example: b 0.32 cm, er 2.20, t 0.01 mm, w 0.266 cm, 50 ohms, copper, tan_d 0.001, 10 GHz")
    rs = surface_resistance(10e9, COPPER_RESISTIVITY)
    alpha_d, alpha_c = stripline_losses(0.0032, 2.20, 0.01e-3, 0.266e-2, 50.0, 10e9, 0.001, rs)
    check("Rs, ohm", rs, 0.026, 3)
    check("alpha_d, Np/m", alpha_d, 0.155, 3)
    check("alpha_c, Np/m", alpha_c, 0.122, 3)
    check("total, dB/m", 20 * math.log10(math.e) * (alpha_d + alpha_c), 2.41, 2)

    print("Hammerstad and Bekkadal's roughness factor")
    for ratio, quoted in ((0.0, 1.0), (0.5, 1.2143), (1.0, 1.6051), (2.0, 1.8875), (10.0, 1.9955)):
        check(f"roughness {ratio} skin depths", 1 + (2 / math.pi) * math.atan(1.4 * ratio ** 2), quoted, 4)

    print(f"{failures} failed" if failures else "all agree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
