"""Logs of a known drift, and the check of driftlog's figures against them.

  known_drift.py make SEED WARM COOL DESCRIPTION TRUTH
      writes a log description (for logwrite) of a clock that drifts WARM s/day while warm
      and COOL s/day while cool, set at uneven intervals with a warm share each and a little
      noise, with faults among the sets: a bad set, an uncoded hour step, a 1980 record, coded
      sets and a "Learning disabled" one; TRUTH gets what a sound analysis must find.
  known_drift.py check TRUTH SUMMARY INTERVALS JSON
      checks driftlog's --summary, --intervals and --json of that log against the truth and
      an independent weighted least-squares fit of the same intervals.

The rules: an interval between sets is used when nothing spoils it and the later set has a
percentage or says "Learning disabled"; the headline is sum(error) / sum(days) over the used
intervals less outliers, its 95 % interval from the fit error = rate x days with variance
proportional to days; warm and cool from error = warm x days x p + cool x days x (1 - p)."""
import csv
import datetime
import json
import math
import random
import re
import sys

T975 = {}  # Student's t quantiles by degrees of freedom, as t_quantile finds them


def t_quantile(freedom):
    """The 97.5 % quantile of Student's t: its density integrated by Simpson's rule, the
    quantile found by bisection (independent of the library the program uses)."""
    if freedom in T975:
        return T975[freedom]

    def cdf(t):
        # P(T <= t) by Simpson's rule on the density, enough for three decimals.
        n = 4000
        c = math.exp(math.lgamma((freedom + 1) / 2) - math.lgamma(freedom / 2)) / math.sqrt(
            freedom * math.pi)
        h = t / n
        s = 0
        for i in range(n + 1):
            x = i * h
            f = c * (1 + x * x / freedom) ** (-(freedom + 1) / 2)
            s += f * (1 if i in (0, n) else 4 if i % 2 else 2)
        return 0.5 + s * h / 3

    low, high = 0.0, 20.0
    for _ in range(60):
        mid = (low + high) / 2
        if cdf(mid) < 0.975:
            low = mid
        else:
            high = mid
    T975[freedom] = (low + high) / 2
    return T975[freedom]


def make(seed, warm, cool, description, truth_path):
    rng = random.Random(seed)
    at = datetime.datetime(1993, 1, 4, 12, 0, 0)
    lines = [at.strftime("%Y-%m-%d %H:%M:%S.00") + " timeset long=4320000 c=-2 name=FIRST"]
    truth = {"warm": warm, "cool": cool, "intervals": []}
    number = 1
    fault_at = {40: "bad-set", 80: "outlier", 120: "time-back", 160: "learning", 30: "coded"}
    for i in range(200):
        days = rng.uniform(0.5, 3.0)
        nxt = at + datetime.timedelta(days=days)
        # Sets by day: a time of day from 06:00 to 18:00, so no error crosses midnight.
        if nxt.hour >= 18:
            nxt += datetime.timedelta(hours=12)
        if nxt.hour < 6:
            nxt = nxt.replace(hour=rng.randint(6, 17))
        nxt = nxt.replace(microsecond=0)
        days = (nxt - at).total_seconds() / 86400
        percent = rng.randint(10, 90)
        error = (warm * percent / 100 + cool * (1 - percent / 100)) * days + rng.gauss(
            0, 0.05 * math.sqrt(days))
        fault = fault_at.get(i)
        if fault == "outlier":
            error += 3600  # an hour step that no code explains
        hundredths = round(error * 100)
        error = hundredths / 100
        if fault == "bad-set":
            lines.append((at + datetime.timedelta(hours=3)).strftime("%Y-%m-%d %H:%M:%S.00") +
                         " timeset long=2147483647 c=1000 name=BROKEN")
            number += 1
        if fault == "time-back":
            lines.append("1980-01-01 00:00:00.00 killed")
            number += 1
        tod = nxt.hour * 360000 + nxt.minute * 6000 + nxt.second * 100
        code = percent
        if fault == "learning":
            code = -1
        if fault == "coded":
            code = -4
        name = "NET" if i % 3 else "GPS"
        lines.append(nxt.strftime("%Y-%m-%d %H:%M:%S.00") +
                     f" timeset long={tod + hundredths} c={code} name={name}")
        number += 1
        reason = {"bad-set": "bad-set", "outlier": "outlier", "time-back": "time-back",
                  "coded": "coded"}.get(fault, "")
        truth["intervals"].append({"to_record": number, "days": days, "error": error,
                                   "percent": percent if code >= 0 else None,
                                   "program": name, "reason": reason})
        at = nxt
    open(description, "w").write("\n".join(lines) + "\n")
    json.dump(truth, open(truth_path, "w"))


