#!/usr/bin/env python3
# fresh-forecast.py RECORDED OUT: the recorded forecast moved to now. Every
# date and local time shifts by whole days so that the answer's current day
# is today in its zone, and its current time becomes this quarter hour; the
# program refuses an answer hours away from now as out of date.
import datetime, json, re, sys

answer = json.load(open(sys.argv[1]))
zone = datetime.timezone(datetime.timedelta(seconds=answer.get("utc_offset_seconds", 0)))
now = datetime.datetime.now(zone)
recorded = datetime.date.fromisoformat(answer["current"]["time"][:10])
days = datetime.timedelta(days=(now.date() - recorded).days)
dated = re.compile(r"^(\d{4}-\d{2}-\d{2})(T\d{2}:\d{2})?$")

def shift(value):
    if isinstance(value, str):
        m = dated.match(value)
        if m:
            return (datetime.date.fromisoformat(m.group(1)) + days).isoformat() + (m.group(2) or "")
        return value
    if isinstance(value, list):
        return [shift(v) for v in value]
    if isinstance(value, dict):
        return {k: shift(v) for k, v in value.items()}
    return value

answer = shift(answer)
answer["current"]["time"] = now.replace(minute=now.minute // 15 * 15).strftime("%Y-%m-%dT%H:%M")
json.dump(answer, open(sys.argv[2], "w"))
