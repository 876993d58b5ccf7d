# The electrical and the dimensional design from Python: the conversation's report values to
# their digits, the library's own values bit for bit, and the bad values the tools refuse.
import math
import os
import subprocess

import numpy as np
import pytest

import quendrix
from conftest import program

# The worked example: Tchebyscheff 0.1 dB, N = 5, 3000 MHz, 900 MHz, 50 ohms.
WORKED = dict(f0=3e9, bw=900e6, ripple=0.1, n=5, z0=50)
# All defaults in the conversation, no storage, then: 3 to leave (electrical report only), or 1
# for the dimensional step with the construction chosen, its values the shipped ones.
ELECTRICAL = [""] * 8 + ["3"]
MICROSTRIP = [""] * 8 + ["1", "1", "", "", "", "", "4"]
STRIPLINE = [""] * 8 + ["1", "2", "", "", "", "", "4"]


def report_rows(text, first_field_digits):
    """The rows of a report table: lines whose first field is a row number."""
    rows = []
    for line in text.replace("\r", "").splitlines():
        fields = line.replace("*", " ").replace(",", " ").split()
        if fields and fields[0].isdigit() and len(fields) >= first_field_digits:
            rows.append(fields)
    return rows


def test_electrical_design_equals_the_conversations_report(conversation):
    rows = report_rows(conversation(ELECTRICAL), 5)
    d = quendrix.design(**WORKED)
    assert len(rows) == 5
    for k, row in enumerate(rows):
        # K, Matthaei, Cristal one stub; Matthaei, Cristal two stubs; then line K K+1 and its two.
        assert row[1:5] == [f"{x:.3f}" for x in (d.matthaei["stub"][k], d.cristal["stub"][k],
                                                  d.matthaei["stub_pair"][k], d.cristal["stub_pair"][k])]
        if k < 4:
            assert row[7:9] == [f"{d.matthaei['line'][k]:.3f}", f"{d.cristal['line'][k]:.3f}"]
    assert f"{d.load:.2f}" == "50.00"


@pytest.mark.parametrize("answers, construction", [
    (MICROSTRIP, quendrix.microstrip()),
    (STRIPLINE, quendrix.stripline()),
])
def test_dimensions_equal_the_conversations_report(conversation, answers, construction):
    text = conversation(answers)
    text = text[text.index("Two Short-Circuited Stubs"):]  # the dimensional report, after the electrical one
    rows = report_rows(text, 5)
    dims = quendrix.design(**WORKED).dimensions(construction)
    assert len(rows) == 5
    for k, row in enumerate(rows):
        m, c = dims.matthaei.stubs[k], dims.cristal.stubs[k]
        assert row[1:5] == [f"{x:.4f}" for x in (m.width_in, m.length_in, c.width_in, c.length_in)]
        if k < 4:
            m, c = dims.matthaei.lines[k], dims.cristal.lines[k]
            assert row[7:11] == [f"{x:.4f}" for x in (m.width_in, m.length_in, c.width_in, c.length_in)]
    system = [line for line in text.splitlines() if "Line Width =" in line][0]
    assert f"{dims.system.width_in:.4f}" in system


def library_values():
    out = subprocess.run([program("QUENDRIX_LIBRARY_VALUES"), "3000", "900", "5", "0.1", "50"],
                         capture_output=True, text=True, check=True).stdout
    values = {}
    for line in out.splitlines():
        name, value = line.rsplit(" ", 1)
        values[name] = float.fromhex(value)
    return values


def test_every_value_is_the_librarys_bit_for_bit():
    lib = library_values()
    d = quendrix.design(**WORKED)
    assert list(d.g[1:]) == [lib[f"g {k}"] for k in range(1, 7)]
    assert d.load == lib["load"]
    for k in range(5):
        assert d.matthaei["stub"][k] == lib[f"Matthaei stub {k + 1}"]
        assert d.cristal["stub"][k] == lib[f"Cristal stub {k + 1}"]
    for k in range(4):
        assert d.matthaei["line"][k] == lib[f"Matthaei line {k + 1}"]
        assert d.cristal["line"][k] == lib[f"Cristal line {k + 1}"]
    for medium, construction in (("microstrip", quendrix.microstrip(h_in=0.031, er=2.2, t_in=0.0014)),
                                 ("stripline", quendrix.stripline(h_in=0.062, er=2.2, t_in=0.0014))):
        dims = d.dimensions(construction)
        for method in ("Matthaei", "Cristal"):
            md = dims.method(method)
            for s in md.stubs + md.lines:
                key = f"{medium} {method} {s.name}"
                assert (s.width_in, s.length_in, s.eff, s.impedance) == \
                    (lib[key + " width"], lib[key + " length"], lib[key + " eff"], lib[key + " impedance"]), key
                # The SI values are the inches times 0.0254.
                assert s.width == s.width_in * 0.0254 and s.length == s.length_in * 0.0254
        assert dims.system.width_in == lib[f"{medium} system width"]