def fit(intervals):
    """The figures from the used intervals alone, by the rules, in plain Python."""
    used = [i for i in intervals if i["reason"] == ""]
    n = len(used)
    d = sum(i["days"] for i in used)
    e = sum(i["error"] for i in used)
    rate = e / d
    rss = sum((i["error"] - rate * i["days"]) ** 2 / i["days"] for i in used)
    half = t_quantile(n - 1) * math.sqrt(rss / (n - 1) / d)
    out = {"n": n, "days": d, "rate": rate, "low": rate - half, "high": rate + half}
    pairs = [i for i in used if i["percent"] is not None]
    saa = sab = sbb = sae = sbe = 0.0
    for i in pairs:
        a = i["days"] * i["percent"] / 100
        b = i["days"] - a
        saa += a * a / i["days"]
        sab += a * b / i["days"]
        sbb += b * b / i["days"]
        sae += a * i["error"] / i["days"]
        sbe += b * i["error"] / i["days"]
    det = saa * sbb - sab * sab
    w = (sbb * sae - sab * sbe) / det
    c = (saa * sbe - sab * sae) / det
    k = len(pairs)
    rss2 = sum((i["error"] - w * i["days"] * i["percent"] / 100 -
                c * i["days"] * (1 - i["percent"] / 100)) ** 2 / i["days"] for i in pairs)
    t = t_quantile(k - 2)
    out.update(warm=w, cool=c, warm_half=t * math.sqrt(rss2 / (k - 2) * sbb / det),
               cool_half=t * math.sqrt(rss2 / (k - 2) * saa / det))
    return out


def near(shown, value, what, problems):
    if abs(float(shown) - value) > 0.0051:
        problems.append(f"{what}: driftlog {shown}, expected {value:.4f}")


def check(truth_path, summary_path, intervals_path, json_path):
    truth = json.load(open(truth_path))
    summary = open(summary_path, encoding="utf-8").read()
    problems = []
    expected = fit(truth["intervals"])
    rows = list(csv.DictReader(open(intervals_path, encoding="utf-8", newline="")))
    by_record = {int(r["to_record"]): r for r in rows}
    for i in truth["intervals"]:
        row = by_record.get(i["to_record"])
        if row is None:
            problems.append(f"no interval ends at record {i['to_record']}")
            continue
        if row["reason"] != i["reason"] or row["used"] != ("yes" if not i["reason"] else "no"):
            problems.append(f"record {i['to_record']}: {row['used']} {row['reason']!r}, "
                            f"expected {i['reason']!r}")
        if abs(float(row["days"]) - i["days"]) > 1e-6 or abs(float(row["error_s"]) - i["error"]) > 0.005:
            problems.append(f"record {i['to_record']}: days {row['days']}, error {row['error_s']}")
    m = re.search(r"^Residual drift: ([-+][\d.]+) s/day over ([\d.]+) days \((\d+) of (\d+) intervals\)$",
                  summary, re.M)
    if not m:
        problems.append("no headline")
    else:
        near(m.group(1), expected["rate"], "headline", problems)
        near(m.group(2), expected["days"], "days", problems)
        if int(m.group(3)) != expected["n"]:
            problems.append(f"used {m.group(3)}, expected {expected['n']}")
    m = re.search(r"^Confidence \(95 %\)  : ([-+][\d.]+) to ([-+][\d.]+) s/day$", summary, re.M)
    if not m:
        problems.append("no confidence line")
    else:
        near(m.group(1), expected["low"], "confidence low", problems)
        near(m.group(2), expected["high"], "confidence high", problems)
    for name in ("warm", "cool"):
        m = re.search(rf"^{name.capitalize()} drift +: ([-+][\d.]+) s/day \(95 %: ([-+][\d.]+) to ([-+][\d.]+)\)$",
                      summary, re.M)
        if not m:
            problems.append(f"no {name} line")
            continue
        near(m.group(1), expected[name], name, problems)
        near(m.group(2), expected[name] - expected[name + "_half"], name + " low", problems)
        near(m.group(3), expected[name] + expected[name + "_half"], name + " high", problems)
        # The truth lies inside the interval.
        if not float(m.group(2)) <= truth[name] <= float(m.group(3)):
            problems.append(f"{name}: the truth {truth[name]} is not in {m.group(2)} to {m.group(3)}")
    j = json.load(open(json_path, encoding="utf-8"))
    drift = j["residual_drift"]
    near(drift["rate"], expected["rate"], "json rate", problems)
    near(drift["confidence_95"]["low"], expected["low"], "json low", problems)
    if drift["used"] != expected["n"] or drift["intervals"] != len(rows):
        problems.append(f"json used {drift['used']} of {drift['intervals']}")
    near(j["warm_and_cool"]["warm"], expected["warm"], "json warm", problems)
    near(j["warm_and_cool"]["cool"], expected["cool"], "json cool", problems)
    if problems:
        print("\n".join(problems[:20]))
        sys.exit(1)
    print(f"headline {expected['rate']:+.3f} ({expected['low']:+.3f} to {expected['high']:+.3f}), "
          f"warm {expected['warm']:+.3f} +/- {expected['warm_half']:.3f} (truth {truth['warm']}), "
          f"cool {expected['cool']:+.3f} +/- {expected['cool_half']:.3f} (truth {truth['cool']})")


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]), sys.argv[5], sys.argv[6])
    else:
        check(*sys.argv[2:6])
