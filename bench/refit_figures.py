#!/usr/bin/python3
"""The refit's figures in the documents, from a run of the judges: no figure is typed.

    bench/refit_figures.py [--sets N] [--truth M] [--seed S]
runs the differential sweep (tests/refit_sweep.py, N random deep-space sets of every
class, random delays from a second to three weeks either way, judged by python3-sgp4)
and the numerical judge (tests/refit_truth.py, M sets) on velmora-cli (VELMORA_CLI, or a
release build in build-throughput), stores the figures per orbit class in
bench/refit_run.json and prints them into the README and the manual between their
"refit-table" markers. It fails, and writes nothing, if a judge finds a fault.

    bench/refit_figures.py --check
succeeds when the documents hold the tables this script prints from the stored run;
--print prints them there again (after a change of their wording).
"""

import argparse
import datetime
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(ROOT, "tests"))
import refit_sets  # noqa: E402

RUN = os.path.join(HERE, "refit_run.json")
README = os.path.join(ROOT, "README.md")
MANUAL = os.path.join(ROOT, "docs", "velmora-cli.1")
PYTHON = "/usr/bin/python3"

NAMES = {
    "geostationary": "Geostationary",
    "navigation": "Navigation",
    "Molniya": "Molniya",
    "Tundra": "Tundra",
    "transfer": "Transfer to GEO",
    "supersynchronous": "Supersynchronous",
    "lunar-distance": "Lunar distance",
    "retrograde": "Retrograde",
    "drag-laden": "Low perigee with drag",
    "225-minute boundary": "Period 225-240 min",
}


def distance(metres):
    """A distance as a reader takes it in: 8.5 m, 27 m, 2.2 km, 940 km, 76,686 km."""
    if metres is None or metres == float("inf"):
        return "-"
    if metres < 10.0:
        return "%.1f m" % metres
    if metres < 999.5:
        return "%.0f m" % metres
    if metres < 9950.0:
        return "%.1f km" % (metres / 1000.0)
    return "{:,.0f} km".format(metres / 1000.0)


def summarize(sweep, truth):
    """The figures per class from the judges' records."""
    classes = []
    for name in refit_sets.CLASSES:
        rows = [r for r in sweep if r["class"] == name and "writtenM" in r]
        judged = [r for r in truth if r["class"] == name]
        if not rows:
            continue
        plain = [r["plainM"] for r in rows]
        written = [r["writtenM"] for r in rows]
        entry = {"class": name, "sets": len(rows),
                 "plainMedianM": statistics.median(plain), "plainWorstM": max(p for p in plain if p != float("inf")),
                 "writtenMedianM": statistics.median(written), "writtenWorstM": max(written),
                 "beyondBound": sum(r["writtenM"] > r["boundM"] for r in rows),
                 "truthSets": len(judged)}
        for key in ("ownDayKm", "plainDayKm", "refitDayKm", "plainBeyondDayKm", "refitBeyondDayKm"):
            entry[key] = statistics.median(r[key] for r in judged) if judged else None
            entry[key.replace("DayKm", "DayWorstKm")] = max(r[key] for r in judged) if judged else None
        classes.append(entry)
    return classes


def km(value):
    return None if value is None else value * 1000.0


def manual_table(run):
    lines = ["Distance from the target at the new epoch, over %d random sets of every class with"
             % run["sweep"]["sets"],
             "delays of a second to three weeks either way (the run of %s):" % run["date"],
             ".PP", ".nf",
             "  Orbit                   Plain shift           Refitted             Sets beyond",
             "                          median    worst       median    worst      the bound"]
    for c in run["classes"]:
        lines.append("  %-23s %-9s %-11s %-9s %-10s %d of %d" % (
            NAMES[c["class"]], distance(c["plainMedianM"]), distance(c["plainWorstM"]),
            distance(c["writtenMedianM"]), distance(c["writtenWorstM"]), c["beyondBound"], c["sets"]))
    lines += [".fi", ".PP",
              "The largest distance over the first day from a numerical integration of the",
              "delayed launch (the Earth's J2 to J4, the Sun, the Moon and a calibrated drag), as a",
              "median over %d of those sets; the original set's own distance from the integration"
              % run["truth"]["sets"],
              "of its own launch is what the model itself costs:",
              ".PP", ".nf",
              "  Orbit                   Original's own   Plain shift   Refitted"]
    for c in run["classes"]:
        lines.append("  %-23s %-16s %-13s %s" % (NAMES[c["class"]], distance(km(c["ownDayKm"])),
                                                 distance(km(c["plainDayKm"])), distance(km(c["refitDayKm"]))))
    lines.append(".fi")
    return "\n".join(line.replace("-", "\\-") if not line.startswith(".") else line for line in lines)


