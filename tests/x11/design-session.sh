# Sourced by the Settings & Design session tests, after session.sh: a private
# session bus and settings home, `launch [ARGS]` starting the program on the
# Settings & Design section (one log per launch in "$log", its pid in
# "$app_pid"), `stop` ending it by that pid, `pref KEY` reading a stored value
# as JSON (whole numbers without a fraction) and `set_pref KEY JSON`. The
# single process writes its preferences when it ends.
session_bus
settings_home
desk="$work/desk"
mkdir -p "$desk"
defaults="$XDG_CONFIG_HOME/quorvane/defaults.json"
pref() {
    python3 -c "import json,sys; v=json.load(open(sys.argv[1])).get(sys.argv[2])
print(json.dumps(int(v) if isinstance(v, float) and v.is_integer() else v))" "$defaults" "$1" 2>/dev/null || echo null
}
set_pref() {
    python3 - "$defaults" "$1" "$2" <<'PY'
import json, sys
d = json.load(open(sys.argv[1])); d[sys.argv[2]] = json.loads(sys.argv[3]); json.dump(d, open(sys.argv[1], "w"))
PY
}
run=0
launch() {
    run=$((run + 1))
    log="$desk/app$run.log"
    QVX_APP_SUPPORT_DIR="$desk" QVX_CONFIG_SECTION=general "$app" "$@" >"$log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    for _ in $(seq 150); do grep -q "titled Settings & Design" "$log" && break; sleep 0.1; done
}
stop() { kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; }
