#!/usr/bin/env python3
"""The result a finished full-wave run would have given had it ended earlier.

    em_retime.py RUN_DIR PERIODS OUT_DIR

RUN_DIR is a simulation folder quendrix-em has run (simulate.py, its set-up files and the
engine's probe signals in openems/). OUT_DIR becomes a copy of it whose probe signals end at
PERIODS periods of F0, and whose em-result.txt is worked out from them by the script's own
post-processing. The time-domain method is causal, so a signal cut at a step is exactly what a
run ended at that step records: one long run gives the result of every shorter one. Then
`quendrix-em --report` reads OUT_DIR (or its parent) as any other result.

Runs under the python that has openEMS's interface (Debian's /usr/bin/python3).
"""
import os
import shutil
import sys

import numpy as np
if not hasattr(np, 'float'):
    np.float = float
if not hasattr(np, 'int'):
    np.int = int
import openEMS


def values(script):
    """The script's constants (everything above main)."""
    g = {'__name__': 'values'}
    exec(open(script).read().split('\ndef main():')[0], g)
    return g


def cut(source, target, end):
    """Copy one probe file, keeping its rows at times up to `end` seconds."""
    with open(source) as i, open(target, 'w') as o:
        for line in i:
            if line.startswith('%') or not line.strip() or float(line.split()[0]) <= end:
                o.write(line)


def main():
    if len(sys.argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    run, periods, out = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    g = values(os.path.join(run, 'simulate.py'))
    if periods > g['RUN_PERIODS']:
        sys.stderr.write('em_retime.py: the run lasted %g periods, fewer than %g\n' % (g['RUN_PERIODS'], periods))
        return 1
    if os.path.exists(out):
        shutil.rmtree(out)
    os.makedirs(os.path.join(out, 'openems'))
    for name in os.listdir(run):
        if os.path.isfile(os.path.join(run, name)) and name not in ('em-result.txt', 'em.s2p', 'em.svg', 'openems.lock'):
            shutil.copy(os.path.join(run, name), os.path.join(out, name))
    end = periods / (g['F0'] * 1e6)
    for name in os.listdir(os.path.join(run, 'openems')):
        if name.startswith('port_'):
            cut(os.path.join(run, 'openems', name), os.path.join(out, 'openems', name), end)
    # The script itself, the engine's run replaced by nothing: its probes are already there.
    class Replayed(openEMS.openEMS):
        def Run(self, sim_path, **kw):
            pass

    openEMS.openEMS = Replayed  # what the script's `from openEMS import openEMS` takes
    script = os.path.join(out, 'simulate.py')
    g = {'__name__': '__main__', '__file__': script}
    exec(compile(open(script).read(), script, 'exec'), g)
    return 0


if __name__ == '__main__':
    sys.exit(main())
