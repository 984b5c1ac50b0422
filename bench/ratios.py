#!/usr/bin/env python3
"""Our figures as ratios to the peers', from one run of zep_bench (its JSON output).

Benchmarks named OPERATION/Store (ours) and OPERATION/PEER, with the same argument, were
measured in one run, their repetitions interleaved: each line gives the medians of ours and of
each peer, CPU and wall, and ours divided by the peer's (below 1: we take less). The command
benchmarks carry their ratios as counters (each iteration runs every program): their medians
are printed as they are, beside the load of the machine."""
import json
import os
import sys


def main(path):
    with open(path) as f:
        run = json.load(f)
    medians = {}
    for b in run["benchmarks"]:
        if b.get("aggregate_name") == "median":
            medians[b["run_name"]] = b
    print(f"load average while measuring: {' '.join(f'{x:.2f}' for x in run['context'].get('load_avg', []))}"
          f" (now {' '.join(f'{x:.2f}' for x in os.getloadavg())})")
    print(f"{'operation':<34}{'peer':<12}{'ours cpu':>11}{'peer cpu':>11}{'x cpu':>8}"
          f"{'ours wall':>11}{'peer wall':>11}{'x wall':>8}")
    for name, ours in medians.items():
        operation, _, who = name.partition("/Store")
        if not _:
            continue
        for peer in ("GKeyFile", "QSettings"):
            other = medians.get(f"{operation}/{peer}{who}")
            if not other:
                continue
            unit = ours["time_unit"]
            print(f"{operation + who:<34}{peer:<12}"
                  f"{ours['cpu_time']:>9.3f}{unit:<2}{other['cpu_time']:>9.3f}{unit:<2}"
                  f"{ours['cpu_time'] / other['cpu_time']:>8.2f}"
                  f"{ours['real_time']:>9.3f}{unit:<2}{other['real_time']:>9.3f}{unit:<2}"
                  f"{ours['real_time'] / other['real_time']:>8.2f}")
    for name, b in medians.items():
        if not name.startswith("Command/"):
            continue
        counters = {k: v for k, v in b.items() if k.endswith("_ms") or k.startswith(("cpu x", "wall x"))}
        print(f"{name}: " + ", ".join(f"{k} {v:.3g}" for k, v in counters.items()))


if __name__ == "__main__":
    main(sys.argv[1])
