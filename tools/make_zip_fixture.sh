#!/bin/bash
# Writes tests/core/fixtures/zip_sfx100.zip and zip_plain.zip (below).
# zip_sfx100.zip: an archive made by Debian's zip with 100 bytes of
# self-extractor stub in front of it (offsets inside the archive left as zip wrote them).
# Entries: readme.txt (deflated), data/ (folder), data/numbers.txt (deflated, larger than the
# reader's 16 KiB input buffer once compressed), empty.txt, stored.bin (stored, read-only).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/tests/core/fixtures/zip_sfx100.zip
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export TZ=UTC

printf 'ZexW data package\r\nLine two of the read-me.\r\n%.0s' {1..20} > readme.txt
mkdir data
# The test builds the same numbers: (i * i * 7919) mod 1000003 for i = 1..8000, one per line.
awk 'BEGIN { for (i = 1; i <= 8000; i++) printf "%d\n", (i * i * 7919) % 1000003 }' > data/numbers.txt
: > empty.txt
for i in $(seq 0 299); do printf "\\$(printf '%03o' $(( (i * 7 + 3) % 256 )))"; done > stored.bin
chmod 0444 stored.bin
touch -d '2007-02-09 13:36:20' readme.txt data data/numbers.txt empty.txt stored.bin

zip -q base.zip readme.txt data data/numbers.txt empty.txt
zip -q -0 base.zip stored.bin
head -c 100 /dev/zero | tr '\0' 'S' > stub.bin
mkdir -p "$(dirname "$out")"
cat stub.bin base.zip > "$out"
ls -l "$out"

# tests/core/fixtures/zip_plain.zip: the same kind of content from a second writer, Python's zipfile,
# whose entries carry no extra field. Entries: notes.txt (deflated, with an entry comment), sub/
# (folder), sub/empty.dat (stored, empty), sub/table.bin (stored); an archive comment at the end.
python3 - "$root/tests/core/fixtures/zip_plain.zip" <<'PY'
import sys, zipfile
def info(name, method, attr=0o100644 << 16):
    i = zipfile.ZipInfo(name, date_time=(2007, 2, 9, 13, 36, 20))
    i.compress_type = method
    i.external_attr = attr
    return i
with zipfile.ZipFile(sys.argv[1], "w") as z:
    notes = info("notes.txt", zipfile.ZIP_DEFLATED)
    notes.comment = b"entry comment"
    z.writestr(notes, "".join("Line %d of the notes\r\n" % i for i in range(1, 41)))
    z.writestr(info("sub/", zipfile.ZIP_STORED, (0o40755 << 16) | 0x10), b"")
    z.writestr(info("sub/empty.dat", zipfile.ZIP_STORED), b"")
    z.writestr(info("sub/table.bin", zipfile.ZIP_STORED), bytes((i * 7 + 3) % 256 for i in range(64)))
    z.comment = b"second writer"
PY
ls -l "$root/tests/core/fixtures/zip_plain.zip"
