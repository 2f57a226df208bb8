#!/usr/bin/env bash
# Shows that velmora-cli.exe under Wine writes the same bytes as the Linux velmora-cli:
# every mode of packaging/same_conversions.sh (LF and CRLF catalogs, --json, --all),
# then the desktop's --form conversion, checksums, standard input, OMM messages, the
# refit of a deep-space set and of a record, and input and output files with non-ASCII
# names. Needs WINEPREFIX set up by windows.sh.
#   packaging/windows/same_cli_output.sh LINUX-VELMORA-CLI VELMORA-CLI.EXE
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 LINUX-VELMORA-CLI VELMORA-CLI.EXE" >&2; exit 2; }
linux=$1 windows=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs that Wine itself failed to start, if any, are listed at the end.
export VELMORA_WINE_RETRIES=$work/wine-retries.log
run_windows() { bash "$here/wine_run.sh" "$windows" "$@"; }

# The Windows program as one command.
wine_cli=$work/velmora-cli-wine
printf '#!/bin/sh\nexec bash %q %q "$@"\n' "$here/wine_run.sh" "$windows" >"$wine_cli"
chmod +x "$wine_cli"
bash "$here/../same_conversions.sh" "$linux" "$wine_cli"
source "$here/../same_output.sh"

/usr/bin/python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
line1 = "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927"
line2 = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537"
for name, end in (("lf.tle", "\n"), ("crlf.tle", "\r\n")):
    with open(f"{work}/{name}", "w", newline="") as out:
        out.write(f"ISS (ZARYA){end}{line1}{end}{line2}{end}")
# A wrong checksum in each line, for --check and --fix-checksums.
with open(f"{work}/bad-checksums.tle", "w", newline="") as out:
    out.write(f"ISS (ZARYA)\r\n{line1[:-1]}0\r\n{line2[:-1]}0\r\n")
records = []
for n, (epoch, raan) in enumerate((("2024-02-13T23:31:30.123456", 24.7538), ("2023-12-31T23:59:59.999999", 359.9999))):
    records.append('{"OBJECT_NAME": "SAT %d", "OBJECT_ID": "1998-067A", "EPOCH": "%s", "MEAN_MOTION": 15.72125391, '
                   '"ECCENTRICITY": 0.0006703, "INCLINATION": 51.6416, "RA_OF_ASC_NODE": %s, '
                   '"ARG_OF_PERICENTER": 130.536, "MEAN_ANOMALY": 325.0288, "EPHEMERIS_TYPE": 0, '
                   '"CLASSIFICATION_TYPE": "U", "NORAD_CAT_ID": %d, "ELEMENT_SET_NO": 999, "REV_AT_EPOCH": 56353, '
                   '"BSTAR": 0.00016538, "MEAN_MOTION_DOT": 0.00020137, "MEAN_MOTION_DDOT": 0}' % (n, epoch, raan, 25544 + n))
with open(f"{work}/omm.json", "w") as out:
    out.write("[" + ",\n".join(records) + "]\n")
# The same in XML with CR LF line ends, references, CDATA and a comment by the values; and
# with a lone "&", which both must refuse at the same line and column.
segment = ("  <segment><metadata><OBJECT_NAME>SAT &amp; &#937;</OBJECT_NAME><OBJECT_ID><![CDATA[1998-067A]]>"
           "</OBJECT_ID></metadata>\r\n  <data><meanElements><!-- as published -->\r\n   <EPOCH>\r\n    %s\r\n"
           "   </EPOCH>\r\n   <RA_OF_ASC_NODE units=\"deg\">%s</RA_OF_ASC_NODE>\r\n  </meanElements></data></segment>\r\n")
xml = ('<?xml version="1.0" encoding="UTF-8"?>\r\n<ndm>\r\n <omm id="CCSDS_OMM_VERS" version="2.0"><body>\r\n' +
       segment % ("2024-02-13T23:31:30.123456", "24.7538") + segment % ("2023-12-31T23:59:59.999999", "359.9999") +
       " </body></omm>\r\n</ndm>\r\n")
