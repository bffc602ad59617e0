#!/usr/bin/python3
"""The cross condition of screen_bench computed with numpy over the same closes in memory.

    screen_numpy.py CLOSES_FILE [rounds]

CLOSES_FILE is what "screen_bench ROUNDS - FILE" writes: the adjusted day closes of every stock and the
engine's verdict on each stock's last bar. The closes are read into arrays first (not timed); each round
then computes, for every stock, both moving averages over all its bars (float64 running sums, as the
engine keeps them) and the cross at every bar: short above long now and not above it on the bar before.
Two ways are timed, and numpy is given the better: stocks of the same length together as one 2-D array,
and stock by stock over 1-D arrays (each small enough to stay in the caches). Prints the best round of
each and whether the verdicts on the last bar equal the engine's.
"""
import struct
import sys
import time

import numpy as np


def read_closes(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, count, short, long_ = struct.unpack_from("<4i", data, 0)
    if magic != 0x314C435A:
        raise SystemExit("not a closes file")
    at = 16
    series, verdicts = [], []
    for _ in range(count):
        (n,) = struct.unpack_from("<i", data, at)
        at += 4
        series.append(np.frombuffer(data, dtype="<f4", count=n, offset=at).astype(np.float64))
        at += 4 * n
        verdicts.append(data[at])
        at += 1
    return series, np.array(verdicts, dtype=bool), short, long_


def moving_average(closes, n):
    """Columns of the mean of the last n values; NaN where fewer than n bars lie behind."""
    sums = np.cumsum(closes, axis=1)
    out = np.full(closes.shape, np.nan)
    if closes.shape[1] >= n:
        out[:, n - 1] = sums[:, n - 1]
        out[:, n:] = sums[:, n:] - sums[:, :-n]
        out[:, n - 1:] *= 1.0 / n
    return out


def cross_by_length(groups, short, long_):
    """The cross at every bar of every stock, by groups of equal length."""
    result = {}
    for length, (rows, closes) in groups.items():
        a = moving_average(closes, short)
        b = moving_average(closes, long_)
        cross = np.zeros(closes.shape, dtype=bool)
        with np.errstate(invalid="ignore"):
            cross[:, 1:] = (a[:, 1:] > b[:, 1:]) & (a[:, :-1] <= b[:, :-1])
        result[length] = (rows, cross)
    return result


def cross_by_stock(series, short, long_):
    """The cross at every bar, stock by stock."""
    result = []
    for closes in series:
        if len(closes) == 0:
            result.append(None)
            continue
        row = closes.reshape(1, -1)
        a = moving_average(row, short)[0]
        b = moving_average(row, long_)[0]
        cross = np.zeros(len(closes), dtype=bool)
        with np.errstate(invalid="ignore"):
            cross[1:] = (a[1:] > b[1:]) & (a[:-1] <= b[:-1])
        result.append(cross)
    return result


def main():
    path = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    series, engine, short, long_ = read_closes(path)
    lengths = {}
    for i, s in enumerate(series):
        if len(s):
            lengths.setdefault(len(s), []).append(i)
    groups = {n: (np.array(rows), np.vstack([series[i] for i in rows])) for n, rows in lengths.items()}
    bars = sum(len(s) for s in series)
    best = float("inf")
    verdicts = None
    for _ in range(rounds):
        t0 = time.perf_counter()
        crosses = cross_by_length(groups, short, long_)
        took = time.perf_counter() - t0
        best = min(best, took)
        verdicts = np.zeros(len(series), dtype=bool)
        for rows, cross in crosses.values():
            verdicts[rows] = cross[:, -1]
    bestRows = float("inf")
    byStock = None
    for _ in range(rounds):
        t0 = time.perf_counter()
        crosses = cross_by_stock(series, short, long_)
        bestRows = min(bestRows, time.perf_counter() - t0)
        byStock = np.array([c is not None and bool(c[-1]) for c in crosses])
    same = int(np.sum(verdicts == engine))
    sameRows = int(np.sum(byStock == engine))
    print("numpy %s: %d stocks, %d bars, MA(%d) and MA(%d) crossing, best of %d rounds:"
          % (np.__version__, len(series), bars, short, long_, rounds))
    print("  2-D by length   %9.1f ms (%.1f bars/us)" % (best * 1000, bars / (best * 1e6)))
    print("  stock by stock  %9.1f ms (%.1f bars/us)" % (bestRows * 1000, bars / (bestRows * 1e6)))
    print("  numpy's better: %.1f ms" % (min(best, bestRows) * 1000))
    print("verdicts on the last bar: %d hits; equal to the engine's for %d (2-D) and %d (by stock) of %d stocks"
          % (int(verdicts.sum()), same, sameRows, len(series)))
    same = min(same, sameRows)
    return 0 if same == len(series) else 2


if __name__ == "__main__":
    sys.exit(main())
