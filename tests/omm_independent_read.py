#!/usr/bin/python3
"""Reads velmora-cli's output of each mean-elements form with readers that share no
code with it: sgp4.omm (CSV and XML), Python's json, and a few lines for KVN. Every
record must come back with its EPOCH moved by the time change and its RA_OF_ASC_NODE
turned, every other field as it was.

usage: omm_independent_read.py VELMORA_CLI
"""
import datetime
import json
import subprocess
import sys

from sgp4 import omm

SHIFT_SECONDS = 5400  # --hours 1 --minutes 30
RECORDS = [  # name, NORAD id, epoch, RAAN as loaded, RAAN as the element-set conversion turns it
    ("ISS (ZARYA)", "25544", "2024-01-17T03:44:17.946336", "247.4627", "270.0243"),
    ("SAT TWO", "99999", "2024-12-31T23:00:00.000001", "359.0000", "21.5616"),
]
FIELDS = ["OBJECT_NAME", "OBJECT_ID", "EPOCH", "MEAN_MOTION", "ECCENTRICITY", "INCLINATION",
          "RA_OF_ASC_NODE", "ARG_OF_PERICENTER", "MEAN_ANOMALY", "EPHEMERIS_TYPE",
          "CLASSIFICATION_TYPE", "NORAD_CAT_ID", "ELEMENT_SET_NO", "REV_AT_EPOCH", "BSTAR",
          "MEAN_MOTION_DOT", "MEAN_MOTION_DDOT"]
OTHER = {"OBJECT_ID": "1998-067A", "MEAN_MOTION": "15.72125391", "ECCENTRICITY": ".0006703",
         "INCLINATION": "51.6416", "ARG_OF_PERICENTER": "130.5360", "MEAN_ANOMALY": "325.0288",
         "EPHEMERIS_TYPE": "0", "CLASSIFICATION_TYPE": "U", "ELEMENT_SET_NO": "999",
         "REV_AT_EPOCH": "56353", "BSTAR": ".16538E-3", "MEAN_MOTION_DOT": ".20137E-3",
         "MEAN_MOTION_DDOT": "0"}


def values(record):
    name, norad, epoch, raan, _ = record
    return dict(OTHER, OBJECT_NAME=name, NORAD_CAT_ID=norad, EPOCH=epoch, RA_OF_ASC_NODE=raan)


def write_json(records):
    # Numbers as JSON numbers except where a catalog writes them as strings.
    out = []
    for r in records:
        v = values(r)
        out.append({k: (v[k] if k in ("OBJECT_NAME", "OBJECT_ID", "EPOCH", "CLASSIFICATION_TYPE")
                        else json.loads(v[k] if not v[k].startswith(".") else "0" + v[k]))
                    for k in FIELDS})
    return json.dumps(out, indent=4)


def write_csv(records):
    lines = [",".join(FIELDS)]
    for r in records:
        v = values(r)
        lines.append(",".join(('"%s"' % v[k]) if " " in v[k] else v[k] for k in FIELDS))
    return "\r\n".join(lines) + "\r\n"


def write_xml(records):
    text = '<?xml version="1.0" encoding="UTF-8"?>\n<ndm>\n'
    meta = ["OBJECT_NAME", "OBJECT_ID"]
    mean = ["EPOCH", "MEAN_MOTION", "ECCENTRICITY", "INCLINATION", "RA_OF_ASC_NODE",
            "ARG_OF_PERICENTER", "MEAN_ANOMALY"]
    tle = [k for k in FIELDS if k not in meta and k not in mean]
    for r in records:
        v = values(r)
        block = lambda keys: "".join("<%s>%s</%s>" % (k, v[k], k) for k in keys)
        text += ('<omm id="CCSDS_OMM_VERS" version="2.0"><header/><body><segment><metadata>%s</metadata>'
                 '<data><meanElements>%s</meanElements><tleParameters>%s</tleParameters></data>'
                 '</segment></body></omm>\n' % (block(meta), block(mean), block(tle)))
    return text + "</ndm>\n"


def write_kvn(records):
    text = ""
    for r in records:
        v = values(r)
        text += "CCSDS_OMM_VERS = 2.0\nCOMMENT made for the test\n"
        text += "".join("%s = %s\n" % (k, v[k]) for k in FIELDS) + "\n"
    return text


def read_kvn(text):
    records = []
    for line in text.splitlines():
        if not line.strip() or line.startswith("COMMENT"):
            continue
        key, value = (part.strip() for part in line.split("=", 1))
        if key == "CCSDS_OMM_VERS":
            records.append({})
        else:
            records[-1][key] = value.split(" [")[0]
    return records


def read_json(text):
    return [{k: str(v) for k, v in record.items()} for record in json.loads(text)]


FORMS = {
    "json": (write_json, read_json),
    "csv": (write_csv, lambda text: list(omm.parse_csv(text.splitlines()))),
    "xml": (write_xml, lambda text: list(omm.parse_xml(__import__("io").StringIO(text)))),
    "kvn": (write_kvn, read_kvn),
}


def moved_epoch(epoch):
    moment = datetime.datetime.strptime(epoch, "%Y-%m-%dT%H:%M:%S.%f")
    return (moment + datetime.timedelta(seconds=SHIFT_SECONDS)).strftime("%Y-%m-%dT%H:%M:%S.%f")


def main():
    cli = sys.argv[1]
    failures = 0
    for form, (write, read) in FORMS.items():
        text = write(RECORDS)
        run = subprocess.run([cli, "--hours", "1", "--minutes", "30", "-"], input=text.encode(),
                             capture_output=True)
        if run.returncode != 0:
            print("FAIL %s: exit %d: %s" % (form, run.returncode, run.stderr.decode()))
            failures += 1
            continue
        before, after = read(text), read(run.stdout.decode())
        for record, old, new in zip(RECORDS, before, after):
            expected = dict(old, EPOCH=moved_epoch(record[2]), RA_OF_ASC_NODE=record[4])
            if form == "json":
                expected["RA_OF_ASC_NODE"] = str(float(record[4]))
            if new != expected:
                diff = {k: (expected.get(k), new.get(k)) for k in set(expected) | set(new)
                        if expected.get(k) != new.get(k)}
                print("FAIL %s %s: %s" % (form, record[0], diff))
                failures += 1
        if len(after) != len(RECORDS):
            print("FAIL %s: %d records read back" % (form, len(after)))
            failures += 1
    passed = len(FORMS) * len(RECORDS) - failures
    print("%d passed, %d failed" % (passed, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