def readme_table(run):
    lines = ["Over %d random sets of every class with delays of a second to three weeks either way"
             % run["sweep"]["sets"],
             "(`bench/refit_figures.py`, the run of %s): the distance from the target at the new" % run["date"],
             "epoch, how many sets were written beyond the bound, and the largest distance over the",
             "first day from a numerical integration of the delayed launch (median of %d sets; the"
             % run["truth"]["sets"],
             "original set's own, from the integration of its own launch, is what the model costs).",
             "",
             "| Orbit | Plain shift, median and worst | Refitted, median and worst | Sets beyond the bound "
             "| First day: original's own | plain shift | refitted |",
             "|---|---|---|---|---|---|---|"]
    for c in run["classes"]:
        lines.append("| %s | %s, %s | %s, %s | %d of %d | %s | %s | %s |" % (
            NAMES[c["class"]], distance(c["plainMedianM"]), distance(c["plainWorstM"]),
            distance(c["writtenMedianM"]), distance(c["writtenWorstM"]),
            c["beyondBound"], c["sets"], distance(km(c["ownDayKm"])),
            distance(km(c["plainDayKm"])), distance(km(c["refitDayKm"]))))
    return "\n".join(lines)


# Where each document holds its table.
MARKERS = {
    README: ("<!-- refit-table begin: printed by bench/refit_figures.py -->\n", "<!-- refit-table end -->\n",
             readme_table),
    MANUAL: ('.\\" refit-table begin: printed by bench/refit_figures.py\n', '.\\" refit-table end\n', manual_table),
}


def with_table(text, begin, end, table):
    pattern = re.compile(re.escape(begin) + ".*?" + re.escape(end), re.S)
    if not pattern.search(text):
        raise ValueError("no refit-table markers")
    return pattern.sub(lambda _: begin + table + "\n" + end, text, count=1)


def check():
    with open(RUN) as f:
        run = json.load(f)
    stale = []
    for path, (begin, end, table) in MARKERS.items():
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if with_table(text, begin, end, table(run)) != text:
            stale.append(os.path.relpath(path, ROOT))
    for path in stale:
        print("%s does not hold the refit table of bench/refit_run.json: run bench/refit_figures.py" % path)
    return 1 if stale else 0


def release_cli():
    cli = os.environ.get("VELMORA_CLI")
    if cli:
        return cli
    build = os.path.join(ROOT, "build-throughput")
    subprocess.run(["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DVELMORA_BUILD_GUI=OFF",
                    "-DVELMORA_BUILD_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "-j2", "--target", "velmora-cli"], check=True, stdout=subprocess.DEVNULL)
    return os.path.join(build, "cli", "velmora-cli")


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--print", action="store_true", help="print the stored run into the documents again")
    parser.add_argument("--sets", type=int, default=5000)
    parser.add_argument("--truth", type=int, default=500)
    parser.add_argument("--seed", type=int, default=2027)
    args = parser.parse_args(argv[1:])
    if args.check:
        return check()
    if args.print:
        with open(RUN) as f:
            write_tables(json.load(f))
        return 0
    cli = release_cli()
    with tempfile.TemporaryDirectory() as scratch:
        records = {}
        for judge, size in (("refit_sweep.py", args.sets), ("refit_truth.py", args.truth)):
            record = os.path.join(scratch, judge + ".json")
            run = subprocess.run([PYTHON, os.path.join(ROOT, "tests", judge), cli, "--sets", str(size), "--seed",
                                  str(args.seed), "--record", record])
            if run.returncode != 0:
                print("%s found faults: the figures are left as they were" % judge)
                return 1
            with open(record) as f:
                records[judge] = json.load(f)
    commit = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"], capture_output=True, text=True)
    run = {"date": datetime.date.today().isoformat(), "commit": commit.stdout.strip(),
           "classes": summarize(records["refit_sweep.py"], records["refit_truth.py"])}
    run["sweep"] = {"sets": sum(c["sets"] for c in run["classes"]), "seed": args.seed}
    run["truth"] = {"sets": sum(c["truthSets"] for c in run["classes"]), "seed": args.seed}
    with open(RUN, "w") as f:
        json.dump(run, f, indent=1)
        f.write("\n")
    write_tables(run)
    print(readme_table(run))
    return 0


def write_tables(run):
    for path, (begin, end, table) in MARKERS.items():
        with open(path, encoding="utf-8") as f:
            text = f.read()
        with open(path, "w", encoding="utf-8") as f:
            f.write(with_table(text, begin, end, table(run)))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
