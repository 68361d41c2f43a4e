#!/usr/bin/env python3
"""Redemptions per second from zorblast-server access logs: the successes of all the logs given and
the time from the first to the last of them (the lines' own millisecond stamps), so the rate holds
however long the load tool ran after the coupons were spent. Prints "successes seconds per_second"."""
import sys
from datetime import datetime

stamps = []
for path in sys.argv[1:]:
    with open(path) as log:
        for line in log:
            if line.endswith(" success\n") and " GET /verifyCoupon " in line:
                stamps.append(datetime.strptime(line.split(" ", 1)[0], "%Y-%m-%dT%H:%M:%S.%fZ").timestamp())
if len(stamps) < 2:
    print(f"{len(stamps)} 0 0")
else:
    seconds = max(stamps) - min(stamps)
    print(f"{len(stamps)} {seconds:.3f} {round(len(stamps) / seconds) if seconds > 0 else 0}")
