# The artwork from Python: the files quendrix-layout writes, byte for byte, and the drawn strips
# and vias as data.
import numpy as np
import pytest

import quendrix


@pytest.mark.parametrize("options, construction, mm", [
    (["--microstrip"], quendrix.microstrip(), False),
    (["--stripline", "--mm"], quendrix.stripline(), True),
    (["--microstrip", "--compensate"], quendrix.microstrip(), False),
])
def test_files_equal_the_tools(run_tool, tmp_path, options, construction, mm):
    run_tool("QUENDRIX_LAYOUT", *options, "--prefix", "tool")
    layouts = quendrix.design().layout(construction, compensate="--compensate" in options)
    assert [l.method for l in layouts] == ["matthaei", "cristal"]
    for l in layouts:
        texts = {"gbr": l.gerber(mm), "drl": l.drill(mm), "dxf": l.dxf(mm), "svg": l.svg(mm)}
        names = l.write(str(tmp_path / "module"), mm)
        assert names == [str(tmp_path / f"module-{l.method}.{ext}") for ext in ("gbr", "drl", "dxf", "svg")]
        for ext, text in texts.items():
            tool = (tmp_path / f"tool-{l.method}.{ext}").read_text()
            assert text == tool, ext
            assert (tmp_path / f"module-{l.method}.{ext}").read_text() == tool


def test_drawn_strips_are_the_dimensional_designs():
    d = quendrix.design()
    ms = quendrix.microstrip()
    dims = d.dimensions(ms)
    (l,) = d.layout(ms, methods=["cristal"])
    for drawn, designed in zip(l.stubs + l.lines, dims.cristal.stubs + dims.cristal.lines):
        assert drawn["name"] == designed.name
        assert drawn["width"] == pytest.approx(designed.width, rel=1e-7)
        assert drawn["length"] == pytest.approx(designed.length, rel=1e-7)
    # The vias: a row across each stub end, on both sides of the through line.
    assert len(l.vias) == 4 * sum(l.vias_per_stub) // 2 or len(l.vias) == 2 * sum(l.vias_per_stub)
    assert np.allclose(l.outline.mean(axis=0)[1], 0, atol=1e-9)  # symmetric about the through line
    assert l.via_drill == pytest.approx(0.4e-3) and l.via_pad == pytest.approx(0.8e-3)


@pytest.mark.parametrize("kwargs, message", [
    (dict(via_drill=0.0005, via_pad=0.0004), "via_pad: 0.0004 m must be wider than the drill (0.0005 m)"),
    (dict(via_pitch=0.0005), "via_pitch: 0.0005 m must be at least the pad (0.0008 m)"),
    (dict(methods=["chebyshev"]), "method: 'chebyshev' is neither matthaei nor cristal"),
    (dict(methods=[]), "methods: name at least one of matthaei and cristal"),
    (dict(via_pad=float("inf")), "via_pad: 'inf' is not a finite number"),
    (dict(feed_length=-0.01), "feed_length: -0.01 m must be greater than 0"),
])
def test_bad_layout_values_raise(kwargs, message):
    with pytest.raises(ValueError) as e:
        quendrix.design().layout(quendrix.microstrip(), **kwargs)
    assert str(e.value) == message


def test_a_design_that_cannot_be_drawn_names_its_strips():
    # A thick substrate widens Matthaei's low-impedance stubs until neighbours meet.
    with pytest.raises(ValueError, match=r"^microstrip: Matthaei stubs \d and \d (touch|overlap)"):
        quendrix.design().layout(quendrix.microstrip(h_in=0.25))
