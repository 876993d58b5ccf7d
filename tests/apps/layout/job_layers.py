"""A Gerber job file of quendrix-layout --board read as JSON: every layer it names is a file
written beside it with that file function, and every file of the set is named once.

    python3 job_layers.py PREFIX-M.gbrjob
"""
import glob
import json
import os
import re
import sys

path = sys.argv[1]
job = json.load(open(path))
folder = os.path.dirname(path) or "."
base = os.path.basename(path)[: -len(".gbrjob")]
named = [f["Path"] for f in job["FilesAttributes"]]
written = sorted(os.path.basename(p) for p in glob.glob(os.path.join(folder, base + "-*")) if re.search(r"-(top|inner|bottom|mask|outline)\.gbr$|-board\.drl$", p))
status = 0
if sorted(named) != written:
    print("%s names %s, the set is %s" % (path, sorted(named), written))
    status = 1
for f in job["FilesAttributes"]:
    text = open(os.path.join(folder, f["Path"])).read()
    said = "%TF.FileFunction," + f["FileFunction"] + "*%" if f["Path"].endswith(".gbr") else "TF.FileFunction," + f["FileFunction"]
    if said not in text:
        print("%s: %s does not declare %s" % (path, f["Path"], f["FileFunction"]))
        status = 1
copper = [m for m in job["MaterialStackup"] if m["Type"] == "Copper"]
if len(copper) != job["GeneralSpecs"]["LayerNumber"]:
    print("%s: %d copper layers in the stack-up for LayerNumber %d" % (path, len(copper), job["GeneralSpecs"]["LayerNumber"]))
    status = 1
sys.exit(status)
