# The response from Python against quendrix-response: its table to the printed digits, its
# Touchstone files through scikit-rf, and the band figures of the conversation's analysis.
import math

import numpy as np
import pytest

import quendrix

WORKED = dict(f0=3e9, bw=900e6, ripple=0.1, n=5, z0=50)


def table_rows(text):
    return [line.split() for line in text.splitlines() if line and not line.startswith("#")]


def module_rows(r, f_mhz):
    """The table's rows, formatted as quendrix-response formats them, from a Response."""
    rows = []
    for i, f in enumerate(f_mhz):
        row = [f"{f:.4f}"]
        for m in r.methods:
            row += [f"{m.s21_db[i]:.4f}", f"{m.s21_deg[i]:.3f}", f"{m.s11_db[i]:.4f}", f"{m.s11_deg[i]:.3f}"]
            if not math.isnan(m.delay[i]):
                row.append(f"{m.delay[i] * 1e9:.5f}")
        rows.append(row)
    return rows


# Each case: quendrix-response's options, and the same request to the module.
CASES = [
    ("ideal lines, from 0 Hz through 2*f0 (no delay there)", ["--from", "0", "--to", "6000", "--points", "41"],
     dict()),
    ("microstrip with losses", ["--from", "2400", "--to", "3600", "--points", "25", "--microstrip", "--tand", "0.0009",
                                "--rho", "1", "--roughness", "0.00005"],
     dict(construction=quendrix.microstrip(), tand=0.0009, rho=1, roughness_in=0.00005)),
    ("stripline into the required load", ["--from", "2000", "--to", "4000", "--points", "21", "--stripline", "--load",
                                          "required", "--n", "4"],
     dict(construction=quendrix.stripline(), load="required", n=4)),
    ("ideal lines into 75 ohms", ["--points", "11", "--load", "75"], dict(load=75)),
]


@pytest.mark.parametrize("name, options, request_", CASES, ids=[c[0] for c in CASES])
def test_response_equals_the_tools_table(run_tool, name, options, request_):
    rows = table_rows(run_tool("QUENDRIX_RESPONSE", *options))
    f_mhz = [float(row[0]) for row in rows]
    request_ = dict(request_)
    design = quendrix.design(**{**WORKED, "n": request_.pop("n", 5)})
    r = design.response(np.array(f_mhz) * 1e6, **request_)
    assert module_rows(r, f_mhz) == rows


def test_network_is_passive_reciprocal_and_agrees_with_the_touchstone_file(run_tool, tmp_path):
    skrf = pytest.importorskip("skrf")
    run_tool("QUENDRIX_RESPONSE", "--microstrip", "--tand", "0.0009", "--rho", "1", "--from", "1000", "--to", "5000",
             "--points", "81", "--touchstone", "bpf")
    ms = quendrix.microstrip()
    design = quendrix.design(**WORKED)
    for method in ("matthaei", "cristal"):
        written = skrf.Network(str(tmp_path / f"bpf-{method}.s2p"))
        r = design.response(written.f, ms, tand=0.0009, rho=1)
        n = r.network(method)
        assert isinstance(n, skrf.Network) and n.name == method
        assert np.allclose(n.z0, 50)
        # Passive: no singular value of S above 1; lossy, so strictly below at f0.
        assert np.all(np.linalg.svd(n.s, compute_uv=False) <= 1 + 1e-12)
        assert np.all(n.s[:, 0, 1] == n.s[:, 1, 0])
        # The file holds dB to 1e-6 and degrees to 1e-8 (where the magnitude is above its floor).
        assert np.allclose(n.s_db, written.s_db, atol=2e-6)
        deg = np.angle(n.s * np.conj(written.s), deg=True)
        assert np.all(np.abs(deg[written.s_db > -250]) < 1e-6)


def test_network_with_the_required_load_references_port_2_to_it():
    pytest.importorskip("skrf")
    design = quendrix.design(**{**WORKED, "n": 4})
    r = design.response(np.linspace(2e9, 4e9, 5), load="required")
    assert r.z2 == pytest.approx(design.load) and r.z1 == 50
    assert np.allclose(r.network("cristal").z0[:, 1], design.load)


def test_band_figures_equal_the_conversations_analysis(conversation):
    # The worked example in microstrip, then its frequency analysis over 2400..3600 MHz in 9 steps.
    text = conversation([""] * 8 + ["1", "1", "", "", "", "", "1", "2400", "3600", "9", "", "", "", "", "4"])
    figures = quendrix.design(**WORKED).band_figures(quendrix.microstrip())
    for method, name in (("matthaei", "Per Matthaei:"), ("cristal", "Per Cristal:")):
        start = text.index(name)
        part = text[start:text.index("First Transmission Zero", start) + 60]  # this method's summary
        # The conversation's report holds its figures in single precision.
        f = {k: float(np.float32(v)) for k, v in figures[method].items() if v is not None}
        assert f"(Ripple) = {f['ripple']:8.4f} dB" in part
        assert f"Loss at Flow  = {f['loss_low']:8.4f} dB" in part
        assert f"Smallest Return Loss from Flow to Fhigh  = {f['return_loss']:8.4f} dB" in part
        assert f"MHz = {f['skirt_attenuation']:8.4f} dB" in part
        assert f"First Transmission Zero above Fo = {np.float32(figures[method]['first_zero'] / 1e6):10.3f} MHz" in part


@pytest.mark.parametrize("kwargs, message", [
    (dict(tand=0.001), "tand: needs a construction (ideal lines have no losses)"),
    (dict(construction=quendrix.microstrip(), tand=-1), "tand: -1 must be 0 or more"),
    (dict(construction=quendrix.microstrip(), rho=1e-9), "rho: 1e-09 must be 0 (perfect conductors) or at least 1e-06"),
    (dict(load=0), "load: 0 must be greater than 0 ohms, or 'required'"),
    (dict(load="matched"), "load: 'matched' is neither 'z0' nor 'required' (or give ohms)"),
])
def test_bad_analysis_values_raise(kwargs, message):
    with pytest.raises(ValueError) as e:
        quendrix.design().response(np.array([3e9]), **kwargs)
    assert str(e.value) == message


@pytest.mark.parametrize("f", [[-1.0], [float("nan")], [2e12], [[3e9]]])
def test_bad_frequencies_raise(f):
    with pytest.raises(ValueError, match=r"^f: "):
        quendrix.design().response(np.array(f))