def test_metres_and_inches_give_the_same_substrate():
    inch = quendrix.microstrip(h_in=0.031, er=2.2, t_in=0.0014)
    metre = quendrix.microstrip(h=0.031 * 0.0254, er=2.2, t=0.0014 * 0.0254)
    assert (inch.h_in, inch.t_in, inch.er) == (metre.h_in, metre.t_in, metre.er)
    assert quendrix.microstrip().h_in == inch.h_in  # the shipped substrate by default


def test_order_from_a_skirt_and_the_prototype():
    # The order formula of the tools: 40 dB at 3600 MHz needs 10 sections of 0.1 dB ripple.
    n, reached = quendrix.order(3e9, 900e6, 3.6e9, 40)
    d = quendrix.design(f0=3e9, bw=900e6, skirt=3.6e9, attenuation=40)
    assert (d.n, d.attenuation_reached) == (n, reached) and n == 10 and reached >= 40
    assert d.skirt == 3.6e9 and quendrix.design(**WORKED).skirt is None
    # Butterworth: g(k) = 2 sin((2k-1) pi / 2n) (Matthaei, Young and Jones), within single precision.
    g = quendrix.prototype(4, response="butterworth")
    expected = [1] + [2 * math.sin((2 * k - 1) * math.pi / 8) for k in range(1, 5)] + [1]
    assert np.allclose(g, expected, rtol=1e-6)
    assert quendrix.design(n=4, response="butterworth").ripple == 3.0


@pytest.mark.parametrize("kwargs, message", [
    (dict(f0=-1e6), "f0: -1 must be greater than 0"),
    (dict(bw=7e9), "bw: 7000 must be greater than 0 and less than 2*f0 (6000)"),
    (dict(n=41), "n: 41 must be from 2 to 40"),
    (dict(n=1), "n: 1 must be from 2 to 40"),
    (dict(ripple=0), "ripple: 0 must be greater than 0"),
    (dict(ripple=float("nan")), "ripple: 'nan' is not a finite number"),
    (dict(response="elliptic"), "response: 'elliptic' is neither tchebyscheff nor butterworth"),
    (dict(z0=0), "z0: 0 must be greater than 0"),
    (dict(n=5, skirt=3.6e9), "n: cannot be combined with --skirt or --attenuation"),
    (dict(skirt=3e9, attenuation=40), "skirt: 3000 must be a frequency above 0 outside the passband 2550 to 3450 MHz"),
    (dict(skirt=3.6e9, attenuation=4000), "attenuation: no number of sections reaches 4000 dB at 3600 MHz"),
])
def test_bad_electrical_data_raise_in_the_tools_words(kwargs, message):
    with pytest.raises(ValueError) as e:
        quendrix.design(**kwargs)
    assert str(e.value) == message


@pytest.mark.parametrize("kwargs, error, message", [
    (dict(f0="3e9"), TypeError, "f0: a number is wanted, not str"),
    (dict(n=5.5), TypeError, "n: a whole number is wanted, not float"),
    (dict(n=10 ** 30), ValueError, "n: 1000000000000000000000000000000 is out of range"),
])
def test_values_of_the_wrong_kind_raise_naming_the_keyword(kwargs, error, message):
    with pytest.raises(error) as e:
        quendrix.design(**kwargs)
    assert str(e.value) == message
    assert quendrix.design(n=np.int64(6)).n == 6  # numpy scalars are numbers


@pytest.mark.parametrize("make, kwargs, message", [
    (quendrix.microstrip, dict(er=0.5), "er: 0.5 must be 1 or more"),
    (quendrix.stripline, dict(h_in=0.062, t_in=0.1), "t: 0.1 must be 0 or more and less than --h (0.062)"),
    (quendrix.microstrip, dict(h=0.001, h_in=0.031), "h: give h (metres) or h_in (inches), not both"),
])
def test_bad_constructions_raise(make, kwargs, message):
    with pytest.raises(ValueError) as e:
        make(**kwargs)
    assert str(e.value) == message


def test_an_unrealizable_strip_raises_naming_it():
    # A narrow band in a 1000-ohm system: lines of some 800 ohms, far narrower than any microstrip.
    with pytest.raises(ValueError, match=r"^microstrip: Matthaei line 1,2 \(773.189 ohms\) needs an unrealizable strip width$"):
        quendrix.design(z0=1000, bw=100e6).dimensions(quendrix.microstrip())
    with pytest.raises(ValueError, match=r"^stripline: Matthaei stub 1 \(.* ohms\) needs an unrealizable strip width$"):
        quendrix.design(z0=2000).dimensions(quendrix.stripline())


def test_help_is_readable():
    for item in (quendrix, quendrix.design, quendrix.Design, quendrix.Design.response, quendrix.Design.monte_carlo,
                 quendrix.Layout, quendrix.microstrip):
        assert item.__doc__ and len(item.__doc__) > 100
    assert "Hz" in quendrix.design.__doc__ and "metres" in quendrix.microstrip.__doc__