for name, text in (("omm.xml", xml), ("malformed.xml", xml.replace("SAT &amp;", "SAT &", 1))):
    with open(f"{work}/{name}", "w", newline="") as out:
        out.write(text)
# A geostationary set, and the same satellite as a record, for --refit.
geo1 = "1 55841U 23045A   24201.33445566 -.00000275  00000-0  00000+0 0  9996"
geo2 = "2 55841   0.0512  85.1234 0001987 301.2345 150.1234  1.00271234 12345"
with open(f"{work}/deep-space.tle", "w", newline="") as out:
    out.write(f"GEO\r\n{geo1}\r\n{geo2}\r\n")
with open(f"{work}/deep-space.kvn", "w") as out:
    out.write("CCSDS_OMM_VERS = 2.0\nOBJECT_NAME = GEO\nNORAD_CAT_ID = 55841\nEPOCH = 2024-07-19T08:01:36.969024\n"
              "MEAN_MOTION = 1.00271234 [rev/day]\nECCENTRICITY = .0001987\nINCLINATION = 0.0512 [deg]\n"
              "RA_OF_ASC_NODE = 85.1234 [deg]\nARG_OF_PERICENTER = 301.2345 [deg]\nMEAN_ANOMALY = 150.1234 [deg]\n"
              f"BSTAR = 0\nMEAN_MOTION_DOT = -.00000275\nTLE_LINE1 = {geo1}\nTLE_LINE2 = {geo2}\n")
PY
non_ascii="$work/Bahnelemente-Spätzle-衛星.tle"
cp "$work/crlf.tle" "$non_ascii"

same() { same_output "$work" "$linux" "$wine_cli" "$@"; }
for input in "$work/lf.tle" "$work/crlf.tle" "$non_ascii"; do
  for mode in "--form" "--form --json" "--json" "--fix-checksums"; do
    # shellcheck disable=SC2086  # the options are words on purpose
    same --hours 1 --minutes 30 $mode "$input"
  done
done
same --check "$work/bad-checksums.tle"
same --fix-checksums --form "$work/bad-checksums.tle"
same --from 2024-02-13T23:31:30Z --to 2024-02-14T01:02:03.5Z --json "$work/omm.json"
same --hours -25 --format json "$work/omm.json"
same --hours 1 "$work/omm.xml"
same --hours 1 --json "$work/omm.xml"
same --hours 1 "$work/malformed.xml"
# The refit's fit and rounding give the same digits under Windows.
same --refit --hours 3 "$work/deep-space.tle"
same --refit --hours 3 "$work/deep-space.kvn"
same --hours 1 "$work/missing.tle"
same --hours x "$work/lf.tle"
same --version

# Standard input, and a written file with a non-ASCII name.
"$linux" --hours 2 - <"$work/crlf.tle" >"$work/linux.out"
run_windows --hours 2 - <"$work/crlf.tle" >"$work/windows.out"
cmp "$work/linux.out" "$work/windows.out"
"$linux" --hours 2 --form -o "$work/linux-Ausgabe-ü.tle" "$non_ascii"
run_windows --hours 2 --form -o "$work/windows-Ausgabe-ü.tle" "$non_ascii"
cmp "$work/linux-Ausgabe-ü.tle" "$work/windows-Ausgabe-ü.tle"
[ -z "$(find "$work" -name '.velmora-save-*')" ] || { echo "velmora-cli.exe left a temporary behind" >&2; exit 1; }
echo "velmora-cli.exe gave the Linux bytes in $((compared + 2)) further runs"
if [ -s "$VELMORA_WINE_RETRIES" ]; then
  echo "Wine ended these runs at once without any output, and they were run again:"
  cat "$VELMORA_WINE_RETRIES"
fi
