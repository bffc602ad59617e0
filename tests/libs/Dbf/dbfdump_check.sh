#!/bin/bash
# Reads tables written by our Dbf with another implementation's dump tool and compares its listing:
# dbfdump_check.sh <dbfdump> <expected listing> <table>...
set -euo pipefail
dbfdump=$1 expected=$2
shift 2
diff -u "$expected" <(for table in "$@"; do echo "== $(basename "$table")"; "$dbfdump" -h "$table"; done)
