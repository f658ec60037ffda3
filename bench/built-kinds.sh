# Sourced by the bench scripts that run every built kind. `built_kinds APP`
# prints KIND:SIZE for each kind the program reports as built (its
# --matrix-catalog), in catalogue order: large where the kind has it, else its
# first size. A kind that lands joins the benches by itself.
built_kinds() { # app
    "$1" --matrix-catalog | python3 -c '
import json, sys
for w in json.load(sys.stdin)["widgets"]:
    if w.get("built"):
        sizes = [s["size"] for s in w["sizes"]]
        if sizes:
            print("%s:%s" % (w["kind"], "large" if "large" in sizes else sizes[0]))
'
}
