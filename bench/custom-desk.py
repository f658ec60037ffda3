# Lays out one desktop of bench/custom-idle.sh in a data folder and a config
# folder: the grid (the starter's four tiles, written by the starter-grid
# tool beforehand, kept or dropped), the custom widgets it shows and the
# preferences (balanced energy mode, no window at launch, running timers).
#   starter       the four starter tiles
#   twelve        the starter and one tile each of the twelve templates below
#   TEMPLATE      one tile of that template (tests/custom/templates/golden)
#   big | small   the large 60-token tile over ITEMS items served at /bench/items
#   sparklines    the starter and twelve wide tiles of the processor load, a
#                 number and a sparkline each
# Web sources point at ORIGIN (the answer server of the bench), refreshed
# every 60 s. Usage: custom-desk.py CASE DATA CONFIG ORIGIN GOLDEN VERSION
import base64, json, os, sys, time, uuid

case, data, config, origin, golden, version = sys.argv[1:7]
twelve = ["crypto", "forecast", "headlines", "iss", "metals", "players", "focus", "kitchen", "system", "dashboard",
          "speed", "chart"]


def local(url):
    # Any host becomes the bench's server; the path and query stay.
    rest = url.split("://", 1)[1]
    path = rest[rest.index("/"):] if "/" in rest else "/"
    return origin + path


def template(name):
    text = open(os.path.join(golden, name + ".json")).read().replace("<id>", str(uuid.uuid4()).upper())
    widget = json.loads(text)
    for source in [widget.get("source")] + list(widget.get("sources") or []):
        if source and source.get("url"):
            source["url"] = local(source["url"])
            source["refreshSeconds"] = 60
    return widget


def tokens_tile():
    # 60 tokens: the count, 40 item fields, three aggregates, 2 more fields,
    # 14 machine and clock values.
    fields = ["name", "price", "id", "tag"]
    texts = ["{data:items.@count}"]
    texts += ["{data:items.%d.%s}" % (i % 10, fields[i % 4]) for i in range(40)]
    texts += ["{data:items.@avg.price}", "{data:items.@max.price}", "{data:items.@sum.id}"]
    texts += ["{data:items.10.name}", "{data:items.11.price}"]
    texts += ["{cpu}", "{ram}", "{ram.used}", "{ram.total}", "{disk}", "{disk.free}", "{host}", "{user}", "{uptime}",
              "{time}", "{date}", "{weekday}", "{date:EEEE d MMMM}", "{time:HH:mm:ss}"]
    rows = [{"elements": [{"type": "text", "style": "caption", "text": " ".join(texts[i:i + 5])}]}
            for i in range(0, len(texts), 5)]
    return {"schema": 6, "id": str(uuid.uuid4()).upper(), "name": "Sixty tokens", "symbol": "list.bullet",
            "sizes": ["large"], "source": {"url": origin + "/bench/items", "refreshSeconds": 60}, "rows": rows}


def sparkline_tile(i):
    # The processor load as a number and a sparkline of it.
    return {"schema": 6, "id": str(uuid.uuid4()).upper(), "name": "Load %d" % (i + 1), "sizes": ["wide"],
            "rows": [{"elements": [{"type": "text", "text": "CPU {cpu} %"}]},
                     {"elements": [{"type": "sparkline", "text": "{cpu}"}]}]}


grid_path = os.path.join(data, "grid.json")
grid = json.load(open(grid_path))
if case == "starter":
    names = []
elif case == "twelve":
    names = twelve
elif case == "sparklines":
    names = ["sparkline"] * 12
else:
    names = [case]
    grid["instances"] = []  # alone
widgets = [tokens_tile() if n in ("big", "small") else sparkline_tile(i) if n == "sparkline" else template(n)
           for i, n in enumerate(names)]
# Below the starter's row: six 2-cell columns to a line, two cells a line.
row0 = 2 if grid["instances"] else 0
for i, w in enumerate(widgets):
    sizes = w.get("sizes") or ["large"]
    size = "large" if "large" in sizes else sizes[0]
    grid["instances"].append({"id": str(uuid.uuid4()).upper(), "kind": "custom." + w["id"], "size": size,
                              "order": len(grid["instances"]), "page": 0, "col": (i % 6) * 2,
                              "row": row0 + (i // 6) * 2})
json.dump(grid, open(grid_path, "w"))
json.dump({"schema": 6, "widgets": widgets}, open(os.path.join(data, "custom-widgets.json"), "w"))

prefs_path = os.path.join(config, "quorvane", "defaults.json")
prefs = json.load(open(prefs_path)) if os.path.exists(prefs_path) else {}
prefs.update({"quorvane.openWindowAtLaunch": False, "quorvane.hasSeenGuide.v225": True,
              "quorvane.lastLaunchedVersion": version, "quorvane.energyMode": "balanced",
              "quorvane.weather.locationConsent": "denied"})
# The user allowed every widget to ask the bench's server on this computer.
host = origin.split("://", 1)[1].split("/", 1)[0]
prefs["custom.networkSources.chosen"] = ["%s|%s" % (w["id"], host) for w in widgets]
# The focus and kitchen timers run from a minute ago (seconds from 2001).
started = time.time() - 60 - 978307200
timers = {n: {"startedAt": started, "banked": 0.0} for n in ("focuswork", "kitchentea")}
prefs["quorvane.custom.timers"] = {"$data": base64.b64encode(json.dumps(timers).encode()).decode()}
json.dump(prefs, open(prefs_path, "w"), indent=2)
print(len(grid["instances"]))
