"""Reads driftlog --csv of a log back with the csv module and checks each row against the
entries that driftlog --text shows for the same records, and against the log's bytes.
Usage: csv_against_text.py CSV TEXT LOG; prints the faults, exits 1 when there are any."""
import csv
import datetime
import re
import sys

csv_path, text_path, log_path = sys.argv[1:4]
raw_bytes = open(log_path, "rb").read()
text_lines = open(text_path, encoding="utf-8").read().split("\n")[:-1]
data = open(csv_path, "rb").read()
faults = []

lines = data.split(b"\r\n")
if lines[-1] != b"" or any(b"\n" in line for line in lines):
    faults.append("a line does not end with CRLF")
rows = list(csv.reader(data.decode("utf-8").splitlines(keepends=True)))
columns = ("record,time,kind,program,clock_was,error_s,set_code,warm_percent,warm_correction,"
           "cool_correction,adjust,inactive_hours,version,serial,raw").split(",")
if rows[0] != columns:
    faults.append("header " + repr(rows[0]))
rows = rows[1:]
if len(rows) != len(raw_bytes) // 27:
    faults.append("%d rows for %d records" % (len(rows), len(raw_bytes) // 27))

messages = {
    "Learning is disabled. Corrections unchanged.": "learning-disabled",
    "First time set. Corrections unchanged.": "first-time-set",
    "Driftfix /TD in effect. Corrections unchanged.": "td-in-effect",
    "Adjustment too large. Corrections unchanged.": "adjustment-too-large",
    "Windows° in 386 Enhanced mode. Corrections unchanged.": "windows-enhanced",
    "First set after Windows° set. Corrections unchanged.": "first-set-after-windows",
}
texts = ("program", "clock_was", "set_code", "serial", "time")
NUM = r"\s*%?\s*([-+]?\d*\.\d\d(?:[DE][-+]\d+)?)"


def shown(number):
    """A number of an entry as the CSV writes it: no "+", and a "0" before a lone point."""
    number = number.lstrip("+")
    return re.sub(r"^(-?)\.", r"\g<1>0.", number)


def same_number(actual, value):
    """The CSV's whole number against the entry's: its digits, or, where the entry had to
    use the exponent form, the value that form rounds."""
    if "D" not in value and "E" not in value:
        return actual == value
    mantissa, exponent = re.split("[DE]", value)
    unit = 10.0 ** (int(exponent) - 2)
    return abs(float(actual) - float(mantissa) * 10.0 ** int(exponent)) <= unit / 2 * 1.0001


def iso_time(record, stamp):
    """The time stamp as the CSV writes it: empty unless its parts are a real date and time."""
    parts = []
    for i in (2, 4, 6):
        word = int.from_bytes(record[i:i + 2], "little", signed=True)
        high = int(word / 256)
        parts += [high, word - 256 * high]
    month, day, hour, minute, second, hundredths = parts
    year = int.from_bytes(record[0:2], "little", signed=True)
    try:
        datetime.datetime(year, month, day, hour, minute, second, hundredths * 10000)
    except ValueError:
        return ""
    return "%04d-%s-%sT%s" % (year, stamp.group(2), stamp.group(3), stamp.group(4))


def find(pattern, line):
    """The match of `pattern` in an entry's line, which must have it."""
    m = re.search(pattern, line)
    if m is None:
        sys.exit("an entry not as expected: " + line)
    return m


def expect_name(row, name):
    """The program as the entry shows it once filled up with "_" to eight characters."""
    program = row[columns.index("program")]
    if len(program) > 8 or program + "_" * (8 - len(program)) != name:
        faults.append("record %s: program %r, the entry shows %r" % (row[0], program, name))


def expect(row, field, value):
    actual = row[columns.index(field)]
    if not (actual == value or field not in texts and same_number(actual, value)):
        faults.append("record %s: %s is %r, the entry shows %r" % (row[0], field, actual, value))


heights = {"time-set": 2, "start-cool": 2, "start-warm": 2, "enabled": 2, "startup": 0}
at = 0
for n, row in enumerate(rows, 1):
    record = dict(zip(columns, row))
    if record["record"] != str(n):
        faults.append("row %d is numbered %s" % (n, record["record"]))
    if record["raw"] != raw_bytes[(n - 1) * 27:n * 27].hex():
        faults.append("record %d: raw differs from the log's bytes" % n)
    kind = record["kind"]
    entry = text_lines[at:at + heights.get(kind, 1)]
    at += len(entry)
    if not entry:
        if any(record[c] for c in columns[3:-1]):
            faults.append("record %d: an invisible entry with fields" % n)
        continue
    first = entry[0]
    stamp = re.match(r"^%?\s*(-?\d+)/(..)/(..) (..:..:..\...)", first)
    first = first[stamp.end():]
    expect(row, "time", iso_time(raw_bytes[(n - 1) * 27:n * 27], stamp))
    if kind == "init-corrections":
        m = find(r"Warm= " + NUM + r",  Cool=" + NUM, first)
        expect(row, "warm_correction", shown(m.group(1)))
        expect(row, "cool_correction", shown(m.group(2)))
    elif kind in ("start-cool", "start-warm"):
        m = re.search(r"Started Driftfix v" + NUM + ";", first)
        expect(row, "version", shown(m.group(1)) if m else "")
        expect(row, "adjust", shown(find(r"adjust= " + NUM, first).group(1)))
        expect(row, "inactive_hours", shown(find(r"inactive for " + NUM, entry[1]).group(1)))
    elif kind == "enabled":
        expect(row, "inactive_hours", shown(find(r"inactive for " + NUM, entry[1]).group(1)))
    elif kind == "cmos-normalize":
        expect(row, "adjust", shown(find(r"adjust= " + NUM, first).group(1)))
    elif kind == "time-set":
        m = find(r'Time set by "(.{8})"; Was (.{11}); Error=' + NUM, first)
        expect_name(row, m.group(1))
        expect(row, "clock_was", m.group(2))
        expect(row, "error_s", shown(m.group(3)))
        second = entry[1].strip()
        if second in messages:
            expect(row, "set_code", messages[second])
            # The entry does not show the corrections of a coded set: they are the record's.
            record_bytes = raw_bytes[(n - 1) * 27:n * 27]
            for field, at_byte in (("warm_correction", 15), ("cool_correction", 13)):
                value = int.from_bytes(record_bytes[at_byte:at_byte + 2], "little", signed=True)
                expect(row, field, "%.2f" % (value / 100))
        else:
            m = find(r"(-?\d+)% warm; Corrections: Warm= " + NUM + r",  Cool=" + NUM, second)
            expect(row, "warm_percent", m.group(1))
            expect(row, "warm_correction", shown(m.group(2)))
            expect(row, "cool_correction", shown(m.group(3)))
    elif kind == "date-set":
        m = find(r'Date set by "(.{8})"(?:; Driftfix v' + NUM + r", SN(.+))?\.$", first)
        expect_name(row, m.group(1))
        expect(row, "version", shown(m.group(2)) if m.group(2) else "")
        # The serial's last digits may have been moved to the next row, past a gap.
        expect(row, "serial", (m.group(3) or "").replace(" ", ""))
if at != len(text_lines):
    faults.append("%d entry lines for %d used" % (len(text_lines), at))
for fault in faults[:20]:
    print(fault)
sys.exit(1 if faults else 0)
