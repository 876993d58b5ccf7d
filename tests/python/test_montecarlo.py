# The Monte-Carlo study from Python against quendrix-response --monte-carlo --samples: the same
# seed gives the same boards, with one thread and with two.
import csv
import io
import threading

import numpy as np
import pytest

import quendrix

TOLERANCES = ["--tol-er", "0.02", "--tol-h", "0.001", "--tol-t", "0.0002", "--tol-w", "0.0005", "--tol-w-local",
              "--tol-len", "0.002"]
MODULE_TOLERANCES = dict(tol_er=0.02, tol_h_in=0.001, tol_t_in=0.0002, tol_w_in=0.0005, tol_w_local=True,
                         tol_len_in=0.002)


def close(csv_value, module_value):
    """A CSV field (%.9g: 9 digits, 5e-9 of the value at most; empty for none) against the module's value."""
    if csv_value == "":
        return np.isnan(module_value)
    return float(csv_value) == pytest.approx(module_value, rel=1e-8, abs=1e-300)


@pytest.mark.parametrize("threads", [1, 2])
def test_boards_equal_the_tools_samples(run_tool, tmp_path, threads):
    run_tool("QUENDRIX_RESPONSE", "--microstrip", "--monte-carlo", "40", "--seed", "7", "--threads", "2",
             "--max-loss", "0.5", "--n", "5", "--skirt", "3600", "--attenuation", "12", "--samples", "boards.csv",
             *TOLERANCES)
    rows = list(csv.DictReader(io.StringIO((tmp_path / "boards.csv").read_text())))
    mc = quendrix.design(f0=3e9, bw=900e6, n=5).monte_carlo(
        quendrix.microstrip(), 40, seed=7, threads=threads, max_loss=0.5, skirt=3.6e9, attenuation=12,
        **MODULE_TOLERANCES)
    assert mc.threads == threads and len(rows) == 40
    inch = 0.0254
    for i, row in enumerate(rows):
        assert close(row["d_er"], mc.draws["er"][i])
        for q in ("h", "t", "w"):
            assert close(row[f"d_{q}_in"], mc.draws[q][i] / inch)
        for j, strip in enumerate(mc.strip_names):
            assert close(row[f"d_w_{strip}_in"], mc.draws["w_local"][i, j] / inch)
            assert close(row[f"d_len_{strip}_in"], mc.draws["length"][i, j] / inch)
        for m in mc.methods:
            p = m.method
            assert row[f"{p}_pass"] == ("1" if m.passes[i] else "0")
            for column, values, scale in (("largest_loss_dB", m.largest_loss, 1), ("loss_flow_dB", m.loss_low, 1),
                                          ("loss_fhigh_dB", m.loss_high, 1),
                                          ("skirt_attenuation_dB", m.skirt_attenuation, 1),
                                          ("cross_low_MHz", m.cross_low, 1e-6), ("cross_high_MHz", m.cross_high, 1e-6)):
                assert close(row[f"{p}_{column}"], values[i] * scale), (i, p, column)
    for m in mc.methods:
        assert m.passed == int(m.passes.sum()) and m.yield_ == m.passed / 40
        low, high = m.interval
        assert low <= m.yield_ <= high
        assert set(m.alone) == {"er", "h", "t", "w", "length"}
        p5, p50, p95 = m.percentiles("largest_loss")
        assert p5 <= p50 <= p95


def test_the_study_releases_the_interpreter():
    # Another Python thread runs while a study does: it could not with the lock held.
    design = quendrix.design()
    ms = quendrix.microstrip()
    ticks = []
    stop = threading.Event()

    def tick():
        while not stop.is_set():
            ticks.append(1)
            stop.wait(0.001)

    t = threading.Thread(target=tick)
    t.start()
    try:
        before = len(ticks)
        design.monte_carlo(ms, 300, tol_er=0.02, threads=1)
        during = len(ticks) - before
    finally:
        stop.set()
        t.join()
    assert during > 5


def test_envelope_over_frequencies():
    f = np.linspace(2e9, 4e9, 11)
    mc = quendrix.design().monte_carlo(quendrix.microstrip(), 20, tol_er=0.02, envelope=f)
    e = mc.cristal.envelope
    assert all(len(e[k]) == 11 for k in ("low", "p5", "p50", "p95", "high"))
    assert np.all(e["low"] <= e["p50"]) and np.all(e["p50"] <= e["high"])
    assert quendrix.design().monte_carlo(quendrix.microstrip(), 2).cristal.envelope is None


@pytest.mark.parametrize("args, kwargs, message", [
    ((None, 10), dict(), "construction: a study needs one (ideal lines have no tolerances)"),
    ((quendrix.microstrip(), 0), dict(), "boards: 0 must be from 1 to 1000000"),
    ((quendrix.microstrip(), 10), dict(tol_er=1.5), "tol_er: 1.5 must be less than 1 (a relative tolerance)"),
    ((quendrix.microstrip(), 10), dict(tol_er=0.6), "tol_er: 0.6 can take er (2.2) below 1"),
    ((quendrix.microstrip(), 10), dict(tol_t_in=0.01), "tol_t: 0.01 in can make the strip thickness (0.0014 in) negative"),
    ((quendrix.microstrip(), 10), dict(tol_w_in=-0.1), "tol_w: -0.1 must be 0 or more"),
    ((quendrix.microstrip(), 10), dict(max_loss=0), "max_loss: 0 must be greater than 0"),
    ((quendrix.microstrip(), 10), dict(threads=300), "threads: 300 must be from 1 to 256, or 0 for every core"),
])
def test_bad_study_values_raise(args, kwargs, message):
    with pytest.raises(ValueError) as e:
        quendrix.design().monte_carlo(*args, **kwargs)
    assert str(e.value) == message
